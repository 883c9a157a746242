/*
 * Checks the bit-mask filters that decide which towers, zorbs and subtasks a weapon may act on,
 * and the JSON reading that fills them. An entry holds a kind, a mask and a mode, where mode 0
 * includes and mode 1 excludes. The first tests add entries by hand and ask Passes; the fixture
 * tests build entries from JSON through name tables that turn a name into a bit. They also look at
 * the state in which the shared property reader is left, since later reads depend on it.
 */
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Throws on text that does not parse, so a typing error in a case stops the test instead of
// passing as an empty object.
json_spirit::mObject Object(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

// Both ends are inclusive, and first > last gives 0. The one is 64 bits wide because shifting an
// int would not reach the upper half; last must stay below 64.
std::uint64_t Bits(int first, int last)
{
    std::uint64_t mask = 0;
    for (int bit = first; bit <= last; ++bit)
        mask |= std::uint64_t {1} << bit;
    return mask;
}

TEST(TowerTargetingFilter, AtLeastMasks)
{
    // A pair of levels takes bit first * 5 + second, with levels 0 to 4 on each path. At least (3,
    // 0) therefore covers 3 * 5 + 0 = 15 up to 4 * 5 + 4 = 24, and (4, 4) leaves bit 24 alone. A
    // level of 5 has no bit, so the mask is empty.
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(3, 0), Bits(15, 24));
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(0, 0), Bits(0, 24));
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(4, 4), std::uint64_t {1} << 24);
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(5, 0), 0u);
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(0, 5), 0u);
}

TEST(TowerTargetingFilter, TypeAndUpgradePairMustBothPass)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.m_properties.type = 2;
    CTowerTargetingFilter filter;
    // Entries of different kinds are combined with "and". Type 2 lies in 2 | 4 from the start, but
    // levels (0, 0) are bit 0 and the second mask begins at bit 5. One upgrade on path 0 gives (1,
    // 0), which is bit 5, and the tower passes until its type changes to 8.
    filter.AddEntry({1, 2 | 4, STargetingFilterEntry::kInclude});
    filter.AddEntry({2, CTowerTargetingFilter::AtLeastMask(1, 0), STargetingFilterEntry::kInclude});

    EXPECT_FALSE(filter.Passes(tower)) << "levels (0, 0)";
    tower.IncrementUpgradeLevel(0);
    EXPECT_TRUE(filter.Passes(tower));
    tower.m_properties.type = 8;
    EXPECT_FALSE(filter.Passes(tower));
}

TEST(ZorbTargetingFilter, IncludeAndExcludeEntries)
{
    CZorbTargetingFilter filter;
    // A filter without entries lets everything through, even a target with default values.
    EXPECT_TRUE(filter.Passes({}));
    filter.AddEntry({1, 4096 | 8192, STargetingFilterEntry::kInclude});
    filter.AddEntry({2, 2048, STargetingFilterEntry::kExclude});
    filter.AddEntry({CZorbTargetingFilter::kKindUnderground, 1, STargetingFilterEntry::kExclude});

    EXPECT_TRUE(filter.Passes({.type = 4096}));
    // Type 2 shares no bit with the include mask, so it fails without any exclude entry being
    // involved. The next two targets do match the include and fail because a matching exclude wins
    // over it.
    EXPECT_FALSE(filter.Passes({.type = 2}));
    EXPECT_FALSE(filter.Passes({.type = 8192, .statusEffects = 2048}));
    EXPECT_FALSE(filter.Passes({.type = 8192, .underground = true}));

    // An entry is removed by giving an equal one. The underground exclusion has another kind and
    // stays, hence the single exclude entry left at the end.
    filter.RemoveEntry({2, 2048, STargetingFilterEntry::kExclude});
    EXPECT_TRUE(filter.Passes({.type = 8192, .statusEffects = 2048}));
    EXPECT_EQ(filter.GetEntries(STargetingFilterEntry::kExclude).size(), 1u);
}

TEST(EnabledSubtaskFilter, IndicesWithoutABitAreRefused)
{
    CEnabledSubtaskFilter filter;
    EXPECT_TRUE(filter.Disable(1));
    EXPECT_TRUE(filter.Disable(63));
    // The mask has 64 bits, so 63 is the last index that can be disabled. A refused index stores
    // nothing: 64 still passes below, and just two exclude entries exist.
    EXPECT_FALSE(filter.Disable(64));
    EXPECT_FALSE(filter.Disable(-1));

    EXPECT_TRUE(filter.Passes(0));
    EXPECT_FALSE(filter.Passes(1));
    EXPECT_FALSE(filter.Passes(63));
    EXPECT_TRUE(filter.Passes(64));
    EXPECT_EQ(filter.GetEntries(STargetingFilterEntry::kExclude).size(), 2u);
}

// The entries an "Include" or "Exclude" object adds, read through small name tables.
class CFilterEntriesTest : public testing::Test
{
protected:
    CFilterEntriesTest()
    {
        // The position in a flag table gives the bit: "Red" is 1, "VARO" is 2 and "VUZ" is 4. The
        // masks expected in the tests below follow from this order, so inserting a name in the
        // middle changes them.
        const std::string towers[] = {"TestTower", "RodaReraru", "ZadiDaviv"};
        const std::string zorbs[] = {"Red", "VARO", "VUZ"};
        const std::string effects[] = {"Ice", "Camo"};
        const std::string damage[] = {"Piercing", "Fire"};
        m_towers.AddTable(0, towers, 3, CFlagStringConvertor::kFlagTable);
        m_zorbs.AddTable(0, zorbs, 3, CFlagStringConvertor::kFlagTable);
        m_zorbs.AddTable(1, effects, 2, CFlagStringConvertor::kFlagTable);
        m_weapons.AddTable(1, damage, 2, CFlagStringConvertor::kFlagTable);
        m_tables = {{&m_towers, 0}, {&m_zorbs, 0}, {&m_zorbs, 1}, {&m_weapons, 1}};
    }

    CFlagStringConvertor m_towers;
    CFlagStringConvertor m_zorbs;
    CFlagStringConvertor m_weapons;
    // Holds pointers to the converters above paired with a table number, so those converters must
    // live as long as this does.
    STargetingNameTables m_tables;
    JSON_PropertyReader m_reader;
};

TEST_F(CFilterEntriesTest, EachKeyAddsOneEntryInKeyOrder)
{
    struct Case
    {
        const char *object;
        std::int32_t mode;
        std::vector<STargetingFilterEntry> entries;
    };
    // The order of the entries is the filter's own and not that of the JSON: "TowerMinPath" is
    // written before "TowerType" yet comes second. A path of [5, 0] still adds an entry, with mask
    // 0, and keys that are not known add none.
    const Case cases[] = {
        {R"({"ZorbType": ["VARO", "VUZ"]})", 0, {{1, 2 | 4, 0}}},
        {R"({"StatusEffect": "Camo"})", 1, {{2, 2, 1}}},
        {R"({"TowerMinPath": [3, 0]})", 0, {{2, Bits(15, 24), 0}}},
        {R"({"TowerMinPath": [5, 0]})", 0, {{2, 0, 0}}},
        {R"({"TowerMinPath": [3, 0], "TowerType": "ZadiDaviv"})", 0, {{1, 4, 0}, {2, Bits(15, 24), 0}}},
        {R"({"DamageImmunity": ["Fire"], "StatusImmunity": "Ice", "ZorbType": "Red"})", 1,
         {{1, 1, 1}, {4, 1, 1}, {8, 2, 1}}},
        {R"({"Other": 1})", 0, {}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.object);
        const json_spirit::mObject object = Object(test.object);
        CZorbTargetingFilter filter;
        filter.ReadEntries(m_reader, object, test.mode, m_tables);
        EXPECT_EQ(filter.GetEntries(test.mode), test.entries);
        // ReadEntries leaves the reader pointing at the object it read. ReadDefinitionFilter,
        // tested further down, puts the reader back instead.
        EXPECT_EQ(m_reader.properties, &object) << "left on the object";
    }
}

TEST_F(CFilterEntriesTest, ShortOrMistypedMinPathIsAReadingError)
{
    for (const char *text : {R"({"TowerMinPath": [3]})", R"({"TowerMinPath": []})", R"({"TowerMinPath": ["a", 1]})",
                             R"({"TowerMinPath": 3})", R"({"ZorbType": 3})"})
    {
        SCOPED_TRACE(text);
        const json_spirit::mObject object = Object(text);
        CZorbTargetingFilter filter;
        EXPECT_THROW(filter.ReadEntries(m_reader, object, 0, m_tables), JSON_PropertyException);
        // The exception must come before anything is added, so a caller that catches it is not
        // left with half a filter.
        EXPECT_TRUE(filter.IsEmpty());
    }
}

TEST_F(CFilterEntriesTest, DefinitionFilterReadsIncludeThenExcludeAndRestoresTheReader)
{
    const json_spirit::mObject definition =
        Object(R"({"TargetingFilter": {"Exclude": {"StatusEffect": "Camo"}, "Include": {"ZorbType": "VARO"}}})");
    const json_spirit::mObject other = Object("{}");
    // Set to something other than null, so that restoring the old pointer can be told from merely
    // clearing it.
    m_reader.adjustments = &other;
    CZorbTargetingFilter filter;

    EXPECT_TRUE(filter.ReadDefinitionFilter(m_reader, definition, m_tables));

    EXPECT_EQ(filter.GetEntries(0), (std::vector<STargetingFilterEntry> {{1, 2, 0}}));
    EXPECT_EQ(filter.GetEntries(1), (std::vector<STargetingFilterEntry> {{2, 2, 1}}));
    EXPECT_EQ(m_reader.adjustments, &other);
    EXPECT_EQ(m_reader.properties, nullptr);
    EXPECT_FALSE(filter.ReadDefinitionFilter(m_reader, other, m_tables));
}
}
