/*
 * Turns leaderboard tabs, scores and status codes into the texts, colours, rows and positions a
 * screen shows. Ladder scores are stored multiplied, so Threshold works in stored units while
 * ShownMinimum and DisplayScore give the figures a player reads. BuildRows applies that threshold,
 * merges the local player into the fetched entries and writes the resulting rank back to its
 * caller. The functions keep no state between calls, but ladder limits are read from the settings
 * on each call, so results follow a change there.
 */
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Loc/LocFormat.h"

#include <algorithm>

namespace NLeaderboardView
{
namespace RulesDetail
{
// The group and back ends of the account-mismatch report.
constexpr int kAnalyticsGroup = 0;
constexpr unsigned kAnalyticsBackEnds = 2;

// The first row doubles as TabOf's fallback, so moving WORLD off the top changes what an unlisted
// type gets.
constexpr std::array<STab, 4> kTabTable = {{
    {EType::WORLD, "Type_Global", "WORLD", "leaderboard_global_icon", "lobby_screen", "WORLD\nREWARDS"},
    {EType::REGION, "Type_Local", "REGION", "leaderboard_local_icon", "lobby_screen", "REGION\nREWARDS"},
    {EType::FRIENDS, "Type_Friends", "FRIENDS", "leaderboard_friends_icon", "lobby_screen", "FRIEND\nREWARDS"},
    {EType::LADDER_RATING, "Type_Prestige", "PRESTIGE", "prestige_icon", "shared_sheet", "PRESTIGE\nREWARDS"},
}};

// Codes 0 to 9; 6 and 7 are not set by anything the screen hears and show like 3 and 4.
constexpr std::array<SStatusLook, 10> kStatusTable = {{
    {0, true, false, nullptr},
    {1, false, false, "Could not connect to leaderboard."},
    {2, true, true, nullptr},
    {3, false, false, ""},
    {4, false, false, ""},
    {5, true, true, nullptr},
    {6, false, false, ""},
    {7, false, false, ""},
    {8, false, false, "Connect to a social network to challenge your friends!"},
    {9, false, false, nullptr},
}};

// PromptText joins this line into a format string, so a percent sign added here would be taken as
// part of the format.
const std::string kSignInLine = "However you must sign in to post scores and win prizes!";
} // namespace RulesDetail
using namespace RulesDetail;

const STab &TabOf(EType type)
{
    for (const STab &tab : kTabTable)
        if (tab.type == type)
            return tab;
    return kTabTable[0];
}

// Leaves type untouched when no button matches, so the caller must test the result before using
// it.
bool TabOfButton(const std::string &name, EType &type)
{
    for (const STab &tab : kTabTable)
        if (name == tab.button)
        {
            type = tab.type;
            return true;
        }
    return false;
}

std::string NewFeatureId(EType type) { return std::string(TabOf(type).button) + "_LB"; }

// The code is used as a position in the table and is not compared with the number stored in the
// row, so rows must stay in code order.
const SStatusLook &StatusLook(std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(kStatusTable.size()))
        return kStatusTable[3];
    return kStatusTable[static_cast<std::size_t>(code)];
}

std::int32_t StatusAtLoad(std::int32_t code, bool delayedOrOutage, bool networkReachable)
{
    // Codes above 8 survive a delay or outage; everything else, including a plain success, becomes
    // the countdown.
    if (delayedOrOutage && code <= 8)
        code = kCountdown;
    // Tests the code as the countdown step left it, and keeps any error of 1 or more even without
    // a network.
    if (!networkReachable && code < 1)
        code = NLeaderboard::EError::OFFLINE;
    return code;
}

std::int32_t StatusWhenLoaded(std::int32_t code, std::int64_t ownScore, std::int64_t threshold, bool sessionOpen)
{
    // Codes of 5 and up outrank a missing entry and are kept, however low the score is.
    if (ownScore < threshold && code <= 4)
        code = NLeaderboard::EError::NO_ENTRY;
    // Runs after the score step, so it compares a NO_ENTRY just set, not the code passed in.
    if (!sessionOpen && (code == 0 || code == 1 || code == 5))
        code = NLeaderboard::EError::NO_SESSION;
    return code;
}

// Gives the limit in stored units. With a ladder minimum of 10 and a multiplier of 100 this is
// 1000, while ShownMinimum gives 10.
std::int64_t Threshold(EType tab)
{
    return tab == EType::LADDER_RATING ? NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier
                                       : NLeaderboard::GetMinimumScore();
}

std::int64_t ShownMinimum(EType tab)
{
    return tab == EType::LADDER_RATING ? NLadder::SSettings::iScoreMinimum : NLeaderboard::GetMinimumScore();
}

std::int64_t DisplayScore(std::int64_t score, EType tab)
{
    if (tab != EType::LADDER_RATING)
        return score;
    const std::int64_t multiplier = NLadder::SSettings::iScoreMultiplier;
    // Whole-number division drops the remainder: with a multiplier of 100, a stored 1299 shows as
    // 12. A multiplier of 0 gives 0 instead of a division by zero.
    return multiplier == 0 ? 0 : score / multiplier;
}

// Ranks count from 0 and -1 stands for no rank, so 0 prints as 1 and -1 prints nothing.
std::string RankText(std::int64_t rank) { return rank == -1 ? std::string() : std::to_string(rank + 1); }

std::string ScoreText(std::int64_t score, EType tab)
{
    // The -1 marker must be tested before scaling, because dividing it by a ladder multiplier
    // above 1 would turn it into 0.
    return score == -1 ? std::string("NO SCORE") : std::to_string(DisplayScore(score, tab));
}

std::string SignInMessage(std::int64_t ownScore)
{
    return ownScore < 1 ? "Win Arena games for leaderboard rewards!\n" + kSignInLine
                        : std::string("You could be earning badges and prizes!\nLog in to submit your score!");
}

std::string ScoreMessage(std::int64_t ownScore, EType tab)
{
    // Compares in stored units; the scaled figures below are for the text alone. With minimum 10
    // and multiplier 100, a stored 750 reads as 7 out of 10.
    if (ownScore == -1 || ownScore >= Threshold(tab))
        return "Win Arena games for leaderboard rewards";
    const std::int64_t minimum = ShownMinimum(tab);
    const std::int64_t score = DisplayScore(ownScore, tab);
    if (minimum == 1)
        return "\n\nYou need a positive score to place in the leaderboards.";
    return "\n" + LocFormat::FormatArguments("You currently have a score of %lli.\nReach %lli to enter the leaderboards",
                                             {LocFormat::SArgument::Signed(score),
                                              LocFormat::SArgument::Signed(minimum)});
}

std::string PromptText(std::int64_t ownScore, std::int64_t banding)
{
    const LocFormat::SArgument score = LocFormat::SArgument::Signed(ownScore);
    if (ownScore >= 1 && banding != -1)
        return LocFormat::FormatArguments("Your current score is %lli, which places you in a prize bracket. " +
                                              kSignInLine,
                                          {score});
    // The 0 is written out because this case also covers the -1 marker, which must not reach the
    // player.
    if (ownScore < 1)
        return "Your current score is 0.\nWin Arena games for leaderboard rewards! " + kSignInLine;
    return LocFormat::FormatArguments("Your current score is %lli.\n" + kSignInLine, {score});
}

std::string CountdownText(const std::string &screenFormat, const std::string &timeText)
{
    return NLeaderboard::FormatDisplayText(screenFormat, timeText);
}

// Returns true when an event was logged. With force set, matching ids are reported too.
bool ReportAccountMismatch(const std::string &selfID, const std::string &foundID, bool force)
{
    if (!force && foundID == selfID)
        return false;
    AnalyticsEventBuilder event("socialnetVeLOMismatch");
    event.AddAnalyticsString("socialnet_id", "")
        .AddAnalyticsString("local_qxapi_id", selfID)
        .AddAnalyticsString("linked_qxapi_id", foundID);
    QFAnalytics::Instance()->LogEvent(event, true, RulesDetail::kAnalyticsGroup, RulesDetail::kAnalyticsBackEnds);
    return true;
}

SColours ColoursOf(EType tab)
{
    if (tab == EType::LADDER_RATING)
        return {CRGBA(135, 85, 20, 255), CRGBA(40, 18, 35, 255), CRGBA(255, 170, 0, 255), CRGBA(255, 170, 0, 255)};
    return {CRGBA(36, 6, 85, 255), CRGBA(21, 1, 51, 255), CRGBA(71, 12, 168, 255), CRGBA(71, 12, 168, 255)};
}

// Works on its own copy of the entries, but own is a reference and may come back with a new rank.
std::vector<SRow> BuildRows(std::vector<SEntry> entries, SEntry &own, const std::string &selfID, EType tab,
                            const SPlayerStats &selfStats)
{
    bool found = false;
    std::int64_t lowest = -1;
    for (SEntry &entry : entries)
    {
        // An empty selfID must match nothing, or entries that lack an id would be taken for the
        // player.
        if (!selfID.empty() && entry.stats.QXID == selfID)
        {
            entry.stats = selfStats;
            entry.score = own.score;
            entry.rank = own.rank;
            found = true;
        }
        // Tracks the smallest positive score, with -1 meaning none seen. It runs after the
        // replacement above, so the player's current score counts.
        if (entry.score > 0 && (lowest == -1 || entry.score < lowest))
            lowest = entry.score;
    }
    const std::int64_t floor = tab == EType::LADDER_RATING ? NLadder::SSettings::iScoreMinimum - 1 : 0;
    // A player missing from the list joins only by beating its lowest positive score. Against 500,
    // 300 and 200, a score of 250 gets in, while 200 does not.
    if (!found && own.score > floor && (own.score > lowest || lowest == -1))
    {
        entries.push_back(own);
        NLeaderboard::SortEntries(entries);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            // The insertion shifts the entries after it, so all ranks are renumbered from 0 by
            // position and the player's is handed back through own.
            entries[i].rank = static_cast<std::int64_t>(i);
            if (entries[i].stats.QXID == own.stats.QXID)
                own.rank = entries[i].rank;
        }
    }
    const SColours colours = ColoursOf(tab);
    const std::int64_t threshold = Threshold(tab);
    std::vector<SRow> rows;
    for (const SEntry &entry : entries)
    {
        // The cap counts rows kept, so entries skipped for a low score use up no room.
        if (rows.size() >= kMaxRows)
            break;
        if (entry.score < threshold)
            continue;
        SRow row;
        row.entry = entry;
        row.player = !selfID.empty() && entry.stats.QXID == selfID;
        // The size is read before the row is added: the first row sees 0 and takes the odd colour,
        // counting from one.
        row.colour = row.player ? colours.own : (rows.size() % 2 == 0 ? colours.odd : colours.even);
        rows.push_back(row);
    }
    return rows;
}

std::size_t BandingRowsTaken(std::size_t entries, EType tab)
{
    // The template argument is spelled out because the literal 8 is an int and would not match the
    // type of entries.
    return tab == EType::LADDER_RATING ? entries : std::min<std::size_t>(entries, 8);
}

// Fades over 20 units centred on each edge. With height 300, alpha is 0 at -10, 0.5 at 0, 1 from
// 10 to 290, 0.5 at 300 and 0 at 310.
float RowAlpha(float y, float height)
{
    if (y <= -10.0f || y >= height + 10.0f)
        return 0.0f;
    if (y < 10.0f)
        return 1.0f - (10.0f - y) / 20.0f;
    if (y >= height - 10.0f)
        return 1.0f - (y - (height - 10.0f)) / 20.0f;
    return 1.0f;
}
} // namespace NLeaderboardView

namespace NLeaderboardView
{
std::vector<float> BandingOffsets(std::size_t rows, float height, bool tablet, EType tab)
{
    std::vector<float> offsets;
    if (rows == 0)
        return offsets;
    const float weight = tablet ? 0.2f : 0.1f;
    // Gaps widen from the third on for most tabs, and from the sixth on for the ladder.
    const auto spread = [](std::size_t k) { return k > 2 ? static_cast<float>(k - 2) : 0.0f; };
    const auto ladderSpread = [](std::size_t k) { return k >= 6 ? static_cast<float>(k - 5) : 0.0f; };
    float total = 0.0f;
    for (std::size_t k = 1; k <= rows; ++k)
        total += 1.0f + weight * spread(k);
    // The sum covers one step more than there are gaps, which leaves room for the last row. Five
    // rows on a phone in a height of 560 total 5.6, giving offsets 0, 100, 200, 310 and 430.
    offsets.push_back(0.0f);
    float sum = 0.0f;
    for (std::size_t j = 1; j < rows; ++j)
    {
        sum += 1.0f + weight * (tab == EType::LADDER_RATING ? ladderSpread(j) : spread(j));
        offsets.push_back(height * sum / total);
    }
    return offsets;
}

float ConnectorY(const std::vector<float> &rowY, const std::vector<std::int64_t> &rowScores, std::int32_t ownRow,
                 std::int64_t ownScore, float barEnd)
{
    if (rowY.empty() || rowY.size() != rowScores.size())
        return barEnd;
    const auto between = [ownScore](float at, float above, std::int64_t atScore, std::int64_t aboveScore) {
        const std::int64_t span = aboveScore - atScore;
        // Equal or reversed scores have no usable span, so the lower position is returned rather
        // than dividing by zero.
        if (span <= 0)
            return at;
        // Clamping keeps the marker between the two rows even if the score lies outside them. For
        // rows at 200 and 100 with scores 300 and 500, a score of 400 lands at 150.
        const double share =
            std::clamp(static_cast<double>(ownScore - atScore) / static_cast<double>(span), 0.0, 1.0);
        return at - static_cast<float>(share) * (at - above);
    };
    // The top row has no row above it to measure against, so it is settled before the b - 1
    // lookup.
    if (ownRow == 0)
        return rowY.front();
    if (ownRow > 0 && static_cast<std::size_t>(ownRow) < rowY.size())
    {
        const auto b = static_cast<std::size_t>(ownRow);
        return between(rowY[b], rowY[b - 1], rowScores[b], rowScores[b - 1]);
    }
    // Below every band: in proportion to the score from the bar's end up to the last band.
    return between(barEnd, rowY.back(), 0, rowScores.back());
}

float ListOffset(EType tab, float screenWidth, float bandingWidth)
{
    if (tab == EType::FRIENDS)
        return 0.0f;
    // Shifts the list when the space beside the banding is under 155. With banding 260, a screen
    // of 800 leaves 110 and shifts by 145, while one of 1000 leaves 210 and stays put.
    return screenWidth / 2.0f - (bandingWidth + 30.0f) < 155.0f ? bandingWidth / 2.0f + 15.0f : 0.0f;
}
} // namespace NLeaderboardView
