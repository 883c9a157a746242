/*
 * Checks the bookkeeping behind connections: which delegate or listener record belongs to which
 * handle, how disconnect reasons are tallied and named, and what an untouched error record holds.
 * The table functions are free functions working on containers the test owns, so each table test
 * builds a local list or map, changes it through them and reads it back. The delegates and records
 * are locals too, and the containers hold bare pointers to them.
 */
#include "Networking/Core/ConnectionManager/ConnectionTables.h"
#include "Networking/Core/ConnectionManager/DisconnectCounter.h"
#include "Networking/Core/ConnectionManager/DisconnectReason.h"
#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Networking/QXAPI/QXError.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Ignores connection callbacks, so a test sees only the queue handling inherited from the
// interface class.
class CQuietDelegate : public IConnectionDelegate
{
public:
    void ConnectionEstablished(tConnectionHandle) override {}
    void ConnectionAccepted(tConnectionHandle) override {}
    void ConnectionReestablished(tConnectionHandle, const std::string &) override {}
    void ConnectionFailed(tConnectionHandle) override {}
    void ConnectionClosed(tConnectionHandle) override {}
    bool MessageReceived(tConnectionHandle, const CNetworkMessage &) override { return true; }
};

CNetworkMessage Message(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    return message;
}

SListenerRecord Record(uint64_t handle)
{
    SListenerRecord record;
    record.handle = handle;
    return record;
}
}

TEST(ConnectionTables, ListenerListReplacesInPlaceAndFinds)
{
    using namespace ConnectionTables;
    tListenerList list;
    SListenerRecord first = Record(5), second = Record(6), clash = Record(5);
    // Starts non-null, so the null check after the first call proves that the call clears it.
    SListenerRecord *previous = &second;

    ReplaceOrAddListener(list, &first, previous);
    EXPECT_EQ(previous, nullptr);
    ReplaceOrAddListener(list, &second, previous);
    EXPECT_EQ(previous, nullptr);
    ASSERT_EQ(list.size(), 2u);

    // The clash record shares handle 5 with the first one, so it takes over slot 0 and the
    // displaced pointer comes back through previous.
    ReplaceOrAddListener(list, &clash, previous);
    EXPECT_EQ(previous, &first);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], &clash);
    EXPECT_EQ(list[1], &second);

    EXPECT_EQ(FindListener(list, 5), &clash);
    EXPECT_EQ(FindListener(list, 7), nullptr);
    EXPECT_EQ(FindListener(tListenerList(), 5), nullptr);

    EXPECT_TRUE(RemoveListener(list, &clash));
    // Removing a record that is already gone returns false and leaves the list alone.
    EXPECT_FALSE(RemoveListener(list, &clash));
    EXPECT_EQ(FindListener(list, 5), nullptr);
    EXPECT_EQ(list.size(), 1u);
}

TEST(ConnectionTables, ConnectionDelegateHandOverMovesQueuedMessages)
{
    using namespace ConnectionTables;
    CQuietDelegate oldDelegate, newDelegate;
    tConnectionDelegateMap map;

    EXPECT_FALSE(SetConnectionDelegate(map, 3, &oldDelegate));
    EXPECT_EQ(GetConnectionDelegate(map, 3), &oldDelegate);
    EXPECT_EQ(GetConnectionDelegate(map, 4), nullptr);

    // Queues are created for handle 3 before anything is put into them.
    oldDelegate.CreateQueues(3);
    ASSERT_TRUE(oldDelegate.GetMessageQueue().Send(3, Message("out")));
    ASSERT_TRUE(oldDelegate.GetMessageQueue().PushReceiveQueue(3, Message("in")));
    newDelegate.CreateQueues(3);
    // The new delegate already holds a message for this handle. A length of 1 after the hand-over,
    // not 2, shows that the old queue replaces this one instead of being added to it.
    ASSERT_TRUE(newDelegate.GetMessageQueue().Send(3, Message("stale")));

    EXPECT_TRUE(SetConnectionDelegate(map, 3, &newDelegate));
    EXPECT_EQ(GetConnectionDelegate(map, 3), &newDelegate);
    EXPECT_EQ(newDelegate.GetMessageQueue().GetSendQueueLength(3), 1u);
    EXPECT_EQ(oldDelegate.GetMessageQueue().GetSendQueueLength(3), 0u);
    CNetworkMessage received;
    // The receive queue moves along with the send queue.
    ASSERT_TRUE(newDelegate.GetMessageQueue().Receive(received, 3));
    EXPECT_EQ(received.GetBytes(), Message("in").GetBytes());

    // Erasing a handle that has no entry leaves the map as it was.
    EraseConnectionDelegate(map, 4);
    EXPECT_EQ(map.size(), 1u);
    EraseConnectionDelegate(map, 3);
    EXPECT_EQ(GetConnectionDelegate(map, 3), nullptr);
}

TEST(ConnectionTables, CollectingAppendsOnlyTheDelegatesEntries)
{
    using namespace ConnectionTables;
    CQuietDelegate mine, other;
    tConnectionDelegateMap connections {{1, &mine}, {2, &other}, {3, &mine}};
    // The 99 is there beforehand to show that collecting appends and does not clear the vector.
    std::vector<tConnectionHandle> handles {99};
    CollectConnectionsOfDelegate(connections, &mine, handles);
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles[0], 99u);
    // Sorting starts after the 99, so the check does not depend on the map's iteration order.
    std::sort(handles.begin() + 1, handles.end());
    EXPECT_EQ(handles[1], 1u);
    EXPECT_EQ(handles[2], 3u);

    CQuietDelegate idle;
    CollectConnectionsOfDelegate(connections, &idle, handles);
    EXPECT_EQ(handles.size(), 3u);

    SListenerRecord a = Record(1), b = Record(2);
    tListenerDelegateMap listeners;
    SetListenerDelegate(listeners, &a, &mine);
    SetListenerDelegate(listeners, &b, &other);
    // Setting a delegate again for the same record replaces the entry, which is why mine ends up
    // with two listeners.
    SetListenerDelegate(listeners, &b, &mine);
    EXPECT_EQ(GetListenerDelegate(listeners, &b), &mine);
    std::vector<SListenerRecord *> records;
    CollectListenersOfDelegate(listeners, &mine, records);
    EXPECT_EQ(records.size(), 2u);
    EraseListenerDelegate(listeners, &a);
    EraseListenerDelegate(listeners, &a);
    EXPECT_EQ(GetListenerDelegate(listeners, &a), nullptr);
    EXPECT_EQ(listeners.size(), 1u);
}

TEST(DisconnectCounter, TotalLeavesOutAcceptWriteAndExpiry)
{
    CDisconnectCounter counter;
    EXPECT_EQ(counter.GetTotal(), 0);
    counter.Add(4);
    counter.Add(4);
    counter.Add(5);
    EXPECT_EQ(counter.GetCounts(), (std::map<int32_t, int32_t> {{4, 2}, {5, 1}}));
    // Three disconnects were added, but the one with reason 5 is counted without entering the
    // total.
    EXPECT_EQ(counter.GetTotal(), 2);
    counter.Add(0);
    EXPECT_EQ(counter.GetTotal(), 3);
    // None of these four moves the total, while the five reasons below add one apiece: 3 + 5 = 8.
    for (int32_t reason : {2, 8, 10, -1})
        counter.Add(reason);
    EXPECT_EQ(counter.GetTotal(), 3);
    for (int32_t reason : {1, 3, 6, 7, 9})
        counter.Add(reason);
    EXPECT_EQ(counter.GetTotal(), 8);
}

TEST(DisconnectReason, Names)
{
    EXPECT_EQ(GetDisconnectReasonName(eDisconnectReason_NoReason), "No reason");
    // Values without a name of their own fall back to the same text.
    EXPECT_EQ(GetDisconnectReasonName(static_cast<eDisconnectReason>(10)), "No reason");
    EXPECT_EQ(GetDisconnectReasonName(static_cast<eDisconnectReason>(0xFFFFFFFFu)), "No reason");
    EXPECT_EQ(GetDisconnectReasonName(eDisconnectReason_Saturated), "Saturated");
    EXPECT_EQ(GetDisconnectReasonName(eDisconnectReason_CouldNotEstablish), "Could Not Establish");
    EXPECT_EQ(GetDisconnectReasonName(eDisconnectReason_Other), "Other");
}

TEST(QXError, DefaultRecord)
{
    const QXError error;
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.type, "");
    EXPECT_EQ(error.reason, "");
    EXPECT_EQ(error.fix, "");
    // The status starts at -1, so an unset one differs from the zero in code.
    EXPECT_EQ(error.httpStatus, -1);
}
