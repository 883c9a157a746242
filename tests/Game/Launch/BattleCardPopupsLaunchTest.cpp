#include "Game/Launch/StartUpRun.h"

#include "Events/EventManager.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UI/ProgressBar/ProgressBar.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/Screens/Generic/Menu/BattleCards/NewCardPopup.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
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
constexpr float kPopupPriority = -10.0f;
constexpr std::int32_t kMenuPopupDepth = -10;

struct SPopupsAtIdle
{
    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CUIDriver &driver() const { return *idle.run.driver; }
    const SBattleCardInfo *Card(const std::string &name) const
    {
        return pointers()->m_pBattleCardList->GetInfo(name, false);
    }
    // Opens the popup as the screens that show cards do: a child screen of theirs (here the menu's) made by
    // the screen factory. The data is kept for the popup's life.
    bool Open(const std::string &name, IScreenData *data)
    {
        keptData.emplace_back(data);
        CZorbsBaseScreen *popup = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), pointers());
        if (popup == nullptr || idle.menu == nullptr)
            return false;
        idle.menu->AddScreen(popup, data, 0, kPopupPriority);
        return idle.run.RunUntil([&] { return driver().FindScreen(name) != nullptr; });
    }
    // Asks the menu for the popup, as its buttons and the rooms do.
    bool OpenFromMenu(const std::string &name)
    {
        pointers()->m_pEventManager->SendEvent(new COpenMenuPopupEvent(name, kMenuPopupDepth, nullptr, false, true));
        return idle.run.RunUntil([&] { return driver().FindScreen(name) != nullptr; });
    }
    bool Gone(const std::string &name)
    {
        return idle.run.RunUntil([&] { return driver().FindScreen(name) == nullptr; });
    }

    SIdleMenu idle;
    std::vector<std::unique_ptr<IScreenData>> keptData;
};
} // namespace BattleCardPopupsLaunchDetail

using namespace BattleCardPopupsLaunchDetail;

// The card information popup names the card's set with its icon, shows the unlocked banner only on a power
// card, caps a long frame's sparkle step at 0.5 s, and closes by its "Close" button.
TEST(BattleCardPopupsLaunch, TheCardInformationPopupNamesTheSetAndClosesByItsButton)
{
    SPopupsAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    struct Case
    {
        const char *card;
        const char *label;
        const char *icon; // "" none
        bool banner;
        bool defensive; // the power card's power made a category 1 power
    };
    const Case cases[] = {
        {"0", "BASIC SET CARD", "", false, false},
        {"1", "VETERAN SET CARD", "icon_veteran", false, false},
        {"3", "OFFENSIVE POWER CARD", "large_power_card_attack", true, false},
        {"3", "DEFENSIVE POWER CARD", "large_power_card_attack_defence", true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        const SBattleCardInfo *card = at.Card(c.card);
        ASSERT_NE(card, nullptr);
        SPowerInfo *power = nullptr;
        std::uint64_t category = 0;
        if (const SBattleCardSection *section = card->sections[CBattleCardDataList::kSection_Power].get())
        {
            power = at.pointers()->m_pPowerFactory->GetInfoForType(section->type);
            ASSERT_NE(power, nullptr);
            category = power->category;
            if (c.defensive)
                power->category = FlagNames::PowerCategory::kCard;
        }
        auto *data = new CardInformationPopupScreenData();
        data->card = card;
        data->unlocked = true;
        ASSERT_TRUE(at.Open(CardInformationPopupScreen::kName, data));
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kPopupFrames));
        auto *popup = dynamic_cast<CardInformationPopupScreen *>(at.driver().FindScreen(CardInformationPopupScreen::kName));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "setLabel"), c.label);
        EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "description"), card->description);
        EXPECT_EQ(!at.driver().ReadText(CardInformationPopupScreen::kName, "banner").empty(), c.banner);
        if (*c.icon == '\0')
        {
            EXPECT_EQ(popup->GetSetIcon(), nullptr);
        }
        else
        {
            ASSERT_NE(popup->GetSetIcon(), nullptr);
            ASSERT_NE(popup->GetSetIcon()->GetSpriteInfo(), nullptr);
            EXPECT_EQ(popup->GetSetIcon()->GetSpriteInfo()->name, c.icon);
        }
        ASSERT_NE(popup->GetCardDisplay(), nullptr);
        EXPECT_NE(popup->GetCardDisplay()->GetFrame(), nullptr) << "the card's frame layout is shipped";
        at.driver().RunFrames(30);
        // A 2 s frame moves the sparkles on by 0.5 s only.
        float oldest = 0.0f;
        for (const auto &particle : popup->GetSparkles()->GetParticles())
            if (!particle->m_dead)
                oldest = std::max(oldest, particle->m_age);
        at.driver().RunFrameWithStep(2.0);
        for (const auto &particle : popup->GetSparkles()->GetParticles())
            if (!particle->m_dead)
            {
                EXPECT_LE(particle->m_age, oldest + 0.5f + 1e-3f);
            }
        if (at.driver().HasGraphics())
        {
            EXPECT_FALSE(at.driver()
                             .SaveScreenshot(std::string("card_information_popup_") + c.card + (c.defensive ? "_defensive" : "") + ".png")
                             .empty());
        }
        ASSERT_TRUE(at.driver().Tap(CardInformationPopupScreen::kName, "Close"));
        ASSERT_TRUE(at.Gone(CardInformationPopupScreen::kName));
        if (power != nullptr)
            power->category = category;
    }
}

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

// On this week's spotlight card the new-card popup shows the spotlight count met on a full bar and no club
// marker even for a club member; the device back button closes it while it is still sliding in.
TEST(BattleCardPopupsLaunch, TheNewCardPopupShowsTheSpotlightCountAndClosesOnBackWhileOpening)
{
    SPopupsAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    const SBattleCardInfo *card = at.Card("4");
    ASSERT_NE(card, nullptr);
    at.pointers()->m_pProfile->SetClubRoomEntryPremium(true);
    QXManager *web = QXManager::Instance();
    ASSERT_NE(web, nullptr);
    const bool synced = web->IsServerTimeSynced();
    if (synced)
    {
        const std::int64_t now = web->GetServerTime();
        json_spirit::mValue events;
        const std::string list = R"([{"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":"4"},)"
                                 R"("rewards":[],"start":)" + std::to_string(now - 3600000) +
                                 R"(,"end":)" + std::to_string(now + 3600000) + "}]";
        ASSERT_TRUE(json_spirit::read(list, events));
        CSpecialEvents::Instance()->LoadSpecialEventList(events);
    }
    const std::int32_t required = card->GetWinsRequired(synced);

    auto *data = new SNewCardPopupData();
    data->card = card;
    ASSERT_TRUE(at.Open(CNewCardPopup::kName, data));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CNewCardPopup::kName, kPopupFrames));
    auto *popup = dynamic_cast<CNewCardPopup *>(at.driver().FindScreen(CNewCardPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "headline"), "CARD UNLOCKED!");
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "requirement"),
              card->GetWinGameTypeName() + " Wins\n" + std::to_string(required) + "/" + std::to_string(required));
    EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "hint"), "Find in your collection");
    ASSERT_NE(popup->GetBar(), nullptr);
    EXPECT_FLOAT_EQ(popup->GetBar()->GetProgress(), 1.0f);
    EXPECT_EQ(popup->GetClubMarker() == nullptr, synced) << "no club head start on the spotlight card";
    at.driver().RunFrames(10);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("new_card_popup_spotlight.png").empty());
    }
    ASSERT_TRUE(at.driver().Tap(CNewCardPopup::kName, "OK"));
    ASSERT_TRUE(at.Gone(CNewCardPopup::kName));

    // Back while still opening.
    data = new SNewCardPopupData();
    data->card = card;
    ASSERT_TRUE(at.Open(CNewCardPopup::kName, data));
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        auto *opening = dynamic_cast<CNewCardPopup *>(at.driver().FindScreen(CNewCardPopup::kName));
        return opening != nullptr && opening->GetPopupState() == CPopupScreenBase::ePopup_Opening;
    }));
    at.driver().PressBackKey();
    ASSERT_TRUE(at.Gone(CNewCardPopup::kName));
}

// The card of the week, with next week's card a mystery: its "or unlock now" only asks the store. Any answer of the store ends the wait at once; with
// none the popup holds its input for 30 s, then logs the time-out and takes input again. A payment is granted by
// the game's purchase queue, once, and the column then plays its unlock. Without a synchronised clock the popup
// closes at once.
TEST(BattleCardPopupsLaunch, TheCardOfTheWeekPurchaseWaitEndsOnAnyAnswerOrAfterThirtySeconds)
{
    SPopupsAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    CStoreInterface *store = at.game().m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    // Card 4, this week's card, is sold as a veteran card.
    SBattleCardInfo *card = at.pointers()->m_pBattleCardList->GetInfo("4", true);
    ASSERT_NE(card, nullptr);
    card->productId = "Vet_ZorodoVave23_VAROTight4";
    std::vector<std::string> &unlocked = profile->m_social.UnlockedCards;
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), card->name), unlocked.end());
    profile->m_social.CardUnlockProgress[card->name] = 0;
    ASSERT_FALSE(profile->MeetsCardUnlockRequirements(*card));
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    json_spirit::mValue events;
    // Next week's card is one this build does not have: a mystery.
    const std::int64_t weekMS = 7 * 24 * 3600 * 1000LL;
    ASSERT_TRUE(json_spirit::read(R"([{"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":"4"},)"
                                  R"("rewards":[],"start":)" + std::to_string(now - 1000) + R"(,"end":)" +
                                      std::to_string(now + weekMS) + "},"
                                  R"({"type":"zwqy_battleCardSpotlight","id":"next","metadata":{"cardID":"77"},)"
                                  R"("rewards":[],"start":)" + std::to_string(now + weekMS + 1) + R"(,"end":)" +
                                      std::to_string(now + 2 * weekMS) + "}]",
                                  events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);

    ASSERT_TRUE(at.OpenFromMenu(CardPromotionPopup::kName));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardPromotionPopup::kName, kPopupFrames));
    auto *popup = dynamic_cast<CardPromotionPopup *>(at.driver().FindScreen(CardPromotionPopup::kName));
    ASSERT_NE(popup, nullptr);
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
    };
    for (const Case &c : {Case {"failed", CStoreInterface::eAnswer::Fail}, Case {"cancelled", CStoreInterface::eAnswer::Cancel},
                          Case {"deferred", CStoreInterface::eAnswer::Defer}})
    {
        SCOPED_TRACE(c.label);
        store->ScriptAnswer(c.answer);
        ASSERT_TRUE(at.driver().Tap(CardPromotionPopup::kName, "Buy1"));
        EXPECT_TRUE(popup->IsPurchaseRunning()) << "the wait starts with the request";
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return !popup->IsPurchaseRunning(); }));
        EXPECT_FALSE(profile->MeetsCardUnlockRequirements(*card));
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
    ASSERT_TRUE(at.driver().Tap(CardInformationPopupScreen::kName, "Close"));
    ASSERT_TRUE(at.Gone(CardInformationPopupScreen::kName));
    ASSERT_TRUE(at.driver().Tap(CardPromotionPopup::kName, "Back"));
    ASSERT_TRUE(at.Gone(CardPromotionPopup::kName));

    // The server's clock lost: the popup closes as it opens.
    profile->SetClocks({nullptr, nullptr, [] { return false; }});
    ASSERT_TRUE(at.OpenFromMenu(CardPromotionPopup::kName));
    EXPECT_TRUE(at.Gone(CardPromotionPopup::kName));
    profile->SetClocks({});
    card->productId.clear();
}
