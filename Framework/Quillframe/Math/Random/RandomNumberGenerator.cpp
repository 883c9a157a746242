/*
 * Each Next call advances the engine, so call order decides the values.
 */
#include "Math/Random/RandomNumberGenerator.h"

CRandomNumberGenerator::CRandomNumberGenerator(uint32_t seed) : m_engine(seed)
{
}

uint32_t CRandomNumberGenerator::Next()
{
    return static_cast<uint32_t>(m_engine());
}
