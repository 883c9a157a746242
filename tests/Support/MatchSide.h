#pragma once

#include "Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/ZorbFactory.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/GiftingManager.h"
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
#include "Platform/Shared/BasePointers.h"

#include <memory>

// One side's bundle with empty managers, no factories and an event manager of its own, as the match screen
// builds for a side. Extra pointers of the engine part (file access, textures) come from the given base.
class CTestMatchSide
{
public:
    // Factories, when given, belong to the bundle from then on.
    explicit CTestMatchSide(const IBasePointers &engine = IBasePointers(), CZorbManager *zorbs = nullptr,
                            CRoundFactory *rounds = nullptr, CZorbFactory *zorbFactory = nullptr)
    {
        IBasePointers base(engine);
        base.m_pEventManager = new CEventManager();
        bundle.reset(new CGameSystemPointers(
            base, new CPlayerProfileV1(), nullptr, zorbs != nullptr ? zorbs : new CZorbManager(),
            new CWeaponTaskManager(), new CTowerManager(), new CRoundManager(), new CPathManager(),
            new CAircraftManager(), new CManualWeaponManager(), nullptr, nullptr, nullptr, zorbFactory, nullptr,
            nullptr, rounds, nullptr, nullptr, nullptr, nullptr, nullptr,
            &gifting, new CPremiumItemsManager(), new CDisconnectTracker(), new CDisconnectHelper(),
            new CChatSystemManager(nullptr), new Replays::CReplayManager(), new CTournamentSearch()));
    }

    CGameSystemPointers &operator*() const { return *bundle; }
    CGameSystemPointers *operator->() const { return bundle.get(); }
    CGameSystemPointers *get() const { return bundle.get(); }

    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
};
