#pragma once

#include "Networking/QXAPI/QXFileClient.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CTextureManager;
class QXManager;
struct QXError;

// An image download under way; url keeps its "{{RES}}" tokens.
struct SQXPromoDownload
{
    int id = 0;
    int appID = 0;
    std::string name;
    std::string url;
    std::string link;
    int textureSize = 0;
    std::vector<std::string> tags;
};

// A promotion ready to show: its image is registered with the texture manager under textureName.
struct SQXPromo
{
    int appID = 0;
    std::string name;
    std::string textureName;
    std::string link;
    std::vector<std::string> tags;
};

// One usable asset of a promotion document.
struct SQXPromoAsset
{
    std::string name;
    std::string url;
    std::vector<std::string> tags;
};

// Appends to queue, until it holds three, the application ids of the entries of
// document["promotions"][appID] from the last entry to the first that have started by nowMS and are not appID.
// Throws JSON_PropertyException for a missing or mistyped member; ids appended before stay.
void ReadPromotionQueue(const json_spirit::mObject &document, int appID, uint64_t nowMS,
                        std::vector<uint32_t> &queue);
// The store link of a promotion document for the promotion key, else its "default"; empty when neither.
std::string ReadPromoLink(const json_spirit::mObject &document, const std::string &promotionKey);
// Hands each asset tagged with the promotion key and "appid-<appID>" to use, in order. Throws
// JSON_PropertyException as ReadPromotionQueue; assets handed over before stay handed over.
void ReadPromoAssets(const json_spirit::mObject &document, const std::string &promotionKey, int appID,
                     const std::function<void(const SQXPromoAsset &)> &use);
// Every "{{RES}}" replaced by the upper-case name of the texture size.
std::string ReplaceResToken(const std::string &url, int textureSize);

// Finds which of the maker's other applications to advertise: reads the promotions document, then the
// promotion document of each chosen application in turn, and downloads its images at the device's
// resolution (smaller ones when that fails) until one application has a promotion ready. Main thread only;
// every answer comes from the file client.
class QXCrossPromo
{
public:
    // Reads the device's clock in ms since 1970 UTC.
    using tClock = std::function<int64_t()>;

    // None of the pointers is owned; the texture manager may be null (images are then not registered).
    QXCrossPromo(QXManager *manager, QXFileClient *fileClient, CBaseFileIO *fileIO, CTextureManager *textureManager,
                 std::string promotionKey);
    ~QXCrossPromo();
    QXCrossPromo(const QXCrossPromo &) = delete;
    QXCrossPromo &operator=(const QXCrossPromo &) = delete;

    void SetClock(tClock clock) { m_clock = std::move(clock); }

    // Starts with the promotions document at url (https only). Called while neither busy nor finished.
    void Download(const std::string &url);

    bool IsBusy() const { return m_busy; }
    bool IsFinished() const { return m_finished; }
    const std::vector<SQXPromo> &GetPromos() const { return m_promos; }
    const std::string &GetPlatformKey() const { return m_promotionKey; }

    // Null when no promotion carries the tag (or name).
    const SQXPromo *FindPromo(const std::string &tag) const;
    std::vector<const SQXPromo *> FindPromos(const std::string &tag) const;
    const SQXPromo *FindPromoByName(const std::string &name) const;

    // Completions of the file client.
    void OnPromoDownloaded(bool success, const std::string &folder, const std::string &fileName, const QXError *error);
    void OnAppDocDownloaded(bool success, const std::string &folder, const std::string &fileName, const QXError *error,
                            uint32_t appID);
    void OnAssetDownloaded(bool success, const std::string &folder, const std::string &fileName, const QXError *error,
                           int downloadID);

private:
    enum class eStart
    {
        Started,
        Answered, // the file client failed it inside the call and has called back already
        Refused,  // nothing started and no answer will come
    };

    template <typename... TBound>
    QXFileClientCallback_t Bind(void (QXCrossPromo::*completion)(bool, const std::string &, const std::string &,
                                                                 const QXError *, TBound...),
                                const std::shared_ptr<bool> &answered, TBound... bound);
    int OwnAppID() const;
    void ParsePromoDownload(const json_spirit::mObject &document);
    void DownloadNextAppDoc();
    // Drops the first queued application and tries the next.
    void SkipApp();
    // The number of this application's image downloads under way afterwards.
    int ParseAppPromoDownload(const json_spirit::mObject &document, uint32_t appID);
    eStart StartAssetDownload(const SQXPromoDownload &download);
    void EraseDownload(int downloadID);
    void RegisterPromo(const SQXPromoDownload &download, const std::string &folder, const std::string &fileName);
    json_spirit::mObject ReadDocument(const std::string &folder, const std::string &fileName) const;
    void UpdateBusy();

    bool m_busy = false;
    bool m_finished = false;
    QXManager *m_manager;
    QXFileClient *m_fileClient;
    CBaseFileIO *m_fileIO;
    CTextureManager *m_textureManager;
    int m_documentsStarted = 0;
    int m_documentsFinished = 0;
    int m_nextDownloadID = 1;
    std::string m_promotionKey;
    std::vector<uint32_t> m_queue;
    std::vector<SQXPromoDownload> m_downloads;
    std::vector<SQXPromo> m_promos;
    tClock m_clock;
    // An application's document is being read: answers arriving meanwhile leave the chain to the reader.
    bool m_parsing = false;
    // Answers that come after this reader is gone find it expired.
    std::shared_ptr<bool> m_lifetime;
};
