#pragma once

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Online/GiftingManager.h"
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
