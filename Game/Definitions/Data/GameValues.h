#pragma once

#include "Serialization/ArchiveUtilities.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseFileIO;

// Values of the game that many subsystems read, with the small helpers beside them. Main thread only.

// 0 when the data archive matched its expected digest.
void SetBundleErrorCode(std::uint64_t code);
std::uint64_t GetBundleErrorCode();

// The match connection's latency, in seconds: the mean of the last five samples, 0 without samples.
void AddLatencySample(double seconds);
double GetAverageLatency();
// The delay, in seconds, that came with the opponent's last tick.
void SetOpponentTickDelay(double seconds);
double GetOpponentTickDelay();
// Forgets the samples and the opponent's tick delay.
void ResetLatencyData();

// The address of the game's page in the platform's application store (launch setting "store.page_url"; empty
// when none is set), opened when the player confirms an update prompt.
void SetStorePageAddress(const std::string &address);
std::string GetStorePageAddress();
// The hosts an update page the server names may be on (launch setting "store.update_hosts", comma-separated);
// the store page's host is always allowed.
void SetUpdatePageHosts(const std::vector<std::string> &hosts);
std::vector<std::string> GetUpdatePageHosts();
// The maker's merchandise page that the store's "Merchandise" item opens (launch setting "store.merchandise_url",
// empty when none is set); opened only as an https address on an allowed host.
void SetMerchandisePageAddress(const std::string &address);
std::string GetMerchandisePageAddress();

// The game-start value the match-ready event carries last; 0 until a match is ready.
void SetGameStartTime(std::int32_t value);
std::int32_t GetGameStartTime();

// 1 to 100, 0 when none is known yet.
void SetAnalyticsSampleValue(std::int32_t value);
std::int32_t GetAnalyticsSampleValue();

// Seconds between the profile's cloud uploads: the server settings' "profile"/"upload_interval" when it is
// there and not negative, else 300.
double get_profile_upload_interval();
// Milliseconds the file client may hold a routine profile upload: the server settings' "profile"/
// "buffer_interval_ms" when it is there and not negative, else 900000. Read at every call.
std::uint64_t get_upload_buffer_duration();
// Seconds between two sends of a manual target point: the server settings' "network"/
// "manual_targeting_sync_interval" when it is there and not negative, else 0.2.
double get_manual_targeting_sync_interval();

// The short form of a relay address shown to players: the last two numbers of an IPv4 address, the last two
// hyphen parts of a host name's first label ("relay-eu-west-2.example" gives "-west-2"), else "1".
std::string GetServerIdFromAddress(const std::string &address);

// Shader ids are the FNV-1a hash of the shader's name, as the shader manager keys them.
extern const std::uint32_t g_SaturationDefaultAlphaShaderId;
extern const std::uint32_t g_DefaultShaderId;

// The local settings record, in the "Document" storage.
extern const char *const g_LocalSettingsFileName;

// The record of "local.settings"; a reader starts from these defaults, so a missing key keeps its default.
struct LocalSettings
{
    bool Music = true;
    bool SFX = true;
    // The analytics sample value; 0 means none stored.
    std::int32_t AnalyticsThrottle = 0;
    unsigned long long SyncClock = 0;
    bool SeenAgeGate = false;
    bool SeenCMP = false;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("Music", Music) & oArchiveRef("SFX", SFX) &
            oArchiveRef("AnalyticsThrottle", AnalyticsThrottle) & oArchiveRef("SyncClock", SyncClock) &
            oArchiveRef("SeenAgeGate", SeenAgeGate) & oArchiveRef("SeenCMP", SeenCMP);
    }
};

// Reads "local.settings" from the "Document" storage into settings; false, with settings untouched, when the
// file is missing or unreadable.
bool LoadLocalSettings(CBaseFileIO *fileIO, LocalSettings &settings);
