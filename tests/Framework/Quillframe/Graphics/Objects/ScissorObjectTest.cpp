#include "Graphics/Objects/ScissorObject.h"

#include "Graphics/Sprites/Sprite.h"
#include "DrawableTestHelpers.h"

#include <gtest/gtest.h>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
using ScissorObjectTest = DrawableTest;

std::vector<SScissorRectCommand> PushedRects(const SCapturedFrame &frame)
{
    std::vector<SScissorRectCommand> rects;
    for (const SRenderCommand &command : frame.commands)
        if (command.kind == eRenderCommand_PushScissorRect)
            rects.push_back(*static_cast<const SScissorRectCommand *>(command.payload));
    return rects;
}

TEST_F(ScissorObjectTest, FollowsItsWorldPosition)
{
    CBasePositionableObject root;
    root.SetPosition(60.0f, 20.0f);
    CScissorObject scissor(CVec2(10.0f, 10.0f), CVec2(80.0f, 40.0f));
    scissor.SetPosition(40.0f, 30.0f); // world (100, 50)
    scissor.m_followWorldPosition = true;
    root.AddChild(&scissor);
    root.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto rects = PushedRects(captured);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].x, 110.0f);
    EXPECT_FLOAT_EQ(rects[0].y, 60.0f);
    EXPECT_FLOAT_EQ(rects[0].width, 80.0f);
    EXPECT_FLOAT_EQ(rects[0].height, 40.0f);

    // Moving the parent moves the clip.
    root.SetPosition(0.0f, 0.0f);
    root.Render(true);
    SCapturedFrame moved = FinishFrame();
    ASSERT_EQ(PushedRects(moved).size(), 1u);
    EXPECT_FLOAT_EQ(PushedRects(moved)[0].x, 50.0f);

    scissor.m_followWorldPosition = false;
    root.Render(true);
    SCapturedFrame fixed = FinishFrame();
    EXPECT_FLOAT_EQ(PushedRects(fixed)[0].x, 10.0f);
    root.RemoveChild(&scissor);
}

TEST_F(ScissorObjectTest, PushesAroundTheChildrenInDrawingOrder)
{
    CTexture sheet;
    SSpriteInfo frame = MakeQuadFrame(8.0f, 8.0f, &sheet);
    CScissorObject scissor(CVec2(0.0f, 0.0f), CVec2(10.0f, 10.0f));
    CSprite child(&frame);
    scissor.AddChild(&child);

    scissor.Render(false); // children are drawn whatever the argument
    SCapturedFrame captured = FinishFrame();
    const auto words = captured.Describe();
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words.front(), "kind" + std::to_string(eRenderCommand_PushScissorRect));
    EXPECT_EQ(words.back(), "kind" + std::to_string(eRenderCommand_PopScissorRect));
    EXPECT_EQ(captured.CountDraws(), 1u);
    // The child's vertices are queued before the pop.
    EXPECT_EQ(words[words.size() - 2], "draw6");

    scissor.SetShown(false);
    scissor.Render(true);
    SCapturedFrame hidden = FinishFrame();
    EXPECT_EQ(hidden.Describe(), (std::vector<std::string>{"kind" + std::to_string(eRenderCommand_PushScissorRect),
                                                           "kind" + std::to_string(eRenderCommand_PopScissorRect)}));

    scissor.SetShown(true);
    scissor.m_clippingEnabled = false;
    scissor.Render(true);
    SCapturedFrame unclipped = FinishFrame();
    EXPECT_TRUE(PushedRects(unclipped).empty());
    EXPECT_EQ(unclipped.CountDraws(), 1u);
    scissor.RemoveChild(&child);
}
}
