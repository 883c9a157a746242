#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>

class CGameSystemPointers;

namespace NProfile
{
// The server's switches for the account and the profile uploads around a sign-in, from the "profile" section
// of the SKU settings. One set of values for the program; main thread only.
struct SSettings
{
    // Open a session at once when the ad handler's back-up prompt comes due, in place of the sign-in popup.
    static bool attempt_create_account;
    // Block the main menu while the profile uploads after a sign-in to an existing account.
    static bool block_while_uploading;
    // Retries of a failed upload while the menu is blocked; -1 without limit.
    static std::int32_t max_upload_retries;
    // Ask the player to retry or keep the local profile once the retries are used up.
    static bool show_help_on_failure;
    // Copied into the player profile when a read changes the settings.
    static bool reset_alien_profile;
    // Seconds the login input block waits for a login result before it lets the game go.
    static float login_block_timeout_seconds;
    static constexpr float kDefaultLoginBlockTimeout = 60.0f;
    // The time-out in use: the default for a value that is not above 0.
    static float LoginBlockTimeout();

    // Reads the keys that are present, in order (the four above, then "reset_alien_profile" and "login_block_timeout_seconds"); true when any
    // value changed. A value of the wrong type
    // is logged and ends the read (values read before it stay) with false. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject settings, CGameSystemPointers *pointers);
    // The defaults, as at program start.
    static void Reset();
};
} // namespace NProfile
