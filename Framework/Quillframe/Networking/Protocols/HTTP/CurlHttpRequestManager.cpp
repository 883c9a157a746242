#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"

#include "IO/File/IFile.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace
{
// Longer than the 15 bytes Linux keeps: the system sees it cut, the log sees it whole.
constexpr const char *kConsumerThreadName = "HTTP Request Consumer";
// A wait libcurl asks for that is this long or longer, or none, is cut to kDefaultWaitMs; a new request or the
// stop wakes the wait at once.
constexpr long kLongestWaitMs = 2000;
constexpr long kDefaultWaitMs = 1000;
constexpr long kMaxCachedConnections = 20;

constexpr const char *kContentTypeLines[] = {
    "Content-type:application/x-www-form-urlencoded",
    "Content-type:application/atom+xml",
    "Content-type:application/json",
    "Content-type:text/plain",
};

// The results of a refused or broken TLS handshake.
bool IsTlsFailure(CURLcode result)
{
    switch (result)
    {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

HTTP_ERROR ToHttpError(CURLcode result)
{
    switch (result)
    {
    case CURLE_OK:
        return HTTP_ERROR_NONE;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HTTP_ERROR_RESOLVE_PROXY;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HTTP_ERROR_RESOLVE_HOST;
    case CURLE_COULDNT_CONNECT:
        return HTTP_ERROR_CONNECT;
    default:
        return HTTP_ERROR_OTHER;
    }
}

template <typename TValue>
void SetEasyOption(CURL *easy, CURLoption option, TValue value, const char *name)
{
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK)
        QX_PRINT("Error code returned from curl_easy_setopt when setting %s:\n%s", name, curl_easy_strerror(result));
}

template <typename TValue>
void SetMultiOption(CURLM *multi, CURLMoption option, TValue value, const char *name)
{
    const CURLMcode result = curl_multi_setopt(multi, option, value);
    if (result != CURLM_OK)
        QX_PRINT("Error code returned from curl_multi_setopt when setting %s:\n%s", name, curl_multi_strerror(result));
}

void SetShareOption(CURLSH *share, curl_lock_data data, const char *name)
{
    const CURLSHcode result = curl_share_setopt(share, CURLSHOPT_SHARE, data);
    if (result != CURLSHE_OK)
        QX_PRINT("Error code returned from curl_share_setopt when setting %s:\n%s", name, curl_share_strerror(result));
}

// Calls visit for every certificate of a PEM text; returns how many there were.
template <typename TVisit>
size_t ForEachCertificate(const std::string &pem, TVisit visit)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr)
        return 0;
    size_t count = 0;
    while (X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    {
        visit(certificate);
        X509_free(certificate);
        ++count;
    }
    BIO_free(bio);
    // Reading past the last certificate leaves an error behind; it must not reach the next TLS call.
    ERR_clear_error();
    return count;
}

// The authorities libcurl trusts by default (its CA file and folder) with the extra ones of the PEM text, and
// libcurl's verification flags; null when no store could be made.
X509_STORE *MakeTrustStore(const std::string &extraPem)
{
    X509_STORE *store = X509_STORE_new();
    if (store == nullptr)
        return nullptr;
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && info->age >= CURLVERSION_SEVENTH)
    {
        if (info->cainfo != nullptr)
            X509_STORE_load_file(store, info->cainfo);
        if (info->capath != nullptr)
            X509_STORE_load_path(store, info->capath);
    }
    ForEachCertificate(extraPem, [store](X509 *certificate) { X509_STORE_add_cert(store, certificate); });
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();
    return store;
}

// libcurl's callbacks below all run on the consumer thread.

// Called for each new TLS connection: it verifies against the transfer's store (libcurl loaded none).
CURLcode UseTrustStore(CURL *, void *sslContext, void *userData)
{
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(sslContext), static_cast<X509_STORE *>(userData));
    return CURLE_OK;
}

// Scheme, host and port of url, resolved against base when base is not null; the port is the scheme's default
// when none is written. False when the URL cannot be read.
bool ReadOrigin(const char *base, const std::string &url, std::string &origin, std::string *resolved)
{
    CURLU *handle = curl_url();
    if (handle == nullptr)
        return false;
    bool read = (base == nullptr || curl_url_set(handle, CURLUPART_URL, base, 0) == CURLUE_OK) &&
                curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    const CURLUPart parts[] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
    origin.clear();
    for (const CURLUPart part : parts)
    {
        char *value = nullptr;
        read = read && curl_url_get(handle, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK;
        if (value != nullptr)
            origin += StringHelper::ToLower(value) + "|";
        curl_free(value);
    }
    if (read && resolved != nullptr)
    {
        char *value = nullptr;
        if (curl_url_get(handle, CURLUPART_URL, &value, 0) == CURLUE_OK)
            *resolved = value;
        curl_free(value);
    }
    curl_url_cleanup(handle);
    return read;
}

// Every 3xx answer with a location but 304 is one libcurl follows.
bool IsRedirectStatus(long status)
{
    return status >= 300 && status < 400 && status != 304;
}

std::string Trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}

// The libcurl state of one transfer.
class CurlRequestData : public IHttpRequestData_CRTP<CurlRequestData>
{
public:
    CurlRequestData() = default;
    // A copy carries the outcome only: the handle and the header lines belong to the one transfer.
    CurlRequestData(const CurlRequestData &other) : result(other.result), message(other.message) {}
    CurlRequestData &operator=(const CurlRequestData &) = delete;
    ~CurlRequestData() override { Release(); }

    // The handle must leave its multi handle first.
    void Release()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        easy = nullptr;
        curl_slist_free_all(headerLines);
        headerLines = nullptr;
        X509_STORE_free(trustStore);
        trustStore = nullptr;
    }

    CURL *easy = nullptr;
    curl_slist *headerLines = nullptr;
    int32_t result = CURLE_OK;
    // Replaces libcurl's text for failures the manager itself decided.
    std::string message;
    // The authorities the transfer trusts when there are extra ones (a reference of the consumer's store),
    // read by libcurl while the transfer connects.
    X509_STORE *trustStore = nullptr;

    // Consumer thread, while the transfer runs.
    SHttpRequest *request = nullptr;
    uint64_t bodyLimit = 0;
    uint64_t bodyReceived = 0;
    long status = 0; // of the response whose headers arrive
    bool tooLarge = false;
    bool redirectRefused = false;
    // libcurl's own account of a failure (the TLS library's verification text among them).
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace
{
// Counts the body against the limit; false (after marking the transfer) when length more would pass it.
bool TakeBody(CurlRequestData &data, size_t length)
{
    if (length > data.bodyLimit - data.bodyReceived)
    {
        data.tooLarge = true;
        return false;
    }
    data.bodyReceived += length;
    return true;
}

// A redirect to another origin: refused before libcurl follows it.
bool RefusesRedirect(CurlRequestData &data, const std::string &location)
{
    const SHttpRequest &request = *data.request;
    if (!IsRedirectStatus(data.status))
        return false;
    const char *current = nullptr;
    if (curl_easy_getinfo(data.easy, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || current == nullptr)
        current = request.url.c_str();
    std::string own;
    std::string target;
    std::string resolved = location;
    if (ReadOrigin(nullptr, request.url, own, nullptr) && ReadOrigin(current, location, target, &resolved) &&
        own == target)
        return false;
    data.redirectRefused = true;
    data.message = "Redirect to another origin refused: " + resolved;
    return true;
}

size_t ReceiveHeader(char *buffer, size_t size, size_t count, void *userData)
{
    auto *data = static_cast<CurlRequestData *>(userData);
    SHttpRequest *request = data->request;
    const size_t length = size * count;
    const std::string line(buffer, length);
    if (line.rfind("HTTP/", 0) == 0)
    {
        const size_t space = line.find(' ');
        data->status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    // The status line and the blank line that ends the headers have no colon.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return length;

    const std::string name = StringHelper::ToLower(line.substr(0, colon));
    // Returning less than the line aborts the transfer before the redirect is followed.
    if (name == "location" && RefusesRedirect(*data, Trimmed(line.substr(colon + 1))))
        return 0;
    std::string value;
    for (size_t i = colon + 1; i < line.size(); ++i)
    {
        if (!std::isspace(static_cast<unsigned char>(line[i])))
            value += line[i];
    }
    request->responseHeaders[name] = value;
    return length;
}

// Into responseData, or into the output stream reporting what the file really took: anything short makes
// libcurl fail the transfer.
size_t WriteBody(char *buffer, size_t size, size_t count, void *userData)
{
    auto *data = static_cast<CurlRequestData *>(userData);
    const size_t length = size * count;
    if (!TakeBody(*data, length))
        return 0;
    SHttpRequest &request = *data->request;
    if (request.outputMode != HTTP_FILE)
    {
        request.responseData.insert(request.responseData.end(), buffer, buffer + length);
        return length;
    }
    const uint64_t written = request.outputStream->WriteBytes(reinterpret_cast<uint8_t *>(buffer), length, IFile::Sync);
    return written < length ? static_cast<size_t>(written) : length;
}
}

// Consumer thread: the multi handle, the share handles and the requests in transfer.
class CCurlHttpRequestManager::CConsumer
{
public:
    CConsumer(CCurlHttpRequestManager &owner, CURLM *multi);
    // Drops the transfers still running.
    ~CConsumer();
    CConsumer(const CConsumer &) = delete;
    CConsumer &operator=(const CConsumer &) = delete;

    void Start(const std::shared_ptr<SHttpRequest> &request, const STransferSettings &settings);
    // Until a descriptor of a transfer is ready, libcurl's next timeout, a new request or the stop.
    void Wait();
    void Perform();
    void ReadMessages();

private:
    struct STransfer
    {
        std::shared_ptr<SHttpRequest> request;
        CurlRequestData *data = nullptr;
    };

    void Configure(SHttpRequest &request, CurlRequestData &data, const STransferSettings &settings);
    void AttachShare(CURL *easy, const std::string &url);
    void Complete(CURL *easy, CURLcode result);

    X509_STORE *TrustStoreFor(const std::string &extraCAs);

    CCurlHttpRequestManager &m_owner;
    CURLM *m_multi;
    // The system's authorities with the extra ones, made once for the extra ones' text (the system's file
    // costs more to read than a connection to the loopback servers), and that text.
    X509_STORE *m_trustStore = nullptr;
    std::string m_trustStoreCAs;
    // One per host, for the manager's lifetime: requests to a host share cookies and TLS sessions.
    std::map<std::string, CURLSH *> m_shares;
    std::vector<STransfer> m_inTransfer;
};

CCurlHttpRequestManager::CConsumer::CConsumer(CCurlHttpRequestManager &owner, CURLM *multi)
    : m_owner(owner), m_multi(multi)
{
    SetMultiOption(m_multi, CURLMOPT_PIPELINING, 1L, "CURLMOPT_PIPELINING");
    SetMultiOption(m_multi, CURLMOPT_MAXCONNECTS, kMaxCachedConnections, "CURLMOPT_MAXCONNECTS");
}

CCurlHttpRequestManager::CConsumer::~CConsumer()
{
    for (STransfer &transfer : m_inTransfer)
    {
        curl_multi_remove_handle(m_multi, transfer.data->easy);
        transfer.data->Release();
    }
    m_inTransfer.clear();
    curl_multi_cleanup(m_multi);
    // Only now: an easy handle detaches from its share handle when it is cleaned up.
    for (auto &[host, share] : m_shares)
        curl_share_cleanup(share);
    X509_STORE_free(m_trustStore);
}

X509_STORE *CCurlHttpRequestManager::CConsumer::TrustStoreFor(const std::string &extraCAs)
{
    if (m_trustStore == nullptr || m_trustStoreCAs != extraCAs)
    {
        X509_STORE_free(m_trustStore);
        m_trustStore = MakeTrustStore(extraCAs);
        m_trustStoreCAs = extraCAs;
    }
    return m_trustStore;
}

void CCurlHttpRequestManager::CConsumer::Start(const std::shared_ptr<SHttpRequest> &request,
                                               const STransferSettings &settings)
{
    if (request->outputMode == HTTP_FILE && request->outputStream == nullptr)
    {
        // Without a stream libcurl would write the body to standard output.
        QX_PRINT("Request %d writes to a file but has no output stream", request->id);
        m_owner.FailWithoutTransfer(*request, CURLE_WRITE_ERROR);
        return;
    }

    auto data = std::make_shared<CurlRequestData>();
    request->transferData = data;
    data->easy = curl_easy_init();
    if (!QXAssert(data->easy != nullptr, "curl_easy_init() returned NULL, fatal error"))
    {
        m_owner.FailWithoutTransfer(*request, CURLE_FAILED_INIT);
        return;
    }

    Configure(*request, *data, settings);
    AttachShare(data->easy, request->url);

    const CURLMcode added = curl_multi_add_handle(m_multi, data->easy);
    if (added != CURLM_OK)
    {
        QX_PRINT("Error code returned from curl_multi_handle when adding handle %d:\n%s", request->id,
                 curl_multi_strerror(added));
        data->Release();
        m_owner.FailWithoutTransfer(*request, CURLE_FAILED_INIT);
        return;
    }
    m_inTransfer.push_back({request, data.get()});

    std::lock_guard<std::recursive_mutex> lock(m_owner.m_requestLock);
    request->state = HTTP_STATE_IN_PROGRESS;
}

void CCurlHttpRequestManager::CConsumer::Configure(SHttpRequest &request, CurlRequestData &data,
                                                   const STransferSettings &settings)
{
    CURL *easy = data.easy;
    SetEasyOption(easy, CURLOPT_FAILONERROR, request.failOnError ? 1L : 0L, "CURLOPT_FAILONERROR");
    SetEasyOption(easy, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    SetEasyOption(easy, CURLOPT_USERAGENT, request.userAgent.c_str(), "CURLOPT_USERAGENT");
    SetEasyOption(easy, CURLOPT_ACCEPT_ENCODING, "deflate", "CURLOPT_ACCEPT_ENCODING");
    SetEasyOption(easy, CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    // Requests may be signed or carry a session: a redirect must never carry one to plain http, and the header
    // function holds every request to its own origin.
    SetEasyOption(easy, CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    SetEasyOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects, "CURLOPT_MAXREDIRS");
    SetEasyOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https", "CURLOPT_REDIR_PROTOCOLS_STR");

    // Without a proxy of ours libcurl follows the desktop's proxy environment (http_proxy, no_proxy, ...).
    if (!settings.proxyHost.empty())
        SetEasyOption(easy, CURLOPT_PROXY, settings.proxyHost.c_str(), "CURLOPT_PROXY");
    if (settings.proxyPort >= 0)
        SetEasyOption(easy, CURLOPT_PROXYPORT, static_cast<long>(settings.proxyPort), "CURLOPT_PROXYPORT");

    SetEasyOption(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeouts.connectTimeout),
                  "CURLOPT_CONNECTTIMEOUT");
    SetEasyOption(easy, CURLOPT_TIMEOUT, static_cast<long>(request.timeouts.timeout), "CURLOPT_TIMEOUT");
    SetEasyOption(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.timeouts.lowSpeedLimit),
                  "CURLOPT_LOW_SPEED_LIMIT");
    SetEasyOption(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.timeouts.lowSpeedTime),
                  "CURLOPT_LOW_SPEED_TIME");

    SetEasyOption(easy, CURLOPT_URL, request.url.c_str(), "CURLOPT_URL");
    SetEasyOption(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_DEFAULT), "CURLOPT_SSLVERSION");

    if (request.method == HTTP_POST)
    {
        // The size goes first so the body is copied whole, zero bytes included; an empty
        // body still makes a POST.
        SetEasyOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postData.size()),
                      "CURLOPT_POSTFIELDSIZE_LARGE");
        SetEasyOption(easy, CURLOPT_COPYPOSTFIELDS, request.postData.c_str(), "CURLOPT_COPYPOSTFIELDS");
    }

    data.errorText[0] = '\0';
    SetEasyOption(easy, CURLOPT_ERRORBUFFER, data.errorText, "CURLOPT_ERRORBUFFER");
    SetEasyOption(easy, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    SetEasyOption(easy, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    X509_STORE *store = settings.extraCAs.empty() ? nullptr : TrustStoreFor(settings.extraCAs);
    if (store != nullptr && X509_STORE_up_ref(store) == 1)
    {
        data.trustStore = store;
        // libcurl reads no authorities of its own: the connection verifies against the store.
        SetEasyOption(easy, CURLOPT_CAINFO, static_cast<const char *>(nullptr), "CURLOPT_CAINFO");
        SetEasyOption(easy, CURLOPT_CAPATH, static_cast<const char *>(nullptr), "CURLOPT_CAPATH");
        SetEasyOption(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L, "CURLOPT_CA_CACHE_TIMEOUT");
        SetEasyOption(easy, CURLOPT_SSL_CTX_FUNCTION, &UseTrustStore, "CURLOPT_SSL_CTX_FUNCTION");
        SetEasyOption(easy, CURLOPT_SSL_CTX_DATA, static_cast<void *>(store), "CURLOPT_SSL_CTX_DATA");
    }

    if (request.method == HTTP_HEAD)
        SetEasyOption(easy, CURLOPT_NOBODY, 1L, "CURLOPT_NOBODY");

    std::vector<std::string> lines = {"Pragma:no-cache"};
    if (request.contentType >= HTTP_CONTENT_FORM && request.contentType <= HTTP_CONTENT_TEXT)
        lines.emplace_back(kContentTypeLines[request.contentType]);
    for (const auto &[name, value] : request.headers)
        lines.push_back(name + ":" + value);
    for (const std::string &line : lines)
    {
        if (curl_slist *appended = curl_slist_append(data.headerLines, line.c_str()))
            data.headerLines = appended;
    }
    SetEasyOption(easy, CURLOPT_HTTPHEADER, data.headerLines, "CURLOPT_HTTPHEADER");

    data.request = &request;
    data.bodyLimit = request.maxResponseBytes != 0 ? request.maxResponseBytes : kDefaultMaxResponseBytes;
    // A declared length over the limit ends the transfer before the body; the write functions hold the
    // limit for bodies without one and for decoded bodies.
    SetEasyOption(easy, CURLOPT_MAXFILESIZE_LARGE,
                  static_cast<curl_off_t>(std::min<uint64_t>(data.bodyLimit, INT64_MAX)), "CURLOPT_MAXFILESIZE_LARGE");
    SetEasyOption(easy, CURLOPT_HEADERFUNCTION, &ReceiveHeader, "CURLOPT_HEADERFUNCTION");
    SetEasyOption(easy, CURLOPT_WRITEHEADER, static_cast<void *>(&data), "CURLOPT_WRITEHEADER");

    if (request.outputMode != HTTP_FILE)
    {
        delete request.outputStream;
        request.outputStream = nullptr;
    }
    SetEasyOption(easy, CURLOPT_WRITEFUNCTION, &WriteBody, "CURLOPT_WRITEFUNCTION");
    SetEasyOption(easy, CURLOPT_WRITEDATA, static_cast<void *>(&data), "CURLOPT_WRITEDATA");
}

void CCurlHttpRequestManager::CConsumer::AttachShare(CURL *easy, const std::string &url)
{
    const std::string host = GetURLHost(url);
    if (host.empty())
        return;

    auto found = m_shares.find(host);
    if (found == m_shares.end())
    {
        CURLSH *share = curl_share_init();
        if (share == nullptr)
            return;
        SetShareOption(share, CURL_LOCK_DATA_COOKIE, "CURL_LOCK_DATA_COOKIE");
        SetShareOption(share, CURL_LOCK_DATA_SSL_SESSION, "CURL_LOCK_DATA_SSL_SESSION");
        found = m_shares.emplace(host, share).first;
    }
    SetEasyOption(easy, CURLOPT_SHARE, found->second, "CURLOPT_SHARE");
}

void CCurlHttpRequestManager::CConsumer::Wait()
{
    long waitMs = -1;
    const CURLMcode timeoutResult = curl_multi_timeout(m_multi, &waitMs);
    if (timeoutResult != CURLM_OK)
    {
        QX_PRINT("Error code returned from curl_multi_timeout:\n%s", curl_multi_strerror(timeoutResult));
        waitMs = kDefaultWaitMs;
    }
    else if (waitMs < 0 || waitMs >= kLongestWaitMs)
    {
        waitMs = kDefaultWaitMs;
    }
    if (waitMs == 0)
        return;
    const CURLMcode pollResult = curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    if (pollResult != CURLM_OK)
        QX_PRINT("Error code returned from curl_multi_poll:\n%s", curl_multi_strerror(pollResult));
}

void CCurlHttpRequestManager::CConsumer::Perform()
{
    int running = 0;
    CURLMcode result;
    do
    {
        result = curl_multi_perform(m_multi, &running);
    } while (result == CURLM_CALL_MULTI_PERFORM);
    if (result != CURLM_OK)
        QX_PRINT("Error code returned from curl_multi_perform:\n%s", curl_multi_strerror(result));
}

void CCurlHttpRequestManager::CConsumer::ReadMessages()
{
    int left = 0;
    do
    {
        const CURLMsg *message = curl_multi_info_read(m_multi, &left);
        if (message == nullptr)
        {
            if (left > 0)
                QX_PRINT("curl_multi_info_read returned NULL with positive msgs_left");
            return;
        }
        if (message->msg == CURLMSG_DONE)
            // The message dies with its handle: take what it says first.
            Complete(message->easy_handle, message->data.result);
        else
            QX_PRINT("Unhandled message returned from curl_multi_info_read");
    } while (left > 0);
}

void CCurlHttpRequestManager::CConsumer::Complete(CURL *easy, CURLcode result)
{
    auto transfer = m_inTransfer.begin();
    while (transfer != m_inTransfer.end() && transfer->data->easy != easy)
        ++transfer;
    if (transfer == m_inTransfer.end())
        return;

    SHttpRequest &request = *transfer->request;
    CurlRequestData &data = *transfer->data;
    data.result = result;
    request.error = ToHttpError(result);
    if (data.redirectRefused)
    {
        request.error = HTTP_ERROR_REDIRECT;
        QX_PRINT("Request %d: %s", request.id, data.message.c_str());
    }
    else if (data.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
    {
        request.error = HTTP_ERROR_TOO_LARGE;
        data.message = StringHelper::Format("The answer is larger than the limit of %llu bytes",
                                            static_cast<unsigned long long>(data.bodyLimit));
        QX_PRINT("Request %d: %s", request.id, data.message.c_str());
    }
    else if (IsTlsFailure(result))
    {
        // The verification's outcome and libcurl's text name the fault; nothing of the certificate or of the
        // address beyond its host is logged.
        long verifyResult = 0;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        const char *reason = data.errorText[0] != '\0' ? data.errorText : curl_easy_strerror(result);
        const char *verifyText = X509_verify_cert_error_string(verifyResult);
        QX_PRINT("Request %d: the TLS connection to %s failed: %s (certificate check %ld: %s)", request.id,
                 GetURLHost(request.url).c_str(), reason, verifyResult, verifyText != nullptr ? verifyText : "");
    }
    data.request = nullptr;

    long responseCode = 0;
    const CURLcode infoResult = curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    if (infoResult != CURLE_OK)
        QX_PRINT("Error code returned from curl_easy_getinfo: %s", curl_easy_strerror(infoResult));
    else
        request.responseCode = responseCode;

    curl_multi_remove_handle(m_multi, easy);
    transfer->data->Release();
    // The owner may take the request as soon as its state is final.
    const std::shared_ptr<SHttpRequest> finished = transfer->request;
    m_inTransfer.erase(transfer);
    m_owner.SetFinalState(*finished);
}

std::unique_ptr<CCurlHttpRequestManager> CCurlHttpRequestManager::Create()
{
    return std::unique_ptr<CCurlHttpRequestManager>(new CCurlHttpRequestManager());
}

CCurlHttpRequestManager::CCurlHttpRequestManager()
{
    QXAssert(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK, "Unable to initialize libcurl");
}

CCurlHttpRequestManager::~CCurlHttpRequestManager()
{
    if (m_consumerStarted)
    {
        {
            std::lock_guard<std::mutex> lock(m_stopLock);
            m_stop = true;
        }
        WakeConsumer();
        m_consumer.join();
    }
    // Requests that never reached their callbacks still own their output files.
    for (SCompletion &completion : m_completions)
    {
        delete completion.request->outputStream;
        completion.request->outputStream = nullptr;
    }
    // Taken out first: a callback told of its drop may release objects that end other requests.
    std::list<SCompletion> dropped;
    dropped.swap(m_completions);
    for (SCompletion &completion : dropped)
    {
        if (completion.callback != nullptr)
            completion.callback->HttpDropped();
    }
    m_pending.clear();
    curl_global_cleanup();
}

void CCurlHttpRequestManager::SetUserAgent(const std::string &userAgent)
{
    m_userAgent = userAgent;
}

void CCurlHttpRequestManager::SetProxy(const std::string &host, const int32_t &port)
{
    std::lock_guard<std::recursive_mutex> lock(m_requestLock);
    m_settings.proxyHost = host;
    m_settings.proxyPort = port;
}

bool CCurlHttpRequestManager::SetExtraTrustedCAFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (ForEachCertificate(pem, [](X509 *) {}) == 0)
    {
        QX_PRINT("No certificate could be read from \"%s\"", path.c_str());
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_requestLock);
    m_settings.extraCAs = pem;
    return true;
}

int32_t CCurlHttpRequestManager::TakeRequestId(int32_t &counter)
{
    const int32_t id = counter;
    // Unsigned arithmetic: the counter runs through the negative values before it wraps to 1.
    counter = id == -1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(id) + 1U);
    return id;
}

int32_t CCurlHttpRequestManager::SendRequest(const SHttpRequest &request, IHttpCallback *callback)
{
    auto copy = std::make_shared<SHttpRequest>(request);
    copy->state = HTTP_STATE_QUEUED;
    copy->startClock = static_cast<int64_t>(clock());
    // A record that was sent before must not carry its old result into this transfer.
    copy->responseCode = 0;
    copy->error = HTTP_ERROR_NONE;
    copy->responseData.clear();
    copy->responseHeaders.clear();
    copy->transferData.reset();
    copy->id = TakeRequestId(m_nextId);
    copy->userAgent = m_userAgent;
    m_completions.push_back({copy, callback});

    {
        std::lock_guard<std::recursive_mutex> lock(m_requestLock);
        if (m_consumerFailed)
            FailWithoutTransfer(*copy, CURLE_FAILED_INIT);
        else
            m_pending.push_back(copy);
    }
    WakeConsumer();

    if (!m_consumerStarted)
    {
        m_consumerStarted = true;
        m_consumer = std::thread(&CCurlHttpRequestManager::RunConsumer, this);
    }
    return copy->id;
}

void CCurlHttpRequestManager::ProcessCompletedRequests()
{
    // Collected under the lock, delivered after it: a callback may call back into the manager, and the
    // consumer thread keeps running while callbacks do.
    std::list<SCompletion> finished;
    {
        std::lock_guard<std::recursive_mutex> lock(m_requestLock);
        for (auto entry = m_completions.begin(); entry != m_completions.end();)
        {
            const HTTP_REQUEST_STATE state = entry->request->state;
            if (state == HTTP_STATE_COMPLETE || state == HTTP_STATE_FAILED)
                finished.splice(finished.end(), m_completions, entry++);
            else
                ++entry;
        }
    }
    // A request in a final state is no longer touched by the consumer thread. Requests sent by a
    // callback join m_completions and are delivered by a later call.
    for (SCompletion &done : finished)
    {
        SHttpRequest &request = *done.request;
        delete request.outputStream;
        request.outputStream = nullptr;
        if (done.callback == nullptr)
            continue;
        if (request.state == HTTP_STATE_COMPLETE)
            done.callback->HttpComplete(request);
        else
            done.callback->HttpFailed(request);
    }
}

std::string CCurlHttpRequestManager::GetURLHost(const std::string &url)
{
    size_t begin = 0;
    const size_t colon = url.find(':');
    if (colon != std::string::npos && url.size() - colon >= 4 && url[colon + 1] == '/')
        begin = colon + 3;

    size_t end = url.find_first_of("/?#", begin);
    if (end == std::string::npos)
        end = url.size();
    const size_t port = url.find(':', begin);
    if (port != std::string::npos && port < end)
        end = port;
    return url.substr(begin, end - begin);
}

std::shared_ptr<SHttpRequest> CCurlHttpRequestManager::TakePending(STransferSettings &settings)
{
    std::lock_guard<std::recursive_mutex> lock(m_requestLock);
    if (m_pending.empty())
        return nullptr;
    std::shared_ptr<SHttpRequest> request = m_pending.front();
    m_pending.pop_front();
    settings = m_settings;
    return request;
}

void CCurlHttpRequestManager::WakeConsumer()
{
    // Before the consumer has its handle it has not waited yet, and takes what is pending first.
    std::lock_guard<std::mutex> lock(m_stopLock);
    if (m_multi != nullptr)
    {
        const CURLMcode result = curl_multi_wakeup(m_multi);
        if (result != CURLM_OK)
            QX_PRINT("Error code returned from curl_multi_wakeup:\n%s", curl_multi_strerror(result));
    }
}

bool CCurlHttpRequestManager::IsStopRequested()
{
    std::lock_guard<std::mutex> lock(m_stopLock);
    return m_stop;
}

void CCurlHttpRequestManager::FailWithoutTransfer(SHttpRequest &request, int resultCode)
{
    auto data = std::make_shared<CurlRequestData>();
    data->result = resultCode;
    request.transferData = data;
    request.error = ToHttpError(static_cast<CURLcode>(resultCode));
    std::lock_guard<std::recursive_mutex> lock(m_requestLock);
    request.state = HTTP_STATE_FAILED;
}

void CCurlHttpRequestManager::SetFinalState(SHttpRequest &request)
{
    std::lock_guard<std::recursive_mutex> lock(m_requestLock);
    request.state = request.error != HTTP_ERROR_NONE || request.responseCode >= 400 ? HTTP_STATE_FAILED
                                                                                     : HTTP_STATE_COMPLETE;
}

void CCurlHttpRequestManager::RunConsumer()
{
    CCore::SetThreadName(kConsumerThreadName);
    CCore::SetThreadID(THREAD_ID_HTTP);
    QX_PRINT("Thread \"%s\" started", kConsumerThreadName);

    CURLM *multi = curl_multi_init();
    if (!QXAssert(multi != nullptr, "curl_multi_init() returned NULL"))
    {
        // Nothing will ever run: fail what waits and, from now on, what comes.
        std::lock_guard<std::recursive_mutex> lock(m_requestLock);
        m_consumerFailed = true;
        for (const std::shared_ptr<SHttpRequest> &request : m_pending)
            FailWithoutTransfer(*request, CURLE_FAILED_INIT);
        m_pending.clear();
        CCore::ClearThreadID();
        return;
    }

    {
        CConsumer consumer(*this, multi);
        {
            std::lock_guard<std::mutex> lock(m_stopLock);
            m_multi = multi;
        }
        STransferSettings settings;
        // Every request taken is started at once; the wait ends when a descriptor is ready, at libcurl's
        // timeout, or when SendRequest or the destructor wakes it.
        while (!IsStopRequested())
        {
            while (std::shared_ptr<SHttpRequest> request = TakePending(settings))
                consumer.Start(request, settings);
            consumer.Perform();
            consumer.ReadMessages();
            if (IsStopRequested())
                break;
            consumer.Wait();
        }
        // Nobody wakes the handle once it is gone.
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_multi = nullptr;
    }
    CCore::ClearThreadID();
}

std::string GetHttpErrorString(const SHttpRequest &request)
{
    const auto data = std::dynamic_pointer_cast<const CurlRequestData>(request.transferData);
    if (data != nullptr && !data->message.empty())
        return data->message;
    return curl_easy_strerror(static_cast<CURLcode>(data != nullptr ? data->result : CURLE_OK));
}

int GetHttpResultCode(const SHttpRequest &request)
{
    const auto data = std::dynamic_pointer_cast<const CurlRequestData>(request.transferData);
    return data != nullptr ? static_cast<int>(data->result) : 0;
}
