/*
 * Checks a card widget that turns between faces by playing one of several compound animations. The
 * fixture builds a card with two animations and three faces, and a pair table that gives the turn
 * from face 0 to face 1 animation 1; pairs missing from the table use animation 0. During a turn
 * the old face hangs on part 1 of the animation and the new one on part 2, while a face not in use
 * waits hidden in the card's holder. The tests advance time themselves by calling ProcessAll on
 * the root, so a flip can be examined midway.
 */
#include "platform/desktop/UIDriver.h"

#include "Game/UI/Widgets/FlipCard.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace FlipCardTestDetail
{
class CFlipCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = std::make_unique<CUIDriver>(CUIDriver::Headless());
        ASSERT_TRUE(m_driver->Launch());
        CTextureManager *textures = m_driver->GetGame().m_pTextureManager;
        ASSERT_NE(textures, nullptr);
        m_definition = textures->LoadCompound("Assets/JSON/UILayout/", "card_flip.json");
        ASSERT_NE(m_definition, nullptr);
        std::vector<CCompoundSprite *> animations;
        for (int i = 0; i < 2; ++i)
            animations.push_back(new CCompoundSprite(CVec2(), m_definition, nullptr));
        for (int i = 0; i < 3; ++i)
            m_faces.push_back(new CBasePositionableObject());
        CFlipCard::tPairs pairs;
        pairs[0][1] = 1;
        m_card = new CFlipCard(animations, m_faces, pairs);
        m_root.AddChild(m_card);
    }
    // The card and the faces below it hang in this tree. They go while m_driver, whose texture
    // manager loaded their layout, is still alive.
    void TearDown() override { m_root.DeleteChildren(); }

    void RunFlip()
    {
        // At most 60 steps of 0.05, or 3.0 of animation time, so a flip that never ends fails the
        // caller's checks instead of hanging the run.
        for (int frame = 0; frame < 60 && m_card->IsFlipping(); ++frame)
            m_root.ProcessAll(0.05f);
    }

    std::unique_ptr<CUIDriver> m_driver;
    SCompoundSprite *m_definition = nullptr;
    std::vector<CBasePositionableObject *> m_faces;
    CFlipCard *m_card = nullptr;
    CBasePositionableObject m_root;
};

TEST_F(CFlipCardTest, StartsOnFaceZeroAtTheEndOfItsFirstAnimation)
{
    EXPECT_EQ(m_card->GetCurrent(), 0u);
    EXPECT_TRUE(m_card->GetAnimations()[0]->IsShown());
    EXPECT_FALSE(m_card->GetAnimations()[1]->IsShown());
    // Part 2 is where an arriving face sits, so the card starts as if a flip to face 0 had just
    // ended.
    EXPECT_EQ(m_faces[0]->GetParent(), m_card->GetAnimations()[0]->FindPartById(2));
    EXPECT_TRUE(m_faces[0]->IsShown());
    EXPECT_EQ(m_faces[1]->GetParent(), m_card->GetHolder());
    EXPECT_FALSE(m_faces[1]->IsShown());
}

TEST_F(CFlipCardTest, FlipsOnceAndIgnoresTheCurrentFaceAnIndexPastTheLastAndAFlipInProgress)
{
    m_card->FlipTo(0);
    // With three faces the last valid index is 2.
    m_card->FlipTo(3);
    EXPECT_FALSE(m_card->IsFlipping());

    m_card->FlipTo(1);
    ASSERT_TRUE(m_card->IsFlipping());
    EXPECT_EQ(m_faces[0]->GetParent(), m_card->GetAnimations()[1]->FindPartById(1));
    EXPECT_EQ(m_faces[1]->GetParent(), m_card->GetAnimations()[1]->FindPartById(2));
    // Only the animation of the pair shows.
    EXPECT_FALSE(m_card->GetAnimations()[0]->IsShown());
    EXPECT_TRUE(m_card->GetAnimations()[1]->IsShown());
    m_card->FlipTo(2);
    // The request for face 2 was dropped, not queued: the target is still 1, and the flip ends
    // there.
    EXPECT_EQ(m_card->GetTarget(), 1u);

    RunFlip();
    EXPECT_FALSE(m_card->IsFlipping());
    EXPECT_EQ(m_card->GetCurrent(), 1u);
    EXPECT_FALSE(m_faces[0]->IsShown());
    EXPECT_EQ(m_faces[0]->GetParent(), m_card->GetHolder());

    // A pair missing from the table flips with animation 0 and joins the table.
    m_card->FlipTo(2);
    EXPECT_TRUE(m_card->GetAnimations()[0]->IsShown());
    // at() throws for a missing key, so the lookup itself cannot add the pair being checked.
    EXPECT_EQ(m_card->GetPairs().at(1).at(2), 0u);
    RunFlip();
    EXPECT_EQ(m_card->GetCurrent(), 2u);
}

TEST_F(CFlipCardTest, SetSideDuringAFlipFinishesTheFlipFirst)
{
    m_card->FlipTo(1);
    m_root.ProcessAll(0.05f);
    // One step of 0.05 leaves the flip midway, which is the state SetSide has to resolve.
    ASSERT_TRUE(m_card->IsFlipping());
    m_card->SetSide(2);
    EXPECT_FALSE(m_card->IsFlipping());
    EXPECT_EQ(m_card->GetCurrent(), 2u);
    // The face the flip turned away waits hidden again; the shown face is at the end pose of pair (1, 2).
    EXPECT_EQ(m_faces[0]->GetParent(), m_card->GetHolder());
    EXPECT_FALSE(m_faces[0]->IsShown());
    // Pair (1, 2) is not in the table, so this is animation 0, not the animation 1 that was
    // playing until SetSide.
    CCompoundSprite *shown = m_card->GetAnimations()[0];
    EXPECT_TRUE(shown->IsShown());
    EXPECT_EQ(m_faces[2]->GetParent(), shown->FindPartById(2));
    EXPECT_NEAR(shown->GetAnimation()->GetTime(), shown->GetAnimation()->GetLength(), 1e-3f);
    // Later processing changes nothing.
    m_root.ProcessAll(0.05f);
    EXPECT_EQ(m_card->GetCurrent(), 2u);

    // The current face again stays shown at the end pose of pair (2, 2).
    m_card->SetSide(2);
    EXPECT_EQ(m_card->GetCurrent(), 2u);
    EXPECT_TRUE(m_faces[2]->IsShown());
}

TEST_F(CFlipCardTest, ReplacingTheFaceOnDisplayPutsTheNewOneInItsPlace)
{
    // Read before the swap, while face 0 still hangs on the part that the new face has to take
    // over.
    CBasePositionableObject *part = m_faces[0]->GetParent();
    auto *fresh = new CBasePositionableObject();
    m_card->ReplaceSide(0, fresh);
    EXPECT_EQ(m_card->GetSides()[0], fresh);
    EXPECT_EQ(fresh->GetParent(), part);
}
}
