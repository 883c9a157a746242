#include "Loc/LocFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kMaxDigits = 3;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads up to kMaxDigits digits; false when there are more.
bool ReadNumber(const std::string &pattern, size_t &i, size_t &value, size_t &digits)
{
    value = 0;
    digits = 0;
    while (i < pattern.size() && IsDigit(pattern[i]))
    {
        if (++digits > kMaxDigits)
            return false;
        value = value * 10 + static_cast<size_t>(pattern[i] - '0');
        ++i;
    }
    return true;
}

// What an argument is, for the checks of its conversion.
enum class EKind
{
    Number,
    Text,
    Wide,
    SignedWide,
};

// One piece of a pattern: literal text, or a conversion of one argument.
struct SPiece
{
    std::string literal;
    bool conversion = false;
    size_t argument = 0;
    // "%", flags, width and precision as written, without the position; then the conversion letter.
    std::string spec;
    char letter = 0;
    bool hasWidth = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    bool leftAligned = false;
};

// Splits the pattern into pieces, checking its shape and that each conversion suits its argument's kind
// (kinds[i]); false when it does not fit.
bool ParsePattern(const std::string &pattern, const std::vector<EKind> &kinds, std::vector<SPiece> &pieces)
{
    const size_t argumentCount = kinds.size();
    size_t conversions = 0;
    std::vector<bool> positionsUsed(argumentCount, false);
    bool anyPositional = false;
    SPiece literal;

    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] != '%')
        {
            literal.literal.push_back(pattern[i]);
            continue;
        }
        if (++i >= pattern.size())
            return false;
        if (pattern[i] == '%')
        {
            literal.literal.push_back('%');
            continue;
        }

        // "%n$": a number followed by "$" is a position, otherwise it was the width.
        size_t number = 0;
        size_t digits = 0;
        const size_t start = i;
        if (!ReadNumber(pattern, i, number, digits))
            return false;
        bool positional = false;
        SPiece piece;
        piece.conversion = true;
        if (digits > 0 && i < pattern.size() && pattern[i] == '$')
        {
            if (number == 0 || number > argumentCount)
                return false;
            positionsUsed[number - 1] = true;
            piece.argument = number - 1;
            positional = true;
            ++i;
        }
        else
        {
            i = start;
            piece.argument = conversions;
        }
        // printf does not allow numbered and plain conversions in one format.
        if (conversions > 0 && positional != anyPositional)
            return false;
        anyPositional = positional;

        piece.spec = "%";
        while (i < pattern.size() && pattern[i] != '\0' && std::strchr("-+ #0'", pattern[i]) != nullptr)
        {
            piece.leftAligned = piece.leftAligned || pattern[i] == '-';
            piece.spec.push_back(pattern[i++]);
        }
        const size_t widthStart = i;
        if (!ReadNumber(pattern, i, piece.width, digits))
            return false;
        piece.hasWidth = digits > 0;
        piece.spec.append(pattern, widthStart, i - widthStart);
        if (i < pattern.size() && pattern[i] == '.')
        {
            const size_t precisionStart = i++;
            if (!ReadNumber(pattern, i, piece.precision, digits))
                return false;
            piece.hasPrecision = true;
            piece.spec.append(pattern, precisionStart, i - precisionStart);
        }
        // A length ("l" or "ll") is read here and only fits a 64-bit argument, which is formatted with "ll".
        size_t length = 0;
        while (length < 2 && i < pattern.size() && pattern[i] == 'l')
        {
            ++length;
            ++i;
        }
        if (i >= pattern.size() || pattern[i] == '\0')
            return false;
        piece.letter = pattern[i];
        if (++conversions > argumentCount && !positional)
            return false;
        const EKind kind = piece.argument < argumentCount ? kinds[piece.argument] : EKind::Number;
        if (kind == EKind::Text && (length > 0 || piece.letter != 's'))
            return false;
        if (kind == EKind::Number && (length > 0 || std::strchr("diouxXc", piece.letter) == nullptr))
            return false;
        if (kind == EKind::Wide && std::strchr("ouxX", piece.letter) == nullptr)
            return false;
        if (kind == EKind::SignedWide && std::strchr("di", piece.letter) == nullptr)
            return false;
        if (!literal.literal.empty())
            pieces.push_back(std::move(literal));
        literal = SPiece();
        pieces.push_back(std::move(piece));
    }
    if (!literal.literal.empty())
        pieces.push_back(std::move(literal));

    if (anyPositional)
    {
        // Positions must cover 1..highest: printf cannot skip an argument it does not know.
        bool gap = false;
        for (const bool used : positionsUsed)
        {
            if (used && gap)
                return false;
            gap = gap || !used;
        }
    }
    return true;
}

std::vector<EKind> KindsOf(const std::vector<LocFormat::SArgument> &args)
{
    std::vector<EKind> kinds;
    kinds.reserve(args.size());
    for (const LocFormat::SArgument &arg : args)
        kinds.push_back(arg.isText         ? EKind::Text
                        : arg.isWide       ? EKind::Wide
                        : arg.isSignedWide ? EKind::SignedWide
                                           : EKind::Number);
    return kinds;
}

// At most `bytes` bytes of text, without cutting a UTF-8 sequence.
std::string CutOnCharacter(const std::string &text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The number of characters (UTF-8 sequences) of the text.
size_t CharacterCount(const std::string &text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}
}

namespace LocFormat
{
bool FitsIntArguments(const std::string &pattern, size_t argumentCount)
{
    std::vector<SPiece> pieces;
    return ParsePattern(pattern, std::vector<EKind>(argumentCount, EKind::Number), pieces);
}

bool FitsArguments(const std::string &pattern, const std::vector<SArgument> &args)
{
    std::vector<SPiece> pieces;
    return ParsePattern(pattern, KindsOf(args), pieces);
}

std::string FormatArguments(const std::string &pattern, const std::vector<SArgument> &args)
{
    std::vector<SPiece> pieces;
    if (!ParsePattern(pattern, KindsOf(args), pieces))
        return std::string();
    std::string out;
    for (const SPiece &piece : pieces)
    {
        if (!piece.conversion)
        {
            out += piece.literal;
            continue;
        }
        const SArgument &arg = args[piece.argument];
        if (arg.isText)
        {
            const std::string text = piece.hasPrecision ? CutOnCharacter(arg.text, piece.precision) : arg.text;
            const size_t length = CharacterCount(text);
            const std::string padding =
                piece.hasWidth && piece.width > length ? std::string(piece.width - length, ' ') : std::string();
            out += piece.leftAligned ? text + padding : padding + text;
            continue;
        }
        // A checked conversion of one number: flags, at most three digits of width and of precision.
        char buffer[1024];
        const std::string spec = piece.spec + (arg.isWide || arg.isSignedWide ? "ll" : "") + piece.letter;
        int written = 0;
        if (arg.isWide)
            written = std::snprintf(buffer, sizeof(buffer), spec.c_str(), static_cast<unsigned long long>(arg.wide));
        else if (arg.isSignedWide)
            written = std::snprintf(buffer, sizeof(buffer), spec.c_str(), static_cast<long long>(arg.signedWide));
        else
            written = std::snprintf(buffer, sizeof(buffer), spec.c_str(), arg.number);
        if (written > 0)
            out.append(buffer, std::min(static_cast<size_t>(written), sizeof(buffer) - 1));
    }
    return out;
}
}
