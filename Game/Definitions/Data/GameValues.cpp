/*
 * Keeps process-wide values in file-level variables behind setters and getters, and works out a
 * few others on demand. The latency samples form a sliding window that is averaged when asked for.
 * Three intervals come from the downloaded server settings through SettingsNumber, which gives its
 * caller's default when there is no usable number. Nothing here locks, so the shared variables
 * belong to one thread.
 */
#include "Game/Definitions/Data/GameValues.h"

#include "IO/File/BaseFileIO.h"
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
constexpr double kDefaultManualTargetingSyncInterval = 0.2;
// The standard 32-bit FNV parameters; another basis or prime would change both shader ids below.
constexpr std::uint32_t kFNVOffsetBasis = 2166136261u;
constexpr std::uint32_t kFNVPrime = 16777619u;
const char *const kDefaultServerId = "1";

std::uint64_t s_bundleErrorCode = 0;
std::array<double, kLatencySampleCount> s_latencySamples {};
// Number of filled slots at the front of s_latencySamples; slots from this index on hold zeros or
// stale samples and must stay out of the average.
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

bool LoadLocalSettings(CBaseFileIO *fileIO, LocalSettings &settings)
{
    // A null fileIO gives a null document, so the test below returns before fileIO is used.
    CFilePolicy *document = fileIO == nullptr ? nullptr : fileIO->GetPolicy("Document");
    if (document == nullptr || !fileIO->FileExists(g_LocalSettingsFileName, *document))
        return false;
    // A failure part way through can only spoil this temporary; the caller's record is replaced in
    // one assignment after success.
    LocalSettings read;
    if (!decrypt_and_deserialize(read, fileIO, g_LocalSettingsFileName, *document, true))
    {
        QX_PRINT("The local settings '%s' are unreadable: defaults kept", g_LocalSettingsFileName);
        return false;
    }
    settings = read;
    return true;
}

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
    // A full window drops its oldest sample, kept in slot 0: samples 1 to 5 followed by 6 become 2
    // to 6, whose mean is 4.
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
    // Guards the division below against a count of zero.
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
    // Clearing the count is enough: the average stops at it, and new samples overwrite from slot
    // 0.
    s_latencySampleCount = 0;
    s_opponentTickDelay = 0.0;
}

namespace
{
std::int32_t s_gameStartTime = 0;
}

void SetGameStartTime(std::int32_t value)
{
    s_gameStartTime = value;
}

std::int32_t GetGameStartTime()
{
    return s_gameStartTime;
}

void SetAnalyticsSampleValue(std::int32_t value)
{
    s_analyticsSampleValue = value;
}

std::int32_t GetAnalyticsSampleValue()
{
    return s_analyticsSampleValue;
}

namespace
{
// The number under the server settings' "settings"/section/key when it is there and not negative, else the
// fallback. A mistyped value is logged with the error format.
double SettingsNumber(const char *section, const char *key, double fallback, const char *errorFormat)
{
    // Nothing is cached, so a call made before the download completes gets the fallback and a
    // later one can get the server's number.
    const QXSKUSettings &settings = QXSKUSettings::Instance();
    if (!settings.IsDownloadComplete())
        return fallback;
    try
    {
        // The section and the reader below point into this local value, so it has to stay alive
        // until the read is done.
        const json_spirit::mValue document = settings.GetSetting("settings", false);
        if (document.type() != json_spirit::obj_type)
            return fallback;
        const json_spirit::mObject &sections = document.get_obj();
        const auto found = sections.find(section);
        if (found == sections.end() || found->second.type() != json_spirit::obj_type)
            return fallback;

        JSON_PropertyReader reader;
        reader.properties = &found->second.get_obj();
        double value = 0.0;
        // Zero is accepted, a negative number is not: for "upload_interval", 0 gives 0 and -1
        // gives 300.
        if (reader.TryRead(key, value) && value >= 0.0)
            return value;
    }
    catch (const std::exception &error)
    {
        // The caller's text is itself the format string, so it must hold one %s for the
        // exception's message.
        QX_PRINT(errorFormat, error.what());
    }
    return fallback;
}
} // namespace

double get_profile_upload_interval()
{
    return SettingsNumber("profile", "upload_interval", kDefaultProfileUploadInterval,
                          "Error loading profile config: %s");
}

std::uint64_t get_upload_buffer_duration()
{
    constexpr double kDefaultUploadBufferMS = 900000.0;
    // The cast drops a fraction of a millisecond, so 1500.9 gives 1500; negative numbers have
    // already become the fallback.
    return static_cast<std::uint64_t>(
        SettingsNumber("profile", "buffer_interval_ms", kDefaultUploadBufferMS,
                       "const uint64_t (anonymous namespace)::get_upload_buffer_duration(): %s"));
}

double get_manual_targeting_sync_interval()
{
    return SettingsNumber("network", "manual_targeting_sync_interval", kDefaultManualTargetingSyncInterval,
                          "Error loading network config: %s");
}

namespace
{
std::string g_storePageAddress;
std::vector<std::string> g_updatePageHosts;
std::string g_merchandisePageAddress;
}

void SetMerchandisePageAddress(const std::string &address)
{
    g_merchandisePageAddress = address;
}

std::string GetMerchandisePageAddress()
{
    return g_merchandisePageAddress;
}

void SetStorePageAddress(const std::string &address)
{
    g_storePageAddress = address;
}

std::string GetStorePageAddress()
{
    return g_storePageAddress;
}

void SetUpdatePageHosts(const std::vector<std::string> &hosts)
{
    g_updatePageHosts = hosts;
}

std::vector<std::string> GetUpdatePageHosts()
{
    return g_updatePageHosts;
}

std::string GetServerIdFromAddress(const std::string &address)
{
    // The text after the second point is kept, so a.b.c.d gives "c.d". This test comes first
    // because the host name path would look for hyphens in the first number.
    if (IsIPv4Address(address))
    {
        const std::size_t first = address.find('.');
        return address.substr(address.find('.', first + 1) + 1);
    }
    const std::size_t point = address.find('.');
    if (point == std::string::npos)
        return kDefaultServerId;
    const std::string firstLabel = address.substr(0, point);
    // Cutting at the last hyphen and searching again finds the second to last one: "eu-west-2"
    // becomes "eu-west", whose hyphen is at 2, giving "-west-2". A label with one hyphen, such as
    // "relay-2", leaves "relay" and ends in the default.
    const std::string beforeLastHyphen = firstLabel.substr(0, firstLabel.rfind('-'));
    const std::size_t hyphen = beforeLastHyphen.rfind('-');
    if (hyphen == std::string::npos)
        return kDefaultServerId;
    return firstLabel.substr(hyphen);
}
