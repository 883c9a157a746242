#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CPlayerProfileV1;

// The server settings' optional unsigned "energy_recharge" (seconds per energy point) and "powercell_mult" (its
// divisor while "PowerCell" is owned) into the profile; a missing or mistyped key keeps the profile's value (a
// mistyped one is logged). The routine upload interval is get_profile_upload_interval (Game/Definitions/Data/GameValues.h).
void ReadProfileEnergySettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile);

// The timed allowances' settings into the profile: "DailySpinner" {"SpinResetDurationMS",
// "AdTokenResetDurationMS", "MaxAdTokens"} and "freeClubEntryResetHours", each unsigned; a missing or mistyped
// key keeps the profile's value (a mistyped one is logged).
void ReadProfileAllowanceSettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile);

// The clan setting "USCentToMultiplier" (unsigned, in "guildSettings") into the profile's war-chest hero
// threshold; a missing or mistyped key keeps the profile's value (a mistyped one is logged).
void ReadProfileClanSettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile);
