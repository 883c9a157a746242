#pragma once

#include "Networking/Core/ConnectionManager/ListenerRecord.h"
#include "Networking/Core/NetworkTypes.h"

#include <unordered_map>
#include <vector>

class IConnectionDelegate;

// The connection manager's lookup tables: its open listeners and the delegates of its connections and
// listeners. They take no lock: the manager calls them only while it holds its connection lock. Nothing here
// owns a listener record or a delegate.
namespace ConnectionTables
{
using tListenerList = std::vector<SListenerRecord *>;
using tConnectionDelegateMap = std::unordered_map<tConnectionHandle, IConnectionDelegate *>;
using tListenerDelegateMap = std::unordered_map<SListenerRecord *, IConnectionDelegate *>;

// A record with the same handle is replaced in place and returned through previous; otherwise the record is
// appended and previous is null.
void ReplaceOrAddListener(tListenerList &list, SListenerRecord *record, SListenerRecord *&previous);
SListenerRecord *FindListener(const tListenerList &list, uint64_t handle);
// Takes the record out of the list (before its owner deletes it); false when it was not there.
bool RemoveListener(tListenerList &list, const SListenerRecord *record);

// True when the handle had a delegate: that delegate's queued messages for the handle move to the new one.
bool SetConnectionDelegate(tConnectionDelegateMap &map, tConnectionHandle handle, IConnectionDelegate *delegate);
IConnectionDelegate *GetConnectionDelegate(const tConnectionDelegateMap &map, tConnectionHandle handle);
void EraseConnectionDelegate(tConnectionDelegateMap &map, tConnectionHandle handle);
// Appends (without clearing) the handles mapped to the delegate.
void CollectConnectionsOfDelegate(const tConnectionDelegateMap &map, const IConnectionDelegate *delegate,
                                  std::vector<tConnectionHandle> &handles);

void SetListenerDelegate(tListenerDelegateMap &map, SListenerRecord *record, IConnectionDelegate *delegate);
IConnectionDelegate *GetListenerDelegate(const tListenerDelegateMap &map, SListenerRecord *record);
void EraseListenerDelegate(tListenerDelegateMap &map, SListenerRecord *record);
void CollectListenersOfDelegate(const tListenerDelegateMap &map, const IConnectionDelegate *delegate,
                                std::vector<SListenerRecord *> &records);
}
