/*
 * Checks the rules of the Hall of Fame and of the badge reveal that can be tested without a
 * screen, from reading the file to colours, icons, names, retry waits, fading and letter timing.
 * Entry and File build JSON text, so that a case can spoil one member of an otherwise complete
 * entry. ReadFile judges at two levels: a file of the wrong shape returns false and leaves the
 * caller's entries alone, while a bad entry in a good file is dropped and the read still succeeds.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "servers/GameDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HallOfFameRulesTest
{
// An entry object with every member; the named member left out, or given the value.
std::string Entry(const std::string &without = "", const std::string &key = "", const std::string &value = "")
{
    const std::vector<std::pair<std::string, std::string>> members = {
        {"season_id", "s1"},          {"season_theme_name", "alpha"}, {"season_display_name", "Season"},
        {"season_theme_rgb", "1,2,3"}, {"open_id", "o1"},              {"open_display_name", "Open"},
        {"winner_id", "w1"},          {"winner_name", "Winner"},      {"runnerup_id", "r1"},
        {"runnerup_name", "Runner"}};
    std::string text = "{";
    for (const auto &[name, shown] : members)
    {
        // The default empty name matches no member, so nothing is left out.
        if (name == without)
            continue;
        // Once a member is written the text is longer than its opening brace, so the commas come
        // out right even when the first member is the one left out. A replacement value goes in as
        // it is: 7 becomes a number, and a string has to bring its own quotes.
        text += (text.size() > 1 ? "," : "") + ("\"" + name + "\":") + (name == key ? value : "\"" + shown + "\"");
    }
    return text + "}";
}

// The entry texts are joined unchecked, so a case can also put in something that is no object,
// such as [1,2].
std::string File(const std::vector<std::string> &entries)
{
    std::string list;
    for (const std::string &entry : entries)
        list += (list.empty() ? "" : ",") + entry;
    return R"({"entries":[)" + list + "]}";
}

TEST(HallOfFameRules, EntriesMissingARequiredMemberAreDroppedAndTheOptionalOnesMayBeEmpty)
{
    struct SCase
    {
        const char *what;
        std::string entry;
        bool kept;
    };
    // Seven members are required, and for the winner's name an empty string or a number counts as
    // missing. The colour and the runner-up's id can be absent and the runner-up's name empty
    // without losing the entry.
    const SCase cases[] = {
        {"complete", Entry(), true},
        {"no season id", Entry("season_id"), false},
        {"no theme", Entry("season_theme_name"), false},
        {"no season name", Entry("season_display_name"), false},
        {"no open id", Entry("open_id"), false},
        {"no open name", Entry("open_display_name"), false},
        {"no winner id", Entry("winner_id"), false},
        {"no winner name", Entry("winner_name"), false},
        {"an empty winner name", Entry("", "winner_name", "\"\""), false},
        {"a winner name of another type", Entry("", "winner_name", "7"), false},
        {"no colour", Entry("season_theme_rgb"), true},
        {"no runner-up", Entry("runnerup_id", "runnerup_name", "\"\""), true},
        {"not an object", "[1,2]", false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SHallOfFameEntry> entries;
        ASSERT_TRUE(NHallOfFame::ReadFile(File({c.entry}), entries));
        EXPECT_EQ(entries.size(), c.kept ? 1u : 0u);
    }
    std::vector<SHallOfFameEntry> entries;
    ASSERT_TRUE(NHallOfFame::ReadFile(File({Entry()}), entries));
    // Entry gives each member a value of its own, so two members mixed up while reading would show
    // in this comparison.
    const SHallOfFameEntry expected {"s1", "alpha", "Season", "1,2,3", "o1", "Open", "w1", "Winner", "r1", "Runner"};
    EXPECT_EQ(entries.front(), expected);
}

TEST(HallOfFameRules, FilesThatAreNoHallOfFameLeaveTheEntriesAsTheyWere)
{
    // The vector starts with a marked entry, so a reader that clears or fills it before it knows
    // the file is good fails the comparison.
    SHallOfFameEntry kept;
    kept.seasonId = "kept";
    const std::vector<SHallOfFameEntry> before = {kept};
    // Well-formed JSON nested 5000 deep; the read has to return false and not exhaust the stack on
    // the way.
    const std::string tooDeep = std::string(5000, '[') + std::string(5000, ']');
    // JSON allows spaces after the value, so only the size, which is over kMaxFileBytes by the
    // length of the entry text, makes this one fail.
    const std::string tooLarge = File({Entry()}) + std::string(NHallOfFame::kMaxFileBytes, ' ');
    for (const std::string &text : {std::string("<html>no</html>"), std::string(""), std::string("[]"),
                                    std::string(R"({"entries":{}})"), std::string(R"({"other":[]})"), tooDeep,
                                    tooLarge})
    {
        // Cut to 40 characters because the nested text alone has 10000.
        SCOPED_TRACE(text.substr(0, 40));
        std::vector<SHallOfFameEntry> entries = before;
        EXPECT_FALSE(NHallOfFame::ReadFile(text, entries));
        EXPECT_EQ(entries, before);
    }
}

TEST(HallOfFameRules, TheShippedFileShowsTwoRowsInFileOrder)
{
    std::vector<SHallOfFameEntry> entries;
    ASSERT_TRUE(NHallOfFame::ReadFile(GameDocuments::kHallOfFame, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].winnerId, "hof-champion-01");
    EXPECT_EQ(entries[1].winnerId, "hof-champion-02");
    // The optional members of the second row arrive as empty strings, and the row is kept all the
    // same.
    EXPECT_EQ(entries[1].seasonThemeColour, "");
    EXPECT_EQ(entries[1].runnerUpName, "");
    EXPECT_EQ(entries[1].winnerName, "Zoe Skold");
}

TEST(HallOfFameRules, ColoursTakeThreeOrFourNumbersUpTo255AndElseTheDefault)
{
    struct SCase
    {
        const char *text;
        CRGBA colour;
    };
    // Has to equal the default that ParseColour returns, so the two change together.
    const CRGBA fallback(10, 65, 140, 255);
    // Three numbers get alpha 255, and a fourth sets it, 0 included. Each has to be plain digits
    // from 0 to 255; a sign, a space, an empty part or a trailing comma rejects the whole text. So
    // "256,0,0" gives 10, 65, 140, 255 and not a colour with one part clamped.
    const SCase cases[] = {
        {"1,2,3", CRGBA(1, 2, 3, 255)},
        {"255,0,128,64", CRGBA(255, 0, 128, 64)},
        {"0,0,0,0", CRGBA(0, 0, 0, 0)},
        {"", fallback},
        {"1,2", fallback},
        {"1,2,3,4,5", fallback},
        {"256,0,0", fallback},
        {"-1,0,0", fallback},
        {"1,,3", fallback},
        {"1,2,3,", fallback},
        {" 1,2,3", fallback},
        {"0x10,2,3", fallback},
        {"1000,2,3", fallback},
        {"red", fallback},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        const CRGBA colour = NHallOfFame::ParseColour(c.text);
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
        EXPECT_EQ(colour.a, c.colour.a);
    }
}

TEST(HallOfFameRules, OnlyAThemeNameTheSeasonsAcceptNamesAnIcon)
{
    struct SCase
    {
        const char *theme;
        const char *layout;
    };
    // The theme becomes part of a layout file name, so a slash, dot, space or percent sign leads
    // to the default icon, as does an empty theme. The last one has only accepted characters and
    // fails by its length of 33.
    const SCase cases[] = {
        {"alpha", "qx_open_icon_alpha.json"},
        {"Season_2-b", "qx_open_icon_Season_2-b.json"},
        {"../x", NHallOfFame::kDefaultIcon},
        {"a/b", NHallOfFame::kDefaultIcon},
        {"a b", NHallOfFame::kDefaultIcon},
        {"%2e%2e", NHallOfFame::kDefaultIcon},
        {"", NHallOfFame::kDefaultIcon},
        {"abcdefghijklmnopqrstuvwxyz0123456", NHallOfFame::kDefaultIcon},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NHallOfFame::IconLayout(c.theme), c.layout) << c.theme;
}

TEST(HallOfFameRules, NamesShowOnOneLineWithTheirOtherCharactersKept)
{
    struct SCase
    {
        std::string name;
        std::string shown;
    };
    // Line feed, tab and NUL each become one space. The NUL case passes its length of 5, since a
    // string built from the bare literal would stop after "nul". The "%s %d" case shows that a
    // name is not taken as a format.
    const SCase cases[] = {
        {"Plain", "Plain"},
        {"two\nlines", "two lines"},
        {"tab\there", "tab here"},
        {std::string("nul\0x", 5), "nul x"},
        {"Z\xC3\xB6" "e", "Z\xC3\xB6" "e"},
        {"%s %d", "%s %d"},
        {"", ""},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NHallOfFame::ShownName(c.name), c.shown);
}

TEST(HallOfFameRules, RetriesWaitOneSecondDoublingAndStopAfterFiveTries)
{
    // The index is the number of failed tries. After 1 to 4 failures the wait is 1, 2, 4 and 8
    // seconds; -1 means no retry is due, either because nothing has failed yet or because five
    // tries are used up.
    const double expected[] = {-1.0, 1.0, 2.0, 4.0, 8.0, -1.0, -1.0};
    for (int failed = 0; failed <= 6; ++failed)
        EXPECT_DOUBLE_EQ(NHallOfFame::RetryDelay(failed), expected[failed]) << failed;
    EXPECT_EQ(NHallOfFame::kMaxTries, 5);
}

TEST(HallOfFameRules, RowsFadeWithinTenUnitsOfEitherEdge)
{
    struct SCase
    {
        float p;
        float alpha;
    };
    const float h = 200.0f;
    // Alpha rises evenly over 20 units, from 0 at 10 outside an edge to 1 at 10 inside. A position
    // of -5 gives (-5 + 10) / 20 = 0.25, and 205 at height 200 gives (210 - 205) / 20 = 0.25.
    // Further out it stays 0, further in it stays 1.
    const SCase cases[] = {
        {-20.0f, 0.0f}, {-10.0f, 0.0f}, {-5.0f, 0.25f}, {0.0f, 0.5f},  {10.0f, 1.0f},   {100.0f, 1.0f},
        {190.0f, 1.0f}, {200.0f, 0.5f}, {205.0f, 0.25f}, {210.0f, 0.0f}, {300.0f, 0.0f},
    };
    for (const SCase &c : cases)
        EXPECT_FLOAT_EQ(NHallOfFame::RowAlpha(c.p, h), c.alpha) << c.p;
}

TEST(BadgeRevealRules, LettersStartFromTheMiddleOutwards)
{
    struct SCase
    {
        std::size_t letters;
        std::size_t index;
        float delay;
    };
    // The values are 0.05 s times the distance of the index from letters / 2, with the half kept.
    // For 13 letters the middle is 6.5, so index 6 waits 0.5 * 0.05 = 0.025 s and index 0 waits
    // 0.325 s; a whole-number division would let index 6 start at once.
    const SCase cases[] = {
        // Twelve letters: the seventh (index 6) at once, its neighbours after 0.05 s, the first last.
        {12, 6, 0.0f}, {12, 5, 0.05f}, {12, 7, 0.05f}, {12, 11, 0.25f}, {12, 0, 0.3f},
        // Thirteen: none at once, the middle two after 0.025 s, the last after 0.275 s, the first after 0.325 s.
        {13, 6, 0.025f}, {13, 7, 0.025f}, {13, 12, 0.275f}, {13, 0, 0.325f},
        // "TAVROCK OPEN" is eleven letter objects: its space has none.
        {11, 5, 0.025f}, {11, 0, 0.275f}, {1, 0, 0.025f},
    };
    // Compared with a tolerance, because multiples of 0.05 are not exact in a float.
    for (const SCase &c : cases)
        EXPECT_NEAR(NBadgeReveal::LetterDelay(c.letters, c.index), c.delay, 1e-6f) << c.letters << " " << c.index;
    // The first letter has to be the last to start, so its delay alone tells when all are under
    // way: with twelve letters it waits 6 * 0.05 = 0.3 s, the twelfth only 0.25 s.
    float latest = 0.0f;
    for (std::size_t i = 0; i < 12; ++i)
        latest = std::max(latest, NBadgeReveal::LetterDelay(12, i));
    EXPECT_FLOAT_EQ(latest, NBadgeReveal::LetterDelay(12, 0));
}
} // namespace HallOfFameRulesTest
