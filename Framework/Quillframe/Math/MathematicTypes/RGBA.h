#pragma once

#include <cstdint>
#include <string>

class CColourF;

// A colour packed into one 32-bit word: bytes r, g, b, a in that memory order,
// so the packed value is r | g << 8 | b << 16 | a << 24. Vertex buffers hold it
// as their colour attribute, so it must stay four bytes.
class CRGBA
{
public:
    constexpr CRGBA() = default;
    constexpr CRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit CRGBA(uint32_t packed)
        : r(static_cast<uint8_t>(packed)), g(static_cast<uint8_t>(packed >> 8)),
          b(static_cast<uint8_t>(packed >> 16)), a(static_cast<uint8_t>(packed >> 24))
    {
    }
    // Each channel times 255, truncated.
    explicit CRGBA(const CColourF &colour);
    explicit CRGBA(const std::string &text) { *this = text; }

    // "r,g,b" or "r,g,b,a" in decimal (a defaults to 255); anything else is
    // logged and gives opaque white.
    CRGBA &operator=(const std::string &text);

    constexpr uint32_t GetPacked() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }
    constexpr void SetPacked(uint32_t packed) { *this = CRGBA(packed); }

    constexpr bool operator==(const CRGBA &o) const { return GetPacked() == o.GetPacked(); }
    constexpr bool operator!=(const CRGBA &o) const { return !(*this == o); }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

static_assert(sizeof(CRGBA) == 4, "CRGBA is a vertex attribute of four bytes");
