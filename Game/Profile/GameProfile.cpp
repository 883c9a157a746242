/*
 * Keeps one side's state during a match: money, income, lives, tower stocks, power cooldowns and
 * the hand of battle cards. StartGame loads it from the setup, UpdateTimers then moves it forward
 * each step, and the remaining methods change or query single parts. Hand slot cooldowns are
 * measured on the match clock, while powers count up their own charge. Multipliers are kept as
 * lists of factors and multiplied on demand, so that each effect can be withdrawn by itself.
 */
#include "Game/Profile/GameProfile.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Profile/CardShuffle.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <ctime>

namespace
{
// A version is packed in decimal: 10203 gives 10203 / 10000 = 1, 10203 % 10000 / 100 = 2 and 10203
// % 100 = 3.
constexpr std::int32_t kVersionMajorUnit = 10000;
constexpr std::int32_t kVersionMinorUnit = 100;
constexpr std::uint32_t kMoneySourceBits = 32;
// Below this many cards the hand is laid out from the pile as it stands.
constexpr std::size_t kSmallDeckLimit = CGameProfile::kHandSlotCount + 1;
constexpr const char *kIncomeMultiplierRefused = "The income multiplier must be greater than zero.";

// Erases the first entry equal to the value; whether there was one.
template <class T> bool EraseFirst(std::vector<T> &list, const T &value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return false;
    // Only one entry goes, so equal factors added twice must be removed twice. Floats are matched
    // exactly: a caller has to pass the same value it added.
    list.erase(found);
    return true;
}

// A counter of disabled controls: up by one, or down by one but never below 0.
void StepCounter(std::int32_t &counter, bool named, bool raise)
{
    if (!named)
        return;
    if (raise)
        ++counter;
    else if (counter > 0)
        --counter;
}

// The starting charge is a parameter because a loadout power may begin half charged, while
// SetPowers starts its powers full.
SPowerTracker MakeTracker(const SPowerInfo &info, float charge)
{
    SPowerTracker tracker;
    tracker.type = info.typeName;
    tracker.category = info.category;
    tracker.charge = charge;
    tracker.minCooldown = info.minCooldown;
    tracker.maxCooldown = info.maxCooldown;
    tracker.maxUses = info.count;
    return tracker;
}
} // namespace

// The reductions add up, but never take the cooldown below minCooldown: a maximum of 60 with
// reductions of 10 and 35 leaves 15, and a minimum of 20 then gives 20.
float SPowerTracker::GetEffectiveCooldown() const
{
    float reduction = 0.0f;
    for (const SCooldownReduction &entry : cooldownReductions)
        reduction += entry.seconds;
    const float reduced = maxCooldown - reduction;
    return minCooldown < reduced ? reduced : minCooldown;
}

bool SPowerTracker::IsReady() const
{
    return charge >= GetEffectiveCooldown();
}

// Stops adding once the cooldown is reached, so charge can pass it by less than one dt.
void SPowerTracker::Charge(const float &dt)
{
    if (charge < GetEffectiveCooldown())
        charge += dt;
}

// The share to show on the power's button, held back by both its own charge and the global
// cooldown. With a cooldown of 30, a global one of 5 and no global time left, a charge of 12 gives
// 12 / 30 = 0.4. With all 5 global seconds left, a full charge of 30 still shows only (30 - 5) /
// 30, about 0.83.
float SPowerTracker::GetChargeFraction(float globalRemaining, float globalCooldown) const
{
    const float cooldown = GetEffectiveCooldown();
    const float span = cooldown < globalCooldown ? globalCooldown : cooldown;
    float charged = span - globalRemaining;
    // A power without a cooldown has no charge worth comparing, so only the global cooldown holds
    // it back.
    if (cooldown > 0.0f && charged >= charge)
        charged = charge;
    if (charged >= span)
        return 1.0f;
    if (cooldown <= 0.0f && charged <= 0.0f)
        return 1.0f;
    return std::clamp(charged / span, 0.0f, 1.0f);
}

// Restarts the cooldown in either case; countUse decides only whether the use is added to the
// tally.
void SPowerTracker::Use(bool countUse)
{
    if (countUse)
        ++uses;
    charge = 0.0f;
}

// Unlike ResetPowerTracker, this also forgets the uses, and it fills up to the unreduced cooldown.
void SPowerTracker::Reset()
{
    charge = maxCooldown;
    uses = 0;
}

// Each source has one entry, so setting it again replaces its seconds instead of adding to them.
// The source pointer is only compared, never followed.
void SPowerTracker::SetCooldownReduction(const void *source, float seconds)
{
    for (SCooldownReduction &entry : cooldownReductions)
    {
        if (entry.source == source)
        {
            entry.seconds = seconds;
            return;
        }
    }
    cooldownReductions.push_back({source, seconds});
}

void SPowerTracker::RemoveCooldownReduction(const void *source)
{
    const auto found = std::find_if(cooldownReductions.begin(), cooldownReductions.end(),
                                    [source](const SCooldownReduction &entry) { return entry.source == source; });
    if (found != cooldownReductions.end())
        cooldownReductions.erase(found);
}

CGameProfile::CGameProfile(const SGameProfileSide &side)
    : m_versionMajor(side.appVersion / kVersionMajorUnit),
      m_versionMinor(side.appVersion % kVersionMajorUnit / kVersionMinorUnit),
      m_versionPatch(side.appVersion % kVersionMinorUnit),
      m_side(side)
{
    if (m_side.battleCards != nullptr)
        m_cardHold = m_side.battleCards->HoldRecords();
    if (m_side.eventManager != nullptr)
    {
        // These two events keep m_towerCostMultipliers up to date through the HandleEvent
        // overloads.
        CObserver<CAddUITowerMultEvent>::Subscribe(m_side.eventManager);
        CObserver<CRemoveUITowerMultEvent>::Subscribe(m_side.eventManager);
    }
}

void CGameProfile::StartGame(const std::string &first, const std::string &second, const eGameType type,
                             const eGameDifficulty difficulty, const eGameModes mode, const SGameSetup &setup)
{
    m_matchClock = 0.0;
    m_firstMatchText = first;
    m_secondMatchText = second;
    m_gameType = type;
    m_gameMode = mode;
    m_difficulty = difficulty;
    m_lives = setup.health;
    // Both devices must agree: the product is taken in float, then widened.
    m_money = static_cast<double>(setup.money * setup.moneyModifier);
    m_round = setup.startRound;
    m_loadoutTowerNames = setup.towerLoadout;
    m_loadoutPowerNames = setup.powerLoadout;
    // The stocks must be emptied here: try_emplace below leaves an existing entry alone, so counts
    // from an earlier match would win over the new ones.
    m_oneUseTowers.clear();
    m_limitedTowers.clear();
    m_allowedTowers.clear();
    for (const auto &[towerType, level] : setup.unlockedRanks)
        m_allowedTowers.push_back({towerType, static_cast<std::uint32_t>(level)});
    m_incomeBoostTimes.clear();
    m_slotTimers.fill({});
    m_slotUnlocked.fill(false);
    StampStartTime();
    for (const auto &[towerType, amount] : setup.inventory)
        m_oneUseTowers.try_emplace(towerType, amount);
    for (const auto &[towerType, count] : setup.limitedTowers)
        m_limitedTowers.try_emplace(towerType, count);
    // Has to follow the assignment of m_loadoutPowerNames, which it reads.
    BuildPowerTrackers();
}

void CGameProfile::AddMoney(eMoneySource source, double amount)
{
    m_money += amount * static_cast<double>(GetMoneyMultiplier(source));
}

// Does not refuse a cost that is too high: spending 80 out of 50 leaves 0, so a caller that cares
// must compare first.
void CGameProfile::SpendMoney(double cost)
{
    if (cost > m_money)
        m_money = 0.0;
    else
        m_money -= cost;
}

void CGameProfile::SetMoney(double value)
{
    m_money = value;
}

// Factors are filed under single bits, so the source must be one bit; a source with no factors
// gets 1.
float CGameProfile::GetMoneyMultiplier(eMoneySource source) const
{
    float product = 1.0f;
    const auto found = m_moneyMultipliers.find(source);
    if (found != m_moneyMultipliers.end())
    {
        for (const float factor : found->second)
            product *= factor;
    }
    return product;
}

// Files the factor separately under each bit of the mask: a mask of 5 adds it for sources 1 and 4.
// RemoveMoneyMultiplier needs the same mask and factor to undo this.
void CGameProfile::AddMoneyMultiplier(std::uint32_t mask, float factor)
{
    for (std::uint32_t bit = 0; bit < kMoneySourceBits; ++bit)
    {
        const std::uint32_t source = 1u << bit;
        if ((mask & source) != 0)
            m_moneyMultipliers[source].push_back(factor);
    }
    SendMoneyMultipliersChanged();
}

void CGameProfile::RemoveMoneyMultiplier(std::uint32_t mask, float factor)
{
    for (std::uint32_t bit = 0; bit < kMoneySourceBits; ++bit)
    {
        const std::uint32_t source = 1u << bit;
        if ((mask & source) == 0)
            continue;
        // Looked up with find, since operator[] would create an empty list for a source that never
        // had a factor.
        const auto found = m_moneyMultipliers.find(source);
        if (found != m_moneyMultipliers.end())
            EraseFirst(found->second, factor);
    }
    SendMoneyMultipliersChanged();
}

void CGameProfile::SendMoneyMultipliersChanged()
{
    if (m_side.eventManager != nullptr)
        m_side.eventManager->SendEvent(new CChangedMoneyMultEvent());
}

// Stores the value as given; the limits from the rules are applied only in AddIncome.
void CGameProfile::SetIncome(double income)
{
    m_income = income;
}

double CGameProfile::GetEffectiveIncome() const
{
    return m_income * static_cast<double>(GetIncomeMultiplier());
}

// The limits apply to the stored income, before any multiplier, so GetEffectiveIncome can still
// exceed the maximum. A maximum of 0 or less means there is no upper limit, and without rules
// neither limit applies.
void CGameProfile::AddIncome(double delta)
{
    m_income += delta;
    if (m_side.rules == nullptr)
        return;
    if (m_income < m_side.rules->m_values.minGiveCashAmount)
        m_income = m_side.rules->m_values.minGiveCashAmount;
    if (m_side.rules->m_values.maxGiveCashAmount > 0.0 && m_income > m_side.rules->m_values.maxGiveCashAmount)
        m_income = m_side.rules->m_values.maxGiveCashAmount;
}

void CGameProfile::SetIncomeMultiplier(float multiplier)
{
    if (QXAssert(multiplier > 0.0f, kIncomeMultiplierRefused))
        m_incomeMultiplier = multiplier;
}

// The base multiplier times each factor: a base of 2 with factors 1.5 and 0.5 gives 1.5.
float CGameProfile::GetIncomeMultiplier() const
{
    float product = m_incomeMultiplier;
    for (const float factor : m_incomeFactors)
        product *= factor;
    return product;
}

// False means nothing was added, so the caller has no factor to remove later.
bool CGameProfile::AddIncomeFactor(float factor)
{
    if (!QXAssert(factor > 0.0f, kIncomeMultiplierRefused))
        return false;
    m_incomeFactors.push_back(factor);
    return true;
}

void CGameProfile::RemoveIncomeFactor(float factor)
{
    EraseFirst(m_incomeFactors, factor);
}

void CGameProfile::AddHealth(std::int32_t lives)
{
    m_lives += lives;
}

std::int32_t CGameProfile::GetInventoryTowerCount(std::uint64_t type) const
{
    const auto found = m_oneUseTowers.find(type);
    return found == m_oneUseTowers.end() ? 0 : found->second;
}

// A type not yet in stock starts from 0.
void CGameProfile::AddInventoryTower(std::uint64_t type, std::int32_t count)
{
    m_oneUseTowers[type] += count;
}

bool CGameProfile::UseInventoryTower(std::uint64_t type)
{
    const auto found = m_oneUseTowers.find(type);
    if (found == m_oneUseTowers.end() || found->second == 0)
        return false;
    --found->second;
    return true;
}

// Adding to a type that had no entry makes it a limited one from then on.
void CGameProfile::AddLimitedTower(std::uint64_t type, std::int32_t count)
{
    m_limitedTowers[type] += count;
}

void CGameProfile::UseLimitedTower(std::uint64_t type)
{
    const auto found = m_limitedTowers.find(type);
    // The entry stays at 0 when used up, so the type still counts as limited.
    if (found != m_limitedTowers.end() && found->second != 0)
        --found->second;
}

// Tells -1, a type without a limit, from 0, a limited type that is used up.
std::int32_t CGameProfile::GetLimitedTowerCount(std::uint64_t type) const
{
    const auto found = m_limitedTowers.find(type);
    return found == m_limitedTowers.end() ? -1 : found->second;
}

bool CGameProfile::IsLimitedTowerType(std::uint64_t type) const
{
    return m_limitedTowers.count(type) != 0;
}

// The level is an inclusive limit: with a highest level of 3, levels 0 to 3 pass. A type without
// an entry is refused at each level, except in a sandbox game, where everything is allowed.
bool CGameProfile::IsTowerAllowed(std::uint64_t type, std::uint32_t level) const
{
    if (IsSandboxGame())
        return true;
    const auto found = std::find_if(m_allowedTowers.begin(), m_allowedTowers.end(),
                                    [type](const SAllowedTower &entry) { return entry.type == type; });
    return found != m_allowedTowers.end() && level <= found->highestLevel;
}

double CGameProfile::GetIncomeBoostTime(std::uint32_t key) const
{
    const auto found = m_incomeBoostTimes.find(key);
    return found == m_incomeBoostTimes.end() ? kNoIncomeBoostTime : found->second;
}

// Counts instead of setting flags, so that overlapping effects work: after two calls that disable
// selling, it takes two EnableUIFeatures calls to bring the counter back to 0.
void CGameProfile::DisableUIFeatures(bool abilities, bool powers, bool selling)
{
    StepCounter(m_disabledAbilities, abilities, true);
    StepCounter(m_disabledPowers, powers, true);
    StepCounter(m_disabledTowerSelling, selling, true);
}

void CGameProfile::EnableUIFeatures(bool abilities, bool powers, bool selling)
{
    StepCounter(m_disabledAbilities, abilities, false);
    StepCounter(m_disabledPowers, powers, false);
    StepCounter(m_disabledTowerSelling, selling, false);
}

void CGameProfile::HandleEvent(CAddUITowerMultEvent *event, bool &stop)
{
    (void)stop;
    m_towerCostMultipliers.push_back(event->m_multiplier);
}

void CGameProfile::HandleEvent(CRemoveUITowerMultEvent *event, bool &stop)
{
    (void)stop;
    // Another live task with an equal factor keeps its entry.
    EraseFirst(m_towerCostMultipliers, event->m_multiplier);
}

void CGameProfile::UpdatePowers(const float &dt)
{
    for (auto &[type, tracker] : m_powerTrackers)
        tracker.Charge(dt);
}

// Makes the power ready under its present reductions and keeps its uses. If a reduction is removed
// afterwards, the cooldown grows and the power may have to charge again.
void CGameProfile::ResetPowerTracker(SPowerTracker &tracker)
{
    tracker.charge = tracker.GetEffectiveCooldown();
}

// Powers and the global cooldown advance even while the match clock stands still. Hand slots wait
// with the clock, because their timers are compared with it.
void CGameProfile::UpdateTimers(const float &dt, bool clockRuns)
{
    UpdatePowers(dt);
    if (m_clockRunning && clockRuns)
        m_matchClock += dt;
    if (m_powerGlobalCooldown > 0.0f)
        m_powerGlobalCooldown -= dt;
}

void CGameProfile::StampStartTime()
{
    m_matchStartTime.clear();
    if (m_side.wallClock == nullptr)
        return;
    const std::time_t now = m_side.wallClock();
    std::tm utc {};
    char text[32] = {};
    // Written in UTC, 19 characters and a terminator. If the conversion fails, the zeroed buffer
    // leaves the start time empty.
    if (gmtime_r(&now, &utc) != nullptr)
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &utc);
    m_matchStartTime = text;
}

bool CGameProfile::IsSandboxGame() const
{
    return m_side.rules != nullptr && m_side.rules->m_values.sandboxGame == 1;
}

const SPowerInfo *CGameProfile::FindLoadoutPower(const std::string &name) const
{
    if (m_side.powerFactory == nullptr)
        return nullptr;
    const std::uint64_t type = m_side.powerFactory->StringToFlag(FlagNames::kPowerTable_PowerName, name);
    return m_side.powerFactory->GetInfoForType(type);
}

void CGameProfile::BuildPowerTrackers()
{
    for (const std::string &name : m_loadoutPowerNames)
    {
        const SPowerInfo *info = FindLoadoutPower(name);
        if (info == nullptr)
        {
            QX_PRINT("No power definition for the loadout power '%s'", name.c_str());
            continue;
        }
        // A power with an initial cooldown begins at half its maximum: one of 60 seconds starts at
        // 30, with 30 still to wait if nothing reduces it.
        const float charge = info->hasInitialCooldown ? info->maxCooldown * 0.5f : info->maxCooldown;
        m_powerTrackers.try_emplace(info->typeName, MakeTracker(*info, charge));
    }
    // Catches skipped names as well as repeated ones, since try_emplace keeps a single tracker for
    // each type.
    QXAssert(m_loadoutPowerNames.size() == m_powerTrackers.size(), "Mismatched powers and trackers");
}

// The result points into m_powerTrackers, so it must not be kept across SetPowers, which clears
// the map.
SPowerTracker *CGameProfile::FindPowerRecord(std::uint64_t category)
{
    for (auto &[type, tracker] : m_powerTrackers)
    {
        if (tracker.category == category)
            return &tracker;
    }
    return nullptr;
}

// Clears the trackers in every game, but fills them again only in a sandbox one, where each power
// starts fully charged.
void CGameProfile::SetPowers(const std::vector<const SPowerInfo *> &definitions)
{
    m_powerTrackers.clear();
    if (!IsSandboxGame())
        return;
    for (const SPowerInfo *info : definitions)
    {
        if (info != nullptr)
            m_powerTrackers.try_emplace(info->typeName, MakeTracker(*info, info->maxCooldown));
    }
}

// Searches the loadout names rather than the trackers; if several powers share the category, the
// last one wins.
const SPowerInfo *CGameProfile::FindPowerInfoById(std::uint64_t category) const
{
    const SPowerInfo *result = nullptr;
    for (const std::string &name : m_loadoutPowerNames)
    {
        const SPowerInfo *info = FindLoadoutPower(name);
        if (info != nullptr && info->category == category)
            result = info;
    }
    return result;
}

void CGameProfile::AddBoostReducer(const void *source)
{
    // A source is listed once however often it is added, so a single removal is enough.
    if (std::find(m_boostReducers.begin(), m_boostReducers.end(), source) == m_boostReducers.end())
        m_boostReducers.push_back(source);
}

void CGameProfile::RemoveBoostReducer(const void *source)
{
    std::erase(m_boostReducers, source);
}

void CGameProfile::DrawHandFromDeck(const std::vector<const SBattleCardInfo *> &startingHand,
                                    const SBattleCardInfo *forcedNext, bool shuffle)
{
    if (shuffle)
        ShuffleCards(m_drawPile.begin(), m_drawPile.end(), m_cardShuffle);
    m_hand.fill(nullptr);
    std::copy_n(startingHand.begin(), std::min(startingHand.size(), kHandSlotCount), m_hand.begin());
    m_nextCard = nullptr;
    if (m_drawPile.size() >= kSmallDeckLimit)
    {
        // The next card must be drawn before the slots are filled, because they take m_nextCard.
        // With a pile of A, B, C and two empty slots, the slots get A and B, and C is left as the
        // next card.
        DrawNextCard();
        FillEmptyHandSlots();
        // Set only after the slots are filled; earlier, DrawNextCard would offer the forced card
        // for the empty slots too.
        m_forcedNextCard = forcedNext;
        if (forcedNext != nullptr)
            m_nextCard = forcedNext;
        return;
    }
    QX_PRINT("Very small deck has been set (oo-er)");
    std::copy_n(m_drawPile.begin(), std::min(m_drawPile.size(), kHandSlotCount), m_hand.begin());
}

void CGameProfile::DrawNextCard()
{
    if (m_drawPile.empty())
    {
        // The swap also empties the discard pile, so the used cards begin a new round in a new
        // order.
        m_drawPile.swap(m_discardPile);
        ShuffleCards(m_drawPile.begin(), m_drawPile.end(), m_cardShuffle);
    }
    if (m_forcedNextCard != nullptr)
    {
        // While a forced card is set, it is offered on each draw and no card leaves the pile.
        m_nextCard = m_forcedNextCard;
        return;
    }
    if (!m_drawPile.empty())
    {
        m_nextCard = m_drawPile.front();
        m_drawPile.pop_front();
    }
}

void CGameProfile::FillEmptyHandSlots()
{
    for (const SBattleCardInfo *&card : m_hand)
    {
        if (card == nullptr)
        {
            card = m_nextCard;
            DrawNextCard();
        }
    }
}

void CGameProfile::DiscardFromHandSlot(std::size_t slot)
{
    if (slot < kHandSlotCount)
    {
        // An empty slot has no card to put on the pile; a null there would be drawn again as a card.
        if (m_hand[slot] != nullptr)
            m_discardPile.push_back(m_hand[slot]);
        // The played card is already on the discard pile before DrawNextCard runs, so it takes
        // part if that call has to reshuffle.
        m_hand[slot] = m_nextCard;
    }
    DrawNextCard();
}

// readyTime is a point on the match clock, not a duration; the current time is kept as the start
// so that the elapsed share can be worked out.
void CGameProfile::StartHandSlotCooldown(std::size_t slot, double readyTime)
{
    if (slot >= kHandSlotCount)
        return;
    m_slotUnlocked[slot] = true;
    m_slotTimers[slot] = {m_matchClock, readyTime};
}

// Leaves the timer alone: locked and ready are separate states, and a locked slot can still report
// ready.
void CGameProfile::LockHandSlot(std::size_t slot)
{
    if (slot < kHandSlotCount)
        m_slotUnlocked[slot] = false;
}

bool CGameProfile::IsHandSlotUnlocked(std::size_t slot) const
{
    return slot < kHandSlotCount && m_slotUnlocked[slot];
}

bool CGameProfile::IsHandSlotReady(std::size_t slot) const
{
    return slot < kHandSlotCount && m_slotTimers[slot].ready <= m_matchClock;
}

// The share of the wait still to come, falling from 1 to 0: a slot started at 10 and ready at 14
// gives (14 - 11) / (14 - 10) = 0.75 when the clock shows 11.
float CGameProfile::GetHandSlotCooldownFraction(std::size_t slot) const
{
    if (slot >= kHandSlotCount)
        return 0.0f;
    const SSlotTimer &timer = m_slotTimers[slot];
    const double left = timer.ready - m_matchClock;
    const double wait = timer.ready - timer.start;
    // A wait of no length would divide 0 by 0.
    if (left < 0.0 || wait <= 0.0)
        return 0.0f;
    return static_cast<float>(std::clamp(left / wait, 0.0, 1.0));
}

// Null stands for an empty slot as well as for one out of range.
const SBattleCardInfo *CGameProfile::GetHandCard(std::size_t slot) const
{
    return slot < kHandSlotCount ? m_hand[slot] : nullptr;
}
