#include "Utilities/ProfanityFilter/ProfanityText.h"

#include <array>
#include <cstdint>

// The helpers sit inside the namespace: a unity build joins this file with others that have helpers of the
// same names.
namespace ProfanityText
{
namespace
{
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// One UTF-8 sequence at text[i]: its character, and i moved past it; kNoCharacter (i moved by one) for a byte
// that starts no well-formed sequence (overlong forms, surrogates and characters past U+10FFFF included).
char32_t Decode(const std::string &text, size_t &i)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    }
    if (length == 0 || i + length > text.size())
    {
        ++i;
        return kNoCharacter;
    }
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
        {
            ++i;
            return kNoCharacter;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    {
        ++i;
        return kNoCharacter;
    }
    i += length;
    return c;
}

struct SRange
{
    char32_t first;
    char32_t last;
};

// Characters drawn as nothing: the soft hyphen, joiners, zero-width spaces, direction marks, embeddings,
// overrides and isolates, invisible operators, variation selectors, fillers, the byte-order mark, tags.
constexpr std::array kInvisible = {
    SRange {0x00AD, 0x00AD}, SRange {0x034F, 0x034F}, SRange {0x061C, 0x061C},   SRange {0x115F, 0x1160},
    SRange {0x17B4, 0x17B5}, SRange {0x180B, 0x180F}, SRange {0x200B, 0x200F},   SRange {0x202A, 0x202E},
    SRange {0x2060, 0x206F}, SRange {0x3164, 0x3164}, SRange {0xFE00, 0xFE0F},   SRange {0xFEFF, 0xFEFF},
    SRange {0xFFA0, 0xFFA0}, SRange {0xFFF9, 0xFFFB}, SRange {0x1D173, 0x1D17A}, SRange {0xE0000, 0xE007F},
    SRange {0xE0100, 0xE01EF},
};

// Control characters: C0 (new lines and tabs among them), DEL, C1, the line and paragraph separators.
constexpr std::array kControl = {
    SRange {0x0000, 0x001F},
    SRange {0x007F, 0x009F},
    SRange {0x2028, 0x2029},
};

// Combining marks: a letter with a mark written after it reads as the letter.
constexpr std::array kCombining = {
    SRange {0x0300, 0x036F}, SRange {0x1AB0, 0x1AFF}, SRange {0x1DC0, 0x1DFF},
    SRange {0x20D0, 0x20FF}, SRange {0xFE20, 0xFE2F},
};

template <size_t N> bool InRanges(const std::array<SRange, N> &ranges, char32_t c)
{
    for (const SRange &range : ranges)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

struct SLookalike
{
    char32_t first;
    char32_t last;
    char letter;
};

// Letters drawn like an ASCII letter: Latin with marks, Cyrillic and Greek.
constexpr std::array kLookalikes = {
    SLookalike {0x00C0, 0x00C5, 'a'}, SLookalike {0x00C7, 0x00C7, 'c'}, SLookalike {0x00C8, 0x00CB, 'e'},
    SLookalike {0x00CC, 0x00CF, 'i'}, SLookalike {0x00D0, 0x00D0, 'd'}, SLookalike {0x00D1, 0x00D1, 'n'},
    SLookalike {0x00D2, 0x00D6, 'o'}, SLookalike {0x00D8, 0x00D8, 'o'}, SLookalike {0x00D9, 0x00DC, 'u'},
    SLookalike {0x00DD, 0x00DD, 'y'}, SLookalike {0x00E0, 0x00E5, 'a'}, SLookalike {0x00E7, 0x00E7, 'c'},
    SLookalike {0x00E8, 0x00EB, 'e'}, SLookalike {0x00EC, 0x00EF, 'i'}, SLookalike {0x00F1, 0x00F1, 'n'},
    SLookalike {0x00F2, 0x00F6, 'o'}, SLookalike {0x00F8, 0x00F8, 'o'}, SLookalike {0x00F9, 0x00FC, 'u'},
    SLookalike {0x00FD, 0x00FD, 'y'}, SLookalike {0x00FF, 0x00FF, 'y'}, SLookalike {0x0100, 0x0105, 'a'},
    SLookalike {0x0106, 0x010D, 'c'}, SLookalike {0x010E, 0x0111, 'd'}, SLookalike {0x0112, 0x011B, 'e'},
    SLookalike {0x011C, 0x0123, 'g'}, SLookalike {0x0124, 0x0127, 'h'}, SLookalike {0x0128, 0x0131, 'i'},
    SLookalike {0x0134, 0x0135, 'j'}, SLookalike {0x0136, 0x0138, 'k'}, SLookalike {0x0139, 0x0142, 'l'},
    SLookalike {0x0143, 0x014B, 'n'}, SLookalike {0x014C, 0x0151, 'o'}, SLookalike {0x0154, 0x0159, 'r'},
    SLookalike {0x015A, 0x0161, 's'}, SLookalike {0x0162, 0x0167, 't'}, SLookalike {0x0168, 0x0173, 'u'},
    SLookalike {0x0174, 0x0175, 'w'}, SLookalike {0x0176, 0x0178, 'y'}, SLookalike {0x0179, 0x017E, 'z'},
    SLookalike {0x017F, 0x017F, 's'}, SLookalike {0x0391, 0x0391, 'a'}, SLookalike {0x0392, 0x0392, 'b'},
    SLookalike {0x0395, 0x0395, 'e'}, SLookalike {0x0396, 0x0396, 'z'}, SLookalike {0x0397, 0x0397, 'h'},
    SLookalike {0x0399, 0x0399, 'i'}, SLookalike {0x039A, 0x039A, 'k'}, SLookalike {0x039C, 0x039C, 'm'},
    SLookalike {0x039D, 0x039D, 'n'}, SLookalike {0x039F, 0x039F, 'o'}, SLookalike {0x03A1, 0x03A1, 'p'},
    SLookalike {0x03A4, 0x03A4, 't'}, SLookalike {0x03A5, 0x03A5, 'y'}, SLookalike {0x03A7, 0x03A7, 'x'},
    SLookalike {0x03B1, 0x03B1, 'a'}, SLookalike {0x03B5, 0x03B5, 'e'}, SLookalike {0x03B9, 0x03B9, 'i'},
    SLookalike {0x03BA, 0x03BA, 'k'}, SLookalike {0x03BD, 0x03BD, 'v'}, SLookalike {0x03BF, 0x03BF, 'o'},
    SLookalike {0x03C1, 0x03C1, 'p'}, SLookalike {0x03C4, 0x03C4, 't'}, SLookalike {0x03C5, 0x03C5, 'u'},
    SLookalike {0x03C7, 0x03C7, 'x'}, SLookalike {0x03C9, 0x03C9, 'w'}, SLookalike {0x0401, 0x0401, 'e'},
    SLookalike {0x0405, 0x0405, 's'}, SLookalike {0x0406, 0x0407, 'i'}, SLookalike {0x0408, 0x0408, 'j'},
    SLookalike {0x0410, 0x0410, 'a'}, SLookalike {0x0412, 0x0412, 'b'}, SLookalike {0x0415, 0x0415, 'e'},
    SLookalike {0x041A, 0x041A, 'k'}, SLookalike {0x041C, 0x041C, 'm'}, SLookalike {0x041D, 0x041D, 'h'},
    SLookalike {0x041E, 0x041E, 'o'}, SLookalike {0x0420, 0x0420, 'p'}, SLookalike {0x0421, 0x0421, 'c'},
    SLookalike {0x0422, 0x0422, 't'}, SLookalike {0x0423, 0x0423, 'y'}, SLookalike {0x0425, 0x0425, 'x'},
    SLookalike {0x0430, 0x0430, 'a'}, SLookalike {0x0432, 0x0432, 'b'}, SLookalike {0x0435, 0x0435, 'e'},
    SLookalike {0x043A, 0x043A, 'k'}, SLookalike {0x043C, 0x043C, 'm'}, SLookalike {0x043D, 0x043D, 'h'},
    SLookalike {0x043E, 0x043E, 'o'}, SLookalike {0x043F, 0x043F, 'n'}, SLookalike {0x0440, 0x0440, 'p'},
    SLookalike {0x0441, 0x0441, 'c'}, SLookalike {0x0442, 0x0442, 't'}, SLookalike {0x0443, 0x0443, 'y'},
    SLookalike {0x0445, 0x0445, 'x'}, SLookalike {0x0451, 0x0451, 'e'}, SLookalike {0x0455, 0x0455, 's'},
    SLookalike {0x0456, 0x0457, 'i'}, SLookalike {0x0458, 0x0458, 'j'}, SLookalike {0x0501, 0x0501, 'd'},
    SLookalike {0x051B, 0x051B, 'q'}, SLookalike {0x051D, 0x051D, 'w'},
};

// The ASCII character c reads as; 0 when it is none.
char Lookalike(char32_t c)
{
    // Full-width forms of the ASCII characters.
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char>(c - 0xFF01 + 0x21);
    // Circled letters, capital and small.
    if (c >= 0x24B6 && c <= 0x24E9)
        return static_cast<char>('a' + (c - 0x24B6) % 26);
    // Mathematical letters: styles of 26 capitals then 26 small letters each.
    if (c >= 0x1D400 && c <= 0x1D6A3)
        return static_cast<char>('a' + (c - 0x1D400) % 52 % 26);
    if (c >= 0x1D7CE && c <= 0x1D7FF)
        return static_cast<char>('0' + (c - 0x1D7CE) % 10);
    for (const SLookalike &lookalike : kLookalikes)
        if (c >= lookalike.first && c <= lookalike.last)
            return lookalike.letter;
    return 0;
}

// Latin letters with marks end before this: lookalikes from here on belong to other scripts.
constexpr char32_t kLatinLookalikesEnd = 0x0250;

// Space characters of every width; the ideographic one among them.
constexpr std::array kSpaces = {
    SRange {0x0020, 0x0020}, SRange {0x00A0, 0x00A0}, SRange {0x1680, 0x1680}, SRange {0x2000, 0x200A},
    SRange {0x202F, 0x202F}, SRange {0x205F, 0x205F}, SRange {0x3000, 0x3000},
};

// Full-width, circled and mathematical forms: Latin letters and digits in another dress.
bool IsStyledLatin(char32_t c)
{
    return (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0x24B6 && c <= 0x24E9) || (c >= 0x1D400 && c <= 0x1D6A3) ||
           (c >= 0x1D7CE && c <= 0x1D7FF);
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string Fold(const std::string &text)
{
    std::string folded;
    folded.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const size_t start = i;
        const char32_t c = Decode(text, i);
        if (c == kNoCharacter)
        {
            folded += text[start];
            continue;
        }
        if (InRanges(kInvisible, c) || InRanges(kCombining, c))
            continue;
        if (c < 0x80)
        {
            folded += LowerAscii(static_cast<char>(c));
            continue;
        }
        const char letter = Lookalike(c);
        if (letter != 0)
            folded += LowerAscii(letter);
        else
            folded.append(text, start, i - start);
    }
    return folded;
}

bool HasHiddenCharacters(const std::string &text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const char32_t c = Decode(text, i);
        if (c == kNoCharacter || InRanges(kControl, c) || InRanges(kInvisible, c))
            return true;
    }
    return false;
}
std::string NormaliseSpaces(const std::string &text)
{
    std::string normalised;
    normalised.reserve(text.size());
    bool space = false;
    size_t i = 0;
    while (i < text.size())
    {
        const size_t start = i;
        const char32_t c = Decode(text, i);
        if (c != kNoCharacter && InRanges(kSpaces, c))
        {
            space = !normalised.empty();
            continue;
        }
        if (space)
            normalised += ' ';
        space = false;
        normalised.append(text, start, i - start);
    }
    return normalised;
}

bool HasLookalikeLetters(const std::string &text)
{
    bool latin = false;
    bool disguised = false;
    size_t i = 0;
    while (i < text.size())
    {
        const char32_t c = Decode(text, i);
        if (c == kNoCharacter)
            continue;
        if (IsStyledLatin(c))
            return true;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            latin = true;
        else if (c >= 0x80 && Lookalike(c) != 0)
            (c < kLatinLookalikesEnd ? latin : disguised) = true;
    }
    return latin && disguised;
}
} // namespace ProfanityText
