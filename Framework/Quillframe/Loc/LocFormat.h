#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Translated texts can arrive by download and are used as printf formats; a
// pattern is only used when its conversions fit what the call passes.
namespace LocFormat
{
// One argument of a checked format: a number or a text.
struct SArgument
{
    SArgument(int value) : number(value) {}
    SArgument(const char *value) : isText(true), text(value != nullptr ? value : "") {}
    SArgument(std::string value) : isText(true), text(std::move(value)) {}
    // An unsigned 64-bit number: fits o u x X, with or without an "l" or "ll" length.
    static SArgument Unsigned(std::uint64_t value)
    {
        SArgument arg(0);
        arg.isWide = true;
        arg.wide = value;
        return arg;
    }
    // A signed 64-bit number: fits d i, with or without an "l" or "ll" length.
    static SArgument Signed(std::int64_t value)
    {
        SArgument arg(0);
        arg.isSignedWide = true;
        arg.signedWide = value;
        return arg;
    }

    bool isText = false;
    int number = 0;
    std::string text;
    bool isWide = false;
    std::uint64_t wide = 0;
    bool isSignedWide = false;
    std::int64_t signedWide = 0;
};

// True when every conversion of pattern reads one of the first argumentCount
// int arguments: "%%", or "%" with an optional position ("%2$d", then for
// every conversion, covering 1..n without gaps), flags, a width and a
// precision of at most three digits each, and one of d i o u x X c. Fewer
// conversions than arguments is fine.
bool FitsIntArguments(const std::string &pattern, size_t argumentCount);
// The same rule for mixed arguments: a number takes d i o u x X c, a text takes s, an unsigned 64-bit
// number o u x X and a signed one d i, both after an optional "l" or "ll" (no other conversion takes a length).
bool FitsArguments(const std::string &pattern, const std::vector<SArgument> &args);
// The pattern with its conversions replaced by the arguments; empty when it does not fit them. The pattern
// itself never reaches printf: each number is formatted on its own from the checked conversion, and a text
// is copied (cut at its precision on a character boundary, padded to its width).
std::string FormatArguments(const std::string &pattern, const std::vector<SArgument> &args);
}
