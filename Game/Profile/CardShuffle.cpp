#include "Game/Profile/CardShuffle.h"

#include <cstdint>
#include <utility>

namespace
{
constexpr std::uint64_t kOutputCount = std::uint64_t {1} << 32; // the generator gives whole 32-bit words

// Uniform in 0..bound from whole generator outputs, the same on every library: words in the partial block
// at the top are drawn again, so every value has the same number of words.
std::uint64_t DrawUpTo(std::mt19937 &generator, std::uint64_t bound)
{
    const std::uint64_t range = bound + 1;
    const std::uint64_t limit = kOutputCount - kOutputCount % range;
    for (;;)
    {
        const std::uint64_t word = generator();
        if (word < limit)
            return word % range;
    }
}
} // namespace

void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last, std::mt19937 &generator)
{
    const auto count = static_cast<std::uint64_t>(last - first);
    if (count < 2)
        return;
    for (std::uint64_t i = 0; i + 1 < count; ++i)
    {
        const std::uint64_t j = DrawUpTo(generator, count - 1 - i);
        if (j != 0)
            std::swap(first[static_cast<std::ptrdiff_t>(i)], first[static_cast<std::ptrdiff_t>(i + j)]);
    }
}
