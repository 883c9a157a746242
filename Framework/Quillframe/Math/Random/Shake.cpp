#include "Math/Random/Shake.h"

#include "Math/Random/PerlinNoise.h"
#include "Math/Random/RandomNumberGenerator.h"

namespace
{
constexpr int kOctaves = 4;
constexpr double kPersistence = 0.5;
// Noise time runs this many units per second.
constexpr float kTimeScale = 10.0f;
// Gain on the noise before the trauma and the amplitudes scale it.
constexpr double kNoiseGain = 2.0;
}

CShake::CShake(const CVec3 &translationAmplitudes, uint32_t seed, float angleAmplitude, float decay)
    : m_amplitudes(translationAmplitudes), m_angleAmplitude(angleAmplitude), m_decay(decay)
{
    CRandomNumberGenerator generator(seed);
    const uint32_t channelSeed = generator.Next();
    // Unsigned arithmetic: the channel seeds wrap at 2^32.
    m_noiseX = std::make_unique<CPerlinNoise>(kOctaves, channelSeed, kPersistence);
    m_noiseY = std::make_unique<CPerlinNoise>(kOctaves, channelSeed + 1u, kPersistence);
    m_noiseZ = std::make_unique<CPerlinNoise>(kOctaves, channelSeed + 2u, kPersistence);
    m_noiseAngle = std::make_unique<CPerlinNoise>(kOctaves, channelSeed + 3u, kPersistence);
}

CShake::~CShake() = default;

void CShake::Update(const float &dt)
{
    // The product stays single precision before it joins the double time.
    m_time += static_cast<double>(dt * kTimeScale);
    if (m_trauma <= 0.0f)
    {
        return;
    }
    m_trauma -= m_decay * dt;
    if (m_trauma < 0.0f)
    {
        m_trauma = 0.0f;
    }
    const float k = m_trauma * m_trauma;
    m_offset.x = static_cast<float>(kNoiseGain * m_noiseX->Sample2(m_time, 0.0) * k * m_amplitudes.x);
    m_offset.y = static_cast<float>(kNoiseGain * m_noiseY->Sample2(m_time, 0.0) * k * m_amplitudes.y);
    m_offset.z = static_cast<float>(kNoiseGain * m_noiseZ->Sample2(m_time, 0.0) * k * m_amplitudes.z);
    m_angle = static_cast<float>(kNoiseGain * m_noiseAngle->Sample2(m_time, 0.0) * k * m_angleAmplitude);
}
