/*
 * Keeps small process-wide game values in file-local variables behind get and set functions, and
 * works out two more from outside data: the profile upload interval from the downloaded settings
 * and a server id from an address. Latency samples go into a fixed window whose average is
 * computed on request. ResetLatencyData empties that window together with the opponent tick delay
 * and leaves the other values alone.
 */
#include "Game/Data/GameValues.h"

#include "Networking/IPv4_Helper.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/Strings/StringHelper.h"

#include <array>
#include <exception>

namespace
{
constexpr std::size_t kLatencySampleCount = 5;
constexpr double kDefaultProfileUploadInterval = 300.0;
constexpr std::uint32_t kFNVOffsetBasis = 2166136261u;
constexpr std::uint32_t kFNVPrime = 16777619u;
const char *const kDefaultServerId = "1";

std::uint64_t s_bundleErrorCode = 0;
// Oldest first; just the first s_latencySampleCount entries hold samples, the rest are leftovers
// or zero.
std::array<double, kLatencySampleCount> s_latencySamples {};
std::size_t s_latencySampleCount = 0;
double s_opponentTickDelay = 0.0;
std::int32_t s_analyticsSampleValue = 0;

std::uint32_t ShaderIdOf(const char *name)
{
    return StringHelper::HashFNV1a(name, kFNVOffsetBasis, kFNVPrime);
}
} // namespace

const std::uint32_t g_SaturationDefaultAlphaShaderId = ShaderIdOf("saturation_default_alpha");
const std::uint32_t g_DefaultShaderId = ShaderIdOf("default");
const char *const g_LocalSettingsFileName = "local.settings";

void SetBundleErrorCode(std::uint64_t code)
{
    s_bundleErrorCode = code;
}

std::uint64_t GetBundleErrorCode()
{
    return s_bundleErrorCode;
}

void AddLatencySample(double seconds)
{
    // A full window shifts down by one to make room: with 1, 2, 3, 4, 5 stored, adding 6 leaves 2
    // to 6 and an average of 4.
    if (s_latencySampleCount == kLatencySampleCount)
    {
        for (std::size_t i = 1; i < kLatencySampleCount; ++i)
            s_latencySamples[i - 1] = s_latencySamples[i];
        --s_latencySampleCount;
    }
    s_latencySamples[s_latencySampleCount++] = seconds;
}

double GetAverageLatency()
{
    // Without samples the division below would be by zero.
    if (s_latencySampleCount == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < s_latencySampleCount; ++i)
        sum += s_latencySamples[i];
    return sum / static_cast<double>(s_latencySampleCount);
}

void SetOpponentTickDelay(double seconds)
{
    s_opponentTickDelay = seconds;
}

double GetOpponentTickDelay()
{
    return s_opponentTickDelay;
}

void ResetLatencyData()
{
    s_latencySampleCount = 0;
    s_opponentTickDelay = 0.0;
}

void SetAnalyticsSampleValue(std::int32_t value)
{
    s_analyticsSampleValue = value;
}

std::int32_t GetAnalyticsSampleValue()
{
    return s_analyticsSampleValue;
}

double get_profile_upload_interval()
{
    const QXSKUSettings &settings = QXSKUSettings::Instance();
    if (!settings.IsDownloadComplete())
        return kDefaultProfileUploadInterval;
    try
    {
        const json_spirit::mValue document = settings.GetSetting("settings", false);
        if (document.type() != json_spirit::obj_type)
            return kDefaultProfileUploadInterval;
        const json_spirit::mObject &sections = document.get_obj();
        const auto profile = sections.find("profile");
        if (profile == sections.end() || profile->second.type() != json_spirit::obj_type)
            return kDefaultProfileUploadInterval;

        JSON_PropertyReader reader;
        // The reader points into document, which has to stay alive until the value is read.
        reader.properties = &profile->second.get_obj();
        double interval = 0.0;
        // Zero is accepted; a missing or negative value falls through to the default.
        if (reader.TryRead("upload_interval", interval) && interval >= 0.0)
            return interval;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error loading profile config: %s", error.what());
    }
    return kDefaultProfileUploadInterval;
}

std::string GetServerIdFromAddress(const std::string &address)
{
    if (IsIPv4Address(address))
    {
        const std::size_t first = address.find('.');
        return address.substr(address.find('.', first + 1) + 1);
    }
    const std::size_t point = address.find('.');
    if (point == std::string::npos)
        return kDefaultServerId;
    const std::string firstLabel = address.substr(0, point);
    // The id starts at the second hyphen from the end of the first label and includes it:
    // a-b-c.example gives -b-c. With fewer than two hyphens, as in a-b.example, the default id is
    // returned.
    const std::string beforeLastHyphen = firstLabel.substr(0, firstLabel.rfind('-'));
    const std::size_t hyphen = beforeLastHyphen.rfind('-');
    if (hyphen == std::string::npos)
        return kDefaultServerId;
    return firstLabel.substr(hyphen);
}
