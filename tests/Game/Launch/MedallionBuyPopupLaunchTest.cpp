/*
 * Drives the medallion purchase popup over a running game's idle menu and checks its price text,
 * its purchase flow and its release when the store stays silent. Each test builds its own
 * SIdleMenu, reaches the idle menu and gets the popup from OpenPopup, while the store interface is
 * scripted with prices, readiness and answers. Taps go through the UI driver; results are read
 * back from the popup's state, the profile's medallion balance and the store's unfinished
 * transactions.
 */
#include "Game/UI/Screens/Menu/Store/MedallionBuyPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "IAP/StoreInterface.h"
#include "Support/LogCapture.h"
#include "Game/Launch/CaptionLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace MedallionBuyPopupLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr const char *kPack = "HandfulMedallions";
// The popup is opened by product name but the store is scripted by store id, so this must stay the
// id of kPack or the scripted prices miss the popup.
constexpr const char *kPackStoreId = "zwqvorn_handfulmedallions";
constexpr const char *kOtherStoreId = "zwqvorn_bagmedallions";
// Grant sizes for the balance checks: one payment for each product ends at before + 600 + 200.
constexpr std::uint64_t kMedallionsOfPack = 200;
constexpr std::uint64_t kMedallionsOfOther = 600;
// Turns a frame count into seconds, which holds only while RunFrames steps the game at this rate.
constexpr double kFrameSeconds = 1.0 / 60.0;

// The popup over the idle menu, once it is fully open. Nothing in the game opens it: it is opened as its factory
// makes it.
CMedallionBuyPopup *OpenPopup(SIdleMenu &idle, const std::string &product)
{
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CMedallionBuyPopup::kName, GetDeviceUserInterfaceParadigm(), game.GetSystemPointers());
    auto *popup = dynamic_cast<CMedallionBuyPopup *>(screen);
    if (popup == nullptr)
    {
        // The screen has not been added to the menu yet, so it is deleted here; when the factory
        // gave null, the delete does nothing.
        delete screen;
        return nullptr;
    }
    SMedallionBuyPopupData data(product);
    idle.menu->AddScreen(popup, &data, 0, -1.0f);
    // A popup that was added but did not finish opening also gives null, so callers stop at their
    // assert instead of tapping one that is still moving.
    const bool open = idle.run.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; });
    return open ? popup : nullptr;
}

TEST(MedallionBuyPopupLaunch, ThePriceShowsTheStoresSymbolOnce)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CStoreInterface *shop = idle.run.driver->GetGame().m_pStoreInterface;
    struct SCase
    {
        const char *currency;
        const char *price;
        const char *shown;
    };
    // A price that already carries its symbol stays as it is, a bare 0.99 in USD gains the dollar
    // sign, and a currency without a known symbol leaves the number alone.
    const SCase cases[] = {{"GBP", "£0.99", "£0.99"}, {"USD", "0.99", "$0.99"}, {"XYZ", "0.99", "0.99"}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.currency);
        shop->ScriptLocalPrice(kPackStoreId, c.currency, c.price);
        CMedallionBuyPopup *popup = OpenPopup(idle, kPack);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(idle.run.driver->ReadText(CMedallionBuyPopup::kName, CMedallionBuyPopup::kPriceText), c.shown);
        // The std::string makes this a comparison of text; == on two char pointers would compare
        // addresses.
        if (idle.run.driver->HasGraphics() && std::string(c.currency) == "GBP")
        {
            EXPECT_FALSE(idle.run.driver->SaveScreenshot("medallion_buy_popup.png").empty());
            CaptionLayout::ExpectCaptionsCentred({dynamic_cast<const CBasePositionableObject *>(
                idle.run.driver->FindButton(CMedallionBuyPopup::kName, CMedallionBuyPopup::kBackButton))});
        }
        // Its Back button (the idle menu below would take the device's back as a quit request).
        ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CMedallionBuyPopup::kName, CMedallionBuyPopup::kBackButton));
        // The next pass opens a popup of the same name and reads it by that name, so the old one
        // has to be gone first.
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CMedallionBuyPopup::kName) == nullptr; }));
    }
    // Not in the product table: the catalogue's price, and nothing to buy.
    EXPECT_EQ(CMedallionBuyPopup::PriceText("", "1.99"), "1.99");
}

// Buy does nothing until the store is ready; another product's payment leaves the popup open; its own closes
// it a second after the grant, and the pack is granted once.
TEST(MedallionBuyPopupLaunch, BuyWaitsForAReadyStoreAndClosesOnlyAfterItsOwnPurchase)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CStoreInterface *shop = game.m_pStoreInterface;
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    CMedallionBuyPopup *popup = OpenPopup(idle, kPack);
    ASSERT_NE(popup, nullptr);
    const std::uint64_t before = profile.GetMedallions();

    for (const int state : {0, 1, 2, 3})
    {
        SCOPED_TRACE(state);
        // State 0 passes three falses, 1 and 2 turn on one more flag each, and 3 has all three set
        // but is offline, so the connection alone blocks the buy.
        shop->ScriptReadiness(state >= 1, state >= 2, state >= 3);
        shop->SetOnline(state != 3);
        ASSERT_TRUE(idle.run.driver->Tap(CMedallionBuyPopup::kName, CMedallionBuyPopup::kBuyButton));
        idle.run.driver->RunFrames(3);
        EXPECT_FALSE(popup->IsPurchaseInProgress());
        EXPECT_TRUE(shop->GetUnfinishedTransactions().empty());
    }
    // The loop ends offline, so the store has to be put back online before any payment.
    shop->ScriptReadiness(true, true, true);
    shop->SetOnline(true);

    // Another screen's payment is granted and the popup stays.
    shop->ScriptPayment(kOtherStoreId, "other-1");
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetMedallions() >= before + kMedallionsOfOther; }));
    // 90 frames are 1.5 s, longer than the closing delay, so a popup that took this payment for
    // its own would have left the open state by now.
    idle.run.driver->RunFrames(90);
    EXPECT_FALSE(popup->IsPurchaseCompleted());
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);

    shop->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(idle.run.driver->Tap(CMedallionBuyPopup::kName, CMedallionBuyPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return popup->IsPurchaseCompleted(); }));
    EXPECT_EQ(profile.GetMedallions(), before + kMedallionsOfOther + kMedallionsOfPack);
    // Open for one second of frames, then closing.
    int frames = 0;
    // The cap of 600 frames, 10 s, ends the loop for a popup that never closes, and the time check
    // below then fails.
    while (popup->GetPopupState() == CPopupScreenBase::ePopup_Open && frames < 600)
    {
        idle.run.driver->RunFrames(1);
        ++frames;
    }
    // The tolerance is 2.5 frames, about 0.04 s, since the state is sampled once a frame.
    EXPECT_NEAR(frames * kFrameSeconds, CMedallionBuyPopup::kCloseSeconds, 2.5 * kFrameSeconds);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CMedallionBuyPopup::kName) == nullptr; }));
    // Frames run on after the close so that a late second grant would show in the exact balance.
    idle.run.driver->RunFrames(30);
    EXPECT_EQ(profile.GetMedallions(), before + kMedallionsOfOther + kMedallionsOfPack);
    EXPECT_TRUE(game.GetPurchaseQueue().Empty());
    EXPECT_TRUE(shop->GetUnfinishedTransactions().empty());
}
// A buy the store never answers: the popup takes no tap for 60 s of the game's time (its device back still
// closes it), then frees itself with one log line, and a second buy is paid and granted once.
TEST(MedallionBuyPopupLaunch, AStoreThatNeverAnswersFreesThePopupAfterSixtySeconds)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    CStoreInterface *shop = game.m_pStoreInterface;
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    CMedallionBuyPopup *popup = OpenPopup(idle, kPack);
    ASSERT_NE(popup, nullptr);
    const std::uint64_t before = profile.GetMedallions();
    // Capturing starts before the buy, so the counts below cover the whole wait.
    CLogCapture log;
    const char *kTimedOut = "MedallionBuyPopup: no answer from the store in 60 s; the popup is free again";
    shop->ScriptAnswer(CStoreInterface::eAnswer::Silent);
    ASSERT_TRUE(driver.Tap(CMedallionBuyPopup::kName, CMedallionBuyPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return popup->IsBusyShown(); }));
    // The tap's result is not asserted; that it had no effect is checked through the popup state
    // after the wait.
    driver.Tap(CMedallionBuyPopup::kName, CMedallionBuyPopup::kBackButton);
    // 116 steps of 0.5 s make 58 s, just short of the limit; the five further steps below bring it
    // to 60.5 s, just past it.
    for (int half = 0; half < 116; ++half)
        driver.RunFrameWithStep(0.5);
    EXPECT_TRUE(popup->IsPurchaseInProgress()) << "58 s in";
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open) << "its Back took no tap";
    EXPECT_EQ(log.Count(kTimedOut), 0u);
    for (int half = 0; half < 5; ++half)
        driver.RunFrameWithStep(0.5);
    EXPECT_FALSE(popup->IsPurchaseInProgress());
    EXPECT_FALSE(popup->IsBusyShown());
    EXPECT_EQ(log.Count(kTimedOut), 1u);
    EXPECT_EQ(profile.GetMedallions(), before);

    shop->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CMedallionBuyPopup::kName, CMedallionBuyPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return popup->IsPurchaseCompleted(); }));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CMedallionBuyPopup::kName) == nullptr; }));
    // Only the second buy adds its 200; a late grant for the unanswered one would make it 400.
    EXPECT_EQ(profile.GetMedallions(), before + kMedallionsOfPack);
}
} // namespace MedallionBuyPopupLaunchTestDetail
