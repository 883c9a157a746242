#pragma once

#include <cstdint>
#include <map>
#include <string>

class IHttpCallback;
class IHttpRequestManager;
struct SHttpTimeoutOptions;
struct SQXWebAPISettings;

// Where the web API lives: base URLs per environment (0, 1 developer servers, 2 staging, 3 live; any other
// index has none), account pages, stored-file and replay hosts, the session file and every call's path.
// Hosts come from the settings; everything else is a pure function of the arguments. Main thread only.
class QXEndpoints
{
public:
    // The record through which a service module names its call.
    struct Endpoint
    {
        std::string url;
        bool isFullURL = false;
    };

    // Written once at start-up, before the web-API manager is initialised.
    static void SetHttpRequestManager(IHttpRequestManager *manager);
    static void SetSettings(const SQXWebAPISettings &settings);
    static const SQXWebAPISettings &GetSettings();

    // The parts of an absolute URL that decide where it points: scheme and host lower-cased, the port in decimal
    // ("" when none is written or it is the scheme's default: 443 for https, 80 for http), the path ("/" when
    // none is written).
    struct SURLOrigin
    {
        std::string scheme;
        std::string host;
        std::string port;
        std::string path;
    };
    // False for anything but "scheme://host[:port][path][?query][#fragment]" with a plain host and a port up to
    // 65535: user info, backslashes, blanks and control characters are refused.
    static bool ParseURLOrigin(const std::string &url, SURLOrigin &out);
    // Both parse, and scheme, host and port are equal.
    static bool IsSameHost(const std::string &first, const std::string &second);

    static std::string GetBaseURL(int environment);
    static std::string GetLoginPageURL(int environment);
    static std::string GetProfilePageURL(int environment);
    // For the session's environment: url has the scheme, host and port of an account page and its path lies
    // within that page's folder. An environment without a base URL has no account pages.
    static bool IsAccountPageURL(const std::string &url);
    static bool IsAccountPageURL(const std::string &url, int environment);
    // An https address within the environment's application documents ("<storage>/appdocs/"), on the storage
    // host's scheme, host and port: the web API's own pages and pictures (terms, event pictures).
    static bool IsAppDocumentURL(const std::string &url, int environment);
    static std::string GetCacheKeyPrefix();
    static std::string GetSessionFileName(int environment);
    static std::string GetStorageBaseURL(int environment);
    // Priority 1 picks the priority host for staging and live.
    static std::string GetStorageBaseURL(int environment, int priority);
    // As GetStorageBaseURL, with "/storage/static" after a priority host.
    static std::string GetStorageFilesBaseURL(int environment, int priority);
    static std::string BuildStorageURL(int environment, int priority, const std::string &first,
                                       const std::string &second, const std::string &third);
    static std::string BuildStorageURL(int environment, const std::string &first, const std::string &second,
                                       const std::string &third);
    static std::string BuildReplayURL(int environment, const std::string &appID, const std::string &path);
    static Endpoint GetTimeEndpoint();

    // Queues a JSON body with the device's language in "qx-locale". Zeros in the caller's options become the
    // defaults (connect 15 s, 1024 bytes/s for 10 s; no total limit) and are written back. Like every
    // request, it follows redirects only within its own origin. The answer is limited to
    // maxResponseBytes, 0 meaning the settings' limit for web-API answers. Returns the request id, 0 when no
    // HTTP manager is set.
    static int32_t SendRequest(const std::string &url, const std::map<std::string, std::string> &headers,
                               const std::string &body, const std::string &callbackKey, int method,
                               IHttpCallback *callback, SHttpTimeoutOptions &options,
                               uint64_t maxResponseBytes = 0);

    static constexpr const char *kPathPubsubUserRead = "/pubsub/user/read";
    static constexpr const char *kPathPubsubGlobalSend = "/pubsub/global/send";
    static constexpr const char *kPathPubsubGlobalRead = "/pubsub/global/read";
    static constexpr const char *kPathStorageLoad = "/storage/load";
    static constexpr const char *kPathStorageSave = "/storage/save";
    static constexpr const char *kPathStorageSaveBuffer = "/storage/save/buffer";
    static constexpr const char *kPathUserOnline = "/user/online";
    static constexpr const char *kPathUserOnlineCheck = "/user/online/check";
    static constexpr const char *kPathUserOnlineGamestate = "/user/online/gamestate";
    static constexpr const char *kPathUserCurrent = "/user/current";
    static constexpr const char *kPathUserSearch = "/user/search";
    static constexpr const char *kPathUserLoginGamecenter = "/user/login/gamecenter";
    static constexpr const char *kPathUserCreateGamecenter = "/user/create/gamecenter";
    static constexpr const char *kPathUserLinkGamecenterSession = "/user/link/gamecenter/session";
    static constexpr const char *kPathUserLinkGamecenterMerge = "/user/link/gamecenter/merge";
    static constexpr const char *kPathUserLoginApple = "/user/login/apple";
    static constexpr const char *kPathUserCreateApple = "/user/create/apple";
    static constexpr const char *kPathUserLinkProviderSession = "/user/link/provider/session";
    static constexpr const char *kPathMatchmakingAnonCreate = "/matchmaking/anon/create";
    static constexpr const char *kPathMatchmakingFind = "/matchmaking/find";
    static constexpr const char *kPathMatchmakingAnonJoin = "/matchmaking/anon/join";
    static constexpr const char *kPathMatchmakingRemove = "/matchmaking/remove";
    static constexpr const char *kPathMatchmakingAnonLeave = "/matchmaking/anon/leave";
    static constexpr const char *kPathMatchmakingRegion = "/matchmaking/region";
    static constexpr const char *kPathMatchmakingInviteSet = "/matchmaking/invite/set";
    static constexpr const char *kPathMatchmakingInviteGet = "/matchmaking/invite/get";
    static constexpr const char *kPathMatchmakingInviteRemove = "/matchmaking/invite/remove";
    static constexpr const char *kPathMatchmakingStart = "/matchmaking/start";
    static constexpr const char *kPathMatchmakingUpdate = "/matchmaking/update";
    static constexpr const char *kPathMatchmakingGet = "/matchmaking/get";
    static constexpr const char *kPathLeaderboardSetMulti = "/leaderboard/set/multi";
    static constexpr const char *kPathLeaderboardRanksMulti = "/leaderboard/ranks/multi";
    static constexpr const char *kPathLeaderboardEpoch = "/leaderboard/epoch";
    static constexpr const char *kPathBankBalances = "/bank/balances";
    static constexpr const char *kPathBankUpdate = "/bank/update";
    static constexpr const char *kPathBankGlobalUpdate = "/bank/global/update";
    static constexpr const char *kPathPushRegister = "/push/register";
    static constexpr const char *kPathPaymentAppleAttribution = "/payment/apple/attribution";
    static constexpr const char *kPathPaymentVerifyIos = "/payment/verify/ios";
    static constexpr const char *kPathGuildCreate = "/guild/create";
    static constexpr const char *kPathGuildUpdate = "/guild/update";
    static constexpr const char *kPathGuildSearch = "/guild/search";
    static constexpr const char *kPathGuildGetIdMulti = "/guild/get/id/multi";
    static constexpr const char *kPathGuildGetMember = "/guild/get/member";
    static constexpr const char *kPathGuildValidName = "/guild/valid/name";
    static constexpr const char *kPathGuildOwnerUpdate = "/guild/owner/update";
    static constexpr const char *kPathGuildMembersJoin = "/guild/members/join";
    static constexpr const char *kPathGuildMembersFind = "/guild/members/find";
    static constexpr const char *kPathGuildMembersList = "/guild/members/list";
    static constexpr const char *kPathGuildMembersRemove = "/guild/members/remove";
    static constexpr const char *kPathGuildMembersAccept = "/guild/members/accept";
    static constexpr const char *kPathGuildMembersAcceptMulti = "/guild/members/accept/multi";
    static constexpr const char *kPathGuildMembersPermissions = "/guild/members/permissions";
    static constexpr const char *kPathGuildMembersPermissionsRemove = "/guild/members/permissions/remove";
    static constexpr const char *kPathGuildMigrateStatus = "/guild/migrate/status";
    static constexpr const char *kPathGuildMigrateCreate = "/guild/migrate/create";
    static constexpr const char *kPathTournamentSeasonOpenJoin = "/tournament/season/open/join";
    static constexpr const char *kPathTournamentSeasonOpenLeave = "/tournament/season/open/leave";
    static constexpr const char *kPathTournamentSeasonOpenView = "/tournament/season/open/view";
    static constexpr const char *kPathUtilityTime = "/utility/time";
    static constexpr const char *kPathUtilityGeoIP = "/utility/geoIP";
    static constexpr const char *kPathUtilityCountry = "/utility/country";
    static constexpr const char *kPathUtilitySsSearch = "/utility/ss/search";
    static constexpr const char *kPathUtilitySsCreate = "/utility/ss/create";
    static constexpr const char *kPathUtilitySsUpdate = "/utility/ss/update";
};
