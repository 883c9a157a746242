#pragma once

#include "Support/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace AudioTest
{
// OpenAL reads its driver list once per process: every audio test binary runs on the null driver unless the
// environment chooses another.
inline const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

inline void PutU32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutU16(std::string &out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// A RIFF WAVE file of 16-bit samples.
inline std::string MakeWave(const std::vector<int16_t> &samples, uint16_t channels, uint32_t frequency)
{
    std::string out = "RIFF";
    PutU32(out, static_cast<uint32_t>(36 + samples.size() * 2));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, channels);
    PutU32(out, frequency);
    PutU32(out, frequency * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<int16_t> Sine(double frequency, int rate, int frames, double amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    return out;
}

// A fresh folder holding "Assets/Audio", removed with the object.
class CTempAssets
{
public:
    CTempAssets() { std::filesystem::create_directories(m_folder.Path() / "Assets/Audio"); }
    void Write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(m_folder.Path() / "Assets/Audio" / name, std::ios::binary) << bytes;
    }
    std::string Root() const { return m_folder.Path().string(); }

private:
    CTempFolder m_folder {"qf_audio"};
};

// Largest normalised correlation of the left channel of a stereo render with the reference, over small delays.
inline double BestCorrelation(const std::vector<int16_t> &stereo, const std::vector<int16_t> &reference, int maxDelay)
{
    double best = 0.0;
    const size_t frames = stereo.size() / 2;
    for (int delay = 0; delay <= maxDelay; ++delay)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = static_cast<size_t>(delay); i < frames && i - delay < reference.size(); ++i)
        {
            const double x = stereo[i * 2];
            const double y = reference[i - static_cast<size_t>(delay)];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        if (xx > 0.0 && yy > 0.0)
            best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

// The mixer dithers its 16-bit output, so silence is a level of a few steps.
constexpr int kSilence = 4;

inline int PeakOf(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}
}
