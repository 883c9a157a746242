/*
 * Checks three tasks whose effect is something shown: a particle burst, a text with a time marker
 * and a sprite handed to a tower. The burst needs world steps to run out, while the sprite task
 * ends within its firing call. The text is checked without firing at all.
 */
#include "Game/Match/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Match/Weapons/WeaponTasks/ParticleEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"

#include "TaskWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class VisualTasksTest : public testing::Test
{
protected:
    STaskWorld m_world;
};
} // namespace

TEST_F(VisualTasksTest, AParticleBurstFliesOutAndItsTaskEndsOnceItHasDied)
{
    auto *task = m_world.Bind(new CParticleEffectTask);
    // The first draw after seed 3 is recorded and the seed set again. If the burst drew from the
    // same generator, the draw at the end of the test would differ.
    std::srand(3);
    const int expected = std::rand();
    std::srand(3);
    task->FireAt(nullptr, CVec2(40.0f, 30.0f), CVec2());
    ASSERT_EQ(task->GetBurstCount(), 1u);
    EXPECT_EQ(task->GetBursts().front()->GetParticles().size(), CParticleEffectTask::kParticlesPerBurst);
    int steps = 0;
    // The limit of 120 steps keeps a task that never ends from hanging the test.
    while (!task->IsTerminated() && steps < 120)
    {
        m_world.Step();
        ++steps;
    }
    EXPECT_TRUE(task->IsTerminated()) << "a task whose particles died ends and frees its place";
    // Particles live at most 0.3 s; the step after the last one died ends the task.
    EXPECT_LE(static_cast<float>(steps) * STaskWorld::kStep, 0.3f + 2.0f * STaskWorld::kStep);
    EXPECT_EQ(task->GetBurstCount(), 0u);
    EXPECT_EQ(std::rand(), expected) << "particles draw from their own generator";
}

TEST_F(VisualTasksTest, TheTimeMarkerShowsTheWholeSecondsHandedIn)
{
    CTextEffectTask text;
    text.SetText("Wait %time% s");
    EXPECT_EQ(text.GetDisplayedText(), "Wait 0 s");
    // Fractions are cut off and not rounded, so 2.9 shows as 2, and negative values are held at 0.
    text.SetValue(2.9f);
    EXPECT_EQ(text.GetInformedSeconds(), 2.0f);
    EXPECT_EQ(text.GetDisplayedText(), "Wait 2 s");
    text.SetValue(-1.0f);
    EXPECT_EQ(text.GetInformedSeconds(), 0.0f);
    // The text is never a format: conversions in it are shown as written.
    text.SetText("%s%n%d %time%%");
    text.SetValue(7.0f);
    // The marker takes both of its percent signs, so the one after it remains and the text ends in
    // 7%.
    EXPECT_EQ(text.GetDisplayedText(), "%s%n%d 7%");
    const std::unique_ptr<CWeaponTask> copy(text.Clone());
    EXPECT_EQ(copy->m_drawLayers, CTextEffectTask::kTextLayer);
    // The clone starts again at 0 although the original was told 7, so the informed time is not
    // copied.
    EXPECT_EQ(static_cast<CTextEffectTask &>(*copy).GetInformedSeconds(), 0.0f);
}

TEST_F(VisualTasksTest, AChildSpriteGoesToTheFiringTowerOnceAFiring)
{
    SCompoundSprite figure;
    figure.animation = std::make_unique<CAnimationSystem>(nullptr);
    auto *prototype = new CAddChildSprite;
    prototype->m_pDefinition = &figure;
    for (int shot = 1; shot <= 2; ++shot)
    {
        // A task ends with its firing, so each shot fires a new clone. The adopted count then
        // rises by one per shot.
        auto *task = m_world.Bind(static_cast<CAddChildSprite *>(prototype->Clone()));
        task->FireAt(nullptr, CVec2(), CVec2());
        EXPECT_TRUE(task->IsTerminated());
        EXPECT_EQ(m_world.tower.GetAdoptedChildCount(), static_cast<std::size_t>(shot));
    }
    // Without a weapon it only ends.
    auto *orphan = static_cast<CAddChildSprite *>(prototype->Clone());
    // The side is set by hand and the task added directly, which leaves it without a weapon to
    // lead it to the tower.
    orphan->m_pSide = &m_world.side;
    m_world.tasks.Add(orphan);
    orphan->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(orphan->IsTerminated());
    EXPECT_EQ(m_world.tower.GetAdoptedChildCount(), 2u);
    // The prototype was only cloned and never added to the world's tasks, so the test deletes it.
    delete prototype;
}
