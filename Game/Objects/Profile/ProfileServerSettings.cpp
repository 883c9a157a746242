/*
 * Copies the two energy values from a settings section into the profile through its setters, each
 * one independently of whether the other key is present.
 */
#include "Game/Objects/Profile/ProfileServerSettings.h"

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <cstdint>
#include <exception>

void ReadProfileEnergySettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile)
{
    // get_obj throws for another kind of value, and it is called outside the try block.
    if (settings.type() != json_spirit::obj_type)
        return;
    JSON_PropertyReader reader;
    reader.properties = &settings.get_obj();
    try
    {
        // Shared by both reads; a setter runs only after its own read succeeded, so the first
        // value cannot reach the second setter.
        std::uint64_t value = 0;
        if (reader.TryRead("energy_recharge", value))
            profile.SetEnergyRechargeInterval(value);
        if (reader.TryRead("powercell_mult", value))
            profile.SetPowerCellDivisor(value);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error reading the energy settings: %s", error.what());
    }
}
