/*
 * Drives the daily spin popup in a running game through button taps, then checks the popup's state
 * and the profile's saved values. The fixture reaches the idle menu, installs known prize settings
 * and a clock the tests move by hand, and clears the spin fields, so a test starts with a free
 * spin ready unless it changes that. Open() must come before taps on the popup, and frames must
 * run between a tap and what it animates. The last test loads the wheel directly instead of
 * through the popup, but still needs the running game's profile.
 */
#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/DailySpinPopup.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace DailySpinLaunchDetail
{
constexpr int kSpinLoadFrames = 100000;
// Spin-up 2 s, full speed at least 5 s and a turn, slow-down up to 10 s, settle up to 7 s.
constexpr int kSpinFrames = 60 * 40;
// The test clock's start in milliseconds. It also serves as the expected seed, because a new spin
// stores the current time as its seed.
constexpr std::int64_t kSpinNow = 1765000000000;
constexpr std::uint64_t kSpinPeriod = 86400000;

// Builds the settings text for a twelve-section wheel. Only section 1 also lists "Big", so a stop
// at index 1 pays the given quantity and a stop elsewhere pays 5. The test can thus recognise the
// prize by its number.
std::string SpinSettingsText(int quantity)
{
    std::string sections;
    // The comma goes before each section but the first, which keeps the array valid JSON without a
    // trailing comma.
    for (int i = 0; i < 12; ++i)
        sections += std::string(i ? "," : "") + (i == 1 ? R"(["Big", "Small"])" : R"(["Small"])");
    return R"({"settings": {"DailySpinner": {"Enabled": true, "SpinResetDurationMS": 86400000, "AdHurryMS": 3600000,
        "MaxAdTokens": 3, "AdTokenResetDurationMS": 600000,
        "Prizes": [{"Name": "Big", "Type": "Medallions", "Quantity": )" +
           std::to_string(quantity) + R"(, "Icon": "prize_medallions.json", "MaxOnWheel": 1},
                   {"Name": "Small", "Type": "Medallions", "Quantity": 5, "Icon": "prize_medallions.json"}],
        "Sections": [)" + sections + "]}}}";
}

// Holds one game launch per test. Tests change m_now and m_synced directly, and the profile sees
// the new values at its next clock call.
class CDailySpinLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menu has to be reached first, as the system pointers and the profile are read from
        // the running game. A fatal failure here makes gtest skip the test body.
        ASSERT_NE(m_idle.Reach(), nullptr);
        m_bundle = m_driver.GetGame().GetSystemPointers();
        m_profile = m_bundle->m_pProfile;
        ASSERT_NE(m_profile, nullptr);
        // Past the tutorial SOCIAL PLAY opens its page, beside which the daily spin button stands.
        m_profile->SetTutorialComplete(true);
        json_spirit::mValue document;
        ASSERT_TRUE(json_spirit::read(SpinSettingsText(41), document));
        QXSKUSettings::Instance().SetDocument(document.get_obj());
        // The lambdas capture the fixture rather than copies of the values, so a later assignment
        // to m_now moves the profile's time.
        m_profile->SetClocks({nullptr, [this] { return m_now; }, [this] { return m_synced; }});
        // Reads the current settings and changes only the spin fields, leaving the others as they
        // were. The numbers repeat those in the JSON: a day between spins, an hour per advert,
        // three tokens, ten minutes per token.
        SAllowanceSettings settings = m_profile->GetAllowanceSettings();
        settings.spinIntervalMS = kSpinPeriod;
        settings.adHurryMS = 3600000;
        settings.maxAdTokens = 3;
        settings.adTokenIntervalMS = 600000;
        settings.spinnerEnabled = true;
        m_profile->SetAllowanceSettings(settings);
        // A last spin at 0 lies far more than one period before kSpinNow, so a free spin is ready.
        // DailySpins at 0 rules out a gift spin, and SpinSeed at 0 means no unpaid prize is
        // waiting.
        m_profile->m_features.LastDailySpin = 0;
        m_profile->m_features.DailySpins = 0;
        m_profile->m_features.SpinSeed = 0;
    }
    // The settings object is a singleton that outlives the fixture, so the document is emptied to
    // keep these prizes out of later tests.
    void TearDown() override { QXSKUSettings::Instance().SetDocument({}); }

    // The popup the menu's daily spin button opens; the button slides in with the social play page, which
    // SOCIAL PLAY opens first unless it is in place.
    DailySpinPopup *Open()
    {
        if (m_idle.menu->GetMenuState() != CMainMenuScreen::eSubScreenInPlace)
        {
            // EXPECT is used here because gtest's ASSERT macros need a function returning void. A
            // failed step is recorded and the method carries on.
            EXPECT_TRUE(MenuTaps::TapMenu(m_idle, "SocialPlay"));
            EXPECT_TRUE(m_idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
        }
        EXPECT_TRUE(MenuTaps::TapMenu(m_idle, "DailySpin"));
        auto *popup = dynamic_cast<DailySpinPopup *>(m_idle.Child(DailySpinPopup::kName));
        // Callers must check for null before using the popup, since a failed tap ends here.
        if (popup == nullptr)
            return nullptr;
        EXPECT_TRUE(m_driver.RunUntilScreenRunning(DailySpinPopup::kName, kSpinLoadFrames));
        // A running screen is not yet an open popup, so the open state is awaited separately,
        // followed by 40 more frames before a test taps anything.
        EXPECT_TRUE(m_driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, 120));
        m_driver.RunFrames(40);
        return popup;
    }
    // Waits until the popup's screen is gone, or returns false after 120 frames. Once it returns
    // true, the pointer from Open() must not be used again.
    bool Closed()
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(DailySpinPopup::kName) == nullptr; }, 120);
    }

    // Must stay declared above m_driver, whose initialiser reads the driver out of it; members are
    // initialised in declaration order.
    StartUpRunDetail::SIdleMenu m_idle;
    CUIDriver &m_driver = *m_idle.run.driver;
    CGameSystemPointers *m_bundle = nullptr;
    CPlayerProfileV1 *m_profile = nullptr;
    std::int64_t m_now = kSpinNow;
    bool m_synced = true;
};
}

using namespace DailySpinLaunchDetail;

// Follows one free spin from the tap to the payout, and checks that the result is fixed at the tap
// and paid a single time.
TEST_F(CDailySpinLaunchTest, SpinStopsAtThePinnedAngleAndCollectGrantsOnce)
{
    DailySpinPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Ready);
    ASSERT_EQ(popup->GetWheel().GetEntries().size(), 12u);
    EXPECT_EQ(m_driver.ReadText(DailySpinPopup::kName, "action"), "SPIN THE\nWHEEL");
    // Screenshots and layout checks need graphics; the remaining checks also run without them.
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("daily_spin_ready.png").empty());
        CaptionLayout::ExpectCaptionsCentred(
            {popup->GetActionButton(),
             dynamic_cast<const CBasePositionableObject *>(m_driver.FindButton(DailySpinPopup::kName, "Back"))});
    }

    // Kept as a baseline, so the payout is checked as a difference whatever balance the profile
    // starts with.
    const std::uint64_t medallions = m_profile->m_levels.Medallions;
    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Spin"));
    ASSERT_TRUE(popup->IsSpinning());
    // The spin is paid for and its seed kept before the wheel turns.
    EXPECT_EQ(m_profile->m_features.SpinSeed, static_cast<std::uint64_t>(kSpinNow));
    EXPECT_EQ(m_profile->m_features.LastDailySpin, static_cast<std::uint64_t>(kSpinNow));
    EXPECT_EQ(popup->GetPrizeIndex(), 1u);
    // The stop angle is already known here, and the same value is expected again once the wheel
    // rests, so the turning cannot alter the prize.
    EXPECT_NEAR(popup->GetStopAngle(), 325.83f, 0.01f);
    m_driver.RunFrames(120);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("daily_spin_turning.png").empty());
    }

    // If the prize does not show within the frame limit, the spinner state and angle are printed
    // to tell where the wheel got stuck.
    ASSERT_TRUE(m_driver.RunUntil([&] { return popup->GetVisualState() == DailySpinPopup::VisualState::Prize; },
                                  kSpinFrames))
        << static_cast<int>(popup->GetSpinnerState()) << " " << popup->GetAngle();
    EXPECT_NEAR(popup->GetAngle(), 325.83f, 0.01f);
    EXPECT_EQ(m_driver.ReadText(DailySpinPopup::kName, "prize"), "41");
    m_driver.RunFrames(40);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("daily_spin_prize.png").empty());
        TextContrast::ExpectTextsReadable(m_driver, "daily_spin_prize_texts.png");
    }

    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Collect"));
    m_driver.RunFrames(40);
    EXPECT_EQ(m_profile->m_levels.Medallions, medallions + 41);
    EXPECT_EQ(m_profile->m_features.SpinSeed, 0u);
    // No spin left: the countdown to the next one.
    EXPECT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Unavailable);
    EXPECT_EQ(m_driver.ReadText(DailySpinPopup::kName, "title"), "NEXT FREE SPIN IN");
    // The second tap must find no button to press. A repeated grant would show as 82 medallions
    // above the baseline instead of 41.
    EXPECT_FALSE(m_driver.Tap(DailySpinPopup::kName, "Collect"));
    EXPECT_EQ(m_profile->m_levels.Medallions, medallions + 41);
}

// Closes the popup in mid-spin and opens it again, to check that the stored seed alone decides the
// prize.
TEST_F(CDailySpinLaunchTest, ASpinCutShortResumesOnTheSamePrizeWithoutUsingAnother)
{
    DailySpinPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Spin"));
    const std::uint32_t index = popup->GetPrizeIndex();
    const float stop = popup->GetStopAngle();
    // Thirty frames are half a second, still within the two-second spin-up, so the wheel is
    // turning when Back is pressed.
    m_driver.RunFrames(30);
    m_driver.PressBack();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(m_profile->m_features.SpinSeed, static_cast<std::uint64_t>(kSpinNow));

    // An hour later, with no free spin available, the unpaid prize is still there.
    m_now += 3600000;
    // Only one of the 24 hours has passed, so Ready can come only from the kept seed. A fresh seed
    // would be kSpinNow + 3600000; the unchanged index and angle show that the old one is reused,
    // and an unchanged LastDailySpin that no second spin is charged.
    const std::uint64_t last = m_profile->m_features.LastDailySpin;
    popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Ready);
    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Spin"));
    EXPECT_EQ(popup->GetPrizeIndex(), index);
    EXPECT_FLOAT_EQ(popup->GetStopAngle(), stop);
    EXPECT_EQ(m_profile->m_features.LastDailySpin, last);
    ASSERT_TRUE(m_driver.RunUntil([&] { return popup->GetVisualState() == DailySpinPopup::VisualState::Prize; },
                                  kSpinFrames));
    m_driver.RunFrames(40);
    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Collect"));
    m_driver.RunFrames(40);
    // Closing the popup left the seed in place; collecting is what clears it.
    EXPECT_EQ(m_profile->m_features.SpinSeed, 0u);
}

// Checks which advert events shorten the wait, and that a token is spent on the reward, not on the
// tap.
TEST_F(CDailySpinLaunchTest, TheAdvertHurriesOnlyForItsOwnPlacement)
{
    // The last spin was one second ago, so nearly the whole day remains and the popup offers the
    // advert instead of a spin.
    m_profile->m_features.LastDailySpin = static_cast<std::uint64_t>(kSpinNow - 1000);
    m_profile->m_features.SpinAdTokens = 2;
    // The token timer starts at the current time and the clock stands still, so no token is added
    // during the test and the counts stay exact.
    m_profile->m_features.LastSpinAdTokenAddTime = static_cast<std::uint64_t>(kSpinNow);
    m_bundle->m_pAdHandler->SetAllowedPlacement(DailySpin::kAdPlacement);
    DailySpinPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Unavailable);
    EXPECT_EQ(m_driver.ReadText(DailySpinPopup::kName, "action"), "HURRY\nTIMER(AD)");
    // The build count reveals a needless rebuild of the title even when its text would come out
    // the same.
    const int builds = popup->GetTitleBuilds();

    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "HurryTimer"));
    m_driver.RunFrames(30);
    EXPECT_EQ(m_bundle->m_pAdHandler->GetLastAdRequest(), "medallions/dailyspin/DailySpin_WATCHAD");
    CEventManager *events = m_bundle->m_pEventManager;
    // Another placement's reward, a zero amount and a refusal without a reward change nothing.
    events->SendEvent(new CAdRewardEvent("medallions", "FreeMedallions", 50));
    events->SendEvent(new CAdRewardEvent("medallions", DailySpin::kAdPlacement, 0));
    events->SendEvent(new CAdWillNotShow());
    // Checked without running a frame, so the events have to be handled inside SendEvent.
    EXPECT_EQ(m_profile->m_features.LastDailySpin, static_cast<std::uint64_t>(kSpinNow - 1000));
    EXPECT_EQ(m_profile->m_features.SpinAdTokens, 2u);
    EXPECT_EQ(popup->GetTitleBuilds(), builds);

    // "LastDailySpin" not above the hurry: it becomes 0 and a spin is ready.
    m_profile->m_features.LastDailySpin = 3600000;
    // The hurry is one hour, so 3600000 - 3600000 gives exactly 0. The reward also takes one
    // token, from 2 to 1.
    events->SendEvent(new CAdRewardEvent("medallions", DailySpin::kAdPlacement, 1));
    EXPECT_EQ(m_profile->m_features.LastDailySpin, 0u);
    EXPECT_EQ(m_profile->m_features.SpinAdTokens, 1u);
    EXPECT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Ready);
}

// Without a synced clock the free spin is withheld although LastDailySpin is 0, while a gift spin
// still works.
TEST_F(CDailySpinLaunchTest, UnsyncedOnlyGiftSpinsAndNoTokenPeriodRebuildsNothing)
{
    m_synced = false;
    SAllowanceSettings settings = m_profile->GetAllowanceSettings();
    // With a period of 0 a token could count as due on every frame; the unchanged build count
    // after 30 frames shows that this does not keep rebuilding the popup.
    settings.adTokenIntervalMS = 0;
    m_profile->SetAllowanceSettings(settings);
    DailySpinPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Unavailable);
    EXPECT_EQ(popup->GetActionButton(), nullptr);
    const int builds = popup->GetTitleBuilds();
    m_driver.RunFrames(30);
    EXPECT_EQ(popup->GetTitleBuilds(), builds);
    EXPECT_FALSE(m_driver.ReadText(DailySpinPopup::kName, "countdown").empty());

    // The gift arrives while the popup is open, which must notice it within two frames without
    // being opened again.
    m_profile->m_features.DailySpins = 1;
    m_driver.RunFrames(2);
    EXPECT_EQ(popup->GetVisualState(), DailySpinPopup::VisualState::Ready);
    // The buttons wait for the action button's slide.
    m_driver.RunFrames(80);
    ASSERT_TRUE(m_driver.Tap(DailySpinPopup::kName, "Spin"));
    EXPECT_TRUE(popup->IsSpinning());
    // The gift spin is used up at the start of the spin, not when its prize is collected.
    EXPECT_EQ(m_profile->m_features.DailySpins, 0u);
}

// Loads a wheel twice from the same section, first without and then with club membership, to show
// how the candidates of a section are narrowed down.
TEST_F(CDailySpinLaunchTest, TheWheelsRulesAgainstTheRunningGame)
{
    // Load takes the spinner's own object, so this text lacks the outer "settings" and
    // "DailySpinner" levels of the fixture's document.
    json_spirit::mValue section;
    std::string sections;
    for (int i = 0; i < 14; ++i)
        sections += std::string(i ? "," : "") + R"(["Big", "Club", "Small"])";
    ASSERT_TRUE(json_spirit::read(R"({"Prizes": [{"Name": "Big", "Type": "Medallions", "Quantity": 41, "MaxOnWheel": 1},
        {"Name": "Small", "Type": "Medallions", "Quantity": 5}, {"Name": "Club", "Type": "ClubAccess", "Quantity": 1}],
        "Sections": [)" + sections + "]}",
                                  section));
    m_profile->SetClubRoomEntryPremium(false);
    DailySpin::CWheel wheel;
    // Section 0 takes "Big" and uses up its limit of one, so sections 1 to 13 fall through to
    // their next candidate, "Club".
    ASSERT_TRUE(wheel.Load(section, m_bundle));
    // More than twelve sections each get an entry; "MaxOnWheel" 1 keeps "Big" to the first.
    ASSERT_EQ(wheel.GetEntries().size(), 14u);
    EXPECT_EQ(wheel.GetEntries()[0]->name, "Big");
    for (std::size_t i = 1; i < wheel.GetEntries().size(); ++i)
        EXPECT_EQ(wheel.GetEntries()[i]->name, "Club") << i;

    // A club member never sees the club pass and gets double medallions.
    m_profile->SetClubRoomEntryPremium(true);
    // Loading again replaces the earlier entries. With "Club" ruled out for a member, sections 1
    // to 13 move on to "Small".
    ASSERT_TRUE(wheel.Load(section, m_bundle));
    for (std::size_t i = 1; i < wheel.GetEntries().size(); ++i)
        EXPECT_EQ(wheel.GetEntries()[i]->name, "Small") << i;
    const std::uint64_t medallions = m_profile->m_levels.Medallions;
    // Entry 0 is "Big" with 41 medallions, which membership doubles: 2 * 41 = 82.
    EXPECT_TRUE(DailySpin::GrantPrize(*wheel.GetEntries()[0], m_bundle));
    EXPECT_EQ(m_profile->m_levels.Medallions, medallions + 82);
    m_profile->SetClubRoomEntryPremium(false);

    SPrizeInfo badge;
    badge.type = 4096;
    // A prize of this type cannot be granted, and the caller learns of it through the false
    // result.
    EXPECT_FALSE(DailySpin::GrantPrize(badge, m_bundle));
}
