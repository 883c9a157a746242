// The powers played in a match: tower boosts and Zorb boosts, for the local player and the opponent alike.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <string>

namespace
{
// A product of a value below 2^31 - 1 and a multiplier below 2^16 stays under 2^47, so the 64-bit
// arithmetic cannot overflow before the modulo. The two multipliers give the tower picks and the
// path choices separate sequences from one seed.
constexpr std::uint64_t kBoostLehmerModulus = 2147483647u;
constexpr std::uint64_t kBoostPathMultiplier = 48271u;
constexpr std::uint64_t kBoostPickMultiplier = 16807u;
constexpr std::int32_t kBoostPathCap = 3;
constexpr std::uint64_t kBoostUnboostableTypes = 0x80000000ull | 0x40000000ull;
constexpr int kBoostOveruseGroup = 2;
constexpr unsigned kBoostOveruseBackEnds = 2;
constexpr float kBoostZorbSeconds = 10.0f;
constexpr std::int32_t kBoostZorbAppliesTo = SZorbSpawnRequest::kAppliesToRound | SZorbSpawnRequest::kAppliesToSent;
constexpr const char *kBoostTempleTitle = "Temple Sacrifice";
constexpr const char *kBoostTempleText =
    "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing the Temple's already "
    "awesome power in different ways. Proceed at your own risk.";

// The Lehmer start: the seed mod (2^31 - 1), 1 where that gives 0 or 1.
std::uint64_t BoostLehmerStart(std::uint32_t seed)
{
    // A start of 0 would stay 0 through every multiplication and give index 0 each time. Seed
    // 2147483647 leaves 0 and becomes 1; seed 5 stays 5.
    const std::uint64_t start = seed % kBoostLehmerModulus;
    return start < 2 ? 1 : start;
}

// A temple whose next path-0 upgrade sacrifices the towers around it.
bool BoostReadyToSacrifice(const CBaseTower &tower)
{
    return tower.m_properties.confirmLevel4FirstUpgrade && tower.GetUpgradeLevel(0) == kBoostPathCap;
}

bool BoostIsUpgradable(const CBaseTower &tower) { return tower.m_properties.canUpgradeInMenu; }
} // namespace

std::uint32_t CGameScreen::GetBoostSeed()
{
    if (CGame *local = LocalGame())
        return local->DrawSeed(eSeedKind::TowerBoost);
    return MatchSeeds()(eSeedKind::TowerBoost);
}

// Side 0 maps to the full width and side 1 to x = 0. The height is halved as an integer, so a
// height of 615 would give 307 rather than 307.5.
CVec2 CGameScreen::BoardPosition(std::uint32_t side) const
{
    // In the simulation's boards, the same on every device.
    const float width = static_cast<float>(SimulationMetrics::kLogicalWidth);
    const std::int32_t height = SimulationMetrics::kLogicalHeight;
    return CVec2(width * (1.0f - static_cast<float>(side)), static_cast<float>(height / 2));
}

// Passes the local side without a look at its loadout. The opponent's loadout in the match packet
// holds names, which that side's own factory turns into type values; a name the factory does not
// know is skipped before the conversion.
bool CGameScreen::IsPowerEquipped(std::uint32_t side, const SPowerInfo &power) const
{
    if (static_cast<std::int32_t>(side) == m_matchSides.localSide)
        return true;
    if (side > 1)
        return false;
    const CGameSystemPointers *bundle = m_bundles[side];
    const CPowerFactory *names = bundle != nullptr ? bundle->m_pPowerFactory : nullptr;
    if (names == nullptr)
        return false;
    for (const std::string &name : m_packet.players[side].powerLoadout)
        if (names->GetCategoryHasString(FlagNames::kPowerTable_PowerName, name) &&
            names->StringToFlag(FlagNames::kPowerTable_PowerName, name) == power.typeName)
            return true;
    return false;
}

const SPowerInfo *CGameScreen::EquippedPower(std::uint32_t side, std::uint32_t category) const
{
    const CGameSystemPointers *bundle = side <= 1 ? m_bundles[side] : nullptr;
    const CGameProfile *profile = bundle != nullptr ? bundle->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->FindPowerInfoById(category) : nullptr;
}

// The side picks the bundle whose factory runs the tasks, target is the side handed to them, and
// at picks the board position they get. The three can differ for a Zorb boost, while tower boosts
// pass one side for all.
void CGameScreen::FirePower(const SPowerInfo &power, std::uint32_t side, std::uint32_t target, std::uint32_t at)
{
    if (CPowerFactory *factory = side <= 1 && m_bundles[side] != nullptr ? m_bundles[side]->m_pPowerFactory : nullptr)
        factory->FirePowerTasks(power.typeName, BoardPosition(at), static_cast<std::int32_t>(side),
                                static_cast<std::int32_t>(target), 0, false);
}

// Counts the play as well as checking it, so it must run once per play. The callers test the power
// pointer and the side first, and the short-circuit order keeps a call rejected there out of the
// count.
bool CGameScreen::MayPlay(std::uint32_t side, const SPowerInfo &power)
{
    if (!IsPowerEquipped(side, power))
    {
        QXAssert(false, "Opponent playing power they do not have equipped!");
        return false;
    }
    return CountPowerPlay(side, power);
}

// Uses are kept per side and per power type. The use is added before the test, so refused plays
// count too. With a count of 2 the first and second plays pass and the third is logged and
// refused; with 0 the first passes and the second is refused.
bool CGameScreen::CountPowerPlay(std::uint32_t side, const SPowerInfo &power)
{
    std::uint32_t &uses = m_powerUses[static_cast<std::int32_t>(side)][power.typeName];
    ++uses;
    // A first play is always allowed, even of a power whose count is 0; a definition without a count (-1)
    // sets no limit.
    if (uses == 1 || power.count < 0 || static_cast<std::int64_t>(uses) <= static_cast<std::int64_t>(power.count))
        return true;
    const CGame *local = LocalGame();
    const CGameProfile *profile = local != nullptr ? local->GetGameProfile() : nullptr;
    const CGameSystemPointers *localBundle = m_bundles[IsSide(m_matchSides.localSide) ? m_matchSides.localSide : 0];
    const std::size_t opponent = m_matchSides.localSide == 1 ? 0 : 1;
    const std::string &opponentId = m_packet.players[opponent].playerId;
    AnalyticsEventBuilder event("opponentPowerOveruse");
    event.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : std::string())
        .AddAnalyticsString("power_type", std::to_string(power.typeName))
        .AddAnalyticsInt("power_count", power.count)
        .AddAnalyticsString("power_use_count", std::to_string(uses))
        .AddAnalyticsInt("current_round", localBundle != nullptr && localBundle->m_pRoundManager != nullptr
                                              ? localBundle->m_pRoundManager->m_roundNumber
                                              : 0)
        .AddAnalyticsString("game_mode", GameTypeName(static_cast<std::uint32_t>(m_packet.gameType), m_ghostMatch))
        .AddAnalyticsString("ruleset", m_packet.roomRules)
        .AddAnalyticsString("opponent_id", opponentId.empty() ? std::string("UNKNOWN") : opponentId);
    QFAnalytics::Instance()->LogEvent(event, true, kBoostOveruseGroup, kBoostOveruseBackEnds);
    QXAssert(false, "Opponent playing power more times than they should be allowed!");
    return false;
}

void CGameScreen::SendBoostFired(std::uint32_t side, bool tower)
{
    CGameSystemPointers *bundle = side <= 1 ? m_bundles[side] : nullptr;
    if (bundle == nullptr || bundle->m_pEventManager == nullptr)
        return;
    const std::int32_t index = static_cast<std::int32_t>(side);
    if (tower)
        bundle->m_pEventManager->SendEvent(new CTowerBoostFiredEvent(index));
    else
        bundle->m_pEventManager->SendEvent(new CZorbBoostFiredEvent(index));
}

void CGameScreen::ActivateTowerBoost(std::uint32_t side, std::uint32_t seed, bool mega)
{
    const SPowerInfo *power = EquippedPower(side, FlagNames::PowerCategory::kTower);
    if (power == nullptr)
    {
        QXAssert(false, "No tower boost power set!");
        return;
    }
    ActivateTowerBoost(power, side, seed, mega);
}

// The local play takes the match's next boost seed; the opponent's comes with its record 49.
void CGameScreen::ActivateTowerBoost(const SPowerInfo *power, std::uint32_t side, std::uint32_t seed, bool mega)
{
    if (power == nullptr)
    {
        QXAssert(false, "No tower boost power set for sandbox!");
        return;
    }
    if (!IsSide(static_cast<std::int32_t>(side)) || !MayPlay(side, *power))
        return;
    // The mega boost upgrades towers in the match, which needs one seed shared by both devices.
    // The local play draws it and passes mega as false, because that flag turns true through the
    // temple confirmation; the opponent's play reuses the seed and flag it was given.
    if (power->typeName == FlagNames::PowerName::kTowerPower_MegaBoost)
    {
        if (static_cast<std::int32_t>(side) == m_matchSides.localSide)
        {
            BoostTowers(side, GetBoostSeed(), false);
        }
        else
        {
            BoostTowers(side, seed, mega);
            SendBoostFired(side, true);
        }
    }
    const CGameRules *rules = m_bundles[side] != nullptr ? m_bundles[side]->m_pGameRules : nullptr;
    if (rules == nullptr || !rules->m_values.towerBoostIgnoreDefaultBehaviour)
    {
        FirePower(*power, side, side, side);
        SendBoostFired(side, true);
    }
}

// A mega boost is played by its seed record alone (the button sends no record 32 for it): a record 32 for it
// from a peer that sends both is the same play, so it is not played twice.
void CGameScreen::HandleActivatedTowerBoost(std::int32_t side, const SOpponentActivatedTowerBoost &)
{
    if (!IsSide(side) || side == m_matchSides.localSide)
        return;
    const SPowerInfo *power = EquippedPower(static_cast<std::uint32_t>(side), FlagNames::PowerCategory::kTower);
    if (power != nullptr && power->typeName == FlagNames::PowerName::kTowerPower_MegaBoost)
    {
        QX_PRINT("Tower boost play of side %d: its seed record plays the mega boost", side);
        return;
    }
    ActivateTowerBoost(static_cast<std::uint32_t>(side), 0, false);
}

// Only the mega boost carries a seed: one for another power is refused, so it fires nothing.
void CGameScreen::HandleActivatedTowerMegaBoost(std::int32_t side, const SOpponentActivatedTowerMegaBoost &record)
{
    if (!IsSide(side) || side == m_matchSides.localSide)
        return;
    const SPowerInfo *power = EquippedPower(static_cast<std::uint32_t>(side), FlagNames::PowerCategory::kTower);
    if (power != nullptr && power->typeName != FlagNames::PowerName::kTowerPower_MegaBoost)
    {
        QX_PRINT("Tower boost seed of side %d dropped: its tower boost takes no seed", side);
        return;
    }
    // The record holds the seed as a signed value, and casting back restores the same bits:
    // 3000000000 travels as -1294967296 and arrives as 3000000000.
    ActivateTowerBoost(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(record.Value), record.Flag != 0);
}

void CGameScreen::HandleActivatedZorbBoost(std::int32_t side, const SOpponentActivatedZorbBoost &)
{
    if (!IsSide(side) || side == m_matchSides.localSide)
        return;
    ActivateZorbBoost(static_cast<std::uint32_t>(side));
}

void CGameScreen::ActivateZorbBoost(std::uint32_t side)
{
    const SPowerInfo *power = EquippedPower(side, FlagNames::PowerCategory::kZorb);
    if (power == nullptr)
    {
        QXAssert(false, "No tower boost power set!");
        return;
    }
    ActivateZorbBoost(power, side);
}

void CGameScreen::ActivateZorbBoost(const SPowerInfo *power, std::uint32_t side)
{
    if (power == nullptr || !IsSide(static_cast<std::int32_t>(side)) || !MayPlay(side, *power))
        return;
    const bool sandbox = IsSandbox();
    // Outside the sandbox the base is the other player's side. For side 0 it is 1, so a
    // self-targeting power gets target 0 and an opponent-targeting one gets target 1. In the
    // sandbox the base and the target are both the playing side.
    const std::uint32_t base = sandbox ? side : 1 - side;
    CGameSystemPointers *baseBundle = m_bundles[base];
    if (power->typeName == FlagNames::PowerName::kZorbPower_MegaBoost && baseBundle != nullptr)
    {
        SZorbSpawnRequest request;
        request.count = 1;
        request.healthVisualTime = kBoostZorbSeconds;
        request.remainingTime = kBoostZorbSeconds;
        request.appliesTo = kBoostZorbAppliesTo;
        request.id = -1;
        if (baseBundle->m_pZorbManager != nullptr)
            baseBundle->m_pZorbManager->AddSpawnModifier(request);
        if (baseBundle->m_pRoundManager != nullptr)
            baseBundle->m_pRoundManager->ApplySpawnModifier({request.intervalFactor, request.remainingTime, request.id},
                                                            request.appliesTo, [](const SWaveInfo &) { return true; });
    }
    std::uint32_t target = base;
    if (power->targetingSide == FlagNames::PowerTarget::kSelf)
        target = 1 - base;
    else if (power->targetingSide != FlagNames::PowerTarget::kOpponent)
    {
        QXAssert(false, "INVALID TARGET SIDE");
        return;
    }
    if (sandbox)
        target = side;
    FirePower(*power, side, target, base);
    // The event goes through the bundle of the base side, not that of the player who fired the
    // boost; the two are the same in the sandbox.
    SendBoostFired(base, false);
}

// Returns a copy of the manager's pointer list, so BoostTowers can erase candidates without
// touching the towers on the board. The pointers do not own the towers.
std::vector<CBaseTower *> CGameScreen::BoostCandidates(std::uint32_t side) const
{
    const CGameSystemPointers *bundle = side <= 1 ? m_bundles[side] : nullptr;
    if (bundle == nullptr || bundle->m_pTowerManager == nullptr)
        return {};
    return bundle->m_pTowerManager->GetObjects();
}

// Chooses towers, then either upgrades them at once or, for a local temple about to sacrifice,
// waits for the player's answer. In the waiting case nothing is upgraded or sent yet:
// ButtonPressed hands the answer to ApplyPendingBoost, which does both.
void CGameScreen::BoostTowers(std::uint32_t side, std::uint32_t seed, bool mega)
{
    if (!IsSide(static_cast<std::int32_t>(side)))
        return;
    std::vector<CBaseTower *> candidates = BoostCandidates(side);
    const CGameRules *rules = m_bundles[side] != nullptr ? m_bundles[side]->m_pGameRules : nullptr;
    const std::int32_t wanted = rules != nullptr ? rules->m_values.towerBoostUpgradeTowerCount : -1;
    const std::int32_t path = rules != nullptr ? rules->m_values.towerBoostUpgradePath : -1;
    std::vector<CBaseTower *> chosen;
    // Without rules, with a count below 1, or with no more towers than the count, all candidates
    // are taken and the seed picks nothing. Towers that cannot be upgraded stay in and are skipped
    // later by UpgradeTowerForBoost.
    if (wanted < 1 || static_cast<std::size_t>(wanted) >= candidates.size())
    {
        chosen = candidates;
    }
    else
    {
        // Both devices pick the same towers: the picks follow the boost's seed, not the device.
        std::uint64_t x = BoostLehmerStart(seed);
        while (chosen.size() < static_cast<std::size_t>(wanted) && !candidates.empty())
        {
            // With seed 5 and four candidates, x becomes 84035 and picks index 3; with three left
            // it becomes 1412376245 and picks index 2. The list order must match on both devices
            // for the same towers to come out.
            x = x * kBoostPickMultiplier % kBoostLehmerModulus;
            CBaseTower *pick = candidates[static_cast<std::size_t>(x % candidates.size())];
            if (PickUpgradePath(*pick, path, 0) != -1 && BoostIsUpgradable(*pick))
                chosen.push_back(pick);
            // The pick leaves the list whether or not it was accepted, so no tower is drawn twice
            // and the loop ends even when few can be upgraded.
            candidates.erase(std::remove(candidates.begin(), candidates.end(), pick), candidates.end());
        }
    }
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [](const CBaseTower *tower)
                                { return (tower->m_properties.type & kBoostUnboostableTypes) != 0; }),
                 chosen.end());
    const bool local = static_cast<std::int32_t>(side) == m_matchSides.localSide;
    // The question is put to the local player alone; the opponent's choice comes in with the flag
    // of its seed record.
    if (local && std::any_of(chosen.begin(), chosen.end(),
                             [](const CBaseTower *tower) { return BoostReadyToSacrifice(*tower); }))
    {
        CBaseScreen *root = GetLeavingParent();
        CZorbsBaseScreen *confirmation =
            root != nullptr
                ? GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
                : nullptr;
        if (confirmation == nullptr)
        {
            QX_PRINT("Temple sacrifice confirmation could not open: the boost upgrades the other towers");
            ApplyTowerBoostUpgrades(chosen, false, seed, true);
            return;
        }
        SConfirmationScreenData data(this, nullptr, kBoostTempleTitle, kBoostTempleText);
        data.sYesText = "DO IT!";
        data.sNoText = "CANCEL";
        data.sButtonNameSuffix = kTowerBoostConfirm;
        data.eStyle = eConfirmationStyle_InGame;
        // The towers are kept by id: one may go (sold, sacrificed) while the player decides.
        m_pendingBoostTowers.clear();
        for (const CBaseTower *tower : chosen)
            m_pendingBoostTowers.push_back(tower->GetId());
        m_pendingBoostSide = side;
        m_pendingBoostSeed = seed;
        root->AddScreen(confirmation, &data, 0, kLeavingPriority);
        return;
    }
    // The last argument is true for the local side alone, so a boost played from a record is not
    // sent back.
    ApplyTowerBoostUpgrades(chosen, mega, seed, local);
    if (const SPowerInfo *power = EquippedPower(side, FlagNames::PowerCategory::kTower))
        FirePower(*power, side, side, side);
}

// Returns 0 or 1 for the path to raise, or -1 when none may be. A negative path leaves the choice
// to the levels: at 3 and 2 the higher path goes on; at equal levels, or with path -1, tieBreak
// decides; -2 takes the higher path and smaller values the lower one. At levels 0 and 1, -2 gives
// path 1 and -3 gives path 0.
std::int32_t CGameScreen::PickUpgradePath(const CBaseTower &tower, std::int32_t path, std::int32_t tieBreak)
{
    if (tower.m_upgradeBlocked)
        return -1;
    const std::int32_t levels[2] = {tower.GetUpgradeLevel(0), tower.GetUpgradeLevel(1)};
    const std::int32_t c = levels[0];
    const std::int32_t d = levels[1];
    if (path < 0)
    {
        // With one path at the top, the lower one is the candidate that could still move; the
        // level test at the end may refuse it all the same.
        if (c == CBaseTower::kMaxUpgradeLevel || d == CBaseTower::kMaxUpgradeLevel)
            path = d < c ? 1 : 0;
        else if (c == 3 && d == 2)
            path = 0;
        else if (c == 2 && d == 3)
            path = 1;
        else if (path == -1 || c == d)
            path = tieBreak;
        else if (path == -2)
            path = c < d ? 1 : 0;
        else
            path = c < d ? 0 : 1;
    }
    if (path != 0 && path != 1)
        return -1;
    const std::int32_t level = levels[path];
    const std::int32_t other = levels[1 - path];
    // Only one path may pass level 2, and none goes past the last level.
    if (level <= kBoostPathCap && (level < 2 || other < kBoostPathCap))
        return path;
    return -1;
}

// Returns 1 for an upgrade made and 0 otherwise. The first test uses tie-break 0 to reject a tower
// with no open path; the real pick follows with the caller's tie-break.
std::int32_t CGameScreen::UpgradeTowerForBoost(CBaseTower *tower, std::int32_t path, std::int32_t tieBreak)
{
    if (tower == nullptr || PickUpgradePath(*tower, path, 0) == -1)
        return 0;
    const std::int32_t picked = PickUpgradePath(*tower, path, tieBreak);
    if (picked == -1 || !BoostIsUpgradable(*tower))
        return 0;
    CTowerManager *towers = nullptr;
    // The upgrade must go through the manager that lists the tower, and the caller passes no side,
    // so the lists of both bundles are searched. A tower found in neither is left alone.
    for (CGameSystemPointers *bundle : m_bundles)
        if (bundle != nullptr && bundle->m_pTowerManager != nullptr)
        {
            const std::vector<CBaseTower *> &listed = bundle->m_pTowerManager->GetObjects();
            if (std::find(listed.begin(), listed.end(), tower) != listed.end())
                towers = bundle->m_pTowerManager;
        }
    if (towers == nullptr)
        return 0;
    return towers->UpgradeTower(tower, picked, false, false, true) ? 1 : 0;
}

// Path draws are taken in turn, so both devices must walk the towers in the same order with the
// same seed. The record goes out before the upgrades and carries the seed and the flag, not the
// towers.
void CGameScreen::ApplyTowerBoostUpgrades(std::vector<CBaseTower *> &towers, bool mega, std::uint32_t seed, bool send)
{
    if (send && !IsSpectating())
    {
        SOpponentActivatedTowerMegaBoost record;
        record.Flag = mega ? 1 : 0;
        record.Value = static_cast<std::int32_t>(seed);
        SendRecord(record);
    }
    std::vector<CBaseTower *> unblocked;
    // PickUpgradePath refuses a blocked tower, so a confirmed sacrifice needs the block lifted for
    // the loop. The towers changed here are remembered and blocked again afterwards; the list
    // leaves out those that were not blocked.
    if (mega)
        for (CBaseTower *tower : towers)
            if (tower != nullptr && BoostReadyToSacrifice(*tower) && tower->m_upgradeBlocked)
            {
                tower->m_upgradeBlocked = false;
                unblocked.push_back(tower);
            }
    const CGameRules *rules = ScreenRules();
    const std::int32_t path = rules != nullptr ? rules->m_values.towerBoostUpgradePath : -1;
    std::uint64_t r = BoostLehmerStart(seed);
    for (CBaseTower *tower : towers)
    {
        // The skip comes before the draw, so a skipped tower uses up no random number. Without the
        // mega flag a temple waiting to sacrifice is passed over.
        if (tower == nullptr || (!mega && BoostReadyToSacrifice(*tower)))
            continue;
        // Seed 5 gives 241355, which is odd, so the first tower gets tie-break 1; the next value
        // is 913028970, which is even, so the second gets 0.
        r = r * kBoostPathMultiplier % kBoostLehmerModulus;
        UpgradeTowerForBoost(tower, path, static_cast<std::int32_t>(r & 1u));
    }
    for (CBaseTower *tower : unblocked)
        tower->m_upgradeBlocked = true;
}

// Turns the stored ids back into towers; one that is no longer found is left out. The record is
// sent from here because BoostTowers returned before sending it. The ids are cleared, so a second
// answer would find no towers.
void CGameScreen::ApplyPendingBoost(bool mega)
{
    std::vector<CBaseTower *> towers;
    const CGameSystemPointers *bundle = m_pendingBoostSide <= 1 ? m_bundles[m_pendingBoostSide] : nullptr;
    if (bundle != nullptr && bundle->m_pTowerManager != nullptr)
        for (const std::uint32_t id : m_pendingBoostTowers)
            if (CBaseTower *tower = bundle->m_pTowerManager->GetTowerByID(id))
                towers.push_back(tower);
    m_pendingBoostTowers.clear();
    ApplyTowerBoostUpgrades(towers, mega, m_pendingBoostSeed, true);
}
