/*
 * Owns a round's waves and passes each step and side change to them in the order they were added.
 * Length and completion are worked out from the waves on every call, not stored.
 */
#include "Game/Objects/Waves/Round.h"

#include "Game/Objects/Waves/ZorbWave.h"

CRound::CRound() = default;

CRound::~CRound() = default;

void CRound::AddWave(CZorbWave *wave, std::int32_t zoz)
{
    if (wave == nullptr)
        return;
    m_waves.emplace_back(wave);
    m_zozTotal += zoz;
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
        // Waves may overlap, so the latest end counts, not the sum: 0 to 10 s and 5 to 8 s give
        // 10.
        const float end = wave->GetInfo().startTime + wave->GetInfo().duration;
        if (end > length)
            length = end;
    }
    return length;
}

// A round without waves counts as finished.
bool CRound::IsFinished() const
{
    for (const std::unique_ptr<CZorbWave> &wave : m_waves)
    {
        if (wave->GetRemainingCount() > 0)
            return false;
    }
    return true;
}
