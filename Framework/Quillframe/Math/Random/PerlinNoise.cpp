/*
 * Computes repeatable gradient noise from a table holding the numbers 0 to 255 in mixed order. The
 * constructor fixes the frequencies, the weights and the table, and sampling just reads them.
 * Sample2 calls Sample, which calls Noise once per octave. Noise hashes the eight corners of a
 * lattice cell through the table, gets a gradient product for each from Grad and blends them with
 * weights from Fade.
 */
#include "Math/Random/PerlinNoise.h"

#include <cmath>

namespace
{
constexpr int kPermutationSize = 256;
constexpr double kSample2Plane = 48454.5;

// The reference permutation of the improved-noise paper.
constexpr int kReferencePermutation[kPermutationSize] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Rises from 0 to 1 with zero slope and curvature at both ends, so the noise joins smoothly across
// cell borders.
double Fade(double t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// The weight comes first here, unlike in the vector and colour Lerp functions.
double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

// The low four bits of the hash pick a gradient, and the result is its dot product with (x, y, z).
// For hash 5, u is x and v is z; bit 0 negates u, giving z - x.
double Grad(int hash, double x, double y, double z)
{
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

// The lattice cell (mod 256) of a coordinate. Through 64 bits so that large
// coordinates wrap instead of overflowing the int conversion.
int Cell(double floored)
{
    // The mask folds negative cells into range too: -1 becomes 255.
    return static_cast<int>(static_cast<long long>(floored) & 255);
}
}

CPerlinNoise::CPerlinNoise(int octaves, uint32_t seed, double persistence)
    : m_octaves(octaves > 0 ? octaves : 0), m_permutation(2 * kPermutationSize), m_generator(seed)
{
    double total = 0.0;
    for (int i = 0; i < m_octaves; ++i)
    {
        // The shift must fit in an int, which limits a 32-bit int to 31 octaves.
        m_frequencies.push_back(1 << i);
        m_amplitudes.push_back(std::pow(persistence, static_cast<double>(i)));
        total += m_amplitudes.back();
    }
    // Two octaves with persistence 0.5 start as 1 and 0.5 and become 2/3 and 1/3. Without octaves
    // the loop is empty, so the zero total never divides.
    for (double &amplitude : m_amplitudes)
    {
        amplitude /= total;
    }

    if (seed == 0)
    {
        for (int i = 0; i < kPermutationSize; ++i)
        {
            m_permutation[i] = kReferencePermutation[i];
        }
    }
    else
    {
        // Inside-out shuffle: builds a shuffled copy of the reference values in one pass.
        m_permutation[0] = kReferencePermutation[0];
        for (uint32_t i = 1; i < kPermutationSize; ++i)
        {
            // j lies between 0 and i. When it equals i, the entry is first copied onto itself and
            // then filled by the last assignment.
            const uint32_t j = m_generator.Next() % (i + 1);
            m_permutation[i] = m_permutation[j];
            m_permutation[j] = kReferencePermutation[i];
        }
    }
    // Noise adds a cell of up to 255 to an entry of up to 255 and then 1, so it reads as far as
    // index 511.
    for (int i = 0; i < kPermutationSize; ++i)
    {
        m_permutation[kPermutationSize + i] = m_permutation[i];
    }
}

double CPerlinNoise::Noise(double x, double y, double z) const
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    const int X = Cell(fx);
    const int Y = Cell(fy);
    const int Z = Cell(fz);
    // From here x, y and z are positions within the cell, from 0 up to 1, so the cells must be
    // taken beforehand.
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = Fade(x);
    const double v = Fade(y);
    const double w = Fade(z);

    const std::vector<int> &p = m_permutation;
    const int A = p[X] + Y;
    const int AA = p[A] + Z;
    const int AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y;
    const int BA = p[B] + Z;
    const int BB = p[B + 1] + Z;

    // Blends along x, then y, then z. Subtracting 1 measures the position from the far corner on
    // that axis.
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z)),
                     Lerp(u, Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1)),
                     Lerp(u, Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

double CPerlinNoise::Sample(double x, double y, double z) const
{
    double sum = 0.0;
    for (int i = 0; i < m_octaves; ++i)
    {
        const double frequency = m_frequencies[i];
        sum += m_amplitudes[i] * Noise(frequency * x, frequency * y, frequency * z);
    }
    return sum;
}

double CPerlinNoise::Sample2(double x, double y) const
{
    // At frequency 1 this plane lies midway between two lattice layers; doubling puts z on a whole
    // number, 96909 for the second octave.
    return Sample(x, y, kSample2Plane);
}
