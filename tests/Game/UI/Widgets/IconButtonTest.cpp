/*
 * Drives an icon button directly, without pointer events: SetIcon and OnClicked choose the icon,
 * while ShowPressed and ShowReleased switch the flash. The results are read from the button's
 * child sprites and its icon index. Optional sprites are covered too, by leaving out their frames
 * and calling the same methods again.
 */
#include "Game/UI/Widgets/IconButton.h"

#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

namespace IconButtonTestDetail
{
// The tests compare the addresses of these frames with what the sprites return, so an instance has
// to outlive the buttons built from it.
struct SIconFrames
{
    SSpriteInfo face = drawable_test::MakeQuadFrame(48.0f, 48.0f);
    SSpriteInfo first = drawable_test::MakeQuadFrame(20.0f, 20.0f);
    SSpriteInfo second = drawable_test::MakeQuadFrame(20.0f, 20.0f);
    SSpriteInfo shine = drawable_test::MakeQuadFrame(44.0f, 44.0f);
    SSpriteInfo flash = drawable_test::MakeQuadFrame(52.0f, 52.0f);
};

// Turns the alpha byte into a fraction; one byte step is about 0.004, which the 0.01 tolerance of
// the caller absorbs.
float IconAlpha(const CIconButton &button) { return static_cast<float>(button.GetIconSprite()->GetColour(0).a) / 255.0f; }

TEST(IconButton, SetIconFallsBackToTheFirstIconAndDimsTheNoneState)
{
    CInput input;
    SIconFrames frames;
    CIconButton button(&input, "Recording", &frames.face, {&frames.first, &frames.second}, &frames.shine,
                       &frames.flash, true, 0.0f, 0.0f, "NO_SUCH_SOUND");
    struct SCase
    {
        int index;
        int shown;
        const SSpriteInfo *frame;
        float alpha;
    };
    // With two icons, 0 and 1 are icons and 2 is the dimmed state, which shows the first icon.
    // Both -1 and 3 are out of range and become 0. Since -1 follows the dimmed case, it also
    // checks that full alpha comes back.
    const SCase cases[] = {
        {1, 1, &frames.second, 1.0f}, {2, 2, &frames.first, CIconButton::kDimmedAlpha},
        {-1, 0, &frames.first, 1.0f}, {3, 0, &frames.first, 1.0f},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.index);
        EXPECT_EQ(button.SetIcon(entry.index), entry.shown);
        EXPECT_EQ(button.GetIconSprite()->GetSpriteInfo(), entry.frame);
        EXPECT_NEAR(IconAlpha(button), entry.alpha, 0.01f);
    }
    // An unknown sound gives a silent button.
    EXPECT_EQ(button.GetClickSound(), -1);
    // Completed clicks step through the icons, the dimmed state and back to the first.
    const int steps[] = {1, 2, 0, 1};
    // The table above ended on index 0, so the first click is expected to give 1.
    for (int expected : steps)
    {
        button.OnClicked();
        EXPECT_EQ(button.GetIcon(), expected);
    }
    // With cycling off a click leaves the index at 1, where the last step put it.
    button.m_cyclesIcons = false;
    button.OnClicked();
    EXPECT_EQ(button.GetIcon(), 1);
}

TEST(IconButton, FlashShowsOnlyWhileHeldAndChildrenStackFlashIconShine)
{
    CInput input;
    SIconFrames frames;
    CIconButton button(&input, "Music", &frames.face, {&frames.first}, &frames.shine, &frames.flash, true, 0.0f,
                       0.0f, "TAP");
    ASSERT_NE(button.GetFlashSprite(), nullptr);
    std::vector<const CBasePositionableObject *> order;
    for (const CBasePositionableObject &child : button.GetChildren())
        order.push_back(&child);
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], button.GetFlashSprite());
    EXPECT_EQ(order[1], button.GetIconSprite());
    EXPECT_EQ(order[2], button.GetShineSprite());
    EXPECT_FALSE(button.GetFlashSprite()->IsShown());
    button.ShowPressed();
    EXPECT_TRUE(button.GetFlashSprite()->IsShown());
    button.ShowReleased();
    EXPECT_FALSE(button.GetFlashSprite()->IsShown());

    // Without icons (or a null first one), shine or flash there is no such sprite; the button still works.
    CIconButton plain(&input, "Plain", &frames.face, {}, nullptr, nullptr, false, 0.0f, 0.0f, "TAP");
    EXPECT_EQ(plain.GetIconSprite(), nullptr);
    EXPECT_EQ(plain.GetShineSprite(), nullptr);
    EXPECT_EQ(plain.GetFlashSprite(), nullptr);
    EXPECT_TRUE(plain.GetChildren().empty());
    // These calls run with no child sprite to act on, so they also check that the button copes
    // with null ones.
    plain.ShowPressed();
    plain.ShowReleased();
    plain.OnClicked();
    EXPECT_EQ(plain.GetIcon(), 0);
    CIconButton nullFirst(&input, "NullFirst", &frames.face, {nullptr, &frames.second}, nullptr, nullptr, true, 0.0f,
                          0.0f, "TAP");
    // The second frame is valid, yet no icon sprite is made: the first entry decides.
    EXPECT_EQ(nullFirst.GetIconSprite(), nullptr);
}
}
