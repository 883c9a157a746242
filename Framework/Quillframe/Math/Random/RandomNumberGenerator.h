#pragma once

#include <boost/random/mersenne_twister.hpp>

#include <cstdint>

// The engine's seeded generator: exactly boost's mt11213b, so one seed gives
// one sequence on every device. Serves the noise permutations and the shake
// seeds. Not locked; one owner at a time.
class CRandomNumberGenerator
{
public:
    explicit CRandomNumberGenerator(uint32_t seed);
    virtual ~CRandomNumberGenerator() = default;

    uint32_t Next();

private:
    boost::random::mt11213b m_engine;
};
