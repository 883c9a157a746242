#include "Game/Objects/Profile/ProfileServerSettings.h"

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <cstdint>
#include <exception>

double get_profile_upload_interval()
{
    return get_profile_upload_interval(QXSKUSettings::Instance().GetSetting("settings", false));
}

double get_profile_upload_interval(const json_spirit::mValue &settings)
{
    try
    {
        if (settings.type() != json_spirit::obj_type)
            return CPlayerProfileV1::kDefaultUploadIntervalSeconds;
        JSON_PropertyReader reader;
        reader.properties = &settings.get_obj();
        json_spirit::mObject profile;
        double interval = CPlayerProfileV1::kDefaultUploadIntervalSeconds;
        if (!reader.TryRead("profile", profile))
            return interval;
        JSON_PropertyReader profileReader;
        profileReader.properties = &profile;
        if (!profileReader.TryRead("upload_interval", interval) || interval < 0.0)
            return CPlayerProfileV1::kDefaultUploadIntervalSeconds;
        return interval;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error loading profile config: %s", error.what());
        return CPlayerProfileV1::kDefaultUploadIntervalSeconds;
    }
}

void ReadProfileEnergySettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile)
{
    if (settings.type() != json_spirit::obj_type)
        return;
    JSON_PropertyReader reader;
    reader.properties = &settings.get_obj();
    try
    {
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
