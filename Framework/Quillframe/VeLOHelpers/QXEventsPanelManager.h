#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureLoaderListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBaseFileIO;
class CSpecialEvents;
class CTexture;
class CTextureLoader;
class CTextureManager;
class IBasePointers;
class QXFileClient;
struct QXError;

// One entry of the events panel. Copies share the sprite description.
struct SEventsPanelEntry
{
    std::string id;
    std::string name;
    // After "{{RES}}" resolution.
    std::string imageURL;
    int32_t priority = 0;
    std::string action;
    std::string actionArgument;
    // The image still has to be asked for.
    bool imagePending = true;
    // The image file arrived (or was found cached) and its texture is registered.
    bool imageDownloaded = false;
    bool textureLoaded = false;
    // The URL's last segment.
    std::string imageFile;
    // The image file without its extension; empty until the image arrives.
    std::string textureName;
    // Covers the whole texture; made the first time the texture is loaded.
    std::shared_ptr<SSpriteInfo> spriteInfo;
    // Server milliseconds; the window is start <= t < end.
    uint64_t start = 0;
    uint64_t end = 0;

    bool IsActive(uint64_t now) const { return start <= now && now < end; }
};

// The main menu's news panel: time-windowed entries, each with a picture fetched over https, registered as a
// texture read from the file client's cache folder by its explicit path (the file policies are never changed,
// so a downloaded file can never shadow a bundled asset), and given a sprite once the popup loads it.
//
// Entries are kept in panel order: smaller priority first, then later start first. Image addresses are taken
// only when the URL filter accepts them (https on an allowed host; none without a filter) and their last segment
// is a plain file name of [A-Za-z0-9._-].
//
// Threads: OnTextureEvent runs on whichever thread reports texture events, while the loader holds its listener
// lock; everything else on the main thread. The list lock guards the entries, the texture lock the awaited
// textures; the two are never held together.
class QXEventsPanelManager : public ITextureLoaderListener
{
public:
    using tClock = std::function<uint64_t()>;
    using tURLFilter = std::function<bool(const std::string &url)>;

    static constexpr const char *kResolutionMarker = "{{RES}}";

    // Keeps the pointers' texture manager, texture loader and file access (any may be null; pointers null
    // keeps none); fileClient null is the process-wide one.
    explicit QXEventsPanelManager(IBasePointers *pointers, QXFileClient *fileClient = nullptr);
    // Stops listening to the texture loader; a download still in flight finds nobody to report to.
    ~QXEventsPanelManager() override;
    QXEventsPanelManager(const QXEventsPanelManager &) = delete;
    QXEventsPanelManager &operator=(const QXEventsPanelManager &) = delete;

    // Server milliseconds; the web API's server clock by default.
    void SetClock(tClock clock);
    // Which image addresses may be fetched.
    void SetImageURLFilter(tURLFilter filter);
    void SetTextureSizeOverride(int deviceTextureSize, int imageTextureSize);

    // The device's texture size after the overrides.
    int GetEffectiveTextureSize() const;
    // Every "{{RES}}" replaced by the upper-case name of the effective texture size.
    std::string ResolveImageUrl(const std::string &url) const;

    void AddPanel(const std::string &id, const std::string &name, const std::string &imageURL,
                  const std::string &action, const std::string &actionArgument, const int32_t priority,
                  const uint64_t start, const uint64_t end);
    // Rebuilds the list (and the content hash) from the events with an icon that have not ended.
    void RefreshFromSpecialEvents(CSpecialEvents *events);
    // Once per frame: asks for the next active entry's image (one download at a time); stops listening to the
    // texture loader once nothing is awaited.
    void ProcessDownloads();
    // The file client's completion of an image download.
    void EventImageDownloadCallback(const bool success, const std::string &folder, const std::string &fileName,
                                    const QXError *error);
    // The popup loads that texture and wants its events.
    void RequestPanelTexture(const std::string &textureName);
    void OnTextureEvent(eTextureLoaderEvent event, CTexture *texture);
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override { OnTextureEvent(event, texture); }

    bool HasActivePanel() const;
    // Copies of the active entries in panel order, at most maximum.
    std::vector<SEventsPanelEntry> GetActivePanels(uint64_t maximum) const;
    // The first entry with the id; valid on the main thread until the list next changes.
    const SEventsPanelEntry *FindPanel(const std::string &id) const;
    bool AreActivePanelImagesDownloaded() const;
    bool IsPanelImageDownloaded(const std::string &id) const;
    bool IsPanelTextureLoaded(const std::string &id) const;
    std::string GetPanelTextureName(const std::string &id) const;
    // Summed over the entries added since the last rebuild; the menu's "something new" badge.
    uint32_t GetContentHash() const;

    bool IsDownloading() const { return m_downloading; }
    bool IsListening() const { return m_listening; }

    // A file name made only of [A-Za-z0-9._-], not "." or "..".
    static bool IsPlainImageFileName(const std::string &name);

private:
    uint64_t Now() const;
    // With the list lock held.
    int EffectiveTextureSizeLocked() const;
    std::string ResolveImageUrlLocked(const std::string &url) const;
    const SEventsPanelEntry *FindPanelLocked(const std::string &id) const;
    void OnTextureReady(CTexture *texture);
    void OnTextureUnloaded(CTexture *texture);
    void RemoveAwaited(const std::string &name);
    // Registers the cached file as a texture; false when it cannot be (or a texture of that name reads another
    // file).
    bool RegisterImageTexture(const std::string &folder, const std::string &fileName, const std::string &baseName,
                              const std::string &extension);

    CTextureManager *m_textureManager = nullptr;
    CTextureLoader *m_textureLoader = nullptr;
    CBaseFileIO *m_fileIO = nullptr;
    QXFileClient *m_fileClient;
    tClock m_clock;
    tURLFilter m_urlFilter;

    std::vector<SEventsPanelEntry> m_panels;
    std::map<int, int> m_textureSizeOverrides;
    bool m_downloading = false;
    bool m_listening = false;
    mutable std::mutex m_listLock;
    std::mutex m_textureLock;
    std::vector<std::string> m_awaitedTextures;
    uint32_t m_contentHash = 0;
    // Download completions hold it weakly: one that arrives after the manager is gone does nothing.
    std::shared_ptr<QXEventsPanelManager *> m_self;
};
