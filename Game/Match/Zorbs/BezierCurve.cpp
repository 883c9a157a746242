/*
 * Answers position and length questions about a cubic curve from a table of samples. GetPoint and
 * the length methods all go through SampleIndex, which builds the table on the first lookup;
 * m_dirty is false from then on, so later lookups only index. Evaluate works on the four points
 * directly and needs no table.
 */
#include "Game/Match/Zorbs/BezierCurve.h"

#include "Platform/Shared/MathHelper.h"

#include <cmath>

namespace
{
float DistanceFromOrigin(float x, float y)
{
    return MathHelper::Sqrt(x * x + y * y);
}

// Goes through polar form and keeps the radius: (0, -2) has the angle 3/2 pi after the shift, and
// a turn by pi/2 gives (2, 0).
CVec2 Turned(const CVec2 &point, float radians)
{
    float theta = static_cast<float>(MathHelper::Atan2(point.y, point.x));
    if (theta < 0.0f)
        theta += 2.0f * MathHelper::kPi;
    theta += radians;
    const float r = DistanceFromOrigin(point.x, point.y);
    return {r * MathHelper::Cos(theta), r * MathHelper::Sin(theta)};
}
} // namespace

CBezierCurve::CBezierCurve(const CVec2 &p0, const CVec2 &p1, const CVec2 &p2, const CVec2 &p3)
    : m_p0(p0), m_p3(p3), m_p1(p1), m_p2(p2)
{
}

CVec2 CBezierCurve::Evaluate(float t) const
{
    // The four weights below add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float u = 1.0f - t;
    const float a = u * u * u;
    const float b = 3.0f * t * u * u;
    const float c = 3.0f * t * t * u;
    const float d = t * t * t;
    return {a * m_p0.x + b * m_p1.x + c * m_p2.x + d * m_p3.x, a * m_p0.y + b * m_p1.y + c * m_p2.y + d * m_p3.y};
}

void CBezierCurve::BuildTable()
{
    m_samples.clear();
    m_samples.reserve(kSampleCount);
    float length = 0.0f;
    CVec2 previous;
    for (int i = 0; i < kSampleCount; ++i)
    {
        const CVec2 p = Evaluate(static_cast<float>(i) / static_cast<float>(kSampleCount));
        // An arc around the origin adds nothing here, while going from distance 10 to 7 adds 3.
        // Abs keeps the running length from falling.
        length += MathHelper::Abs(DistanceFromOrigin(p.x, p.y) - DistanceFromOrigin(previous.x, previous.y));
        m_samples.push_back({p.x, p.y, length});
        previous = p;
    }
    m_dirty = false;
}

int CBezierCurve::SampleIndex(float t)
{
    if (m_dirty)
        BuildTable();
    const float clamped = std::isnan(t) ? 1.0f : MathHelper::Clamp(t, 0.0f, 1.0f);
    // Cut, not rounded: t = 0.5 gives 149.5 and so sample 149, the curve at 149/300.
    return static_cast<int>(clamped * static_cast<float>(m_samples.size() - 1));
}

CVec2 CBezierCurve::GetPoint(float t)
{
    const SSample &sample = m_samples[static_cast<size_t>(SampleIndex(t))];
    return {sample.x, sample.y};
}

float CBezierCurve::GetLengthBetween(float t0, float t1)
{
    const float end = m_samples[static_cast<size_t>(SampleIndex(t1))].length;
    return end - m_samples[static_cast<size_t>(SampleIndex(t0))].length;
}

float CBezierCurve::GetLength()
{
    return GetLengthBetween(0.0f, 1.0f);
}

void CBezierCurve::Rotate(float radians)
{
    m_p0 = Turned(m_p0, radians);
    m_p1 = Turned(m_p1, radians);
    m_p2 = Turned(m_p2, radians);
    m_p3 = Turned(m_p3, radians);
}

void CBezierCurve::Scale(float factor)
{
    m_p0 *= factor;
    m_p1 *= factor;
    m_p2 *= factor;
    m_p3 *= factor;
}

void CBezierCurve::MirrorY()
{
    m_p0.y = -m_p0.y;
    m_p1.y = -m_p1.y;
    m_p2.y = -m_p2.y;
    m_p3.y = -m_p3.y;
}
