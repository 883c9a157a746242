/*
 * Checks the rules behind the card popups: what a locked card costs, how far its wins have come,
 * how the promotion popup is laid out and animated, and which deck slot is on sale. The purchase
 * tests run a CShopGame and compare the profile, the queued events and the logged purchases before
 * and after. The last two tests swap the bundle's file access for one that can fail or record its
 * steps, to check when the profile is written. That local object is taken out of the bundle again
 * before each test ends.
 */
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Screens/Menu/Store/TowerShopGame.h"
#include "Support/FaultFileIO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CardPopupsTests
{
using TowerShopPurchases::eResult;
using TowerShopTestGame::CShopGame;

constexpr std::uint64_t kIceTower = 0x80;

// Counts the tower-card unlocks the event manager hands out.
class CTowerCardWatch : public CObserver<CTowerCardUnlockedEvent>
{
public:
    // Subscribing in the constructor means that the watch sees events handed out after this point,
    // once ProcessQueuedEvents runs.
    explicit CTowerCardWatch(CEventManager *events) { Subscribe(events); }
    void HandleEvent(CTowerCardUnlockedEvent *event, bool &) override { towers.push_back(event->m_towerType); }
    std::vector<std::uint64_t> towers;
};

// Builds a card that is unlocked through the ice tower and needs the given level on each of its
// two upgrade paths. The higher of the two sets the tier: levels 4 and 1 need tier 4, and 0 and 0
// count as tier 1.
SBattleCardInfo TowerCard(const std::string &name, std::uint32_t path0, std::uint32_t path1)
{
    SBattleCardInfo card;
    card.name = name;
    card.unlockMethod = CBattleCardDataList::kUnlock_Tower;
    auto tower = std::make_unique<SBattleCardTowerSection>();
    tower->type = kIceTower;
    tower->pathLevels = {path0, path1};
    card.sections[CBattleCardDataList::kSection_Tower] = std::move(tower);
    return card;
}

// The medallion price of a card's tiers and the unlock: tier 1 is paid while locked, tier 2 is free, tiers 3 and
// 4 cost their own prices; too few medallions change nothing; an unlock saves once, marks the card new and
// queues one tower-card event.
TEST(CardLockedPopupLogic, TierOfferAndMedallionUnlockTable)
{
    struct SCase
    {
        const char *name;
        std::uint32_t path0, path1;
        bool towerOwned;
        std::uint32_t tierOwned; // with the tower owned
        std::uint64_t battleScore;
        std::uint64_t medallions;
        std::uint32_t required;
        const char *label;
        bool canUnlock;
        std::uint32_t price;
        eResult result;
    };
    // Gateway: tier 1 100 (rank 1), tier 2 free, tier 3 300 (rank 5), tier 4 900 (rank 9).
    const SCase cases[] = {
        {"tier 1 card, tower locked: tier 1 only", 1, 0, false, 0, 10, 500, 1, "Get Tier 1 & 2", true, 100, eResult::Bought},
        {"tier 2 card, tier 1 owned: nothing to pay", 0, 2, true, 1, 10, 0, 2, "Get Tier 1 & 2", true, 0, eResult::Bought},
        {"tier 4 card with tiers 1-2 owned: 3 + 4", 4, 1, true, 2, 10, 1200, 4, "Get Tier 4", true, 1200, eResult::Bought},
        {"tier 3 card, too few medallions", 3, 0, true, 2, 10, 299, 3, "Get Tier 3", true, 300, eResult::TooFewMedallions},
        {"tier 3 card, score below the tier's rank", 3, 0, true, 2, 4, 5000, 3, "Get Tier 3", false, 300, eResult::Refused},
        {"upgrade level 0 counts as tier 1", 0, 0, false, 0, 10, 100, 1, "Get Tier 1 & 2", true, 100, eResult::Bought},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A new game for each row, because a purchase changes medallions, tower locks and the log.
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        CPlayerProfileV1 &profile = run.Profile();
        STowerInfo *info = run.Info(kIceTower);
        ASSERT_NE(info, nullptr);
        // Each pair holds the rank needed and the price, and index 0 is tier 1. A card needing
        // tier 4 with tiers 1 and 2 owned costs 300 + 900 = 1200, exactly the medallions in its
        // row.
        info->upgradeGateway[0] = {{1, 100}, {0, 0}, {5, 300}, {9, 900}};
        profile.UnlockTower(kIceTower, entry.towerOwned);
        // Tiers are unlocked only on an owned tower, so the row's tierOwned has no effect while
        // the tower is locked.
        if (entry.towerOwned)
            profile.UnlockTowerUpgrade(kIceTower, entry.tierOwned);
        profile.m_levels.Medallions = entry.medallions;
        // The score is compared with the tier's rank. A score of 4 is below the 5 that tier 3
        // needs, so that row cannot unlock even with 5000 medallions.
        profile.m_levels.VornCore = entry.battleScore;
        const SBattleCardInfo card = TowerCard("77", entry.path0, entry.path1);

        const CardLockedPopupScreen::STierOffer offer = CardLockedPopupScreen::TierOfferFor(card, info, profile, "Ice Tower");
        EXPECT_EQ(offer.requiredTier, entry.required);
        EXPECT_EQ(offer.unlockLabel, entry.label);
        EXPECT_EQ(offer.canUnlock, entry.canUnlock);
        EXPECT_EQ(offer.price, entry.price);
        EXPECT_EQ(offer.message,
                  "You need to unlock Tier " + std::to_string(entry.required) + " Ice Tower to get this card");
        // A card that cannot be unlocked ends its row here: the offer still names the tier and the
        // price, but no purchase is tried.
        if (!offer.canUnlock)
            continue;

        CTowerCardWatch watch(run.bundle->m_pEventManager);
        // Counted before the purchase, so the refused case can show that no further purchase was
        // logged.
        const std::size_t savesBefore = run.Count("medallionPurchase");
        const TowerShopPurchases::STierPurchase bought =
            TowerShopPurchases::UnlockCardTiers(*run.bundle, info, kIceTower, offer.requiredTier, card.name);
        // The unlock event is only queued by the purchase, so the watch stays empty until the
        // queue is processed.
        run.bundle->m_pEventManager->ProcessQueuedEvents();
        EXPECT_EQ(bought.result, entry.result);
        if (entry.result != eResult::Bought)
        {
            EXPECT_EQ(profile.GetMedallions(), entry.medallions) << "nothing is spent";
            EXPECT_TRUE(profile.IsTowerUpgradeLocked(kIceTower, entry.required));
            EXPECT_TRUE(watch.towers.empty());
            EXPECT_EQ(run.Count("medallionPurchase"), savesBefore);
            continue;
        }
        EXPECT_EQ(profile.GetMedallions(), entry.medallions - entry.price);
        EXPECT_FALSE(profile.IsTowerLocked(kIceTower));
        // Tier 2 comes free with tier 1, so a card that needs only tier 1 leaves tier 2 unlocked
        // as well. The logged item name follows the same rule and ends in Tier2 for such a card.
        EXPECT_FALSE(profile.IsTowerUpgradeLocked(kIceTower, std::max<std::uint32_t>(entry.required, 2)));
        EXPECT_TRUE(profile.MeetsCardUnlockRequirements(card));
        EXPECT_TRUE(profile.IsCardNew(card.name));
        EXPECT_FALSE(profile.HasLastWriteFailed());
        ASSERT_EQ(watch.towers.size(), 1u);
        EXPECT_EQ(watch.towers[0], kIceTower);
        const TowerShopTestGame::SLogged *event = run.Last("medallionPurchase");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Value("item_name"),
                  "CardUnlockIceTowerTier" + std::to_string(std::max<std::uint32_t>(entry.required, 2)));
        // A purchase with nothing to pay is logged too, with a price of 0.
        EXPECT_EQ(event->Value("medallions"), std::to_string(entry.price));
    }
}

// Wins shown on a won card: a club member's head start is half the wins (7 give 3), the total never passes the
// requirement, and a card already won shows a full bar.
TEST(CardLockedPopupLogic, WinProgressTable)
{
    struct SCase
    {
        const char *name;
        std::int32_t required;
        std::uint32_t wins;
        bool member;
        bool won;
        std::int32_t headStart;
        std::int32_t shown;
    };
    // The member with 9 of 10 wins has a head start of 5, which makes 14 and is shown as 10. The
    // won card has no recorded wins at all and still shows 5 of 5, since the unlock itself counts.
    const SCase cases[] = {
        {"no wins", 7, 0, false, false, 0, 0},
        {"member: 7 give 3", 7, 1, true, false, 3, 4},
        {"capped at the requirement", 10, 12, false, false, 0, 10},
        {"member past the requirement", 10, 9, true, false, 5, 10},
        {"already won", 5, 0, false, true, 0, 5},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        CPlayerProfileV1 &profile = run.Profile();
        SBattleCardInfo card;
        card.name = "88";
        card.unlockMethod = CBattleCardDataList::kUnlock_Win;
        card.unlockWin.count = entry.required;
        // Progress is stored under the card's name, so the card and the profile have to use the
        // same one.
        profile.m_social.CardUnlockProgress[card.name] = entry.wins;
        if (entry.won)
            profile.m_social.UnlockedCards.push_back(card.name);
        const CardLockedPopupScreen::SWinProgress progress = CardLockedPopupScreen::WinProgressOf(card, profile, entry.member);
        EXPECT_EQ(progress.required, entry.required);
        EXPECT_EQ(progress.headStart, entry.headStart);
        EXPECT_EQ(progress.shown, entry.shown);
    }
}

// The promotion popup's columns stand 120 apart around the centre; progress never passes the requirement; the
// buttons name their columns.
TEST(CardPromotionPopupLogic, ColumnsProgressAndButtonNames)
{
    // The columns are centred on 0 whatever their number: three stand at -120, 0 and 120, two at
    // half a step to each side, and one in the middle.
    EXPECT_EQ(CardPromotionPopup::ColumnPositions(3), (std::vector<float> {-120.0f, 0.0f, 120.0f}));
    EXPECT_EQ(CardPromotionPopup::ColumnPositions(2), (std::vector<float> {-60.0f, 60.0f}));
    EXPECT_EQ(CardPromotionPopup::ColumnPositions(1), (std::vector<float> {0.0f}));
    EXPECT_TRUE(CardPromotionPopup::ColumnPositions(0).empty());

    struct SProgress
    {
        std::int32_t required;
        std::int64_t wins;
        std::int32_t headStart;
        std::int32_t shown;
    };
    // The head start is added before the cap: 3 wins and 5 make 8 of 10. Negative wins count as 0,
    // and a requirement of 0 shows 0 whatever the wins.
    for (const SProgress &p : {SProgress {10, 12, 0, 10}, SProgress {10, 0, 5, 5}, SProgress {10, 3, 5, 8},
                               SProgress {10, -4, 0, 0}, SProgress {0, 3, 0, 0}})
        EXPECT_EQ(CardPromotionPopup::ShownProgress(p.required, p.wins, p.headStart), p.shown)
            << p.required << " " << p.wins << " " << p.headStart;

    struct SName
    {
        const char *name;
        std::int32_t column;
    };
    // The column is taken from the digit at the end of the name. A name without a digit, or with
    // one that is no column such as Buy7, falls back to column 0.
    for (const SName &n : {SName {"Buy0", 0}, SName {"Buy1", 1}, SName {"Buy2", 2}, SName {"Buy7", 0},
                           SName {"ShowCardInfoScreen2", 2}, SName {"ShowCardInfoScreen1", 1},
                           SName {"ShowCardInfoScreen", 0}})
        EXPECT_EQ(CardPromotionPopup::ColumnOfButton(n.name), n.column) << n.name;
}

// The unlock pulse grows the card by half and lifts it 10 units at 0.3 s, and is back at rest from 0.5 s.
TEST(CardPromotionPopupLogic, TheUnlockPulseRisesAndReturns)
{
    struct SPose
    {
        float seconds;
        float scale;
        float rise;
        bool done;
    };
    // The movement is eased, not linear: halfway up, at 0.15 s, three quarters of the growth is
    // reached (1 + 0.5 x 0.75 = 1.375), and the same pose appears halfway down at 0.4 s. A
    // negative time counts as done, at rest.
    for (const SPose &p : {SPose {-0.1f, 1.0f, 0.0f, true}, SPose {0.0f, 1.0f, 0.0f, false}, SPose {0.15f, 1.375f, 7.5f, false},
                           SPose {0.3f, 1.5f, 10.0f, false}, SPose {0.4f, 1.375f, 7.5f, false}, SPose {0.5f, 1.0f, 0.0f, true},
                           SPose {2.0f, 1.0f, 0.0f, true}})
    {
        const SCardPulsePose pose = CardPromotionPopup::PulseAt(p.seconds);
        EXPECT_NEAR(pose.scale, p.scale, 1e-4f) << p.seconds;
        EXPECT_NEAR(pose.rise, p.rise, 1e-3f) << p.seconds;
        EXPECT_EQ(pose.done, p.done) << p.seconds;
    }
}

// The deck slot on sale follows the decks owned: slots 4 and 5, none with five decks.
TEST(BattleCardDeckScreenLogic, NextDeckSlotItem)
{
    // With 3 decks the fourth slot is offered and with 4 the fifth. A count below that range gives
    // an empty name, just as a full set does.
    EXPECT_EQ(CBattleCardDeckScreen::NextDeckSlotItem(3), "DeckSlot4");
    EXPECT_EQ(CBattleCardDeckScreen::NextDeckSlotItem(4), "DeckSlot5");
    EXPECT_EQ(CBattleCardDeckScreen::NextDeckSlotItem(5), "");
    EXPECT_EQ(CBattleCardDeckScreen::NextDeckSlotItem(2), "");
}
} // namespace CardPopupsTests

namespace CardPopupsTests
{
// A store purchase is asked only once the profile holding its attempt is written: a write that fails asks
// nothing; the next ask, with the disk back, reaches the store once.
TEST(CardPopupsPurchases, TheStoreIsAskedOnlyAfterTheAttemptIsSaved)
{
    CShopGame run;
    ASSERT_TRUE(run.loaded);
    ASSERT_NE(run.store, nullptr);
    run.store->Start("key");
    run.store->SetOnline(true);
    // The store has to be started, online and ready first. Otherwise the refused ask below could
    // come from the store's state and not from the failed save.
    ASSERT_EQ(run.store->GetStoreState(), CStoreInterface::kStateReady);
    const std::string product = "zwqvorn_deckslot4";
    ASSERT_TRUE(run.store->FindProductInfo(product).has_value());
    CFaultFileIO faults;
    // The old file access is kept and put back at the end, because the fault object is destroyed
    // before the game.
    CBaseFileIO *saved = run.bundle->m_pFileIO;
    run.bundle->m_pFileIO = &faults;

    faults.StartCounting();
    // The first file step after this point fails as if the disk were full, so the profile holding
    // the attempt cannot be written.
    faults.Arm(1, CFaultFileIO::eFault::DiskFull);
    run.store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    EXPECT_FALSE(StorePurchase::Ask(*run.bundle, product, "Test", product));
    // Taken after the failed ask. Delivering results and working the purchase queue must then
    // leave this count alone.
    const std::size_t decks = run.Profile().GetNumDecks();
    run.store->DeliverResults();
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(run.Profile().GetNumDecks(), decks) << "the store heard nothing";

    faults.Disarm();
    EXPECT_TRUE(StorePurchase::Ask(*run.bundle, product, "Test", product));
    EXPECT_FALSE(run.Profile().HasLastWriteFailed());
    run.store->DeliverResults();
    run.game.ProcessPurchaseQueue();
    // Delivering and processing a second time shows that a purchase already granted is not granted
    // again; the count stays one above the start.
    run.store->DeliverResults();
    run.game.ProcessPurchaseQueue();
    EXPECT_EQ(run.Profile().GetNumDecks(), decks + 1) << "paid and granted once";
    run.bundle->m_pFileIO = saved;
}
} // namespace CardPopupsTests

namespace CardPopupsTests
{
// The new cards on screen lose their flags in one save of the profile in that frame, however many there are; a
// frame that clears none saves nothing.
TEST(BattleCardCollectionNewFlags, TheFlagsOnScreenAreClearedWithOneSaveAFrame)
{
    CShopGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    CFaultFileIO faults;
    CBaseFileIO *saved = run.bundle->m_pFileIO;
    run.bundle->m_pFileIO = &faults;
    CBattleCardCollectionDisplay list(run.bundle, {}, 0.0f, 0.0f, 400.0f, 300.0f);
    // Four cells of 95 make 380 and fit the width of 400, and one row of 135 fits the height of
    // 300. All four cards are therefore on screen in the first frame, which the single save
    // depends on.
    list.m_cellWidth = 95.0f;
    list.m_cellHeight = 135.0f;
    list.m_columns = 4;
    const std::vector<std::string> fresh = {"0", "2", "3", "5"};
    for (const std::string &name : fresh)
    {
        const SBattleCardInfo *card = run.bundle->m_pBattleCardList->GetInfo(name, false);
        ASSERT_NE(card, nullptr) << name;
        // The flag is set before the card is added, so that the list shows the notification
        // checked below.
        profile.SetCardNew(name, true);
        list.AddCard(card, false);
    }
    list.Refilter(false);
    // Shows that the flags are visible before the frame runs; without this the cleared flags
    // afterwards would prove little.
    for (int i = 0; i < list.GetItemCount(); ++i)
    {
        ASSERT_NE(list.GetCardItem(i)->GetDisplay(), nullptr);
        EXPECT_TRUE(list.GetCardItem(i)->GetDisplay()->IsNotificationShown()) << i;
    }
    // Counts completed saves by the rename onto the profile's file. It looks only at the steps
    // recorded since the last StartCounting, so that call has to come before each frame that is
    // measured.
    const auto saves = [&] {
        int renames = 0;
        for (const CFaultFileIO::SStep &step : faults.Steps())
            renames += step.kind == CFaultFileIO::eStep::Rename && step.path.find("Profile.save") != std::string::npos;
        return renames;
    };
    // A clock a second on at every reading, so the profile's one-save-a-second rule hides no save.
    std::int64_t localMS = 1700000000000;
    // The clock holds a reference to the local time, so it is replaced with an empty set before
    // the test ends.
    profile.SetClocks({[&localMS] { return localMS += 1000; }, nullptr, nullptr});
    faults.StartCounting();
    list.Process(1.0f / 60.0f);
    for (const std::string &name : fresh)
        EXPECT_FALSE(profile.IsCardNew(name)) << name;
    // Four flags are cleared but exactly one save is allowed. A save per card would show up as 4
    // here, because the moving clock lets each of them through.
    EXPECT_EQ(saves(), 1);
    faults.StartCounting();
    // The flags are already gone, so a second frame has nothing to clear and must not write the
    // profile.
    list.Process(1.0f / 60.0f);
    EXPECT_EQ(saves(), 0);
    profile.SetClocks({});
    run.bundle->m_pFileIO = saved;
}
} // namespace CardPopupsTests
