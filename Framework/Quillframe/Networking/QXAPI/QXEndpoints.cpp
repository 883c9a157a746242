/*
 * Builds the web API's addresses from a settings record and an environment index, judges whether a
 * given URL lies within them, and sends JSON requests. The settings and the HTTP manager pointer
 * are state shared by the whole process, so both have to be set before addresses are built or
 * requests go out. Addresses that depend on the environment go through Pick, which turns an
 * unknown index into an empty host instead of reading outside a table. URL checks compare the
 * output of ParseURLOrigin, so letter case in the host or a written default port makes no
 * difference.
 */
#include "Networking/QXAPI/QXEndpoints.h"

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr int kPriorityHost = 1;
// Environments below this one keep the ordinary storage host even when priority 1 is asked for.
constexpr int kFirstPriorityEnvironment = 2;
constexpr int64_t kDefaultConnectTimeout = 15;   // seconds
constexpr int64_t kDefaultLowSpeedLimit = 1024;  // bytes per second
constexpr int64_t kDefaultLowSpeedTime = 10;     // seconds
// The engine's request builders all set the request's caller value to this.
constexpr int64_t kRequestCallerValue = 60;
constexpr const char *kLocaleHeader = "qx-locale";
constexpr const char *kSessionFileName = "current.session";
// Session folder per environment.
constexpr const char *kSessionFolders[SQXWebAPISettings::kEnvironmentCount] = {"Dev", "Dev", "Staging", "Live"};

// Not owned: nothing here deletes it, and SendRequest uses it for as long as it is set, so it must
// outlive the last request sent.
IHttpRequestManager *g_httpManager = nullptr;

SQXWebAPISettings &Settings()
{
    static SQXWebAPISettings settings;
    return settings;
}

bool IsKnownEnvironment(int environment)
{
    // Compared unsigned, so negative indices count as unknown.
    return static_cast<unsigned>(environment) < static_cast<unsigned>(SQXWebAPISettings::kEnvironmentCount);
}

// Returns a copy, empty for an unknown index. Callers that append a path then get a string such as
// "/sdk/" without a host, which ParseURLOrigin refuses.
std::string Pick(const std::array<std::string, SQXWebAPISettings::kEnvironmentCount> &table, int environment)
{
    return IsKnownEnvironment(environment) ? table[static_cast<size_t>(environment)] : std::string();
}

bool UsesPriorityHost(int environment, int priority)
{
    return priority == kPriorityHost && IsKnownEnvironment(environment) && environment >= kFirstPriorityEnvironment;
}

bool IsSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

constexpr unsigned long kHighestPort = 65535;

std::string DefaultPort(const std::string &scheme)
{
    if (scheme == "https")
        return "443";
    if (scheme == "http")
        return "80";
    return std::string();
}

// Leaving out '@', '[' and '%' is what makes ParseURLOrigin refuse user info, IPv6 literals and
// escaped host names.
bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The folder of a page's path: everything up to and including its last '/'.
std::string Folder(const std::string &path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// url points into the folder of page, on the page's scheme, host and port.
bool WithinPage(const std::string &page, const std::string &url)
{
    QXEndpoints::SURLOrigin pageOrigin;
    QXEndpoints::SURLOrigin urlOrigin;
    if (!QXEndpoints::ParseURLOrigin(page, pageOrigin) || !QXEndpoints::ParseURLOrigin(url, urlOrigin))
        return false;
    // The rfind from position 0 is a prefix test. For the page path "/sdk/profile.html" the folder
    // is "/sdk/", so "/sdk/a.html" passes and "/sdkx/a.html" does not; letter case counts in
    // paths. The "/.." test refuses parent steps such as "/sdk/../x", and also names that merely
    // begin with two dots.
    return pageOrigin.scheme == urlOrigin.scheme && pageOrigin.host == urlOrigin.host &&
           pageOrigin.port == urlOrigin.port && urlOrigin.path.rfind(Folder(pageOrigin.path), 0) == 0 &&
           urlOrigin.path.find("/..") == std::string::npos;
}

void DefaultIfZero(int64_t &value, int64_t fallback)
{
    if (value == 0)
        value = fallback;
}
}

void QXEndpoints::SetHttpRequestManager(IHttpRequestManager *manager)
{
    g_httpManager = manager;
}

void QXEndpoints::SetSettings(const SQXWebAPISettings &settings)
{
    Settings() = settings;
}

const SQXWebAPISettings &QXEndpoints::GetSettings()
{
    return Settings();
}

bool QXEndpoints::ParseURLOrigin(const std::string &url, SURLOrigin &out)
{
    // The cast keeps bytes from 0x80 up out of the blank and control range; where char is signed
    // they would otherwise compare as negative and be refused.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\')
            return false;
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        return false;
    for (size_t i = 0; i < schemeEnd; ++i)
        if (!IsSchemeChar(url[i], i == 0))
            return false;
    const size_t hostStart = schemeEnd + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const std::string authority = url.substr(hostStart, authorityEnd - hostStart);
    // The authority splits at its first colon, so "user:pw@host" yields the port "pw@host" and
    // fails the digit test below.
    const size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : authority.substr(colon + 1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar))
        return false;
    if (colon != std::string::npos &&
        (port.empty() || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return false;
    // Leading zeros dropped; the scheme's default port is the same origin as none.
    const size_t digits = std::min(port.find_first_not_of('0'), port.size());
    // "0443" becomes "443" and "000" becomes "0"; an absent port stays empty.
    const std::string number = port.empty() ? port : digits == port.size() ? std::string("0") : port.substr(digits);
    // The length test comes first: with at most five digits left, stoul cannot go out of range and
    // throw.
    if (number.size() > 5 || (!number.empty() && std::stoul(number) > kHighestPort))
        return false;
    const size_t pathEnd = std::min(url.find_first_of("?#", authorityEnd), url.size());
    out.scheme = StringHelper::ToLower(url.substr(0, schemeEnd));
    out.host = StringHelper::ToLower(host);
    out.port = number == DefaultPort(out.scheme) ? std::string() : number;
    out.path = pathEnd > authorityEnd ? url.substr(authorityEnd, pathEnd - authorityEnd) : std::string("/");
    return true;
}

bool QXEndpoints::IsSameHost(const std::string &first, const std::string &second)
{
    SURLOrigin a;
    SURLOrigin b;
    return ParseURLOrigin(first, a) && ParseURLOrigin(second, b) && a.scheme == b.scheme && a.host == b.host &&
           a.port == b.port;
}

std::string QXEndpoints::GetBaseURL(int environment)
{
    return Pick(Settings().baseURL, environment);
}

std::string QXEndpoints::GetLoginPageURL(int environment)
{
    return GetBaseURL(environment) + "/sdk/";
}

std::string QXEndpoints::GetProfilePageURL(int environment)
{
    return GetBaseURL(environment) + "/sdk/profile.html";
}

bool QXEndpoints::IsAccountPageURL(const std::string &url)
{
    return IsAccountPageURL(url, QXSession::Instance()->GetEnvironment());
}

bool QXEndpoints::IsAccountPageURL(const std::string &url, int environment)
{
    if (GetBaseURL(environment).empty())
        return false;
    return WithinPage(GetLoginPageURL(environment), url) || WithinPage(GetProfilePageURL(environment), url);
}

bool QXEndpoints::IsAppDocumentURL(const std::string &url, int environment)
{
    const std::string storage = GetStorageBaseURL(environment);
    SURLOrigin origin;
    // WithinPage requires equal schemes, so demanding https of the storage host demands it of url
    // as well.
    if (storage.empty() || !ParseURLOrigin(storage, origin) || origin.scheme != "https")
        return false;
    return WithinPage(storage + "/appdocs/", url);
}

std::string QXEndpoints::GetCacheKeyPrefix()
{
    return Settings().cacheKeyPrefix;
}

std::string QXEndpoints::GetSessionFileName(int environment)
{
    // The folder table has no row for an unknown environment, so the name goes without a folder.
    // Environments 0 and 1 share "Dev" and therefore one session file; 2 gives the prefix followed
    // by "Staging/current.session".
    if (!IsKnownEnvironment(environment))
        return GetCacheKeyPrefix() + kSessionFileName;
    return GetCacheKeyPrefix() + kSessionFolders[environment] + "/" + kSessionFileName;
}

std::string QXEndpoints::GetStorageBaseURL(int environment)
{
    return Pick(Settings().storageURL, environment);
}

std::string QXEndpoints::GetStorageBaseURL(int environment, int priority)
{
    if (UsesPriorityHost(environment, priority))
        return Pick(Settings().priorityStorageURL, environment);
    return GetStorageBaseURL(environment);
}

std::string QXEndpoints::GetStorageFilesBaseURL(int environment, int priority)
{
    if (UsesPriorityHost(environment, priority))
        return GetStorageBaseURL(environment, priority) + "/storage/static";
    return GetStorageBaseURL(environment);
}

std::string QXEndpoints::BuildStorageURL(int environment, int priority, const std::string &first,
                                         const std::string &second, const std::string &third)
{
    // For environment 3 and the parts "a", "b" and "c", priority 1 gives the priority host plus
    // "/storage/static/a/b/c", and priority 0 the ordinary host plus "/a/b/c". The parts are
    // joined as given, so they must already be in URL form.
    return GetStorageFilesBaseURL(environment, priority) + "/" + first + "/" + second + "/" + third;
}

std::string QXEndpoints::BuildStorageURL(int environment, const std::string &first, const std::string &second,
                                         const std::string &third)
{
    return BuildStorageURL(environment, 0, first, second, third);
}

std::string QXEndpoints::BuildReplayURL(int environment, const std::string &appID, const std::string &path)
{
    return Pick(Settings().replayURL, environment) + "/" + appID + "/" + path;
}

QXEndpoints::Endpoint QXEndpoints::GetTimeEndpoint()
{
    // This address comes whole from the settings, with no environment's base URL in front, hence
    // the true for isFullURL.
    return Endpoint {Settings().timeURL, true};
}

int32_t QXEndpoints::SendRequest(const std::string &url, const std::map<std::string, std::string> &headers,
                                 const std::string &body, const std::string &callbackKey, int method,
                                 IHttpCallback *callback, SHttpTimeoutOptions &options, uint64_t maxResponseBytes)
{
    // Leaves before options is touched, so the defaults are written back only when a manager is
    // set.
    if (g_httpManager == nullptr)
        return 0;

    SHttpRequest request;
    request.tag = callbackKey;
    request.method = static_cast<HTTP_METHOD>(method);
    request.contentType = HTTP_CONTENT_JSON;
    request.postData = body;
    request.url = url;
    request.failOnError = false;
    request.callerValue = kRequestCallerValue;
    request.maxResponseBytes = maxResponseBytes != 0 ? maxResponseBytes : Settings().GetMaxAnswerBytes();

    DefaultIfZero(options.connectTimeout, kDefaultConnectTimeout);
    DefaultIfZero(options.lowSpeedLimit, kDefaultLowSpeedLimit);
    DefaultIfZero(options.lowSpeedTime, kDefaultLowSpeedTime);
    request.timeouts = options;

    request.headers = headers;
    // Set after the copy, so the device's language replaces a "qx-locale" entry the caller passed.
    request.headers[kLocaleHeader] = CCore::GetPreferredLanguage();
    return g_httpManager->SendRequest(request, callback);
}
