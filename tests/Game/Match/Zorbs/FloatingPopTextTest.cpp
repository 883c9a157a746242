/*
 * Checks a fixed pool of slots that show a burst, and optionally a bounty label, where a Zorb
 * popped. ShowPop takes the first free slot, Draw uses up the burst, and Update ages the label, so
 * a slot becomes free only when both are over. The bounty level decides whether new pops get a
 * label and which frame it uses. Burst angles come from a seeded generator and can be repeated.
 */
#include "Game/Match/Zorbs/FloatingPopText.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Support/TestFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr std::uint32_t kSlots = 40;
constexpr float kStep = 1.0f / 60.0f;

// The sheet "InGame" with the burst (10 units high) and the four bounty frames.
class FloatingPopTextTest : public testing::Test
{
protected:
    // The frames are added before the text is created, and m_textures is declared first so that it
    // outlives m_text.
    FloatingPopTextTest() : m_textures(nullptr, nullptr)
    {
        AddTestFrames(m_textures, "InGame",
                      {"pop", "bounty_white", "bounty_white_2", "bounty_white_3", "bounty_white_4"});
        m_text = std::make_unique<CFloatingPopText>(m_textures, kSlots);
    }

    std::string FrameName() const { return m_text->GetBountyFrame()->name; }

    CTextureManager m_textures;
    std::unique_ptr<CFloatingPopText> m_text;
};

TEST_F(FloatingPopTextTest, ABurstShowsForOneDrawWithoutBounty)
{
    m_text->ShowPop({30.0f, 40.0f});
    ASSERT_TRUE(m_text->IsActive(0));
    EXPECT_TRUE(m_text->GetPopSprite(0).IsShown());
    EXPECT_EQ(m_text->GetPopSprite(0).GetPosition(), (CVec2 {30.0f, 40.0f}));
    const float angle = m_text->GetPopSprite(0).GetAngle();
    // The angle is a whole number of degrees from 0 to 359.
    EXPECT_TRUE(angle >= 0.0f && angle < 360.0f && angle == static_cast<float>(static_cast<int>(angle)));
    EXPECT_FALSE(m_text->GetBountySprite(0).IsShown());

    // A full second of updates leaves the burst alone; the single Draw ends it.
    m_text->Update(1.0f);
    EXPECT_TRUE(m_text->IsActive(0)) << "Update does nothing without a bounty";
    m_text->Draw();
    EXPECT_FALSE(m_text->IsActive(0));
    EXPECT_FALSE(m_text->GetPopSprite(0).IsShown());
}

TEST_F(FloatingPopTextTest, TheFortyFirstPopOfAStepShowsNothing)
{
    // With 41 pops for 40 slots the last one is dropped, and slot n still holds the position of
    // pop n. No older burst is overwritten.
    for (std::uint32_t pop = 0; pop < kSlots + 1; ++pop)
        m_text->ShowPop({static_cast<float>(pop), 0.0f});
    EXPECT_EQ(m_text->CountActive(), kSlots);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(m_text->GetPopSprite(slot).GetPosition().x, static_cast<float>(slot));

    m_text->Update(1.0f);
    m_text->ShowPop({50.0f, 0.0f});
    EXPECT_EQ(m_text->CountActive(), kSlots) << "only drawing frees a burst";
    EXPECT_EQ(m_text->GetPopSprite(0).GetPosition().x, 0.0f);

    m_text->Draw();
    EXPECT_EQ(m_text->CountActive(), 0u);
    // All slots are free after the draw, so this pop lands in slot 0.
    m_text->ShowPop({99.0f, 0.0f});
    EXPECT_EQ(m_text->GetPopSprite(0).GetPosition().x, 99.0f) << "the first free slot";

    m_text->Reset();
    EXPECT_EQ(m_text->CountActive(), 0u);
}

TEST_F(FloatingPopTextTest, BountyLabelFadesInOverItsTime)
{
    // The level is set first because ShowPop gives a label only while the level is above 0.
    m_text->SetBountyLevel(1);
    m_text->ShowPop({30.0f, 40.0f});
    // The reference stays good through the loop below, as the sprite belongs to the slot and is
    // not created anew.
    const CSprite &label = m_text->GetBountySprite(0);
    EXPECT_TRUE(label.IsShown());
    // The label sits 12 units lower in y than the burst, at 28 for a pop at 40.
    EXPECT_EQ(label.GetPosition(), (CVec2 {30.0f, 40.0f - 12.0f}));
    EXPECT_EQ(label.GetSpriteInfo()->name, "bounty_white");

    m_text->Draw();
    EXPECT_TRUE(m_text->IsActive(0)) << "the label goes on after the burst";
    EXPECT_FALSE(m_text->GetPopSprite(0).IsShown());

    int steps = 0;
    // The value -1 marks that no alpha has been read yet, so first is taken only after the first
    // update.
    float first = -1.0f;
    float last = -1.0f;
    // The limit of 100 ends the loop should the slot never become free.
    while (m_text->IsActive(0) && steps < 100)
    {
        m_text->Update(kStep);
        ++steps;
        if (first < 0.0f)
            first = label.GetAlpha(0);
        last = label.GetAlpha(0);
    }
    // 24 steps of 1/60 second make 0.4 seconds. The alpha is near 1/24 after the first step and
    // full at the last.
    EXPECT_EQ(steps, 24);
    EXPECT_LT(first, 0.1f);
    EXPECT_GT(last, 0.99f);
}

TEST_F(FloatingPopTextTest, BountyLevels)
{
    m_text->SetBountyLevel(2);
    EXPECT_EQ(FrameName(), "bounty_white_2");
    // 2 + 3 would be 5 and is held at 4, the highest level.
    m_text->AddBountyLevel(3);
    EXPECT_EQ(m_text->GetBountyLevel(), 4u);
    EXPECT_EQ(FrameName(), "bounty_white_4");
    m_text->SetBountyLevel(9);
    EXPECT_EQ(m_text->GetBountyLevel(), 4u);
    // A 32-bit sum of 4 and this value would wrap round to 3, so the cap has to be applied without
    // adding first.
    m_text->AddBountyLevel(0xFFFFFFFFu);
    EXPECT_EQ(m_text->GetBountyLevel(), 4u) << "no wrap";

    m_text->ShowPop({0.0f, 0.0f});
    EXPECT_TRUE(m_text->GetBountySprite(0).IsShown());
    // Level 0 also hides labels that are already showing, not just those of later pops.
    m_text->SetBountyLevel(0);
    EXPECT_FALSE(m_text->IsBountyShown());
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_FALSE(m_text->GetBountySprite(slot).IsShown());
    // With its label gone, slot 0 needs just this draw to be free for the next pop.
    m_text->Draw();
    m_text->ShowPop({1.0f, 0.0f});
    EXPECT_TRUE(m_text->GetPopSprite(0).IsShown()) << "bursts still show";
    EXPECT_EQ(FrameName(), "bounty_white_4") << "level 0 keeps the frame";
}

TEST_F(FloatingPopTextTest, AnglesFollowTheSeed)
{
    // A seed of 1 matches the fixture's object, which was made without naming a seed.
    CFloatingPopText same(m_textures, 3, 1);
    CFloatingPopText other(m_textures, 3, 7);
    for (int pop = 0; pop < 3; ++pop)
    {
        m_text->ShowPop({});
        same.ShowPop({});
        other.ShowPop({});
    }
    bool differs = false;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(same.GetPopSprite(slot).GetAngle(), m_text->GetPopSprite(slot).GetAngle());
        // One differing slot is enough, since two seeds may give the same whole degree now and
        // then.
        differs = differs || other.GetPopSprite(slot).GetAngle() != same.GetPopSprite(slot).GetAngle();
    }
    EXPECT_TRUE(differs);
}
}
