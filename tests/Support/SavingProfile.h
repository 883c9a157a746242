#pragma once

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"

#include <cstdint>
#include <functional>
#include <string>

namespace test_bundle
{
// Readies a profile to save as "Profile.save" under a fixed id, on a wall and server clock of `wallMS` (synced),
// a media clock at 1000 s and an uploader that accepts every upload. `bundle` and `events` may be null.
inline void PrepareSavingProfile(CPlayerProfileV1 &profile, CGameSystemPointers *bundle, CEventManager *events,
                                 std::function<std::int64_t()> wallMS)
{
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    systems.eventManager = events;
    profile.SetSystemPointers(bundle, systems);
    profile.SetFileName("Profile.save");
    profile.m_profileId = "0123456789abcdef0123456789abcdef";
    SPlayerProfileClocks clocks;
    clocks.localMS = wallMS;
    clocks.serverMS = wallMS;
    clocks.serverSynced = [] { return true; };
    profile.SetClocks(clocks);
    profile.SetMediaClock([] { return 1000.0; });
    profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                           std::uint64_t, bool) { return true; });
}
} // namespace test_bundle
