#include "Graphics/Objects/StateObject.h"

#include "../Render/RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace render_test;

namespace
{
class StateObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderState();
        sheet.m_name = "sheet";
    }
    void TearDown() override { ResetRenderState(); }

    CTexture sheet;
};

TEST_F(StateObjectTest, WrapsItsChildrenInItsStates)
{
    CTestSprite before(&sheet);
    CStateObject blend;
    blend.AddStartState(5, 1);
    blend.AddEndState(5, 0);
    CTestSprite inside1(&sheet);
    CTestSprite inside2(&sheet);
    blend.AddChild(&inside1);
    blend.AddChild(&inside2);

    before.Render(true);
    blend.Render(false); // children are drawn all the same
    SCapturedFrame frame = FinishFrame();
    // The batch open before the state object is closed first.
    EXPECT_EQ(frame.Describe(), (std::vector<std::string>{"shader", "tex", "draw6", "state5=1", "draw12", "state5=0"}));
    blend.RemoveChild(&inside1);
    blend.RemoveChild(&inside2);
}

TEST_F(StateObjectTest, HiddenStateObjectQueuesNothing)
{
    CStateObject blend;
    blend.AddStartState(5, 1);
    blend.AddEndState(5, 0);
    CTestSprite inside(&sheet);
    blend.AddChild(&inside);
    blend.SetShown(false);
    blend.Render(true);
    SCapturedFrame frame = FinishFrame();
    EXPECT_TRUE(frame.commands.empty());
    blend.RemoveChild(&inside);
}

TEST_F(StateObjectTest, MatrixStatesLoadAProjectionOrLog)
{
    CStateObject object;
    auto projection = std::make_unique<CMatrix44>();
    projection->MakeOrtho(0, 100, 50, 0, 100, -100);
    const CMatrix44 expected = *projection;
    object.AddStartState(std::make_unique<CStateObject::CSetState>(13, std::move(projection)));
    object.AddEndState(std::make_unique<CStateObject::CSetState>(7, std::make_unique<CMatrix44>()));
    CLogCapture log;
    object.Render(true);
    SCapturedFrame frame = FinishFrame();
    ASSERT_EQ(frame.Describe(), (std::vector<std::string>{"kind12"}));
    EXPECT_EQ(*static_cast<CMatrix44 *>(frame.commands[0].payload), expected);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Unhandled eChangeState '7' for state with matrix."), std::string::npos);
}

std::unique_ptr<CStateObject::SShaderParameter> Parameter(uint32_t size)
{
    auto parameter = std::make_unique<CStateObject::SShaderParameter>();
    parameter->shaderId = 42;
    parameter->name = "fade";
    parameter->nameHash = 0x1234;
    parameter->size = size;
    parameter->type = 3;
    return parameter;
}

TEST_F(StateObjectTest, FloatParameterSendsItsValueAtRenderTime)
{
    CStateObject object;
    auto state = std::make_unique<CStateObject::CSetStateSpecific<float>>(0.25f, Parameter(4));
    std::shared_ptr<float> value = state->GetData();
    object.AddStartState(std::move(state));
    // A plain state with a parameter but no value sends nothing.
    object.AddStartState(std::make_unique<CStateObject::CSetState>(Parameter(4)));
    *value = 0.75f;
    object.Render(true);
    SCapturedFrame frame = FinishFrame();
    ASSERT_EQ(frame.Describe(), (std::vector<std::string>{"kind10"}));
    auto *command = static_cast<SShaderParameterCommand *>(frame.commands[0].payload);
    EXPECT_EQ(command->shaderId, 42u);
    EXPECT_EQ(command->nameHash, 0x1234u);
    EXPECT_TRUE(command->name.empty());
    EXPECT_EQ(command->size, 4u);
    EXPECT_EQ(command->type, 3u);
    float sent = 0.0f;
    std::memcpy(&sent, command->data, 4);
    EXPECT_EQ(sent, 0.75f);
}

TEST_F(StateObjectTest, ParameterLargerThanItsValueIsRefused)
{
    CStateObject object;
    object.AddStartState(std::make_unique<CStateObject::CSetStateSpecific<float>>(1.0f, Parameter(16)));
    CLogCapture log;
    object.Render(true);
    SCapturedFrame frame = FinishFrame();
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(log.Size(), 1u);
}

TEST_F(StateObjectTest, ClearingStatesLeavesOnlyTheChildren)
{
    CStateObject object;
    object.AddStartState(5, 1);
    object.AddEndState(5, 0);
    object.ClearStartStates();
    object.ClearEndStates();
    CTestSprite inside(&sheet);
    object.AddChild(&inside);
    object.Render(true);
    SCapturedFrame frame = FinishFrame();
    EXPECT_EQ(frame.Describe(), (std::vector<std::string>{"shader", "tex", "draw6"}));
    object.RemoveChild(&inside);
}
}
