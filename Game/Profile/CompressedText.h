#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A text as zlib data written six bits a character, "0" (48) to "o" (111), behind its bit count:
// "<bits>xa<payload>". The profile keeps its liked replay ids in this form.

std::string EncodeCompressedText(const std::string &text);

// The encoded text, or "" for anything that is not an encoded text or does not inflate. A last payload
// character missing altogether reads as zero bits, as older stored texts need.
std::string DecodeCompressedText(const std::string &encoded);

// Regroups the low bitCount bits of a stream of inputBits-wide units into outputBits-wide units, lowest bit
// first. Each input unit counts as ((unit - subtract) / divide) mod 256, units past the end as zero; each
// output unit, the last partial one included, becomes value * multiply + add. Gives ceil(bitCount /
// outputBits) units. Both widths must be 1 to 8.
std::vector<std::uint8_t> RegroupBits(const std::uint8_t *units, std::size_t unitCount, unsigned inputBits,
                                      unsigned outputBits, std::size_t bitCount, int subtract, int add, int divide,
                                      int multiply);
