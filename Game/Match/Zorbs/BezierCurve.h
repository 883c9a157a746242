#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <vector>

// A cubic Bezier curve in the plane, sampled lazily into a table of 300 entries. Positions by parameter come
// from the table without interpolation, so GetPoint(1) is the last sample, B(299/300), and not P3.
// A value type: copies carry the table.
class CBezierCurve
{
public:
    static constexpr int kSampleCount = 300;

    CBezierCurve() = default;
    CBezierCurve(const CVec2 &p0, const CVec2 &p1, const CVec2 &p2, const CVec2 &p3);

    // The exact curve at t, single precision.
    CVec2 Evaluate(float t) const;
    // The sample for t, clamped to [0, 1] (NaN counts as 1).
    CVec2 GetPoint(float t);
    // The table's length measure at t1 minus that at t0. The measure adds, per sample, the change of the
    // sample's distance from the origin, not the distance between samples: movers advance by it.
    float GetLengthBetween(float t0, float t1);
    float GetLength();

    // These change the four points about the origin but leave a built table as it is: transform a curve
    // before its first lookup.
    void Rotate(float radians);
    void Scale(float factor);
    void MirrorY();

    const CVec2 &GetStart() const { return m_p0; }
    const CVec2 &GetEnd() const { return m_p3; }
    const CVec2 &GetControl1() const { return m_p1; }
    const CVec2 &GetControl2() const { return m_p2; }

private:
    struct SSample
    {
        float x;
        float y;
        float length;
    };

    void BuildTable();
    // Index of the sample for t; builds the table first when needed.
    int SampleIndex(float t);

    CVec2 m_p0;
    CVec2 m_p3;
    CVec2 m_p1;
    CVec2 m_p2;
    std::vector<SSample> m_samples;
    bool m_dirty = true;
};
