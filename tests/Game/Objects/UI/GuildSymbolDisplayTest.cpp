/*
 * Checks how a guild symbol is randomised from one catalogue of parts per layer, where locked
 * parts count only if the player has unlocked them. Small JSON catalogues and a fixed draw in
 * place of a random generator make each result predictable. Layers without a usable part keep
 * their old value and are logged.
 */
#include "Game/Objects/UI/GuildSymbolDisplay.h"

#include "Game/Factories/GuildSymbolComponentDataList.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Builds a catalogue from a JSON array. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<CGuildSymbolComponentDataList> Catalogue(const std::string &parts)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(parts, value)) << parts;
    auto catalogue = std::make_unique<CGuildSymbolComponentDataList>();
    EXPECT_TRUE(catalogue->RebuildCache(value.get_array(), false));
    return catalogue;
}

// Layer 1 holds only locked parts; layer 2 a locked part the player unlocked beside an open one.
TEST(GuildSymbolDisplay, RandomiseTakesOnlyThePartsThePlayerMayUse)
{
    const auto open = Catalogue(R"([{"ID":"a0"},{"ID":"b0"},{"ID":"c0"}])");
    const auto locked = Catalogue(R"([{"ID":"l1","Locked":true},{"ID":"m1","Locked":true}])");
    const auto mixed = Catalogue(R"([{"ID":"l2","Locked":true},{"ID":"o2"}])");
    // These are plain pointers, so the catalogues above must outlive them. The null entry is a
    // layer with no catalogue, which is handled like one with no usable part.
    const NGuild::tSymbolCatalogues catalogues {open.get(), locked.get(), mixed.get(), nullptr};
    struct SCase
    {
        std::uint32_t draw;
        std::vector<std::string> unlocked;
        std::array<std::string, 4> layers;
    };
    // The draw picks among the usable parts only. Draw 4 over three parts gives b0, as 4 mod 3 is
    // 1; with l2 unlocked, layer 2 has two candidates, so draw 0 gives l2 and draw 1 gives o2.
    const SCase cases[] = {
        {0, {}, {"a0", "keep1", "o2", "keep3"}},
        {1, {}, {"b0", "keep1", "o2", "keep3"}},
        {4, {}, {"b0", "keep1", "o2", "keep3"}},
        {0, {"l2"}, {"a0", "keep1", "l2", "keep3"}},
        {1, {"l2", "m1"}, {"b0", "m1", "o2", "keep3"}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.draw);
        NGuild::SGuildSymbol symbol;
        symbol.layers = {"keep0", "keep1", "keep2", "keep3"};
        CLogCapture log;
        std::vector<std::uint32_t> bounds;
        NGuild::RandomiseSymbol(symbol, catalogues, c.unlocked, [&](std::uint32_t bound) {
            bounds.push_back(bound);
            return c.draw;
        });
        EXPECT_EQ(symbol.layers, c.layers);
        // One report per layer without a part; the generator is asked only for layers with one.
        const std::size_t empty = c.layers[1] == "keep1" ? 2u : 1u;
        EXPECT_EQ(static_cast<std::size_t>(log.Count("No unlocked symbol pieces for layer")), empty) << log.Text();
        EXPECT_EQ(bounds.size(), 4u - empty);
    }
}
} // namespace
