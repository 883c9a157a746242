/*
 * Checks the tournament card in two layers. The first test calls the card's text helpers directly,
 * with a fixed time and a simple fit test in place of a font. The other tests build real cards
 * over a CSyncGame, pass each a shared record through SetTournamentData, and read back texts,
 * sprite names, visibility and scale. The card reads the time from a static clock, which the
 * fixture pins to kNow before each test and clears afterwards, while animation moves only through
 * explicit Process steps. The season test also has to load its event list into the game's season
 * data before it builds any card.
 */
#include "Game/UI/Widgets/Tournament/TournamentCard.h"

#include "../../../App/ProfileSyncGame.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Milliseconds: a start 90500 above this is expected to be 90 seconds away.
constexpr std::uint64_t kNow = 1700000000000ull;

// Ten units a code point: the fit test of the card's title without a font.
bool FitsIn(const std::string &text, std::size_t points)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so masking with 0xC0 gives 0x80 and they are
    // skipped. Two two-byte letters and three dots are 7 bytes but count as 5.
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count <= points;
}

TEST(TournamentCardText, TitlesStageLinesStartsAndExpiryAsATable)
{
    struct STitle
    {
        const char *name;
        // The largest number of code points the fit test accepts for this row.
        std::size_t fits;
        const char *shown;
    };
    // At 9 points the ten-letter name keeps six letters, because the three dots count too. At 2
    // points not even "Z..." fits, yet the first letter stays, so a name is never reduced to dots
    // alone. An empty name gets no dots.
    const STitle titles[] = {
        {"Zorbmaster", 10, "Zorbmaster"},
        {"Zorbmaster", 9, "Zorbma..."},
        {"Zorbmaster", 2, "Z..."},
        // Cuts fall between code points: the two-byte letters stay whole.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9..."},
        {"", 0, ""},
    };
    for (const STitle &c : titles)
        EXPECT_EQ(TournamentCardText::Shorten(c.name, [&c](const std::string &text) { return FitsIn(text, c.fits); }),
                  c.shown)
            << c.name << " " << c.fits;

    struct SStage
    {
        std::int32_t stage, index, groupSize;
        const char *line;
    };
    // In stage 0 the group size splits the index: 5 / 4 gives the second group and 5 % 4 its
    // second match, both counted from 1. A negative size shows group X and a size of 0 shows group
    // 1, and both then number the match by the whole index, 5 + 1 = 6. Stage 1 drops the group,
    // and stage 2 drops the number as well.
    const SStage stages[] = {
        {0, 5, 4, "Group 2 - Qualifier 2"},
        {0, 5, -1, "Group X - Qualifier 6"},
        {0, 5, 0, "Group 1 - Qualifier 6"},
        {1, 3, 4, "Qualifier 4"},
        {2, 3, 4, "Qualifier"},
    };
    for (const SStage &c : stages)
        EXPECT_EQ(TournamentCardText::StageLine(c.stage, c.index, c.groupSize, "Qualifier"), c.line) << c.stage;

    // A start of 0 means none is set, and a start in the past also gives 0; an unsigned difference
    // would otherwise wrap to a huge wait. Part seconds are dropped.
    EXPECT_EQ(TournamentCardText::SecondsToStart(0, kNow), 0u);
    EXPECT_EQ(TournamentCardText::SecondsToStart(kNow - 1, kNow), 0u);
    EXPECT_EQ(TournamentCardText::SecondsToStart(kNow + 90500, kNow), 90u);
    // The arguments are creation time, lifetime and current time. Created 10 ms ago with a
    // lifetime of 10, the record ends exactly now and already counts as expired; with 3010 there
    // are 3000 ms left.
    EXPECT_EQ(TournamentCardText::ExpiryText(kNow - 10, 10, kNow, nullptr), "Expired");
    EXPECT_EQ(TournamentCardText::ExpiryText(kNow - 10, 3010, kNow, nullptr), "Expires in: 3s");

    bool known = false;
    // Modes without an icon of their own fall back to the assault icon. Assault itself returns the
    // same name, so only the flag tells a real match from the fallback.
    for (const auto &[mode, icon, isKnown] :
         {std::tuple {eGameType_Assault, "assault_icon", true}, std::tuple {eGameType_Defense, "defensive_icon", true},
          std::tuple {eGameType_CardBattle, "icon_card_vorn", true}, std::tuple {eGameType_Arena, "assault_icon", false},
          std::tuple {eGameType_Training, "assault_icon", false}, std::tuple {eGameType_Sandbox, "assault_icon", false},
          std::tuple {static_cast<eGameType>(42), "assault_icon", false}})
    {
        // This call writes known, so it has to come before the check of the flag.
        EXPECT_EQ(TournamentCardText::ModeIcon(mode, known), icon) << mode;
        EXPECT_EQ(known, isKnown) << mode;
    }
}

// Cards over the game's bundle: its sheets, fonts, texts and rule sets.
class TournamentCardLooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game = std::make_unique<ProfileSyncTests::CSyncGame>();
        // The lambda reads only a namespace constant and captures nothing, so no fixture state is
        // tied to the static clock.
        CTournamentCardListItem::SetClock([] { return kNow; });
    }
    void TearDown() override
    {
        // The clock is shared by all cards and outlives the fixture, so a clock left set would
        // leak into later tests.
        CTournamentCardListItem::SetClock(nullptr);
        m_game.reset();
    }
    // The card works on pointers owned by m_game. Tests hold cards as locals, which die before
    // TearDown resets the game.
    std::unique_ptr<CTournamentCardListItem> Card(bool spectating, bool mine)
    {
        return std::make_unique<CTournamentCardListItem>(STournamentCardLayout(), m_game->Pointers(), spectating, mine);
    }
    // A missing sprite or sprite info gives an empty name, so a wrong card fails a comparison
    // instead of crashing the test.
    static std::string Name(CSprite *sprite)
    {
        return sprite != nullptr && sprite->GetSpriteInfo() != nullptr ? sprite->GetSpriteInfo()->name : std::string();
    }
    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
};

TEST_F(TournamentCardLooks, APlaceholderShowsOnlyItsSpinnerAndItsRecordFillsTheCardAsATable)
{
    // A card without a record already has its text objects filled with zero values, but they sit
    // on a hidden panel.
    auto placeholder = Card(false, false);
    EXPECT_FALSE(placeholder->HasData());
    EXPECT_TRUE(placeholder->GetSpinner()->IsShown());
    EXPECT_FALSE(placeholder->GetPanel()->IsShown());
    EXPECT_EQ(placeholder->GetTitle()->GetText(), "owner!");
    EXPECT_EQ(placeholder->GetLine(1)->GetText(), "Players: 0/0");
    EXPECT_EQ(placeholder->GetLine(2)->GetText(), "Round limit: 0");
    EXPECT_EQ(placeholder->GetLine(3)->GetText(), "Best of 3 Games");

    struct SCase
    {
        const char *name;
        std::string ruleSet;
        std::int32_t mode;
        std::uint64_t startAt;
        std::uint64_t mask;
        bool gold;
        bool rightIcon;
        const char *rightSprite;
        const char *leftSprite;
        const char *startLine;
    };
    // The start lines show the largest whole unit: 3 * 3600000 ms reads 3h, and 90000 ms reads 1m
    // with the half minute dropped. A past start and a start of 0 both leave the label with
    // nothing after it. Any rule set named here, "Default" included, makes the card gold and shows
    // the right icon.
    const SCase cases[] = {
        {"no rule set, starting later", "", eGameType_Defense, kNow + 3 * 3600000ull, 0, false, false, nullptr,
         "defensive_icon", "Starts in: 3h"},
        {"a rule set with an icon", "DoubleCash", eGameType_CardBattle, kNow + 90000, 1, true, true,
         nullptr, "icon_card_vorn", "Starts in: 1m"},
        {"started already", "Default", eGameType_Assault, kNow - 1000, 0, true, true, nullptr, "assault_icon",
         "Starts in: "},
        {"no start set", "", eGameType_Arena, 0, 0, false, false, nullptr, "assault_icon", "Starts in: "},
        {"sandbox", "", eGameType_Sandbox, 0, 0, false, false, nullptr, "assault_icon", "Starts in: "},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<Tournament::STournamentPublicData>("T1");
        record->creatorName = "Host";
        record->ruleSet = c.ruleSet;
        record->gameMode = c.mode;
        record->startAt = c.startAt;
        record->restrictedTowerMask = c.mask;
        record->playerCount = 3;
        record->roundLimit = 20;
        record->mapsPerGame = 3;
        // Each row gets a new card, so no look or text carries over from the row before.
        auto card = Card(false, false);
        // With false and no delay the record shows at once: the checks below run without a single
        // Process call.
        card->SetTournamentData(record, false, 0.0f);
        EXPECT_TRUE(card->HasData());
        EXPECT_FALSE(card->GetSpinner()->IsShown());
        EXPECT_TRUE(card->GetPanel()->IsShown());
        EXPECT_EQ(card->IsGold(), c.gold);
        ASSERT_NE(card->GetPanelFrame(), nullptr);
        // Only the prefix is compared, since it alone tells the gold sheet from the regular one.
        EXPECT_EQ(Name(card->GetPanelFrame()->GetPiece(CNineSlice::ePiece_TopLeft)).substr(0, 5), c.gold ? "gold_" : "notes");
        EXPECT_EQ(Name(card->GetRecessFrame()->GetPiece(CNineSlice::ePiece_TopRight)), c.gold ? "recess_gold_top_right" : "recess_blue_top_right");
        EXPECT_EQ(card->GetRightIcon()->IsShown(), c.rightIcon);
        EXPECT_EQ(Name(card->GetLeftIcon()), c.leftSprite);
        EXPECT_EQ(card->GetRestrictedIcon()->IsShown(), c.mask != 0);
        EXPECT_EQ(card->GetTitle()->GetText(), "Host");
        // The record sets only the player count, and the line shows it without the slash of the
        // placeholder.
        EXPECT_EQ(card->GetLine(1)->GetText(), "Players: 3");
        EXPECT_EQ(card->GetLine(2)->GetText(), "Round limit: 20");
        EXPECT_EQ(card->GetLine(3)->GetText(), "Best of 3 Games");
        EXPECT_EQ(card->GetLine(4)->GetText(), c.startLine);
        // The stage line is empty on a regular card: the others stack from the top.
        EXPECT_FLOAT_EQ(card->GetLine(1)->GetPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(card->GetLine(4)->GetPosition().y, 33.0f);
    }
}

TEST_F(TournamentCardLooks, LongNamesEndInDotsAndMyTournamentsCardsCountDownToExpired)
{
    // The second name is 16 code points in 48 bytes, so its byte length says little about its
    // width.
    for (const char *name : {"A creator whose name runs on and on", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"
                                                                    "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"
                                                                    "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"
                                                                    "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"})
    {
        auto record = std::make_shared<Tournament::STournamentPublicData>("T2");
        record->creatorName = name;
        auto card = Card(true, true);
        card->SetTournamentData(record, false, 0.0f);
        const std::string shown = card->GetTitle()->GetText();
        // Below three bytes the subtraction in the next check would wrap and substr would throw.
        ASSERT_GE(shown.size(), 3u) << name;
        EXPECT_EQ(shown.substr(shown.size() - 3), "...") << name;
        // Dots merely appended to the full name would give exactly size + 3, so a smaller size
        // proves that something was cut. The first name has 35 bytes and must end below 38.
        EXPECT_LT(shown.size(), std::string(name).size() + 3) << name;
        // Rebuilt first, so that the width measured next belongs to the text now set.
        card->GetTitle()->RefreshVertices();
        EXPECT_LE(card->GetTitle()->GetScaledWidth(), 158.0f - CTournamentCardListItem::kTitleInset) << name;
    }

    auto record = std::make_shared<Tournament::STournamentPublicData>("T3");
    // Places the end of the record's lifetime at kNow + 120000, exactly two minutes ahead.
    record->createdAt = kNow - Tournament::Settings::expiry + 120000;
    auto card = Card(true, true);
    card->SetTournamentData(record, false, 0.0f);
    ASSERT_NE(card->GetExpiryText(), nullptr);
    EXPECT_EQ(card->GetExpiryText()->GetText(), "Expires in: 2m");
    // Moves the clock to the exact end of the lifetime. The text changes on the next Process, and
    // it follows the clock rather than the 0.016 seconds passed in.
    CTournamentCardListItem::SetClock([] { return kNow + 120000; });
    card->Process(0.016f);
    EXPECT_EQ(card->GetExpiryText()->GetText(), "Expired");
    // Spectating cards have no start line; only My Tournaments cards an expiry.
    EXPECT_FALSE(card->GetLine(4)->IsShown());
    EXPECT_EQ(Card(false, false)->GetExpiryText(), nullptr);
}

TEST_F(TournamentCardLooks, ARecordArrivingLaterGrowsThePanelInAfterItsDelay)
{
    auto card = Card(false, false);
    auto record = std::make_shared<Tournament::STournamentPublicData>("T4");
    // With true the panel grows in instead of appearing, and 0.5 is the wait in seconds before it
    // starts. The panel counts as shown from the first moment but has scale 0, so the spinner
    // stays visible until the growth.
    card->SetTournamentData(record, true, 0.5f);
    EXPECT_TRUE(card->GetPanel()->IsShown());
    EXPECT_FLOAT_EQ(card->GetPanel()->GetScale().x, 0.0f);
    card->Process(0.4f);
    EXPECT_FLOAT_EQ(card->GetPanel()->GetScale().x, 0.0f);
    EXPECT_TRUE(card->GetSpinner()->IsShown());
    // Brings the total to 1.4 seconds, well past the delay and the growth.
    for (int k = 0; k < 10; ++k)
        card->Process(0.1f);
    EXPECT_FLOAT_EQ(card->GetPanel()->GetScale().x, 1.0f);
    EXPECT_FALSE(card->GetSpinner()->IsShown());
}

TEST_F(TournamentCardLooks, AnOpenTournamentsCardTakesItsSeasonsLookAndTheOpensNameAsATable)
{
    CTextureManager *textures = m_game->Pointers()->m_pTextureManager;
    ASSERT_NE(textures, nullptr);
    // The themed frames need this sheet, so it is loaded when the game has not done so already.
    if (!textures->HasTexture("qx_open_ui_alpha"))
    {
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    }
    json_spirit::mValue list;
    ASSERT_TRUE(json_spirit::read(R"([
 {"type": "zwqy_qxseason", "id": "SA", "start": 1000, "end": 9000, "rewards": [],
  "metadata": {"season_theme": {"theme_name": "alpha"}, "opens": [
   {"id": "A1", "startTime": 1000, "endTime": 4000, "stages": [{"maxPlayerCount": 64}]},
   {"id": "A2", "startTime": 5000, "endTime": 9000, "stages": [{"maxPlayerCount": 8}]}]}}])",
                                  list));
    CSpecialEvents events;
    events.LoadSpecialEventList(list);
    // The season data must know the opens before a card looks up its open id. Both opens end long
    // before kNow, and their cards are themed all the same.
    m_game->Pointers()->m_pTournamentSeasonData->UpdateFromEvents(&events);

    struct SCase
    {
        const char *name;
        const char *openId;
        bool themed;
        const char *title;
    };
    // An id that no season holds behaves like an empty one: the creator's name and the regular
    // look.
    const SCase cases[] = {
        {"the first open of the season", "A1", true, "TAVROCK OPEN 1"},
        {"the second open", "A2", true, "TAVROCK OPEN 2"},
        {"an open no season holds", "Z9", false, "Host"},
        {"no open", "", false, "Host"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<Tournament::STournamentPublicData>("T5");
        record->creatorName = "Host";
        record->open.openId = c.openId;
        auto card = Card(false, false);
        card->SetTournamentData(record, false, 0.0f);
        EXPECT_EQ(card->GetTitle()->GetText(), c.title);
        // The themed look hides both regular icons.
        EXPECT_EQ(card->GetLeftIcon()->IsShown(), !c.themed);
        EXPECT_EQ(card->GetTournamentIcon()->IsShown(), !c.themed);
        ASSERT_NE(card->GetPanelFrame(), nullptr);
        EXPECT_EQ(Name(card->GetPanelFrame()->GetPiece(CNineSlice::ePiece_TopLeft)).substr(0, 6),
                  c.themed ? "panel_" : "notes_");
    }
}
} // namespace
