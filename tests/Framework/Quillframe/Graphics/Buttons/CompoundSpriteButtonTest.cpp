/*
 * Checks a button drawn as a compound sprite: its hit area is the joint bounds of its parts,
 * tested in the button's own space. Most tests use a figure of two parts built by hand, and the
 * last one loads an animated figure from the stage fixtures. Clicks maps a point of the button's
 * space to the screen, feeds a press and a release to the input over two frames and looks for both
 * a press and a click.
 */
#include "Graphics/Buttons/CompoundSpriteButton.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/SpriteObject.h"
#include "Events/EventManager.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"
#include "Framework/Quillframe/Graphics/Animation/StageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace stage_test;

namespace
{
class CDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &info) override { events.push_back(info.event); }
    std::vector<uint32_t> events;
};

int g_touch;
using Events = std::vector<uint32_t>;

// Builds one part by hand at (x, 0). The uid is chosen by the caller and differs between the parts
// of a figure.
std::unique_ptr<CSpriteObject> SpriteActor(SSpriteInfo *frame, float x, int32_t uid)
{
    auto actor = std::make_unique<CSpriteObject>();
    actor->m_definition = frame;
    actor->m_position = {x, 0.0f};
    actor->m_uid = uid;
    return actor;
}

class CompoundSpriteButtonTest : public ::testing::Test
{
protected:
    CompoundSpriteButtonTest()
    {
        // Two 20 x 10 parts: bounds -20..40 by -5..5.
        pair.name = "pair";
        // The frame is 20 wide, so this part covers x -20..0 and the next one 20..40. The gap
        // between them belongs to the bounds too.
        pair.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "body"), -10.0f, 1));
        pair.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "arm"), 30.0f, 2));
    }
    Events Frame()
    {
        delegate.events.clear();
        delegate.ProcessButtons(&delegate);
        input.EndFrame();
        return delegate.events;
    }
    // True when a tap at the point of the button's own space clicks it.
    bool Clicks(CCompoundSpriteButton &button, float x, float y)
    {
        // Brings the matrix up to date with a scale or angle that was just set. Without this the
        // point could be mapped to an old place on the screen.
        button.UpdateWorldMatrix(false);
        const CVec2 p = button.GetMatrix().TransformPoint(CVec2(x, y));
        input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y, 1.0f);
        Events events = Frame();
        input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y);
        const Events end = Frame();
        events.insert(events.end(), end.begin(), end.end());
        const auto has = [&events](uint32_t event) { return std::find(events.begin(), events.end(), event) != events.end(); };
        // Both are needed: a press without a click does not count.
        return has(eButtonEvent_Pressed) && has(eButtonEvent_Clicked);
    }

    // Declared before the figure, and so destroyed after it, because the figure's parts point to
    // frames taken from these textures.
    SStageEnvironment env;
    CLogCapture log;
    SCompoundSprite pair;
    CInput input;
    CDelegate delegate;
};
}

TEST_F(CompoundSpriteButtonTest, HitsItsBoundsInItsOwnSpace)
{
    CCompoundSpriteButton button(&input, "pair", &pair, true, 100.0f, 50.0f);
    EXPECT_EQ(button.GetPartCount(), 2u);
    // The table below stays in local units whatever the scale and angle. The point (35, 0) lands
    // 70 screen units from (100, 50), along the turned axis.
    button.SetScale(2.0f, 2.0f);
    button.SetAngle(45.0f);
    button.AddDelegate({0xF, 0x3F, &delegate});

    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    // x = 39 is inside the right edge at 40 and 41 is outside. -19 and -21 do the same for the
    // left edge, and y = 6 and -6 lie beyond the half height of 5.
    const Case cases[] = {{35, 0, true},  {-19, 4, true},  {39, -4, true}, {41, 0, false},
                          {-21, 0, false}, {0, 6, false}, {0, -6, false}};
    for (const Case &c : cases)
        EXPECT_EQ(Clicks(button, c.x, c.y), c.hit) << c.x << "," << c.y;
    // The press look multiplies the scale that was set, so after the releases it must be back at 2
    // and not at 1.
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
}

TEST_F(CompoundSpriteButtonTest, HitAreaFollowsTheAlignedFigure)
{
    // The bounds are 60 wide and start at -20, so aligning them left shifts the figure by 20.
    pair.horizontalAlignment = SPRITE_ALIGNMENT_LEFT;
    CCompoundSpriteButton button(&input, "pair", &pair, true, 0.0f, 0.0f);
    button.AddDelegate({0xF, 0x3F, &delegate});
    // The first draw moves the figure right of the position: 0..60.
    button.Render(false);
    ASSERT_FALSE(button.IsLayoutPending());
    // 55 lies beyond the old right edge at 40, and -10 was inside the old bounds, so each check
    // fails if the hit area stays behind.
    EXPECT_TRUE(Clicks(button, 55.0f, 0.0f));
    EXPECT_FALSE(Clicks(button, -10.0f, 0.0f));
}

TEST_F(CompoundSpriteButtonTest, PressAndHoverLooksScaleTheFigure)
{
    CCompoundSpriteButton button(&input, "pair", &pair, true, 0.0f, 0.0f);
    button.AddDelegate({0xF, 0x3F, &delegate});
    // x = 39 is just inside the edge at 40, but outside the 36 that the figure shrinks to when
    // pressed.
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, 39.0f, 0.0f, 1.0f);
    EXPECT_EQ(Frame().front(), eButtonEvent_Pressed);
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f);
    EXPECT_EQ(Frame(), Events {eButtonEvent_MovedInside}) << "the unpressed edge still answers";
    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, 39.0f, 0.0f);
    EXPECT_EQ(Frame(), (Events {eButtonEvent_ReleasedInside, eButtonEvent_Clicked}));
    EXPECT_NEAR(button.GetScale().x, 1.0f, 1e-6f);

    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, 0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.05f);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, 100.0f, 0.0f, 0.0f);
    Frame();
    // Leaving takes the hover scale off again, without a press in between.
    EXPECT_NEAR(button.GetScale().x, 1.0f, 1e-6f);
}

TEST_F(CompoundSpriteButtonTest, InvisibleAndDisabledHidesTheFigure)
{
    CCompoundSpriteButton button(&input, "pair", &pair, true, 0.0f, 0.0f);
    button.AddDelegate({0xF, 0x3F, &delegate});
    button.SetInvisibleAndDisabled();
    EXPECT_FALSE(button.IsShown());
    EXPECT_TRUE(button.IsDisabled());
    // The tap is inside the bounds, so only the disabled state can stop it.
    EXPECT_FALSE(Clicks(button, 0.0f, 0.0f));
    button.SetVisibleAndEnabled();
    EXPECT_TRUE(button.IsShown());
    EXPECT_TRUE(Clicks(button, 0.0f, 0.0f));
}

TEST_F(CompoundSpriteButtonTest, StageFigureStillAnimates)
{
    SCompoundSprite *figure = env.textures.LoadCompound("Assets/JSON/Stage/", "figure.json");
    ASSERT_NE(figure, nullptr);
    // Declared before the button, which receives its address, so it outlives the button.
    CEventManager events;
    CCompoundSpriteButton button(&input, "figure", figure, true, 0.0f, 0.0f, &events);
    ASSERT_EQ(button.GetPartCount(), 3u);
    ASSERT_NE(button.GetAnimation(), nullptr);
    button.GetAnimation()->Play(true);
    // Four steps of 0.25 add up to exactly 1.0, the time at which the part's position is checked.
    for (int i = 0; i < 4; ++i)
        button.Process(0.25f);
    EXPECT_FLOAT_EQ(button.GetPart(1)->GetPosition().x, 35.0f);
    button.ProcessAll(0.25f);
    // The steps before add up to 1.0, so a later time shows that ProcessAll advances the animation
    // as well.
    EXPECT_GT(button.GetAnimation()->GetTime(), 1.0f);
}
