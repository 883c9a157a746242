#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/UI/Screens/Menu/BattleCards/NewCardPopup.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace BattleCardPopupsLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr int kPopupFrames = 600;
constexpr std::int32_t kMenuPopupDepth = -10;

struct SPopupsAtIdle
{
    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CUIDriver &driver() const { return *idle.run.driver; }
    CPlayerProfileV1 *profile() const { return pointers()->m_pProfile; }
    const SBattleCardInfo *Card(const std::string &name) const
    {
        return pointers()->m_pBattleCardList->GetInfo(name, false);
    }
    // Every opener of the card of the week checks the server's clock first, so no input opens it without one:
    // its own check is reached by asking the menu for it as they do.
    bool OpenAsItsOpenersDo(const std::string &name)
    {
        pointers()->m_pEventManager->SendEvent(new COpenMenuPopupEvent(name, kMenuPopupDepth, nullptr, false, true));
        return idle.run.RunUntil([&] { return driver().FindScreen(name) != nullptr; });
    }
    bool Gone(const std::string &name)
    {
        return idle.run.RunUntil([&] { return driver().FindScreen(name) == nullptr; });
    }
    // This week's spotlight card, from an hour ago for a week, and next week's.
    bool SetSpotlightWeeks(const std::string &card, const std::string &next)
    {
        if (!idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }))
            return false;
        const std::int64_t now = QXManager::Instance()->GetServerTime();
        const std::int64_t weekMS = 7 * 24 * 3600 * 1000LL;
        json_spirit::mValue events;
        if (!json_spirit::read(R"([{"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":")" + card +
                                   R"("},"rewards":[],"start":)" + std::to_string(now - 3600000) + R"(,"end":)" +
                                   std::to_string(now + weekMS) + "},"
                                   R"({"type":"zwqy_battleCardSpotlight","id":"next","metadata":{"cardID":")" + next +
                                   R"("},"rewards":[],"start":)" + std::to_string(now + weekMS + 1) + R"(,"end":)" +
                                   std::to_string(now + 2 * weekMS) + "}]",
                               events))
            return false;
        CSpecialEvents::Instance()->LoadSpecialEventList(events);
        return true;
    }
    // The card rooms a moment after the card of the week was shown for `card`: they do not show it again.
    void CardOfTheWeekSeen(const std::string &card) const
    {
        profile()->m_social.LastPromoPopupTime = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
        profile()->m_social.LastPromoPopupCard = card;
    }

    SIdleMenu idle;
};
} // namespace BattleCardPopupsLaunchDetail

using namespace BattleCardPopupsLaunchDetail;

// A defensive power (category 1) names its card "DEFENSIVE POWER CARD" with the shield icon; a power-set card
// without its power reads as offensive.
TEST(BattleCardPopupsLaunch, APowerSetCardIsDefensiveOnlyForACategoryOnePower)
{
    SBattleCardInfo card;
    card.cardSet = 2;
    SPowerInfo power;
    power.category = 1;
    std::string label;
    std::string icon;
    CardInformationPopupScreen::SetLabelOf(card, &power, label, icon);
    EXPECT_EQ(label, "DEFENSIVE POWER CARD");
    EXPECT_EQ(icon, "large_power_card_attack_defence");
    CardInformationPopupScreen::SetLabelOf(card, nullptr, label, icon);
    EXPECT_EQ(label, "OFFENSIVE POWER CARD");
}

// A card just won is announced as the card rooms open. On this week's spotlight card the new-card popup shows the
// spotlight count met on a full bar and no club marker even for a club member; the device back button closes it
// while it is still sliding in, over the rooms.
TEST(BattleCardPopupsLaunch, TheNewCardPopupShowsTheSpotlightCountAndClosesOnBackWhileOpening)
{
    SPopupsAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    const SBattleCardInfo *card = at.Card("4");
    ASSERT_NE(card, nullptr);
    at.profile()->SetClubRoomEntryPremium(true);
    ASSERT_TRUE(at.SetSpotlightWeeks("4", "6"));
    at.CardOfTheWeekSeen("4");
    const std::int32_t required = card->GetWinsRequired(true);
    const auto announce = [&] {
        at.profile()->m_social.UnlockedCards.push_back("4");
        at.profile()->m_social.NewCards = {"4"};
        at.profile()->m_social.SeenUnlockPopupCards.clear();
    };

    announce();
    ASSERT_NE(MenuTaps::EnterCardRooms(at.idle), nullptr);
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CNewCardPopup::kName, kPopupFrames));
    auto *popup = dynamic_cast<CNewCardPopup *>(at.driver().FindScreen(CNewCardPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "headline"), "CARD UNLOCKED!");
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "requirement"),
              card->GetWinGameTypeName() + " Wins\n" + std::to_string(required) + "/" + std::to_string(required));
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "hint"), "Find in your collection");
    ASSERT_NE(popup->GetBar(), nullptr);
    EXPECT_FLOAT_EQ(popup->GetBar()->GetProgress(), 1.0f);
    EXPECT_EQ(popup->GetClubMarker(), nullptr) << "no club head start on the spotlight card";
    at.driver().RunFrames(10);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("new_card_popup_spotlight.png").empty());
    }
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CNewCardPopup::kName, "OK"));
    ASSERT_TRUE(at.Gone(CNewCardPopup::kName));
    EXPECT_EQ(at.profile()->m_social.SeenUnlockPopupCards, (std::vector<std::string> {"4"})) << "announced once";

    // Back while still opening, on the next visit of the rooms.
    ASSERT_TRUE(MenuTaps::LeaveRooms(at.idle));
    announce();
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CSelectPlayScreen::kName, "CardBattleMode"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        auto *opening = dynamic_cast<CNewCardPopup *>(at.driver().FindScreen(CNewCardPopup::kName));
        return opening != nullptr && opening->GetPopupState() == CPopupScreenBase::ePopup_Opening;
    }));
    at.driver().PressBackKey();
    ASSERT_TRUE(at.Gone(CNewCardPopup::kName));
    EXPECT_NE(at.idle.Child(CRoomSelectScreen::kName), nullptr) << "back closed the popup only";
}

// The card of the week, shown as the card rooms open, with next week's card a mystery: its "or unlock now" only
// asks the store. Any answer of the store ends the wait at once; with none the popup holds its input for 30 s, then
// logs the time-out and takes input again. A payment is granted by the game's purchase queue, once, and the column
// then plays its unlock into the card's information, with the unlocked banner of a power card. Without a
// synchronised clock the rooms show no card of the week, and the popup closes at once.
TEST(BattleCardPopupsLaunch, TheCardOfTheWeekPurchaseWaitEndsOnAnyAnswerOrAfterThirtySeconds)
{
    SPopupsAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    CPlayerProfileV1 *profile = at.profile();
    CStoreInterface *store = at.game().m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    // Card 3, a power card, is this week's card: won by playing, and sold.
    SBattleCardInfo *card = at.pointers()->m_pBattleCardList->GetInfo("3", true);
    ASSERT_NE(card, nullptr);
    const auto shippedUnlock = card->unlockMethod;
    const auto shippedWin = card->unlockWin;
    card->unlockMethod = CBattleCardDataList::kUnlock_Win;
    card->unlockWin.count = 5;
    card->productId = "Vet_ZorodoVave23_VAROTight4";
    std::vector<std::string> &unlocked = profile->m_social.UnlockedCards;
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), card->name), unlocked.end());
    profile->m_social.CardUnlockProgress[card->name] = 0;
    ASSERT_FALSE(profile->MeetsCardUnlockRequirements(*card));
    // Next week's card is one this build does not have: a mystery.
    ASSERT_TRUE(at.SetSpotlightWeeks("3", "77"));

    ASSERT_NE(MenuTaps::EnterCardRooms(at.idle), nullptr);
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardPromotionPopup::kName, kPopupFrames));
    auto *popup = dynamic_cast<CardPromotionPopup *>(at.driver().FindScreen(CardPromotionPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(profile->m_social.LastPromoPopupCard, "3") << "the rooms show it once a day";
    ASSERT_NE(at.driver().FindButton(CardPromotionPopup::kName, "Buy1"), nullptr) << "the store sells this week's card";
    EXPECT_EQ(at.driver().ReadText(CardPromotionPopup::kName, "buyText1"), "or unlock now");
    EXPECT_FALSE(at.driver().ReadText(CardPromotionPopup::kName, "price1").empty());
    EXPECT_EQ(popup->GetBuiltColumns(), (std::vector<float> {-60.0f, 60.0f})) << "this week's card and the mystery";
    EXPECT_TRUE(popup->HasMysteryColumn());
    EXPECT_EQ(at.driver().ReadText(CardPromotionPopup::kName, "mystery"), "Its a mystery!");
    EXPECT_EQ(popup->GetWeekCard(2), nullptr);
    ASSERT_NE(popup->GetMysteryCard(), nullptr);
    EXPECT_EQ(popup->GetMysteryCard()->GetLayer(0).size(), 1u) << "the mystery is a closed card";
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("card_promotion_popup_for_sale.png").empty());
    }

    struct Case
    {
        const char *label;
        CStoreInterface::eAnswer answer;
        const char *notice;
    };
    for (const Case &c : {Case {"failed", CStoreInterface::eAnswer::Fail, "PURCHASE FAILED"},
                          Case {"cancelled", CStoreInterface::eAnswer::Cancel, "PURCHASE CANCELLED"},
                          Case {"deferred", CStoreInterface::eAnswer::Defer, "PURCHASE PENDING"}})
    {
        SCOPED_TRACE(c.label);
        store->ScriptAnswer(c.answer);
        ASSERT_TRUE(at.driver().Tap(CardPromotionPopup::kName, "Buy1"));
        EXPECT_TRUE(popup->IsPurchaseRunning()) << "the wait starts with the request";
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return !popup->IsPurchaseRunning(); }));
        EXPECT_FALSE(profile->MeetsCardUnlockRequirements(*card));
        EXPECT_EQ(MenuTaps::CloseStoreNotice(at.driver()), c.notice);
    }

    // No answer: input waits, the back button too, until the wait times out after 30 s.
    CLogCapture log;
    store->ScriptAnswer(CStoreInterface::eAnswer::Silent);
    ASSERT_TRUE(at.driver().Tap(CardPromotionPopup::kName, "Buy1"));
    ASSERT_TRUE(popup->IsPurchaseRunning());
    at.driver().PressBackKey();
    for (int half = 0; half < 58; ++half)
        at.driver().RunFrameWithStep(0.5);
    EXPECT_TRUE(popup->IsPurchaseRunning()) << "29 s in";
    EXPECT_EQ(at.driver().FindScreen(CardPromotionPopup::kName), popup) << "the back key waited";
    EXPECT_EQ(log.Count("CardPromotionPopup::Process() purchase timed out"), 0u);
    at.driver().RunFrameWithStep(0.5);
    at.driver().RunFrameWithStep(0.5);
    EXPECT_FALSE(popup->IsPurchaseRunning());
    EXPECT_EQ(log.Count("CardPromotionPopup::Process() purchase timed out"), 1u);
    EXPECT_FALSE(profile->MeetsCardUnlockRequirements(*card));

    // Paid: the queue grants the card once, and the column plays its unlock into the card's information.
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(at.driver().Tap(CardPromotionPopup::kName, "Buy1"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return profile->MeetsCardUnlockRequirements(*card); }));
    // The card pulses once: up to 1.5 times its scale and back.
    const SCardPromotionColumn &week = popup->GetColumn(1);
    ASSERT_NE(week.card, nullptr);
    float largest = 0.0f;
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        largest = std::max(largest, week.card->GetScale().x);
        return at.driver().FindScreen(CardInformationPopupScreen::kName) != nullptr;
    }));
    EXPECT_GT(largest, week.cardScale * 1.4f);
    EXPECT_LE(largest, week.cardScale * 1.5f + 1e-4f);
    EXPECT_FLOAT_EQ(week.card->GetScale().x, week.cardScale);
    EXPECT_FALSE(week.buyContainer->IsShown());
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kPopupFrames));
    EXPECT_EQ(at.driver().ReadText(CardPromotionPopup::kName, "state1"), CardPromotionPopup::kUnlockedText);
    EXPECT_FALSE(popup->IsPurchaseRunning());
    EXPECT_TRUE(at.game().GetPurchaseQueue().Empty());
    EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), card->name), 1);
    EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "setLabel"), "OFFENSIVE POWER CARD");
    EXPECT_FALSE(at.driver().ReadText(CardInformationPopupScreen::kName, "banner").empty()) << "a power card unlocked";
    at.driver().RunFrames(20);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("card_information_popup_power_unlocked.png").empty());
    }
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardInformationPopupScreen::kName, "Close"));
    ASSERT_TRUE(at.Gone(CardInformationPopupScreen::kName));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardPromotionPopup::kName, "Back"));
    ASSERT_TRUE(at.Gone(CardPromotionPopup::kName));

    // The server's clock lost: the rooms show no card of the week, and the popup closes as it opens.
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), card->name), unlocked.end());
    profile->m_social.LastPromoPopupTime = 0;
    profile->SetClocks({nullptr, nullptr, [] { return false; }});
    ASSERT_TRUE(MenuTaps::LeaveRooms(at.idle));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CSelectPlayScreen::kName, "CardBattleMode"));
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) != nullptr; })
                                                        ? at.idle.Child(CRoomSelectScreen::kName)
                                                        : nullptr);
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->IsIdle(); }));
    at.driver().RunFrames(30);
    EXPECT_EQ(at.driver().FindScreen(CardPromotionPopup::kName), nullptr);
    ASSERT_TRUE(at.OpenAsItsOpenersDo(CardPromotionPopup::kName));
    EXPECT_TRUE(at.Gone(CardPromotionPopup::kName));
    profile->SetClocks({});
    card->unlockMethod = shippedUnlock;
    card->unlockWin = shippedWin;
    card->productId.clear();
}
