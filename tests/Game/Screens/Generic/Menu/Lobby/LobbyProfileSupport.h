/*
 * Builds player profiles for the lobby tests with a fixed id, file name, version and time, so that
 * results do not vary between runs. A test can save one profile and then load a second, equally
 * configured one from the same files.
 */
#pragma once

#include "Game/Factories/TypeNames.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "IO/File/IFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lobby_test
{
// A profile that saves to "Profile.save" on fixed clocks and uploads nowhere.
class CSavingProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

inline std::unique_ptr<CSavingProfile> NewSavingProfile()
{
    auto profile = std::make_unique<CSavingProfile>();
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName("Profile.save");
    profile->m_profileId = "0123456789abcdef0123456789abcdef";
    profile->SetClocks(
        {[] { return std::int64_t{1700000000000}; }, [] { return std::int64_t{1700000000000}; }, [] { return true; }});
    profile->SetMediaClock([] { return 1000.0; });
    // Reports every upload as accepted but calls neither callback, so nothing waiting for an
    // upload result will hear back.
    profile->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                            std::uint64_t, bool) { return true; });
    return profile;
}

// What a restart reads back from the files.
inline std::unique_ptr<CSavingProfile> LoadSavingProfile(CBaseFileIO &files)
{
    // The profile needs its systems, file name and clocks before it loads, so it is built by the
    // same function as the one that saved.
    auto profile = NewSavingProfile();
    profile->LoadFromCurrentDirectory(&files, true);
    return profile;
}
} // namespace lobby_test
