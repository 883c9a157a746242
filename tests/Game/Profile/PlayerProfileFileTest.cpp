/*
 * Drives the profile's save, load and upload paths against a real folder whose file operations can
 * be counted and made to fail at a chosen step. SavedState builds a profile that is ready to
 * write, SaveNow writes it, and Restart loads the folder into a new profile as a new run of the
 * program would. The medallion count marks each saved state, so the number that comes back tells
 * which file was loaded. Profiles hold references to the test's clocks and upload list, which
 * therefore have to outlive them. Faults are armed after the starting files are written and
 * disarmed before the folder is checked by a restart.
 */
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/PlayerProfileV1.h"

#include "Game/Definitions/Data/GameValues.h"
#include "PlayerProfileTestSupport.h"
#include "ProfileDocumentTestSupport.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

namespace ProfileFileTests
{
using PlayerProfileTests::CAnalyticsRecords;
using PlayerProfileTests::CEventCount;
using eFault = CFaultFileIO::eFault;

// The names of the companion files are built from this one by prefix and suffix, such as "Old",
// "Temp" and "Damaged" with ".1". Several tests spell the results out, for instance
// "OldProfile.save", so a change here has to be carried into them.
constexpr const char *kProfileName = "Profile.save";
// One id for all test profiles, so that it is not a difference between a saved profile and the one
// that loads it.
constexpr const char *kProfileId = "0123456789abcdef0123456789abcdef";

// Every upload the profile hands over.
struct SUploads
{
    // One call of the uploader. The bytes are read during the call, so later changes to the file
    // on disk do not show here.
    struct SUpload
    {
        std::string name;
        std::string bytes;
        bool buffered;
    };
    std::vector<SUpload> made;
    // The answer the uploader gives the profile; the upload is recorded whichever it is.
    bool accept = true;
};

// Makes MarkValid public, so that SavedState can get a valid profile without loading a file first.
class CFileProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// The wall and media clocks every test profile reads.
struct SClocks
{
    // Serves as both the local and the server time, so the two do not differ. Adding 1000 moves on
    // to the next wall second, which is what the limit on ordinary saves goes by.
    std::int64_t wallMS = 1700000000000;
    // Counts seconds, not milliseconds, and is what the routine upload interval is measured on.
    double mediaSeconds = 1000.0;
};

// Both arguments are captured by the profile's callbacks and must live as long as it does; a test
// can then change a clock after the profile is built and the profile sees it. The profile comes
// back neither marked valid nor enabled for saving: SavedState or a load does that.
std::unique_ptr<CFileProfile> NewProfile(SClocks &clocks, SUploads *uploads = nullptr)
{
    auto profile = std::make_unique<CFileProfile>();
    SPlayerProfileSystems systems;
    systems.appVersion = ProfileDocumentTests::kVersion630;
    systems.towerNames = &ProfileDocumentTests::TowerNames();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName(kProfileName);
    profile->m_profileId = kProfileId;
    SPlayerProfileClocks profileClocks;
    profileClocks.localMS = [&clocks] { return clocks.wallMS; };
    profileClocks.serverMS = [&clocks] { return clocks.wallMS; };
    profileClocks.serverSynced = [] { return true; };
    profile->SetClocks(profileClocks);
    profile->SetMediaClock([&clocks] { return clocks.mediaSeconds; });
    // Documents are compared whole: the power-trees record is enciphered with one counter block.
    CSaveModuleTestAccess::FixCounterBlock(profile->m_powerTrees, ProfileDocumentTests::kDocumentCounterBlock);
    profile->SetUploader(
        [uploads](const std::string &name, IFile *file, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                  std::uint64_t, bool buffered)
        {
            // Without a list the upload is refused and the file is left unread, which is enough
            // for tests that look at files alone.
            if (uploads == nullptr)
                return false;
            std::string bytes;
            file->ReadStringWithResult(bytes);
            uploads->made.push_back({name, bytes, buffered});
            return uploads->accept;
        });
    return profile;
}

// A profile that holds a loaded state worth medallions, ready to save.
std::unique_ptr<CFileProfile> SavedState(SClocks &clocks, std::uint64_t medallions, SUploads *uploads = nullptr)
{
    // Skips the load altogether, so the folder's present content has no influence on the state:
    // two calls with the same clock and medallions give the same document.
    auto profile = NewProfile(clocks, uploads);
    profile->MarkValid();
    profile->EnableSaving();
    profile->m_levels.Medallions = medallions;
    // A load gives chat pack 0 to a profile without it; a saved state has it already, so it loads unchanged.
    profile->m_social.ChatPacks = {0};
    // Needed for the tests that read IsDirty afterwards: a successful save has to clear this mark,
    // and a failed one has to leave or restore it.
    profile->MarkDirty();
    return profile;
}

// Saves without the wait of one save per wall second. A true result does not mean that the file
// was written: with a failed write or with saving disabled the result is true as well and the
// profile stays dirty, so callers check IsDirty. Tests about the wait call Save themselves.
bool SaveNow(CFileProfile &profile, CBaseFileIO &files)
{
    // The second is kept for the class, not for one profile, so a save by another profile under
    // the same fixed clock would hold this one back.
    CPlayerProfileV1::ForgetLastSaveSecond();
    return profile.Save(&files, nullptr);
}

// Takes the text from the profile in memory, not from a file. Two texts can be compared whole
// because the clock, the id and the counter block are fixed.
std::string DocumentOf(CPlayerProfileV1 &profile)
{
    return ProfileDocumentTests::SaveText(profile);
}

// A restart: a new profile loads the folder.
std::unique_ptr<CFileProfile> Restart(SClocks &clocks, CBaseFileIO &files, SUploads *uploads = nullptr)
{
    auto profile = NewProfile(clocks, uploads);
    // The result is dropped on purpose: a first start with no file returns false and still leaves
    // a valid profile, so callers look at IsValid and the loaded values.
    profile->LoadFromCurrentDirectory(&files, true);
    // The load resets the power-trees module, and with it the counter block.
    CSaveModuleTestAccess::FixCounterBlock(profile->m_powerTrees, ProfileDocumentTests::kDocumentCounterBlock);
    return profile;
}

// The world before the save under test: "Old" holds 55 medallions, the profile file 111 (state A).
void PrepareStateA(CBaseFileIO &files, SClocks &clocks)
{
    // The order makes the state: 55 is first written as the profile file, and the save of 111 then
    // turns it into the "Old" copy. A failed ASSERT leaves this function alone, and the caller
    // goes on.
    ASSERT_TRUE(SaveNow(*SavedState(clocks, 55), files));
    ASSERT_TRUE(SaveNow(*SavedState(clocks, 111), files));
}

// Drops the result because callers arm faults for this save. A fresh profile is used, so B does
// not depend on what the folder holds.
void SaveStateB(CBaseFileIO &files, SClocks &clocks)
{
    SaveNow(*SavedState(clocks, 222), files);
}

// A restart after the save of B over A: exactly A or B, valid, never fresh; one more save and load gives the
// newer state and keeps what the restart loaded as the previous copy.
void CheckRestart(CFaultFileIO &files, SClocks &clocks, const std::string &documentA, const std::string &documentB)
{
    // A fault that is still armed would otherwise strike the restart's own file operations and
    // hide what the interrupted save left behind.
    files.Disarm();
    auto restarted = Restart(clocks, files);
    ASSERT_TRUE(restarted->IsValid());
    EXPECT_FALSE(restarted->m_fresh);
    const std::string loaded = DocumentOf(*restarted);
    // Prints the medallions, not the two long documents: 111 or 222 is expected, while 55 would
    // mean that the restart fell back one state too far.
    EXPECT_TRUE(loaded == documentA || loaded == documentB) << restarted->m_levels.Medallions;
    // Noted before the change below, since this is the number that the "Old" file must hold after
    // the next save.
    const std::uint64_t loadedMedallions = restarted->m_levels.Medallions;

    restarted->EnableSaving();
    // Gives a number that no earlier state had. From a restart that loaded 111, the profile file
    // must then hold 1111 and the "Old" file 111.
    restarted->m_levels.Medallions += 1000;
    restarted->MarkDirty();
    ASSERT_TRUE(SaveNow(*restarted, files));
    EXPECT_FALSE(restarted->IsDirty());
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, loadedMedallions + 1000);
    auto previous = NewProfile(clocks);
    // Reads the previous copy by making it the profile file of another profile, so it has to pass
    // the full load and not merely exist.
    previous->SetFileName(std::string("Old") + kProfileName);
    previous->LoadFromCurrentDirectory(&files, false);
    EXPECT_TRUE(previous->IsValid());
    EXPECT_EQ(previous->m_levels.Medallions, loadedMedallions);
}

// What the fault tests compare against. It is made once and then only read, so the cases do not
// influence one another through it.
struct SReferenceDocuments
{
    std::string a;
    std::string b;
    // How many file operations the save of B over A takes without a fault. It is the upper bound
    // for the step at which a fault is armed.
    int steps = 0;
    // A folder in state A, copied for every case.
    std::unique_ptr<CFaultFileIO> stateA;
};

// Built on the first call and kept for the rest of the run. Two folders are prepared: one stays in
// state A as the master copy, the other takes the save of B so that its steps can be counted, and
// is then dropped.
const SReferenceDocuments &References()
{
    static const SReferenceDocuments references = []
    {
        SClocks clocks;
        SReferenceDocuments made;
        made.a = DocumentOf(*SavedState(clocks, 111));
        made.b = DocumentOf(*SavedState(clocks, 222));
        made.stateA = std::make_unique<CFaultFileIO>();
        PrepareStateA(*made.stateA, clocks);
        CFaultFileIO files;
        PrepareStateA(files, clocks);
        // Has to come after state A is prepared; otherwise the steps of the first two saves would
        // be counted as steps of the save under test.
        files.StartCounting();
        SaveStateB(files, clocks);
        made.steps = files.StepCount();
        return made;
    }();
    return references;
}

// Copies with the standard library, past the fault object's own operations, so the preparation
// adds no steps and cannot meet a fault.
void CopyStateA(CFaultFileIO &files)
{
    std::filesystem::copy(References().stateA->PathOf(Document, ""), files.PathOf(Document, ""),
                          std::filesystem::copy_options::recursive);
}

// The table follows the order of eFault, whose value is the index. A fault added to the enum needs
// its name at the same position, made of letters, digits or underscores, because it becomes part
// of the test's name.
std::string CutName(const testing::TestParamInfo<eFault> &fault)
{
    static const char *const kFaultNames[] = {"None", "Fail", "ShortWrite", "DiskFull", "PowerCut", "Kill"};
    return kFaultNames[static_cast<int>(fault.param)];
}

// Saving B over A with a fault at every step in turn.
class CProfileSaveCut : public testing::TestWithParam<eFault>
{
};

// Repeats the same save once per step, each time on a new copy of state A so that faults do not
// add up. Whatever the step and the kind of fault, the restart must find the whole of A or the
// whole of B.
TEST_P(CProfileSaveCut, EveryStepLeavesExactlyAOrB)
{
    const SReferenceDocuments &references = References();
    // Guards the loop below: with a count of zero it would run no case and the test would pass
    // without checking anything.
    ASSERT_GT(references.steps, 10);
    // The fast style forks at the statement itself, so the child works in the folder prepared here
    // and the parent then checks what the kill left there. A child started anew would run the test
    // from its beginning and prepare files of its own.
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    // Steps are numbered from one, so both ends belong to the range: the first fault hits the
    // save's first operation and the last one its final operation.
    for (int step = 1; step <= references.steps; ++step)
    {
        SCOPED_TRACE("fault at step " + std::to_string(step));
        SClocks clocks;
        CFaultFileIO files;
        CopyStateA(files);
        // Counting starts here as it does in References(), which makes step numbers in both runs
        // mean the same operation.
        files.StartCounting();
        files.Arm(step, GetParam());
        if (GetParam() == eFault::Kill)
        {
            // The kill ends the child alone. If the save got through without it, the child would
            // exit normally with code 0, which the signal check refuses, so a fault that did not
            // strike is noticed.
            EXPECT_EXIT(
                {
                    SaveStateB(files, clocks);
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");
        }
        else
        {
            SaveStateB(files, clocks);
        }
        CheckRestart(files, clocks, references.a, references.b);
        // An ASSERT inside CheckRestart returns from that function alone. Without this check the
        // loop would go on and repeat the same failure for the remaining steps.
        if (HasFatalFailure())
            return;
    }
}

// None is left out, as the save without a fault is the one that References() measures.
INSTANTIATE_TEST_SUITE_P(PlayerProfileFileSave, CProfileSaveCut,
                         testing::Values(eFault::Fail, eFault::ShortWrite, eFault::DiskFull, eFault::PowerCut,
                                         eFault::Kill),
                         CutName);

TEST(PlayerProfileFileSave, WritesTheFileKeepsThePreviousAndRemovesTheTemporary)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    // Taken before the save of B, because afterwards the same name holds other bytes. The "Old"
    // file must match it byte for byte, not just load to the same state.
    const std::string before = files.Contents(kProfileName);
    SaveStateB(files, clocks);

    EXPECT_EQ(files.Contents(std::string("Old") + kProfileName), before);
    EXPECT_EQ(files.Contents(std::string("Temp") + kProfileName), "<missing>");
    EXPECT_EQ(files.Contents("TempOldProfile.save"), "<missing>");
    // The first six characters of the container, which shows that the file is wrapped and not
    // plain document text.
    EXPECT_EQ(files.Contents(kProfileName).substr(0, 6), "QFDATA");
    auto restarted = Restart(clocks, files);
    EXPECT_TRUE(restarted->IsValid());
    EXPECT_EQ(restarted->m_levels.Medallions, 222u);
    EXPECT_NE(files.Contents("DeviceSpecificSave"), "<missing>");
    EXPECT_NE(files.Contents("local.settings"), "<missing>");
}

TEST(PlayerProfileFileSave, TheFirstSavesLogNothing)
{
    // The first save has no previous copy, the second none to compare with: neither is a failed load.
    SClocks clocks;
    CFaultFileIO files;
    CLogCapture log;
    PrepareStateA(files, clocks);
    // Confirms that the second save really made a previous copy; the empty log then speaks for
    // both kinds of save.
    EXPECT_NE(files.Contents(std::string("Old") + kProfileName), "<missing>");
    EXPECT_EQ(log.Text(), "");
}

TEST(PlayerProfileFileSave, AFailedWriteKeepsDirtyAndTheLevelAndSendsNoDocumentText)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    SUploads uploads;
    auto profile = SavedState(clocks, 222, &uploads);
    // A text that is easy to find again. It becomes part of the document, so finding it in an
    // analytics record would mean that document text was sent.
    profile->m_social.PlayerName = "MARKER-7f3a";
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    CEventManager events;
    // Starts from the systems the profile already has and adds the event manager, so the version
    // and tower names set by NewProfile are kept.
    SPlayerProfileSystems systems = profile->GetSystems();
    systems.eventManager = &events;
    profile->SetSystemPointers(nullptr, systems);
    CEventCount<CLocalSaveErrorEvent> errors(&events);
    CAnalyticsRecords records;
    CLogCapture log;

    files.StartCounting();
    files.Arm(3, eFault::DiskFull); // the temporary copy's first sync
    EXPECT_TRUE(SaveNow(*profile, files));

    EXPECT_TRUE(profile->IsDirty());
    // The request must outlive the failure; otherwise the next good save would no longer know that
    // an upload was wanted at once.
    EXPECT_EQ(profile->GetPendingUploadLevel(), CPlayerProfileV1::kUploadNow);
    EXPECT_EQ(errors.count, 1);
    bool reported = false;
    for (const std::string &record : records.records)
    {
        EXPECT_EQ(record.find("MARKER-7f3a"), std::string::npos) << record;
        // Matches records that begin with this text, not those that merely contain it.
        if (record.rfind("profileWriteError", 0) == 0)
        {
            reported = true;
            EXPECT_NE(record.find("profileContentsMD5="), std::string::npos) << record;
            // The equals sign matters: "profileContents=" is not found in "profileContentsMD5=",
            // so the digest is accepted while the contents themselves are refused.
            EXPECT_EQ(record.find("profileContents="), std::string::npos) << record;
        }
    }
    // Without this the loop above would pass when no write error was recorded at all.
    EXPECT_TRUE(reported);
    // Tells this failure from a failed rename, which is logged as a verified write.
    EXPECT_TRUE(log.Contains("Write unverified")) << log.Text();
    // The unsynced copy goes to the player's own storage as "Broken.data"; the profile itself is not uploaded.
    ASSERT_EQ(uploads.made.size(), 1u);
    EXPECT_EQ(uploads.made[0].name, "Broken.data");
    files.Disarm();
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 111u);
}

TEST(PlayerProfileFileSave, AnUnverifiedTemporaryFileGoesToTheCloudAsBrokenData)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    SUploads uploads;
    auto profile = SavedState(clocks, 222, &uploads);
    files.StartCounting();
    // The second step is the write. Cut short, it leaves part of the data in the temporary file,
    // whereas a plain failure at the same step leaves the file empty and nothing is sent.
    files.Arm(2, eFault::ShortWrite);
    CLogCapture log;
    EXPECT_TRUE(SaveNow(*profile, files));
    ASSERT_EQ(uploads.made.size(), 1u);
    EXPECT_EQ(uploads.made[0].name, "Broken.data");
    // Eight bytes or less would not be sent; the edge case on small temporary files covers the
    // other side of this bound.
    EXPECT_GT(uploads.made[0].bytes.size(), 8u);
    EXPECT_TRUE(profile->IsDirty());
}

// File access whose opens wait while it is held: a save written off the frame stays in flight until released.
class CHeldFileIO : public CFaultFileIO
{
public:
    // Affects opens that come later. Nobody needs waking here, since this can only make threads
    // wait.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held = true;
    }
    // Clears the flag under the lock and wakes the waiting threads after letting go of it, so that
    // they can take it straight away.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_held = false;
        }
        m_released.notify_all();
    }

protected:
    // The condition is checked before the first wait, so an open passes at once when nothing is
    // held, and again after each wake. The lock is released before the real open, which keeps file
    // work from blocking Hold and Release. While held, the thread that is to call Release must not
    // open a file through this object, or it would wait for itself.
    IFile *OpenConcretePath(const std::string &path, eFileOpenMode mode, bool privateFile) override
    {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_released.wait(lock, [this] { return !m_held; });
        }
        return CFaultFileIO::OpenConcretePath(path, mode, privateFile);
    }

private:
    // Guards m_held, which the test's thread writes and the thread that writes the save reads.
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_held = false;
};

// A save off the frame writes the same files as a save; its outcome (the upload, a failure's dirty mark and
// flag) is taken on the main thread once the write is done; one is written at a time, and any save, load or
// upload first waits for it.
TEST(PlayerProfileFileSave, OffTheFrameWritesTheSameFilesAndItsOutcomeIsTakenAfterwards)
{
    SClocks clocks;
    CHeldFileIO files;
    PrepareStateA(files, clocks);
    SUploads uploads;
    auto profile = SavedState(clocks, 222, &uploads);
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    CPlayerProfileV1::ForgetLastSaveSecond();
    // Must come before the save is started: otherwise the write might be over before the checks
    // below and they would depend on timing.
    files.Hold();
    ASSERT_TRUE(profile->SaveOffFrame(&files));
    // The mark is cleared when the state is handed over, not when the file is written. A change
    // made during the write can therefore mark the profile dirty again without being lost.
    EXPECT_FALSE(profile->IsDirty());
    EXPECT_TRUE(profile->IsSaveBeingWritten());
    EXPECT_FALSE(profile->TakeSaveOutcome());
    // Another one waits for a later frame.
    profile->m_levels.Medallions = 333;
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    // Refused because the first write is still in flight. The profile stays dirty, so 333 is still
    // due for a later save.
    EXPECT_FALSE(profile->SaveOffFrame(&files));
    EXPECT_TRUE(profile->IsDirty());
    files.Release();
    profile->WaitForSaveWrite();
    // 222 and not 333: the write holds the state as it was at the handover, although the profile
    // has changed since.
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 222u);
    EXPECT_NE(files.Contents(std::string("Old") + kProfileName), "<missing>");
    EXPECT_EQ(files.Contents(std::string("Temp") + kProfileName), "<missing>");
    // The file is complete, but the upload belongs to the outcome and waits until that is taken.
    EXPECT_TRUE(uploads.made.empty());
    EXPECT_TRUE(profile->TakeSaveOutcome());
    // An outcome is taken once. A second call finds nothing, so the upload is not repeated.
    EXPECT_FALSE(profile->TakeSaveOutcome());
    ASSERT_EQ(uploads.made.size(), 1u);
    EXPECT_EQ(uploads.made[0].name, kProfileName);
    // The urgent request is used up by the accepted upload, and the level falls back to routine.
    EXPECT_EQ(profile->GetPendingUploadLevel(), CPlayerProfileV1::kUploadRoutine);

    // A save in flight is waited for by a save on the frame, which takes its outcome first.
    CPlayerProfileV1::ForgetLastSaveSecond();
    // This one carries 333. The save on the frame below must come after it, or the file would end
    // with 333 in place of 444.
    ASSERT_TRUE(profile->SaveOffFrame(&files));
    profile->m_levels.Medallions = 444;
    profile->MarkDirty();
    EXPECT_TRUE(SaveNow(*profile, files));
    EXPECT_FALSE(profile->IsSaveBeingWritten());
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 444u);

    // A write that fails: dirty and the flag once its outcome is taken.
    files.StartCounting();
    files.Arm(1, eFault::DiskFull);
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    CLogCapture log;
    ASSERT_TRUE(profile->SaveOffFrame(&files));
    // The wait comes before Disarm; the other way round, the fault could be gone before the
    // writing thread reached its first step.
    profile->WaitForSaveWrite();
    files.Disarm();
    // The write has failed by now, but the profile does not show it until the outcome is taken on
    // this thread.
    EXPECT_FALSE(profile->HasLastWriteFailed());
    EXPECT_TRUE(profile->TakeSaveOutcome());
    EXPECT_TRUE(profile->IsDirty());
    EXPECT_TRUE(profile->HasLastWriteFailed());
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 444u);
}

TEST(PlayerProfileFileSave, AnUnnameableTowerTypeAbortsTheSave)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    auto profile = SavedState(clocks, 222);
    profile->UnlockTower(ProfileDocumentTests::kUnnamedTower, true);
    files.StartCounting();
    CLogCapture log;
    // Here the result is false, unlike after a failed write: the document cannot be made, and the
    // save stops before any file operation, which the step count of zero confirms.
    EXPECT_FALSE(SaveNow(*profile, files));
    EXPECT_TRUE(profile->IsDirty());
    EXPECT_EQ(files.StepCount(), 0);
}

// The edge list of the save and load, on injected clocks.
TEST(PlayerProfileFileSave, EdgeCases)
{
    // Each case gets its own clocks and an empty folder. An ASSERT inside a case leaves that case
    // alone, and the following ones still run.
    struct Case
    {
        const char *name;
        std::function<void(CFaultFileIO &, SClocks &)> run;
    };
    const std::vector<Case> cases = {
        {"two saves within one second: the second waits, unless an upload is due at once or it is a save at once",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             auto profile = SavedState(clocks, 10);
             EXPECT_TRUE(SaveNow(*profile, files));
             profile->m_levels.Medallions = 11;
             // Calls Save directly, since SaveNow would forget the second. The profile was not
             // marked dirty after the change to 11; the save that is put off does this itself, so
             // the change is not lost.
             EXPECT_FALSE(profile->Save(&files, nullptr));
             EXPECT_TRUE(profile->IsDirty());
             EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 10u);
             profile->RequestUpload(CPlayerProfileV1::kUploadNow);
             EXPECT_TRUE(profile->Save(&files, nullptr));
             EXPECT_FALSE(profile->IsDirty());
             // From 1700000000000 to 1700000001000: the next wall second, in which one ordinary
             // save is allowed again.
             clocks.wallMS += 1000;
             profile->MarkDirty();
             EXPECT_TRUE(profile->SaveIfDirty(&files, nullptr));
             // A save at once does not wait for the second.
             profile->m_levels.Medallions = 12;
             EXPECT_FALSE(profile->Save(&files, nullptr));
             EXPECT_TRUE(profile->SaveAtOnce(&files, nullptr));
             EXPECT_FALSE(profile->IsDirty());
             EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 12u);
             profile->m_levels.Medallions = 13;
             // Saving at once does not open the second for ordinary saves: the next one is put off
             // again.
             EXPECT_FALSE(profile->Save(&files, nullptr));
         }},
        {"a first start with no file is silent, valid and fresh",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             CLogCapture log;
             CAnalyticsRecords records;
             auto profile = NewProfile(clocks);
             // False means that nothing was loaded, not that something went wrong: the profile is
             // valid and marked fresh, and no analytics record is made.
             EXPECT_FALSE(profile->LoadFromCurrentDirectory(&files, true));
             EXPECT_TRUE(profile->IsValid());
             EXPECT_TRUE(profile->m_fresh);
             EXPECT_TRUE(records.records.empty());
         }},
        {"only the previous file: it loads and is copied to the profile file",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             PrepareStateA(files, clocks);
             std::filesystem::remove(files.PathOf(Document, kProfileName));
             auto profile = Restart(clocks, files);
             EXPECT_TRUE(profile->IsValid());
             EXPECT_EQ(profile->m_levels.Medallions, 55u);
             // Equal contents also show that the previous file was copied and not moved, since it
             // can still be read.
             EXPECT_EQ(files.Contents(kProfileName), files.Contents("OldProfile.save"));
         }},
        {"a profile file of zero length: reported empty, kept aside, the previous file loads",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             PrepareStateA(files, clocks);
             // Leaves a file that exists with no bytes. This differs from a missing file, which
             // would count as a first start or a plain fallback.
             std::ofstream(files.PathOf(Document, kProfileName), std::ios::trunc).close();
             CAnalyticsRecords records;
             auto profile = Restart(clocks, files);
             EXPECT_EQ(profile->m_levels.Medallions, 55u);
             bool reported = false;
             for (const std::string &record : records.records)
                 reported |= record.find("Profile file present but empty") != std::string::npos;
             EXPECT_TRUE(reported);
             // An empty text means that the kept copy exists and is empty; a missing file would
             // read as "<missing>".
             EXPECT_EQ(files.Contents("DamagedProfile.save.1"), "");
         }},
        {"the final rename fails: the new state stays in the temporary file, the file keeps the last good one",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             PrepareStateA(files, clocks);
             auto profile = SavedState(clocks, 222);
             files.StartCounting();
             SaveNow(*profile, files);
             // A trial save finds the step to fail, so the test does not depend on a fixed number.
             // The list counts from 0 and Arm from 1: a rename at index 7 is armed as step 8.
             int rename = 0;
             for (int step = 0; step < files.StepCount(); ++step)
                 if (files.Steps()[step].kind == CFaultFileIO::eStep::Rename &&
                     files.Steps()[step].path.find("TempProfile.save -> ") != std::string::npos)
                     rename = step + 1;
             ASSERT_GT(rename, 0);
             // Saves 55 and 111 again over the trial's files, so the armed save starts from the
             // same state and the rename falls on the same step.
             PrepareStateA(files, clocks);
             files.StartCounting();
             files.Arm(rename, eFault::Fail);
             auto again = SavedState(clocks, 333);
             CLogCapture log;
             EXPECT_TRUE(SaveNow(*again, files));
             EXPECT_TRUE(again->IsDirty());
             EXPECT_TRUE(log.Contains("Write verified, failed to perform round robin")) << log.Text();
             files.Disarm();
             // The rename that would have put 333 in place did not happen, so the restart still
             // finds 111.
             EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 111u);
         }},
        {"saving disabled: nothing is written, dirty and the level stay; a priority upload sends the saved file",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             PrepareStateA(files, clocks);
             SUploads uploads;
             auto profile = SavedState(clocks, 222, &uploads);
             profile->DisableSaving();
             profile->RequestUpload(CPlayerProfileV1::kUploadNow);
             // Started once for both profiles, so the check of the steps at the end covers the two
             // saves together.
             files.StartCounting();
             EXPECT_TRUE(SaveNow(*profile, files));
             EXPECT_TRUE(profile->IsDirty());
             EXPECT_EQ(profile->GetPendingUploadLevel(), CPlayerProfileV1::kUploadNow);
             EXPECT_TRUE(uploads.made.empty());

             // Holds 333 while the file holds 111. An upload made from memory would thus differ
             // from the saved bytes.
             auto priority = SavedState(clocks, 333, &uploads);
             priority->DisableSaving();
             priority->RequestUpload(CPlayerProfileV1::kUploadPriority);
             const std::string saved = files.Contents(kProfileName);
             EXPECT_TRUE(SaveNow(*priority, files));
             EXPECT_TRUE(priority->IsDirty());
             ASSERT_EQ(uploads.made.size(), 1u);
             EXPECT_EQ(uploads.made[0].bytes, saved);
             EXPECT_FALSE(uploads.made[0].buffered);
             EXPECT_EQ(files.Contents(kProfileName), saved);
             // Sending the saved file needs an open, which is allowed; a write, a sync or a rename
             // would be a change to the folder while saving is disabled.
             for (const CFaultFileIO::SStep &step : files.Steps())
                 EXPECT_EQ(step.kind, CFaultFileIO::eStep::Open) << step.path;
         }},
        {"a routine save uploads only after the routine interval",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             SUploads uploads;
             auto profile = SavedState(clocks, 10, &uploads);
             // With 300 seconds, a save at 200 sends nothing and one at 301 does. At 500 only 199
             // seconds have passed since that upload, so nothing is sent.
             profile->SetUploadInterval(300.0);
             clocks.mediaSeconds = 200.0;
             EXPECT_TRUE(SaveNow(*profile, files));
             EXPECT_TRUE(uploads.made.empty());
             clocks.mediaSeconds = 301.0;
             profile->MarkDirty();
             EXPECT_TRUE(SaveNow(*profile, files));
             ASSERT_EQ(uploads.made.size(), 1u);
             EXPECT_EQ(uploads.made[0].name, kProfileName);
             EXPECT_TRUE(uploads.made[0].buffered);
             clocks.mediaSeconds = 500.0;
             profile->MarkDirty();
             EXPECT_TRUE(SaveNow(*profile, files));
             EXPECT_EQ(uploads.made.size(), 1u);
             // At 2000 the interval has long passed, yet this request suppresses the upload. It
             // holds for one save: the level is routine again afterwards.
             profile->RequestUpload(CPlayerProfileV1::kUploadNone);
             clocks.mediaSeconds = 2000.0;
             profile->MarkDirty();
             EXPECT_TRUE(SaveNow(*profile, files));
             EXPECT_EQ(uploads.made.size(), 1u);
             EXPECT_EQ(profile->GetPendingUploadLevel(), CPlayerProfileV1::kUploadRoutine);
         }},
        {"a temporary file of 8 bytes or less is not sent as broken data",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             SUploads uploads;
             auto profile = SavedState(clocks, 10, &uploads);
             files.StartCounting();
             files.Arm(2, eFault::Fail); // the write: the temporary file stays empty
             CLogCapture log;
             EXPECT_TRUE(SaveNow(*profile, files));
             EXPECT_TRUE(uploads.made.empty());
             EXPECT_TRUE(profile->IsDirty());
         }},
        {"local.settings keeps music and sound on after a fresh save and carries the analytics sample",
         [](CFaultFileIO &files, SClocks &clocks)
         {
             // The sample value is shared by the whole program, so it is kept and put back right
             // after the save. The file already carries 37 by then.
             const std::int32_t before = GetAnalyticsSampleValue();
             SetAnalyticsSampleValue(37);
             auto profile = SavedState(clocks, 10);
             EXPECT_TRUE(SaveNow(*profile, files));
             SetAnalyticsSampleValue(before);
             LocalSettings settings;
             // Set to false beforehand, so that the true values checked below must come from the
             // file and not from defaults.
             settings.Music = false;
             settings.SFX = false;
             ASSERT_TRUE(LoadLocalSettings(&files, settings));
             EXPECT_TRUE(settings.Music);
             EXPECT_TRUE(settings.SFX);
             EXPECT_EQ(settings.AnalyticsThrottle, 37);
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SClocks clocks;
        CFaultFileIO files;
        c.run(files, clocks);
    }
}

// One damaged profile file: each edit of a good saved container, with and without a good previous copy.
TEST(PlayerProfileFileLoad, DamagedFilesAreKeptAsideAndNeverLoaded)
{
    using ProfileDocumentTests::Parse;
    using ProfileDocumentTests::Write;
    // Turns a change to the JSON into a damage function. The container is opened, the document
    // changed and wrapped anew, so the wrapping is intact and the load meets the damage in the
    // document itself. The edit is captured by value because the returned function is used after
    // this call has ended.
    const auto edited = [](const std::function<void(json_spirit::mObject &)> &edit)
    {
        return [edit](const std::string &container)
        {
            std::string data = container;
            // Works in place on the string's bytes; the document text then follows the header,
            // which the next line skips.
            QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(data.data()), data.size());
            json_spirit::mObject document = Parse(data.substr(QFDataContainer::kHeaderLength));
            edit(document);
            return QFDataContainer::Wrap(Write(document));
        };
    };
    struct Case
    {
        const char *name;
        std::function<std::string(const std::string &)> damage;
        // True where the damage is in a part that the load can do without: the rest still loads
        // with 111 medallions, and the file is left as it is.
        bool loads;
    };
    const std::vector<Case> cases = {
        {"empty", [](const std::string &) { return std::string(); }, false},
        {"truncated", [](const std::string &bytes) { return bytes.substr(0, bytes.size() / 2); }, false},
        {"bad magic", [](const std::string &bytes) { return "QFDATB" + bytes.substr(6); }, false},
        {"bad CRC",
         [](const std::string &bytes)
         {
             std::string damaged = bytes;
             // Changes the first character after the six of "QFDATA". A '0' becomes '1' and
             // anything else becomes '0', so the character is different in either case.
             damaged[6] = damaged[6] == '0' ? '1' : '0';
             return damaged;
         },
         false},
        {"not an object", [](const std::string &) { return QFDataContainer::Wrap("[1, 2, 3]"); }, false},
        {"no Version", edited([](json_spirit::mObject &document) { document.erase("Version"); }), false},
        {"mistyped VornCore",
         edited([](json_spirit::mObject &document) { document["Levels"].get_obj()["VornCore"] = "many"; }), false},
        {"digest mismatch",
         edited([](json_spirit::mObject &document) { document["Levels"].get_obj()["Medallions"] = 999999; }), false},
        {"another account",
         edited([](json_spirit::mObject &document) { document["Version"].get_obj()["velo"] = "user-2"; }), false},
        {"undecipherable power trees",
         edited([](json_spirit::mObject &document) { document["power_trees"] = "not a save-module record"; }), true},
        {"a gift of more than 2^31 badges",
         edited(
             [](json_spirit::mObject &document)
             {
                 json_spirit::mObject gift;
                 // 2^32 is 4294967296, more than a 32-bit integer can hold, so the number cannot
                 // be taken over as it is.
                 gift["BadgeNUM"] = std::int64_t{1} << 32;
                 document["QXGifts"] = json_spirit::mArray{gift};
             }),
         true},
    };
    for (const Case &c : cases)
    {
        for (const bool withPrevious : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (withPrevious ? " with a good previous copy" : " alone"));
            SClocks clocks;
            CFaultFileIO files;
            // The damaged document of the other account names "user-2" and therefore does not
            // belong in this folder.
            const std::string folder = "user-1";
            const auto prepare = [&](std::uint64_t medallions)
            {
                auto profile = SavedState(clocks, medallions);
                profile->SetDirectory(folder, 0);
                profile->EnableSaving();
                EXPECT_TRUE(SaveNow(*profile, files));
            };
            prepare(55);
            prepare(111);
            const std::string current = folder + "/" + kProfileName;
            const std::string previous = folder + "/Old" + kProfileName;
            const std::string damaged = c.damage(files.Contents(current));
            std::ofstream(files.PathOf(Document, current), std::ios::binary | std::ios::trunc) << damaged;
            if (!withPrevious)
                std::filesystem::remove(files.PathOf(Document, previous));
            // Read after the optional removal. Without a previous copy it is "<missing>", so the
            // later comparison also shows that the load did not create one.
            const std::string previousBytes = files.Contents(previous);

            SUploads uploads;
            auto profile = NewProfile(clocks, &uploads);
            profile->SetDirectory(folder, 0);
            CLogCapture log;
            profile->LoadFromCurrentDirectory(&files, true);
            if (c.loads)
            {
                EXPECT_TRUE(profile->IsValid());
                EXPECT_EQ(profile->m_levels.Medallions, 111u);
                EXPECT_EQ(files.Contents(current), damaged);
                continue;
            }
            EXPECT_EQ(files.Contents(folder + "/DamagedProfile.save.1"), damaged);
            EXPECT_EQ(files.Contents(previous), previousBytes);
            if (withPrevious)
            {
                EXPECT_TRUE(profile->IsValid());
                EXPECT_EQ(profile->m_levels.Medallions, 55u);
                EXPECT_EQ(files.Contents(current), previousBytes);
                continue;
            }
            // No good copy: nothing replaces the damaged file, and nothing is saved or sent, also once the
            // account's presence is confirmed.
            EXPECT_FALSE(profile->IsValid());
            profile->ConfirmPresence();
            EXPECT_FALSE(profile->IsValid());
            EXPECT_EQ(files.Contents(current), damaged);
            profile->EnableSaving();
            profile->MarkDirty();
            profile->RequestUpload(CPlayerProfileV1::kUploadNow);
            // Saving is enabled, the profile is dirty and an upload is requested, so it is the
            // invalid state that must stop both calls. Counting starts after the load, whose own
            // file operations are not meant here.
            files.StartCounting();
            EXPECT_FALSE(SaveNow(*profile, files));
            EXPECT_FALSE(profile->UploadProfile(false, nullptr));
            EXPECT_EQ(files.StepCount(), 0);
            EXPECT_TRUE(uploads.made.empty());
        }
    }
}

TEST(PlayerProfileFileLoad, AFolderInTheProfilesPlaceIsMovedAsideAndANewProfileSaves)
{
    SClocks clocks;
    CFaultFileIO files;
    // Puts a folder at the temporary name too, as either one would stand in the way of a save. The
    // inner folder shows later that the content was moved along.
    for (const std::string &name : {std::string(kProfileName), std::string("Temp") + kProfileName})
        std::filesystem::create_directories(std::filesystem::path(files.PathOf(Document, name)) / "inside");
    CLogCapture log;
    auto profile = Restart(clocks, files);
    EXPECT_TRUE(profile->IsValid());
    EXPECT_NE(log.Text().find("was a folder: moved aside as Profile.save.folder.1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(files.PathOf(Document, "Profile.save.folder.1")) / "inside"));
    EXPECT_TRUE(std::filesystem::is_directory(files.PathOf(Document, "TempProfile.save.folder.1")));
    profile->m_levels.Medallions = 77;
    profile->MarkDirty();
    // Works only because both names are free again: the temporary file is written first and then
    // renamed to the profile's name.
    ASSERT_TRUE(SaveNow(*profile, files));
    EXPECT_FALSE(profile->IsDirty());
    EXPECT_EQ(Restart(clocks, files)->m_levels.Medallions, 77u);
}

// Reads directly by path, since the file lies outside the folder that the fault object serves. A
// file that cannot be opened gives an empty text.
std::string ReadOutside(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A link or an oversized file where the profile belongs is never read: it is renamed aside as it is (a link
// stays a link to the same place, a large file keeps its bytes in place), nothing is copied, and the previous
// copy loads in its place.
TEST(PlayerProfileFileLoad, ALinkOrAnOversizedFileInTheProfilesPlaceIsRenamedAsideUnread)
{
    struct Case
    {
        const char *name;
        // Puts the entry at path; outside is a file outside the data folder.
        std::function<void(const std::filesystem::path &path, const std::filesystem::path &outside)> place;
        const char *aside;
        const char *said;
    };
    // The name given to the moved entry depends on its kind: link, large or other. For the pipe,
    // an ordinary open for reading would block because nobody writes to it, so a load that tried
    // to read it would hang.
    const Case cases[] = {
        {"a link to a file outside the data folder",
         [](const std::filesystem::path &path, const std::filesystem::path &outside)
         { std::filesystem::create_symlink(outside, path); },
         "Profile.save.link.1", "was a symbolic link: moved aside as"},
        {"a link to nothing",
         [](const std::filesystem::path &path, const std::filesystem::path &outside)
         { std::filesystem::create_symlink(outside.string() + ".missing", path); },
         "Profile.save.link.1", "was a symbolic link: moved aside as"},
        {"a sparse file of 2 GB",
         [](const std::filesystem::path &path, const std::filesystem::path &)
         {
             std::ofstream(path, std::ios::binary).put('{');
             std::filesystem::resize_file(path, 2ull * 1024 * 1024 * 1024);
         },
         "Profile.save.large.1", "was a file past the size bound: moved aside as"},
        {"a named pipe",
         [](const std::filesystem::path &path, const std::filesystem::path &)
         { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "Profile.save.other.1", "was a special file: moved aside as"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SClocks clocks;
        CFaultFileIO files;
        CTempFolder elsewhere("zg_profile_outside");
        // Outside the data folder: a valid profile of its own, which must not be taken in.
        const std::filesystem::path outside = elsewhere / "secret.save";
        // The state with 999 is copied outside and then pushed out of the folder by the next two
        // saves: the "Old" file ends with 55 and the profile file with 111. Loading 999 could then
        // only mean that the link was followed.
        ASSERT_TRUE(SaveNow(*SavedState(clocks, 999), files));
        std::filesystem::copy_file(files.PathOf(Document, kProfileName), outside);
        ASSERT_TRUE(SaveNow(*SavedState(clocks, 55), files));
        ASSERT_TRUE(SaveNow(*SavedState(clocks, 111), files));
        const std::string previousBytes = files.Contents(std::string("Old") + kProfileName);
        const std::filesystem::path current = files.PathOf(Document, kProfileName);
        // The place has to be free, because creating a link or a pipe fails where an entry already
        // exists.
        std::filesystem::remove(current);
        c.place(current, outside);
        // Stays empty for the entries that are not links, which is how the check further down
        // knows whether there is a target to compare.
        const auto linkTarget = std::filesystem::is_symlink(current) ? std::filesystem::read_symlink(current)
                                                                     : std::filesystem::path();
        struct stat before {};
        // Describes the entry itself. A plain stat would follow a link to its target, and would
        // fail for the link to nothing.
        ASSERT_EQ(::lstat(current.c_str(), &before), 0);
        const std::string outsideBytes = ReadOutside(outside);

        CLogCapture log;
        auto profile = Restart(clocks, files);
        EXPECT_TRUE(profile->IsValid());
        EXPECT_EQ(profile->m_levels.Medallions, 55u) << "the previous copy loads";
        EXPECT_NE(log.Text().find(c.said), std::string::npos) << log.Text();
        // Renamed: the same entry (device and inode) under the aside name.
        const std::filesystem::path aside = files.PathOf(Document, c.aside);
        struct stat after {};
        ASSERT_EQ(::lstat(aside.c_str(), &after), 0) << log.Text();
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_dev, before.st_dev);
        // Compares the type bits alone, so a link must still be a link and a pipe a pipe;
        // permissions play no part.
        EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
        if (!linkTarget.empty())
        {
            EXPECT_EQ(std::filesystem::read_symlink(aside), linkTarget);
        }
        // Nothing of it was copied into the folder; the profile's place holds the previous copy.
        for (const auto &entry : std::filesystem::directory_iterator(files.PathOf(Document, "")))
            EXPECT_EQ(entry.path().filename().string().rfind("Damaged", 0), std::string::npos) << entry.path();
        EXPECT_EQ(files.Contents(kProfileName), previousBytes);
        // Restoring the previous copy must not write through the link into the file outside.
        EXPECT_EQ(ReadOutside(outside), outsideBytes);
    }
}

TEST(PlayerProfileFileLoad, TheEarlierProgramsFileIsTakenOverOnceByMovingIt)
{
    SClocks clocks;
    CFaultFileIO files;
    {
        // Saves twice under the earlier name, so that an "Old" copy exists beside the file and the
        // takeover has both to move.
        auto earlier = SavedState(clocks, 55);
        earlier->SetFileName("TestProfile");
        ASSERT_TRUE(SaveNow(*earlier, files));
        earlier->m_levels.Medallions = 66;
        earlier->MarkDirty();
        clocks.wallMS += 1000;
        ASSERT_TRUE(SaveNow(*earlier, files));
    }
    ASSERT_NE(files.Contents("OldTestProfile"), "<missing>");
    // Used for two starts in turn. The earlier name is set before the load, which is where the
    // takeover happens.
    const auto takeOver = [&clocks, &files]
    {
        auto profile = NewProfile(clocks);
        profile->SetLegacyFileName("TestProfile");
        profile->LoadFromCurrentDirectory(&files, true);
        return profile;
    };
    auto profile = takeOver();
    EXPECT_TRUE(profile->IsValid());
    EXPECT_EQ(profile->m_levels.Medallions, 66u);
    EXPECT_EQ(files.Contents("TestProfile"), "<missing>");
    EXPECT_EQ(files.Contents("OldTestProfile"), "<missing>");
    EXPECT_NE(files.Contents(std::string("Old") + kProfileName), "<missing>");
    // An earlier program's file that turns up again is not taken over a second time.
    profile->m_levels.Medallions = 88;
    profile->MarkDirty();
    clocks.wallMS += 1000;
    ASSERT_TRUE(SaveNow(*profile, files));
    {
        // A valid profile with 5 medallions under the earlier name, so it could be loaded; the
        // existing profile file with 88 must win, and the stray file is left where it is.
        auto stray = SavedState(clocks, 5);
        stray->SetFileName("TestProfile");
        clocks.wallMS += 1000;
        ASSERT_TRUE(SaveNow(*stray, files));
    }
    EXPECT_EQ(takeOver()->m_levels.Medallions, 88u);
    EXPECT_NE(files.Contents("TestProfile"), "<missing>");
}

TEST(PlayerProfileFileLoad, TheLastThreeDamagedCopiesAreKept)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    for (int round = 1; round <= 5; ++round)
    {
        // The text differs in each round because the same damage twice would be kept once and the
        // numbers would not advance.
        std::ofstream(files.PathOf(Document, kProfileName), std::ios::binary | std::ios::trunc)
            << "damaged " << round;
        // The profile is dropped at once; what matters is the effect on the folder. Each load puts
        // the damaged file aside and restores the previous copy for the next round.
        Restart(clocks, files);
    }
    // After five rounds copies 3, 4 and 5 remain. The numbers keep rising and are not used again,
    // so the highest one is the newest damage.
    for (int copy = 1; copy <= 5; ++copy)
        EXPECT_EQ(std::filesystem::exists(files.PathOf(Document, "DamagedProfile.save." + std::to_string(copy))),
                  copy >= 3)
            << copy;
    EXPECT_EQ(files.Contents("DamagedProfile.save.5"), "damaged 5");
    // The same damage twice is kept once.
    std::ofstream(files.PathOf(Document, kProfileName), std::ios::binary | std::ios::trunc) << "damaged 5";
    Restart(clocks, files);
    EXPECT_FALSE(std::filesystem::exists(files.PathOf(Document, "DamagedProfile.save.6")));
}

TEST(PlayerProfileFileLoad, ATemporaryFileThatVerifiesIsTheLastResort)
{
    SClocks clocks;
    CFaultFileIO files;
    PrepareStateA(files, clocks);
    const std::string state = files.Contents(kProfileName);
    // With both other files spoiled, this is the one good copy. It holds state A, so a restart
    // must give 111 and write these bytes back as the profile file.
    std::ofstream(files.PathOf(Document, "TempProfile.save"), std::ios::binary) << state;
    std::ofstream(files.PathOf(Document, kProfileName), std::ios::binary | std::ios::trunc) << "x";
    std::ofstream(files.PathOf(Document, "OldProfile.save"), std::ios::binary | std::ios::trunc) << "y";
    auto profile = Restart(clocks, files);
    EXPECT_TRUE(profile->IsValid());
    EXPECT_EQ(profile->m_levels.Medallions, 111u);
    EXPECT_EQ(files.Contents(kProfileName), state);
    // The two spoiled files are kept under names of their own, each numbered from 1, so neither
    // replaces the other.
    EXPECT_EQ(files.Contents("DamagedProfile.save.1"), "x");
    EXPECT_EQ(files.Contents("DamagedOldProfile.save.1"), "y");
}

TEST(PlayerProfileFileLoad, AFailedLoadLeavesNoMix)
{
    SClocks clocks;
    CFaultFileIO files;
    auto saved = SavedState(clocks, 111);
    // A single save leaves no previous copy, so the refused file has nothing to fall back on and
    // the load fails as a whole.
    ASSERT_TRUE(SaveNow(*saved, files));
    std::string data = files.Contents(kProfileName);
    QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(data.data()), data.size());
    json_spirit::mObject document = ProfileDocumentTests::Parse(data.substr(QFDataContainer::kHeaderLength));
    // "Levels" reads before "Items": a late refusal would leave the medallions read.
    document["Items"].get_obj()["RecordingOn"] = "loud";
    std::ofstream(files.PathOf(Document, kProfileName), std::ios::binary | std::ios::trunc)
        << QFDataContainer::Wrap(ProfileDocumentTests::Write(document));
    auto profile = NewProfile(clocks);
    // A number that is not in the file, which holds 111. If 7 is still there after the failed
    // load, the values read on the way were not taken over.
    profile->m_levels.Medallions = 7;
    CLogCapture log;
    EXPECT_FALSE(profile->LoadFromCurrentDirectory(&files, true));
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(profile->m_levels.Medallions, 7u);
}

TEST(PlayerProfileFileLoad, AnUnreadableDeviceFileDoesNotFailTheLoad)
{
    SClocks clocks;
    CFaultFileIO files;
    auto saved = SavedState(clocks, 111);
    saved->m_device.PushNotePromptCount = 4;
    ASSERT_TRUE(SaveNow(*saved, files));
    // Shows first that the value is read from an intact file, so the second half tests the damage
    // and not a field that is never loaded.
    EXPECT_EQ(Restart(clocks, files)->m_device.PushNotePromptCount, 4);
    // The container itself is well formed; the load meets a text where a number belongs. The main
    // file is untouched, so its 111 medallions must still arrive.
    std::ofstream(files.PathOf(Document, "DeviceSpecificSave"), std::ios::binary | std::ios::trunc)
        << QFDataContainer::Wrap(R"({"PushNotePromptCount": "four"})");
    CLogCapture log;
    auto profile = NewProfile(clocks);
    EXPECT_TRUE(profile->LoadFromCurrentDirectory(&files, true));
    EXPECT_TRUE(profile->IsValid());
    EXPECT_EQ(profile->m_levels.Medallions, 111u);
    EXPECT_TRUE(log.Contains("Error loading device-specific save")) << log.Text();
}

} // namespace ProfileFileTests
