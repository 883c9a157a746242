/*
 * Keeps two maps of asset states by type and name, one for assets in use and one for suspended
 * assets, and passes each request on to the texture or font manager. Loader events do not touch
 * these maps directly: TextureEvent folds them into m_noted under a small lock, and the next
 * operation applies them under the bag lock. Each public operation on the maps therefore starts by
 * locking and calling ApplyNotedEvents. Fonts get no events of their own; their state follows the
 * texture they are drawn from.
 */
#include "Utilities/Misc/AssetBag.h"

#include "Platform/Shared/BasePointers.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>
#include <vector>

namespace
{
const char *const kStartUsingFunction = "void CAssetBag::StartUsing(const eAssetType &, const std::string &)";
const char *const kSuspendFunction = "void CAssetBag::Suspend(const eAssetType &, const std::string &)";

// -1 lies outside eAssetState, so a name that is not held differs from Unloaded, which is 0.
int FindState(const std::map<std::string, int> &entries, const std::string &name)
{
    const auto found = entries.find(name);
    return found == entries.end() ? -1 : found->second;
}
}

// A null record, or a null manager in it, is accepted: StartUsing and Suspend then log the name
// and record nothing. The loader must outlive the bag, because the destructor unregisters from it.
CAssetBag::CAssetBag(const IBasePointers *pointers, const std::string &ownerName)
    : m_textureManager(pointers ? pointers->m_pTextureManager : nullptr),
      m_textureLoader(pointers ? pointers->m_pTextureLoader : nullptr),
      m_fontManager(pointers ? pointers->m_pFontManager : nullptr), m_ownerName(ownerName)
{
    if (m_textureLoader)
        m_textureLoader->AddListener(this);
}

CAssetBag::~CAssetBag()
{
    StopUsingAll();
    // Unregistering happens in the destructor body, while m_noted and its lock still exist for an
    // event arriving on the render thread.
    if (m_textureLoader)
        m_textureLoader->RemoveListener(this);
}

bool CAssetBag::IsTextureLoaded(const std::string &textureName) const
{
    return m_textureManager && m_textureManager->IsTextureLoaded(textureName);
}

void CAssetBag::StartUsing(const eAssetType &type, const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Must come before a new entry is made. Otherwise an older noted unload of this texture would
    // later overwrite the fresh Loading state.
    ApplyNotedEvents();
    std::map<std::string, int> &entries = m_used[type];
    if (entries.count(name))
        return;

    if (type == eAssetType_Texture)
    {
        const int uses = m_textureManager ? m_textureManager->StartUsingTexture(name) : -1;
        if (uses == -1)
        {
            CDebugStream::Instance()->Print(__FILE__, kStartUsingFunction, __LINE__, "Texture not found? \"%s\"",
                                            name.c_str());
            return;
        }
        // The first use has only just requested the load.
        if (uses < 2)
            entries[name] = eAssetState_Loading;
        else
            entries[name] = IsTextureLoaded(name) ? eAssetState_Loaded : eAssetState_Loading;
    }
    else
    {
        const int uses = m_fontManager ? m_fontManager->StartUsingFont(name) : -1;
        if (uses < 0)
        {
            CDebugStream::Instance()->Print(__FILE__, kStartUsingFunction, __LINE__, "Font not found? %s",
                                            name.c_str());
            return;
        }
        // The font counts as loaded once its texture is; later events for that texture reach this
        // entry through ApplyNotedEvents.
        const std::string textureName = m_fontManager->GetFontTextureName(name);
        entries[name] = IsTextureLoaded(textureName) ? eAssetState_Loaded : eAssetState_Loading;
    }
}

void CAssetBag::StopUsing(const eAssetType &type, const std::string &name, bool erase)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    std::map<std::string, int> &entries = m_used[type];
    const auto found = entries.find(name);
    if (found == entries.end())
        return;
    if (type == eAssetType_Texture)
    {
        if (m_textureManager)
            m_textureManager->StopUsingTexture(name);
    }
    else if (m_fontManager)
    {
        m_fontManager->StopUsingFont(name);
    }
    // StopUsingAll passes false because it is iterating over this same map, and erasing the entry
    // would invalidate its iterator.
    if (erase)
        entries.erase(found);
}

void CAssetBag::StopUsingAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    for (const auto &typeEntries : m_used)
    {
        // The nested call may apply new events. That changes states and can add an empty map for a
        // type, neither of which invalidates std::map iterators.
        for (const auto &entry : typeEntries.second)
            StopUsing(typeEntries.first, entry.first, false);
    }
    // Resume works on a copy: a resume records into the suspended map.
    const tAssetMap suspended = m_suspended;
    for (const auto &typeEntries : suspended)
    {
        for (const auto &entry : typeEntries.second)
            Resume(typeEntries.first, entry.first);
    }
    m_used.clear();
    m_suspended.clear();
}

void CAssetBag::Suspend(const eAssetType &type, const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    if (type == eAssetType_Texture)
    {
        // The bag's used map is not consulted, so a name can be suspended without being in use
        // here. Suspending a name again sets its entry back to Unloaded.
        if (m_textureManager && m_textureManager->SuspendTexture(name))
            m_suspended[type][name] = eAssetState_Unloaded;
        else
            CDebugStream::Instance()->Print(__FILE__, kSuspendFunction, __LINE__, "Texture not found? \"%s\"",
                                            name.c_str());
    }
    else
    {
        if (m_fontManager && m_fontManager->SuspendFont(name))
            m_suspended[type][name] = eAssetState_Unloaded;
        else
            CDebugStream::Instance()->Print(__FILE__, kSuspendFunction, __LINE__, "Font not found? %s", name.c_str());
    }
}

void CAssetBag::Resume(const eAssetType &type, const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    std::map<std::string, int> &entries = m_suspended[type];
    const auto found = entries.find(name);
    if (found == entries.end())
        return;
    bool resumed = false;
    if (type == eAssetType_Texture)
        resumed = m_textureManager && m_textureManager->ResumeTexture(name);
    else
        resumed = m_fontManager && m_fontManager->ResumeFont(name);
    // The entry stays in the suspended map so that AreAllLoaded waits for the reload. An event
    // raised during the manager call is only noted, so it is applied after Loading has been set
    // here and can still end the resume.
    found->second = resumed ? eAssetState_Loading : eAssetState_Failed;
}

// Only Loading holds the answer back: an empty bag gives true, and so do entries that are
// Unloaded, such as suspended ones.
bool CAssetBag::AreAllLoaded()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    for (const tAssetMap *map : {&m_used, &m_suspended})
    {
        for (const auto &typeEntries : *map)
        {
            for (const auto &entry : typeEntries.second)
            {
                if (entry.second == eAssetState_Loading)
                    return false;
            }
        }
    }
    return true;
}

int CAssetBag::GetUsedState(const eAssetType &type, const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    const auto found = m_used.find(type);
    return found == m_used.end() ? -1 : FindState(found->second, name);
}

int CAssetBag::GetSuspendedState(const eAssetType &type, const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ApplyNotedEvents();
    const auto found = m_suspended.find(type);
    return found == m_suspended.end() ? -1 : FindState(found->second, name);
}

// Must not take the bag lock: the caller already holds locks that come after it in the lock order,
// so waiting for it here could deadlock. For that reason events of all textures are noted, and
// those the bag does not hold are dropped when applied. Only the name is kept, not the texture
// pointer.
void CAssetBag::TextureEvent(eTextureLoaderEvent event, CTexture *texture)
{
    if (!texture)
        return;
    int result = -1;
    switch (event)
    {
    case eTextureLoaderEvent_Loaded:
    case eTextureLoaderEvent_AlreadyLoaded:
        result = eAssetState_Loaded;
        break;
    case eTextureLoaderEvent_Failed:
        result = eAssetState_Failed;
        break;
    case eTextureLoaderEvent_Unloaded:
        result = eAssetState_Unloaded;
        break;
    default:
        return;
    }
    std::lock_guard<std::mutex> lock(m_eventLock);
    SNotedEvents &noted = m_noted[texture->m_name];
    // Loaded followed by Unloaded leaves used at Unloaded but resumed at Loaded.
    noted.used = result;
    // An unload does not end a resume; the first load or failure does.
    if (noted.resumed == -1 && result != eAssetState_Unloaded)
        noted.resumed = result;
}

void CAssetBag::ApplyNotedEvents()
{
    std::map<std::string, SNotedEvents> noted;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // Swapping keeps the event lock short, so the render thread does not wait while the font
        // manager is queried.
        noted.swap(m_noted);
    }
    for (const auto &texture : noted)
        ApplyNotedEvents(texture.first, texture.second);
}

void CAssetBag::ApplyNotedEvents(const std::string &textureName, const SNotedEvents &noted)
{
    // The texture itself, and every font drawn from it.
    std::vector<std::pair<eAssetType, std::string>> affected;
    if (m_used[eAssetType_Texture].count(textureName) || m_suspended[eAssetType_Texture].count(textureName))
        affected.emplace_back(eAssetType_Texture, textureName);
    if (m_fontManager)
    {
        // Used as a set: a font both used and suspended is listed once.
        std::map<std::string, bool> fonts;
        for (const tAssetMap *map : {&m_used, &m_suspended})
        {
            const auto found = map->find(eAssetType_Font);
            if (found == map->end())
                continue;
            for (const auto &entry : found->second)
                fonts[entry.first] = true;
        }
        for (const auto &font : fonts)
        {
            if (m_fontManager->GetFontTextureName(font.first) == textureName)
                affected.emplace_back(eAssetType_Font, font.first);
        }
    }

    for (const auto &asset : affected)
    {
        std::map<std::string, int> &used = m_used[asset.first];
        std::map<std::string, int> &suspended = m_suspended[asset.first];
        const auto usedEntry = used.find(asset.second);
        const auto suspendedEntry = suspended.find(asset.second);
        if (usedEntry != used.end() && noted.used != -1)
            usedEntry->second = noted.used;
        // An entry still Unloaded has not been resumed yet, so a load caused by another user
        // leaves it alone.
        if (suspendedEntry != suspended.end() && suspendedEntry->second == eAssetState_Loading && noted.resumed != -1)
            suspendedEntry->second = noted.resumed;
    }
}
