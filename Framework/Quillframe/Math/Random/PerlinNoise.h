#pragma once

#include "Math/Random/RandomNumberGenerator.h"

#include <cstdint>
#include <vector>

// Improved gradient noise summed over octaves. A non-zero seed shuffles the
// permutation so that instances differ but repeat exactly for equal seeds;
// seed 0 keeps the reference permutation. Main thread.
class CPerlinNoise
{
public:
    // Octave i samples at 2^i times the coordinates with weight persistence^i,
    // the weights normalised to sum to 1.
    CPerlinNoise(int octaves, uint32_t seed, double persistence);

    // One octave, about -1 to 1; 0 at integer coordinates.
    double Noise(double x, double y, double z) const;
    // The weighted octave sum; 0 without octaves.
    double Sample(double x, double y, double z) const;
    // Sample in a fixed plane z = 48454.5.
    double Sample2(double x, double y) const;

private:
    int m_octaves;
    std::vector<int> m_frequencies;
    std::vector<double> m_amplitudes;
    // The 256-entry permutation twice over, so lookups never wrap.
    std::vector<int> m_permutation;
    CRandomNumberGenerator m_generator;
};
