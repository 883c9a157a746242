#include "Game/UI/Widgets/GuildSymbolDisplay.h"

#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/UI/Widgets/UIGameRun.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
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
    const NGuild::tSymbolCatalogues catalogues {open.get(), locked.get(), mixed.get(), nullptr};
    struct SCase
    {
        std::uint32_t draw;
        std::vector<std::string> unlocked;
        std::array<std::string, 4> layers;
    };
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
// The shipped catalogues on the launched game's textures: every layer has locked and unlocked parts whose
// layouts load in every style; an empty layer and an unknown part are not drawn.
TEST(GuildSymbolDisplay, TheShippedPartsDrawAndAnEmptyLayerIsLeftOut)
{
    UIGameRunSupport::CUIGameRun run;
    ASSERT_TRUE(run.loaded);
    CTextureManager *textures = run.game->GetSystemPointers()->m_pTextureManager;
    const auto children = [&](const std::array<std::string, 4> &layers, std::uint32_t style)
    {
        NGuild::SGuildSymbol symbol;
        symbol.layers = layers;
        std::unique_ptr<CBasePositionableObject> display(NGuild::BuildSymbolDisplay(symbol, textures, style));
        const std::size_t count = display->GetChildren().size();
        display->DeleteChildren();
        return count;
    };
    for (std::int32_t layer = 0; layer < CGuildSymbolComponentDataList::kLayerCount; ++layer)
    {
        SCOPED_TRACE(layer);
        const CGuildSymbolComponentDataList *catalogue = CGuildSymbolComponentDataList::GetLayerCatalogue(layer);
        ASSERT_NE(catalogue, nullptr);
        bool locked = false;
        bool open = false;
        for (std::uint32_t index = 0; index < catalogue->GetCount(); ++index)
        {
            const SGuildSymbolComponentInfo *part = catalogue->RecordAt(index);
            ASSERT_NE(part, nullptr);
            SCOPED_TRACE(part->id);
            (part->locked ? locked : open) = true;
            std::array<std::string, 4> layers;
            layers[static_cast<std::size_t>(layer)] = part->id;
            for (std::uint32_t style = 0; style < NGuild::kSymbolStyleCount; ++style)
                EXPECT_EQ(children(layers, style), part->spriteNames[style].empty() ? 1u : 2u) << style;
        }
        EXPECT_TRUE(locked && open);
    }
    // Layer 2 empty: three layers and the mask.
    EXPECT_EQ(children({"Shield", "Stripes", "", "Ribbon"}, NGuild::kSymbolStyle_Normal), 4u);
    EXPECT_EQ(children({"Shield", "Stripes", "", "Ribbon"}, NGuild::kSymbolStyle_Selected), 4u);
    // An unknown part is not drawn; a style out of range is reported and drawn as the normal one.
    CLogCapture log;
    EXPECT_EQ(children({"Shield", "NoSuchPart", "Dart", "Ribbon"}, 7), 4u);
    EXPECT_EQ(log.Count("Invalid clan symbol display style"), 1);
}
} // namespace
