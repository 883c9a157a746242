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
