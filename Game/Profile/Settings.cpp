/*
 * Keeps the profile's login and upload settings as static members shared by the whole process.
 * ReadFromSKU overwrites them from a JSON object and tells whether anything changed, and Reset
 * returns them to their starting values. Readers of the login timeout go through
 * LoginBlockTimeout, which replaces unusable values.
 */
#include "Game/Profile/Settings.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <tuple>

namespace NProfile
{
bool SSettings::attempt_create_account = true;
bool SSettings::block_while_uploading = false;
std::int32_t SSettings::max_upload_retries = 0;
bool SSettings::show_help_on_failure = false;
bool SSettings::reset_alien_profile = false;
float SSettings::login_block_timeout_seconds = SSettings::kDefaultLoginBlockTimeout;

float SSettings::LoginBlockTimeout()
{
    // Zero, negative and NaN values all fail the comparison and give the default, so the result is
    // positive as long as the default is.
    return login_block_timeout_seconds > 0.0f ? login_block_timeout_seconds : kDefaultLoginBlockTimeout;
}

void SSettings::Reset()
{
    // These values repeat the definitions above; a changed default must be changed in both places.
    attempt_create_account = true;
    block_while_uploading = false;
    max_upload_retries = 0;
    show_help_on_failure = false;
    reset_alien_profile = false;
    login_block_timeout_seconds = kDefaultLoginBlockTimeout;
}

bool SSettings::ReadFromSKU(json_spirit::mObject settings, CGameSystemPointers *)
{
    // A copy of all values, compared at the end; a new setting must be added to both tuples or its
    // change goes unreported.
    const auto before = std::make_tuple(attempt_create_account, block_while_uploading, max_upload_retries,
                                        show_help_on_failure, reset_alien_profile, login_block_timeout_seconds);
    JSON_PropertyReader reader;
    // Points at the by-value parameter, so the caller's object is not affected by the reading.
    reader.properties = &settings;
    try
    {
        reader.TryRead("attempt_create_account", attempt_create_account);
        reader.TryRead("block_while_uploading", block_while_uploading);
        reader.TryRead("max_upload_retries", max_upload_retries);
        reader.TryRead("show_help_on_failure", show_help_on_failure);
        reader.TryRead("reset_alien_profile", reset_alien_profile);
        reader.TryRead("login_block_timeout_seconds", login_block_timeout_seconds);
    }
    catch (const JSON_PropertyException &error)
    {
        // A throw ends the reading at that key: settings read earlier keep their new values and
        // later ones are untouched.
        QX_PRINT("Game/Profile/Settings: static bool NProfile::SSettings::ReadFromSKU(json_spirit::mObject, "
                 "CGameSystemPointers *): %s",
                 error.what());
        return false;
    }
    return before != std::make_tuple(attempt_create_account, block_while_uploading, max_upload_retries,
                                     show_help_on_failure, reset_alien_profile, login_block_timeout_seconds);
}
} // namespace NProfile
