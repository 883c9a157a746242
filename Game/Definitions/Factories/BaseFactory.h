#pragma once

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CBaseFileIO;
class CGameSystemPointers;
class CTextureManager;

// The definition records of one kind, by name (exact, case-sensitive). Factories of the same kind may share
// one cache; the records die with the last of them. A record, once stored, is never replaced or removed, so
// pointers handed out stay valid for the cache's life.
template <class InfoType>
struct SFactoryData
{
    std::map<std::string, std::unique_ptr<InfoType>> records;
    // Names read once without a record (no file, a file that does not parse, a definition Create refused):
    // later requests answer null without reading or logging again.
    std::set<std::string> unavailable;
    // LoadCacheList has read (or tried to read) the folder's list into this cache through a factory with
    // file access; EnsureCacheListLoaded does not read it again.
    bool listRead = false;
    // The factory lock, shared by every factory over this cache: held over look-up, file read, Create and
    // insertion, and by the factory operations that read or change records or the factory's reader.
    std::recursive_mutex mutex;
};

// The folder list of a definition folder: {"Files": [name, ...]}.
inline constexpr const char *kDefinitionCacheListName = "CacheList.json";

// Reads definition files (one JSON object each) from its folder on first request, keeps the records its
// Create makes from them, and builds products from records through Instantiate. Look-ups and the list take
// the cache's lock; a factory used from two threads locks its own operations as well (GetLock).
template <class InfoType, class ProductType>
class CBaseFactory
{
public:
    using tCache = SFactoryData<InfoType>;
    using tLock = std::unique_lock<std::recursive_mutex>;

    virtual ~CBaseFactory() = default;
    CBaseFactory(const CBaseFactory &) = delete;
    CBaseFactory &operator=(const CBaseFactory &) = delete;

    // The record for the name, made from the given object when the name is not cached yet. An empty name
    // gives null without calling Create.
    virtual InfoType *GetInfo(const json_spirit::mObject &definition, const std::string &name)
    {
        if (name.empty())
            return nullptr;
        const tLock lock(GetLock());
        if (InfoType *cached = Find(name))
            return cached;
        return Store(name, Create(definition), false);
    }

    // The record for the name, read from the definition folder followed by the name when not cached yet. A
    // name without a file is a silent absence; a file that does not parse or that Create refuses is logged
    // once with its path and reason. Either is remembered: the file is not read again.
    virtual InfoType *GetInfo(const std::string &name)
    {
        if (name.empty())
            return nullptr;
        const tLock lock(GetLock());
        if (InfoType *cached = Find(name))
            return cached;
        if (m_pCache->unavailable.count(name) != 0)
            return nullptr;
        const std::string path = m_definitionFolder + name;
        if (m_pFileAccess != nullptr && !m_pFileAccess->FileExists(path, m_pFileAccess->m_assetPolicy))
        {
            m_pCache->unavailable.insert(name);
            return nullptr;
        }
        CJSONWrapper quietReader = m_fileReader;
        quietReader.quietFailures = m_pFileAccess != nullptr;
        const json_spirit::mValue value = quietReader.ReadValue(path, false);
        if (value.type() != json_spirit::obj_type)
        {
            const std::string reason =
                quietReader.lastFailure.empty() ? std::string("not a JSON object") : quietReader.lastFailure;
            QX_PRINT("Definition %s not loaded: %s", path.c_str(), reason.c_str());
            m_pCache->unavailable.insert(name);
            return nullptr;
        }
        return Store(name, Create(value.get_obj()), true);
    }

    // Loads every definition the folder's list names that is not cached yet. A missing or malformed list is
    // logged and loads nothing; records already cached stay where they are.
    virtual void LoadCacheList()
    {
        const tLock lock(GetLock());
        const std::string path = m_definitionFolder + kDefinitionCacheListName;
        const json_spirit::mObject list = m_fileReader.ReadObject(path, false);
        std::vector<std::string> names;
        m_propertyReader.Reset();
        m_propertyReader.properties = &list;
        try
        {
            m_propertyReader.Read("Files", names);
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("Definition list %s not loaded: %s", path.c_str(), error.what());
        }
        m_propertyReader.Reset();
        if (m_pFileAccess != nullptr)
            m_pCache->listRead = true;
        for (const std::string &name : names)
            GetInfo(name);
    }

    // The folder's list, once per cache: for callers that must see every listed definition whatever has
    // been asked for so far.
    void EnsureCacheListLoaded()
    {
        const tLock lock(GetLock());
        if (!m_pCache->listRead)
            LoadCacheList();
    }

    // A new record from one definition object, or null.
    virtual InfoType *Create(const json_spirit::mObject &definition) = 0;
    // A new product from a record; the caller owns it.
    virtual ProductType *Instantiate(InfoType *info) = 0;

    ProductType *InstantiateByName(const std::string &name)
    {
        InfoType *info = GetInfo(name);
        return info == nullptr ? nullptr : Instantiate(info);
    }

    // Gives the factory the bundle it serves, its texture manager and the file access definitions are read
    // through; no file is read before this.
    void Equip(CGameSystemPointers *bundle, CTextureManager *textureManager, CBaseFileIO *fileAccess)
    {
        m_pSystemPointers = bundle;
        m_pTextureManager = textureManager;
        m_pFileAccess = fileAccess;
        m_fileReader = CJSONWrapper(fileAccess);
    }

    const std::shared_ptr<tCache> &GetCache() const { return m_pCache; }
    // The lock of the cache, shared with every factory over it; recursive.
    std::recursive_mutex &GetLock() const { return m_pCache->mutex; }
    const std::string &GetDefinitionFolder() const { return m_definitionFolder; }
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }

protected:
    // An empty cache pointer gives the factory a new cache of its own.
    explicit CBaseFactory(std::shared_ptr<tCache> cache, std::string definitionFolder)
        : m_pCache(cache ? std::move(cache) : std::make_shared<tCache>()),
          m_definitionFolder(std::move(definitionFolder))
    {
    }

    // For a clone: takes the reader, the bundle, the texture manager, the file access and the folder of the
    // original; the cache is whatever the clone was constructed with.
    void CopySettingsFrom(const CBaseFactory &original)
    {
        m_propertyReader = original.m_propertyReader;
        m_pSystemPointers = original.m_pSystemPointers;
        m_pTextureManager = original.m_pTextureManager;
        m_pFileAccess = original.m_pFileAccess;
        m_fileReader = original.m_fileReader;
        m_definitionFolder = original.m_definitionFolder;
    }

    JSON_PropertyReader m_propertyReader;
    CGameSystemPointers *m_pSystemPointers = nullptr;
    CTextureManager *m_pTextureManager = nullptr;
    CBaseFileIO *m_pFileAccess = nullptr;
    CJSONWrapper m_fileReader {nullptr};
    std::shared_ptr<tCache> m_pCache;
    std::string m_definitionFolder;

private:
    InfoType *Find(const std::string &name) const
    {
        const auto found = m_pCache->records.find(name);
        return found == m_pCache->records.end() ? nullptr : found->second.get();
    }

    // A null record is reported; one read from a file is remembered, so that the file is not read again.
    InfoType *Store(const std::string &name, InfoType *created, bool fromFile)
    {
        if (created == nullptr)
        {
            QX_PRINT("Definition %s%s not loaded: its factory refused it", m_definitionFolder.c_str(), name.c_str());
            if (fromFile)
                m_pCache->unavailable.insert(name);
            return nullptr;
        }
        std::unique_ptr<InfoType> owned(created);
        // A Create that cached the same name itself keeps its record; this one is dropped.
        return m_pCache->records.try_emplace(name, std::move(owned)).first->second.get();
    }
};
