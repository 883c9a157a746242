#pragma once

#include "Math/MathematicTypes/Vec2.h"
#include "Math/MathematicTypes/Vec3.h"

// A 4x4 float matrix, column-major: elements 0-3 are the first column and the
// translation sits in elements 12, 13 and 14, the layout GL expects.
class CMatrix44
{
public:
    // Identity.
    CMatrix44() { SetIdentity(); }
    explicit CMatrix44(bool identity) { Init(identity); }

    void SetIdentity();
    // Identity when true, all zero when false.
    void Init(bool identity);
    void Copy(const CMatrix44 &other);

    // Orthographic projection. The z scale is +2 / (far - near), not the
    // negative value of the classic GL matrix.
    void MakeOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // Identity translated to position, rotated about z by degrees (unless 0).
    void MakeTranslationRotation(const CVec2 &position, float degrees);
    // Writes only the 2x2 rotation part.
    void SetRotationZ(const float &degrees);
    // This matrix times a scale matrix: scales the first two columns.
    void ScaleXY(const CVec2 &scale);
    // This matrix times a translation matrix.
    void TranslateXY(const CVec2 &translation);

    // a * b: column i of the result is a applied to column i of b.
    static CMatrix44 Multiply(const CMatrix44 &a, const CMatrix44 &b);
    // General inverse by cofactors. A matrix whose determinant is not above
    // 1e-5 in magnitude counts as singular: false, destination untouched.
    static bool Invert(const CMatrix44 &source, CMatrix44 &destination);

    CVec3 TransformVec3(const CVec3 &p) const;
    // Inline: runs for every vertex of every sprite.
    CVec2 TransformPoint(const CVec2 &p) const
    {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    void TransformPointInto(const CVec2 &p, CVec2 &out) const { out = TransformPoint(p); }

    float &operator[](int index) { return m[index]; }
    const float &operator[](int index) const { return m[index]; }
    bool operator==(const CMatrix44 &other) const;
    bool operator!=(const CMatrix44 &other) const { return !(*this == other); }

    float m[16];
};
