/*
 * Tests how the pub/sub module publishes and reads, and above all how it keeps failed publications
 * in a queue file. Most tests run against a loopback service, with faults set on the send path to
 * make publications fail. A file access class adds faults to the writing of the queue file, which
 * goes through a temporary copy that is renamed into place. Tests then compare three views of the
 * same data: the module's queue in memory, the bytes on disk and what the JSON reader gets back.
 * Persistence starts off and must be switched on with a file access before anything is captured.
 */
#include "Networking/QXAPI/Modules/QXModulePubSub.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/QFDataContainer.h"

#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "Support/WebAPI/RecordingHttpManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace pubsub_module_test
{
// Fails one step of replacing the queue file.
enum class eQueueWriteFault
{
    None,
    FullDisk, // the temporary copy is a full device
    Rename,   // the temporary copy cannot be moved into place
};

// Lets a test break one step of the queue write by setting the fault field, and otherwise acts as
// the ordinary temp folder access.
class CFaultyQueueFileIO : public CTempFolderFileIO
{
public:
    eQueueWriteFault fault = eQueueWriteFault::None;

    void OnFileAccess(const std::string &name, const CFilePolicy &policy) override
    {
        CTempFolderFileIO::OnFileAccess(name, policy);
        const std::string path = PathOf(Document, name);
        // On Linux, writes to /dev/full fail as if the disk had no space, so a link under the
        // temporary name makes the write fail. The link test is needed because create_symlink
        // throws when the path exists, and this hook may run again for the same name.
        if (fault == eQueueWriteFault::FullDisk && IsTemporary(name) && !std::filesystem::is_symlink(path))
            std::filesystem::create_symlink("/dev/full", path);
    }

    int RenamePath(const std::string &from, const std::string &to) override
    {
        // Only the move of the temporary copy is refused, so other renames still reach the base
        // class while the fault is set.
        if (fault == eQueueWriteFault::Rename && from == PathOf(Document, Temporary()))
            return -1;
        return CTempFolderFileIO::RenamePath(from, to);
    }

    // Both faults are recognised by this name. It has to match the name the queue writer uses, or
    // the faults would never take effect.
    static std::string Temporary() { return QXModulePubSub::GetQueueFileName() + ".tmp"; }
    static bool IsTemporary(const std::string &name) { return name == Temporary(); }
};

std::string ReadQueueBytes(const std::string &path)
{
    // Binary mode keeps the bytes exact for comparison. A file that can't be opened gives an empty
    // string, so tests check for content before relying on it.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class QXModulePubSubTest : public CModuleLoopbackTest
{
protected:
    // The base class goes first, because the service is attached to the API it sets up.
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        service = std::make_unique<CLoopbackPubSub>(Api());
        module = std::make_unique<QXModulePubSub>(&scheduler);
    }

    void TearDown() override
    {
        // The module holds a pointer to the scheduler, so it goes before the base class takes its
        // side down.
        module.reset();
        CModuleLoopbackTest::TearDown();
    }

    // Only the payload varies between publications, so tests can recognise a queue entry by
    // searching its data for that text.
    static QXMessagePubsubGlobalSend Publication(const std::string &payload)
    {
        QXMessagePubsubGlobalSend send;
        send.channels = {"tournament-7"};
        send.messageData.payload = payload;
        send.expiresIn = 60;
        send.isPublic = true;
        send.type = 3;
        return send;
    }

    // Publishes and waits for its callback (or, without one, for its transfer to end).
    void PublishAndWait(const std::string &payload, bool queueOnFailure, bool withCallback)
    {
        // Taken before sending, so that a publication without a callback can still be waited for
        // by seeing the count rise.
        const int delivered = Delivered();
        int calls = 0;
        QXResponseCallback<QXResponsePubsubUserSend> callback;
        if (withCallback)
            callback = [&calls](const QXError *, QXResponsePubsubUserSend) { ++calls; };
        module->GlobalSend(Publication(payload), callback, queueOnFailure);
        // In a helper, a fatal assertion leaves only the helper; the calling test carries on with
        // the failure recorded.
        ASSERT_TRUE(RunModulesUntil([&] { return withCallback ? calls == 1 : Delivered() > delivered; }));
    }

    std::string QueuePath() const { return fileIO->PathOf(Document, QXModulePubSub::GetQueueFileName()); }

    // Declared before the module and so destroyed after it, as the module is handed this object's
    // raw pointer for its queue file.
    std::unique_ptr<CFaultyQueueFileIO> fileIO = std::make_unique<CFaultyQueueFileIO>();
    std::unique_ptr<CLoopbackPubSub> service;
    std::unique_ptr<QXModulePubSub> module;
};

TEST_F(QXModulePubSubTest, FailedPublicationsAreCapturedOnlyWhilePersistenceIsOn)
{
    struct Case
    {
        const char *name;
        bool persistence;
        bool queueOnFailure;
        int32_t sendBudget; // -1: no budget of its own
        bool fails;
        bool withCallback;
        size_t captured; // of two publications
    };
    // The first three rows each remove one condition for capture: persistence, the caller's
    // consent or a budget above zero. A send budget of -1 leaves the module's own default in
    // place.
    const Case cases[] = {
        {"persistence off", false, true, -1, true, true, 0},
        {"the caller asked for no queue", true, false, -1, true, true, 0},
        {"a budget of 0 for the send path", true, true, 0, true, true, 0},
        {"two failures", true, true, -1, true, true, 2},
        {"successes are never captured", true, true, -1, false, true, 0},
        {"an empty callback is still captured", true, true, -1, true, false, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows use the same folder, so a file left by the previous row would spoil the
        // existence check. The new module likewise starts with an empty queue and persistence off.
        std::filesystem::remove(QueuePath());
        module = std::make_unique<QXModulePubSub>(&scheduler);
        EXPECT_FALSE(module->IsPersistent());
        if (c.persistence)
            module->SetPersistence(true, fileIO.get());
        if (c.sendBudget >= 0)
            module->SetRetryBudget("/pubsub/global/send", c.sendBudget);
        Api().SetFault("/pubsub/global/send", c.fails ? eWebAPIFault::ServerError : eWebAPIFault::None);

        PublishAndWait("first", c.queueOnFailure, c.withCallback);
        PublishAndWait("second", c.queueOnFailure, c.withCallback);

        ASSERT_EQ(module->GetQueue().size(), c.captured);
        // No file is made until something is captured, even when persistence is on.
        EXPECT_EQ(std::filesystem::exists(QueuePath()), c.captured > 0);
        if (c.captured == 0)
            continue;
        CJSONWrapper reader(fileIO.get());
        reader.encryptedOnly = true;
        const json_spirit::mValue read = reader.ReadValue(QXModulePubSub::GetQueueFileName(), true);
        ASSERT_EQ(read.type(), json_spirit::obj_type);
        const json_spirit::mArray &entries = read.get_obj().at("").get_array();
        ASSERT_EQ(entries.size(), 2u);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const json_spirit::mObject &entry = entries[i].get_obj();
            EXPECT_EQ(entry.at("url").get_str(), "/pubsub/global/send");
            EXPECT_FALSE(entry.at("isFullUrl").get_bool());
            // No budget was set in the rows that reach this point, so 10 is what an entry gets by
            // default.
            EXPECT_EQ(entry.at("retries").get_int(), 10);
            EXPECT_EQ(entry.at("data").get_str(), module->GetQueue()[i].data);
        }
        // Together with the next check this fixes the order: the older failure stands first.
        EXPECT_NE(module->GetQueue()[0].data.find("first"), std::string::npos);
        EXPECT_NE(module->GetQueue()[1].data.find("second"), std::string::npos);
    }
    Api().SetFault("/pubsub/global/send", eWebAPIFault::None);
}

TEST_F(QXModulePubSubTest, QueueFileIsTheArchiveTextInAContainer)
{
    // One entry has a path relative to the API and the other a full URL with empty data, so both
    // values of isFullUrl are covered.
    const std::vector<QXPubSubQueueEntry> queue {{"/pubsub/global/send", false, "{\"a\":1}", 10},
                                                 {"https://elsewhere.test/x", true, "", 3}};
    std::string text;
    ASSERT_TRUE(QXModulePubSub::WriteQueueText(queue, text));
    // Compared as exact text, so the order of members, the version written as 1.0 and the escaped
    // quotes in the data are all part of the format.
    EXPECT_EQ(text, R"({"version":1.0,"":[{"url":"/pubsub/global/send","isFullUrl":false,"data":"{\"a\":1}",)"
                    R"("retries":10},{"url":"https://elsewhere.test/x","isFullUrl":true,"data":"","retries":3}]})");

    module->SetPersistence(true, fileIO.get());
    Api().SetFault("/pubsub/global/send", eWebAPIFault::NotFound);
    PublishAndWait("crc", true, true);
    std::string bytes = ReadQueueBytes(QueuePath());
    // The test changes a byte 3 places past the header below, so the file has to hold more than
    // the header.
    ASSERT_GT(bytes.size(), QFDataContainer::kHeaderLength);
    std::string written;
    ASSERT_TRUE(QXModulePubSub::WriteQueueText(module->GetQueue(), written));
    // The file is nothing but the wrapped text of the current queue, so the same queue gives the
    // same bytes.
    EXPECT_EQ(bytes, QFDataContainer::Wrap(written));

    // A damaged byte fails the header's checksum: the reader refuses the file.
    bytes[QFDataContainer::kHeaderLength + 3] ^= 0x20;
    // The stream is a temporary that closes at the end of this statement, so the damaged bytes are
    // written out before the reader opens the file.
    std::ofstream(QueuePath(), std::ios::binary | std::ios::trunc) << bytes;
    CJSONWrapper reader(fileIO.get());
    reader.encryptedOnly = true;
    reader.quietFailures = true;
    EXPECT_TRUE(reader.ReadValue(QXModulePubSub::GetQueueFileName(), true).is_null());
    Api().SetFault("/pubsub/global/send", eWebAPIFault::None);
}

TEST_F(QXModulePubSubTest, FailedWriteKeepsThePreviousFileAndNoTemporaryCopy)
{
    module->SetPersistence(true, fileIO.get());
    Api().SetFault("/pubsub/global/send", eWebAPIFault::ServerError);
    PublishAndWait("kept", true, true);
    const std::string before = ReadQueueBytes(QueuePath());
    ASSERT_FALSE(before.empty());

    for (const eQueueWriteFault fault : {eQueueWriteFault::FullDisk, eQueueWriteFault::Rename})
    {
        SCOPED_TRACE(static_cast<int>(fault));
        fileIO->fault = fault;
        PublishAndWait("lost", true, true);
        // Cleared before the checks, so the fault covers just the one publication.
        fileIO->fault = eQueueWriteFault::None;
        // The capture in memory went ahead, but the file must keep its last complete content,
        // since the new text only replaces it through the rename.
        EXPECT_EQ(ReadQueueBytes(QueuePath()), before);
        EXPECT_FALSE(std::filesystem::exists(fileIO->PathOf(Document, CFaultyQueueFileIO::Temporary())));
        // exists() follows links and is_symlink() looks at the link itself, so the pair would also
        // notice a leftover link whose target is absent.
        EXPECT_FALSE(std::filesystem::is_symlink(fileIO->PathOf(Document, CFaultyQueueFileIO::Temporary())));
    }
    // The next good write carries everything captured meanwhile.
    PublishAndWait("later", true, true);
    CJSONWrapper reader(fileIO.get());
    // Four entries: "kept", one "lost" for each of the two faults, and "later".
    EXPECT_EQ(reader.ReadValue(QXModulePubSub::GetQueueFileName(), true).get_obj().at("").get_array().size(), 4u);
    Api().SetFault("/pubsub/global/send", eWebAPIFault::None);
}

TEST_F(QXModulePubSubTest, QueueIsCappedDroppingTheOldest)
{
    // Failed at once by a recording manager: no network needed for a hundred failures.
    CRecordingHttpManager recording;
    QXEndpoints::SetHttpRequestManager(&recording);
    module->SetPersistence(true, fileIO.get());
    module->SetRetryBudget("/pubsub/global/send", 2);
    for (size_t i = 0; i < QXModulePubSub::kMaxQueueEntries + 2; ++i)
    {
        module->GlobalSend(Publication("p" + std::to_string(i)), nullptr, true);
        // A copy of the recorded request is turned into a failed one and given straight to its
        // callback, so each failure is captured before the next publication is sent.
        SHttpRequest failed = recording.sent.back();
        failed.id = static_cast<int32_t>(recording.sent.size());
        failed.state = HTTP_STATE_FAILED;
        failed.error = HTTP_ERROR_CONNECT;
        recording.callbacks.back()->HttpFailed(failed);
    }
    // The recording manager is a local object, so the endpoints must stop pointing at it before
    // the test ends.
    QXEndpoints::SetHttpRequestManager(clocked.get());
    ASSERT_EQ(module->GetQueue().size(), QXModulePubSub::kMaxQueueEntries);
    // Two more than the limit were sent, so p0 and p1 were dropped and p2 is now the oldest. The
    // quotes in the search keep it from matching p20 or p21.
    EXPECT_NE(module->GetQueue().front().data.find("\"p2\""), std::string::npos);
    // The entry carries the budget set for the path above instead of the default of 10.
    EXPECT_EQ(module->GetQueue().front().retries, 2);
    CJSONWrapper reader(fileIO.get());
    EXPECT_EQ(reader.ReadValue(QXModulePubSub::GetQueueFileName(), true).get_obj().at("").get_array().size(),
              QXModulePubSub::kMaxQueueEntries);
}

TEST_F(QXModulePubSubTest, CallbackMayDestroyTheModuleAfterItsFailureWasSaved)
{
    module->SetPersistence(true, fileIO.get());
    Api().SetFault("/pubsub/global/send", eWebAPIFault::ServerError);
    int calls = 0;
    module->GlobalSend(Publication("last words"),
                       [&](const QXError *error, QXResponsePubsubUserSend)
                       {
                           EXPECT_NE(error, nullptr);
                           ++calls;
                           // Destroys the module from inside its own callback. It must therefore
                           // have saved the failure beforehand and must not touch its members once
                           // the callback returns.
                           module.reset();
                       },
                       true);
    ASSERT_TRUE(RunModulesUntil([&] { return calls == 1; }));
    EXPECT_EQ(module, nullptr);
    CJSONWrapper reader(fileIO.get());
    // Read from disk because the module and its queue in memory are gone.
    EXPECT_EQ(reader.ReadValue(QXModulePubSub::GetQueueFileName(), true).get_obj().at("").get_array().size(), 1u);
    Api().SetFault("/pubsub/global/send", eWebAPIFault::None);
}

TEST_F(QXModulePubSubTest, PersistenceWithoutAFileAccessStaysOff)
{
    module->SetPersistence(true, nullptr);
    // A null file access leaves persistence off even though it was asked for, so nothing is
    // captured without a place to write it.
    EXPECT_FALSE(module->IsPersistent());
}

TEST_F(QXModulePubSubTest, UserAndGlobalReadsSendTheSameDataToTheirPaths)
{
    service->Publish("inbox-u1", R"({"message":"gift","currencies":[{"gems":5}]})", 2);
    // A payload that isn't JSON, to see that one bad message does not spoil the read or the
    // message before it.
    service->Publish("inbox-u1", "not json", 2);
    std::vector<QXResponsePubsubUserRead> answers;
    const QXMessagePubsubRead read {"inbox-u1", 0};
    // One callback fits both calls because user and global reads answer with the same response
    // type.
    const auto record = [&](const QXError *error, QXResponsePubsubUserRead response)
    {
        EXPECT_EQ(error, nullptr);
        answers.push_back(std::move(response));
    };
    module->UserRead(read, record);
    module->GlobalRead(read, record);
    ASSERT_TRUE(RunModulesUntil([&] { return answers.size() == 2; }));

    // Sent side by side, the two reads may reach the server in either order.
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    std::vector<std::string> paths = {calls[0].path, calls[1].path};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/pubsub/global/read", "/pubsub/user/read"}));
    EXPECT_EQ(calls[0].data, R"({"channel":"inbox-u1","lastUpdated":0})");
    // With equal data on both calls, it doesn't matter which path came first in the list.
    EXPECT_EQ(calls[1].data, calls[0].data);
    for (const QXResponsePubsubUserRead &answer : answers)
    {
        ASSERT_EQ(answer.channel.messages.size(), 2u);
        const QXResponsePubSubUserReadMessageType2 gift(answer.channel.messages[0], answer.channel.channel);
        EXPECT_EQ(gift.message, "gift");
        EXPECT_EQ(gift.currencies.size(), 1u);
        // Decoding the bad payload gives an object with empty members and no error, so callers
        // must expect empty fields.
        const QXResponsePubSubUserReadMessageType2 broken(answer.channel.messages[1], answer.channel.channel);
        EXPECT_TRUE(broken.message.empty());
        EXPECT_TRUE(broken.currencies.empty());
    }
}

TEST_F(QXModulePubSubTest, PublicationReachesTheChannelAndTheRegistryMakesTheModules)
{
    QXResponsePubsubUserSend sent;
    int calls = 0;
    module->GlobalSend(Publication("hello"),
                       [&](const QXError *error, QXResponsePubsubUserSend response)
                       {
                           EXPECT_EQ(error, nullptr);
                           sent = std::move(response);
                           ++calls;
                       },
                       true);
    ASSERT_TRUE(RunModulesUntil([&] { return calls == 1; }));
    EXPECT_EQ(sent.message.messageData.payload, "hello");
    EXPECT_EQ(sent.message.type, 3u);
    EXPECT_EQ(service->CountMessages("tournament-7"), 1u);
    EXPECT_TRUE(module->GetQueue().empty());

    QXModuleRegistry registry(&scheduler);
    // The factory returns a smart pointer to a general module type; the cast confirms that the
    // object behind it really is the pub/sub module.
    EXPECT_NE(dynamic_cast<QXModulePubSub *>(registry.CreateModule(eQXModule::PubSub).get()), nullptr);
    EXPECT_NE(registry.CreateModule(eQXModule::Leaderboard), nullptr);
}

// A sender past its quota sends again once its old messages have lapsed on the service's clock; messages still
// alive keep it refused, with an error the module hands over.
TEST_F(QXModulePubSubTest, ASendersLapsedMessagesMakeRoomAndLiveOnesKeepItRefused)
{
    // Three lifetimes leave room to subtract one below without the unsigned time wrapping.
    const uint64_t now = 3 * CLoopbackPubSub::kMessageLifetimeMS;
    service->SetTime(now);
    // Quotes grow fourfold in a read's answer, as the quota counts them.
    const std::string payload(CLoopbackPubSub::kMaxPayloadBytes, '"');
    // The division rounds down and one is added, so the messages together always exceed the quota:
    // a quotient of 10.5 is cut to 10 and gives 11 messages.
    const size_t filling = CLoopbackPubSub::kMaxSenderBytes / (4 * payload.size()) + 1;
    // Each message gets a channel of its own, but all have the sender "self", whose quota the
    // module's publications are counted against.
    const auto fill = [&](const std::string &prefix, uint64_t createdAt) {
        for (size_t i = 0; i < filling; ++i)
            service->PublishAt(prefix + std::to_string(i), "self", 3, payload, createdAt);
    };
    const auto send = [&] {
        int calls = 0;
        std::string error;
        module->GlobalSend(Publication("hello"),
                           [&](const QXError *failed, QXResponsePubsubUserSend)
                           {
                               // An empty string stands for success, so the result of a send can
                               // be compared in a single check.
                               error = failed != nullptr ? failed->type : std::string();
                               ++calls;
                           },
                           false);
        EXPECT_TRUE(RunModulesUntil([&] { return calls == 1; }));
        return error;
    };
    // Created exactly one lifetime ago: a message of that age already counts as lapsed.
    fill("old-", now - CLoopbackPubSub::kMessageLifetimeMS);
    EXPECT_EQ(send(), "") << "the lapsed ones went";
    // The lapsed messages are removed from the service and not merely left out of the quota.
    EXPECT_EQ(service->CountMessages("old-0"), 0u);
    fill("live-", now);
    EXPECT_EQ(send(), "ERR_PUBSUB_QUOTA");
    EXPECT_EQ(service->CountMessages("tournament-7"), 1u) << "only the first send was kept";
}
} // namespace pubsub_module_test
