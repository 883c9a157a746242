/*
 * Picks one tower when fired and sells it later from Process, either on the next step or when a
 * helicopter reaches it. FireAt chooses the tower, keeps a counted reference and sets up the
 * flight; Process moves through the phases and calls Sell, which marks the tower for removal, pays
 * the side and starts the sub-tasks. The m_sold flag is shared by these steps and keeps a sale
 * from being made twice.
 */
#include "Game/Match/Weapons/WeaponTasks/ForceSellTowerTask.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::uint64_t kSuperRaziri = std::uint64_t {1} << 11;
constexpr std::int32_t kSuperRaziriLevelLimit = 3;
constexpr float kHelicopterMargin = 10.0f;
constexpr int kAlwaysSendGroup = 1;
constexpr unsigned kAnalyticsBackEnds = 2;

// Left squared, since the sort only compares distances and needs no root.
float DistanceSquared(const CBaseTower &tower, CVec2 point)
{
    const CVec2 at = tower.GetPosition();
    const float dx = at.x - point.x;
    const float dy = at.y - point.y;
    return dx * dx + dy * dy;
}
} // namespace

// Copies the settings only; the target, its reference and the flight state start fresh, so a clone
// never releases a reference it did not take.
CForceSellTowerTask::CForceSellTowerTask(const CForceSellTowerTask &other)
      : CWeaponTask(other), m_range(other.m_range), m_sellForFullRefund(other.m_sellForFullRefund),
        m_duration(other.m_duration)
{
}

CForceSellTowerTask::~CForceSellTowerTask()
{
    SetTarget(nullptr);
}

CWeaponTask *CForceSellTowerTask::Clone() const
{
    return new CForceSellTowerTask(*this);
}

void CForceSellTowerTask::SetTarget(CBaseTower *tower)
{
    // The new reference is taken before the old one is released, so setting the same tower again
    // cannot drop its last reference.
    if (tower != nullptr)
        tower->AddRef();
    if (m_pTarget != nullptr)
        m_pTarget->ReleaseRef();
    m_pTarget = tower;
}

bool CForceSellTowerTask::IsEligible(const CBaseTower &tower)
{
    if (!tower.m_sellable || tower.m_properties.fireWeaponAndDestroy || tower.m_removeMe || tower.GetParent() != nullptr)
        return false;
    // Towers of this one type are spared once their first upgrade path is above level 3; other
    // types have no level limit.
    return tower.m_properties.type != kSuperRaziri || tower.GetUpgradeLevel(0) <= kSuperRaziriLevelLimit;
}

void CForceSellTowerTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    m_isLocalSide = m_pSide != nullptr && m_pSide->match != nullptr && m_pSide->match->localSide == m_pSide->sideIndex;
    CTowerManager *towers = m_pSide != nullptr ? m_pSide->towerManager : nullptr;
    std::vector<CBaseTower *> found;
    if (towers != nullptr)
        towers->GetTowersInRange(found, position.x, position.y, m_range);
    // Farthest first, equal distances by falling id: the last eligible one is the nearest, the lowest id
    // among equals.
    std::stable_sort(found.begin(), found.end(), [position](const CBaseTower *a, const CBaseTower *b) {
        const float da = DistanceSquared(*a, position);
        const float db = DistanceSquared(*b, position);
        return da != db ? da > db : a->GetId() > b->GetId();
    });
    CBaseTower *chosen = nullptr;
    for (CBaseTower *tower : found)
    {
        if (IsEligible(*tower))
            chosen = tower;
    }
    // Nothing to sell: the flag is set all the same, so IsSold also answers true for a task that
    // found no tower.
    if (chosen == nullptr)
    {
        m_sold = true;
        Terminate();
        return;
    }
    SetTarget(chosen);
    m_targetPosition = chosen->GetPosition();
    // The state stays kNone, which makes the next Process sell and terminate.
    if (m_duration <= 0.0f)
        return;
    // IsEligible checks this flag, so another task of this kind cannot choose the tower during the
    // flight.
    chosen->m_sellable = false;
    const CMap *map = m_pSide->map;
    if (map != nullptr)
    {
        const auto &board = map->GetBoard(); // left, right, bottom, top
        // Side 0 starts past the right edge and the other side past the left: with edges 0 and 100
        // that is x 110 or -10.
        const float x = m_pSide->sideIndex == 0 ? board[1] + kHelicopterMargin : board[0] - kHelicopterMargin;
        m_helicopterStart = CVec2(x, board[3] - kHelicopterMargin);
    }
    m_helicopterPosition = m_helicopterStart;
    // The three shares add up to 1: a duration of 10 gives 3.5 seconds in, 3 hovering and 3.5 out.
    StartPhase(kFlyingIn, m_duration * kInShare);
}

void CForceSellTowerTask::StartPhase(std::int32_t state, float seconds)
{
    m_state = state;
    m_phaseLength = seconds;
    m_phaseTime = 0.0f;
}

// Time is capped at the phase's end, and a phase without length counts as finished. Halfway, t is
// 0.5 and both flights give 0.75: arrival slows down near the tower, departure starts slowly.
float CForceSellTowerTask::FlightValue() const
{
    const float t = m_phaseLength > 0.0f ? std::min(m_phaseTime / m_phaseLength, 1.0f) : 1.0f;
    switch (m_state)
    {
    case kFlyingIn:
        return t * (2.0f - t); // quad out, 0 to 1
    case kFlyingAway:
        return 1.0f - t * t; // quad in, 1 to 0
    default:
        return 1.0f;
    }
}

void CForceSellTowerTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    if (m_state == kNone)
    {
        Sell();
        Terminate();
        return;
    }
    // The phase is checked before time is added, and StartPhase resets the clock, so time beyond a
    // phase's end is not carried into the next.
    if (m_pTarget != nullptr && m_phaseTime >= m_phaseLength)
    {
        switch (m_state)
        {
        case kFlyingIn:
            Sell();
            StartPhase(kHovering, m_duration * kHoverShare);
            break;
        case kHovering:
            m_helicopterPosition = m_targetPosition;
            StartPhase(kFlyingAway, m_duration * kOutShare);
            break;
        default:
            m_state = kNone;
            Terminate();
            return;
        }
    }
    m_helicopterPosition = m_helicopterStart + (m_targetPosition - m_helicopterStart) * FlightValue();
    m_phaseTime += dt;
}

void CForceSellTowerTask::Sell()
{
    if (m_sold || m_pTarget == nullptr)
        return;
    // Set before the removal check, so a sale that falls through is not tried again.
    m_sold = true;
    CBaseTower &tower = *m_pTarget;
    // Taken away meanwhile by other means (its parent or terrain went): nothing is sold.
    if (tower.m_removeMe)
        return;
    tower.m_removeMe = true;
    tower.m_reportRemoval = false;
    // A tower whose range shows may be the one a screen acts on (aimed by hand, flown, moved or targeted):
    // those screens go first.
    if (tower.IsShowingRange() && m_pSide != nullptr && m_pSide->closeScreen)
        for (const char *screen : {"AircraftPathScreen", "ManualTargetScreen", "InGameTowerSelectionScreen",
                                   "TowerTargetScreen"})
            m_pSide->closeScreen(screen);
    CGameProfile *profile = m_pSide != nullptr ? m_pSide->profile : nullptr;
    const std::int32_t round = profile != nullptr ? profile->m_round : GetCurrentRound();
    std::int32_t price = 0;
    // The cast drops the fraction: 325.9 spent pays back 325. Without a full refund or rules the
    // price stays 0.
    if (m_sellForFullRefund)
        price = static_cast<std::int32_t>(tower.m_moneySpent);
    else if (m_pSide != nullptr && m_pSide->rules != nullptr)
        price = m_pSide->rules->GetSellValue(&tower, nullptr, round);
    if (profile != nullptr)
        profile->AddMoney(eMoneySource_Task, static_cast<double>(price));
    // Only the local player's side logs the sale.
    if (m_isLocalSide)
    {
        AnalyticsEventBuilder event("towerForceSold");
        event.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : std::string())
            .AddAnalyticsInt("towerID", static_cast<int>(static_cast<std::uint32_t>(tower.m_properties.type)))
            .AddAnalyticsInt("sellPrice", price)
            .AddAnalyticsInt("firstUpgradePath", tower.GetUpgradeLevel(0))
            .AddAnalyticsInt("secondUpgradePath", tower.GetUpgradeLevel(1))
            .AddAnalyticsInt("round", round)
            .AddAnalyticsInt("lives", profile != nullptr ? profile->m_lives : 0)
            .AddAnalyticsInt("money", profile != nullptr ? static_cast<int>(profile->m_money) : 0);
        QFAnalytics::Instance()->LogEvent(event, true, kAlwaysSendGroup, kAnalyticsBackEnds);
    }
    if (m_pSide != nullptr && m_pSide->towerManager != nullptr)
        m_pSide->towerManager->PlaySellSound();
    tower.m_sellable = false;
    // Uses the position stored at firing, with no Zorb and no direction.
    StartChildTasks(nullptr, m_targetPosition, CVec2(0.0f, 0.0f));
}
