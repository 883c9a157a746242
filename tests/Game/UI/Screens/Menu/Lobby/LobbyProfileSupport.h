#pragma once

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "IO/File/IFile.h"
#include "Support/SavingProfile.h"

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
    test_bundle::PrepareSavingProfile(*profile, nullptr, nullptr, [] { return std::int64_t{1700000000000}; });
    return profile;
}

// What a restart reads back from the files.
inline std::unique_ptr<CSavingProfile> LoadSavingProfile(CBaseFileIO &files)
{
    auto profile = NewSavingProfile();
    profile->LoadFromCurrentDirectory(&files, true);
    return profile;
}
} // namespace lobby_test
