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
#include "Game/GiftingManager.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/ReplayManager.h"
#include "Game/Objects/Profile/Tournaments/TournamentSearch.h"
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

namespace test_bundle
{
// A game bundle with a fresh profile, empty managers and lists, its own event manager (unless the base pointers
// bring one) and the given disconnect helper (owned by the bundle; null: a default one). The gifting manager
// stays the caller's and must outlive the bundle.
inline std::unique_ptr<CGameSystemPointers> MakeGameBundle(IBasePointers base, CGiftingManager &gifting,
                                                           CDisconnectHelper *helper = nullptr)
{
    if (base.m_pEventManager == nullptr)
        base.m_pEventManager = new CEventManager(); // the bundle's own
    return std::make_unique<CGameSystemPointers>(
        base, new CPlayerProfileV1, nullptr, new CZorbManager, new CWeaponTaskManager, new CTowerManager,
        new CRoundManager, new CPathManager, new CAircraftManager, new CManualWeaponManager, nullptr,
        new CTowerFactory, new CWeaponFactory, new CZorbFactory, new CZorbSetFactory, new CPowerFactory,
        new CRoundFactory, new CUpgradeFactory, new CLabFactory, new CRoomDataList, new CRuleSetDataList, nullptr,
        &gifting, new CPremiumItemsManager, new CDisconnectTracker,
        helper != nullptr ? helper : new CDisconnectHelper, new CChatSystemManager(nullptr), new Replays::CReplayManager,
        new CTournamentSearch);
}
} // namespace test_bundle
