/*
 * Exercises the game's purchase path end to end: a scripted store charges, its notifications put
 * payments in the purchase queue, and processing the queue grants content and records the
 * transaction in the profile. CPurchaseGame supplies a loaded game whose saves go to a temporary
 * folder, and CPurchaseAnalytics records what the game reports. Several tests throw out of a named
 * step and then read profile and queue back from the files, to show that an interrupted purchase
 * is granted exactly once. The remaining tests cover the product tables, reminders, presence
 * checks, deep links and the clan war chest. In nearly all of them a payment takes effect only
 * after both Deliver and ProcessPurchaseQueue have run, in that order.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Social/Leaderboards/LeaderboardSubmission.h"
#include "Game/Store/ProductCatalogue.h"
#include "IAP/StoreInterface.h"
#include "IO/File/IFile.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/ChatService.h"
#include "Support/WebAPI/SignedInSession.h"
#include "Support/TestPlatform.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ZorbsXR9GamePurchasesTests
{
// The id the fixture gives the game. A queue element that carries a different one, such as
// "device-B", is dropped without a grant.
constexpr const char *kThisDevice = "device-A";

// A copy of one event's name and values, kept so that a check can read them after the builder
// passed to the sink is gone.
struct SLogged
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

// Every analytics event the game sends while it lives.
class CPurchaseAnalytics
{
public:
    CPurchaseAnalytics()
    {
        // The sink captures this object's address, so the recorder must stay where it was built,
        // and its destructor has to clear the sink before the address becomes invalid.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { events.push_back({event.GetName(), event.GetValues()}); });
    }
    ~CPurchaseAnalytics() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::size_t Count(const std::string &name) const
    {
        std::size_t count = 0;
        // The comparison yields 0 or 1, so only exact name matches add to the count.
        for (const SLogged &event : events)
            count += event.name == name;
        return count;
    }
    // Searches in sending order and returns the first match. An event of the right name that lacks
    // the key is passed over and the next one is tried, so a later event can supply the value.
    std::string Value(const std::string &name, const std::string &key) const
    {
        for (const SLogged &event : events)
        {
            if (event.name != name)
                continue;
            for (const auto &[k, v] : event.values)
            {
                if (k == key)
                    return v;
            }
        }
        // A marker rather than an empty string, so that a missing key differs from a key sent with
        // an empty value.
        return "<none>";
    }
    // In the order sent, so back() is the latest event. It grows for the whole life of the
    // fixture: counts include everything since the game was built.
    std::vector<SLogged> events;
};

// Builds the JSON from which a multiplier special event is constructed. The product list decides
// where it applies: in the catalogue test the entry listing "none" serves a product that no other
// entry names.
json_spirit::mObject MultiplierEntry(const std::string &type, const std::string &id, int multiplier,
                                     const std::vector<std::string> &products)
{
    json_spirit::mObject metadata;
    metadata["multiplier"] = multiplier;
    json_spirit::mArray list;
    for (const std::string &product : products)
        list.push_back(product);
    metadata["specificProductIDs"] = list;
    json_spirit::mObject entry;
    entry["type"] = type;
    entry["id"] = id;
    entry["start"] = static_cast<std::int64_t>(0);
    // Together with the start at 0 this keeps the event running at any present time. Half the
    // maximum leaves room for arithmetic on the value without overflow.
    entry["end"] = std::numeric_limits<std::int64_t>::max() / 2;
    entry["rewards"] = json_spirit::mArray();
    entry["metadata"] = metadata;
    return entry;
}

// The game over the program's assets with a store, its profile fresh and loaded in a temporary folder.
class CPurchaseGame
{
public:
    CPurchaseGame() : m_assets(std::make_unique<CDesktopFileIO>("zgpurchasetest", std::string(QF_SOURCE_DIR) + "/Assets"))
    {
        // The file access and the platform must be in place before PreInit and LoadContent, which
        // run on them and read the program's own assets.
        game.m_pFileIO = m_assets.get();
        game.SetPlatform(std::make_unique<CTestPlatform>(std::string(QF_SOURCE_DIR) + "/Assets"));
        game.PreInit();
        loaded = game.LoadContent();
        // After a failed load bundle and store stay null. For that reason each test asserts loaded
        // before it touches the profile or the store.
        if (!loaded)
            return;
        bundle = game.GetSystemPointers();
        // Content has been read from the assets by now. From here on the game's files go to the
        // temporary folder, and the earlier pointer is kept so that the destructor can put it
        // back.
        m_savedFileIO = bundle->m_pFileIO;
        bundle->m_pFileIO = &files;
        // The queue holds a file pointer of its own, so changing the bundle's is not enough. It is
        // set before Load, which then reads the temporary folder.
        game.GetPurchaseQueue().SetFileIO(&files);
        game.GetPurchaseQueue().Load();
        game.SetDeviceVendorId(kThisDevice);
        CPlayerProfileV1 &profile = Profile();
        // Every upload is answered with success and goes nowhere, so saves in these tests stay
        // local.
        profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                               std::uint64_t, bool) { return true; });
        profile.SetFileName("Profile.save");
        profile.SetDirectory("", 0);
        profile.LoadFromCurrentDirectory(&files, true);
        profile.SetLoaded();
        store = game.m_pStoreInterface;
        // The store knows just the ids in this list. A purchase of any other id is reported as
        // having no product info and is not queued, so tests that need more products must set a
        // longer list.
        store->SetProducts({{"zwqvorn_smallenergy", "", true, "", "", ""},
                            {"zwqvorn_starterpack", "", false, "", "", ""},
                            {"zwqvorn_handfulmedallions", "", true, "", "", ""},
                            {"zwqvorn_powercell", "", false, "", "", ""},
                            {"zwqvorn_deckslot4", "", false, "", "", ""},
                            {"zwqvorn_unknownthing", "", true, "", "", ""},
                            {"zwqvorn_RaziriSub_full", "", false, "", "", ""},
                            {"zwqvorn_bundle_of_decals", "", true, "", "", ""}});
    }
    ~CPurchaseGame()
    {
        // The pointer goes back before OnTerminate, so the game shuts down with the file access it
        // was loaded with. The bundle is null when loading failed, and then there is nothing to
        // restore.
        if (bundle != nullptr)
            bundle->m_pFileIO = m_savedFileIO;
        game.OnTerminate();
    }

    // Reads through bundle, so it may be called only after a successful load.
    CPlayerProfileV1 &Profile() { return *bundle->m_pProfile; }
    // The store's notifications reach the game, as at the start of a frame.
    void Deliver() { store->DeliverResults(); }
    // A premium-items catalogue of these entries (product id and cost in cents).
    void SetCatalogue(const std::vector<std::pair<std::string, int>> &items)
    {
        // This file access exists only during the call, so the manager must not keep the pointer
        // it is given below. The asset root is the "assets" subfolder, hence the doubled
        // "assets/Assets" in the path on disk.
        CTempFolderFileIO catalogueFiles;
        catalogueFiles.SetRootPath(Asset, catalogueFiles.PathOf(Document, "assets"));
        std::string text = "{\"Items\":[";
        // The entries are joined by hand, with a comma before each but the first: {a, 298} and {b,
        // 299} become
        // {"Items":[{"ProductID":"a","CostInCents":298},{"ProductID":"b","CostInCents":299}]}. Ids
        // are not escaped, so they must not contain quotes or backslashes.
        for (std::size_t index = 0; index < items.size(); ++index)
            text += std::string(index > 0 ? "," : "") + "{\"ProductID\":\"" + items[index].first +
                    "\",\"CostInCents\":" + std::to_string(items[index].second) + "}";
        text += "]}";
        std::filesystem::create_directories(catalogueFiles.PathOf(Document, "assets/Assets/JSON"));
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load reads it.
        std::ofstream(catalogueFiles.PathOf(Document, "assets/Assets/JSON/premium_items.json")) << text;
        bundle->m_pPremiumItemsManager->Load(&catalogueFiles, nullptr);
    }

    // Declared before the game, so the sink is set before the game is constructed and cleared only
    // after it is destroyed.
    CPurchaseAnalytics analytics;
    CZorbsXR9Game game;
    CTempFolderFileIO files;
    bool loaded = false;
    // Obtained from the game and not owned here. The same holds for store.
    CGameSystemPointers *bundle = nullptr;
    CStoreInterface *store = nullptr;

private:
    std::unique_ptr<CDesktopFileIO> m_assets;
    CBaseFileIO *m_savedFileIO = nullptr;
};

// Delivery and grant are separate stages. After Deliver the store has nothing unfinished and the
// queue holds both payments, while energy, counts and analytics change only when the queue is
// processed. Each payment gives 20 energy, so two give 40, and their different transaction ids
// keep them from being taken for one.
TEST(ZorbsXR9GamePurchases, TwoConsumablesQueueTwoElementsAndBothAreGranted)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    const std::uint64_t energy = run.Profile().GetEnergy();
    run.store->ScriptPayment("zwqvorn_smallenergy", "T-1");
    run.store->ScriptPayment("zwqvorn_smallenergy", "T-2");
    run.Deliver();
    ASSERT_EQ(run.game.GetPurchaseQueue().Elements().size(), 2u);
    EXPECT_TRUE(run.store->GetUnfinishedTransactions().empty());
    // Counted by the grant, not by the queue.
    EXPECT_EQ(run.analytics.Count("completedPurchse"), 0u);
    EXPECT_EQ(run.Profile().m_social.PurchaseCount, 0u);
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(run.analytics.Count("completedPurchse"), 2u);
    EXPECT_EQ(run.Profile().m_social.PurchaseCount, 2u);
    ASSERT_EQ(run.Profile().m_social.CompletedPurchases.size(), 2u);
    // Searching from the end with position 0 can match only at the very start, so this checks the
    // prefix and leaves the text after the dash open.
    EXPECT_EQ(run.Profile().m_social.CompletedPurchases[0].rfind("zwqvorn_smallenergy - ", 0), 0u);
    EXPECT_EQ(run.Profile().GetEnergy(), energy + 40);
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    EXPECT_TRUE(run.Profile().IsPurchaseTransactionGranted("T-1"));
    EXPECT_TRUE(run.Profile().IsPurchaseTransactionGranted("T-2"));
    EXPECT_EQ(run.analytics.Count("buyItem"), 2u);
    // The store delivers T-1 once more: it is neither queued nor granted again.
    run.game.OnProductPurchased("zwqvorn_smallenergy", "T-1");
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
}

// The foreign element is put straight into the queue, because a payment through the store would
// carry this device's id. It is removed as well as refused, so it cannot come up again at each
// processing.
TEST(ZorbsXR9GamePurchases, AnotherDevicesElementIsNeverGrantedAndAnUnknownProductIsNotQueued)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    const std::uint64_t energy = run.Profile().GetEnergy();
    run.game.GetPurchaseQueue().Queue({"zwqvorn_smallenergy", "", "device-B", "T-9", ""}, true, nullptr);
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(run.Profile().GetEnergy(), energy);
    EXPECT_EQ(run.analytics.Count("purchaseItemMismatch"), 1u);
    EXPECT_EQ(run.analytics.Value("purchaseItemMismatch", "device_mismatch"), "1");
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());

    // The event counted as a completed purchase elsewhere is also sent for this failure, with a
    // reason attached. A count of that name is therefore not by itself a count of grants.
    run.game.OnProductPurchased("zwqvorn_notinthestore", "T-10");
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    EXPECT_EQ(run.analytics.Value("completedPurchse", "reason"), "no product info found for id");
}

// Pins the boundary at which spending removes adverts: a total of 298 cents keeps them and 299
// removes them.
TEST(ZorbsXR9GamePurchases, SpendOf299TurnsAdvertsOff298DoesNot)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    run.SetCatalogue({{"zwqvorn_handfulmedallions", 298}, {"zwqvorn_powercell", 299}});
    struct Case
    {
        const char *product;
        bool adsAfter;
    };
    int transaction = 0;
    for (const Case &c : {Case{"zwqvorn_handfulmedallions", true}, Case{"zwqvorn_powercell", false}})
    {
        SCOPED_TRACE(c.product);
        // Adverts and both spend totals are reset each round. Otherwise the second round would
        // start from 298 and reach 597, and the boundary would not be tested.
        run.Profile().m_items.ShowAds = true;
        run.Profile().m_social.SpendConsumableInCents = 0;
        run.Profile().m_social.SpendNonConsumableInCents = 0;
        // Each round needs its own transaction id, since a repeated id would be taken for a
        // payment already handled.
        run.game.OnProductPurchased(c.product, "S-" + std::to_string(++transaction));
        run.game.ProcessPurchaseQueue();
        EXPECT_EQ(run.Profile().m_items.ShowAds, c.adsAfter);
    }
    // Two purchases were reported and Value returns the first, so this is the 298 of the first
    // round. The number is the catalogue's cost in cents.
    EXPECT_EQ(run.analytics.Value("buyItem", "amount_usd"), "298");
}

// A restore hands back what was already paid for, so content is granted and the transaction
// recorded, but nothing is reported as a new sale.
TEST(ZorbsXR9GamePurchases, ARestoreGrantsWithoutCompletedPurchaseOrBuyItem)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    run.SetCatalogue({{"zwqvorn_powercell", 299}});
    run.Profile().m_social.SpendNonConsumableInCents = 1000;
    run.game.SetRestoringPurchases(true);
    run.store->ScriptRestorable("zwqvorn_powercell", "R-1");
    run.store->RestorePurchases();
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(run.analytics.Count("completedPurchse"), 0u);
    EXPECT_EQ(run.analytics.Count("buyItem"), 0u);
    // The total was 1000 before the restore and ends at 299, not 1299: the restore counts the
    // spend afresh from the restored products instead of adding to the old sum.
    EXPECT_EQ(run.Profile().m_social.SpendNonConsumableInCents, 299u);
    EXPECT_FALSE(run.game.IsRestoringPurchases());
    EXPECT_TRUE(run.Profile().IsPurchaseTransactionGranted("R-1"));

    // A restore that fails must also end the restoring state, or later purchases would be handled
    // as restored ones.
    run.game.SetRestoringPurchases(true);
    run.store->ScriptRestoreFailure("offline");
    run.Deliver();
    EXPECT_FALSE(run.game.IsRestoringPurchases());
}

// The store lists this product, so it gets into the queue, but there is nothing to grant for it.
// The element stays and its transaction is not marked as granted, so a paid purchase is kept
// rather than lost.
TEST(ZorbsXR9GamePurchases, AProductWithoutContentStaysQueued)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    run.game.OnProductPurchased("zwqvorn_unknownthing", "U-1");
    run.game.ProcessPurchaseQueue();
    ASSERT_EQ(run.game.GetPurchaseQueue().Elements().size(), 1u);
    EXPECT_FALSE(run.Profile().IsPurchaseTransactionGranted("U-1"));
    EXPECT_EQ(run.analytics.Count("buyItem"), 0u);
}

// All bundles are sold under this one product id. Which bundle a payment is for has to come from
// the item text or the pending record.
constexpr const char *kBundleProduct = "zwqvorn_bundle_of_decals";

// A bundle bought as the store screen buys it: its pending record saved, then the store asked with the
// bundle's name as the item text.
void BuyBundle(CPurchaseGame &run, const std::string &bundle, CStoreInterface::eAnswer answer)
{
    run.Profile().SetPendingDecalBundle(bundle, {bundle + "_decal"});
    run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
    // A fatal assertion in a helper ends only the helper. The calling test goes on, so a failure
    // here is followed by further failures there.
    ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
    // The answer is scripted before the request, because BuyProduct is what uses it.
    run.store->ScriptAnswer(answer);
    ASSERT_TRUE(run.store->BuyProduct(kBundleProduct, "StoreScreen", bundle));
    run.Deliver();
}

// Each bundle payment unlocks the bundle it bought: deferred A then B give A then B, and a bundle whose pending
// record was lost is still granted.
TEST(ZorbsXR9GamePurchases, ABundlePaymentUnlocksTheBundleItBought)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    // Both purchases are deferred, so no payment exists yet and processing the queue must leave
    // both bundles locked.
    BuyBundle(run, "BundleA", CStoreInterface::eAnswer::Defer);
    BuyBundle(run, "BundleB", CStoreInterface::eAnswer::Defer);
    run.game.ProcessPurchaseQueue();
    EXPECT_TRUE(profile.IsDecalBundleLocked("BundleA"));
    EXPECT_TRUE(profile.IsDecalBundleLocked("BundleB"));

    // The approvals arrive in order.
    run.store->ScriptPayment(kBundleProduct, "D-A");
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    // The approval carried only the shared product id and a transaction id, with no bundle name.
    // It went to the bundle requested first.
    EXPECT_FALSE(profile.IsDecalBundleLocked("BundleA"));
    EXPECT_FALSE(profile.IsDecalLocked("BundleA_decal"));
    EXPECT_TRUE(profile.IsDecalBundleLocked("BundleB")) << "B's approval has not come";
    run.store->ScriptPayment(kBundleProduct, "D-B");
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_FALSE(profile.IsDecalBundleLocked("BundleB"));
    EXPECT_FALSE(profile.IsDecalLocked("BundleB_decal"));

    // No pending record: the payment's bundle is granted.
    run.store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(run.store->BuyProduct(kBundleProduct, "StoreScreen", "BundleC"));
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_FALSE(profile.IsDecalBundleLocked("BundleC"));
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    EXPECT_TRUE(run.store->GetUnfinishedTransactions().empty());
}

// The offline store's script against exactly-once: one payment delivered twice grants once; a restore during a
// replay of the queue doubles nothing.
TEST(ZorbsXR9GamePurchases, ARepeatedDeliveryOrARestoreDuringAReplayGrantsOnce)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    const std::uint64_t medallions = profile.GetMedallions();
    // The same transaction id twice stands for one payment delivered twice. The pack holds 200
    // medallions, so the balance must rise by 200 and not by 400.
    run.store->ScriptPayment("zwqvorn_handfulmedallions", "T-1");
    run.store->ScriptPayment("zwqvorn_handfulmedallions", "T-1");
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(profile.GetMedallions(), medallions + 200);

    // The restore hands over a payment while the queue still holds it.
    run.store->ScriptPayment("zwqvorn_powercell", "R-1");
    run.Deliver();
    ASSERT_EQ(run.game.GetPurchaseQueue().Elements().size(), 1u);
    run.game.SetRestoringPurchases(true);
    run.store->ScriptRestorable("zwqvorn_powercell", "R-1");
    run.store->RestorePurchases();
    run.Deliver();
    // The restored copy has the transaction id of the element already waiting, so it is not added
    // beside it.
    EXPECT_EQ(run.game.GetPurchaseQueue().Elements().size(), 1u);
    run.game.ProcessPurchaseQueue();
    EXPECT_TRUE(profile.IsPurchaseTransactionGranted("R-1"));
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    // R-1 is now granted and no longer in the queue. A further restore must be recognised by the
    // profile's record of granted transactions, as the queue is empty.
    run.game.SetRestoringPurchases(true);
    run.store->RestorePurchases();
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    EXPECT_EQ(profile.GetMedallions(), medallions + 200);
}

// Thrown from a step hook to leave the game's code in the middle of a purchase, as if the process
// had ended there. A type of its own means that no other exception is mistaken for the planned
// stop.
struct SKilled
{
};

// Delivers the store's notifications and processes the queue, the queue's step hook throwing SKilled at the
// wanted step; whether it was stopped there.
bool DeliverUntilStoppedAt(CPurchaseGame &run, const std::string &wanted)
{
    // The hook holds a reference to the caller's string, so it must be removed before this
    // function returns. The comparison is by text, not by pointer.
    run.game.GetPurchaseQueue().SetStepHook([&wanted](const char *at) {
        if (wanted == at)
            throw SKilled();
    });
    bool stopped = false;
    // Steps can occur while the store's notifications are delivered as well as while the queue is
    // processed, so both calls stand inside the try. A step that is not reached gives false.
    try
    {
        run.Deliver();
        run.game.ProcessPurchaseQueue();
    }
    catch (const SKilled &)
    {
        stopped = true;
    }
    // Also reached after a stop, so that the next start runs through the same steps undisturbed.
    run.game.GetPurchaseQueue().SetStepHook(nullptr);
    return stopped;
}

// The next start: the profile and the queue read again from the files, the store handing its unfinished
// payments over again, twice.
void StartAgain(CPurchaseGame &run)
{
    // The exception left the game's objects alive with whatever they held at the stop. Reading the
    // files over them discards changes that were not saved, which is what a real restart would do.
    // Profile and queue are both read before the store starts, so repeated payments are compared
    // with the saved state.
    ASSERT_TRUE(run.Profile().LoadFromCurrentDirectory(&run.files, true));
    run.Profile().SetLoaded();
    run.game.GetPurchaseQueue().Load();
    // The first round completes what was interrupted. The second shows that a further start adds
    // nothing.
    for (int start = 0; start < 2; ++start)
    {
        run.store->Start("key");
        run.Deliver();
        run.game.ProcessPurchaseQueue();
    }
}

// A bundle purchase stopped after the charge or at a step of the grant is, at the next start (the profile and
// the queue read again from the files, the store handing its unfinished payments over again), granted once to
// the bundle bought.
TEST(ZorbsXR9GamePurchases, ABundlePurchaseStoppedAtAnyStepIsGrantedOnceAtTheNextStart)
{
    // Each step gets a fresh game, so one stop cannot influence the next.
    for (const char *step : {"Charged", "QueueWritten", "Granted", "ProfileSaved", "StoreFinished"})
    {
        SCOPED_TRACE(step);
        CPurchaseGame run;
        ASSERT_TRUE(run.loaded);
        // Another bundle waits for approval meanwhile.
        BuyBundle(run, "Waiting", CStoreInterface::eAnswer::Defer);
        const std::string wanted = step;
        // BuyBundle's steps are written out here because BuyBundle ends with Deliver, which would
        // carry the payment into the queue before the hook is set.
        run.Profile().SetPendingDecalBundle("Bought", {"Bought_decal"});
        run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
        run.store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
        ASSERT_TRUE(run.store->BuyProduct(kBundleProduct, "StoreScreen", "Bought"));
        // "Charged" is the store's own step: the payment stays unfinished, nothing reaches the queue.
        EXPECT_TRUE(wanted == "Charged" || DeliverUntilStoppedAt(run, wanted));
        // For "Charged" nothing was delivered before this call, so the payment can reach the game
        // only because the store hands it over again.
        StartAgain(run);
        EXPECT_FALSE(run.Profile().IsDecalBundleLocked("Bought"));
        EXPECT_FALSE(run.Profile().IsDecalLocked("Bought_decal"));
        EXPECT_TRUE(run.Profile().IsDecalBundleLocked("Waiting")) << "not paid for";
        EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(run.store->GetUnfinishedTransactions().empty());
    }
}

// A clan creation paid for and stopped at any step of its grant owns the premium once at the next start; once a
// made clan has used it up, the store handing the payment over again grants nothing more.
TEST(ZorbsXR9GamePurchases, AClanCreationStoppedAtAnyStepGrantsItsPremiumOnceAtTheNextStart)
{
    constexpr const char *kClanCreation = "zwqvorn_clancreation";
    for (const char *step : {"QueueWritten", "Granted", "ProfileSaved", "StoreFinished"})
    {
        SCOPED_TRACE(step);
        CPurchaseGame run;
        ASSERT_TRUE(run.loaded);
        // SetProducts takes the whole list, so the new product is appended to a copy of the
        // current one to keep the fixture's products known.
        std::vector<SProductInfo> products = run.store->GetProducts();
        products.push_back({kClanCreation, "", true, "", "", ""});
        run.store->SetProducts(products);
        ASSERT_FALSE(run.Profile().HasPremium("ClanCreation"));
        // This save is what StartAgain reads when the stop comes before the grant has been saved.
        run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
        run.store->ScriptPayment(kClanCreation, "CC-1");
        EXPECT_TRUE(DeliverUntilStoppedAt(run, step));
        StartAgain(run);
        EXPECT_TRUE(run.Profile().HasPremium("ClanCreation"));
        EXPECT_TRUE(run.Profile().IsPurchaseTransactionGranted("CC-1"));
        EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(run.store->GetUnfinishedTransactions().empty());
        // The clan is made: the premium goes with the save that records it.
        run.Profile().SetPremium("ClanCreation", false);
        run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
        // The premium is gone, so owning it cannot be what prevents a second grant. Only the
        // remembered transaction CC-1 can, and without it a used-up purchase would come back.
        run.game.OnProductPurchased(kClanCreation, "CC-1");
        StartAgain(run);
        EXPECT_FALSE(run.Profile().HasPremium("ClanCreation"));
    }
}

// An XP conversion paid for and stopped at any step of its grant converts, at the next start, exactly the
// amount recorded for its product once: the category loses what the universal XP gains, and the record goes.
TEST(ZorbsXR9GamePurchases, AnXPConversionStoppedAtAnyStepConvertsItsAmountOnceAtTheNextStart)
{
    // The id ends in 2000 but 1200 is recorded below. The difference shows that the amount
    // converted comes from the record and not from the product's name.
    constexpr const char *kConversion = "zwqvorn_powers_xp_convert_2000";
    for (const char *step : {"QueueWritten", "Granted", "ProfileSaved", "StoreFinished"})
    {
        SCOPED_TRACE(step);
        CPurchaseGame run;
        ASSERT_TRUE(run.loaded);
        std::vector<SProductInfo> products = run.store->GetProducts();
        products.push_back({kConversion, "", true, "", "", ""});
        run.store->SetProducts(products);
        CPowerTreesModule &trees = run.Profile().m_powerTrees;
        // Adding the difference sets the category to exactly 3000 whatever it held, and the next
        // line brings the universal XP to 0 in the same way.
        trees.AddPowerXPForCategory(5, 3000 - trees.GetPowerXPForCategory(5));
        trees.AddXP(-trees.GetUniversalXP());
        trees.RecordXPConversion(kConversion, 1200, 5);
        run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
        run.store->ScriptPayment(kConversion, "C-1");
        EXPECT_TRUE(DeliverUntilStoppedAt(run, step));
        StartAgain(run);
        CPowerTreesModule &loaded = run.Profile().m_powerTrees;
        // One conversion leaves 3000 - 1200 = 1800 in the category and 1200 universal. A second
        // one would leave 600 and 2400, so a repeated grant shows in both numbers.
        EXPECT_EQ(loaded.GetPowerXPForCategory(5), 3000 - 1200);
        EXPECT_EQ(loaded.GetUniversalXP(), 1200);
        EXPECT_TRUE(loaded.GetXPConversions().empty());
        EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(run.store->GetUnfinishedTransactions().empty());
    }
}

// A medallion pack stopped after the charge or at any step of its grant is counted once, with the grant, in the
// profile the next start reads; a restored purchase stopped the same way is granted and never counted.
TEST(ZorbsXR9GamePurchases, APurchaseStoppedAtAnyStepIsCountedOnceWithItsGrant)
{
    struct Case
    {
        const char *step;
        bool restored;
    };
    // The restored cases are stopped before the profile is saved, so the grant has to be made
    // again at the next start without turning into a counted purchase.
    for (const Case &c : {Case{"Charged", false}, Case{"QueueWritten", false}, Case{"Granted", false},
                          Case{"ProfileSaved", false}, Case{"StoreFinished", false}, Case{"QueueWritten", true},
                          Case{"Granted", true}})
    {
        SCOPED_TRACE(std::string(c.step) + (c.restored ? " restored" : ""));
        CPurchaseGame run;
        ASSERT_TRUE(run.loaded);
        const std::uint64_t medallions = run.Profile().GetMedallions();
        run.Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        ASSERT_TRUE(run.Profile().Save(&run.files, nullptr));
        run.game.SetRestoringPurchases(c.restored);
        if (c.restored)
        {
            run.store->ScriptRestorable("zwqvorn_handfulmedallions", "P-1");
            run.store->RestorePurchases();
        }
        else
        {
            run.store->ScriptPayment("zwqvorn_handfulmedallions", "P-1");
        }
        // "Charged": killed before the store's notification reached the game.
        if (std::string(c.step) != "Charged")
        {
            EXPECT_TRUE(DeliverUntilStoppedAt(run, c.step));
        }
        // The restoring state lives in memory and would be lost with the process, so it is cleared
        // before the restart. That a purchase was a restore must then be known from the saved
        // files or from the store, or it would be counted.
        run.game.SetRestoringPurchases(false);
        StartAgain(run);
        const CPlayerProfileV1 &profile = run.Profile();
        EXPECT_EQ(profile.GetMedallions(), medallions + 200);
        EXPECT_EQ(profile.m_social.PurchaseCount, c.restored ? 0u : 1u);
        EXPECT_EQ(profile.m_social.CompletedPurchases.size(), c.restored ? 0u : 1u);
        EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());
    }
}

// The stop a UI script sets: only a known step, "Name" or "Name:N" (N from 1); it stops at the step's N-th time
// from then on, the store's "Charged" included.
TEST(ZorbsXR9GamePurchases, AStopAtAStepTakesAKnownStepAndItsCountAndStopsThere)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    std::vector<std::string> stops;
    // Records the stop and returns, so the purchase goes on. The callback used for
    // "QueueWritten:2" throws instead.
    const auto stop = [&stops](const char *at) { stops.push_back(at); };
    struct SSetting
    {
        const char *setting;
        bool taken;
    };
    // Beyond unknown or missing names, the count must be present, numeric and at least 1, and
    // seven digits are refused too. A refused setting reports false.
    for (const SSetting &c :
         {SSetting{"Bogus", false}, SSetting{"", false}, SSetting{"Granted:0", false}, SSetting{"Granted:", false},
          SSetting{"Granted:x", false}, SSetting{":2", false}, SSetting{"Granted:1234567", false},
          SSetting{"OfferwallSaved", true}, SSetting{"Granted:2", true}})
    {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(run.game.SetStopAtStep(c.setting, stop), c.taken);
    }
    // The step is known, but a stop without a callback is refused.
    EXPECT_FALSE(run.game.SetStopAtStep("Granted", nullptr));

    // Set last: "QueueWritten:2", the write that takes the granted payment out of the queue.
    ASSERT_TRUE(run.game.SetStopAtStep("QueueWritten:2",
                                       [&stops](const char *at)
                                       {
                                           stops.push_back(at);
                                           throw SKilled();
                                       }));
    // One payment writes the queue twice, first when it is added and again when it is removed
    // after the grant. The first write must pass silently, so exactly one stop is recorded.
    run.store->ScriptPayment("zwqvorn_handfulmedallions", "S-1");
    EXPECT_THROW(
        {
            run.Deliver();
            run.game.ProcessPurchaseQueue();
        },
        SKilled);
    EXPECT_EQ(stops, (std::vector<std::string>{"QueueWritten"}));
    // At the second write the grant is already recorded and the element is gone from the queue in
    // memory, although the exception cut the processing short.
    EXPECT_TRUE(run.Profile().IsPurchaseTransactionGranted("S-1"));
    EXPECT_TRUE(run.game.GetPurchaseQueue().Empty());

    // The store's step, at its first time.
    stops.clear();
    ASSERT_TRUE(run.game.SetStopAtStep("Charged", stop));
    run.store->ScriptPayment("zwqvorn_handfulmedallions", "S-2");
    // ScriptPayment makes the charge itself, so the stop is recorded before anything is delivered.
    EXPECT_EQ(stops, (std::vector<std::string>{"Charged"}));
    // The queue and the store each have a hook, and both are cleared. The callbacks refer to
    // stops, which is destroyed before the game, so none may be left behind.
    run.game.GetPurchaseQueue().SetStepHook(nullptr);
    run.store->SetStepHook(nullptr);
    run.Deliver();
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(stops.size(), 1u);
}

// The catalogue's cases, one table, each on the same profile in turn.
TEST(ZorbsXR9GamePurchases, CatalogueCases)
{
    // The blocks share state and their order matters: premiums, bonuses, decks and special events
    // from one block are still there in the next. Checks therefore compare with values read at the
    // start of a block, or set the state they need.
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    CZorbsXR9Game &game = run.game;
    using eGrant = CPurchaseQueue::eGrant;

    {
        SCOPED_TRACE("starter pack: 200 medallions and 30 energy once");
        const std::uint64_t medallions = profile.m_levels.Medallions;
        const std::uint64_t energy = profile.GetEnergy();
        // The grant is called directly, with no queue and no transaction id. The repeated call
        // cannot be recognised by its id, yet it adds nothing and still answers Granted.
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_starterpack"), eGrant::Granted);
        EXPECT_EQ(profile.m_levels.Medallions, medallions + 200);
        EXPECT_EQ(profile.GetEnergy(), energy + 30);
        EXPECT_TRUE(profile.HasPremium("StarterPack"));
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_starterpack"), eGrant::Granted);
        EXPECT_EQ(profile.m_levels.Medallions, medallions + 200);
        EXPECT_EQ(profile.GetEnergy(), energy + 30);
        EXPECT_FALSE(profile.IsDecalLocked("swords"));
    }
    {
        SCOPED_TRACE("multipliers 2 (none) and 3 (the product), doubled for a club member but on club rooms");
        // The two events go into the shared instance and are not taken out again, so the blocks
        // that follow run with them as well.
        CSpecialEvents *events = CSpecialEvents::Instance();
        ASSERT_NE(events, nullptr);
        const std::string type = CVornSpecialEvents::MultiplierEvent::kMedallionsType;
        events->AddEvent(std::make_unique<CVornSpecialEvents::MultiplierEvent>(
            MultiplierEntry(type, "m2", 2, {"none"})));
        events->AddEvent(std::make_unique<CVornSpecialEvents::MultiplierEvent>(
            MultiplierEntry(type, "m3", 3, {"zwqvorn_bagmedallions"})));
        EXPECT_EQ(game.GetMedallionsForProduct("zwqvorn_bagmedallions"), 1800u);
        // The handful's 200 medallions become 400 through m2, because m3 names another product.
        // Club membership doubles that to 800 two lines below.
        EXPECT_EQ(game.GetMedallionsForProduct("zwqvorn_handfulmedallions"), 400u);
        profile.SetClubRoomEntryPremium(true);
        EXPECT_EQ(game.GetMedallionsForProduct("zwqvorn_handfulmedallions"), 800u);
        profile.SetPremium("ClubRoomEntry", false);
        EXPECT_EQ(game.GetMedallionsForProduct("zwqvorn_clubroom"), 1000u);
    }
    {
        SCOPED_TRACE("club plus: the XP multiplier only for a player who was not a member");
        // Membership is set first, so the purchase must add no bonus. It is then removed, and the
        // sale variant of the same product adds one.
        profile.SetPremium("ClubRoomEntry", true);
        const std::size_t bonuses = profile.m_powerTrees.GetXPBonuses().size();
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_clubroom_plus"), eGrant::Granted);
        EXPECT_EQ(profile.m_powerTrees.GetXPBonuses().size(), bonuses);
        profile.SetPremium("ClubRoomEntry", false);
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_clubroom_plus_sale"), eGrant::Granted);
        // Asserted rather than expected, because the next line reads back(), which is undefined on
        // an empty vector.
        ASSERT_EQ(profile.m_powerTrees.GetXPBonuses().size(), bonuses + 1);
        EXPECT_EQ(profile.m_powerTrees.GetXPBonuses().back(), (SPowerXPBonus{3.0f, 50}));
        EXPECT_TRUE(profile.HasClubRoomEntryPremium());
        EXPECT_FALSE(profile.m_items.ShowAds);
    }
    {
        SCOPED_TRACE("a second XP multiplier with 1.5: 7.5 wins become 7");
        // The factor applies to a second multiplier, so the flag below marks one as already
        // bought. Five wins times 1.5 is 7.5, and the fraction is cut off: rounding would give 8.
        json_spirit::mObject shop;
        shop["xp_mult_additional_purchase_mult"] = 1.5;
        run.bundle->m_pPremiumItemsManager->UpdateFromSKUData(shop);
        profile.m_unlocks.HasBoughtXPMultiplier = true;
        // The club purchase above already left wins on the x3 bonus, so only the increase is
        // checked.
        const std::int64_t wins = profile.m_powerTrees.GetXPBonusWins(3);
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_powers_xp_multiplier_x3_5win"), eGrant::Granted);
        EXPECT_EQ(profile.m_powerTrees.GetXPBonusWins(3), wins + 7);
    }
    {
        SCOPED_TRACE("deck slots: slot N only while there are fewer than N decks");
        // With four decks slot 4 has nothing to add, slot 5 adds one deck, and slot 5 again adds
        // none. All three answer Granted, so a repeat is not an error.
        while (profile.GetNumDecks() < 4)
            profile.AddDeck();
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_deckslot4"), eGrant::Granted);
        EXPECT_EQ(profile.GetNumDecks(), 4u);
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_deckslot5"), eGrant::Granted);
        EXPECT_EQ(profile.GetNumDecks(), 5u);
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_deckslot5"), eGrant::Granted);
        EXPECT_EQ(profile.GetNumDecks(), 5u);
    }
    {
        SCOPED_TRACE("a tower unlock sends buyItem with the tower's name");
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_RaziriSub_full"), eGrant::Granted);
        // Relies on buyItem being the last event the grant sends. Its item name is compared with
        // the name from the type table, so the text is not repeated here.
        EXPECT_EQ(run.analytics.events.back().name, "buyItem");
        const std::string tower = TypeNames::Towers().FlagToString(0, 0x200000);
        bool named = false;
        for (const auto &[key, value] : run.analytics.events.back().values)
            named = named || (key == "item_name" && value == tower);
        EXPECT_TRUE(named) << tower;
    }
    {
        SCOPED_TRACE("a decal product");
        // The result tells whether the decal was already owned, not whether the call worked: the
        // first call returns false and still unlocks "santahat", the second returns true. A
        // product that is no decal also gives false, so false alone does not prove a new unlock.
        EXPECT_FALSE(game.GrantDecalProduct("zwqvorn_decal_hohoho"));
        EXPECT_FALSE(profile.IsDecalLocked("santahat"));
        EXPECT_TRUE(game.GrantDecalProduct("zwqvorn_decal_hohoho"));
        EXPECT_FALSE(game.GrantDecalProduct("zwqvorn_smallenergy"));
    }
    {
        SCOPED_TRACE("an XP conversion without a pending conversion is refused and changes nothing");
        // The product is known, but no conversion was recorded for it, so there is no amount to
        // move. The answer is Refused and the universal XP must stay as it was.
        const std::int64_t xp = profile.m_powerTrees.GetUniversalXP();
        EXPECT_EQ(game.ProvidePurchaseContent("zwqvorn_powers_xp_convert_500"), eGrant::Refused);
        EXPECT_EQ(profile.m_powerTrees.GetUniversalXP(), xp);
    }
}

// The sizes are exact, so adding or removing a table entry requires changing these numbers too.
TEST(ProductCatalogue, TablesHoldThePartsCounts)
{
    EXPECT_EQ(ProductCatalogue::Products().size(), 132u);
    EXPECT_EQ(ProductCatalogue::Decals().size(), 29u);
    EXPECT_EQ(ProductCatalogue::TowerUnlocks().size(), 22u);
    struct Case
    {
        const char *product;
        const char *premium;
    };
    // A premium's name cannot be derived from the product id by a rule: case, word order and the
    // sale ending differ between entries. Unknown and empty ids give an empty name.
    for (const Case &c : {Case{"zwqvorn_chatpack_pack2", "ChatPack_Pack2"},
                          Case{"zwqvorn_vet_power_chainlightning", "Vet_Power_ChainLightning"},
                          Case{"zwqvorn_towerskin_zadidaviv_mechanical_sale", "MechanicalZadiDavivSale"},
                          Case{"zwqvorn_decal_hohoho2", "DecalHoHoHo2"}, Case{"zwqvorn_nothing", ""},
                          Case{"", ""}})
    {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(GetPremiumItemNameForProduct(c.product), c.premium);
    }
    // Asserted because the next line dereferences the result, and an id that is not found gives
    // null, as the last check shows.
    ASSERT_NE(ProductCatalogue::FindTowerUnlock("zwqvorn_cobra_sale"), nullptr);
    EXPECT_EQ(ProductCatalogue::FindTowerUnlock("zwqvorn_cobra_sale")->towerType, 0x400000u);
    EXPECT_EQ(ProductCatalogue::FindTowerUnlock(""), nullptr);
}

// Entering the background cancels old notes and schedules new ones, and becoming active cancels
// them again. The energy note is scheduled only while energy is below the maximum.
TEST(ZorbsXR9GameLifeCycle, EnteringTheBackgroundSchedulesRemindersByTheSetting)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    struct Case
    {
        std::int32_t setting;
        bool fullEnergy;
        std::size_t scheduled;
    };
    // Only setting 1 schedules anything. Below full energy that is the energy note and two
    // reminders, 3 in all. At full energy the energy note falls away and 2 remain.
    const Case cases[] = {{1, false, 3}, {1, true, 2}, {0, false, 0}, {2, false, 0}};
    CNotificationManager::Instance()->InitialisePlatform();
    CNotificationPlatformModule *platform = CNotificationManager::Instance()->GetPlatformModule();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.setting) + (c.fullEnergy ? " full" : " below"));
        // Clears the scheduled notes and the cancel count, so each round counts from zero and can
        // expect exactly 1 and then 2.
        platform->ForgetRecords();
        profile.m_items.PushNoteSettingInt = c.setting;
        profile.m_levels.Energy = c.fullEnergy ? profile.GetMaxEnergy() : 0;
        run.game.OnEnterBackground();
        const std::vector<SRemoteNotification> &sent = platform->GetScheduled();
        ASSERT_EQ(sent.size(), c.scheduled);
        if (c.scheduled == 3)
        {
            EXPECT_EQ(sent[0].payload.at("ID"), "EnergyCharged");
            EXPECT_EQ(sent[1].payload.at("ID"), "Reminder48");
            EXPECT_EQ(sent[2].payload.at("ID"), "Reminder168");
            // The absolute times depend on the moment of the call, so only their distance is
            // checked: 168 hours less 48 hours, which is 432000 seconds.
            EXPECT_EQ(sent[2].time - sent[1].time, 604800 - 172800);
        }
        // Cancelling happens even when the setting schedules nothing, so notes left from an
        // earlier setting do not remain.
        EXPECT_EQ(platform->GetCancelCount(), 1);
        run.game.OnBecomeActive();
        EXPECT_EQ(platform->GetCancelCount(), 2);
    }
    // The notification manager is shared by the whole process, so its records are cleared for the
    // tests that follow.
    platform->ForgetRecords();
}

// A negative timer means that it is not running. Then a trip to the background and back leaves the
// profile valid and the timer negative.
TEST(ZorbsXR9GameLifeCycle, PresenceReChecksOnlyWhileTheTimerRuns)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    ASSERT_TRUE(profile.IsValid());
    run.game.SetOnlineTimer(-1.0f);
    run.game.OnEnterBackground();
    run.game.OnBecomeActive();
    EXPECT_TRUE(profile.IsValid());
    EXPECT_LT(run.game.GetOnlineTimer(), 0.0f);

    run.game.SetOnlineTimer(30.0f);
    // Connectivity 0 leaves both the profile and the timer's 30 seconds untouched, even though the
    // timer runs.
    run.game.SetConnectivity(0);
    EXPECT_TRUE(profile.IsValid());
    EXPECT_EQ(run.game.GetOnlineTimer(), 30.0f);
    // With the timer running, this change makes the profile invalid until it is checked again and
    // sets the timer to 0.
    run.game.SetConnectivity(2);
    EXPECT_FALSE(profile.IsValid());
    EXPECT_EQ(run.game.GetOnlineTimer(), 0.0f);
}

// Registration raises only 0 to 1. Settings 0 and 2 both schedule no reminders, but a 2 must
// survive registration.
TEST(ZorbsXR9GameLifeCycle, RegisteredPushNotesTurnTheSettingOnOnlyFromZero)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    for (const auto &[before, after] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}})
    {
        run.Profile().m_items.PushNoteSettingInt = before;
        run.game.OnRemoteNotificationsRegistered("token");
        EXPECT_EQ(run.Profile().m_items.PushNoteSettingInt, after);
    }
}

// Joins match and source into one string, so that a single vector comparison checks content, order
// and count. Only strings are kept, because the event pointer is used just during the call.
class CWatchRecorder : public CObserver<CWatchMatchEvent>
{
public:
    void HandleEvent(CWatchMatchEvent *event, bool &) override { matches.push_back(event->m_match + "|" + event->m_source); }
    std::vector<std::string> matches;
};

TEST(ZorbsXR9GameLifeCycle, DeepLinksQueueAWatchRequest)
{
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    run.game.SetDeepLinkHosts({"watch.example.org"});
    CWatchRecorder recorder;
    recorder.Subscribe(run.game.m_pEventManager);
    struct Case
    {
        const char *url;
        bool handled;
    };
    // The match id may contain letters, digits, '-', '_' and an inner '/'. A percent escape or a
    // dot refuses the whole link. The host is compared without regard to case, and a web address
    // with a name before '@' is refused even when the host after it is on the list.
    const Case cases[] = {
        {"vorntv://watch/abc12", true},
        {"https://watch.example.org/watch/ab/cd", true},
        {"https://WATCH.example.org/watch/x1", true},
        {"https://watch.example.org/watch", false},
        {"vorntv://watch", false},
        {"vorntv://replay/abc12", false},
        {"ftp://watch.example.org/watch/abc", false},
        {"https://evil.example.com/watch/abc", false},
        {"https://evil.example.com@watch.example.org/watch/abc", false},
        {"vorntv://watch/abc%20def", false},
        // The ids the servers give matches hold '-' and '_'.
        {"vorntv://watch/match-5", true},
        {"https://watch.example.org/watch/recorded_a-1", true},
        {"vorntv://watch/a.b", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(run.game.HandleDeepLink(c.url), c.handled);
    }
    // HandleDeepLink only queues the request, so the recorder sees nothing before this call. The
    // ids arrive in upper case and in the order of the links, and refused links leave no event.
    run.game.m_pEventManager->ProcessQueuedEvents();
    EXPECT_EQ(recorder.matches, (std::vector<std::string>{"ABC12|DeepLink", "AB/CD|DeepLink", "X1|DeepLink", "MATCH-5|DeepLink",
                                                  "RECORDED_A-1|DeepLink"}));
    // The recorder is destroyed before the game, whose event manager it observes, so the
    // subscription is given up first.
    recorder.Subscribe(nullptr);
}
// Joins the purchase grant with the clan features: the spend is added to the war chest, submitted
// to the clan's board and, when it newly reaches the bonus, announced in the chat. The session is
// stored before the game is built and uses the user id the chat is reloaded for.
TEST(ZorbsXR9GamePurchases, ASpendThatEarnsTheWarChestBonusIsAnnouncedInTheClanChatOfAStandingMember)
{
    StoreSignedInSession("u1");
    CPurchaseGame run;
    ASSERT_TRUE(run.loaded);
    CChatService service;
    CChatSystemManager *chat = run.bundle->m_pChatSystemManager;
    ASSERT_NE(chat, nullptr);
    chat->Reload("clan1", "u1");
    run.store->SetProducts({{"zwqvorn_clanwarchestamplifier", "", true, "", "", ""},
                            {"zwqvorn_handfulmedallions", "", true, "", "", ""}});
    run.SetCatalogue({{"zwqvorn_clanwarchestamplifier", 99}, {"zwqvorn_handfulmedallions", 400}});
    const std::uint64_t threshold = NGuild::SSettings::USCentToMultiplier;
    // With a threshold of 0 the bonus computed below would be 0 too, and the case "already past
    // it" would start from nothing.
    ASSERT_GT(threshold, 0u);
    struct Case
    {
        const char *name;
        const char *product;
        SGuildMembership clan;
        std::int32_t spendBefore;
        std::int32_t spendAfter;
        bool announced;
    };
    // The amplifier counts as ten thresholds on top of its price. With a threshold of 300, for
    // example, a spend of 0 would become 3000 + 99 = 3099.
    const std::int32_t bonus = static_cast<std::int32_t>(10 * threshold);
    // The expected numbers are derived from the threshold, so the table follows a changed setting.
    // An announcement needs a spend that passes the threshold in this purchase, made by a member
    // who has neither merely applied nor left.
    const Case cases[] = {
        {"the amplifier, a member", "zwqvorn_clanwarchestamplifier", {"clan1", "A", 0, 0, false, false}, 0, bonus + 99,
         true},
        {"a spend over the threshold", "zwqvorn_handfulmedallions", {"clan1", "A", 0, 0, false, false}, 0, 400,
         400 >= static_cast<std::int32_t>(threshold)},
        {"already past it", "zwqvorn_handfulmedallions", {"clan1", "A", 0, 0, false, false}, bonus, bonus + 400, false},
        {"an application only", "zwqvorn_clanwarchestamplifier", {"clan1", "A", 0, 0, true, false}, 0, bonus + 99, false},
        {"a clan left", "zwqvorn_clanwarchestamplifier", {"clan1", "A", 0, 5, false, true}, 0, bonus + 99, false},
    };
    // Submissions kept from before this test are not its own.
    const std::size_t waitingBefore = NLeaderboard::GetWaitingSubmissions().size();
    int transaction = 0;
    std::size_t announcements = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CPlayerProfileV1 &profile = run.Profile();
        // Membership and spend are set anew for each case. The announcements add up over the
        // cases, which is why the total so far is compared.
        profile.m_social.Guilds.clear();
        profile.m_social.Guilds.push_front(c.clan);
        profile.m_social.WarChestHeroSpend = c.spendBefore;
        run.game.OnProductPurchased(c.product, "W-" + std::to_string(++transaction));
        run.game.ProcessPurchaseQueue();
        EXPECT_EQ(profile.m_social.WarChestHeroSpend, c.spendAfter);
        announcements += c.announced;
        // No frame runs inside this loop, so the ids of earlier announcements are still held and
        // the list grows by one for each new one.
        EXPECT_EQ(run.game.GetOwnChatMessageIds().size(), announcements);
    }
    // The clan's war-chest board counts what a standing member spent, the amplifier's bonus with its price.
    std::vector<std::uint32_t> warChest;
    const std::vector<NLeaderboard::SScoreSubmission> waiting = NLeaderboard::GetWaitingSubmissions();
    ASSERT_GE(waiting.size(), waitingBefore);
    // Skips the submissions that were there before. This relies on new ones being added at the
    // end.
    for (auto submission = waiting.begin() + static_cast<std::ptrdiff_t>(waitingBefore); submission != waiting.end();
         ++submission)
        if (submission->leaderboards.size() == 1 &&
            submission->leaderboards[0].type == NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND &&
            submission->setModifier == NLeaderboard::ESetModifier::INCREMENT)
            warChest.push_back(submission->score);
    // One entry for each of the first three cases. The third is submitted although it was not
    // announced, while the applicant and the former member add nothing to the board.
    EXPECT_EQ(warChest, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(bonus) + 99, 400, 400}));
    // The announcements reach the clan's room under the player's name, and once they come back through the chat
    // the game forgets their ids.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Sending and receiving go on as frames run, so the loop drives whole frames until every id
    // has come back. The 60 seconds only bound a failure, which the check after the loop reports.
    while (std::chrono::steady_clock::now() < deadline && !run.game.GetOwnChatMessageIds().empty())
    {
        run.game.BeginFrame();
        run.game.Update();
        run.game.EndFrame();
    }
    EXPECT_TRUE(run.game.GetOwnChatMessageIds().empty());
    const std::vector<std::string> texts = service.chat->GetTexts("clan1:main");
    // Asserted before front() is read. The amplifier case announces whatever the threshold is, so
    // a passing check means that at least one text exists.
    ASSERT_EQ(texts.size(), announcements);
    CChatMessage posted(CChatMessage::eInvalid, "", "", -1);
    ASSERT_TRUE(posted.FromJSON(texts.front()));
    EXPECT_EQ(posted.eType, CChatMessage::eBasicUnlock);
    EXPECT_EQ(posted.sName, run.Profile().GetDisplayName());
    EXPECT_EQ(posted.sText, "spent towards the clan war chest.");
    EXPECT_EQ(posted.iRank, -1);
    // The chat is shut down while the service it talks to still exists, as the service is
    // destroyed at the end of the test. The stored session outlives the game, so it is emptied for
    // later tests.
    chat->Shutdown();
    StoreSignedInSession("");
}
} // namespace ZorbsXR9GamePurchasesTests
