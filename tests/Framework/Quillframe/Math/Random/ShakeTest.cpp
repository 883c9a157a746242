/*
 * Drives the shake frame by frame and checks its offset, angle, trauma and running time. SetTrauma
 * starts a shake, and each Update advances the time, lowers the trauma and recomputes the outputs
 * from noise scaled by the squared trauma. The expected outputs are rebuilt from the random number
 * and noise classes, so a change in either of those shows up here too. The constructor takes the
 * largest offset per axis, the seed, the largest angle and the decay per second.
 */
#include "Math/Random/PerlinNoise.h"
#include "Math/Random/RandomNumberGenerator.h"
#include "Math/Random/Shake.h"

#include <gtest/gtest.h>

TEST(Shake, WithoutTraumaNothingMovesButTimeRuns)
{
    CShake shake(CVec3(30.0f, 30.0f, 30.0f), 99u, 10.0f, 0.5f);
    for (int i = 0; i < 100; ++i)
    {
        shake.Update(0.25f);
    }
    EXPECT_EQ(shake.GetOffset(), CVec3());
    EXPECT_EQ(shake.GetAngle(), 0.0f);
    // Time advances by the step times 10: 100 * 0.25 * 10 = 250. Since 0.25 is exact in binary, no
    // rounding error builds up.
    EXPECT_EQ(shake.GetTime(), 250.0);
}

TEST(Shake, OutputsScaleWithTheSquaredTraumaAfterDecay)
{
    const uint32_t seed = 7u;
    CShake shake(CVec3(30.0f, 20.0f, 10.0f), seed, 10.0f, 0.5f);
    shake.SetTrauma(1.0f);
    // Trauma falls by 0.5 * 0.1 to 0.95, and time moves on by 0.1 * 10 to 1.
    shake.Update(0.1f);
    EXPECT_FLOAT_EQ(shake.GetTrauma(), 0.95f);
    EXPECT_EQ(shake.GetTime(), 1.0);

    // The channels are noise instances seeded with the first draw and the three after it.
    CRandomNumberGenerator generator(seed);
    const uint32_t s = generator.Next();
    // The outputs use the trauma left after this update's decay, so the factor is 0.95 squared and
    // not 1.
    const float k = 0.95f * 0.95f;
    EXPECT_FLOAT_EQ(k, 0.9025f);
    // Each channel is twice its noise at the current time, times the factor, times that channel's
    // own maximum. The seeds s to s + 3 go to x, y, z and the angle in this order; swapping two
    // would change every seeded shake.
    EXPECT_EQ(shake.GetOffset().x, static_cast<float>(2.0 * CPerlinNoise(4, s, 0.5).Sample2(1.0, 0.0) * k * 30.0f));
    EXPECT_EQ(shake.GetOffset().y, static_cast<float>(2.0 * CPerlinNoise(4, s + 1, 0.5).Sample2(1.0, 0.0) * k * 20.0f));
    EXPECT_EQ(shake.GetOffset().z, static_cast<float>(2.0 * CPerlinNoise(4, s + 2, 0.5).Sample2(1.0, 0.0) * k * 10.0f));
    EXPECT_EQ(shake.GetAngle(), static_cast<float>(2.0 * CPerlinNoise(4, s + 3, 0.5).Sample2(1.0, 0.0) * k * 10.0f));
}

TEST(Shake, GoldenRun)
{
    CShake shake(CVec3(30.0f, 20.0f, 10.0f), 7u, 10.0f, 0.5f);
    shake.SetTrauma(1.0f);
    for (int i = 0; i < 10; ++i)
    {
        shake.Update(1.0f / 60.0f);
    }
    // Golden: ten frames at 60 Hz of the shake with seed 7.
    EXPECT_EQ(shake.GetTime(), 1.666666716337204);
    // Ten frames of 1/60 s at decay 0.5 take off 0.08333 in total.
    EXPECT_FLOAT_EQ(shake.GetTrauma(), 0.916666746f);
    EXPECT_EQ(shake.GetOffset(), CVec3(-7.6074543f, -1.21719015f, -0.29507786f));
    EXPECT_EQ(shake.GetAngle(), -0.645480216f);
}

TEST(Shake, StopsExactlyAtZeroTrauma)
{
    CShake shake(CVec3(30.0f, 30.0f, 30.0f), 3u, 10.0f, 0.5f);
    shake.SetTrauma(0.05f);
    // Leaves 0.05 - 0.5 * 0.033 = 0.0335, so the shake is still moving here.
    shake.Update(0.033f);
    EXPECT_NE(shake.GetOffset(), CVec3());
    // Decay 0.5 over 0.2 s takes 0.1: more than is left.
    shake.Update(0.2f);
    EXPECT_EQ(shake.GetTrauma(), 0.0f);
    EXPECT_EQ(shake.GetOffset(), CVec3());
    EXPECT_EQ(shake.GetAngle(), 0.0f);
    // A further update must neither push the trauma below zero nor bring the shake back.
    shake.Update(0.2f);
    EXPECT_EQ(shake.GetOffset(), CVec3());
}

TEST(Shake, EqualSeedsShakeAlike)
{
    CShake a(CVec3(30.0f, 30.0f, 30.0f), 1234u, 10.0f, 0.5f);
    CShake b(CVec3(30.0f, 30.0f, 30.0f), 1234u, 10.0f, 0.5f);
    a.SetTrauma(1.0f);
    b.SetTrauma(1.0f);
    for (int i = 0; i < 30; ++i)
    {
        a.Update(1.0f / 60.0f);
        b.Update(1.0f / 60.0f);
        // Stops at the first frame that differs, as later frames would only repeat the failure.
        ASSERT_EQ(a.GetOffset(), b.GetOffset());
        ASSERT_EQ(a.GetAngle(), b.GetAngle());
    }
}
