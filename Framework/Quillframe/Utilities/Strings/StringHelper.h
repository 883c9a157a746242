#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Free functions on 8-bit text (UTF-8 where it matters). None keeps state;
// all may be called from any thread.
namespace StringHelper
{
// printf-style formatting into a string. The format must be a literal or a
// trusted constant: text from outside is passed as an argument to "%s".
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The elements with the separator between each two; "" for none.
std::string Join(const std::vector<std::string> &parts, const std::string &separator);

// Appends the non-empty pieces between any of the delimiter characters.
size_t Tokenize(const std::string &text, const std::string &delimiters, std::vector<std::string> &out);
void Split(const std::string &text, const std::string &delimiters, std::vector<std::string> &out);
// Appends atoi of every non-empty piece (0 for a piece that is no number).
size_t SplitToInts(const std::string &text, char delimiter, std::vector<int32_t> &out);

// Every non-overlapping occurrence, left to right; the inserted text is not
// searched again. An empty search text matches nothing.
std::string Replace(const std::string &text, const std::string &find, const std::string &replacement);
size_t CountOccurrences(const std::string &text, const std::string &find);

// Empty or only spaces, tabs and line feeds.
bool IsBlank(const std::string &text);

// The unsigned number at the start of the text (after blanks), as stream extraction reads it; 0 when the text
// holds none, starts with a sign or the number does not fit.
std::uint64_t StringToUInt64(const std::string &text);
std::uint32_t StringToUInt(const std::string &text);
// Trimming removes space, tab, line feed, carriage return, vertical tab and form feed.
std::string TrimLeft(std::string text);
std::string TrimRight(std::string text);
std::string Trim(const std::string &text);

// Character by character through the default locale's ctype facet.
std::string ToLower(const std::string &text);
std::string ToUpper(const std::string &text);
// Case-insensitive strict weak ordering (C library tolower per byte).
bool LessNoCase(const std::string &a, const std::string &b);

// count code points from code point first; npos or any count past the end
// runs to the end. Malformed UTF-8 throws the utf8-cpp exceptions
// (utf8::not_enough_room, utf8::invalid_utf8, utf8::invalid_code_point).
std::string Utf8Substring(const std::string &text, size_t first, size_t count = std::string::npos);

// Splits at the last "/" or "\"; without one the directory is "".
void SplitPath(const std::string &path, std::string &directory, std::string &fileName);

// "1234567" with "," gives "1,234,567"; a leading "-" is kept in front.
std::string GroupDigits(const std::string &number, const std::string &separator);
std::string FormatThousands(uint32_t number, const std::string &separator);
// Fixed point with the given decimals, trailing fraction zeros and a bare "."
// removed; signed adds "+" to positive values.
std::string FormatFloat(int decimals, bool withSign, float value);

// Bytes are taken as signed chars widened to 32 bits, so bytes of 128 and
// above are sign-extended: stored hashes depend on it.
uint32_t HashFNV1a(const char *text, uint32_t offsetBasis, uint32_t prime);
// h = h * 33 XOR c, starting from 0.
uint32_t HashDJB(const char *text);

// Code point classes used to find line breaks.
bool IsNewline(uint32_t c);
bool IsTab(uint32_t c);
inline bool IsWhitespace(uint32_t c)
{
    return c == 9 || c == 10 || c == 32 || c == 160 || c == 12288;
}
bool IsBreakable(uint32_t c);
}

using GUIDBytes = std::array<uint8_t, 16>;

// A new random (version 4) universally unique identifier from the system's
// random source.
GUIDBytes CreateGUIDBytes();
// 32 lower-case hexadecimal digits, two per byte in byte order.
std::string GUIDBytesToString(const GUIDBytes &bytes);
