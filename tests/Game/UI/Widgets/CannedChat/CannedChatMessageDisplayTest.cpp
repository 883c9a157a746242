/*
 * Gives phrases to a chat bubble by pack and message index, moves its time with Process, and
 * checks the words, the hold time, the mirrored text position, the face layout and the disabled
 * state. The expected words come from the launched game's shipped packs, so they depend on that
 * data. Bubbles hang under the fixture's parent, which is emptied before the game they were built
 * on goes away.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"

#include "Game/UI/Widgets/UIGameRun.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Font/TextObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace CannedChatMessageDisplayTests
{
using UIGameRunSupport::CUIGameRun;

// Bubbles on the launched game's bundle, which holds the shipped chat packs.
class CannedChatMessageDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run = std::make_unique<CUIGameRun>();
        ASSERT_TRUE(m_run->loaded);
    }
    void TearDown() override
    {
        m_parent.DeleteChildren();
        m_run.reset();
    }
    CCannedChatMessageDisplay *Bubble(bool mirrorX, bool mirrorY)
    {
        auto *bubble = new CCannedChatMessageDisplay(m_run->game->GetSystemPointers(), mirrorX, mirrorY);
        bubble->SetParent(&m_parent);
        return bubble;
    }

    std::unique_ptr<CUIGameRun> m_run;
    CBasePositionableObject m_parent;
};

TEST_F(CannedChatMessageDisplayTest, APhraseHoldsFiveSecondsAndANewOneReplacesItAtOnce)
{
    CCannedChatMessageDisplay *bubble = Bubble(false, false);
    bubble->ShowMessage(0, 1);
    ASSERT_NE(bubble->GetText(), nullptr);
    EXPECT_EQ(bubble->GetText()->GetText(), "NICE ONE!");
    EXPECT_EQ(bubble->GetPopper()->GetState(), ePoppingState_PoppingIn);
    // Uses 4 of the first phrase's 5 seconds, so a timer that was not restarted would run out 1 s
    // into the second phrase.
    bubble->Process(4.0f);
    bubble->ShowMessage(0, 2);
    EXPECT_EQ(bubble->GetText()->GetText(), "GOOD GAME!");
    EXPECT_FLOAT_EQ(bubble->GetHideTimer(), 5.0f);
    // 299 frames of 1/60 s are about 4.98 s and the two frames' worth below make about 5.02 s. The
    // transitions are not stepped here, so the check is that the bubble is not yet leaving, not
    // that it has fully popped in.
    for (int frame = 0; frame < 299; ++frame)
        bubble->Process(1.0f / 60.0f);
    EXPECT_NE(bubble->GetPopper()->GetState(), ePoppingState_PoppingOut);
    bubble->Process(2.0f / 60.0f);
    EXPECT_EQ(bubble->GetPopper()->GetState(), ePoppingState_PoppingOut);
}

TEST_F(CannedChatMessageDisplayTest, MirroringMovesTheTextAroundTheBubble)
{
    // Each flag negates one coordinate and leaves the other: mirrorX turns 78 into -78 while y
    // stays 32.
    const struct
    {
        bool mirrorX;
        bool mirrorY;
        float x;
        float y;
    } cases[] = {{false, false, 78.0f, 32.0f}, {true, false, -78.0f, 32.0f}, {false, true, 78.0f, -32.0f}};
    for (const auto &c : cases)
    {
        CCannedChatMessageDisplay *bubble = Bubble(c.mirrorX, c.mirrorY);
        bubble->ShowMessage(0, 0);
        ASSERT_NE(bubble->GetText(), nullptr);
        EXPECT_FLOAT_EQ(bubble->GetText()->GetPosition().x, c.x);
        EXPECT_FLOAT_EQ(bubble->GetText()->GetPosition().y, c.y);
    }
}

TEST_F(CannedChatMessageDisplayTest, ADisabledBubbleShowsNothing)
{
    CCannedChatMessageDisplay *bubble = Bubble(false, false);
    bubble->SetEnabled(false);
    // The phrase is valid, so it is the disabled state that keeps the text from being made and the
    // popper from starting.
    bubble->ShowMessage(0, 0);
    EXPECT_EQ(bubble->GetText(), nullptr);
    EXPECT_EQ(bubble->GetPopper()->GetState(), ePoppingState_Hidden);
}
} // namespace CannedChatMessageDisplayTests

namespace CannedChatMessageDisplayTests
{
TEST_F(CannedChatMessageDisplayTest, AFaceShowsItsAuthoredAnimationInARoundBubble)
{
    CCannedChatMessageDisplay *bubble = Bubble(false, false);
    bubble->ShowMessage(1, 0);
    EXPECT_EQ(bubble->GetText(), nullptr);
    // Must be fatal, because front() below is undefined on an empty list.
    ASSERT_EQ(bubble->GetPopper()->GetChildren().size(), 1u);
    CBasePositionableObject &group = bubble->GetPopper()->GetChildren().front();
    // The round bubble and the face.
    EXPECT_EQ(group.GetChildren().size(), 2u);
    EXPECT_FLOAT_EQ(group.GetChildren().back().GetPosition().x, 55.0f);
}
} // namespace CannedChatMessageDisplayTests
