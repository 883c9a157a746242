#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CPlayerProfileV1;

// The server settings' "profile"."upload_interval" in seconds, read from the downloaded settings: 300 when they
// are not available, the key is missing or negative, or the value cannot be read (logged).
double get_profile_upload_interval();
// The same over a given "settings" section.
double get_profile_upload_interval(const json_spirit::mValue &settings);

// The settings' optional unsigned "energy_recharge" (seconds per energy point) and "powercell_mult" (its
// divisor while "PowerCell" is owned) into the profile; a missing or unreadable key keeps the profile's value.
void ReadProfileEnergySettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile);
