/*
 * Builds, splits, searches, trims and hashes 8-bit strings, and makes random identifiers. The
 * helpers hold no changing state and lean on each other in small chains: Split and SplitToInts go
 * through Tokenize, Trim through IsBlank, TrimRight and TrimLeft, and the number formatters
 * through Format. Failure is mostly told by a plain result such as 0, an empty string or a fixed
 * message; Utf8Substring is the exception and lets the exceptions of utf8-cpp pass to the caller.
 */
#include "Utilities/Strings/StringHelper.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <random>

#include <sys/random.h>

namespace
{
// Shared by TrimLeft and TrimRight; IsBlank tests a shorter set of its own.
constexpr const char *kTrimCharacters = " \t\n\r\v\f";

// The byte as a signed char widened to 32 bits, as stored hashes expect.
uint32_t HashByte(char c)
{
    // The cast through signed char gives the same hash where plain char is unsigned: the byte 0xE9
    // becomes 0xFFFFFFE9 on every platform.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
}

namespace StringHelper
{
std::string Format(const char *format, ...)
{
    static const std::string emptyFormat = "Empty format string passed to StringHelper::Format()";
    static const std::string encodingError = "Encoding error when calling StringHelper::Format()";
    if (format == nullptr || format[0] == '\0')
        return emptyFormat;

    va_list args;
    va_start(args, format);
    va_list measure;
    // vsnprintf uses up the list it reads, so the measuring pass gets a copy and the writing pass
    // still finds the arguments.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        va_end(args);
        return encodingError;
    }
    std::string result(static_cast<size_t>(length), '\0');
    // The extra byte is the terminating zero, which lands on the string's own terminator: "%03u"
    // with 7 measures 3 and writes 4 bytes.
    const int written = std::vsnprintf(result.data(), static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    return written < 0 ? encodingError : result;
}

std::string Join(const std::vector<std::string> &parts, const std::string &separator)
{
    std::string result;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            result += separator;
        result += parts[i];
    }
    return result;
}

// Walks from delimiter to delimiter and skips the empty pieces: "a,,b" with "," appends "a" and
// "b" and returns 2. What out already held stays and is not counted. With no delimiters the whole
// text is one piece.
size_t Tokenize(const std::string &text, const std::string &delimiters, std::vector<std::string> &out)
{
    const size_t before = out.size();
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos)
        {
            out.push_back(text.substr(start));
            break;
        }
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out.size() - before;
}

void Split(const std::string &text, const std::string &delimiters, std::vector<std::string> &out)
{
    Tokenize(text, delimiters, out);
}

size_t SplitToInts(const std::string &text, char delimiter, std::vector<int32_t> &out)
{
    std::vector<std::string> pieces;
    Tokenize(text, std::string(1, delimiter), pieces);
    for (const std::string &piece : pieces)
        out.push_back(std::atoi(piece.c_str()));
    return pieces.size();
}

// The search resumes behind the match in the source text, so replacing "aa" by "b" in "aaa" gives
// "ba", and a replacement that contains the search text cannot loop.
std::string Replace(const std::string &text, const std::string &find, const std::string &replacement)
{
    if (find.empty())
        return text;
    std::string result;
    size_t start = 0;
    for (size_t found = text.find(find); found != std::string::npos; found = text.find(find, start))
    {
        result.append(text, start, found - start);
        result += replacement;
        start = found + find.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

size_t CountOccurrences(const std::string &text, const std::string &find)
{
    // An empty search text would match at the same place again without moving on, so it is
    // answered before the loop.
    if (find.empty())
        return 0;
    size_t count = 0;
    for (size_t found = text.find(find); found != std::string::npos; found = text.find(find, found + find.size()))
        ++count;
    return count;
}

bool IsBlank(const std::string &text)
{
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

std::uint64_t StringToUInt64(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos)
        return 0;
    std::uint64_t value = 0;
    // from_chars skips no blanks itself, hence the search for the first other character. It stops
    // at the first non-digit, so "42abc" gives 42, while a sign or an overflow sets the error and
    // gives 0.
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

std::uint32_t StringToUInt(const std::string &text)
{
    const std::uint64_t value = StringToUInt64(text);
    // 4294967295 still passes; 4294967296 gives 0 instead of being cut to its low 32 bits.
    return value <= UINT32_MAX ? static_cast<std::uint32_t>(value) : 0;
}

std::string TrimLeft(std::string text)
{
    // For a text of nothing but blanks the search gives npos, which the minimum turns into the
    // full length, so all of it goes.
    text.erase(0, std::min(text.find_first_not_of(kTrimCharacters), text.size()));
    return text;
}

std::string TrimRight(std::string text)
{
    const size_t last = text.find_last_not_of(kTrimCharacters);
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string Trim(const std::string &text)
{
    // A shortcut for the common blanks. A text of only "\r" gets past it and still comes out empty
    // through the two trims.
    if (IsBlank(text))
        return std::string();
    return TrimLeft(TrimRight(text));
}

std::string ToLower(const std::string &text)
{
    std::string result = text;
    // The temporary locale lives until the end of the statement, which keeps the facet reference
    // valid. It copies the global locale, so changing that changes the result, and bytes of a
    // multi-byte character are converted one by one.
    std::use_facet<std::ctype<char>>(std::locale()).tolower(result.data(), result.data() + result.size());
    return result;
}

std::string ToUpper(const std::string &text)
{
    std::string result = text;
    std::use_facet<std::ctype<char>>(std::locale()).toupper(result.data(), result.data() + result.size());
    return result;
}

bool LessNoCase(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values other than EOF, so bytes of 128 and above go
        // through unsigned char first.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Utf8Substring(const std::string &text, size_t first, size_t count)
{
    if (count == 0 || text.empty())
        return std::string();

    // This pass counts the code points of the whole text, so malformed bytes throw even when they
    // lie outside the wanted part.
    size_t length = 0;
    for (auto it = text.begin(); it != text.end(); ++length)
        utf8::next(it, text.end());
    if (first >= length)
        return std::string();
    // Clamping by subtraction keeps npos from overflowing, and the walks below stay inside the
    // text. For five code points, first 1 and count 10 leave 4.
    count = std::min(count, length - first);

    auto begin = text.begin();
    for (size_t i = 0; i < first; ++i)
        utf8::next(begin, text.end());
    auto end = begin;
    for (size_t i = 0; i < count; ++i)
        utf8::next(end, text.end());
    return std::string(begin, end);
}

void SplitPath(const std::string &path, std::string &directory, std::string &fileName)
{
    // The separator goes into neither part: "a/b.txt" gives "a" and "b.txt", "a/" gives an empty
    // file name.
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
    {
        directory.clear();
        fileName = path;
        return;
    }
    directory = path.substr(0, separator);
    fileName = path.substr(separator + 1);
}

// Expects a whole number: whatever follows the minus counts as a digit and is grouped from the
// right.
std::string GroupDigits(const std::string &number, const std::string &separator)
{
    const bool negative = !number.empty() && number[0] == '-';
    const std::string digits = negative ? number.substr(1) : number;
    const size_t n = digits.size();
    if (n <= 3)
        return number;

    std::string result = negative ? "-" : "";
    for (size_t i = 0; i < n; ++i)
    {
        result += digits[i];
        // True when the digits left after i are a multiple of three. With 7 digits the sum is 3 +
        // i, so i = 0 and 3 get a separator; i = 6 would too, but it is the last digit.
        if ((4 - n % 3 + i) % 3 == 0 && i + 1 != n)
            result += separator;
    }
    return result;
}

std::string FormatThousands(uint32_t number, const std::string &separator)
{
    std::string tail;
    while (number > 999)
    {
        // Groups are peeled off from the right and padded to three digits, so 1005 gives "1,005"
        // and not "1,5".
        tail = separator + Format("%03u", number % 1000) + tail;
        number /= 1000;
    }
    return Format("%u%s", number, tail.c_str());
}

std::string FormatFloat(int decimals, bool withSign, float value)
{
    // With no decimals there is no fraction to trim: "100" must stay "100".
    const int precision = std::max(decimals, 0);
    // printf takes a negative precision as none given and prints six decimals, hence the clamp to
    // 0. With the sign flag zero gets a plus as well.
    std::string result = withSign ? Format("%+.*f", precision, static_cast<double>(value))
                                  : Format("%.*f", precision, static_cast<double>(value));
    if (precision == 0 || result.find('.') == std::string::npos)
        return result;
    // Zeros go first and then the bare point: "1.50" becomes "1.5", "2.00" becomes "2." and then
    // "2".
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result;
}

// XOR comes before the multiplication, and the product wraps at 32 bits. A null or empty text
// returns the offset basis.
uint32_t HashFNV1a(const char *text, uint32_t offsetBasis, uint32_t prime)
{
    uint32_t hash = offsetBasis;
    for (const char *c = text; c != nullptr && *c != '\0'; ++c)
        hash = (hash ^ HashByte(*c)) * prime;
    return hash;
}

// "ab" gives 97 after the first byte, then 97 * 33 = 3201, XOR 98 = 3299. Null and empty text both
// give 0.
uint32_t HashDJB(const char *text)
{
    uint32_t hash = 0;
    for (const char *c = text; c != nullptr && *c != '\0'; ++c)
        hash = (hash * 33) ^ HashByte(*c);
    return hash;
}

bool IsNewline(uint32_t c)
{
    return c == 10;
}

bool IsTab(uint32_t c)
{
    return c == 9;
}

bool IsBreakable(uint32_t c)
{
    return IsWhitespace(c) || c == '-';
}
}

GUIDBytes CreateGUIDBytes()
{
    GUIDBytes bytes {};
    size_t filled = 0;
    while (filled < bytes.size())
    {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // carries on from the filled part. Other errors leave it for the fallback.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled < bytes.size())
    {
        // Kernels without getrandom: the library's device source.
        std::random_device device;
        // The fallback writes all 16 bytes anew, including those the loop had filled.
        for (uint8_t &byte : bytes)
            byte = static_cast<uint8_t>(device());
    }
    // RFC 4122: version 4 (random), variant 10xx.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10 and the rest stays random: 0xFF turns into 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    return bytes;
}

std::string GUIDBytesToString(const GUIDBytes &bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes)
    {
        // High half first, so 0x4B reads "4b".
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}
