/*
 * Keeps a registry of named textures with their sprite and animation sheets, counts their users,
 * and turns those counts into load and unload requests for a CTextureLoader. A name is registered
 * first, which also creates its empty sheets, and only then can it be loaded or given sprites. The
 * first user sends a load command and the last one leaving sends an unload, either to a command
 * sink or straight to LoadTexture and UnloadTexture. Sprite lookups that miss end at placeholders
 * in the "error" sheet, or at null. The registry lock m_lock is taken before m_spriteLock, never
 * after it.
 */
#include "Graphics/Management/TextureManager.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <atomic>
#include <shared_mutex>
#include <vector>

namespace
{
const char *const kErrorTexture = "error";
const char *const kSpriteNotFound = "sprite_not_found";
const char *const kTextureNotFound = "texture_not_found";
// Replacement chains are set by code; a loop among them must not hang a lookup.
constexpr int kMaxReplacements = 64;
// The screen metrics name qualities up to tablet; ultra comes after it.
constexpr int kTextureQualityUltra = SScreenMetrics::kTextureQualityTablet + 1;

// Shared by all managers and atomic, because sprite lookups read it without holding a lock.
std::atomic<bool> g_legacySpriteFallback {false};
}

// Both pointers may be null. Without a loader LoadTexture does nothing; without file access the
// AddTexture overloads fail, but CreateTexture still works.
CTextureManager::CTextureManager(CTextureLoader *loader, CBaseFileIO *fileIO) : m_loader(loader), m_fileIO(fileIO)
{
    if (m_loader != nullptr)
        m_loader->AttachManager(this);
}

CTextureManager::~CTextureManager()
{
    // The loader may outlive the manager: it must not reach the textures destroyed with it.
    if (m_loader == nullptr)
        return;
    // Detached first, so the loader no longer knows this manager while its textures are being
    // withdrawn.
    m_loader->DetachManager(this);
    std::vector<const CTexture *> textures;
    {
        // The lock covers only the copying of the pointers; it is released before DetachTextures,
        // which may wait for a running decode.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        textures.reserve(m_textures.size());
        for (const auto &entry : m_textures)
            textures.push_back(entry.second->texture.get());
    }
    m_loader->DetachTextures(textures);
}

// Gives the largest size class worth looking for on this screen; any quality not listed counts as
// low.
eTextureSize CTextureManager::GetTextureSizeForDevice()
{
    switch (GetScreenMetrics()->textureQuality)
    {
    case kTextureQualityUltra:
        return eTextureSize_Ultra;
    case SScreenMetrics::kTextureQualityTablet:
        return eTextureSize_Tablet;
    case SScreenMetrics::kTextureQualityHigh:
        return eTextureSize_High;
    default:
        return eTextureSize_Low;
    }
}

// Factor from sheet pixels to low-resolution units: a sprite 200 pixels wide gives 200 in a low
// sheet, 100 in a high or tablet one and 50 in an ultra one. eTextureSize_None has no case, so it
// is logged and gives 1.
float CTextureManager::GetSpriteScale(eTextureSize size)
{
    switch (size)
    {
    case eTextureSize_Low:
        return 1.0f;
    case eTextureSize_High:
    case eTextureSize_Tablet:
        return 0.5f;
    case eTextureSize_Ultra:
        return 0.25f;
    default:
        QX_PRINT("Unhandled texture resolution: %d", static_cast<int>(size));
        return 1.0f;
    }
}

void CTextureManager::SetLegacySpriteFallback(bool enabled)
{
    g_legacySpriteFallback = enabled;
}

bool CTextureManager::IsLegacySpriteFallback()
{
    return g_legacySpriteFallback;
}

// Once a sink is set, use counts no longer load or unload anything directly; an empty sink
// restores the direct calls. No lock is taken, so set it before other threads start using
// textures.
void CTextureManager::SetTextureCommandSink(tTextureCommandSink sink)
{
    m_commandSink = std::move(sink);
}

// Reaches only textures created afterwards, since CreateTexture passes the pointer to their
// constructor and existing ones are not visited.
void CTextureManager::SetFallbackTexture(CTexture *texture)
{
    m_fallbackTexture = texture;
}

// The caller holds m_lock. Entries sit behind unique_ptr, so the returned pointer stays good when
// further textures are registered.
CTextureManager::STextureEntry *CTextureManager::FindEntry(const std::string &name)
{
    auto found = m_textures.find(name);
    return found == m_textures.end() ? nullptr : found->second.get();
}

// Tries the device's own size class, then each smaller one, and returns the first whose file
// exists. A tablet device tries tablet, high and low, but never ultra. This relies on the size
// enumerators being consecutive and rising from low.
eTextureSize CTextureManager::FindTextureSizeClass(const std::string &folder, const std::string &file,
                                                   const std::string &extension, const CFilePolicy &policy)
{
    if (!m_fileIO)
        return eTextureSize_None;
    for (int size = GetTextureSizeForDevice(); size >= eTextureSize_Low; --size)
    {
        // No separator is added after the folder, so a folder that is not empty must end in its
        // own slash.
        const std::string path = folder + GetTextureSizeName(size) + "/" + file + "." + extension;
        if (m_fileIO->FileExists(path, policy))
            return static_cast<eTextureSize>(size);
    }
    return eTextureSize_None;
}

// Looks in the size subfolders first and then in the folder itself, where a file is registered
// with eTextureSize_None. The key is the registry name and may differ from the file name. The file
// must exist even when the key is already registered, although CreateTexture then returns the
// earlier texture unchanged.
CTexture *CTextureManager::AddTexture(const std::string &folder, const std::string &key, const std::string &file,
                                      const eTextureType &type, bool premultiply, const CFilePolicy &policy)
{
    const std::string extension = GetTextureTypeExtension(type);
    const eTextureSize size = FindTextureSizeClass(folder, file, extension, policy);
    std::string path;
    if (size != eTextureSize_None)
    {
        path = folder + GetTextureSizeName(size) + "/" + file + "." + extension;
    }
    else
    {
        path = folder + file + "." + extension;
        if (!m_fileIO || !m_fileIO->FileExists(path, policy))
        {
            // Names only the plain path, the last one tried, not the size subfolders that missed
            // before it.
            QX_PRINT("Texture file '%s' cannot be read: %s", path.c_str(),
                     m_fileIO ? m_fileIO->DescribeReadFailure(path, policy).c_str() : "there is no file access");
            return nullptr;
        }
    }
    return CreateTexture(key, path, type, size, premultiply);
}

CTexture *CTextureManager::AddTexture(const std::string &folder, const std::string &file, const eTextureType &type,
                                      bool premultiply)
{
    // Checked here because the asset policy is a member of m_fileIO; the overload called below
    // would test the pointer too late.
    if (!m_fileIO)
    {
        QX_PRINT("File does not exist '%s', '%s'.", folder.c_str(), file.c_str());
        return nullptr;
    }
    return AddTexture(folder, file, file, type, premultiply, m_fileIO->m_assetPolicy);
}

CTexture *CTextureManager::AddTexture(const std::string &folder, const std::string &file, const eTextureType &type,
                                      bool premultiply, const CFilePolicy &policy)
{
    return AddTexture(folder, file, file, type, premultiply, policy);
}

// Registers a texture without looking for its file. A name already taken returns its existing
// texture, and the other arguments are ignored.
CTexture *CTextureManager::CreateTexture(const std::string &name, const std::string &path, eTextureType type,
                                         eTextureSize sizeClass, bool premultiply)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (STextureEntry *entry = FindEntry(name))
        return entry->texture.get();
    auto entry = std::make_unique<STextureEntry>();
    entry->sizeClass = sizeClass;
    entry->texture = std::make_unique<CTexture>(name, path, type, sizeClass, premultiply, m_fallbackTexture);
    CTexture *texture = entry->texture.get();
    m_textures[name] = std::move(entry);
    const std::unique_lock<std::shared_mutex> sprites(m_spriteLock);
    // Indexing inserts an empty sheet. AddSpriteInfoStruct and AddAnimationStruct refuse names
    // without one, so this is what lets them accept entries for the texture.
    m_sprites[name];
    m_animations[name];
    return texture;
}

// Registers a file by its full path, without checking that it exists, and records which storage
// location the loader is to read it from. A name already registered is returned before the policy
// is looked at.
CTexture *CTextureManager::AddFileTexture(const std::string &name, const std::string &path,
                                          const CFilePolicy &policy, eTextureType type, eTextureSize sizeClass)
{
    if (CTexture *registered = GetTexture(name))
        return registered;
    // The policy is recognised by its address, so a copy with equal contents does not match.
    // Without file access every candidate is null, which matches no reference, and the call ends
    // in the message below.
    const std::pair<const CFilePolicy *, eFileLocation> known[] = {
        {m_fileIO ? &m_fileIO->m_documentPolicy : nullptr, Document},
        {m_fileIO ? &m_fileIO->m_cachePolicy : nullptr, Cache},
        {m_fileIO ? &m_fileIO->m_assetPolicy : nullptr, Asset},
        {m_fileIO ? &m_fileIO->m_externalPolicy : nullptr, External},
    };
    for (const auto &[candidate, location] : known)
    {
        if (candidate != &policy)
            continue;
        CTexture *texture = CreateTexture(name, path, type, sizeClass, false);
        // Must be set before the texture is queued, as the loader picks its read policy from the
        // location.
        texture->SetLocation(location);
        return texture;
    }
    QX_PRINT("Texture '%s' not added: its policy is not one of the file access's", name.c_str());
    return nullptr;
}

// The manager keeps ownership; entries are never erased from the registry, so the pointer is good
// until the manager is destroyed.
CTexture *CTextureManager::GetTexture(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    return entry ? entry->texture.get() : nullptr;
}

bool CTextureManager::HasTexture(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return FindEntry(name) != nullptr;
}

// True from the moment a load is requested, so the texture may still be waiting in the queue. The
// loader's GetTextureState tells how far it has come.
bool CTextureManager::IsTextureLoaded(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    return entry && entry->loaded;
}

// Gives -1 for an unknown name, and CReferenceCounted::kNeverUsed for a texture nobody has used
// yet.
int32_t CTextureManager::GetTextureUseCount(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    return entry ? entry->texture->GetUseCount() : -1;
}

// Requests a load at most once until the texture is unloaded; a repeated call only sends the
// AlreadyLoaded event. The registry lock is held throughout, which fits the loader's lock order of
// registry, queue, listeners.
void CTextureManager::LoadTexture(const std::string &name, uint32_t loadMethod)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    if (!entry)
    {
        QX_PRINT("Texture %s could not be loaded. Add to XML first", name.c_str());
        return;
    }
    CTexture *texture = entry->texture.get();
    if (!m_loader)
        return;
    if (entry->loaded)
    {
        m_loader->NotifyListeners(eTextureLoaderEvent_AlreadyLoaded, texture);
        return;
    }
    // No file to decode, so the texture skips the queue and is completed at once.
    if (texture->GetType() == eTextureType_None)
    {
        m_loader->CompleteTexture(texture);
    }
    else if (loadMethod == eTextureLoadMethod_Now)
    {
        // Queued even though it is decoded on this thread, because Process hands over only what is
        // in the queue. AddToQueue, unlike QueueTexture, starts no thread.
        m_loader->AddToQueue(texture);
        m_loader->LoadTextureNow(texture);
    }
    else
    {
        m_loader->QueueTexture(texture);
    }
    entry->loaded = true;
    // m_loadedTextures holds plain pointers to registry entries and must change together with the
    // loaded flag.
    m_loadedTextures[name] = entry;
}

// Returns false only when the texture is queued or decoded but not yet handed over; nothing has
// changed then and the caller has to try again later. Unknown and unloaded names count as done.
// The texture object and its sheets stay registered, so it can be loaded again.
bool CTextureManager::UnloadTexture(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    if (!entry || !entry->loaded)
        return true;
    CTexture *texture = entry->texture.get();
    if (m_loader)
    {
        const eTextureState state = m_loader->GetTextureState(texture);
        if (state == eTextureState_Queued || state == eTextureState_Decoded)
            return false;
        // The state comes before the removal: RemoveTexture leaves an entry at the head of the
        // queue, and Process drops that one because of its unloaded state.
        m_loader->SetTextureState(texture, eTextureState_Unloaded);
        m_loader->RemoveTexture(texture);
    }
    entry->loaded = false;
    m_loadedTextures.erase(name);
    return true;
}

// Sets the flag without involving the loader, so a later LoadTexture sends only the AlreadyLoaded
// event.
bool CTextureManager::MarkTextureLoaded(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    STextureEntry *entry = FindEntry(name);
    if (!entry)
        return false;
    entry->loaded = true;
    m_loadedTextures[name] = entry;
    return true;
}

// Call it on the render thread, as Process requires.
void CTextureManager::ProcessLoader()
{
    if (m_loader && m_loader->HasQueuedTextures())
        m_loader->Process();
}

// With a sink the command is only passed on, and the sink has to see to the loading. The callers
// here release m_lock first, so the sink does not run under the registry lock.
void CTextureManager::SendCommand(eTextureCommand command, const std::string &name)
{
    if (m_commandSink)
    {
        m_commandSink(command, name);
        return;
    }
    if (command == eTextureCommand_Load)
        LoadTexture(name, eTextureLoadMethod_Thread);
    else
        UnloadTexture(name);
}

// Returns the new count, or -1 for an unknown name. Only the step to 1 sends a load: a first user
// gives 1 and loads, a second gives 2 and sends nothing.
int CTextureManager::StartUsingTexture(const std::string &name)
{
    int32_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        STextureEntry *entry = FindEntry(name);
        if (!entry)
            return -1;
        CTexture *texture = entry->texture.get();
        const int32_t uses = texture->GetUseCount();
        // The never-used marker is not a count, so it is replaced by 1 rather than incremented.
        count = uses == CReferenceCounted::kNeverUsed ? 1 : uses + 1;
        texture->SetUseCount(count);
    }
    if (count == 1)
        SendCommand(eTextureCommand_Load, name);
    return count;
}

// Going from 2 to 1 sends nothing, from 1 to 0 sends an unload. The count never drops below 0, and
// a call at 0 sends the unload again. A texture never used keeps its marker and gets no command.
int CTextureManager::StopUsingTexture(const std::string &name)
{
    int32_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        STextureEntry *entry = FindEntry(name);
        if (!entry)
            return -1;
        CTexture *texture = entry->texture.get();
        const int32_t uses = texture->GetUseCount();
        if (uses == CReferenceCounted::kNeverUsed)
            return uses;
        count = uses > 0 ? uses - 1 : 0;
        texture->SetUseCount(count);
    }
    if (count == 0)
        SendCommand(eTextureCommand_Unload, name);
    return count;
}

// Unloads while leaving the use count alone, so that ResumeTexture can tell whether the texture is
// still wanted. True means the command was sent, not that the texture is already gone.
bool CTextureManager::SuspendTexture(const std::string &name)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        STextureEntry *entry = FindEntry(name);
        if (!entry || !entry->loaded)
            return false;
    }
    SendCommand(eTextureCommand_Unload, name);
    return true;
}

bool CTextureManager::ResumeTexture(const std::string &name)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        STextureEntry *entry = FindEntry(name);
        // Users may have left during the suspension; with a count of 0 or less there is nobody to
        // reload for.
        if (!entry || entry->loaded || entry->texture->GetUseCount() <= 0)
            return false;
    }
    SendCommand(eTextureCommand_Load, name);
    return true;
}

// Returns the last sprite of the chain. If two sprites replace each other, the walk stops after 64
// steps and returns the one it began with. The caller holds m_spriteLock.
SSpriteInfo *CTextureManager::FollowReplacements(SSpriteInfo *info) const
{
    for (int step = 0; step < kMaxReplacements && info && info->replacement; ++step)
        info = info->replacement;
    return info;
}

// sheetFound separates an unknown texture from a sprite missing in a known one, as both return
// null. The result outlives the lock because m_ownedSprites keeps the structures.
SSpriteInfo *CTextureManager::FindSprite(const std::string &texture, const std::string &sprite, bool &sheetFound)
{
    const std::shared_lock<std::shared_mutex> sprites(m_spriteLock);
    auto sheet = m_sprites.find(texture);
    sheetFound = sheet != m_sprites.end();
    if (!sheetFound)
        return nullptr;
    auto found = sheet->second.find(sprite);
    return found == sheet->second.end() ? nullptr : FollowReplacements(found->second);
}

bool CTextureManager::HasErrorSheet()
{
    const std::shared_lock<std::shared_mutex> sprites(m_spriteLock);
    return m_sprites.find(kErrorTexture) != m_sprites.end();
}

// Tries the sheet itself, then the legacy search if enabled, then a placeholder:
// "texture_not_found" for an unknown sheet, "sprite_not_found" for a missing sprite. No sprite
// lock is held between the steps, since a thread must not lock a shared_mutex it already holds.
SSpriteInfo *CTextureManager::GetSpriteInfoPtr(const std::string &texture, const std::string &sprite)
{
    bool sheetFound = false;
    if (SSpriteInfo *found = FindSprite(texture, sprite, sheetFound))
        return found;
    if (!sheetFound)
    {
        if (FirstMiss(texture, sprite))
            QX_PRINT("No texture found with name '%s' while searching for sprite '%s'.", texture.c_str(),
                     sprite.c_str());
        // Ends the recursion: a miss inside the error sheet itself returns null instead of looking
        // there again.
        if (texture == kErrorTexture || !HasErrorSheet())
            return nullptr;
        return GetSpriteInfoPtr(kErrorTexture, kTextureNotFound);
    }

    if (IsLegacySpriteFallback())
    {
        // The names first, under the registry lock alone: the sprite lock is never taken before it.
        const std::string prefix = texture.substr(0, texture.find('_'));
        // For "menu_main" the prefix is "menu", and it may occur anywhere in a name, so "old_menu"
        // is a candidate too. A name without an underscore is used whole.
        std::vector<std::string> candidates;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            for (const auto &candidate : m_textures)
            {
                if (candidate.first.find(prefix) != std::string::npos)
                    candidates.push_back(candidate.first);
            }
        }
        for (const std::string &candidate : candidates)
        {
            bool otherFound = false;
            SSpriteInfo *info = FindSprite(candidate, sprite, otherFound);
            if (info == nullptr)
                continue;
            if (info->texture)
            {
                const std::string message =
                    StringHelper::Format("Found sprite '%s' in '%s' NOT '%s' through legacy fallback",
                                         info->name.c_str(), candidate.c_str(), texture.c_str());
                QXAssert(false, message.c_str());
            }
            // The first candidate holding the sprite wins, whether or not the mismatch was
            // reported.
            return info;
        }
    }

    if (FirstMiss(texture, sprite))
        QX_PRINT("No SSpriteInfo found by the name '%s' in texture '%s'.", sprite.c_str(), texture.c_str());
    if (texture == kErrorTexture || !HasErrorSheet())
        return nullptr;
    return GetSpriteInfoPtr(kErrorTexture, kSpriteNotFound);
}

// True once for each pair of names, so a lookup repeated every frame logs a single line. The pair
// is never forgotten, even if the sprite is registered later. The set has its own mutex because
// lookups can run at the same time.
bool CTextureManager::FirstMiss(const std::string &texture, const std::string &sprite)
{
    const std::lock_guard<std::mutex> lock(m_missLock);
    return m_reportedMisses.emplace(texture, sprite).second;
}

// Asks only whether the name is registered in this sheet: no replacements, fallback or logging.
bool CTextureManager::HasSprite(const std::string &texture, const std::string &sprite)
{
    const std::shared_lock<std::shared_mutex> sprites(m_spriteLock);
    auto sheet = m_sprites.find(texture);
    return sheet != m_sprites.end() && sheet->second.count(sprite) != 0;
}

// Returns a copy of the sheet, which can be walked without a lock, but its pointers lead to the
// manager's own structures. Replacements are not followed.
CTextureManager::tMapStringSpriteInfo CTextureManager::GetSpritesInTexture(const std::string &texture)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        STextureEntry *entry = FindEntry(texture);
        if (!entry || !entry->texture)
        {
            QX_PRINT("Could not find texture with name ('%s').", texture.c_str());
            return tMapStringSpriteInfo();
        }
    }
    const std::shared_lock<std::shared_mutex> sprites(m_spriteLock);
    auto sheet = m_sprites.find(texture);
    return sheet == m_sprites.end() ? tMapStringSpriteInfo() : sheet->second;
}

// Takes over info, which must not be null, and returns the registered structure, or null when the
// texture is unknown. A duplicate name overwrites the existing structure in place, so pointers
// already handed out stay valid and see the new data.
SSpriteInfo *CTextureManager::AddSpriteInfoStruct(const std::string &texture, const std::string &sprite,
                                                  std::unique_ptr<SSpriteInfo> info)
{
    // Logged after the sprite lock is released: the log's own locks are never taken under it.
    bool sheetMissing = false;
    bool duplicate = false;
    SSpriteInfo *registered = nullptr;
    info->placeholder = texture == kErrorTexture;
    {
        const std::unique_lock<std::shared_mutex> sprites(m_spriteLock);
        auto sheet = m_sprites.find(texture);
        sheetMissing = sheet == m_sprites.end();
        if (!sheetMissing)
        {
            auto found = sheet->second.find(sprite);
            duplicate = found != sheet->second.end();
            if (duplicate)
            {
                registered = found->second;
                // A copy, because the assignment below overwrites the name; the registered name
                // must go on matching the key in the sheet.
                const std::string name = registered->name;
                *registered = std::move(*info);
                registered->name = name;
            }
            else
            {
                info->name = sprite;
                // Taken before the move, which leaves info empty. The sheet stores only this plain
                // pointer; m_ownedSprites owns the structure.
                registered = info.get();
                m_ownedSprites.push_back(std::move(info));
                sheet->second[sprite] = registered;
            }
        }
    }
    if (sheetMissing)
        QX_PRINT("Texture Not Found ('%s').", texture.c_str());
    else if (duplicate)
        QX_PRINT("Duplicate sprite info id ('%s').", sprite.c_str());
    return registered;
}

// Unlike with sprites, the first animation under a name stays and a duplicate is discarded when
// info goes out of scope.
void CTextureManager::AddAnimationStruct(const std::string &texture, const std::string &animation,
                                         std::unique_ptr<SAnimationInfo> info)
{
    // Logged after the sprite lock is released, as for sprites.
    bool sheetMissing = false;
    bool duplicate = false;
    {
        const std::unique_lock<std::shared_mutex> sprites(m_spriteLock);
        auto sheet = m_animations.find(texture);
        sheetMissing = sheet == m_animations.end();
        duplicate = !sheetMissing && sheet->second.count(animation) != 0;
        if (!sheetMissing && !duplicate)
        {
            sheet->second[animation] = info.get();
            m_ownedAnimations.push_back(std::move(info));
        }
    }
    if (sheetMissing)
        QX_PRINT("Texture Not Found ('%s').", texture.c_str());
    else if (duplicate)
        QX_PRINT("Duplicate animation info id ('%s').", animation.c_str());
}

// Null for an unknown texture and for an unknown animation alike; there is no placeholder and no
// message, so callers must test the result.
SAnimationInfo *CTextureManager::GetAnimationInfoPtr(const std::string &texture, const std::string &animation)
{
    const std::shared_lock<std::shared_mutex> sprites(m_spriteLock);
    auto sheet = m_animations.find(texture);
    if (sheet == m_animations.end())
        return nullptr;
    auto found = sheet->second.find(animation);
    return found == sheet->second.end() ? nullptr : found->second;
}
