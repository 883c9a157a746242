// The map editor as the desktop program opens it in its editor mode, driven through the game's input.
#include "Editor/Screens/EditorAssetSelectionScreen.h"
#include "Editor/Screens/EditorHudScreen.h"
#include "Editor/Screens/EditorScreen.h"
#include "Editor/Screens/EditorScreens.h"

#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/ToolboxItem.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "IO/File/BaseFileIO.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace EditorLaunchTests
{
constexpr int kEditorLoadFrames = 100000;
constexpr int kEditorSettleFrames = 600;

// A drag of the first touch in small steps, held still at the end so nothing flings.
void Drag(CUIDriver &driver, const CVec2 &from, const CVec2 &to, int steps)
{
    driver.PressAt(from);
    driver.RunFrames(1);
    for (int i = 1; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        driver.MoveTo(from + (to - from) * t);
        driver.RunFrames(1);
    }
    driver.RunFrames(10);
    driver.ReleaseAt(to);
    driver.RunFrames(1);
}

CEditorHudScreen *Hud(CUIDriver &driver) { return dynamic_cast<CEditorHudScreen *>(driver.FindGameScreen("EditorHud")); }
}

using namespace EditorLaunchTests;

TEST(EditorLaunch, TheEditorModeOpensTheEditorAndItsToolbarsPickerPanAndBackWork)
{
    EditorScreens::Register();
    // A 960 x 640 window over the 480 x 320 base, drawn so that each toolbar's picture is saved.
    CUIDriver driver(CUIDriver::Device(960, 640, false));
    driver.GetGame().SetEditorMode(true);
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("EditorHud", kEditorLoadFrames));
    EXPECT_EQ(driver.FindGameScreen("QFSplashScreen"), nullptr);
    auto *editor = dynamic_cast<CEditorScreen *>(driver.FindGameScreen("Editor"));
    ASSERT_NE(editor, nullptr) << "the registered maker builds the editor, not the stand-in";
    CEditorHudScreen *hud = Hud(driver);
    ASSERT_NE(hud, nullptr);
    driver.RunFrames(2);
    driver.SaveScreenshot("editor_main_toolbar.png");

    // The picker: two entries per track, labelled by side.
    ASSERT_TRUE(driver.Tap("EditorHud", "Select Map"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("AssetSelection", kEditorSettleFrames));
    auto *picker = dynamic_cast<CEditorAssetSelectionScreen *>(driver.FindGameScreen("AssetSelection"));
    ASSERT_NE(picker, nullptr);
    const std::vector<STrack> tracks = driver.GetGame().GetSystemPointers()->m_pTrackList->GetTracks();
    ASSERT_GE(tracks.size(), 2u);
    ASSERT_EQ(picker->GetScroller()->GetItemCount(), static_cast<int>(2 * tracks.size()));
    ASSERT_EQ(tracks[1].name, "Harbour");
    const auto *harbourRight =
        dynamic_cast<const Editor::CSpriteScrollerItem *>(picker->GetScroller()->GetItemWrapped(3));
    ASSERT_NE(harbourRight, nullptr);
    EXPECT_EQ(harbourRight->GetLabel(), tracks[1].displayName + " Right");
    driver.RunFrames(2);
    driver.SaveScreenshot("editor_map_picker.png");

    // Two entries to the left puts the fourth (Harbour's right side) one step right of the centre; a tap on it
    // loads its "_right" files.
    const float spacing = picker->GetScroller()->m_spacing;
    Drag(driver, CVec2(400.0f, 60.0f), CVec2(400.0f - 2.0f * spacing, 60.0f), 30);
    driver.RunFrames(60);
    // The strip settles on a whole entry; the fourth entry's place follows from it.
    const float settled = picker->GetScroller()->GetScrollPosition();
    EXPECT_EQ(settled, std::round(settled));
    EXPECT_LT(settled, 0.0f);
    driver.TapAt(CVec2(240.0f + spacing * (settled + 3.0f), 60.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindGameScreen("AssetSelection") == nullptr; }, kEditorSettleFrames));
    EXPECT_EQ(hud->GetMapName(), "Harbour");
    EXPECT_EQ(hud->GetRightSide(), 1);
    CSparseGraph shipped;
    CJSONWrapper json(driver.GetGame().m_pFileIO);
    ASSERT_TRUE(CSparseGraphHelper::Load(json, "Assets/JSON/LevelDefinitions/Harbour/Harbour_right.path", shipped,
                                         CVec2(0.0f, 0.0f), false));
    EXPECT_EQ(editor->m_graph.GetNodeCount(), shipped.GetNodeCount());
    EXPECT_EQ(editor->m_graphEditor.GetNodeCount(), shipped.GetNodeCount());
    ASSERT_GT(shipped.GetNodeCount(), 0);
    EXPECT_EQ(editor->m_graph.GetNode(0)->points, shipped.GetNode(0)->points);
    EXPECT_GT(editor->m_mask.GetWidth(), 0u);
    EXPECT_TRUE(editor->GetBackground()->IsShown());

    // The picker opens again on the entry it last centred.
    ASSERT_TRUE(driver.Tap("EditorHud", "Select Map"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("AssetSelection", kEditorSettleFrames));
    picker = dynamic_cast<CEditorAssetSelectionScreen *>(driver.FindGameScreen("AssetSelection"));
    ASSERT_NE(picker, nullptr);
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(picker->GetScroller()->GetScrollPosition(), settled);
    const auto *centred =
        dynamic_cast<const Editor::CSpriteScrollerItem *>(picker->GetScroller()->GetItemWrapped(static_cast<int>(-settled)));
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(picker->GetLabel()->GetText(), "\"" + centred->GetLabel() + "\"");
    ASSERT_TRUE(driver.Tap("AssetSelection", "Close"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindGameScreen("AssetSelection") == nullptr; }, kEditorSettleFrames));
    EXPECT_EQ(hud->GetMapName(), "Harbour") << "Close chooses nothing";

    // A drag off the main toolbar pans the art, at most 150 from the base area's centre on each axis; the
    // editing views sit at the art's position minus (120, 160).
    const CVec2 centre = CEditorScreen::BaseCentre();
    Drag(driver, CVec2(100.0f, 150.0f), CVec2(400.0f, 310.0f), 20);
    Drag(driver, CVec2(100.0f, 120.0f), CVec2(300.0f, 310.0f), 20);
    EXPECT_EQ(editor->GetBackground()->GetPosition(), centre + CVec2(150.0f, 150.0f));
    EXPECT_EQ(editor->m_graphEditor.GetPosition(), centre + CVec2(150.0f - 120.0f, 150.0f - 160.0f));
    EXPECT_EQ(editor->m_maskEditor.GetPosition(), editor->m_graphEditor.GetPosition());
    // Back the other way moves at once: nothing of the overshoot is kept.
    Drag(driver, CVec2(300.0f, 200.0f), CVec2(260.0f, 190.0f), 4);
    EXPECT_EQ(editor->GetBackground()->GetPosition(), centre + CVec2(110.0f, 140.0f));
    // A drag that starts on the toolbar does not pan.
    Drag(driver, CVec2(300.0f, 40.0f), CVec2(200.0f, 250.0f), 10);
    EXPECT_EQ(editor->GetBackground()->GetPosition(), centre + CVec2(110.0f, 140.0f));
    EXPECT_FALSE(hud->IsPanning());

    // Each editing toolbar is pushed by its button and popped by the back key; the back key never leaves the
    // editor.
    struct SToolbar
    {
        const char *button;
        const char *picture;
        CToolbar *toolbar;
        const char *firstTool;
    };
    const SToolbar toolbars[] = {
        {"Edit Paths", "editor_path_toolbar.png", hud->GetPathToolbar(), "Add Point"},
        {"Edit Mask", "editor_mask_toolbar.png", hud->GetMaskToolbar(), "Add Mask"},
    };
    for (const SToolbar &each : toolbars)
    {
        SCOPED_TRACE(each.button);
        ASSERT_TRUE(driver.Tap("EditorHud", each.button));
        driver.RunFrames(2);
        EXPECT_EQ(hud->GetStackSize(), 2u);
        EXPECT_EQ(hud->GetTopToolbar(), each.toolbar);
        CVec2 place;
        std::string why;
        EXPECT_TRUE(driver.FindPlace("EditorHud", each.firstTool, place, &why)) << "the default tool down each branch: " << why;
        driver.SaveScreenshot(each.picture);
        if (each.toolbar == hud->GetPathToolbar())
        {
            // With Move Point chosen, a touch that starts on the bar and goes onto the map moves no point.
            ASSERT_TRUE(driver.Tap("EditorHud", "Move Point"));
            std::vector<std::vector<CVec2>> before;
            for (int n = 0; n < editor->m_graphEditor.GetNodeCount(); ++n)
                before.push_back(editor->m_graphEditor.GetNodeWorldPoints(n));
            // A point picked before: the touch begins where it reaches the map, picks nothing there and so
            // drags nothing.
            editor->m_graphEditor.SelectPoint(0, 0);
            Drag(driver, CVec2(420.0f, 60.0f), CVec2(30.0f, 300.0f), 12);
            EXPECT_TRUE(editor->m_graphEditor.m_selection.empty()) << "the tool saw the touch begin";
            for (int n = 0; n < editor->m_graphEditor.GetNodeCount(); ++n)
                EXPECT_EQ(editor->m_graphEditor.GetNodeWorldPoints(n), before[static_cast<size_t>(n)]) << n;
        }
        driver.PressBackKey();
        driver.RunFrames(2);
        EXPECT_EQ(hud->GetStackSize(), 1u);
        EXPECT_EQ(hud->GetTopToolbar(), hud->GetMainToolbar());
    }
    // "Close" pops as the back key does.
    ASSERT_TRUE(driver.Tap("EditorHud", "Edit Mask"));
    driver.RunFrames(1);
    ASSERT_EQ(hud->GetStackSize(), 2u);
    ASSERT_TRUE(driver.Tap("EditorHud", "Close"));
    driver.RunFrames(1);
    EXPECT_EQ(hud->GetStackSize(), 1u);
    for (int press = 0; press < 2; ++press)
    {
        driver.PressBackKey();
        driver.RunFrames(2);
    }
    EXPECT_EQ(hud->GetStackSize(), 1u);
    EXPECT_NE(driver.FindGameScreen("Editor"), nullptr);
    EXPECT_NE(driver.FindGameScreen("EditorHud"), nullptr);

    // Save shows its outcome on the main toolbar.
    ASSERT_TRUE(driver.Tap("EditorHud", "Save"));
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetLastSaveText(), "Saved Harbour right");
    EXPECT_EQ(hud->GetMainToolbar()->GetDescriptionText()->GetText(), "Saved Harbour right");
    EXPECT_TRUE(driver.GetGame().m_pFileIO->FileExists("Harbour_right.path", driver.GetGame().m_pFileIO->m_documentPolicy));
    driver.SaveScreenshot("editor_saved.png");
    // A save that cannot replace the mask (a folder stands at its name) says so on the toolbar.
    const std::string maskPath = driver.GetGame().m_pFileIO->GetFullPath(Document, "Harbour_right.mask");
    std::filesystem::remove(maskPath);
    std::filesystem::create_directories(maskPath + "/kept");
    ASSERT_TRUE(driver.Tap("EditorHud", "Save"));
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetMainToolbar()->GetDescriptionText()->GetText(), "Save failed: Harbour_right.mask");
    EXPECT_TRUE(hud->GetMainToolbar()->GetDescriptionText()->IsShown());
    std::filesystem::remove_all(maskPath);
    SetScreenMaker(CEditorScreen::kName, nullptr);
}

// The editor closes by the main toolbar's X and by the back key there; while accepted changes are not saved it
// asks first (KEEP stays, CLOSE closes). Every button carries its name, and a save's outcome goes after a while.
TEST(EditorLaunch, TheEditorClosesByItsXAndTheBackKeyAskingWhileChangesAreNotSaved)
{
    EditorScreens::Register();
    int closes = 0;
    EditorScreens::SetQuitHandler([&closes] { ++closes; });
    CUIDriver driver(CUIDriver::Device(960, 640, false));
    driver.GetGame().SetEditorMode(true);
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("EditorHud", kEditorLoadFrames));
    CEditorHudScreen *hud = Hud(driver);
    ASSERT_NE(hud, nullptr);
    driver.RunFrames(2);
    for (const char *name : {"Send To Server", "Save", "Select Map", "Edit Paths", "Edit Mask"})
    {
        const auto *item = dynamic_cast<const CToolboxItem *>(driver.FindButton("EditorHud", name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_NE(item->GetTitleLabel(), nullptr) << name;
        EXPECT_EQ(item->GetTitleLabel()->GetText(), name);
    }

    // A save's outcome shows, then goes.
    ASSERT_TRUE(driver.Tap("EditorHud", "Save"));
    driver.RunFrames(2);
    EXPECT_TRUE(hud->GetMainToolbar()->GetDescriptionText()->IsShown());
    ASSERT_TRUE(driver.RunUntil([&] { return !hud->GetMainToolbar()->GetDescriptionText()->IsShown(); },
                                static_cast<int>(60.0f * (CEditorHudScreen::kSaveNoticeSeconds + 1.0f))));
    EXPECT_FALSE(hud->IsSaveNoticeShown());

    // Changes accepted in the path toolbar, whose accept button says so, wait to be saved.
    ASSERT_TRUE(driver.Tap("EditorHud", "Edit Paths"));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.Tap("EditorHud", "Accept Changes"));
    driver.RunFrames(1);
    EXPECT_TRUE(hud->HasUnsavedChanges());
    driver.PressBackKey();
    driver.RunFrames(2);
    ASSERT_EQ(hud->GetStackSize(), 1u);

    const std::string keep = std::string(CConfirmationScreen::kNoPrefix) + CEditorHudScreen::kQuitSuffix;
    const std::string close = std::string(CConfirmationScreen::kYesPrefix) + CEditorHudScreen::kQuitSuffix;
    // The back key asks; KEEP stays.
    driver.PressBackKey();
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kEditorSettleFrames));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), "CLOSE THE EDITOR?");
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, keep));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindGameScreen(CConfirmationScreen::kName) == nullptr; },
                                kEditorSettleFrames));
    EXPECT_EQ(closes, 0);
    EXPECT_NE(driver.FindGameScreen("EditorHud"), nullptr);
    // The X asks; CLOSE closes.
    ASSERT_TRUE(driver.Tap("EditorHud", "Close"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kEditorSettleFrames));
    driver.SaveScreenshot("editor_close_question.png");
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, close));
    ASSERT_TRUE(driver.RunUntil([&] { return closes == 1; }, kEditorSettleFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindGameScreen(CConfirmationScreen::kName) == nullptr; },
                                kEditorSettleFrames));

    // Saved, the back key closes at once.
    ASSERT_TRUE(driver.Tap("EditorHud", "Save"));
    driver.RunFrames(2);
    EXPECT_FALSE(hud->HasUnsavedChanges()) << hud->GetLastSaveText();
    driver.PressBackKey();
    driver.RunFrames(2);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(driver.FindGameScreen(CConfirmationScreen::kName), nullptr);
    EditorScreens::SetQuitHandler(nullptr);
    SetScreenMaker(CEditorScreen::kName, nullptr);
}
