/*
 * Checks that CRadioButtons keeps at most one option selected, builds the selected look in two
 * ways and forwards presses to its owner. The fixture hangs a group under m_root, and Tap() sends
 * a press and a release through the shared CInput, with one processed frame for each. The group
 * changes its selection itself and then CRadioOwner records the call it receives. Tap() works on
 * whatever m_group points to, so a test with a group of its own has to redirect that pointer
 * first.
 */
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"

#include "Game/UI/Widgets/StatefulButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Input/Input.h"
#include "Support/LogCapture.h"

#include "../../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace RadioButtonsTests
{
// Its address identifies the touch, so press and release have to pass the same one.
int g_radioTouch;

// Records the presses the group forwards.
class CRadioOwner : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        pressed.push_back(button->GetName());
        events.push_back(info.event);
    }
    std::vector<std::string> pressed;
    std::vector<std::uint32_t> events;
};

// Options 20 x 20, 40 apart from (100, 100).
class RadioButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_group = new CRadioButtons(&m_input, &m_option, &m_fill, true, &m_owner);
        m_root.AddChild(m_group);
        m_group->SetPosition(100.0f, 100.0f);
        m_group->SetSpacing(CVec2(40.0f, 0.0f));
    }
    // The groups are deleted here, while the frames, the input and the owner they were given by
    // pointer are still alive.
    void TearDown() override { m_root.DeleteChildren(); }
    // Only x varies, as the options lie in one row at y = 100. Option n is centred at 100 + 40n,
    // so 140 hits the second and 180 the third.
    void Tap(float x)
    {
        m_input.TouchBegan(0, &g_radioTouch, CInput::eTouchKind_Finger, x, 100.0f, 1.0f);
        Frame();
        m_input.TouchEnded(0, &g_radioTouch, CInput::eTouchKind_Finger, x, 100.0f);
        Frame();
    }
    void Frame()
    {
        // The press or release has to be processed before EndFrame() closes the input frame.
        m_group->ProcessButtons(m_group);
        m_input.EndFrame();
    }

    SSpriteInfo m_option = drawable_test::MakeQuadFrame(20.0f, 20.0f);
    SSpriteInfo m_fill = drawable_test::MakeQuadFrame(12.0f, 12.0f);
    CInput m_input;
    CRadioOwner m_owner;
    CBasePositionableObject m_root;
    CRadioButtons *m_group = nullptr;
};
} // namespace RadioButtonsTests

using RadioButtonsTests::RadioButtonsTest;

TEST_F(RadioButtonsTest, FirstOptionIsSelectedAndADuplicateIdIsRefused)
{
    // A group without options reports an empty id; the first option added then becomes the
    // selection without any call to SetSelectedID().
    EXPECT_EQ(m_group->GetSelectedID(), "");
    CStatefulButton *a = m_group->AddOption("a");
    CStatefulButton *b = m_group->AddOption("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A refused id gives null and adds nothing, so the count stays at 2 and the selection stays
    // where it was.
    EXPECT_EQ(m_group->AddOption("a"), nullptr);
    EXPECT_EQ(m_group->GetOptions().size(), 2u);
    EXPECT_EQ(m_group->GetSelectedID(), "a");
    EXPECT_FLOAT_EQ(b->GetPosition().x, 40.0f);
    EXPECT_EQ(b->GetParent(), m_group);
    // The fill lies over the option frame in the selected looks only.
    EXPECT_EQ(a->GetStateSprite(CStatefulButton::eState_Selected), &m_option);
    // The layer of a look is attached to the button only while that look is showing: "a" is
    // selected and its layer has a parent, while the same layer of "b" exists but is detached.
    const CBasePositionableObject *fill = a->GetStateLayer(CStatefulButton::eState_Selected);
    ASSERT_EQ(fill->GetChildren().size(), 1u);
    EXPECT_NE(fill->GetParent(), nullptr);
    EXPECT_EQ(b->GetStateLayer(CStatefulButton::eState_Selected)->GetParent(), nullptr);
}

TEST_F(RadioButtonsTest, WithoutOverlayTheFillFrameReplacesTheOptionFrameWhenSelected)
{
    auto *group = new CRadioButtons(&m_input, &m_option, &m_fill, false, &m_owner);
    m_root.AddChild(group);
    CStatefulButton *a = group->AddOption("a");
    // The first option is selected at once, so its current frame is already the fill. The pressed
    // look keeps the option frame, and the layer has nothing to carry.
    EXPECT_EQ(a->GetSpriteInfo(), &m_fill);
    EXPECT_EQ(a->GetStateSprite(CStatefulButton::eState_Pressed), &m_option);
    EXPECT_TRUE(a->GetStateLayer(CStatefulButton::eState_Selected)->GetChildren().empty());
}

TEST_F(RadioButtonsTest, PressesMoveTheSelectionAndReachTheOwner)
{
    m_group->AddOption("a");
    m_group->AddOption("b");
    m_group->AddOption("c");
    Tap(180.0f);
    EXPECT_EQ(m_group->GetSelectedID(), "c");
    // Pressing the selected option keeps it and still tells the owner.
    Tap(180.0f);
    EXPECT_EQ(m_group->GetSelectedID(), "c");
    EXPECT_EQ(m_owner.pressed, (std::vector<std::string>{"c", "c"}));
    EXPECT_EQ(m_owner.events, (std::vector<std::uint32_t>{eButtonEvent_Clicked, eButtonEvent_Clicked}));
    // Counts the buttons' own flags as well, because the group's id alone would not show a second
    // option left selected.
    int selected = 0;
    for (const CStatefulButton *option : m_group->GetOptions())
        selected += option->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
}

TEST_F(RadioButtonsTest, UnknownIdIsLoggedWithTheIdsAndLeavesNothingSelected)
{
    m_group->AddOption("a");
    m_group->AddOption("b");
    EXPECT_TRUE(m_group->SetSelectedID("b"));
    EXPECT_EQ(m_group->GetSelectedID(), "b");
    // Started after the valid change, so that only the failed one is counted. The list in the
    // message has a separator after each id, the last one included.
    CLogCapture log;
    EXPECT_FALSE(m_group->SetSelectedID("zz"));
    EXPECT_EQ(log.Count("Could not find option with id 'zz', valid ids: [a, b, ]."), 1u);
    // A failed change does not keep "b": the old selection is cleared as well.
    EXPECT_EQ(m_group->GetSelectedID(), "");
}

TEST_F(RadioButtonsTest, OwnerGoneBeforeTheGroupIsNotCalled)
{
    auto owner = std::make_unique<RadioButtonsTests::CRadioOwner>();
    auto *group = new CRadioButtons(&m_input, &m_option, &m_fill, true, owner.get());
    m_root.AddChild(group);
    group->SetPosition(100.0f, 100.0f);
    group->AddOption("a");
    group->AddOption("b");
    // Here the spacing is set after the options were added, so it has to move those already there;
    // otherwise the tap at 140 would miss "b".
    group->SetSpacing(CVec2(40.0f, 0.0f));
    // The group still holds its reference to the owner at this point. The tap must move the
    // selection without calling the deleted object.
    owner.reset();
    // Tap() processes m_group, so it has to point to this group. The fixture's first group stays
    // under m_root and is deleted with it.
    m_group = group;
    Tap(140.0f);
    EXPECT_EQ(group->GetSelectedID(), "b");
}
