/*
 * Supplies random numbers from a single generator that is created on first use. All draws advance
 * the same sequence, so an added or removed draw changes what later callers get.
 */
#include "Game/UI/Widgets/UIDecorationRandom.h"

#include "Math/Random/RandomNumberGenerator.h"

#include <optional>

namespace
{
constexpr std::uint32_t kDecorationSeed = 0x5EEDC0DEu;

std::optional<CRandomNumberGenerator> &DecorationSlot()
{
    static std::optional<CRandomNumberGenerator> generator;
    return generator;
}

CRandomNumberGenerator &DecorationGenerator()
{
    std::optional<CRandomNumberGenerator> &slot = DecorationSlot();
    // Without an earlier Seed call the constant seed applies, so the sequence is the same in each
    // run.
    if (!slot)
        slot.emplace(kDecorationSeed);
    return *slot;
}
}

void UIDecorationRandom::Seed(std::uint32_t seed)
{
    // Replaces any existing generator, so the sequence starts afresh.
    DecorationSlot().emplace(seed);
}

float UIDecorationRandom::Unit()
{
    // 24 bits, so the float never rounds up to 1.
    return static_cast<float>(DecorationGenerator().Next() >> 8) * (1.0f / 16777216.0f);
}

float UIDecorationRandom::Signed()
{
    // Maps 0 to -1 and 0.5 to 0.
    return Unit() * 2.0f - 1.0f;
}

std::uint32_t UIDecorationRandom::Below(std::uint32_t count)
{
    // The 64-bit product keeps the high bits: a draw of 0x80000000 with count 6 gives 3. A zero
    // count takes no draw.
    return count == 0 ? 0 : static_cast<std::uint32_t>(static_cast<std::uint64_t>(DecorationGenerator().Next()) *
                                                       count >> 32);
}
