/*
 * Turns special events with icons into a sorted list of panel entries and carries each picture
 * from address to sprite. A refresh refills the list, ProcessDownloads fetches pending images one
 * at a time, the completion registers the file as a texture, and loader events then create the
 * sprite and switch the loaded flag. The steps meet through names: the file name joins a download
 * to its entries, the texture name joins a loader event to them. Methods ending in Locked expect
 * m_listLock to be held already, because the mutex is not recursive.
 */
#include "VeLOHelpers/QXEventsPanelManager.h"

#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace
{
// An address ending in "/news/pic.png" gives "pic.png". One that ends in a slash gives an empty
// name, and a query string stays attached; IsPlainImageFileName refuses both.
std::string EventsPanelImageFile(const std::string &url)
{
    const std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// A strict ordering, as sorting requires: two entries equal in both fields compare false either
// way. With (priority, start), the order is (1, 50), (1, 20), (2, 90).
bool EventsPanelComesFirst(const SEventsPanelEntry &a, const SEventsPanelEntry &b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return a.start > b.start;
}

// The engine's 32-bit content checksum (variant B of the CRC) of the id, plus that of the start's eight
// little-endian bytes.
uint32_t EventsPanelHash(const std::string &id, uint64_t start)
{
    // Shifting, rather than copying the integer's memory, gives the same bytes on any platform: a
    // start of 0x0102 becomes 02 01 followed by six zeros.
    unsigned char bytes[8];
    for (unsigned int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(start >> (8 * i));
    return CalculateCRC32B(id.data(), static_cast<unsigned int>(id.size())) + CalculateCRC32B(bytes, 8);
}
} // namespace

// m_self owns only a small cell holding this pointer, never the manager itself. Downloads take
// weak copies of it, which expire when the destructor resets it.
QXEventsPanelManager::QXEventsPanelManager(IBasePointers *pointers, QXFileClient *fileClient)
    : m_fileClient(fileClient), m_self(std::make_shared<QXEventsPanelManager *>(this))
{
    if (pointers != nullptr)
    {
        m_textureManager = pointers->m_pTextureManager;
        m_textureLoader = pointers->m_pTextureLoader;
        m_fileIO = pointers->m_pFileIO;
    }
}

QXEventsPanelManager::~QXEventsPanelManager()
{
    // Waits, through the loader's listener lock, for an event being delivered to this manager.
    if (m_listening && m_textureLoader != nullptr)
        m_textureLoader->RemoveListener(this);
    m_listening = false;
    m_self.reset();
}

// Takes no lock, since Now is the one reader of m_clock and the texture event path never calls it.
// An empty function brings back the server clock.
void QXEventsPanelManager::SetClock(tClock clock)
{
    m_clock = std::move(clock);
}

// Judges entries added from now on; those already in the list stay. An empty filter makes AddPanel
// refuse every image.
void QXEventsPanelManager::SetImageURLFilter(tURLFilter filter)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    m_urlFilter = std::move(filter);
}

// Entries already in the list keep the address they were resolved to, while a sprite made after
// this call takes its scale from the new size.
void QXEventsPanelManager::SetTextureSizeOverride(int deviceTextureSize, int imageTextureSize)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    m_textureSizeOverrides[deviceTextureSize] = imageTextureSize;
}

// With an override of 2048 to 1024, a 2048 device gets 1024; a device size that has no override is
// returned unchanged.
int QXEventsPanelManager::EffectiveTextureSizeLocked() const
{
    const int device = CTextureManager::GetTextureSizeForDevice();
    const auto found = m_textureSizeOverrides.find(device);
    return found != m_textureSizeOverrides.end() ? found->second : device;
}

int QXEventsPanelManager::GetEffectiveTextureSize() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return EffectiveTextureSizeLocked();
}

std::string QXEventsPanelManager::ResolveImageUrlLocked(const std::string &url) const
{
    std::string name = GetTextureSizeName(EffectiveTextureSizeLocked());
    // The lambda takes unsigned char because std::toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return StringHelper::Replace(url, kResolutionMarker, name);
}

std::string QXEventsPanelManager::ResolveImageUrl(const std::string &url) const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return ResolveImageUrlLocked(url);
}

// No slash is accepted, and the leading dot test rules out "." and "..", so the name cannot point
// outside the folder it is appended to. "event_01.png" passes; ".png" and "a b.png" do not.
// Explicit ranges keep the result independent of the locale.
bool QXEventsPanelManager::IsPlainImageFileName(const std::string &name)
{
    if (name.empty() || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

uint64_t QXEventsPanelManager::Now() const
{
    if (m_clock)
        return m_clock();
    // A server time of zero or less becomes 0, under which an entry with a later start is
    // inactive. Cast directly, a negative time would become a huge unsigned value.
    const int64_t now = QXManager::Instance()->GetServerTime();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

void QXEventsPanelManager::AddPanel(const std::string &id, const std::string &name, const std::string &imageURL,
                                    const std::string &action, const std::string &actionArgument,
                                    const int32_t priority, const uint64_t start, const uint64_t end)
{
    if (imageURL.empty())
    {
        QX_PRINT("Attempting to add event panel with empty url for event '%s'(%s)", name.c_str(), id.c_str());
        return;
    }
    // Held from resolving to inserting, so size, filter and list agree. The filter therefore runs
    // under this lock and must not call back into methods that take it.
    std::lock_guard<std::mutex> lock(m_listLock);
    // The filter, the file name and the duplicate test all work on the resolved address, which is
    // the one downloaded later.
    const std::string resolved = ResolveImageUrlLocked(imageURL);
    if (!m_urlFilter || !m_urlFilter(resolved))
    {
        QX_PRINT("Event panel for event '%s'(%s) skipped: its image is not an https address on an allowed host",
                 name.c_str(), id.c_str());
        return;
    }
    const std::string file = EventsPanelImageFile(resolved);
    if (!IsPlainImageFileName(file))
    {
        QX_PRINT("Event panel for event '%s'(%s) skipped: its image file name is not plain", name.c_str(),
                 id.c_str());
        return;
    }
    // A repeat is dropped before it can reach the hash. Name, action and end are not compared, so
    // the first copy's values stay; the same id with another image, priority or start becomes an
    // entry of its own.
    for (const SEventsPanelEntry &entry : m_panels)
    {
        if (entry.id == id && entry.imageURL == resolved && entry.priority == priority && entry.start == start)
            return;
    }
    SEventsPanelEntry entry;
    entry.id = id;
    entry.name = name;
    entry.imageURL = resolved;
    entry.priority = priority;
    entry.action = action;
    entry.actionArgument = actionArgument;
    entry.imageFile = file;
    entry.start = start;
    entry.end = end;
    m_panels.push_back(std::move(entry));
    // The stable sort leaves entries of equal priority and start in the order they were added.
    std::stable_sort(m_panels.begin(), m_panels.end(), EventsPanelComesFirst);
    // Unsigned addition wraps and ignores order, so the same events served in another order give
    // the same hash. A changed image or priority alone does not alter an entry's share.
    m_contentHash += EventsPanelHash(id, start);
}

void QXEventsPanelManager::RefreshFromSpecialEvents(CSpecialEvents *events)
{
    {
        // The lock ends with this block because AddPanel takes it again for each event. The new
        // entries start with no texture name or sprite and their image pending, so pictures
        // already fetched pass through ProcessDownloads again.
        std::lock_guard<std::mutex> lock(m_listLock);
        m_panels.clear();
        m_contentHash = 0;
    }
    if (events == nullptr)
        return;
    const uint64_t now = Now();
    // Clamped because the event query takes a signed time; a larger unsigned value would turn
    // negative in the cast.
    const int64_t time = now > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(now);
    for (const CSpecialEvents::SpecialEvent *event : events->GetEventsWithIcon(time))
    {
        AddPanel(event->id, event->type, event->icon, std::string(), std::string(),
                 static_cast<int32_t>(event->priority), static_cast<uint64_t>(event->start),
                 static_cast<uint64_t>(event->end));
    }
}

void QXEventsPanelManager::ProcessDownloads()
{
    // Kept across the loop's rounds, so one call looks at each entry at most once. With A cached,
    // B not cached and C pending, A is registered at once, B starts a download and C waits for a
    // later call.
    std::size_t index = 0;
    while (!m_downloading)
    {
        std::string url;
        std::string file;
        {
            // The entry's strings are copied out and the lock dropped before the client is called,
            // because the completion takes the same lock and may run within this call.
            std::lock_guard<std::mutex> lock(m_listLock);
            const uint64_t now = Now();
            for (; index < m_panels.size(); ++index)
            {
                SEventsPanelEntry &entry = m_panels[index];
                if (entry.imagePending && entry.IsActive(now))
                {
                    // Asked for once: a failure waits for the next rebuild.
                    entry.imagePending = false;
                    url = entry.imageURL;
                    file = entry.imageFile;
                    ++index;
                    break;
                }
            }
        }
        // AddPanel admits no entry with an empty address, so empty here means that no active entry
        // is waiting.
        if (url.empty())
            break;
        QXFileClient &client = m_fileClient != nullptr ? *m_fileClient : QXFileClient::Instance();
        const std::string folder = QXFileClient::GetURLCacheFolder(url);
        // A cached file goes straight to the completion. m_downloading stays false, so the loop
        // moves on to the next entry in the same frame.
        if (client.IsFileCached(folder + "/" + file))
        {
            EventImageDownloadCallback(true, folder, file, nullptr);
            continue;
        }
        // Set before the call because the completion may run inside Download and clear it; set
        // afterwards, it would stay true and block further downloads.
        m_downloading = true;
        std::weak_ptr<QXEventsPanelManager *> self = m_self;
        const bool started = client.Download(
            url,
            [self](bool success, const std::string &doneFolder, const std::string &doneFile, const QXError *error) {
                if (std::shared_ptr<QXEventsPanelManager *> manager = self.lock())
                    (*manager)->EventImageDownloadCallback(success, doneFolder, doneFile, error);
            },
            SHttpTimeoutOptions {}, false, false);
        // A download that failed at once has reported already.
        if (!started && m_downloading)
        {
            // The flag still being set shows that no completion ran. Reporting the refusal here
            // clears it, and the loop goes on to the next entry.
            const QXError refused(1, "Failed to send http request for events panel image file", "", "", -1);
            EventImageDownloadCallback(false, "", "", &refused);
        }
    }
    bool awaiting = false;
    {
        // Only the answer is kept, and the lock is released before RemoveListener. The loader
        // delivers events under its own lock and this class then takes the texture lock, so
        // holding both here in the opposite order could deadlock.
        std::lock_guard<std::mutex> lock(m_textureLock);
        awaiting = !m_awaitedTextures.empty();
    }
    if (!awaiting && m_listening)
    {
        if (m_textureLoader != nullptr)
            m_textureLoader->RemoveListener(this);
        m_listening = false;
    }
}

bool QXEventsPanelManager::RegisterImageTexture(const std::string &folder, const std::string &fileName,
                                                const std::string &baseName, const std::string &extension)
{
    if (m_textureManager == nullptr || m_fileIO == nullptr)
        return false;
    const std::string path = folder + "/" + fileName;
    // This getter takes the list lock, so the whole method must run without it.
    const int size = GetEffectiveTextureSize();
    CTexture *texture = m_textureManager->AddFileTexture(baseName, path, m_fileIO->m_cachePolicy,
                                                         GetTextureTypeFromExtension(extension),
                                                         static_cast<eTextureSize>(size));
    if (texture == nullptr)
        return false;
    // The manager may answer with a texture already registered under this name. Comparing path and
    // location keeps an entry from showing some other file's picture.
    if (texture->GetPath() != path || texture->GetLocation() != Cache)
    {
        QX_PRINT("Events panel image '%s' not shown: a texture of that name reads another file", baseName.c_str());
        return false;
    }
    return true;
}

void QXEventsPanelManager::EventImageDownloadCallback(const bool success, const std::string &folder,
                                                      const std::string &fileName, const QXError *error)
{
    // Cleared before any return, so a failed image does not hold up the ones behind it.
    m_downloading = false;
    // An error object counts as failure even when success is true.
    if (!success || error != nullptr)
    {
        if (error == nullptr || (error->code == 0 && error->reason.empty() && error->type.empty() && error->fix.empty()))
            QX_PRINT("File download failed for %s with no or invalid error (possible missing file upload)",
                     fileName.c_str());
        else
            QX_PRINT("File download failed for %s with error.\nReason: %s\nType: %s\nFix: %s\nError Code: %i",
                     fileName.c_str(), error->reason.c_str(), error->type.c_str(), error->fix.c_str(), error->code);
        return;
    }
    // Tested again because this name comes from the file client, not from the entry that AddPanel
    // checked.
    if (!IsPlainImageFileName(fileName))
    {
        QX_PRINT("Events panel image not registered: the file name is not plain");
        return;
    }
    // Splits at the last dot: "pic.v2.png" gives "pic.v2" and "png". A name without a dot is used
    // whole, with an empty extension.
    const std::size_t dot = fileName.rfind('.');
    const std::string baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    // Before the list lock: the texture manager's lock may be held by a thread that reports texture events.
    if (!RegisterImageTexture(folder, fileName, baseName, extension))
        return;
    std::lock_guard<std::mutex> lock(m_listLock);
    // Goes through the whole list because several events may share a picture; clearing their
    // pending flags spares a second request. If the list was rebuilt during the download, the new
    // entries with this file name are the ones updated.
    for (SEventsPanelEntry &entry : m_panels)
    {
        if (entry.imageFile != fileName)
            continue;
        entry.imagePending = false;
        entry.textureName = baseName;
        entry.imageDownloaded = true;
    }
}

void QXEventsPanelManager::RequestPanelTexture(const std::string &textureName)
{
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        // The same name may be queued twice; RemoveAwaited erases every copy, so one event settles
        // all requests for it.
        m_awaitedTextures.push_back(textureName);
    }
    // Registered after the texture lock is released: the loader calls listeners under its own lock.
    if (!m_listening && m_textureLoader != nullptr)
    {
        m_textureLoader->AddListener(this);
        m_listening = true;
    }
}

void QXEventsPanelManager::OnTextureEvent(eTextureLoaderEvent event, CTexture *texture)
{
    if (texture == nullptr)
        return;
    switch (event)
    {
    case eTextureLoaderEvent_Loaded:
        // A loaded event for a texture that is not yet finished is ignored, and its name stays
        // awaited.
        if (texture->GetState() == eTextureState_Finished)
            OnTextureReady(texture);
        break;
    case eTextureLoaderEvent_AlreadyLoaded:
        OnTextureReady(texture);
        break;
    case eTextureLoaderEvent_Failed:
        // Only the wait ends: the entry keeps its registered texture name, so the popup can
        // request it again.
        RemoveAwaited(texture->GetName());
        break;
    case eTextureLoaderEvent_Unloaded:
        OnTextureUnloaded(texture);
        break;
    default:
        break;
    }
}

// Takes the texture lock itself, so callers run it before they take the list lock.
void QXEventsPanelManager::RemoveAwaited(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_textureLock);
    m_awaitedTextures.erase(std::remove(m_awaitedTextures.begin(), m_awaitedTextures.end(), name),
                            m_awaitedTextures.end());
}

void QXEventsPanelManager::OnTextureReady(CTexture *texture)
{
    // The loader reports textures of all kinds; those whose name matches no entry pass through
    // without effect.
    const std::string &name = texture->GetName();
    RemoveAwaited(name);
    std::lock_guard<std::mutex> lock(m_listLock);
    for (SEventsPanelEntry &entry : m_panels)
    {
        if (entry.textureName != name)
            continue;
        // Made once and kept when the texture is unloaded, so a reload only sets the flag again
        // and copies handed out earlier still share the same sprite.
        if (entry.spriteInfo == nullptr)
        {
            const float scale =
                CTextureManager::GetSpriteScale(static_cast<eTextureSize>(EffectiveTextureSizeLocked()));
            const int32_t width = texture->GetWidth();
            const int32_t height = texture->GetHeight();
            auto sprite = std::make_shared<SSpriteInfo>(MakeSpriteInfo(
                width, height, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), scale, scale, 0.0f,
                0.0f, CVec2(0.0f, 0.0f)));
            sprite->texture = texture;
            sprite->name = name;
            entry.spriteInfo = std::move(sprite);
        }
        entry.textureLoaded = true;
    }
}

void QXEventsPanelManager::OnTextureUnloaded(CTexture *texture)
{
    const std::string &name = texture->GetName();
    RemoveAwaited(name);
    std::lock_guard<std::mutex> lock(m_listLock);
    for (SEventsPanelEntry &entry : m_panels)
    {
        // The sprite and its texture pointer stay in place; textureLoaded is what tells whether
        // the picture can be drawn.
        if (entry.textureName == name)
            entry.textureLoaded = false;
    }
}

bool QXEventsPanelManager::HasActivePanel() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    const uint64_t now = Now();
    return std::any_of(m_panels.begin(), m_panels.end(),
                       [now](const SEventsPanelEntry &entry) { return entry.IsActive(now); });
}

std::vector<SEventsPanelEntry> QXEventsPanelManager::GetActivePanels(uint64_t maximum) const
{
    std::vector<SEventsPanelEntry> found;
    std::lock_guard<std::mutex> lock(m_listLock);
    const uint64_t now = Now();
    for (const SEventsPanelEntry &entry : m_panels)
    {
        // Counts only what was accepted: a maximum of 2 over active, ended, active, active returns
        // the first and third. A maximum of 0 returns nothing.
        if (found.size() >= maximum)
            break;
        if (entry.IsActive(now))
            found.push_back(entry);
    }
    return found;
}

// Ids may repeat, and the first in panel order wins, so the queries by id describe the entry with
// the smallest priority value.
const SEventsPanelEntry *QXEventsPanelManager::FindPanelLocked(const std::string &id) const
{
    for (const SEventsPanelEntry &entry : m_panels)
    {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

const SEventsPanelEntry *QXEventsPanelManager::FindPanel(const std::string &id) const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return FindPanelLocked(id);
}

// Also true when no entry is active, so pair it with HasActivePanel where an empty panel matters.
bool QXEventsPanelManager::AreActivePanelImagesDownloaded() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    const uint64_t now = Now();
    return std::none_of(m_panels.begin(), m_panels.end(), [now](const SEventsPanelEntry &entry) {
        return entry.IsActive(now) && !entry.imageDownloaded;
    });
}

bool QXEventsPanelManager::IsPanelImageDownloaded(const std::string &id) const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    const SEventsPanelEntry *entry = FindPanelLocked(id);
    return entry != nullptr && entry->imageDownloaded;
}

bool QXEventsPanelManager::IsPanelTextureLoaded(const std::string &id) const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    const SEventsPanelEntry *entry = FindPanelLocked(id);
    return entry != nullptr && entry->textureLoaded;
}

// An unknown id and an image that has not arrived both give an empty name.
std::string QXEventsPanelManager::GetPanelTextureName(const std::string &id) const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    const SEventsPanelEntry *entry = FindPanelLocked(id);
    return entry != nullptr ? entry->textureName : std::string();
}

uint32_t QXEventsPanelManager::GetContentHash() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_contentHash;
}
