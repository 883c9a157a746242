/*
 * Starts the game through the UI driver, waits for the main menu to settle, then puts a test-made
 * popup over it that builds a four by four grid of badge displays. The popup requests its textures
 * first and builds the grid in its initialisation, counting each display that comes back null. The
 * test reads that count once the popup is running, and saves a screenshot only when the driver has
 * graphics.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Objects/ColouredQuad.h"

#include <gtest/gtest.h>

#include <string>

namespace BadgeDisplayLaunchTestDetail
{
// Frame budget given to each wait for a screen or for the menu to settle.
constexpr int kFrames = 100000;
// A popup's open slide, in frames.
constexpr int kOpenFrames = 36;

// The defaults suit a badge with neither country nor rank; only the ladder badge passes a rank.
SBadgeWinData Badge(const char *id, const char *type, const char *cc = "", long long rank = -1)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.cc = cc;
    badge.rank = rank;
    return badge;
}

// One badge of each type at each display size on a pale panel: rows normal, tiny, small, large; columns world
// (with a count), region (France), ranked ladder, open tournament.
class CBadgeShowcase : public CPopupScreenBase
{
public:
    explicit CBadgeShowcase(CGameSystemPointers *bundle) : CPopupScreenBase("BadgeShowcase", bundle) {}
    void RequestAssets() override
    {
        CPopupScreenBase::RequestAssets();
        // The sheet name depends on the size, so each of the four sizes needs its own request.
        for (std::uint32_t size = 0; size < 4; ++size)
            StartUsingAsset(CAssetBag::eAssetType_Texture, NBadges::GetBadgeSheetName(size));
        StartUsingAsset(CAssetBag::eAssetType_Texture, "championship_flags");
        StartUsingAsset(CAssetBag::eAssetType_Texture, "qx_open_badges");
    }
    void Init(IScreenData *data) override
    {
        CPopupScreenBase::Init(data);
        auto *panel = new CColouredQuad(0.0f, 0.0f, 420.0f, 300.0f);
        panel->SetColourRGBA(225, 230, 240, 255, CColouredQuad::kAllCorners);
        GetContentRoot()->AddChild(panel);
        const SBadgeWinData badges[] = {Badge("gold", "WORLD"), Badge("local_gold_FR", "REGION", "FR"),
                                        Badge("ladder_gold", "LADDER_RATING", "", 4),
                                        Badge("open_champion", "qx_open")};
        // Indexed by size; the gaps are uneven: 60, 50, then 75 units.
        const float rowY[] = {-105.0f, -45.0f, 5.0f, 80.0f};
        for (std::uint32_t size = 0; size < 4; ++size)
        {
            for (std::size_t column = 0; column < 4; ++column)
            {
                CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(
                    badges[column], m_pSystemPointers, nullptr, size, column == 0 ? 2 : 0, "", false);
                // A null display leaves its cell empty and the loop goes on, so one run counts all
                // failures.
                if (display == nullptr)
                {
                    ++missing;
                    continue;
                }
                // Columns land at x = -150, -50, 50 and 150.
                display->SetPosition(-150.0f + 100.0f * static_cast<float>(column), rowY[size]);
                GetContentRoot()->AddChild(display);
            }
        }
    }
    int missing = 0;
};
} // namespace BadgeDisplayLaunchTestDetail

using namespace BadgeDisplayLaunchTestDetail;

TEST(BadgeDisplayLaunch, EveryTypeAtEverySizeOnATestScreen)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kFrames) && driver.RunUntilMenuSettled(kFrames));
    auto *showcase = new CBadgeShowcase(driver.GetGame().GetSystemPointers());
    driver.GetGame().m_pScreenManager->AddScreen(showcase, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BadgeShowcase", kFrames));
    // Lets the open slide end before the screenshot.
    driver.RunFrames(kOpenFrames);
    EXPECT_EQ(showcase->missing, 0);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("badge_showcase.png").empty());
    }
}
