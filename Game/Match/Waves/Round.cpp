/*
 * Keeps a round's waves and steps them together, each on its own clock. Length and ZOZ total come
 * from the wave data, so they stay the same while Zorbs spawn, whereas the finished state follows
 * the falling remaining counts.
 */
#include "Game/Match/Waves/Round.h"

#include "Game/Match/Waves/ZorbWave.h"

#include <algorithm>
#include <cstdint>
#include <limits>

CRound::CRound() = default;

CRound::~CRound() = default;

void CRound::AddWave(CZorbWave *wave, std::int32_t zoz)
{
    if (wave == nullptr)
        return;
    // The list owns the wave from here on, so the caller must not delete it.
    m_waves.emplace_back(wave);
    // Saturating: a round of huge waves must not overflow the total.
    const std::int64_t total = static_cast<std::int64_t>(m_zozTotal) + zoz;
    m_zozTotal = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                                    std::numeric_limits<std::int32_t>::max()));
}

void CRound::Process(const GameTime &time)
{
    for (const std::unique_ptr<CZorbWave> &wave : m_waves)
        wave->Process(time);
}

void CRound::SetSide(const SZorbWaveSide *side)
{
    for (const std::unique_ptr<CZorbWave> &wave : m_waves)
        wave->SetSide(side);
}

float CRound::GetLength() const
{
    float length = 0.0f;
    for (const std::unique_ptr<CZorbWave> &wave : m_waves)
    {
        // Waves overlap, so the latest end counts, not the sum: 0 + 10 s and 5 + 8 s give 13 s.
        const float end = wave->GetInfo().startTime + wave->GetInfo().duration;
        if (end > length)
            length = end;
    }
    return length;
}

bool CRound::IsFinished() const
{
    for (const std::unique_ptr<CZorbWave> &wave : m_waves)
    {
        if (wave->GetRemainingCount() > 0)
            return false;
    }
    return true;
}
