/*
 * Checks the layout, icons, taps and events of CPowerTreeDisplay on a small tree whose sprite
 * frames are made in the fixture. A test edits the shared m_tree, m_powers or sheets first and
 * then calls Display(), which builds the nodes from them. A test that changes m_tree later hands
 * it over again with SetTreeInfo() and then resizes or rebuilds. Tap() drives the display through
 * CInput, while CTreeEventLog listens on the same CEventManager and records what the display
 * sends. The displays belong to m_parent, which deletes them before the rest of the fixture goes.
 */
#include "Game/UI/Widgets/PowerTreeDisplay.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PowerTreeDisplayTests
{
// Only the address is used, as the identity of the touch: TouchBegan() and TouchEnded() in Tap()
// must be given the same one.
int g_powerTreeTouch;
// Where the display sits, so that every node is on the screen.
constexpr float kTreeCentre = 300.0f;

// Definitions by type, with an icon each.
class CTreePowers : public CPowerFactory
{
public:
    // The returned pointer stays valid when other entries are added, since std::map does not move
    // its elements. The fixture defines powers 10 and 11 only, so 12 to 22 give null.
    SPowerInfo *GetInfoForType(std::uint64_t type) override
    {
        auto found = infos.find(type);
        return found != infos.end() ? &found->second : nullptr;
    }
    std::map<std::uint64_t, SPowerInfo> infos;
};

// The three tree events in the order they were sent, as "clicked 11", "selected 11", "deselected 10".
class CTreeEventLog : public CObserver<PowerClickedEvent>,
                      public CObserver<PowerSelectedEvent>,
                      public CObserver<PowerDeselectedEvent>
{
public:
    explicit CTreeEventLog(CEventManager *events)
    {
        // Each base is named because Subscribe() exists in all three, and an unqualified call
        // would be ambiguous.
        CObserver<PowerClickedEvent>::Subscribe(events);
        CObserver<PowerSelectedEvent>::Subscribe(events);
        CObserver<PowerDeselectedEvent>::Subscribe(events);
    }
    std::vector<std::string> log;

private:
    void HandleEvent(PowerClickedEvent *event, bool &) override { log.push_back("clicked " + std::to_string(event->m_power)); }
    void HandleEvent(PowerSelectedEvent *event, bool &) override { log.push_back("selected " + std::to_string(event->m_power)); }
    void HandleEvent(PowerDeselectedEvent *event, bool &) override
    {
        log.push_back("deselected " + std::to_string(event->m_power));
    }
};

// The tree of category 2: root 10, three rows of four, on 40 x 40 round buttons and 20 x 20 icons.
class PowerTreeDisplayTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration: m_fileIO must stay declared
    // before m_textures, whose constructor takes its raw pointer.
    PowerTreeDisplayTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtreetest", std::string(QF_TEST_FIXTURES) + "/fonts")),
          m_textures(nullptr, m_fileIO.get())
    {
        // The sheets have to exist first, because AddFrame() asks the manager for the texture of
        // its sheet.
        for (const char *sheet : {"shared_sheet", "lobby_screen"})
            m_textures.CreateTexture(sheet, std::string(sheet) + ".png", eTextureType_None, eTextureSize_Low, false);
        for (const char *sprite : {"round_button", "round_button_grey", "round_button_green", "round_button_red"})
            AddFrame("shared_sheet", sprite, 40.0f, 40.0f);
        // Power 10 has a plain and a greyed icon, power 11 only a plain one; the test of the
        // fallback depends on that gap.
        for (const char *sprite : {"small_yellow_arrow", "no_powers", "icon_10", "icon_10_greyed", "icon_11"})
            AddFrame("shared_sheet", sprite, 20.0f, 20.0f);
        AddFrame("lobby_screen", "yellow_button_flash", 42.0f, 42.0f);
        AddFrame("lobby_screen", "button_tab_shine", 40.0f, 40.0f);
        m_tree.root = 10;
        // Tier t holds 11 + 4t to 14 + 4t: 11 to 14, 15 to 18 and 19 to 22. With the root that
        // makes 13 nodes.
        for (std::uint32_t tier = 0; tier < 3; ++tier)
            m_tree.tiers.push_back({11 + 4 * tier, 12 + 4 * tier, 13 + 4 * tier, 14 + 4 * tier});
        m_powers.infos[10].icon = "icon_10";
        m_powers.infos[11].icon = "icon_11";
    }
    // The body runs before any member is destroyed, so the displays are deleted while the input,
    // textures, powers and events they were given still exist.
    ~PowerTreeDisplayTest() override { m_parent.DeleteChildren(); }

    void AddFrame(const char *sheet, const char *name, float width, float height)
    {
        auto frame = std::make_unique<SSpriteInfo>(drawable_test::MakeQuadFrame(width, height, m_textures.GetTexture(sheet)));
        frame->name = name;
        frame->trimmedWidth = width;
        frame->trimmedHeight = height;
        // The manager takes the frame over here, so its size and name have to be set before this
        // call.
        m_textures.AddSpriteInfoStruct(sheet, name, std::move(frame));
    }
    // The display goes to m_parent, so a caller never deletes it. The default 400 x 400 keeps its
    // full width, because three rows would allow 400 / 3 * 5, about 667.
    CPowerTreeDisplay *Display(bool toggle, float width = 400.0f, float height = 400.0f)
    {
        auto *display = new CPowerTreeDisplay("LobbyPowerTree", toggle, &m_input, &m_textures, &m_powers, &m_events);
        display->SetParent(&m_parent);
        display->SetPosition(kTreeCentre, kTreeCentre);
        display->SetTreeInfo(m_tree);
        display->SetSize(width, height);
        return display;
    }
    // A tap at the centre of the power's node, through the input.
    void Tap(CPowerTreeDisplay *display, std::uint64_t power)
    {
        CSpriteButton *button = display->GetNodeButton(power);
        // A failed ASSERT leaves only Tap(); the calling test goes on with its own checks.
        ASSERT_NE(button, nullptr);
        // Node positions are relative to the display, which sits at kTreeCentre on both axes under
        // a parent that is never moved, so the sum is a screen position.
        const CVec2 at = button->GetPosition() + CVec2(kTreeCentre, kTreeCentre);
        // Press and release fall in separate frames, each closed by EndFrame(), so the display
        // processes the press before the release. The matrices are updated before Process() so
        // that the nodes' world positions are current when the touch is tested against them.
        for (bool down : {true, false})
        {
            if (down)
                m_input.TouchBegan(0, &g_powerTreeTouch, CInput::eTouchKind_Finger, at.x, at.y, 1.0f);
            else
                m_input.TouchEnded(0, &g_powerTreeTouch, CInput::eTouchKind_Finger, at.x, at.y);
            m_parent.UpdateAllMatrices();
            display->Process(1.0f / 60.0f);
            m_input.EndFrame();
        }
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureManager m_textures;
    CInput m_input;
    CEventManager m_events;
    CTreePowers m_powers;
    SPowerTreeDisplayInfo m_tree;
    CBasePositionableObject m_parent;
};

TEST_F(PowerTreeDisplayTest, TheUsedWidthShrinksToTheRowsOfAShortDisplay)
{
    // Five columns by three rows limit the width to height / 3 * 5. For 500 x 120 that gives 200;
    // for 200 x 600 it would allow 1000, so the given 200 stays. Both cases therefore lead to the
    // same numbers below.
    const struct
    {
        const char *name;
        float width;
        float height;
        float usedWidth;
    } cases[] = {
        {"wide and short", 500.0f, 120.0f, 120.0f / 3.0f * 5.0f},
        {"tall and narrow", 200.0f, 600.0f, 200.0f},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        CPowerTreeDisplay *display = Display(false, c.width, c.height);
        EXPECT_FLOAT_EQ(display->GetUsedWidth(), c.usedWidth);
        // The gaps take 5 * 12 + 2 * 12 = 84, and five nodes share the rest: (200 - 84) / 5 =
        // 23.2.
        const float nodeSize = (c.usedWidth - (5.0f * 12.0f + 2.0f * 12.0f)) / 5.0f;
        EXPECT_FLOAT_EQ(display->GetNodeSize(), nodeSize);
        // Positions count from the display's centre. The root is at 12 + 11.6 - 100 = -76.4 and
        // the last node of a row at +76.4, so the margins are equal on both sides.
        const float x0 = 12.0f + nodeSize / 2.0f - c.usedWidth / 2.0f;
        CSpriteButton *root = display->GetNodeButton(10);
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->GetPosition().x, x0);
        EXPECT_FLOAT_EQ(root->GetScaledSize().x, nodeSize);
        // Row 0 is one row step above the centre; its last node is four columns right of the first.
        CSpriteButton *last = display->GetNodeButton(14);
        ASSERT_NE(last, nullptr);
        EXPECT_FLOAT_EQ(last->GetPosition().y, -(10.0f + nodeSize));
        // The step from the root's column to the first tier column has a double gap, 12 + 12 +
        // 23.2 = 47.2; the three steps after it are 35.2 each.
        EXPECT_FLOAT_EQ(last->GetPosition().x, x0 + 12.0f + 12.0f + nodeSize + 3.0f * (12.0f + nodeSize));
        EXPECT_EQ(display->GetButtons().size(), 13u);
    }
}

TEST_F(PowerTreeDisplayTest, AHiddenTreeMakesNothingAndAResizeRebuilds)
{
    m_tree.shown = false;
    CPowerTreeDisplay *display = Display(false);
    // The container exists even for a hidden tree; only the nodes are left out.
    EXPECT_TRUE(display->GetNodeContainer()->GetChildren().empty());
    EXPECT_TRUE(display->GetButtons().empty());
    m_tree.shown = true;
    display->SetTreeInfo(m_tree);
    // The new width makes the display build its nodes again, now from the shown tree. Power 22 is
    // the last of the last tier, so finding it shows that the tiers were built to the end.
    display->SetWidth(300.0f);
    EXPECT_EQ(display->GetButtons().size(), 13u);
    EXPECT_NE(display->GetNodeButton(22), nullptr);
    // A button's name is the display's name, "_power_" and the number of the power.
    EXPECT_EQ(display->GetNodeButton(22)->CBaseButton::GetName(), "LobbyPowerTree_power_22");
}

TEST_F(PowerTreeDisplayTest, TapsSendTheClickAndMoveTheSelectionOnlyToUnlockedPowers)
{
    // This gives three kinds of node: 10 and 11 are unlocked, 12 is disabled, and 13 is in neither
    // list and so locked.
    m_tree.unlocked = {10, 11};
    m_tree.disabled = {12};
    m_tree.hasSelection = true;
    m_tree.selected = 10;
    const struct
    {
        const char *name;
        bool toggle;
        std::uint64_t power;
        // The order counts: the click comes first, then the old selection is dropped, then the new
        // one is made. A tap that may not move the selection still sends its click.
        std::vector<std::string> log;
        bool rootSelected;
    } cases[] = {
        {"a locked node", false, 13, {"clicked 13"}, true},
        {"a disabled node", false, 12, {"clicked 12"}, true},
        {"another unlocked node", false, 11, {"clicked 11", "deselected 10", "selected 11"}, false},
        {"the selected node", false, 10, {"clicked 10"}, true},
        {"the selected node in toggle mode", true, 10, {"clicked 10", "deselected 10"}, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        CPowerTreeDisplay *display = Display(c.toggle);
        EXPECT_TRUE(display->IsNodeSelected(10));
        // Made after Display(), so that nothing sent while the tree is built gets into the log.
        CTreeEventLog events(&m_events);
        Tap(display, c.power);
        EXPECT_EQ(events.log, c.log);
        EXPECT_EQ(display->IsNodeSelected(10), c.rootSelected);
        // Removes this case's display before the next one is put in the same place on the same
        // input.
        m_parent.DeleteChildren();
    }
}

TEST_F(PowerTreeDisplayTest, ALockedPowerShowsItsGreyedIconOrFallsBackToTheNormalOne)
{
    // The unlocked list is still empty, so even the root counts as locked. Power 11 has no greyed
    // frame and keeps its normal icon.
    CPowerTreeDisplay *display = Display(false);
    ASSERT_NE(display->GetNodeIcon(10), nullptr);
    ASSERT_NE(display->GetNodeIcon(11), nullptr);
    EXPECT_EQ(display->GetNodeIcon(10)->GetSpriteInfo()->name, "icon_10_greyed");
    EXPECT_EQ(display->GetNodeIcon(11)->GetSpriteInfo()->name, "icon_11");
    m_tree.unlocked = {10};
    display->SetTreeInfo(m_tree);
    // Icons are chosen while the nodes are built, so the nodes are made anew after the unlocked
    // list has changed.
    display->Rebuild();
    EXPECT_EQ(display->GetNodeIcon(10)->GetSpriteInfo()->name, "icon_10");
}

TEST_F(PowerTreeDisplayTest, APowerWithoutADefinitionShowsTheSpriteOfItsName)
{
    // Power 12 is "TrackPower_EvenBetterBundles": the sheet has a sprite of that name, and of power 13's none.
    AddFrame("shared_sheet", "TrackPower_EvenBetterBundles", 20.0f, 20.0f);
    // The added sprite has to be in the sheet before the nodes are built here. Power 13, with
    // neither a definition nor a sprite, gets no icon object at all.
    CPowerTreeDisplay *display = Display(false);
    ASSERT_NE(display->GetNodeIcon(12), nullptr);
    EXPECT_EQ(display->GetNodeIcon(12)->GetSpriteInfo()->name, "TrackPower_EvenBetterBundles");
    EXPECT_EQ(display->GetNodeIcon(13), nullptr);
}
} // namespace PowerTreeDisplayTests
