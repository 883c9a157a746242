#pragma once

#include "Math/MathematicTypes/Vec3.h"

#include <cstdint>
#include <memory>

class CPerlinNoise;

// Trauma-driven shake. The owner raises the trauma (kept within 0 to 1 by the
// owner) when something violent happens; each Update lets it decay and
// produces an offset and an angle from four noise channels, scaled by the
// square of the trauma, so small knocks barely move and big hits die away
// smoothly. Main thread.
class CShake
{
public:
    // angleAmplitude is in the target's angle unit (degrees for positionable
    // objects); decay is trauma lost per second.
    CShake(const CVec3 &translationAmplitudes, uint32_t seed, float angleAmplitude, float decay);
    virtual ~CShake();

    CShake(const CShake &) = delete;
    CShake &operator=(const CShake &) = delete;

    // dt in seconds. The noise time always advances; the outputs change only
    // while there is trauma and become exactly 0 in the frame it runs out.
    void Update(const float &dt);

    float GetTrauma() const { return m_trauma; }
    void SetTrauma(float trauma) { m_trauma = trauma; }
    const CVec3 &GetOffset() const { return m_offset; }
    float GetAngle() const { return m_angle; }
    double GetTime() const { return m_time; }

private:
    std::unique_ptr<CPerlinNoise> m_noiseX;
    std::unique_ptr<CPerlinNoise> m_noiseY;
    std::unique_ptr<CPerlinNoise> m_noiseZ;
    std::unique_ptr<CPerlinNoise> m_noiseAngle;
    CVec3 m_amplitudes;
    float m_angleAmplitude;
    float m_decay;
    float m_trauma = 0.0f;
    double m_time = 0.0;
    CVec3 m_offset;
    float m_angle = 0.0f;
};
