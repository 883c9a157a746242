// The steps of a finished match's reward beyond its battle score and medallions: power XP, achievement
// counters and pop-ups, card unlocks, new tower tiers, ladder and leaderboard scores and clan keys.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Platform/Shared/GameCenterInterface.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kRewardGroup = 0;
constexpr unsigned kRewardBackEnds = 2;
// Below this round a lost match earns no power XP.
constexpr std::int32_t kLossPowerXPRound = 10;
constexpr std::uint64_t kAchievementValue = 100;
constexpr const char *kScoreLeaderboard = "battlescore_zwqvorn";
constexpr const char *kWinsLeaderboard = "battlewins_zwqvorn";
// Tower tiers whose reaching marks the tower new; tier 1 shares tier 0's requirement.
constexpr std::uint32_t kFlaggedTiers[] = {0, 2, 3};
// Towers are one-bit types, and FlagNewTowerUpgrades walks bits 1 to 19 with both ends included,
// so types 2 to 524288. A tower type above bit 19 is not announced until the upper bound is
// raised.
constexpr unsigned kFirstTowerBit = 1;
constexpr unsigned kLastTowerBit = 19;

// The XP times the factor, truncated and clamped to the XP's range (a bad factor gives 0).
std::int64_t ScaledXP(std::int64_t xp, float factor)
{
    const double product = static_cast<double>(xp) * static_cast<double>(factor);
    if (!std::isfinite(product) || product <= 0.0)
        return 0;
    // The largest int64 value rounds up to 2^63 as a double, which no int64 can hold. Testing with
    // >= catches that exact value too, so the cast below stays in range.
    if (product >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(product);
}

std::int64_t RolledXP(const SPowerXPGain &gain)
{
    const std::uint64_t rolled = gain.Roll();
    return rolled > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(rolled);
}

const char *RewardReasonText(bool won, std::uint32_t reason)
{
    // The position in the array is the reason code, and one code reads differently by outcome: 1
    // is OpponentDC after a win but OutOfTowers after a loss. The "unknown" at index 4 of the
    // losses keeps RoundLimit at 5.
    static constexpr const char *kWins[] = {"OpponentOutOfLives", "OpponentDC", "OpponentSurrender"};
    static constexpr const char *kLosses[] = {"OutOfLives",   "OutOfTowers", "Surrendered",
                                              "Disconnected", "unknown",     "RoundLimit"};
    if (won)
        return reason < std::size(kWins) ? kWins[reason] : "unknown";
    return reason < std::size(kLosses) ? kLosses[reason] : "unknown";
}
void ReportToService(CGameCenterInterface *service, const char *leaderboard, std::uint64_t value)
{
    if (service != nullptr)
        service->ReportScore(leaderboard,
                             static_cast<std::int64_t>(std::min<std::uint64_t>(
                                 value, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))));
}
} // namespace

// Rolls the room's XP for the universal pool and for the categories of the local player's loadout,
// scales it by outcome, then stores and logs it. Needs a profile and a localSide that indexes the
// packet's players.
void CGameScreen::AwardPowerXP(bool won, RoomInfo &room, std::uint32_t reason)
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    CPowerFactory *powers = m_pSystemPointers->m_pPowerFactory;
    CPowerTreesModule &trees = profile->m_powerTrees;
    std::int64_t universal = RolledXP(room.powerXPWin[RoomInfo::kXP_Universal]);
    // Ordered by category, so the log and the additions run in ascending order.
    std::map<std::uint64_t, std::int64_t> categories;
    const std::size_t local = static_cast<std::size_t>(m_matchSides.localSide);
    if (powers != nullptr)
        for (const std::string &name : m_packet.players[local].powerLoadout)
        {
            const std::uint64_t type = powers->StringToFlag(FlagNames::kPowerTable_PowerName, name);
            if (type == FlagNames::PowerName::kBLANK)
                continue;
            const SPowerInfo *info = powers->GetInfoForType(type);
            // Two powers of one category give a single roll, because a category already in the map
            // is passed over. Powers of categories 2, 2 and 5 leave two entries.
            if (info != nullptr && categories.count(info->category) == 0)
                categories[info->category] = RolledXP(room.GetPowerXPWinRewardForCategory(info->category));
        }
    // A bonus is taken below when there is something to multiply, so a win whose rolls all came
    // out at zero doesn't use one up.
    bool anyXP = universal > 0;
    for (const auto &[category, xp] : categories)
        anyXP = anyXP || xp > 0;
    float multiplier = 1.0f;
    if (anyXP && won)
    {
        if (const std::optional<SPowerXPBonus> bonus = trees.TakeXPBonus())
        {
            multiplier = bonus->multiplier;
            trees.RemoveSpentBonus();
            if (trees.GetXPBonuses().empty())
                if (CEventManager *events = m_pSystemPointers->m_pEventManager)
                    events->QueueEvent(new PowerXpMultsAllConsumedEvent());
        }
        universal = ScaledXP(universal, multiplier);
        for (auto &[category, xp] : categories)
            xp = ScaledXP(xp, multiplier);
    }
    else if (anyXP)
    {
        // A missing game or profile counts as round 0 and so earns nothing. With a loserXPMult of
        // 0.5, a roll of 200 gives 0 at round 9 and 100 at round 10. The multiplier variable stays
        // at 1, so the logs of a loss don't show this factor.
        const CGame *game = LocalGame();
        const CGameProfile *played = game != nullptr ? game->GetGameProfile() : nullptr;
        const std::int32_t round = played != nullptr ? played->m_round : 0;
        const float factor = round < kLossPowerXPRound ? 0.0f : room.loserXPMult;
        universal = ScaledXP(universal, factor);
        for (auto &[category, xp] : categories)
            xp = ScaledXP(xp, factor);
    }
    // The amounts can't be negative here, as both RolledXP and ScaledXP return zero or more, so
    // the casts to unsigned keep their value. Zero amounts are stored and logged as well.
    Powers::Session::last_xp_change = {static_cast<std::uint64_t>(universal), multiplier};
    trees.AddXP(universal);
    LogEarnedPowerXP("Universal", universal, multiplier, won, reason);
    for (const auto &[category, xp] : categories)
    {
        Powers::Session::SetLastXPChangeForCategory(category, {static_cast<std::uint64_t>(xp), multiplier});
        trees.AddPowerXPForCategory(category, xp);
        LogEarnedPowerXP(powers->FlagToString(FlagNames::kPowerTable_PowerCategory, category), xp, multiplier, won,
                         reason);
    }
}

void CGameScreen::LogEarnedPowerXP(const std::string &category, std::int64_t xp, float multiplier, bool won,
                                   std::uint32_t reason)
{
    // XP goes out as text, so a 64-bit amount keeps all its digits. The multiplier is cut to a
    // whole number, 1.5 becoming 1, and a non-finite or huge one is sent as 0, because converting
    // a float outside int's range is undefined.
    AnalyticsEventBuilder event("earnedPowerXP");
    event.AddAnalyticsString("category", category)
        .AddAnalyticsString("xp", std::to_string(xp))
        .AddAnalyticsInt("win", won ? 1 : 0)
        .AddAnalyticsString("reason", RewardReasonText(won, reason))
        .AddAnalyticsInt("multiplier", std::isfinite(multiplier) && std::fabs(multiplier) < 1.0e9f
                                           ? static_cast<int>(multiplier)
                                           : 0);
    QFAnalytics::Instance()->LogEvent(event, true, kRewardGroup, kRewardBackEnds);
}

// Updates the profile's win and loss counters for this match's game mode. A loss ends the win
// streak and returns early, so the decal and score comparisons count for wins alone. The best
// streak survives a loss.
void CGameScreen::ApplyAchievementProgress(bool won, std::uint64_t scoreBefore, std::uint64_t opponentScore)
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    SProfileTracking &tracking = profile->m_tracking;
    const auto type = static_cast<eGameType>(m_packet.gameMode);
    if (!won)
    {
        tracking.QuickPlayBattlesWonInRow = 0;
        ++tracking.QuickPlayBattlesLostByType[type];
        ++tracking.BattlesLostInRow;
        return;
    }
    ++tracking.QuickPlayBattlesWon;
    ++tracking.QuickPlayBattlesWonByType[type];
    ++tracking.QuickPlayBattlesWonInRow;
    tracking.QuickplayMaxBattlesWonInRow =
        std::max(tracking.QuickplayMaxBattlesWonInRow, tracking.QuickPlayBattlesWonInRow);
    tracking.BattlesLostInRow = 0;
    if (!profile->m_items.ZorbDecal.empty())
        ++tracking.BattlesWonUsingDecals;
    // Equal scores count toward neither counter.
    if (opponentScore < scoreBefore)
        ++tracking.BattlesWonAgainstLowerScore;
    else if (opponentScore > scoreBefore)
        ++tracking.BattlesWonAgainstHigherScore;
}

// Sends a win's medallions to the ladder and leaderboards, then works out the keys: a base amount
// from the medallions plus, for a clan member facing another clan, extra keys for late rounds. The
// lobby copy at the end needs m_keysEarned in its final state.
void CGameScreen::AwardWinScoresAndKeys(std::uint32_t medallions, const RoomInfo *room)
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const NLadder::ActiveSeasonResult season = NLadder::GetActiveSeason();
    if (season.found)
        NLeaderboard::SubmitTypedScore(m_pSystemPointers, NLeaderboard::EType::LADDER_RATING,
                                       static_cast<std::int64_t>(medallions) * NLadder::SSettings::iScoreMultiplier,
                                       NLeaderboard::ESetModifier::INCREMENT, season.season.Id, std::string());
    const std::size_t local = static_cast<std::size_t>(m_matchSides.localSide);
    const std::string &clan = m_packet.players[local].stats.GuildID;
    const std::string &opponentClan = m_packet.players[local == 1 ? 0 : 1].stats.GuildID;
    NLeaderboard::SubmitMatchScores(m_pSystemPointers, room, medallions, NLeaderboard::ESetModifier::INCREMENT,
                                    opponentClan);
    profile->AddMedallionWinsTotal(medallions);
    const std::uint32_t perKey = NGuild::SSettings::GetMedallionsPerKey();
    // A win gives at least one key unless perKey is zero. At 50 medallions per key, 30 medallions
    // give 1 and 120 give 2; the zero test also prevents a division by zero.
    m_keysEarned = perKey == 0 ? 0u : medallions < perKey ? 1u : medallions / perKey;
    const std::deque<SGuildMembership> &clans = profile->GetGuildHistory();
    // The front entry of the history is taken as the current membership. Members of the same clan
    // playing each other get no round keys, nor does a player whose membership is pending or
    // ended.
    if (!clans.empty() && !clans.front().pending && !clans.front().left && clan != opponentClan)
    {
        const SRewardRules &reward = ScreenRules()->m_values.reward;
        const CGame *game = LocalGame();
        const CGameProfile *played = game != nullptr ? game->GetGameProfile() : nullptr;
        const std::int64_t round = played != nullptr ? played->m_round : 0;
        // Counts the minimum round itself: with a minimum of 20, round 19 gives 0, round 20 gives
        // 1 and round 25 gives 6.
        const std::int64_t rounds =
            round < reward.rewardKeysPerRoundMinRound ? 0 : round - reward.rewardKeysPerRoundMinRound + 1;
        // With 0.5 keys per round and 6 rounds the product is 3, and a cap of 2 leaves 2.
        // Fractions are dropped, so a product of 0.5 adds no keys. The 1.0e15 bound keeps the cast
        // to int64 in range, and a negative cap counts as zero.
        const double scaled = static_cast<double>(reward.rewardKeysPerRound) * static_cast<double>(rounds);
        const std::int64_t cap = std::max<std::int64_t>(reward.rewardKeysPerRoundCap, 0);
        const std::int64_t roundKeys = std::isfinite(scaled) && scaled > 0.0
                                           ? std::min(static_cast<std::int64_t>(std::min(scaled, 1.0e15)), cap)
                                           : 0;
        if (roundKeys != 0)
        {
            m_keysEarned = static_cast<std::uint32_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(m_keysEarned) + roundKeys, std::numeric_limits<std::uint32_t>::max()));
            // Turns the round keys back into medallions for the two clan boards: at 50 per key, 2
            // extra keys score 100. The base keys are not part of it.
            const std::int64_t score = static_cast<std::int64_t>(perKey) * roundKeys;
            const auto board = [](NLeaderboard::EType type) {
                return NLeaderboard::SLeaderboardInfo(type, NLeaderboard::ESession::CURRENT, "", "", false);
            };
            NLeaderboard::SubmitScores(m_pSystemPointers,
                                       {board(NLeaderboard::EType::GUILD_OVERALL),
                                        board(NLeaderboard::EType::GUILD_STANDARD)},
                                       score, NLeaderboard::ESetModifier::INCREMENT, std::string());
        }
    }
    // Open-tournament tokens of the room, times a running token event's factor.
    if (room != nullptr && room->tokens > 0)
        AwardOpenTokens(room->tokens, room->name, "ingame", m_pSystemPointers);
    // The post-match lobby shows them.
    m_lobbyResult.keysEarned = static_cast<std::int32_t>(
        std::min<std::uint32_t>(m_keysEarned, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
}

// Adds this win to the cards that are unlocked by winning, then has the profile unlock what has
// been earned. The unlock comes after the loop so the progress added there is already counted.
void CGameScreen::UnlockWinCards(const RoomInfo &room)
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    CBattleCardDataList *cards = m_pSystemPointers->m_pBattleCardList;
    if (profile == nullptr || cards == nullptr)
        return;
    for (const SBattleCardInfo *card : cards->GetCardsForUnlockMethod(CBattleCardDataList::kUnlock_Win))
    {
        if (card == nullptr)
            continue;
        const SWinUnlockRequirements &needs = card->unlockWin;
        // For kNamedArena the room's name has to contain typeName, matched by case, and an empty
        // typeName accepts any room. Other cards compare their gameType with the room's mode.
        const bool qualifies = needs.gameType == SWinUnlockRequirements::kNamedArena
                                   ? needs.typeName.empty() || room.name.find(needs.typeName) != std::string::npos
                                   : needs.gameType == room.gameMode;
        // The win counts toward the card; it unlocks once its wins are reached.
        if (qualifies && !profile->MeetsCardUnlockRequirements(*card))
            profile->AddCardUnlockProgress(*card, 1);
    }
    profile->UnlockEarnedCards();
}

void CGameScreen::FlagNewTowerUpgrades(std::uint64_t scoreBefore, std::uint64_t scoreAfter)
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    CTowerFactory *towers = m_pSystemPointers->m_pTowerFactory;
    if (profile == nullptr || towers == nullptr || scoreAfter <= scoreBefore)
        return;
    for (unsigned bit = kFirstTowerBit; bit <= kLastTowerBit; ++bit)
    {
        const std::uint64_t type = std::uint64_t{1} << bit;
        const STowerInfo *info = towers->GetInfoForType(type);
        if (info == nullptr || info->upgradeGateway[0].empty())
            continue;
        for (const std::uint32_t tier : kFlaggedTiers)
        {
            // Tier 1 has no gate of its own, so the higher tiers sit one place lower: tiers 0, 2
            // and 3 read gates 0, 1 and 2.
            const std::size_t gate = tier == 0 ? 0 : tier - 1;
            if (gate >= info->upgradeGateway[0].size())
                continue;
            const std::uint64_t needed = info->upgradeGateway[0][gate].xp;
            // The range leaves out scoreBefore and includes scoreAfter, so a requirement is
            // matched by the match that crosses it. Going from 4800 to 5000 flags a need of 5000;
            // going on from 5000 to 5200 doesn't.
            if (needed > scoreBefore && needed <= scoreAfter && profile->IsTowerUpgradeLocked(type, tier))
                profile->AddNewItem(TypeNames::Towers().FlagToString(0, type), static_cast<std::int32_t>(tier));
        }
    }
}

void CGameScreen::QueueAchievementPopups()
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    std::vector<std::string> completed;
    profile->UpdateAchievements(m_pSystemPointers->m_pGameCenterInterface, &completed);
    for (const std::string &name : completed)
        QueuePopUp(new CAchievementUnlockedEvent(name, static_cast<std::int32_t>(kAchievementValue)));
}

// Sends the profile's whole VornCore figure, not this match's gain, so it has to follow the
// profile update for the new score to be included. Spectators report nothing.
void CGameScreen::ReportScoreLeaderboard()
{
    if (!IsSpectating() && m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        ReportToService(m_pSystemPointers->m_pGameCenterInterface, kScoreLeaderboard,
                        m_pSystemPointers->m_pProfile->m_levels.VornCore);
}

void CGameScreen::ReportWinsLeaderboard()
{
    if (!IsSpectating() && m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        ReportToService(m_pSystemPointers->m_pGameCenterInterface, kWinsLeaderboard,
                        m_pSystemPointers->m_pProfile->m_levels.Wins);
}
