#pragma once

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/LabFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"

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
