/*
 * Builds, combines, inverts and applies 4x4 matrices in which element column * 4 + row holds the
 * given row and column. A point stands as a column to the right of the matrix, so in Multiply(a,
 * b) it is b that acts on the point first. For the same reason ScaleXY and TranslateXY take effect
 * before whatever the matrix already did.
 */
#include "Math/MathematicTypes/Matrix44.h"

#include "Platform/Shared/MathHelper.h"
#include "Math/MathematicTypes/Vec4.h"

#include <algorithm>

namespace
{
constexpr float kSingularDeterminant = 1e-5f;
}

void CMatrix44::SetIdentity()
{
    Init(true);
}

void CMatrix44::Init(bool identity)
{
    std::fill(m, m + 16, 0.0f);
    if (identity)
    {
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
}

void CMatrix44::Copy(const CMatrix44 &other)
{
    std::copy(other.m, other.m + 16, m);
}

// Maps left to -1 and right to 1, and likewise bottom to top and near to far. With left 0 and
// right 800, m[0] is 0.0025 and m[12] is -1, so x = 800 lands on 1. Opposite bounds must differ,
// because each difference is a divisor.
void CMatrix44::MakeOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    Init(false);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = 2.0f / (farPlane - nearPlane);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[15] = 1.0f;
}

void CMatrix44::MakeTranslationRotation(const CVec2 &position, float degrees)
{
    SetIdentity();
    m[12] = position.x;
    m[13] = position.y;
    if (degrees != 0.0f)
    {
        SetRotationZ(degrees);
    }
}

// Overwrites any scale held in these four elements, so a ScaleXY must come after it. At 90 degrees
// c is about 0 and s about 1, which turns (1, 0) into (0, 1).
void CMatrix44::SetRotationZ(const float &degrees)
{
    const float radians = MathHelper::DegreesToRadians(degrees);
    const float c = MathHelper::Cos(radians);
    const float s = MathHelper::Sin(radians);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void CMatrix44::ScaleXY(const CVec2 &scale)
{
    for (int i = 0; i < 4; ++i)
    {
        m[i] *= scale.x;
        m[4 + i] *= scale.y;
    }
}

// The offset passes through the current columns: on an identity scaled by 2, translating by (5, 0)
// adds 10 to m[12]. The first two columns are read but not changed, so the order of these four
// lines is free.
void CMatrix44::TranslateXY(const CVec2 &t)
{
    m[12] += t.x * m[0] + t.y * m[4];
    m[13] += t.x * m[1] + t.y * m[5];
    m[14] += t.x * m[2] + t.y * m[6];
    m[15] += t.x * m[3] + t.y * m[7];
}

CMatrix44 CMatrix44::Multiply(const CMatrix44 &a, const CMatrix44 &b)
{
    CMatrix44 result(false);
    for (int column = 0; column < 4; ++column)
    {
        const float *bc = b.m + column * 4;
        for (int row = 0; row < 4; ++row)
        {
            result.m[column * 4 + row] = a.m[row] * bc[0] + a.m[4 + row] * bc[1] + a.m[8 + row] * bc[2] + a.m[12 + row] * bc[3];
        }
    }
    return result;
}

bool CMatrix44::Invert(const CMatrix44 &source, CMatrix44 &destination)
{
    const float *s = source.m;
    // The cofactors are collected here first, so source and destination may be the same matrix,
    // and a rejected determinant leaves destination as it was.
    float inv[16];

    // Each entry is a signed 3x3 determinant stored in its transposed place: inv[4], for example,
    // is the cofactor of s[1].
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
              s[8] * s[1] * s[6] - s[8] * s[2] * s[5];

    // Expands along the first column of source, reusing four of the cofactors above.
    const float determinant = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
    // The negated comparison also rejects a NaN determinant. The limit ignores the matrix's scale:
    // scaling x, y and z by 0.02 gives 0.000008 and counts as singular.
    if (!(MathHelper::Abs(determinant) > kSingularDeterminant))
    {
        return false;
    }
    const float reciprocal = 1.0f / determinant;
    for (int i = 0; i < 16; ++i)
    {
        destination.m[i] = inv[i] * reciprocal;
    }
    return true;
}

// Takes the point's w as 1 and drops the resulting w, which is enough while the bottom row is 0,
// 0, 0, 1. The CVec4 operator below returns that w, but doesn't divide by it either.
CVec3 CMatrix44::TransformVec3(const CVec3 &p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

bool CMatrix44::operator==(const CMatrix44 &other) const
{
    // Exact comparison without a tolerance; a matrix that holds a NaN differs even from itself.
    return std::equal(m, m + 16, other.m);
}

CVec4 operator*(const CVec4 &v, const CMatrix44 &mat)
{
    const float *m = mat.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14], m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15]};
}
