#pragma once

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class IBasePointers;

namespace DataListDetail
{
// The bundle's file access; null for no bundle.
CBaseFileIO *FileAccess(IBasePointers *bundle);
// MD5 hex digest of the array written as compact JSON.
std::string Digest(const json_spirit::mArray &array);
// The folder's listed file names; throws the JSON reader's
// exceptions for a list without a "Files" array of texts.
std::vector<std::string> ReadFolderList(const std::string &folder, CBaseFileIO *fileAccess);
json_spirit::mObject ReadDefinition(const std::string &path, CBaseFileIO *fileAccess);
// The first non-empty piece of the file name split at '.'; empty when there is none.
std::string BaseName(const std::string &fileName);
}

// Ordered, keyed records of one kind, built at once from an array (the server's settings) or from a
// definition folder, looked up by key or by position. The list owns its records; pointers handed out stay
// valid until the next Clear (every rebuild that is not skipped starts with one), unless the list keeps
// retired records alive (RetireRecords). Main thread only.
template <class InfoType>
class CBaseDataList
{
public:
    CBaseDataList() = default;
    virtual ~CBaseDataList() { CBaseDataList::Clear(); }
    CBaseDataList(const CBaseDataList &) = delete;
    CBaseDataList &operator=(const CBaseDataList &) = delete;

    // The record of the key; null for a missing key, with an assertion when mustExist is set.
    virtual InfoType *GetInfo(const std::string &key, bool mustExist)
    {
        if (key.empty())
        {
            QXAssert(false, "CBaseDataList::GetInfo() called with empty item name");
            return nullptr;
        }
        const auto found = m_keys.find(key);
        if (found != m_keys.end())
            return found->second;
        if (!mustExist)
            return nullptr;
        if (m_initialised)
            QXAssert(false, StringHelper::Format("CBaseDataList::GetInfo() could not find key %s", key.c_str()).c_str());
        else
            QXAssert(false, "CBaseDataList::GetInfo() called before RebuildCache()");
        return nullptr;
    }

    virtual bool HasInfo(const std::string &key)
    {
        if (key.empty())
        {
            QXAssert(false, "CBaseDataList::HasInfo() called with empty item name");
            return false;
        }
        if (!m_initialised)
        {
            QXAssert(false, "CBaseDataList::HasInfo() called before RebuildCache()");
            return false;
        }
        return m_keys.find(key) != m_keys.end();
    }

    virtual InfoType *GetInfo(std::uint32_t index)
    {
        if (!m_initialised)
        {
            QXAssert(false, "CBaseDataList::GetInfo() - DataList not initialised - RebuildCache() must be called first.");
            return nullptr;
        }
        if (index >= m_records.size())
        {
            QXAssert(false, StringHelper::Format("CBaseDataList::GetInfo() - _uiIndex (%u) out of bounds", index).c_str());
            return nullptr;
        }
        return m_records[index].get();
    }

    // Rebuilds from the array and then adds the folder's definitions whose keys the array did not give.
    // True when either step changed the list.
    virtual bool RebuildWithFolderData(const json_spirit::mArray &array, const std::string &folder,
                                       IBasePointers *bundle, bool force)
    {
        return RebuildWithFolderData(array, folder, DataListDetail::FileAccess(bundle), force);
    }
    bool RebuildWithFolderData(const json_spirit::mArray &array, const std::string &folder, CBaseFileIO *fileAccess,
                               bool force)
    {
        const bool rebuilt = RebuildCache(array, force);
        const bool added = BuildFromFolderData(folder, fileAccess);
        return rebuilt || added;
    }

    // Replaces the records with those made from the array, unless the array is the one of the last completed
    // rebuild and force is false. A malformed element ends the rebuild with a log line: the records made so
    // far stay, the list stays uninitialised. True when the list was rebuilt.
    virtual bool RebuildCache(const json_spirit::mArray &array, bool force)
    {
        const std::string digest = DataListDetail::Digest(array);
        if (digest == m_dataDigest && !force)
            return false;
        Clear();
        JSON_PropertyReader reader;
        reader.propertyArray = &array;
        try
        {
            int position = 0;
            for (int element = 0; element < static_cast<int>(array.size()); ++element)
            {
                json_spirit::mObject definition;
                reader.Read(element, definition);
                std::string key;
                ReadKey(definition, key);
                InfoType *created = Create(definition, position);
                if (created == nullptr)
                    continue;
                if (!key.empty())
                {
                    if (m_keys.find(key) != m_keys.end())
                        QXAssert(false, StringHelper::Format("A entry already exists in list (%s) with that name (%s)!",
                                                             m_listName.c_str(), key.c_str())
                                            .c_str());
                    m_keys[key] = created;
                }
                m_records.emplace_back(created);
                ++position;
            }
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("%s", error.what());
            return false;
        }
        m_dataDigest = digest;
        m_initialised = true;
        return true;
    }

    // Adds the definitions of the folder's list whose keys the list does not hold yet; a file whose key is
    // already held is dropped, so building from the same folder again adds nothing. The list is initialised
    // afterwards, even when its folder list could not be read. True when a record was added.
    bool BuildFromFolderData(const std::string &folder, IBasePointers *bundle)
    {
        return BuildFromFolderData(folder, DataListDetail::FileAccess(bundle));
    }
    bool BuildFromFolderData(const std::string &folder, CBaseFileIO *fileAccess)
    {
        bool added = false;
        try
        {
            const std::vector<std::string> fileNames = DataListDetail::ReadFolderList(folder, fileAccess);
            int position = static_cast<int>(m_keys.size());
            for (const std::string &fileName : fileNames)
            {
                const std::string baseName = DataListDetail::BaseName(fileName);
                if (!baseName.empty() && m_keys.find(baseName) != m_keys.end())
                    continue;
                const json_spirit::mObject definition = DataListDetail::ReadDefinition(folder + fileName, fileAccess);
                std::string key;
                ReadKey(definition, key);
                if (key.empty())
                    key = baseName;
                // Dropped before its record is made, so a list whose Create files the record elsewhere too
                // never holds a record it then deletes.
                if (!key.empty() && m_keys.find(key) != m_keys.end())
                {
                    ++position;
                    continue;
                }
                InfoType *created = Create(definition, position++);
                if (created == nullptr)
                    continue;
                if (key.empty())
                    QXAssert(false, "Both key label and file name are empty!");
                else
                    m_keys[key] = created;
                m_records.emplace_back(created);
                added = true;
            }
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("%s", error.what());
        }
        m_initialised = true;
        return added;
    }

    // Drops every record (RetireRecords decides their end) and forgets the last array, so that the next
    // rebuild runs whatever it is given.
    virtual void Clear()
    {
        m_keys.clear();
        std::vector<std::unique_ptr<InfoType>> records;
        records.swap(m_records);
        RetireRecords(records);
        m_initialised = false;
        m_dataDigest.clear();
    }

    // A new record from one definition and its position among the records made so far, or null.
    virtual InfoType *Create(const json_spirit::mObject &definition, int position) = 0;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_records.size()); }
    // The record at a position below GetCount(), whether or not the list is initialised; no check.
    InfoType *RecordAt(std::uint32_t index) const { return m_records[index].get(); }
    bool IsInitialised() const { return m_initialised; }
    const std::string &GetListName() const { return m_listName; }

protected:
    // Takes the records a Clear drops; they are deleted unless a list keeps them alive for their users. The
    // base destructor's Clear always deletes them.
    virtual void RetireRecords(std::vector<std::unique_ptr<InfoType>> &records) { records.clear(); }

    // Puts the record at the position under the key in place of the one there, which it hands back; the
    // record is handed back itself for a position past the end.
    std::unique_ptr<InfoType> SwapRecord(std::uint32_t position, const std::string &key,
                                         std::unique_ptr<InfoType> record)
    {
        if (position >= m_records.size() || record == nullptr)
            return record;
        m_keys[key] = record.get();
        m_records[position].swap(record);
        return record;
    }

    std::string m_listName;
    std::string m_keyLabel = "name";

    // Appends a record the list takes over, under the key unless it is empty (a held key moves to it).
    void AddRecord(const std::string &key, InfoType *record)
    {
        if (!key.empty())
            m_keys[key] = record;
        m_records.emplace_back(record);
    }

private:
    // The definition's key, when it carries one; a key that is not text throws the reader's type exception.
    void ReadKey(const json_spirit::mObject &definition, std::string &key) const
    {
        JSON_PropertyReader reader;
        reader.properties = &definition;
        reader.TryRead(m_keyLabel, key);
    }

    bool m_initialised = false;
    // Records by key; a key may name a later record than an earlier one of the same key.
    std::map<std::string, InfoType *> m_keys;
    // Every record once, in build order; owns them.
    std::vector<std::unique_ptr<InfoType>> m_records;
    std::string m_dataDigest;
};
