/*
 * Checks conversion, interpolation and arithmetic of the small vector and colour types, mostly
 * with values that floats hold exactly, so that plain equality is enough.
 */
#include "Math/MathematicTypes/ColourF.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/MathematicTypes/Vec2i.h"

#include <gtest/gtest.h>

TEST(VectorTypes, Vec2iTruncatesTowardZero)
{
    EXPECT_EQ(CVec2i(CVec2(2.9f, -2.9f)), CVec2i(2, -2));
    // Rounding down would turn -0.5 into -1; truncation gives 0 on both sides of zero.
    EXPECT_EQ(CVec2i(CVec2(-0.5f, 0.5f)), CVec2i(0, 0));
}

TEST(VectorTypes, Lerp)
{
    EXPECT_EQ(Lerp(CVec2(0.0f, 10.0f), CVec2(4.0f, 20.0f), 0.25f), CVec2(1.0f, 12.5f));
    EXPECT_EQ(Lerp(CColourF(0, 0, 1, 1), CColourF(1, 0.5f, 0, 1), 0.5f), CColourF(0.5f, 0.25f, 0.5f, 1.0f));
}

TEST(VectorTypes, Vec2Arithmetic)
{
    CVec2 v(3.0f, 4.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.Normalised(), CVec2(0.6f, 0.8f));
    // The zero vector has no direction: it stays zero instead of becoming NaN from a division by
    // its length 0.
    EXPECT_EQ(CVec2().Normalised(), CVec2());
    EXPECT_EQ(v * CVec2(2.0f, 0.5f), CVec2(6.0f, 2.0f));
    v += CVec2(1.0f, 1.0f);
    EXPECT_EQ(v, CVec2(4.0f, 5.0f));
    EXPECT_EQ(v.Dot(CVec2(1.0f, -1.0f)), -1.0f);
}
