/*
 * Tests the purchase queue against a small model of a store, with a player profile and files that
 * can be made to fail. The helpers build a profile, put it on disk and run one whole program:
 * load, deliver the unfinished payments, replay the queue into the profile. The first group of
 * tests covers parsing, loading, queueing and replay on their own. The fault group breaks or kills
 * that run at one point after another, restarts it cleanly, and expects each payment to have been
 * granted once.
 */
#include "Game/Store/PurchaseQueue.h"

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "IO/File/IFile.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PurchaseQueueTests
{
using eFault = CFaultFileIO::eFault;
using eGrant = CPurchaseQueue::eGrant;
using eQueued = CPurchaseQueue::eQueued;

constexpr const char *kDevice = "device-A";
// Every grant adds this same amount, so the medallion total counts the grants: two payments must
// end at 200, and 300 would mean that one was granted twice.
constexpr std::uint64_t kMedallionsPerProduct = 100;

// The using declaration makes MarkValid public here, so that SaveFreshProfile can call it on a
// profile that was never loaded.
class CQueueProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// Time as the profile sees it. No test moves it, so two runs over the same files see the same
// time.
struct SClock
{
    std::int64_t wallMS = 1700000000000;
};

// Builds a profile that needs no real system around it. The clock lambdas hold a reference to the
// caller's clock, so the clock must outlive the profile. Local and server time read the same value
// and therefore agree.
std::unique_ptr<CQueueProfile> NewQueueProfile(SClock &clock)
{
    auto profile = std::make_unique<CQueueProfile>();
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName("Profile.save");
    profile->m_profileId = "0123456789abcdef0123456789abcdef";
    SPlayerProfileClocks clocks;
    clocks.localMS = [&clock] { return clock.wallMS; };
    clocks.serverMS = [&clock] { return clock.wallMS; };
    clocks.serverSynced = [] { return true; };
    profile->SetClocks(clocks);
    profile->SetMediaClock([] { return 1000.0; });
    // Accepts each upload and calls neither callback, so the tests depend on local files alone.
    profile->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                            std::uint64_t, bool) { return true; });
    return profile;
}

// A profile on disk with no medallions, as a first run leaves it.
void SaveFreshProfile(CBaseFileIO &files, SClock &clock)
{
    auto profile = NewQueueProfile(clock);
    // Nothing was loaded into this profile, so it is marked valid by hand and saving is switched
    // on before the save.
    profile->MarkValid();
    profile->EnableSaving();
    profile->m_social.ChatPacks = {0};
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    // A fatal assertion returns only from the function it stands in, which must return void. The
    // caller carries on unless it checks for the failure itself.
    ASSERT_TRUE(profile->Save(&files, nullptr));
    ASSERT_FALSE(profile->IsDirty());
}

// The folder a first run leaves, saved once and copied for every case.
void CopyFreshProfile(CFaultFileIO &files)
{
    // Built by the first call and kept for the whole test process. The clock inside the lambda may
    // go out of scope, because only the files are kept and the profile that referred to it is
    // already gone.
    static const std::unique_ptr<CFaultFileIO> fresh = []
    {
        auto made = std::make_unique<CFaultFileIO>();
        SClock clock;
        SaveFreshProfile(*made, clock);
        return made;
    }();
    // Each case gets its own copy, so damage done by one fault can't reach the next case or the
    // shared original.
    std::filesystem::copy(fresh->PathOf(Document, ""), files.PathOf(Document, ""),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Reads the profile back through a new object, so what it shows came from disk and not from an
// earlier run's memory. Callers check IsValid themselves, since a load hit by a fault may not give
// a valid profile.
std::unique_ptr<CQueueProfile> LoadProfile(CBaseFileIO &files, SClock &clock)
{
    auto profile = NewQueueProfile(clock);
    profile->LoadFromCurrentDirectory(&files, true);
    return profile;
}

SQueuedProductInfo Element(const std::string &product, const std::string &transaction,
                           const std::string &device = kDevice, const std::string &user = "user-1")
{
    // The fields are filled by position, and their order differs from the parameters: the user and
    // device come before the transaction id. The last one is the bundle, left empty here.
    return {product, user, device, transaction, std::string()};
}

// The store's side: payments made, and those the game let it forget.
struct SStoreModel
{
    // Payments stay in this list for good. One counts as open for as long as its id is not in the
    // finished set, and RunProgram delivers the open ones again on each run.
    std::vector<SQueuedProductInfo> paid;
    std::set<std::string> finished;
};

// What the game does when the store delivers a payment: queue it, and let the store forget it once held.
void Deliver(CPurchaseQueue &queue, SStoreModel &store, const SQueuedProductInfo &element, const CPlayerProfileV1 *profile)
{
    const eQueued result = queue.Queue(element, true, profile);
    // The store may forget a payment only once the queue is on disk. The pending check matters for
    // a payment delivered twice: it can be reported as already held while the write that should
    // hold it has still not succeeded. Finishing it then would lose it at a crash.
    if (result != eQueued::QueuedInMemory && !queue.IsWritePending())
    {
        // The step is announced before the store is told, so a kill here leaves a payment that is
        // safely queued but that the store will deliver again.
        queue.Step("StoreFinished");
        store.finished.insert(element.transactionId);
    }
}

// Sets up a replay for user-1 on this device, with a grant that always succeeds. The profile and
// files are held by pointer or reference and must outlive the result. Pass null for granted when
// the order of grants doesn't matter.
CPurchaseQueue::SReplay MedallionReplay(CPlayerProfileV1 &profile, CBaseFileIO &files, std::vector<std::string> *granted)
{
    CPurchaseQueue::SReplay replay;
    replay.profile = &profile;
    replay.fileIO = &files;
    replay.localUserId = "user-1";
    replay.localDeviceId = kDevice;
    replay.grant = [&profile, granted](const SQueuedProductInfo &element)
    {
        // This changes memory only. The replay has to save the profile before it takes the element
        // out of the queue.
        profile.m_levels.Medallions += kMedallionsPerProduct;
        if (granted != nullptr)
            granted->push_back(element.transactionId);
        return eGrant::Granted;
    };
    return replay;
}

// One run of the program: load, the store delivers every payment it still holds, the replay.
void RunProgram(CBaseFileIO &files, SClock &clock, SStoreModel &store, const std::function<void(const char *)> &hook)
{
    auto profile = LoadProfile(files, clock);
    // Without a valid profile nothing is delivered or finished, so the store still holds its
    // payments for the next run.
    if (!profile->IsValid())
        return;
    CPurchaseQueue queue(&files);
    queue.SetStepHook(hook);
    // Elements left by an earlier run must be in memory before the store delivers, or a payment
    // delivered again would not be recognised as held.
    queue.Load();
    for (const SQueuedProductInfo &payment : store.paid)
    {
        if (store.finished.count(payment.transactionId) == 0)
            Deliver(queue, store, payment, profile.get());
    }
    queue.Replay(MedallionReplay(*profile, files, nullptr));
}

TEST(PurchaseQueue, TextRoundTripKeepsOrderAndTheTransactionId)
{
    std::vector<SQueuedProductInfo> elements = {Element("zwqvorn_smallenergy", "t1"),
                                                Element("zwqvorn_smallenergy", "t2", kDevice, ""),
                                                Element("zwqvorn_bundle_of_decals", "t3")};
    // A bundle payment keeps the bundle it bought.
    elements[2].bundle = "BundleA";
    std::string text;
    ASSERT_TRUE(CPurchaseQueue::SerializeText(elements, text));
    EXPECT_EQ(text.rfind("QFDATA", 0), 0u);
    std::vector<SQueuedProductInfo> read;
    ASSERT_TRUE(CPurchaseQueue::ParseText(text, read));
    EXPECT_EQ(read, elements);
}

TEST(PurchaseQueue, ParseTextCases)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool ok;
        std::size_t count;
    };
    // One character over the limit, the shortest field that must be refused.
    const std::string longField(CPurchaseQueue::kMaxFieldLength + 1, 'x');
    const Case cases[] = {
        {"an older file without t", R"({"version":1.0,"":[{"p":"zwqvorn_bagmedallions","n":"u","d":"dev"}]})", true, 1},
        {"empty list", R"({"version":1.0,"":[]})", true, 0},
        {"not JSON", "QFDATA but not json", false, 0},
        {"cut off", R"({"version":1.0,"":[{"p":"a","n":"u","d":"dev"})", false, 0},
        {"no product", R"({"version":1.0,"":[{"n":"u","d":"dev"}]})", false, 0},
        {"product too long", R"({"version":1.0,"":[{"p":")" + longField + R"(","n":"u","d":"d"}]})", false, 0},
        {"bad checksum", "QFDATA00000000" + std::string("garbage"), false, 0},
        {"empty", "", false, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with one element to show what a failed parse does to the output: it must leave
        // that element alone, so the size stays 1. A successful parse replaces it, so an empty
        // list gives 0 and not 1.
        std::vector<SQueuedProductInfo> read = {Element("kept", "k")};
        EXPECT_EQ(CPurchaseQueue::ParseText(c.text, read), c.ok);
        EXPECT_EQ(read.size(), c.ok ? c.count : 1u);
    }
}

TEST(PurchaseQueue, AnOlderFileGetsLocalIdsWrittenBeforeAnyGrant)
{
    SClock clock;
    CFaultFileIO files;
    SaveFreshProfile(files, clock);
    {
        // The inner scope destroys the file object before the queue opens the same file.
        std::unique_ptr<IFile> file(files.OpenFile(CPurchaseQueue::kFileName, files.m_documentPolicy, eFileOpenMode::Write));
        ASSERT_TRUE(file);
        file->WriteString(QFDataContainer::Wrap(
                              R"({"version":1.0,"":[{"p":"zwqvorn_bagmedallions","n":"user-1","d":"device-A"}]})"),
                          IFile::Sync);
        file->Close(IFile::Sync);
    }
    CPurchaseQueue queue(&files);
    queue.Load();
    ASSERT_EQ(queue.Elements().size(), 1u);
    const std::string id = queue.Elements()[0].transactionId;
    EXPECT_EQ(id.rfind("local-", 0), 0u);
    // The made-up id must already be on disk after Load. If each load made a new one, a crash
    // between the grant and the removal would bring the element back under an id the profile has
    // never recorded, and it would be granted again.
    EXPECT_FALSE(queue.IsWritePending());
    CPurchaseQueue again(&files);
    again.Load();
    ASSERT_EQ(again.Elements().size(), 1u);
    EXPECT_EQ(again.Elements()[0].transactionId, id);
}

TEST(PurchaseQueue, ADamagedFileIsSetAsideAndNeverOverwritten)
{
    CFaultFileIO files;
    const auto writeRaw = [&files](const std::string &name, const std::string &bytes)
    {
        std::unique_ptr<IFile> file(files.OpenFile(name, files.m_documentPolicy, eFileOpenMode::Write));
        ASSERT_TRUE(file);
        file->WriteString(bytes, IFile::Sync);
        file->Close(IFile::Sync);
    };
    writeRaw(CPurchaseQueue::kFileName, "QFDATA0badc0de damaged");
    // The first name for a damaged copy is taken, so the new one has to go to the same name with
    // .1 added, and the earlier copy must keep its bytes.
    writeRaw(CPurchaseQueue::kDamagedName, "an earlier damaged copy");
    CLogCapture log;
    CPurchaseQueue queue(&files);
    queue.Load();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.GetSetAsideName(), std::string(CPurchaseQueue::kDamagedName) + ".1");
    EXPECT_NE(log.Text().find("moved aside"), std::string::npos);
    EXPECT_EQ(files.Contents(CPurchaseQueue::kDamagedName), "an earlier damaged copy");
    EXPECT_EQ(files.Contents(std::string(CPurchaseQueue::kDamagedName) + ".1"), "QFDATA0badc0de damaged");

    // Once the damaged file is out of the way the queue can write under its usual name again, and
    // the copy set aside stays as it was.
    ASSERT_TRUE(queue.Append(Element("zwqvorn_smallenergy", "t1")));
    std::vector<SQueuedProductInfo> read;
    ASSERT_TRUE(CPurchaseQueue::ParseText(files.Contents(CPurchaseQueue::kFileName), read));
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(files.Contents(std::string(CPurchaseQueue::kDamagedName) + ".1"), "QFDATA0badc0de damaged");
}

TEST(PurchaseQueue, AFileThatCannotBeReadIsNeverWrittenOverAndIsMergedOnceItReads)
{
    CFaultFileIO files;
    {
        CPurchaseQueue first(&files);
        ASSERT_TRUE(first.Append(Element("zwqvorn_smallenergy", "on-disk")));
    }
    files.StartCounting();
    files.Arm(1, eFault::Fail); // the read's open
    CPurchaseQueue queue(&files);
    queue.Load();
    EXPECT_TRUE(queue.Empty());
    files.Disarm();
    // With the fault gone, Append has to read the file that Load could not. The stored element
    // comes first and the new one after it; writing only the new one would have lost a payment.
    ASSERT_TRUE(queue.Append(Element("zwqvorn_smallenergy", "new")));
    ASSERT_EQ(queue.Elements().size(), 2u);
    EXPECT_EQ(queue.Elements()[0].transactionId, "on-disk");
    EXPECT_EQ(queue.Elements()[1].transactionId, "new");
    std::vector<SQueuedProductInfo> read;
    ASSERT_TRUE(CPurchaseQueue::ParseText(files.Contents(CPurchaseQueue::kFileName), read));
    EXPECT_EQ(read, queue.Elements());
}

TEST(PurchaseQueue, AFailedWriteStaysInMemoryAndIsRetried)
{
    CFaultFileIO files;
    CPurchaseQueue queue(&files);
    queue.Load();
    files.StartCounting();
    files.Arm(1, eFault::Fail);
    // The only file step allowed to fail is the first one of this write. The element is still
    // accepted, but the result tells the caller that it is in memory only.
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", "t1"), true, nullptr), eQueued::QueuedInMemory);
    EXPECT_TRUE(queue.IsWritePending());
    EXPECT_EQ(files.Contents(CPurchaseQueue::kFileName), "<missing>");
    files.Disarm();
    EXPECT_TRUE(queue.Flush());
    EXPECT_FALSE(queue.IsWritePending());
    CPurchaseQueue reread(&files);
    reread.Load();
    EXPECT_EQ(reread.Elements(), queue.Elements());
}

TEST(PurchaseQueue, QueueRefusesWhatIsHeldAndTwoConsumablesAreTwoElements)
{
    SClock clock;
    CFaultFileIO files;
    auto profile = NewQueueProfile(clock);
    // The queue never held this id. It is refused below because the profile's own record says it
    // was granted.
    profile->RecordGrantedPurchaseTransaction("granted");
    CPurchaseQueue queue(&files);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", "t1"), true, profile.get()), eQueued::Queued);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", "t2"), true, profile.get()), eQueued::Queued);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", "t1"), true, profile.get()), eQueued::AlreadyHeld);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", "granted"), true, profile.get()), eQueued::AlreadyHeld);
    // With false as the second argument the product may be held only once, so t4 is refused
    // although its id is new. With true, t1 and t2 stand side by side for the same product. The
    // three elements held are t1, t2 and t3.
    EXPECT_EQ(queue.Queue(Element("zwqvorn_cleanslate", "t3"), false, profile.get()), eQueued::Queued);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_cleanslate", "t4"), false, profile.get()), eQueued::DuplicateProduct);
    EXPECT_EQ(queue.Elements().size(), 3u);
    // A payment without an id would be a new element at each delivery: it is refused, every time.
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", ""), true, profile.get()), eQueued::Refused);
    EXPECT_EQ(queue.Queue(Element("zwqvorn_smallenergy", ""), true, profile.get()), eQueued::Refused);
    EXPECT_EQ(queue.Elements().size(), 3u);
}

TEST(PurchaseQueue, ReplayGrantsEachOnceDropsOtherDevicesAndKeepsOtherAccounts)
{
    SClock clock;
    CFaultFileIO files;
    SaveFreshProfile(files, clock);
    auto profile = LoadProfile(files, clock);
    ASSERT_TRUE(profile->IsValid());
    CPurchaseQueue queue(&files);
    queue.Load();
    queue.Queue(Element("zwqvorn_smallenergy", "t1"), true, profile.get());
    queue.Queue(Element("zwqvorn_smallenergy", "t2"), true, profile.get());
    queue.Queue(Element("zwqvorn_smallenergy", "t3", "device-B"), true, profile.get());
    queue.Queue(Element("zwqvorn_smallenergy", "t4", kDevice, "user-2"), true, profile.get());
    queue.Queue(Element("zwqvorn_smallenergy", "t5", kDevice, ""), true, profile.get());

    std::vector<std::string> granted;
    std::vector<std::string> mismatched;
    std::vector<std::string> kept;
    CPurchaseQueue::SReplay replay = MedallionReplay(*profile, files, &granted);
    replay.mismatch = [&mismatched](const SQueuedProductInfo &e) { mismatched.push_back(e.transactionId); };
    replay.kept = [&kept](const SQueuedProductInfo &e, eGrant) { kept.push_back(e.transactionId); };
    // Three of the five are granted. t3 names device-B, so it is reported and dropped; t4 belongs
    // to user-2, so it is reported and stays, leaving one element.
    EXPECT_EQ(queue.Replay(replay), 3u);
    EXPECT_EQ(granted, (std::vector<std::string>{"t1", "t2", "t5"}));
    EXPECT_EQ(mismatched, std::vector<std::string>{"t3"});
    EXPECT_EQ(kept, std::vector<std::string>{"t4"});
    ASSERT_EQ(queue.Elements().size(), 1u);
    EXPECT_EQ(queue.Elements()[0].transactionId, "t4");

    // The test never saves the profile itself, so finding 300 medallions in a newly loaded one
    // proves that the replay did.
    auto restarted = LoadProfile(files, clock);
    EXPECT_EQ(restarted->m_levels.Medallions, 3 * kMedallionsPerProduct);
    EXPECT_TRUE(restarted->IsPurchaseTransactionGranted("t5"));
    // Nobody signed in: this device's element of any account is granted.
    replay.localUserId.clear();
    EXPECT_EQ(queue.Replay(replay), 1u);
    EXPECT_TRUE(queue.Empty());
    // An emptied queue removes its file instead of writing an empty list.
    EXPECT_EQ(files.Contents(CPurchaseQueue::kFileName), "<missing>");
}

TEST(PurchaseQueue, AnElementWithoutContentIsKeptAndReported)
{
    SClock clock;
    CFaultFileIO files;
    SaveFreshProfile(files, clock);
    auto profile = LoadProfile(files, clock);
    CPurchaseQueue queue(&files);
    queue.Queue(Element("zwqvorn_unknown", "t1"), true, profile.get());
    CPurchaseQueue::SReplay replay = MedallionReplay(*profile, files, nullptr);
    // Stands in for a product the game has nothing to give for. The element must stay queued and
    // its id must not be recorded as granted, or a later replay could no longer grant it.
    replay.grant = [](const SQueuedProductInfo &) { return eGrant::NoContent; };
    std::vector<eGrant> reports;
    replay.kept = [&reports](const SQueuedProductInfo &, eGrant why) { reports.push_back(why); };
    EXPECT_EQ(queue.Replay(replay), 0u);
    EXPECT_EQ(reports, std::vector<eGrant>{eGrant::NoContent});
    EXPECT_EQ(queue.Elements().size(), 1u);
    EXPECT_FALSE(profile->IsPurchaseTransactionGranted("t1"));
}

// The outcome every fault must leave after a clean restart: both payments granted once, the queue empty.
void CheckExactlyOnce(CFaultFileIO &files, SClock &clock, SStoreModel &store)
{
    files.Disarm();
    // The recovery run uses the same files and the same store as the broken one. Anything left
    // half done must be completed here, and anything already recorded in the profile must not be
    // granted a second time.
    RunProgram(files, clock, store, nullptr);
    auto profile = LoadProfile(files, clock);
    ASSERT_TRUE(profile->IsValid());
    EXPECT_EQ(profile->m_levels.Medallions, store.paid.size() * kMedallionsPerProduct);
    for (const SQueuedProductInfo &payment : store.paid)
        EXPECT_TRUE(profile->IsPurchaseTransactionGranted(payment.transactionId));
    EXPECT_EQ(files.Contents(CPurchaseQueue::kFileName), "<missing>");
    // Holds even when the broken run had already granted everything: the store delivers again, the
    // queue answers that the payment is held, and the store can then finish it.
    EXPECT_EQ(store.finished.size(), store.paid.size());
}

SStoreModel OnePayment()
{
    SStoreModel store;
    store.paid = {Element("zwqvorn_smallenergy", "pay-1")};
    return store;
}

SStoreModel TwoPayments()
{
    SStoreModel store;
    store.paid = {Element("zwqvorn_smallenergy", "pay-1"), Element("zwqvorn_smallenergy", "pay-2")};
    return store;
}

// The child's store hears of no finish: at the restart it delivers every payment again, as a store may.
void KillAtNamedStep(const std::string &wanted, int occurrence, CFaultFileIO &files, SClock &clock,
                     SStoreModel &store)
{
    // The fast style forks right here, so the child works in the folder the parent has prepared
    // and the parent can check it afterwards. What the child changes in memory, the store
    // included, is lost with it.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            int seen = 0;
            RunProgram(files, clock, store,
                       [&](const char *step)
                       {
                           // The count goes up only when the name matches, so occurrence 2 of
                           // Granted is the second grant, however many other steps lie between.
                           // SIGKILL can't be caught, so no destructor or late write tidies up. A
                           // run that never reaches the step exits with 0 and fails the test.
                           if (wanted == step && ++seen == occurrence)
                               std::raise(SIGKILL);
                       });
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");
}

TEST(PurchaseQueueFaults, KilledAtEveryNamedStepEveryPurchaseIsGrantedOnce)
{
    // A clean run names its steps; the process is then killed at each occurrence of each in turn.
    std::map<std::string, int> counts;
    {
        SClock clock;
        CFaultFileIO files;
        SaveFreshProfile(files, clock);
        SStoreModel store = TwoPayments();
        RunProgram(files, clock, store, [&counts](const char *step) { ++counts[step]; });
        // These counts keep the loop below from passing with nothing to do. Two saves for two
        // grants also show that the profile is saved after each grant and not once at the end.
        ASSERT_EQ(counts["Granted"], 2);
        ASSERT_EQ(counts["ProfileSaved"], 2);
        ASSERT_EQ(counts["StoreFinished"], 2);
        ASSERT_GE(counts["QueueWritten"], 4);
    }
    for (const auto &[step, count] : counts)
    {
        for (int occurrence = 1; occurrence <= count; ++occurrence)
        {
            SCOPED_TRACE(step + " #" + std::to_string(occurrence));
            SClock clock;
            CFaultFileIO files;
            CopyFreshProfile(files);
            SStoreModel store = TwoPayments();
            KillAtNamedStep(step, occurrence, files, clock, store);
            CheckExactlyOnce(files, clock, store);
            // A fatal failure in CheckExactlyOnce ends only that function, so the loop has to stop
            // itself.
            if (HasFatalFailure())
                return;
        }
    }
}

// A fault at every file step of a run that queues a payment and grants it.
class CPurchaseQueueFileFault : public testing::TestWithParam<eFault>
{
};

TEST_P(CPurchaseQueueFileFault, EveryStepStillGrantsEachPurchaseOnce)
{
    int steps = 0;
    {
        SClock clock;
        CFaultFileIO files;
        CopyFreshProfile(files);
        SStoreModel store = OnePayment();
        // Counting starts after the copy, so step 1 is the first file step of the run itself. The
        // loop below does the same, which keeps its step numbers in line with this clean run.
        files.StartCounting();
        RunProgram(files, clock, store, nullptr);
        steps = files.StepCount();
    }
    // Guards against a run that stops early, which would leave almost no steps to break.
    ASSERT_GT(steps, 10);
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE("fault at step " + std::to_string(step));
        SClock clock;
        CFaultFileIO files;
        CopyFreshProfile(files);
        SStoreModel store = OnePayment();
        files.StartCounting();
        // Armed before the fork, so the child inherits the fault. The parent's copy stays armed
        // until CheckExactlyOnce disarms it.
        files.Arm(step, GetParam());
        if (GetParam() == eFault::Kill)
        {
            EXPECT_EXIT(
                {
                    RunProgram(files, clock, store, nullptr);
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");
        }
        else
        {
            // The run shares the parent's memory here, so the store remembers what it was told to
            // finish. If a payment was finished before it was really on disk, no later run
            // delivers it and the check finds it missing.
            RunProgram(files, clock, store, nullptr);
        }
        CheckExactlyOnce(files, clock, store);
        if (HasFatalFailure())
            return;
    }
}

std::string PurchaseFaultName(const testing::TestParamInfo<eFault> &fault)
{
    // Indexed by the numeric value of the fault, so the names must follow the order of eFault.
    // DiskFull keeps its place although the suite below doesn't run it; without it the names after
    // it would shift.
    static const char *const kNames[] = {"None", "Fail", "ShortWrite", "DiskFull", "PowerCut", "Kill"};
    return kNames[static_cast<int>(fault.param)];
}

INSTANTIATE_TEST_SUITE_P(PurchaseQueueFaults, CPurchaseQueueFileFault,
                         testing::Values(eFault::Fail, eFault::ShortWrite, eFault::PowerCut, eFault::Kill),
                         PurchaseFaultName);
} // namespace PurchaseQueueTests
