/*
 * Tests two layers: an identifier kept in a file and read through a file-access object, and a
 * retrieval that asks a replaceable vendor source for an identifier and queues the outcome as an
 * event. The source is shared static state, so a test that replaces it does so through a scope
 * object that puts it back. A retrieval works on another thread, so a test calls Wait before it
 * reads the log and ProcessQueuedEvents before it reads results. The file helpers use plain
 * streams, which keeps the checks on disk apart from the code being tested.
 */
#include "Networking/Services/attribution/QXUniqueDeviceId.h"
#include "Networking/Services/attribution/VendorIdentifier.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace device_id_test
{
// A file that cannot be opened gives an empty string, just as an empty file does, because the
// failed stream yields no characters.
std::string ReadDeviceIdFile(const CTempFolderFileIO &files, const std::string &name)
{
    std::ifstream in(files.PathOf(Document, name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDeviceIdFile(const CTempFolderFileIO &files, const std::string &name, const std::string &bytes)
{
    const std::filesystem::path path = files.PathOf(Document, name);
    // An output stream creates a file but not its folders, so the parent has to exist first.
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // caller goes on. Binary mode keeps a stored line end as it was given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class CDeviceIdResults : public CObserver<QXUniqueDeviceId::CQXUniqueDeviceIdEvent>
{
public:
    void HandleEvent(QXUniqueDeviceId::CQXUniqueDeviceIdEvent *event, bool &) override
    {
        identifiers.push_back(event->udid);
        valid.push_back(event->valid);
    }
    // Both vectors grow by one for each event, so the same index in each describes the same event.
    std::vector<std::string> identifiers;
    std::vector<bool> valid;
};

// Restores the desktop's vendor source when the test ends.
struct SVendorSourceScope
{
    explicit SVendorSourceScope(QXUniqueDeviceId::tVendorSource source)
    {
        QXUniqueDeviceId::SetVendorSource(std::move(source));
    }
    ~SVendorSourceScope()
    {
        // The source may capture locals of the test by reference and may still be running on the
        // worker. Waiting first lets that call finish before the source is replaced and the locals
        // go away.
        QXUniqueDeviceId::Wait();
        QXUniqueDeviceId::SetVendorSource(nullptr);
    }
};

// An empty text is found in every log, so a case that expects no message can pass "" and still
// hold.
bool LogHas(const CLogCapture &log, const std::string &text)
{
    return log.Text().find(text) != std::string::npos;
}

TEST(QXVendorIdentifier, MakesOneIdentifierAndKeepsItAcrossRuns)
{
    CTempFolderFileIO files;
    const ResultOrError<std::string> first = QXVendorIdentifier::ReadOrCreate(files);
    ASSERT_FALSE(first.HasError()) << first.ErrorLine();
    EXPECT_TRUE(QXVendorIdentifier::IsWellFormed(first.result)) << first.result;
    // Index 14 is the version digit of a UUID: eight digits, a dash, four digits and a dash take
    // indexes 0 to 13. In "0f8fad5b-d9cb-469f-..." it is the 4 of "469f", which marks a random
    // UUID.
    EXPECT_EQ(first.result[14], '4');
    EXPECT_EQ(ReadDeviceIdFile(files, QXVendorIdentifier::kFileName), first.result);
    EXPECT_FALSE(files.FileExists(QXVendorIdentifier::kTemporaryName, files.m_documentPolicy));

    // The second file access shares only the folder with the first, so an equal identifier must
    // have come from the disk.
    CRootFolderFileIO nextRun(files.PathOf(Document, ""));
    EXPECT_EQ(QXVendorIdentifier::ReadOrCreate(nextRun).result, first.result);
    // Two fresh identifiers have to differ, otherwise a generator that returned a constant would
    // pass the comparison above.
    EXPECT_NE(QXVendorIdentifier::MakeIdentifier(), QXVendorIdentifier::MakeIdentifier());
}

TEST(QXVendorIdentifier, ADamagedFileIsKeptAsideAndReplaced)
{
    struct Case
    {
        const char *label;
        std::string stored;
        // True when the stored bytes must end up under the damaged name and a new identifier takes
        // their place; false when the stored identifier is accepted.
        bool kept;
    };
    // Only the first entry is accepted, with its line end dropped from the result. The entries
    // with a misplaced dash and with a "z" are 36 characters long like a good identifier, so a
    // length check alone would let them through.
    const std::vector<Case> cases = {
        {"a stored id with a line end", "0f8fad5b-d9cb-469f-a165-70867728950e\n", false},
        {"too short", "0f8fad5b-d9cb", true},
        {"a dash out of place", "0f8fad5bd-9cb-469f-a165-70867728950e", true},
        {"not hexadecimal", "0f8fad5b-d9cb-469f-a165-70867728950z", true},
        {"empty", "", true},
        {"an id followed by more", "0f8fad5b-d9cb-469f-a165-70867728950e extra", true},
        {"far too long", std::string(5000, 'a'), true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        // A new folder for each case keeps a damaged copy left by one case from satisfying the
        // checks of the next.
        CTempFolderFileIO files;
        WriteDeviceIdFile(files, QXVendorIdentifier::kFileName, entry.stored);
        CLogCapture log;
        const ResultOrError<std::string> id = QXVendorIdentifier::ReadOrCreate(files);
        ASSERT_FALSE(id.HasError());
        EXPECT_TRUE(QXVendorIdentifier::IsWellFormed(id.result));
        if (entry.kept)
        {
            EXPECT_TRUE(LogHas(log, "The stored device id is damaged"));
            // The copy must match byte for byte, so nothing of the damaged content is trimmed or
            // cut, not even at 5000 characters.
            EXPECT_EQ(ReadDeviceIdFile(files, QXVendorIdentifier::kDamagedName), entry.stored);
            EXPECT_EQ(ReadDeviceIdFile(files, QXVendorIdentifier::kFileName), id.result);
        }
        else
        {
            EXPECT_EQ(id.result, "0f8fad5b-d9cb-469f-a165-70867728950e");
        }
    }
}

// The advertising identifier is another id in a file of its own: made once, kept across runs, a damaged copy
// kept aside under its own name, the device id untouched by any of it.
TEST(QXVendorIdentifier, TheAdvertisingIdentifierIsAnotherIdInItsOwnFile)
{
    const QXVendorIdentifier::SFiles &advertising = QXVendorIdentifier::kAdvertisingFiles;
    CTempFolderFileIO files;
    const ResultOrError<std::string> device = QXVendorIdentifier::ReadOrCreate(files);
    const ResultOrError<std::string> first = QXVendorIdentifier::ReadOrCreate(files, advertising);
    ASSERT_FALSE(device.HasError() || first.HasError());
    EXPECT_TRUE(QXVendorIdentifier::IsWellFormed(first.result)) << first.result;
    EXPECT_NE(first.result, device.result);
    EXPECT_EQ(ReadDeviceIdFile(files, advertising.fileName), first.result);
    CRootFolderFileIO nextRun(files.PathOf(Document, ""));
    EXPECT_EQ(QXVendorIdentifier::ReadOrCreate(nextRun, advertising).result, first.result);

    WriteDeviceIdFile(files, advertising.fileName, "not an id");
    CLogCapture log;
    const ResultOrError<std::string> remade = QXVendorIdentifier::ReadOrCreate(files, advertising);
    ASSERT_FALSE(remade.HasError());
    EXPECT_NE(remade.result, first.result);
    EXPECT_TRUE(LogHas(log, "The stored advertising id is damaged"));
    EXPECT_EQ(ReadDeviceIdFile(files, advertising.damagedName), "not an id");
    // The device file is read again after the advertising one was damaged and remade; a write to
    // the wrong file would show as a different value.
    EXPECT_EQ(QXVendorIdentifier::ReadOrCreate(files).result, device.result);
    EXPECT_FALSE(files.FileExists(QXVendorIdentifier::kDamagedName, files.m_documentPolicy));
}

TEST(QXVendorIdentifier, AFailedWriteNeverLeavesAPartialId)
{
    // Every step of the first write failing in turn: either an error and no stored id, or a whole one; the
    // next run then reads a whole id, the same one when the first run had it.
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE(step);
        // Each round starts from fresh storage, so what it leaves behind comes from the one step
        // armed to fail.
        CFaultFileIO files;
        files.StartCounting();
        files.Arm(step, CFaultFileIO::eFault::Fail);
        const ResultOrError<std::string> first = QXVendorIdentifier::ReadOrCreate(files);
        // The count is taken before the next run, so it covers the steps of the first run alone.
        const int steps = files.StepCount();
        files.Disarm();
        const std::string stored = files.Contents(QXVendorIdentifier::kFileName);
        if (first.HasError())
        {
            // An error may still leave a whole identifier, when the failing step came after it was
            // in place. What is ruled out is a file with part of one.
            EXPECT_TRUE(stored == "<missing>" || QXVendorIdentifier::IsWellFormed(stored)) << stored;
        }
        else
        {
            EXPECT_EQ(stored, first.result);
        }
        // The fault is disarmed by now, so this run must recover from whatever state the failed
        // step left.
        const ResultOrError<std::string> next = QXVendorIdentifier::ReadOrCreate(files);
        ASSERT_FALSE(next.HasError());
        if (!first.HasError())
        {
            EXPECT_EQ(next.result, first.result);
        }
        // A run stopped by its fault at step 3 has counted at least 3 steps, so the loop goes on.
        // If a full run takes 5 steps, round 6 never reaches its fault, and by then each of the 5
        // has failed once.
        if (step > steps)
            break;
    }
}

TEST(QXUniqueDeviceId, EveryRetrievalQueuesOneEvent)
{
    struct Case
    {
        const char *label;
        ResultOrError<std::string> vendor;
        bool valid;
        // For a failed case this is both the logged text and, with a line end added, the error of
        // the direct call.
        const char *logged;
    };
    const Case cases[] = {
        {"an identifier", ResultOrError<std::string>::Value("0f8fad5b-d9cb-469f-a165-70867728950e"), true, ""},
        {"a blank identifier", ResultOrError<std::string>::Value(""), false, "unique device id is blank"},
        {"a platform failure", ResultOrError<std::string>::Error("no storage"), false,
         "Failed to get unique device id: no storage"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        // The lambda holds its own copy of the result, so the worker does not refer to the loop's
        // data.
        SVendorSourceScope source([vendor = c.vendor] { return vendor; });
        CEventManager events;
        CDeviceIdResults results;
        results.Subscribe(&events);
        CLogCapture log;
        QXUniqueDeviceId::retrieve_qx_udid(&events);
        // The second request is made without waiting for the first, and still has to produce an
        // event of its own.
        QXUniqueDeviceId::retrieve_qx_udid(&events);
        // Both retrievals are finished after this, so the empty list checked next cannot be due to
        // a slow worker.
        QXUniqueDeviceId::Wait();
        // Queued, not sent: nothing arrives before the event pass.
        EXPECT_TRUE(results.identifiers.empty());
        events.ProcessQueuedEvents();
        // An assertion that ends the test, since the loop below indexes both events.
        ASSERT_EQ(results.identifiers.size(), 2u);
        for (size_t at = 0; at < 2; ++at)
        {
            EXPECT_EQ(results.valid[at], c.valid);
            EXPECT_EQ(results.identifiers[at], c.valid ? c.vendor.result : std::string());
        }
        EXPECT_TRUE(LogHas(log, c.logged));
        if (c.valid)
        {
            // The identifier itself must not be written to the log.
            EXPECT_FALSE(LogHas(log, c.vendor.result));
        }
        // The direct call asks the same source without an event manager, so it has to succeed and
        // fail in the same cases as the events.
        const ResultOrError<std::string> direct = qx_unique_device_id();
        EXPECT_EQ(direct.HasError(), !c.valid);
        if (!c.valid)
        {
            EXPECT_EQ(*direct.error, std::string(c.logged) + "\n");
        }
    }
}

TEST(QXUniqueDeviceId, TheDesktopIdSurvivesARestart)
{
    CTempFolderFileIO files;
    std::vector<std::string> seen;
    for (int run = 0; run < 2; ++run)
    {
        // Each run reads through a file access of its own over the same storage root.
        CRootFolderFileIO runFiles(files.PathOf(Document, ""));
        // The source refers to runFiles, which is declared before it and so destroyed after it.
        // The scope's wait therefore ends while runFiles still exists.
        SVendorSourceScope source([&runFiles] { return QXVendorIdentifier::ReadOrCreate(runFiles); });
        CEventManager events;
        CDeviceIdResults results;
        results.Subscribe(&events);
        QXUniqueDeviceId::retrieve_qx_udid(&events);
        QXUniqueDeviceId::Wait();
        events.ProcessQueuedEvents();
        ASSERT_EQ(results.valid.size(), 1u);
        EXPECT_TRUE(results.valid[0]);
        seen.push_back(results.identifiers[0]);
    }
    EXPECT_TRUE(QXVendorIdentifier::IsWellFormed(seen[0]));
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(ReadDeviceIdFile(files, QXVendorIdentifier::kFileName), seen[0]);
}

TEST(QXUniqueDeviceId, AnEventManagerDestroyedMidRetrievalIsNeverReached)
{
    // The worker is held inside the platform call until the manager has gone.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    // The scope is declared after the mutex, the condition variable and the flags that its source
    // uses by reference, so it is destroyed, and waits for the worker, before they are.
    SVendorSourceScope source(
        [&]
        {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            // Waiting gives up the mutex, which lets the test thread see entered and later set
            // release.
            changed.wait(lock, [&] { return release; });
            return ResultOrError<std::string>::Value("0f8fad5b-d9cb-469f-a165-70867728950e");
        });
    CLogCapture log;
    auto events = std::make_unique<CEventManager>();
    QXUniqueDeviceId::retrieve_qx_udid(events.get());
    {
        std::unique_lock lock(mutex);
        // Without this wait the manager could be destroyed before the worker had reached the
        // platform call, and the test would cover a different order of events.
        changed.wait(lock, [&] { return entered; });
    }
    events.reset();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // The worker logs after the source returns, so the log is complete only once it has finished.
    QXUniqueDeviceId::Wait();
    EXPECT_TRUE(LogHas(log, "its event manager is gone"));

    // A manager made afterwards, wherever it lives, gets its own event.
    CEventManager next;
    CDeviceIdResults results;
    results.Subscribe(&next);
    // release is still true, so the same source now returns without blocking.
    QXUniqueDeviceId::retrieve_qx_udid(&next);
    QXUniqueDeviceId::Wait();
    next.ProcessQueuedEvents();
    EXPECT_EQ(results.valid.size(), 1u);
}
} // namespace device_id_test
