/*
 * Carries out the actions that in-game panels make for the local player: sends, hand cards,
 * aircraft orders, overclock targets and the tutorial's changes. SubmitPanelAction gives an action
 * to the active game's sink when there is one and otherwise to ApplyPanelAction, which picks a
 * helper by kind. The helpers look up cards, aircraft and tasks anew from the action's slot, name
 * or id, because the match may have moved on since the panel made it. Helpers that spend money
 * check first and pay afterwards, and a card leaves the hand only once its action has gone
 * through.
 */
#include "Game/Screens/Generic/Game/PanelAction.h"

#include "Game/Events/NetworkEventRecords.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameRules.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ZorbSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/ZorbWave.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Objects/Waves/ZorbSetInfo.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
// The card in the action's hand slot, when it is the card the action names.
const SBattleCardInfo *PanelActionCard(const CGameProfile &profile, const SPanelAction &action)
{
    // The slot alone is not enough: the hand may have changed since the action was made, and then
    // the slot holds another card. The name comparison refuses that case instead of playing the
    // wrong card.
    if (action.slot < 0 || static_cast<std::size_t>(action.slot) >= CGameProfile::kHandSlotCount)
        return nullptr;
    const SBattleCardInfo *card = profile.GetHandCard(static_cast<std::size_t>(action.slot));
    if (card == nullptr || card->name != action.name)
    {
        QX_PRINT("Card action refused: hand slot %d does not hold that card", action.slot);
        return nullptr;
    }
    return card;
}

// The type is used as an index without a range check, so pass only the kSection constants. The
// result is null when the card has no such section.
const SBattleCardSection *PanelActionSection(const SBattleCardInfo &card, std::int32_t type)
{
    return card.sections[static_cast<std::size_t>(type)].get();
}

bool SendCardZorbs(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const SBattleCardInfo *card = PanelActionCard(profile, action);
    const auto *zorbs = card != nullptr ? dynamic_cast<const SBattleCardZorbSection *>(
                                              PanelActionSection(*card, CBattleCardDataList::kSection_Zorb))
                                        : nullptr;
    if (zorbs == nullptr)
        return false;
    // With no opponent the target stays null and the round check below is skipped; SendZorbs then
    // decides alone.
    CGameSystemPointers &local = *sides.local;
    CGameSystemPointers *target = sides.opponent != nullptr ? sides.opponent->GetSide() : nullptr;
    // The unlock round, as the card's zone showed it; money and the queue are checked by the send.
    if (local.m_pRoundManager != nullptr && target != nullptr && target->m_pRoundManager != nullptr &&
        local.m_pProfile != nullptr && local.m_pGameRules != nullptr &&
        !battle_cards::can_use_card(*local.m_pRoundManager, *target->m_pRoundManager, profile, *local.m_pProfile,
                                    *local.m_pGameRules, BattleCardPlacementType::Zorbs, *card, nullptr))
        return false;
    // Puts the card's section into the form that the sending panel uses, so both share SendZorbs.
    // The card's own cost is passed as the price; GetSendPrice plays no part here.
    SZorbSetInfo set;
    set.type = 1;
    set.zorbType = static_cast<std::uint32_t>(zorbs->type);
    set.quantity = zorbs->numZorbs;
    set.interval = zorbs->interval;
    set.cost = static_cast<float>(zorbs->cost);
    set.incomeChange = static_cast<float>(zorbs->incomeChange);
    set.unlockRound = zorbs->unlockRound;
    const bool camo = (zorbs->features & SBattleCardInfo::kFeatureCamo) != 0;
    const bool regen = (zorbs->features & SBattleCardInfo::kFeatureRegen) != 0;
    if (!CZorbSpawningScreen::SendZorbs(set, &local, sides.opponent, camo, regen, card, set.cost))
        return false;
    // Reached only after the send was accepted, so a refused card stays in the hand.
    profile.UseHandCard(static_cast<std::size_t>(action.slot));
    return true;
}

// Needs a power section, a power factory, a target side of 0 or 1 and enough money, all tested
// before anything is spent. Money equal to the cost passes.
bool FireCardPower(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const SBattleCardInfo *card = PanelActionCard(profile, action);
    const SBattleCardSection *power = card != nullptr ? PanelActionSection(*card, CBattleCardDataList::kSection_Power)
                                                      : nullptr;
    CPowerFactory *powers = sides.local->m_pPowerFactory;
    if (power == nullptr || powers == nullptr || (action.targetSide != 0 && action.targetSide != 1) ||
        profile.m_money < static_cast<double>(power->cost))
        return false;
    profile.SpendMoney(power->cost);
    powers->FirePowerTasks(power->type, action.a, sides.localSide, action.targetSide, 0, true);
    profile.UseHandCard(static_cast<std::size_t>(action.slot));
    return true;
}

bool TrashCard(const SPanelActionSides &sides, CGameProfile &profile, const SPanelAction &action)
{
    const CGameRules *rules = sides.local->m_pGameRules;
    if (PanelActionCard(profile, action) == nullptr || rules == nullptr ||
        profile.m_money < static_cast<double>(rules->m_values.cardTrashCost))
        return false;
    const auto slot = static_cast<std::size_t>(action.slot);
    profile.SpendMoney(rules->m_values.cardTrashCost);
    // The cooldown is given as a moment on the match clock and not as a length: at clock 120 with
    // a lock of 15 seconds the slot is held until 135.
    profile.StartHandSlotCooldown(slot, profile.m_matchClock + rules->m_values.cardTrashLockDurationSecs);
    profile.UseHandCard(slot);
    return true;
}

// The side's own list comes first. The panel's live pointer is used only when the list has no
// aircraft with that id and the pointer's id matches, so an order cannot land on another aircraft.
CAircraft *PanelActionAircraft(const SPanelActionSides &sides, const SPanelAction &action)
{
    const std::uint32_t id = action.towerId;
    CAircraftManager *manager = sides.local->m_pAircraftManager;
    if (auto *listed = manager != nullptr ? dynamic_cast<CAircraft *>(manager->GetTowerByID(id)) : nullptr)
        return listed;
    return action.liveAircraft != nullptr && action.liveAircraft->GetId() == id ? action.liveAircraft : nullptr;
}

// The first overclock of the tower that still waits for its target, in the side's task order.
COverclockTowerTask *WaitingOverclock(const SPanelActionSides &sides, const SPanelAction &action)
{
    if (const CWeaponTaskManager *tasks = sides.local->m_pWeaponTaskManager)
        for (CWeaponTask *task : tasks->GetObjects())
        {
            auto *overclock = dynamic_cast<COverclockTowerTask *>(task);
            if (overclock != nullptr && !overclock->m_targetChosen && !overclock->IsTerminated() &&
                overclock->GetTower() != nullptr && overclock->GetTower()->GetId() == action.towerId)
                return overclock;
        }
    // Reached when the side's task list has no match; the panel's own task still has to be waiting
    // and belong to the tower named.
    COverclockTowerTask *live = action.liveOverclock;
    return live != nullptr && !live->m_targetChosen && live->GetTower() != nullptr &&
                   live->GetTower()->GetId() == action.towerId
               ? live
               : nullptr;
}

// A hold leaves the task waiting, so it can be found again. A target marks it as chosen, which
// hides it from WaitingOverclock: a second target for the same tower goes to its next waiting
// overclock, or fails when there is none.
bool ApplyOverclock(const SPanelActionSides &sides, const SPanelAction &action)
{
    COverclockTowerTask *overclock = WaitingOverclock(sides, action);
    if (overclock == nullptr)
        return false;
    if (action.kind == SPanelAction::eKind::OverclockTarget)
    {
        overclock->m_targetChosen = true;
        overclock->m_targetPosition = action.a;
    }
    // A hold restarts the cooldown whatever the flag says; a target does so only with
    // restartCooldown. A task without a weapon still counts as applied.
    if ((action.kind == SPanelAction::eKind::OverclockHold || action.restartCooldown) && overclock->m_pWeapon != nullptr)
        overclock->m_pWeapon->StartCooldown();
    return true;
}

bool SetPatrol(const SPanelActionSides &sides, const SPanelAction &action)
{
    CAircraft *aircraft = PanelActionAircraft(sides, action);
    if (aircraft == nullptr)
        return false;
    aircraft->SetFlightMode(CAircraft::kPatrol, true);
    aircraft->SetPatrolPoints(action.a, action.b);
    const CBaseTower *owner = aircraft->GetOwner();
    // The patrol is already set on the local board at this point, so the action reports success
    // although no record goes out.
    if (owner == nullptr)
    {
        QX_PRINT("Patrol of aircraft %u not sent: it has no pad", aircraft->GetId());
        return true;
    }
    // Relative to the pad, so that the other device can rebuild it on its copy of the board.
    SOpponentPatrolPositionChanged record;
    record.TowerID = static_cast<std::int32_t>(aircraft->GetId());
    // With the pad at (100, 50), a patrol point at (130, 90) is sent as (30, 40).
    record.PatrolPoint1 = action.a - owner->GetPosition();
    record.PatrolPoint2 = action.b - owner->GetPosition();
    // Calling an empty std::function throws, so sides without a record target skip the send.
    if (sides.sendRecord)
        sides.sendRecord(record);
    return true;
}
// The card of the name in the side's piles, hand or next card; null when the deck has none.
const SBattleCardInfo *TutorialDeckCard(const CGameProfile &profile, const std::string &name)
{
    // Tolerates null, because a hand slot or the next card may be empty.
    const auto named = [&name](const SBattleCardInfo *card) { return card != nullptr && card->name == name; };
    for (const tCardPile *pile : {&profile.m_drawPile, &profile.m_discardPile})
        for (const SBattleCardInfo *card : *pile)
            if (named(card))
                return card;
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
        if (named(profile.GetHandCard(slot)))
            return profile.GetHandCard(slot);
    return named(profile.GetNextCard()) ? profile.GetNextCard() : nullptr;
}

// Only ever raises the money: with 400 held and 650 asked it adds 250, and with 700 held it does
// nothing.
void RaiseTutorialMoney(CGameProfile &profile, std::uint32_t amount)
{
    if (profile.m_money < static_cast<double>(amount))
        profile.AddMoney(eMoneySource_Tutorial, static_cast<double>(amount) - profile.m_money);
}

// These kinds reuse the general fields: towerId carries an amount of money, and slot a count, a
// power category or a number of lives. Each case checks the pointers it needs, since
// ApplyPanelAction tests the profile only for the spending kinds.
bool ApplyTutorialAction(const SPanelActionSides &sides, const SPanelAction &action)
{
    CGameProfile *profile = sides.local->m_pGameProfile;
    CGameSystemPointers *target = sides.opponent != nullptr ? sides.opponent->GetSide() : nullptr;
    switch (action.kind)
    {
    case SPanelAction::eKind::TutorialCash:
        if (profile == nullptr)
            return false;
        RaiseTutorialMoney(*profile, action.towerId);
        return true;
    case SPanelAction::eKind::TutorialFreeSends:
    {
        CRoundManager *queue = target != nullptr ? target->m_pRoundManager : nullptr;
        // The range check keeps the subtraction below from going negative, which would turn into a
        // huge size_t and remove nothing.
        if (queue == nullptr || action.slot < 0 || action.slot > CRoundManager::kDefaultSendQueueLimit)
            return false;
        const auto keep = static_cast<std::size_t>(CRoundManager::kDefaultSendQueueLimit - action.slot);
        // Waves go from the back, newest first. With a limit of 5 and slot 2, three may stay, so a
        // queue of five loses its last two. The loop ends only because each RemoveWave call
        // shortens the queue.
        while (queue->GetIncomingQueue().size() > keep)
            queue->RemoveWave(queue->GetIncomingQueue().back()->GetId());
        return true;
    }
    case SPanelAction::eKind::TutorialReadyPower:
    {
        // A negative slot is refused before the cast, which would otherwise turn it into a very
        // large category number.
        SPowerTracker *tracker =
            profile != nullptr && action.slot >= 0 ? profile->FindPowerRecord(static_cast<std::uint64_t>(action.slot))
                                                   : nullptr;
        if (tracker == nullptr)
            return false;
        CGameProfile::ResetPowerTracker(*tracker);
        return true;
    }
    case SPanelAction::eKind::TutorialOpponentLives:
    {
        CGameProfile *opponent = target != nullptr ? target->m_pGameProfile : nullptr;
        // At least one life must remain, so this action cannot bring the opponent to zero.
        if (opponent == nullptr || action.slot < 1)
            return false;
        opponent->m_lives = action.slot;
        return true;
    }
    case SPanelAction::eKind::TutorialForceCard:
        if (profile == nullptr)
            return false;
        // An empty name clears the forced card, and so does a name the deck does not hold; both
        // count as success.
        profile->m_forcedNextCard = action.name.empty() ? nullptr : TutorialDeckCard(*profile, action.name);
        return true;
    case SPanelAction::eKind::TutorialLoop:
        if (profile == nullptr)
            return false;
        RaiseTutorialMoney(*profile, action.towerId);
        if (CTowerManager *towers = sides.local->m_pTowerManager)
            for (CBaseTower *tower : towers->GetObjects())
                if (tower != nullptr)
                    tower->m_removeMe = true;
        // Only the waiting sends go: the opponent's round runs on.
        if (CRoundManager *queue = target != nullptr ? target->m_pRoundManager : nullptr)
            while (!queue->GetIncomingQueue().empty())
                queue->RemoveWave(queue->GetIncomingQueue().back()->GetId());
        return true;
    default:
        return false;
    }
}
} // namespace

// Returns false for a missing local side before anything is read from it. The handlers take the
// profile by reference, so the spending kinds are refused up front when there is none.
bool ApplyPanelAction(const SPanelActionSides &sides, const SPanelAction &action)
{
    if (sides.local == nullptr)
        return false;
    CGameProfile *profile = sides.local->m_pGameProfile;
    const bool spends = action.kind == SPanelAction::eKind::SendSet || action.kind == SPanelAction::eKind::CardZorbs ||
                        action.kind == SPanelAction::eKind::CardPower || action.kind == SPanelAction::eKind::TrashCard;
    if (spends && profile == nullptr)
        return false;
    switch (action.kind)
    {
    case SPanelAction::eKind::SendSet:
    {
        CZorbSetFactory *sets = sides.local->m_pZorbSetFactory;
        // The name becomes part of a file name, so it is limited to letters, digits and
        // underscores before ".zorbset" is added; a name with a slash or a dot never reaches the
        // factory. The message below prints "?" for such a name.
        const SZorbSetInfo *set =
            sets != nullptr && SPanelAction::IsPlainName(action.name) ? sets->GetInfo(action.name + ".zorbset") : nullptr;
        if (set == nullptr)
        {
            QX_PRINT("Send refused: no Zorb set '%s'", SPanelAction::IsPlainName(action.name) ? action.name.c_str() : "?");
            return false;
        }
        // The price depends on the rules, the Zorb manager and the camo and regen flags. When the
        // rules or the manager are missing, the set's plain cost is used.
        const float price = sides.local->m_pGameRules != nullptr && sides.local->m_pZorbManager != nullptr
                                ? CZorbSpawningScreen::GetSendPrice(*sides.local->m_pGameRules,
                                                                    *sides.local->m_pZorbManager, *set, action.regen,
                                                                    action.camo)
                                : set->cost;
        return CZorbSpawningScreen::SendZorbs(*set, sides.local, sides.opponent, action.camo, action.regen, nullptr,
                                              price);
    }
    case SPanelAction::eKind::CardZorbs:
        return SendCardZorbs(sides, *profile, action);
    case SPanelAction::eKind::CardPower:
        return FireCardPower(sides, *profile, action);
    case SPanelAction::eKind::TrashCard:
        return TrashCard(sides, *profile, action);
    case SPanelAction::eKind::Patrol:
        return SetPatrol(sides, action);
    case SPanelAction::eKind::MoveAircraft:
        if (CAircraft *aircraft = PanelActionAircraft(sides, action))
        {
            aircraft->SetMovementTarget(false, action.a.x, action.a.y);
            return true;
        }
        return false;
    case SPanelAction::eKind::OverclockHold:
    case SPanelAction::eKind::OverclockTarget:
        return ApplyOverclock(sides, action);
    // The tutorial kinds arrive here, and so does any value outside the enum, which
    // ApplyTutorialAction refuses in its own default.
    default:
        return ApplyTutorialAction(sides, action);
    }
    return false;
}

bool SubmitPanelAction(const SPanelActionSides &fallback, const SPanelAction &action)
{
    CGame *game = fallback.local != nullptr ? fallback.local->ActiveGame() : nullptr;
    // The sink's answer is returned as it is and the fallback sides are left alone; applying the
    // action here as well could spend the money or use the card twice.
    if (game != nullptr && game->GetPanelActionSink())
        return game->GetPanelActionSink()(action);
    return ApplyPanelAction(fallback, action);
}
