// The texture manager's compound-sprite cache. It lives with the stage reader
// so that the texture library does not depend on it.
#include "Graphics/Management/TextureManager.h"

#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/StageLoader.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

// A hit adds one to the definition's useCount; a miss gives null. The cache keeps ownership of
// what the pointer refers to.
SCompoundSprite *CTextureManager::GetCompoundPtr(const std::string &key, bool logMissing)
{
    std::lock_guard<std::recursive_mutex> guard(m_compoundLock);
    auto cached = m_compounds.find(key);
    if (cached == m_compounds.end())
    {
        if (logMissing)
            QX_PRINT("No SCompoundSprite found by the name ('%s').", key.c_str());
        return nullptr;
    }
    ++cached->second->useCount;
    return cached->second.get();
}

// The first definition under a key wins: a duplicate is dropped and the cached one returned. The
// lookup comes before the null check, so a null definition still yields an existing entry.
SCompoundSprite *CTextureManager::AddCompoundStruct(const std::string &key, std::shared_ptr<SCompoundSprite> definition,
                                                    bool logDuplicates)
{
    std::lock_guard<std::recursive_mutex> guard(m_compoundLock);
    auto cached = m_compounds.find(key);
    if (cached != m_compounds.end())
    {
        if (logDuplicates)
            QX_PRINT("Duplicate compound info id ('%s').", key.c_str());
        return cached->second.get();
    }
    if (definition == nullptr)
        return nullptr;
    definition->name = key;
    return m_compounds.emplace(key, std::move(definition)).first->second.get();
}

SCompoundSprite *CTextureManager::LoadCompound(const std::string &folder, const std::string &name, bool keepOnFailure)
{
    // Reading a stage can come back here for a nested compound on the same thread, so the lock has
    // to be recursive.
    std::lock_guard<std::recursive_mutex> guard(m_compoundLock);
    const std::string key = folder + name;
    if (SCompoundSprite *cached = GetCompoundPtr(key, false))
        return cached;

    auto open = std::find_if(m_openStages.begin(), m_openStages.end(),
                             [&key](const std::pair<std::string, bool> &stage) { return stage.first == key; });
    if (open != m_openStages.end())
    {
        // Reading it again would never end; the stage that closes the loop is refused.
        QX_PRINT("CTextureManager: Stage file (%s) includes itself", key.c_str());
        // The mark goes on the stage still being read further up the stack. When A holds B and B
        // holds A, the inner request for A marks A's entry, and A is rejected once its own read
        // returns.
        open->second = true;
        return nullptr;
    }

    auto definition = std::make_shared<SCompoundSprite>();
    definition->name = name;
    definition->folder = folder;
    m_openStages.emplace_back(key, false);
    bool loaded = CStageLoader::Load(this, m_fileIO, folder, name, *definition, keepOnFailure);
    // Nested loads have popped their entries by now, so the last one belongs to this stage.
    const bool includesItself = m_openStages.back().second;
    m_openStages.pop_back();
    if (loaded && includesItself)
    {
        QX_PRINT("CTextureManager: Rejected stage file (%s): it includes itself", key.c_str());
        definition->Clear();
        loaded = false;
    }
    // With keepOnFailure the emptied definition is cached as well, so the next request is a hit
    // and does not read the file again.
    if (!loaded && !keepOnFailure)
        return nullptr;
    return m_compounds.emplace(key, std::move(definition)).first->second.get();
}
