/*
 * Fetches cross promotions in a chain of downloads. The promotion document gives a short queue of
 * applications, the front one's document gives a link and assets, and each asset is fetched and
 * registered as a texture with a promo record. An application that yields nothing is dropped and
 * the next is tried, until one asset succeeds or the queue is empty. The file client may answer
 * inside the call that starts a download, so state is set before each start, and the document
 * counters and the list of waiting downloads decide when the chain is busy or done.
 */
#include "Networking/QXAPI/QXCrossPromo.h"

#include "Graphics/Management/TextureManager.h"
#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace
{
constexpr size_t kMaxQueuedApps = 3;
constexpr const char *kResToken = "{{RES}}";
constexpr int kSmallestTextureSize = eTextureSize_Low;

bool HasTag(const std::vector<std::string> &tags, const std::string &tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string AppTag(int appID)
{
    return "appid-" + std::to_string(appID);
}
}

// Fills queue from the list stored under this application's own id in "promotions". Entries whose
// start time lies ahead, that promote this application itself or whose id does not fit in 32 bits
// are passed over.
void ReadPromotionQueue(const json_spirit::mObject &document, int appID, uint64_t nowMS,
                        std::vector<uint32_t> &queue)
{
    JSON_PropertyReader reader;
    reader.properties = &document;
    json_spirit::mObject promotions;
    reader.Read("promotions", promotions);
    reader.properties = &promotions;
    json_spirit::mArray entries;
    reader.Read(std::to_string(appID), entries);

    JSON_PropertyReader element;
    element.propertyArray = &entries;
    // Walks from the last entry to the first, so later entries win: of five usable ones, indexes
    // 4, 3 and 2 are queued in that order. Entries passed over do not count towards the limit.
    for (size_t index = entries.size(); index > 0 && queue.size() < kMaxQueuedApps; --index)
    {
        json_spirit::mObject entry;
        element.Read(static_cast<int>(index - 1), entry);
        JSON_PropertyReader fields;
        fields.properties = &entry;
        uint64_t startTime = 0;
        int64_t promoted = 0;
        fields.Read("startTime", startTime);
        fields.Read("appid", promoted);
        if (nowMS >= startTime && promoted != appID && promoted >= 0 && promoted <= UINT32_MAX)
            queue.push_back(static_cast<uint32_t>(promoted));
    }
}

// Prefers the link under the promotion key, then the one under "default". An empty result tells
// ParseAppPromoDownload to start no assets.
std::string ReadPromoLink(const json_spirit::mObject &document, const std::string &promotionKey)
{
    JSON_PropertyReader reader;
    reader.properties = &document;
    json_spirit::mObject links;
    reader.Read("links", links);
    reader.properties = &links;
    std::string link;
    if (!reader.TryRead(promotionKey, link))
        reader.TryRead("default", link);
    return link;
}

// Calls use for each asset tagged with both the promotion key and this application's tag, such as
// "appid-42" for application 42. The call comes during the walk, so assets handed over before an
// exception stay handed over.
void ReadPromoAssets(const json_spirit::mObject &document, const std::string &promotionKey, int appID,
                     const std::function<void(const SQXPromoAsset &)> &use)
{
    JSON_PropertyReader reader;
    reader.properties = &document;
    json_spirit::mArray assets;
    reader.Read("assets", assets);
    const std::string appTag = AppTag(appID);

    JSON_PropertyReader element;
    element.propertyArray = &assets;
    for (size_t index = 0; index < assets.size(); ++index)
    {
        json_spirit::mObject entry;
        element.Read(static_cast<int>(index), entry);
        JSON_PropertyReader fields;
        fields.properties = &entry;
        SQXPromoAsset asset;
        fields.Read("tags", asset.tags);
        fields.TryRead("name", asset.name);
        if (!HasTag(asset.tags, promotionKey) || !HasTag(asset.tags, appTag))
            continue;
        // Read only after the tags match, so an entry meant for another application is never asked
        // for its address.
        fields.Read("url", asset.url);
        use(asset);
    }
}

std::string ReplaceResToken(const std::string &url, int textureSize)
{
    const std::string size = StringHelper::ToUpper(GetTextureSizeName(textureSize));
    const std::string token = kResToken;
    std::string result = url;
    // The search goes on after the inserted text, so a replacement is never scanned again. With a
    // size named "High", "a_{{RES}}.png" becomes "a_HIGH.png".
    for (size_t at = result.find(token); at != std::string::npos; at = result.find(token, at + size.size()))
        result.replace(at, token.size(), size);
    return result;
}

QXCrossPromo::QXCrossPromo(QXManager *manager, QXFileClient *fileClient, CBaseFileIO *fileIO,
                           CTextureManager *textureManager, std::string promotionKey)
    : m_manager(manager), m_fileClient(fileClient), m_fileIO(fileIO), m_textureManager(textureManager),
      m_promotionKey(std::move(promotionKey)), m_clock(GetCurrentTimeMS), m_lifetime(std::make_shared<bool>(true))
{
}

// Destroying m_lifetime is what turns off the callbacks still held by the file client.
QXCrossPromo::~QXCrossPromo() = default;

// Wraps a member function as a file-client callback, with extra values such as an id added at the
// end. The shared answered flag lets the starter tell a refused download from one already answered
// inside the call, as Download may return false in both cases.
template <typename... TBound>
QXFileClientCallback_t QXCrossPromo::Bind(void (QXCrossPromo::*completion)(bool, const std::string &,
                                                                           const std::string &, const QXError *,
                                                                           TBound...),
                                          const std::shared_ptr<bool> &answered, TBound... bound)
{
    std::weak_ptr<bool> alive = m_lifetime;
    return [this, alive, completion, answered, bound...](bool success, const std::string &folder,
                                                         const std::string &fileName, const QXError *error) {
        *answered = true;
        // The object is touched only while m_lifetime exists; the flag above has its own ownership
        // and can be set even after the object is gone.
        if (!alive.expired())
            (this->*completion)(success, folder, fileName, error, bound...);
    };
}

void QXCrossPromo::Download(const std::string &url)
{
    const auto answered = std::make_shared<bool>(false);
    // Set before the start, because an answer inside the call works out the busy state itself and
    // a later assignment would overwrite it.
    m_busy = true;
    const bool started = m_fileClient != nullptr &&
                         m_fileClient->Download(url, Bind(&QXCrossPromo::OnPromoDownloaded, answered),
                                                SHttpTimeoutOptions {}, false, false);
    if (started || *answered)
        return;
    m_busy = false;
    QX_PRINT("Failed to start download for cross promotion file");
}

json_spirit::mObject QXCrossPromo::ReadDocument(const std::string &folder, const std::string &fileName) const
{
    if (m_fileIO == nullptr)
        return json_spirit::mObject();
    return CJSONWrapper(m_fileIO).ReadObject(folder + "/" + fileName, m_fileIO->m_cachePolicy);
}

void QXCrossPromo::UpdateBusy()
{
    // Busy while a document is unanswered or an asset is still in the list.
    m_busy = m_documentsStarted > m_documentsFinished || !m_downloads.empty();
}

int QXCrossPromo::OwnAppID() const
{
    // Without a manager the id is 0, and the promotion list and asset tags are then looked up for
    // application 0.
    return m_manager != nullptr ? m_manager->GetAppID() : 0;
}

void QXCrossPromo::OnPromoDownloaded(bool success, const std::string &folder, const std::string &fileName,
                                     const QXError *error)
{
    // The counters cover one promotion document, so they start again before its applications are
    // requested.
    m_documentsStarted = 0;
    m_documentsFinished = 0;
    if (error != nullptr || !success)
    {
        m_busy = !m_downloads.empty();
        return;
    }
    ParsePromoDownload(ReadDocument(folder, fileName));
    // No application document was even requested, which means the queue was empty and there is
    // nothing to wait for.
    if (m_documentsStarted == 0)
        m_finished = true;
    UpdateBusy();
}

void QXCrossPromo::ParsePromoDownload(const json_spirit::mObject &document)
{
    try
    {
        // The queue is filled in place, so entries added before an exception are kept and the
        // chain still goes on with them.
        ReadPromotionQueue(document, OwnAppID(), static_cast<uint64_t>(m_clock()), m_queue);
    }
    catch (const std::exception &failure)
    {
        QX_PRINT("%s", failure.what());
    }
    DownloadNextAppDoc();
}

// Requests the document of the application at the front of the queue. The entry stays there until
// SkipApp removes it, so the front is the one being worked on.
void QXCrossPromo::DownloadNextAppDoc()
{
    if (m_queue.empty())
    {
        if (m_downloads.empty())
            m_finished = true;
        return;
    }
    const uint32_t appID = m_queue.front();
    const int environment = m_manager != nullptr ? m_manager->GetSession()->GetEnvironment() : 0;
    const std::string url =
        QXEndpoints::GetStorageBaseURL(environment) + "/appdocs/" + std::to_string(appID) + "/appdocs/cross_promotion";
    // Counted before the start, so that an answer inside the call does not make the finished count
    // run ahead.
    ++m_documentsStarted;
    const auto answered = std::make_shared<bool>(false);
    const bool started = m_fileClient != nullptr &&
                         m_fileClient->Download(url, Bind(&QXCrossPromo::OnAppDocDownloaded, answered, appID),
                                                SHttpTimeoutOptions {}, false, false);
    if (started || *answered)
        return;
    // Refused: no answer will come, so this application counts as answered and failed.
    ++m_documentsFinished;
    // Calls back into this method for the next application. Each round removes one entry, so with
    // no file client the chain simply runs through the queue and ends.
    SkipApp();
}

void QXCrossPromo::SkipApp()
{
    if (!m_queue.empty())
        m_queue.erase(m_queue.begin());
    DownloadNextAppDoc();
}

void QXCrossPromo::OnAppDocDownloaded(bool success, const std::string &folder, const std::string &fileName,
                                      const QXError *error, uint32_t appID)
{
    ++m_documentsFinished;
    // The document is read only after a successful download. A count of 0 can also mean that the
    // assets were answered during the parse; if one was registered, the queue is already empty and
    // SkipApp just ends the chain.
    if (error != nullptr || !success || ParseAppPromoDownload(ReadDocument(folder, fileName), appID) == 0)
        SkipApp();
    UpdateBusy();
}

int QXCrossPromo::ParseAppPromoDownload(const json_spirit::mObject &document, uint32_t appID)
{
    // Answers that arrive while the document is read leave the chain to this reader.
    m_parsing = true;
    try
    {
        const std::string link = ReadPromoLink(document, m_promotionKey);
        if (!link.empty())
        {
            const int size = CTextureManager::GetTextureSizeForDevice();
            ReadPromoAssets(document, m_promotionKey, OwnAppID(), [&](const SQXPromoAsset &asset) {
                // A local copy goes to the start call, since an answer inside it may erase the
                // entry from m_downloads.
                SQXPromoDownload download {m_nextDownloadID++, static_cast<int>(appID), asset.name, asset.url,
                                           link, size, asset.tags};
                // Added before the start, because OnAssetDownloaded looks the download up by its
                // id and may run inside that call.
                m_downloads.push_back(download);
                if (StartAssetDownload(download) == eStart::Refused)
                    EraseDownload(download.id);
            });
        }
    }
    catch (const std::exception &failure)
    {
        QX_PRINT("%s", failure.what());
    }
    // Reached after a caught exception too; if the flag stayed set, later asset answers would
    // never move the chain on.
    m_parsing = false;
    // Counts what this application still waits for: 0 when it had no link or no matching asset, or
    // when all its downloads were refused or settled already.
    return static_cast<int>(std::count_if(m_downloads.begin(), m_downloads.end(), [appID](const auto &download) {
        return download.appID == static_cast<int>(appID);
    }));
}

// Tells apart a download that is under way, one that was settled inside the call, and one that
// will never be answered and that the caller must remove.
QXCrossPromo::eStart QXCrossPromo::StartAssetDownload(const SQXPromoDownload &download)
{
    const auto answered = std::make_shared<bool>(false);
    const bool started =
        m_fileClient != nullptr &&
        m_fileClient->Download(ReplaceResToken(download.url, download.textureSize),
                               Bind(&QXCrossPromo::OnAssetDownloaded, answered, download.id), SHttpTimeoutOptions {},
                               false, false);
    if (started)
        return eStart::Started;
    return *answered ? eStart::Answered : eStart::Refused;
}

void QXCrossPromo::EraseDownload(int downloadID)
{
    m_downloads.erase(std::remove_if(m_downloads.begin(), m_downloads.end(),
                                     [downloadID](const auto &download) { return download.id == downloadID; }),
                      m_downloads.end());
}

void QXCrossPromo::OnAssetDownloaded(bool success, const std::string &folder, const std::string &fileName,
                                     const QXError *error, int downloadID)
{
    const auto found = std::find_if(m_downloads.begin(), m_downloads.end(),
                                    [downloadID](const auto &download) { return download.id == downloadID; });
    if (found != m_downloads.end())
    {
        if (error != nullptr || !success)
        {
            // Tried at the device's size, then at each smaller one down to "Low".
            const int before = found->textureSize;
            // Lowered in the list before the retry, so a failure inside that call goes on from the
            // smaller size. An asset that starts one size above the smallest gets two attempts and
            // is then dropped.
            found->textureSize = before - 1;
            // Copied because the start call may change m_downloads and leave found invalid; from
            // here on the entry is reached by its id only.
            const SQXPromoDownload retry = *found;
            const eStart start = before <= kSmallestTextureSize ? eStart::Refused : StartAssetDownload(retry);
            // Answered inside the call: that answer has settled the chain already.
            if (start == eStart::Answered)
                return;
            if (start == eStart::Refused)
                EraseDownload(downloadID);
        }
        else
        {
            // Must come before the erase below, as found refers to the entry being removed.
            RegisterPromo(*found, folder, fileName);
            // One application with a promotion ready is enough.
            m_queue.clear();
            EraseDownload(downloadID);
        }
    }
    if (m_parsing)
        return;
    if (!m_downloads.empty())
    {
        m_busy = true;
        return;
    }
    m_finished = true;
    // Goes on to the next application only if no document is outstanding and no promo has been
    // registered.
    if (m_documentsStarted <= m_documentsFinished && m_promos.empty())
        SkipApp();
    UpdateBusy();
}

void QXCrossPromo::RegisterPromo(const SQXPromoDownload &download, const std::string &folder,
                                 const std::string &fileName)
{
    // Splits at the last dot: "banner.v2.png" gives the texture "banner.v2" and the extension
    // "png". A name without a dot is used whole, with an empty extension.
    const size_t dot = fileName.rfind('.');
    const std::string textureName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    // The size passed on is the one that was finally downloaded, which may be below the device's.
    // The promo is recorded below even when no texture can be added.
    if (m_textureManager != nullptr && m_fileIO != nullptr)
        m_textureManager->AddFileTexture(textureName, folder + "/" + fileName, m_fileIO->m_cachePolicy,
                                         GetTextureTypeFromExtension(extension),
                                         static_cast<eTextureSize>(download.textureSize));
    m_promos.push_back(SQXPromo {download.appID, download.name, textureName, download.link, download.tags});
}

// Gives the earliest registered promo with the tag, or null. The pointer refers into m_promos, so
// do not keep it across further registrations.
const SQXPromo *QXCrossPromo::FindPromo(const std::string &tag) const
{
    const auto found = std::find_if(m_promos.begin(), m_promos.end(),
                                    [&tag](const SQXPromo &promo) { return HasTag(promo.tags, tag); });
    return found == m_promos.end() ? nullptr : &*found;
}

// Keeps registration order and returns an empty list when nothing matches; the pointers have the
// same limit as FindPromo's.
std::vector<const SQXPromo *> QXCrossPromo::FindPromos(const std::string &tag) const
{
    std::vector<const SQXPromo *> found;
    for (const SQXPromo &promo : m_promos)
    {
        if (HasTag(promo.tags, tag))
            found.push_back(&promo);
    }
    return found;
}

// Compares the asset's name from the document, not the texture name taken from the file. Names
// need not be unique, and the first match wins.
const SQXPromo *QXCrossPromo::FindPromoByName(const std::string &name) const
{
    const auto found = std::find_if(m_promos.begin(), m_promos.end(),
                                    [&name](const SQXPromo &promo) { return promo.name == name; });
    return found == m_promos.end() ? nullptr : &*found;
}
