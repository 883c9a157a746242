#include "Math/MathematicTypes/Matrix44.h"
#include "Math/MathematicTypes/Vec4.h"

#include <gtest/gtest.h>

namespace
{
CMatrix44 FromElements(const float (&elements)[16])
{
    CMatrix44 matrix;
    for (int i = 0; i < 16; ++i)
    {
        matrix[i] = elements[i];
    }
    return matrix;
}

void ExpectElements(const CMatrix44 &matrix, const float (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(matrix[i], expected[i]);
    }
}
}

TEST(Matrix44, IdentityAndInit)
{
    const CMatrix44 identity;
    ExpectElements(identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    CMatrix44 zero(true);
    zero.Init(false);
    ExpectElements(zero, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CMatrix44 copy(false);
    copy.Copy(identity);
    EXPECT_EQ(copy, identity);
}

TEST(Matrix44, MultiplyAppliesTheLeftMatrixToEachColumnOfTheRight)
{
    // a: element i holds i + 1, so column c is (4c + 1 .. 4c + 4).
    const CMatrix44 a = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // b's column i is the unit vector e(i + 1 mod 4): a * b picks a's columns shifted by one.
    const CMatrix44 b = FromElements({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0});
    ExpectElements(CMatrix44::Multiply(a, b), {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4});

    // A general product, worked by hand: column 0 of the result is
    // a * (1, 0, 2, 0) = a0 + 2 a2 = (19, 22, 25, 28).
    const CMatrix44 c = FromElements({1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 0, 1});
    ExpectElements(CMatrix44::Multiply(a, c),
                   {19, 22, 25, 28, 5, 6, 7, 8, 9, 10, 11, 12, 36, 44, 52, 60});
}

TEST(Matrix44, MultiplyOrderMatters)
{
    CMatrix44 translate;
    translate.MakeTranslationRotation(CVec2(10.0f, 20.0f), 0.0f);
    CMatrix44 scale;
    scale.ScaleXY(CVec2(2.0f, 3.0f));
    // Scale first, then translate.
    ExpectElements(CMatrix44::Multiply(translate, scale), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1});
    // Translate first, then scale the translation too.
    ExpectElements(CMatrix44::Multiply(scale, translate), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 20, 60, 0, 1});
}

TEST(Matrix44, InvertScaleAndTranslation)
{
    const CMatrix44 m = FromElements({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1});
    CMatrix44 inverse(false);
    ASSERT_TRUE(CMatrix44::Invert(m, inverse));
    ExpectElements(inverse, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, -5, -5, 0, 1});
    ExpectElements(CMatrix44::Multiply(m, inverse), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(Matrix44, InvertGeneralMatrix)
{
    // Hand-worked: this matrix has determinant 2 and an inverse of small
    // fractions, so every element is exact in float.
    const CMatrix44 m = FromElements({2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
    CMatrix44 inverse(false);
    ASSERT_TRUE(CMatrix44::Invert(m, inverse));
    ExpectElements(inverse, {0.5f, 0, 0, 0, -0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, -3, 1});
}

TEST(Matrix44, InvertRefusesSingularMatricesAndLeavesTheDestination)
{
    const CMatrix44 marker = FromElements({9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8});
    struct Case
    {
        const char *name;
        CMatrix44 source;
        bool invertible;
    };
    const Case cases[] = {
        {"zero", CMatrix44(false), false},
        // Determinant 1e-6: below the 1e-5 limit.
        {"tiny scale", FromElements({0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), false},
        {"repeated column", FromElements({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1}), false},
        // Determinant 1e-4: above the limit.
        {"small scale", FromElements({0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CMatrix44 destination = marker;
        EXPECT_EQ(CMatrix44::Invert(c.source, destination), c.invertible);
        if (!c.invertible)
        {
            EXPECT_EQ(destination, marker);
        }
    }
}

TEST(Matrix44, OrthoHasAPositiveDepthScale)
{
    CMatrix44 screen;
    screen.MakeOrtho(0.0f, 480.0f, 0.0f, 320.0f, -1.0f, 1.0f);
    ExpectElements(screen, {2.0f / 480.0f, 0, 0, 0, 0, 2.0f / 320.0f, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1});

    CMatrix44 skewed;
    skewed.MakeOrtho(-1.0f, 3.0f, -2.0f, 6.0f, 1.0f, 5.0f);
    ExpectElements(skewed, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.5f, 0, -0.5f, -0.5f, -1.5f, 1});
    // The corners of the view volume land on -1 and 1.
    const CVec3 low = skewed.TransformVec3(CVec3(-1.0f, -2.0f, 1.0f));
    const CVec3 high = skewed.TransformVec3(CVec3(3.0f, 6.0f, 5.0f));
    EXPECT_FLOAT_EQ(low.x, -1.0f);
    EXPECT_FLOAT_EQ(low.y, -1.0f);
    EXPECT_FLOAT_EQ(low.z, -1.0f);
    EXPECT_FLOAT_EQ(high.x, 1.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    EXPECT_FLOAT_EQ(high.z, 1.0f);
}

TEST(Matrix44, TranslationRotation)
{
    CMatrix44 unrotated;
    unrotated.MakeTranslationRotation(CVec2(3.0f, 4.0f), 0.0f);
    ExpectElements(unrotated, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 0, 1});

    CMatrix44 quarter;
    quarter.MakeTranslationRotation(CVec2(3.0f, 4.0f), 90.0f);
    EXPECT_NEAR(quarter[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(quarter[1], 1.0f);
    EXPECT_FLOAT_EQ(quarter[4], -1.0f);
    EXPECT_NEAR(quarter[5], 0.0f, 1e-6f);
    const CVec2 moved = quarter.TransformPoint(CVec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(moved.x, 3.0f);
    EXPECT_FLOAT_EQ(moved.y, 5.0f);

    // SetRotationZ touches nothing but the rotation part.
    CMatrix44 m = FromElements({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    m.SetRotationZ(180.0f);
    EXPECT_FLOAT_EQ(m[0], -1.0f);
    EXPECT_FLOAT_EQ(m[5], -1.0f);
    EXPECT_EQ(m[2], 9.0f);
    EXPECT_EQ(m[12], 9.0f);
}

TEST(Matrix44, ScaleAndTranslateEqualMultiplication)
{
    CMatrix44 base;
    base.MakeTranslationRotation(CVec2(5.0f, -7.0f), 30.0f);

    CMatrix44 scaled = base;
    scaled.ScaleXY(CVec2(2.0f, -3.0f));
    CMatrix44 scale;
    scale[0] = 2.0f;
    scale[5] = -3.0f;
    ExpectElements(scaled, CMatrix44::Multiply(base, scale).m);

    CMatrix44 translated = base;
    translated.TranslateXY(CVec2(4.0f, 6.0f));
    CMatrix44 translation;
    translation[12] = 4.0f;
    translation[13] = 6.0f;
    ExpectElements(translated, CMatrix44::Multiply(base, translation).m);
}

TEST(Matrix44, TransformsPoints)
{
    const CMatrix44 m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const CVec3 p = m.TransformVec3(CVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p, CVec3(1 + 10 + 27 + 13, 2 + 12 + 30 + 14, 3 + 14 + 33 + 15));

    const CVec2 q = m.TransformPoint(CVec2(1.0f, 2.0f));
    EXPECT_EQ(q, CVec2(1 + 10 + 13, 2 + 12 + 14));
    CVec2 into;
    m.TransformPointInto(CVec2(1.0f, 2.0f), into);
    EXPECT_EQ(into, q);

    // The vector's own w is ignored: the point is taken as (x, y, z, 1).
    const CVec4 v = CVec4(1.0f, 2.0f, 3.0f, 99.0f) * m;
    EXPECT_EQ(v, CVec4(51, 58, 65, 4 + 16 + 36 + 16));
}
