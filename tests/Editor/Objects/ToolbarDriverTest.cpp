#include "Editor/Objects/Toolbar.h"

#include "Utilities/Misc/AssetBag.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Editor/Objects/Toolbox.h"
#include "Editor/Objects/Tools/GraphEditor.h"
#include "Editor/Objects/Tools/MapMaskEditor.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "EditorTestItems.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EditorTestItems::CRecordingItem;
using EditorTestItems::Frame;

namespace
{
constexpr int kLoadFrames = 100000;

// A screen above the menu holding one toolbar at (0, 50) with a selected tool, over a path graph and a mask
// being edited (drawn every frame); it keeps the screens below it from input.
class CToolbarTestScreen : public CZorbsBaseScreen
{
public:
    CToolbarTestScreen() : CZorbsBaseScreen("ToolbarTestScreen", nullptr) { AddFlags(eFlag_BlocksInput); }
    void Init(IScreenData *data) override
    {
        CZorbsBaseScreen::Init(data);
        StartUsingAsset(CAssetBag::eAssetType_Font, "debugfont");
        font = m_pFontManager->GetFont("debugfont");
        m_frame = Frame(60.0f, 60.0f);
        m_toolbar = std::make_unique<CToolbar>(m_pInput, font);
        m_toolbar->SetPosition(0.0f, 50.0f);
        auto *toolbox = new CToolbox();
        tool = new CRecordingItem(m_pInput, m_frame.get(), &log);
        tool->SetTitle("Brush Size");
        tool->SetDescription("Set the size of the mask brush");
        toolbox->AddItem(tool);
        m_toolbar->AddToolbox(toolbox);
        tool->Select();
        m_graphEditor.AddPoint(0, CVec2(100.0f, 150.0f));
        m_graphEditor.AddPoint(0, CVec2(200.0f, 150.0f));
        m_graphEditor.AddPoint(1, CVec2(250.0f, 200.0f));
        m_graphEditor.AddLink(0, 1);
        m_graphEditor.AddLink(1, 1);
        m_graphEditor.SelectLink(0);
        m_maskEditor.PaintWater(CVec2(120.0f, 160.0f), 10.0f);
    }
    void Uninit() override
    {
        m_toolbar.reset();
        CZorbsBaseScreen::Uninit();
    }
    void HandleInput(const GameTime &time) override { m_toolbar->HandleInput(time.elapsed); }
    void Draw() override
    {
        m_maskEditor.Draw();
        m_graphEditor.Draw();
        m_toolbar->Draw();
    }
    CToolbar &Toolbar() { return *m_toolbar; }

    std::vector<std::string> log;
    CRecordingItem *tool = nullptr;
    boost::shared_ptr<CFont> font;

private:
    std::unique_ptr<SSpriteInfo> m_frame;
    std::unique_ptr<CToolbar> m_toolbar;
    CSparseGraph m_graph;
    CGraphEditor m_graphEditor {m_graph};
    CMapMask m_mask;
    CMapMaskEditor m_maskEditor {m_mask};
};

// Began first, ended last, moves between, and at least one move.
void ExpectWholeTouch(const std::vector<std::string> &log, const std::string &began, const std::string &ended,
                      const char *what)
{
    ASSERT_GE(log.size(), 3u) << what;
    EXPECT_EQ(log.front(), began) << what;
    EXPECT_EQ(log.back(), ended) << what;
    for (size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i].rfind("moved ", 0), 0u) << what << ": " << log[i];
}
}

TEST(ToolbarDriver, ATouchLeavingTheBarReachesTheToolWholeAndTheHandleMovesTheBar)
{
    CUIDriver driver(CUIDriver::Headless());
    ASSERT_TRUE(driver.Launch());
    // Settled, so that no popup of the menu's start resets the touches under way.
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLoadFrames) && driver.RunUntilMenuSettled(kLoadFrames));
    auto *screen = new CToolbarTestScreen();
    driver.GetGame().m_pScreenManager->AddScreen(screen, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("ToolbarTestScreen", kLoadFrames));

    for (const bool pointer : {false, true})
    {
        const char *what = pointer ? "pointer" : "finger";
        screen->log.clear();
        driver.UsePointer(pointer);
        driver.PressAt(CVec2(300.0f, 40.0f));
        driver.RunFrames(1);
        EXPECT_TRUE(screen->log.empty()) << what << ": a touch on the bar stays there";
        driver.MoveTo(CVec2(300.0f, 200.0f));
        driver.RunFrames(2);
        driver.MoveTo(CVec2(310.0f, 220.0f));
        driver.RunFrames(1);
        driver.ReleaseAt(CVec2(310.0f, 220.0f));
        driver.RunFrames(2);
        ExpectWholeTouch(screen->log, "began 300,200", "ended 310,220", what);
    }
    driver.UsePointer(false);

    // The handle at the bar's left end drags it down by as much as the touch moves.
    driver.PressAt(CVec2(10.0f, 50.0f));
    driver.RunFrames(2);
    EXPECT_TRUE(screen->Toolbar().IsDragging());
    driver.MoveTo(CVec2(10.0f, 90.0f));
    driver.RunFrames(1);
    driver.ReleaseAt(CVec2(10.0f, 90.0f));
    driver.RunFrames(1);
    EXPECT_FALSE(screen->Toolbar().IsDragging());
    EXPECT_FLOAT_EQ(screen->Toolbar().GetPosition().y, 90.0f);

    // The bar now spans 40..140: a touch at 120 is on it, one at 160 off it.
    screen->log.clear();
    driver.TapAt(CVec2(300.0f, 120.0f));
    EXPECT_TRUE(screen->log.empty());
    driver.TapAt(CVec2(300.0f, 160.0f));
    EXPECT_EQ(screen->log, (std::vector<std::string> {"began 300,160", "ended 300,160"}));

    // A finger resting on the tool for more than half a second shows its title and description in the
    // fixed-width face; lifting it hides them.
    ASSERT_TRUE(screen->font) << "the font \"debugfont\" is registered";
    CTextObject *title = screen->Toolbar().GetTitleText();
    ASSERT_NE(title, nullptr);
    const CVec3 centre = screen->tool->GetAccumulatedPosition();
    driver.PressAt(CVec2(centre.x, centre.y));
    driver.RunFrames(20);
    EXPECT_FALSE(screen->tool->IsTooltipShown());
    driver.RunFrames(20);
    EXPECT_TRUE(screen->tool->IsTooltipShown());
    EXPECT_EQ(title->GetText(), "Brush Size");
    EXPECT_TRUE(title->IsShown());
    EXPECT_EQ(screen->Toolbar().GetDescriptionText()->GetText(), "Set the size of the mask brush");
    driver.ReleaseAt(CVec2(centre.x, centre.y));
    driver.RunFrames(1);
    EXPECT_FALSE(screen->tool->IsTooltipShown());
    EXPECT_FALSE(title->IsShown());
}
