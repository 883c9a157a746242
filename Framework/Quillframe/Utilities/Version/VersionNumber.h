#pragma once

#include <cstdint>
#include <string>

// The application's version "major.minor.patch" as its parts, one comparable
// number (major * 10000 + minor * 100 + patch: 1.2.3 is 10203) and display
// text. The number orders versions correctly while minor and patch stay below 100.
struct SVersionNumber
{
    SVersionNumber() = default;
    explicit SVersionNumber(int32_t v);

    // Splits v into its parts (each kept in 8 bits) and refreshes the text.
    void Set(int32_t v);
    int32_t GetValue() const;
    // "1.2.3", or "1.2" when the patch is 0.
    std::string ToString() const;
    // "1.2".
    std::string GetMajorMinorString() const;

    // The comparable number of a dotted version text such as "3.1" or "3.1.0":
    // parts after the third are ignored, a missing part counts 0 and a part
    // that is no number reads 0.
    static int32_t ValueFromText(const std::string &text);

    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t patch = 0;
    // The value last given to Set.
    int32_t value = 0;
    std::string text;
};
