#include "Networking/Core/ConnectionManager/ConnectionTables.h"

#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"

#include <algorithm>

namespace ConnectionTables
{
void ReplaceOrAddListener(tListenerList &list, SListenerRecord *record, SListenerRecord *&previous)
{
    previous = nullptr;
    for (SListenerRecord *&entry : list)
    {
        if (entry->handle == record->handle)
        {
            previous = entry;
            entry = record;
            return;
        }
    }
    list.push_back(record);
}

SListenerRecord *FindListener(const tListenerList &list, uint64_t handle)
{
    for (SListenerRecord *entry : list)
    {
        if (entry->handle == handle)
            return entry;
    }
    return nullptr;
}

bool RemoveListener(tListenerList &list, const SListenerRecord *record)
{
    const auto found = std::find(list.begin(), list.end(), record);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

bool SetConnectionDelegate(tConnectionDelegateMap &map, tConnectionHandle handle, IConnectionDelegate *delegate)
{
    const auto found = map.find(handle);
    if (found == map.end())
    {
        map.emplace(handle, delegate);
        return false;
    }
    // Handing a connection to the delegate that already has it would empty its own queues.
    if (found->second != delegate && found->second != nullptr)
        found->second->TransferConnection(delegate, handle);
    found->second = delegate;
    return true;
}

IConnectionDelegate *GetConnectionDelegate(const tConnectionDelegateMap &map, tConnectionHandle handle)
{
    const auto found = map.find(handle);
    return found == map.end() ? nullptr : found->second;
}

void EraseConnectionDelegate(tConnectionDelegateMap &map, tConnectionHandle handle)
{
    map.erase(handle);
}

void CollectConnectionsOfDelegate(const tConnectionDelegateMap &map, const IConnectionDelegate *delegate,
                                  std::vector<tConnectionHandle> &handles)
{
    for (const auto &entry : map)
    {
        if (entry.second == delegate)
            handles.push_back(entry.first);
    }
}

void SetListenerDelegate(tListenerDelegateMap &map, SListenerRecord *record, IConnectionDelegate *delegate)
{
    map[record] = delegate;
}

IConnectionDelegate *GetListenerDelegate(const tListenerDelegateMap &map, SListenerRecord *record)
{
    const auto found = map.find(record);
    return found == map.end() ? nullptr : found->second;
}

void EraseListenerDelegate(tListenerDelegateMap &map, SListenerRecord *record)
{
    map.erase(record);
}

void CollectListenersOfDelegate(const tListenerDelegateMap &map, const IConnectionDelegate *delegate,
                                std::vector<SListenerRecord *> &records)
{
    for (const auto &entry : map)
    {
        if (entry.second == delegate)
            records.push_back(entry.first);
    }
}
}
