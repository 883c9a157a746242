#include "Game/Launch/TextContrast.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Support/UI/LocalMatchOpening.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "IO/File/BaseFileIO.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Graphics/Font/TextObject.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Match/Phone/ZorbSpawningScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/ZorbSpawningScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/ZorbSpawningScreen_Widescreen.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZorbSpawningFormsLaunchTestDetail
{
constexpr int kZfOpenFrames = NLocalMatchOpening::kOpenFrames;

// A local offline match, side 0, opened as the lobby opens one; its HUD.
CGameHudScreen *ZfOpenMatch(CUIDriver &driver, CGameSystemPointers *&local)
{
    if (!NLocalMatchOpening::OpenLocalMatch(driver))
        return nullptr;
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    local = match != nullptr ? match->GetBundle(0) : nullptr;
    return dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
}

bool ZfIsOpen(CUIDriver &driver)
{
    CBaseScreen *screen = driver.FindScreen(CZorbSpawningScreen::kName);
    return screen != nullptr && screen->GetState() != CBaseScreen::eState_CloseRequested &&
           screen->GetState() != CBaseScreen::eState_Closed;
}

// Each device form opens from its HUD with the sets of the list, two to a row (or column), the page buttons and
// the toggles, where its side puts it: the local player is side 0, so the phone popup stands against the play
// area's right edge, the wide phone's panel at the left screen edge and the tablet's at the right end. The
// phone popup closes on a tap outside it; the wide phone's panel ignores Back, which the match takes.
TEST(ZorbSpawningFormsLaunch, EachDeviceOpensItsFormWhereItsSidePutsIt)
{
    struct SZfDevice
    {
        int width;
        int height;
        bool tablet;
        const char *picture;
    };
    const SZfDevice devices[] = {
        {960, 640, false, "zorb_panel_phone_480x320.png"},
        {1136, 640, false, "zorb_panel_wide_568x320.png"},
        {1024, 768, true, "zorb_panel_tablet_1024x768.png"},
    };
    for (const SZfDevice &device : devices)
    {
        SCOPED_TRACE(device.picture);
        CUIDriver::SOptions options;
        options.width = device.width;
        options.height = device.height;
        options.tablet = device.tablet;
        CUIDriver driver(options);
        CGameSystemPointers *local = nullptr;
        CGameHudScreen *hud = ZfOpenMatch(driver, local);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(local, nullptr);
        local->m_pGameProfile->m_money = 100000.0;
        local->m_pRoundManager->m_roundNumber = 40;
        if (!device.tablet)
        {
            ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Zorbs"));
        }
        ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kZfOpenFrames));
        auto *panel = dynamic_cast<CZorbSpawningScreen *>(driver.FindGameScreen(CZorbSpawningScreen::kName));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetSetButtons().size(), 6u);
        ASSERT_NE(panel->GetScroller(), nullptr);
        // Two sets in each of the three rows or columns, empty fillers up to the visible count.
        EXPECT_EQ(panel->GetScroller()->GetItemCount(), device.tablet ? 4 : 3);
        EXPECT_EQ(panel->GetScroller()->GetItems()[0]->GetChildren().size(), 2u);
        ASSERT_NE(panel->GetPrevPage(), nullptr);
        ASSERT_NE(panel->GetNextPage(), nullptr);
        ASSERT_NE(panel->GetCamoToggle(), nullptr);
        ASSERT_NE(panel->GetRegenToggle(), nullptr);
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->logicalWidth);
        if (auto *phone = dynamic_cast<CZorbSpawningScreen_Phone *>(panel))
        {
            ASSERT_NE(phone->GetBackground(), nullptr);
            const CSprite &background = *phone->GetBackground();
            EXPECT_FLOAT_EQ(background.GetPosition().x + background.GetScaledWidth() / 2.0f, hud->GetPanelArea()[1]);
            // The rows stand one above the other: "PrevPage" above the strip, "NextPage" below.
            EXPECT_LT(panel->GetPrevPage()->CSprite::GetPosition().y, panel->GetScroller()->GetPosition().y);
            EXPECT_GT(panel->GetNextPage()->CSprite::GetPosition().y, panel->GetScroller()->GetPosition().y);
        }
        else if (auto *wide = dynamic_cast<CZorbSpawningScreen_Widescreen *>(panel))
        {
            ASSERT_NE(wide->GetPanel(), nullptr);
            EXPECT_FLOAT_EQ(wide->GetPanel()->GetPosition().x, wide->GetBackground()->GetScaledWidth() / 2.0f);
            EXPECT_EQ(driver.ReadText(CZorbSpawningScreen::kName, "Caption"), "Spawn Zorbs");
        }
        else
        {
            auto *tablet = dynamic_cast<CZorbSpawningScreen_Tablet *>(panel);
            ASSERT_NE(tablet, nullptr);
            EXPECT_TRUE(device.tablet);
            EXPECT_FLOAT_EQ(tablet->GetPanel()->GetPosition().x, width - 108.0f);
            // The columns run side by side: the page buttons left and right of the strip.
            EXPECT_LT(panel->GetPrevPage()->CSprite::GetPosition().x, panel->GetScroller()->GetPosition().x);
            EXPECT_GT(panel->GetNextPage()->CSprite::GetPosition().x, panel->GetScroller()->GetPosition().x);
        }
        driver.RunFrames(10);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(device.picture).empty());
            // The sets' counts read on their Zorbs' figures, the prices on the cells.
            TextContrast::ExpectTextsReadable(driver, std::string("texts_") + device.picture,
                                              {CZorbSpawningScreen::kName});
        }
        // Each set's Zorb count stands clear of its price along the cell's bottom.
        for (const CZorbButton *set : panel->GetSetButtons())
        {
            const CTextObject &count = *set->m_countText;
            const CTextObject &price = *set->m_priceLabel;
            EXPECT_LE(count.GetPosition().y + count.GetHalfHeight() * count.GetScale().y,
                      price.GetPosition().y - price.GetHalfHeight() * price.GetScale().y)
                << count.GetText() << " over " << price.GetText();
        }

        // A set still sends through the real input.
        ASSERT_TRUE(driver.Tap(CZorbSpawningScreen::kName, CZorbButton::kName));
        CGameSystemPointers *opponent = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"))->GetBundle(1);
        EXPECT_TRUE(driver.RunUntil([&] { return !opponent->m_pRoundManager->GetIncomingQueue().empty(); }, 240));

        if (dynamic_cast<CZorbSpawningScreen_Phone *>(panel) != nullptr)
        {
            // A tap begun and ended far from the popup closes it.
            driver.TapAt(CVec2(20.0f, 60.0f));
            EXPECT_TRUE(driver.RunUntil([&] { return !ZfIsOpen(driver); }, 240));
            // "Zorbs" twice: the second tap lands outside the popup, which closes itself and keeps the tap
            // from reaching the HUD below it.
            ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CZorbSpawningScreen::kName) == nullptr; }, 240));
            ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Zorbs"));
            ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kZfOpenFrames));
            ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Zorbs"));
            EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CZorbSpawningScreen::kName) == nullptr; }, 240));
        }
        else if (dynamic_cast<CZorbSpawningScreen_Widescreen *>(panel) != nullptr)
        {
            // The docked panel takes no Back: it goes on to the match, which asks to quit; the panel stays.
            driver.PressBackKey();
            EXPECT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kZfOpenFrames));
            driver.RunFrames(5);
            EXPECT_TRUE(ZfIsOpen(driver));
        }
    }
}

// On the narrow phone "DisablePowers" gives four rows in a lower strip and no power buttons; Back closes the
// popup once, and the next Back is the match's.
TEST(ZorbSpawningFormsLaunch, PhoneRowsFollowDisablePowersAndBackClosesOnce)
{
    for (const bool disabled : {false, true})
    {
        SCOPED_TRACE(disabled ? "powers disabled" : "powers allowed");
        CUIDriver::SOptions options = CUIDriver::Headless();
        options.width = 960;
        options.height = 640;
        CUIDriver driver(options);
        CGameSystemPointers *local = nullptr;
        ASSERT_NE(ZfOpenMatch(driver, local), nullptr);
        local->m_pGameRules->m_values.disablePowers = disabled;
        local->m_pGameProfile->m_loadoutPowerNames = {"RaziriGlue", "CashInjection", "EcoBoost", "TowerBoost"};
        ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Zorbs"));
        ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kZfOpenFrames));
        auto *panel = dynamic_cast<CZorbSpawningScreen_Phone *>(driver.FindGameScreen(CZorbSpawningScreen::kName));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetScroller()->GetItemCount(), disabled ? 4 : 3);
        EXPECT_FLOAT_EQ(panel->GetScroller()->GetPosition().y, disabled ? -60.0f : -80.0f);
        // Four powers in the loadout show three buttons.
        EXPECT_EQ(panel->GetPowerButtons().size(), disabled ? 0u : 3u);
        driver.PressBackKey();
        EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CZorbSpawningScreen::kName) == nullptr; }, 240));
        driver.RunFrames(2);
        EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr) << "the popup's Back asks nothing";
        // Gone within that frame: the next Back is the match's, its quit question.
        driver.PressBackKey();
        EXPECT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kZfOpenFrames));
        EXPECT_EQ(driver.FindScreen(CZorbSpawningScreen::kName), nullptr);
    }
}
} // namespace ZorbSpawningFormsLaunchTestDetail

namespace ZorbSpawningFormsLaunchTestDetail
{
// A set list naming a set without a definition: its cell stays empty and the name is logged once; the rest of
// the list still fills the strip.
TEST(ZorbSpawningFormsLaunch, ASetWithoutADefinitionLeavesItsCellEmptyWithOneLogLine)
{
    const CTempFolder definitions("zg_zorb_sets_unknown");
    const std::string list = "{\"Top\": [\"NoSuchSet\", \"RedGroup1\"], \"Bottom\": [\"PinkSpaced1\"]}";
    definitions.Write(std::string(CZorbSpawningScreen::kSetListFolder) + CZorbSpawningScreen::kSetListFile,
                      std::vector<uint8_t>(list.begin(), list.end()));
    CUIDriver driver;
    CGameSystemPointers *local = nullptr;
    ASSERT_NE(ZfOpenMatch(driver, local), nullptr);
    // The test's list is found before the application's own.
    local->m_pFileIO->m_assetPolicy.AddLocation(Folder, definitions.Path().string());
    CLogCapture log;
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Zorbs"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kZfOpenFrames));
    auto *panel = dynamic_cast<CZorbSpawningScreen *>(driver.FindGameScreen(CZorbSpawningScreen::kName));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetScroller(), nullptr);
    ASSERT_GE(panel->GetScroller()->GetItemCount(), 2);
    EXPECT_EQ(panel->GetScroller()->GetItems()[0]->GetChildren().size(), 1u) << "only the known bottom set";
    EXPECT_EQ(panel->GetScroller()->GetItems()[1]->GetChildren().size(), 1u);
    EXPECT_EQ(panel->GetSetButtons().size(), 2u);
    EXPECT_EQ(log.Count("Zorb set NoSuchSet has no definition"), 1u);
}
} // namespace ZorbSpawningFormsLaunchTestDetail
