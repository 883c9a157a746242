/*
 * Builds the set of systems one match side needs in a single constructor call, and reaches them
 * through the arrow operator or the public pointer. Nothing is loaded into the managers, factories
 * or data lists here, so a test fills in what it needs after construction. The systems live as
 * long as the holder keeps its bundle.
 */
#pragma once

#include "Events/EventManager.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/ZorbFactory.h"
#include "Game/Factories/ZorbSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/ReplayManager.h"
#include "Game/Managers/TournamentSearch.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Managers/ZorbManager.h"
#include "Game/Objects/Game/DisconnectHelper.h"
#include "Game/Objects/Game/DisconnectTracker.h"
#include "Game/Objects/Maps/Paths/PathManager.h"
#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Objects/Weapons/ManualWeaponManager.h"

#include <memory>

// A side's bundle with fresh, empty systems and an event manager of its own. The disconnect helper and tracker
// may be handed in (owned by the bundle from then on); the gifting manager is the holder's.
class CSideBundle
{
public:
    // Each argument falls back on its own: CSideBundle(nullptr, tracker) uses the given tracker
    // and a new helper. An object handed in must come from new and must not be given to a second
    // bundle, as each would own it.
    explicit CSideBundle(CDisconnectHelper *helper = nullptr, CDisconnectTracker *tracker = nullptr)
    {
        IBasePointers base;
        base.m_pEventManager = new CEventManager();
        // Arguments go by position, and the tracker comes before the helper here, the reverse of
        // this constructor's own order.
        bundle = std::make_unique<CGameSystemPointers>(
            base, new CPlayerProfileV1, nullptr, new CZorbManager, new CWeaponTaskManager, new CTowerManager,
            new CRoundManager, new CPathManager, new CAircraftManager, new CManualWeaponManager, nullptr,
            new CTowerFactory, new CWeaponFactory, new CZorbFactory, new CZorbSetFactory, new CPowerFactory,
            new CRoundFactory, new CUpgradeFactory, new CLabFactory, new CRoomDataList, new CRuleSetDataList,
            nullptr, &m_gifting, new CPremiumItemsManager,
            tracker != nullptr ? tracker : new CDisconnectTracker,
            helper != nullptr ? helper : new CDisconnectHelper, new CChatSystemManager,
            new Replays::CReplayManager, new CTournamentSearch);
    }

    CGameSystemPointers *operator->() const { return bundle.get(); }

private:
    // Declared before the bundle, which holds its address: members are destroyed in reverse order,
    // so the bundle goes first and never outlives it.
    CGiftingManager m_gifting;

public:
    std::unique_ptr<CGameSystemPointers> bundle;
};
