/*
 * Checks the targeting filters, which decide from lists of entries whether a tower, a Zorb, a wave
 * or a subtask index passes. An entry holds a kind (which property to read), a value and a flag;
 * the condition list tests bits, while the exact list compares whole values. An object passes when
 * no entry rejects it, so entries combine as a logical and. The filter classes differ in the
 * property a kind number stands for. The last fixture covers the reading side, where JSON objects
 * and name tables are turned into the same entries.
 */
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Waves/RoundInfo.h"
#include "Game/Match/Weapons/EnabledSubtaskFilter.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Weapons/ZorbWaveTargetingFilter.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Support/LogCapture.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace
{
constexpr std::int32_t kExact = STargetingFilterEntry::kExactList;
constexpr std::int32_t kConditions = STargetingFilterEntry::kConditionList;

// Parses a JSON text into an object and throws on malformed text, so that a typing mistake in a
// test is not taken for a result of the filter.
json_spirit::mObject Object(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

// Sets the bits from first to last, both included: Bits(15, 24) has ten bits set. The shifted 1 is
// 64 bits wide because masks may reach beyond bit 31.
std::uint64_t Bits(int first, int last)
{
    std::uint64_t mask = 0;
    for (int bit = first; bit <= last; ++bit)
        mask |= std::uint64_t {1} << bit;
    return mask;
}

TEST(TowerTargetingFilter, AtLeastMasks)
{
    // A pair of upgrade levels, each 0 to 4, is one bit at 5 * path0 + path1. At least (3, 0)
    // therefore starts at bit 15 and runs to bit 24, which is the pair (4, 4).
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(3, 0), Bits(15, 24));
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(0, 0), Bits(0, 24));
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(4, 4), std::uint64_t {1} << 24);
    // No tower level is 5, so a minimum of 5 on either path gives an empty mask instead of bits
    // past 24.
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(5, 0), 0u);
    EXPECT_EQ(CTowerTargetingFilter::AtLeastMask(0, 5), 0u);
}

TEST(TowerTargetingFilter, TypeAndUpgradePairMustBothPass)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.m_properties.type = 2;
    CTowerTargetingFilter filter;
    // Kind 1 is the tower type and kind 2 the upgrade pair. The type mask 2 | 4 accepts either
    // type.
    filter.SetEntry(kConditions, {1, 2 | 4, STargetingFilterEntry::kInclude});
    filter.SetEntry(kConditions, {2, CTowerTargetingFilter::AtLeastMask(1, 0), STargetingFilterEntry::kInclude});

    // AtLeastMask(1, 0) covers bits 5 to 24. Levels (0, 0) are bit 0 and fail; one upgrade on path
    // 0 moves the tower to bit 5, which passes.
    EXPECT_FALSE(filter.Passes(tower)) << "levels (0, 0)";
    tower.IncrementUpgradeLevel(0);
    EXPECT_TRUE(filter.Passes(tower));
    // The upgrade pair still matches, but type 8 shares no bit with 2 | 4, and one failing entry
    // is enough.
    tower.m_properties.type = 8;
    EXPECT_FALSE(filter.Passes(tower));
}

TEST(TowerTargetingFilter, MinPathTwoZeroPassesHigherPairsOnly)
{
    CTowerTargetingFilter filter;
    filter.SetEntry(kConditions, {2, CTowerTargetingFilter::AtLeastMask(2, 0), STargetingFilterEntry::kInclude});
    const struct
    {
        std::int32_t path0;
        std::int32_t path1;
        // The mask for (2, 0) starts at bit 10. The pair (1, 4) is bit 9 and just misses it,
        // despite its high second path; (2, 0) is bit 10 and just makes it.
        bool passes;
    } cases[] = {{2, 0, true}, {3, 4, true}, {4, 1, true}, {1, 4, false}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.path0 << ", " << test.path1);
        // A fresh tower for each case, because levels are only raised here and would carry over.
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        for (std::int32_t level = 0; level < test.path0; ++level)
            tower.IncrementUpgradeLevel(0);
        for (std::int32_t level = 0; level < test.path1; ++level)
            tower.IncrementUpgradeLevel(1);
        EXPECT_EQ(filter.Passes(tower), test.passes);
    }
}

// Zorbs that differ in one property each: a Red, a camo Red, a VARO underground, a VUZ immune to fire.
class CZorbFilterTest : public testing::Test
{
protected:
    CZorbFilterTest()
    {
        // Types are single bits, so that one mask in an entry can name several of them.
        m_red.type = 2;
        m_varo.type = 4096;
        m_vuz.type = 8192;
        m_plain.m_pInfo = &m_red;
        // Both Reds share one info, so what tells them apart is the status effect on the Zorb
        // itself.
        m_camo.m_pInfo = &m_red;
        m_camo.m_activeStatusEffects = kCamo;
        m_blimp.m_pInfo = &m_varo;
        m_immune.m_pInfo = &m_vuz;
        m_immune.m_damageImmunity = 2;
        m_immune.m_statusImmunity = 1;
        // Numbered as a side numbers the Zorbs that join it.
        std::uint32_t id = 0;
        // The ids become 1 to 4. The test of identity and id needs them distinct, or an exact
        // entry would reject more than one Zorb.
        for (CZorb *zorb : {&m_plain, &m_camo, &m_blimp, &m_immune})
            zorb->SetId(++id);
    }

    static constexpr std::uint64_t kCamo = 0x800;

    // Which of plain, camo, VARO, immune VUZ pass.
    std::vector<bool> Passing(const CZorbTargetingFilter &filter) const
    {
        return {filter.Passes(m_plain), filter.Passes(m_camo), filter.Passes(m_blimp), filter.Passes(m_immune)};
    }

    // The Zorbs hold plain pointers to these infos, which are declared first and so are destroyed
    // last.
    SZorbInfo m_red;
    SZorbInfo m_varo;
    SZorbInfo m_vuz;
    CZorb m_plain;
    CZorb m_camo;
    CZorb m_blimp;
    CZorb m_immune;
};

TEST_F(CZorbFilterTest, EntriesOfBothLists)
{
    using E = STargetingFilterEntry;
    struct Case
    {
        const char *name;
        // Pairs of list number and entry, added in this order.
        std::vector<std::pair<std::int32_t, E>> entries;
        std::vector<bool> passing;
    };
    // Bits within one entry are alternatives, separate entries are demands. For a Red (type 2),
    // the include 2 | 4096 shares bit 2 and passes; split into two includes, the second gives 2 &
    // 4096 = 0 and rejects it. In the exact list 4096 | 2 is the plain number 4098, which equals
    // no type here, so nothing is rejected.
    const Case cases[] = {
        {"an empty filter passes everything", {}, {true, true, true, true}},
        {"an exclude of several bits fails an object with any one",
         {{kConditions, {1, 2 | 8192, E::kExclude}}}, {false, false, true, false}},
        {"an include of camo passes only camo Zorbs", {{kConditions, {2, kCamo, E::kInclude}}},
         {false, true, false, false}},
        {"the same bits included and excluded pass nothing",
         {{kConditions, {2, kCamo, E::kInclude}}, {kConditions, {2, kCamo, E::kExclude}}},
         {false, false, false, false}},
        {"a non-zero flag excludes", {{kConditions, {2, kCamo, 7}}}, {true, false, true, true}},
        {"includes of one kind each demand a bit", {{kConditions, {1, 2, E::kInclude}}, {kConditions, {1, 4096, E::kInclude}}},
         {false, false, false, false}},
        {"one include with several bits demands any", {{kConditions, {1, 2 | 4096, E::kInclude}}},
         {true, true, true, false}},
        {"immunities are kinds 4 and 8",
         {{kConditions, {4, 1, E::kExclude}}, {kConditions, {8, 2, E::kExclude}}}, {true, true, true, false}},
        {"an active exact entry rejects an equal value", {{kExact, {1, 4096, E::kActive}}}, {true, true, false, true}},
        {"an exact entry with flag 0 rejects nothing", {{kExact, {1, 4096, 0}}}, {true, true, true, true}},
        {"the exact list compares whole values", {{kExact, {1, 4096 | 2, E::kActive}}}, {true, true, true, true}},
        {"a kind no Zorb has reads 0", {{kConditions, {128, 1, E::kInclude}}}, {false, false, false, false}},
        {"another list number adds nothing", {{2, {1, 2, E::kInclude}}, {-1, {1, 2, E::kInclude}}},
         {true, true, true, true}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Built anew for each case, since entries accumulate in a filter.
        CZorbTargetingFilter filter;
        for (const auto &[list, entry] : test.entries)
            filter.SetEntry(list, entry);
        EXPECT_EQ(Passing(filter), test.passing);
    }
}

TEST_F(CZorbFilterTest, IdentityIdAndUnderground)
{
    CZorbTargetingFilter filter;
    // Exact entries reject the object they name: the first drops the camo Red, the second the
    // VARO, and the other two pass.
    filter.SetEntry(kExact, {CZorbTargetingFilter::kKindIdentity, CZorbTargetingFilter::IdentityOf(m_camo),
                             STargetingFilterEntry::kActive});
    filter.SetEntry(kExact, {CZorbTargetingFilter::kKindId, m_blimp.GetId(), STargetingFilterEntry::kActive});
    EXPECT_EQ(Passing(filter), (std::vector<bool> {true, false, false, true}));
    EXPECT_EQ(CZorbTargetingFilter::IdentityOf(m_camo), m_camo.GetId()) << "both devices compare the same value";

    CZorbTargetingFilter surface;
    // The kind reads 0 for all four Zorbs, so an exclude on bit 1 finds nothing to reject.
    surface.SetEntry(kConditions, {CZorbTargetingFilter::kKindUnderground, 1, STargetingFilterEntry::kExclude});
    EXPECT_EQ(Passing(surface), (std::vector<bool> {true, true, true, true})) << "nobody has moved underground";
}

TEST_F(CZorbFilterTest, RemovingEntries)
{
    CZorbTargetingFilter filter;
    const STargetingFilterEntry camo {2, kCamo, STargetingFilterEntry::kExclude};
    filter.SetEntry(kConditions, camo);
    filter.SetEntry(kConditions, {1, 2, STargetingFilterEntry::kInclude});
    // Adding an equal entry again does not merge it: the list now holds three entries.
    filter.SetEntry(kConditions, camo);

    // Three near misses: the first differs only in its flag, the second names the other list, and
    // the third a list number that does not exist. Removal needs the right list and equality in
    // all three fields.
    filter.RemoveEntry(kConditions, {2, kCamo, STargetingFilterEntry::kInclude});
    filter.RemoveEntry(kExact, camo);
    filter.RemoveEntry(5, camo);
    EXPECT_EQ(filter.GetList(kConditions).size(), 3u) << "nothing equal in that list";

    filter.RemoveEntry(kConditions, camo);
    EXPECT_EQ(filter.GetList(kConditions),
              (std::vector<STargetingFilterEntry> {{1, 2, STargetingFilterEntry::kInclude}, camo}))
        << "the first of two equal entries goes; the order stays";
    // The type include accepts this Red, so it is the second camo exclude, still in the list, that
    // rejects it.
    EXPECT_FALSE(filter.Passes(m_camo));

    const CZorbTargetingFilter copy = filter;
    filter.Clear();
    EXPECT_TRUE(filter.IsEmpty());
    EXPECT_EQ(copy.GetList(kConditions).size(), 2u) << "copies keep their lists";
    // An unknown list number reads as an empty list, just as adding to one or removing from one
    // does nothing.
    EXPECT_TRUE(filter.GetList(9).empty());
}

// Waves use their own kinds: 1 is the type, 2 camo, 4 regen and 8 sent. The three flags read as 1
// when set, which is why the entries test them with the value 1.
TEST(ZorbWaveTargetingFilter, KindsAreTypeCamoRegenAndSent)
{
    const SWaveInfo plain {.type = 2};
    const SWaveInfo camo {.type = 2, .camo = true};
    const SWaveInfo regen {.type = 4, .regen = true, .sent = true};
    CZorbWaveTargetingFilter filter;
    filter.SetEntry(kConditions, {2, 1, STargetingFilterEntry::kInclude});
    EXPECT_FALSE(filter.Passes(plain));
    EXPECT_TRUE(filter.Passes(camo));
    EXPECT_FALSE(filter.Passes(regen));

    CZorbWaveTargetingFilter others;
    // Three includes that must all hold. The regen wave of type 4 meets them, while the camo wave
    // of type 2 fails on each.
    others.SetEntry(kConditions, {4, 1, STargetingFilterEntry::kInclude});
    others.SetEntry(kConditions, {8, 1, STargetingFilterEntry::kInclude});
    others.SetEntry(kConditions, {1, 4, STargetingFilterEntry::kInclude});
    EXPECT_FALSE(others.Passes(camo));
    EXPECT_TRUE(others.Passes(regen));
}

// Disabling a subtask stores an entry with one bit of a 64-bit mask, so only indices 0 to 63 can
// be disabled. Others are refused with false and go on passing.
TEST(EnabledSubtaskFilter, IndicesWithoutABitAreRefused)
{
    CEnabledSubtaskFilter filter;
    EXPECT_TRUE(filter.Disable(1));
    EXPECT_TRUE(filter.Disable(63));
    EXPECT_FALSE(filter.Disable(64));
    EXPECT_FALSE(filter.Disable(-1));

    EXPECT_TRUE(filter.Passes(0));
    EXPECT_FALSE(filter.Passes(1));
    EXPECT_FALSE(filter.Passes(63));
    EXPECT_TRUE(filter.Passes(64));
    // One entry for each accepted call; the two refused calls left no trace in the list.
    EXPECT_EQ(filter.GetList(kConditions).size(), 2u);
}

// The entries an "Include" or "Exclude" object adds, read through small name tables.
class CFilterEntriesTest : public testing::Test
{
protected:
    // In a flag table a name stands for the bit at its position: "Red" is 1, "VARO" 2 and "VUZ" 4.
    // These small tables set the expected values below, so "Camo" is 2 here and not the 0x800 of
    // the Zorb fixture.
    CFilterEntriesTest()
    {
        const std::string towers[] = {"TestTower", "RodaReraru", "ZadiDaviv"};
        const std::string zorbs[] = {"Red", "VARO", "VUZ"};
        const std::string effects[] = {"Ice", "Camo"};
        const std::string damage[] = {"Piercing", "Fire"};
        m_towers.AddTable(0, towers, 3, CFlagStringConvertor::kFlagTable);
        m_zorbs.AddTable(0, zorbs, 3, CFlagStringConvertor::kFlagTable);
        m_zorbs.AddTable(1, effects, 2, CFlagStringConvertor::kFlagTable);
        m_weapons.AddTable(1, damage, 2, CFlagStringConvertor::kFlagTable);
        // The order matters: tower types, Zorb types, status effects, damage types, each a
        // convertor with its table number. The status table serves both effects and status
        // immunities.
        m_tables = {{&m_towers, 0}, {&m_zorbs, 0}, {&m_zorbs, 1}, {&m_weapons, 1}};
    }

    CFlagStringConvertor m_towers;
    CFlagStringConvertor m_zorbs;
    CFlagStringConvertor m_weapons;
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
    // Entries come out by ascending kind, whatever the order in the text: the last but one reads
    // type (1), status immunity (4), then damage immunity (8). A list of names is joined into one
    // mask, so "VARO" and "VUZ" give 2 | 4. A minimum path of [5, 0] still adds its entry, with an
    // empty mask, and an unknown key adds none.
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
        // The mode is stored as the entry's flag (0 include, 1 exclude), so asking for the entries
        // of that mode must give back the same list.
        EXPECT_EQ(filter.GetEntries(test.mode), test.entries);
        EXPECT_EQ(filter.GetList(kConditions), test.entries);
        EXPECT_TRUE(filter.GetList(kExact).empty());
        // Compares addresses: the reader still points at the object passed in, so that object has
        // to outlive further use of the reader.
        EXPECT_EQ(m_reader.properties, &object) << "left on the object";
    }
}

TEST_F(CFilterEntriesTest, ShortOrMistypedMinPathIsAReadingError)
{
    // Covers a missing second level, an empty list, a level that is a string, a number in place of
    // the list, and a number where a type name belongs.
    for (const char *text : {R"({"TowerMinPath": [3]})", R"({"TowerMinPath": []})", R"({"TowerMinPath": ["a", 1]})",
                             R"({"TowerMinPath": 3})", R"({"ZorbType": 3})"})
    {
        SCOPED_TRACE(text);
        const json_spirit::mObject object = Object(text);
        CZorbTargetingFilter filter;
        EXPECT_THROW(filter.ReadEntries(m_reader, object, 0, m_tables), JSON_PropertyException);
        // The exception comes before an entry is stored, so a failed read leaves no half-made
        // filter.
        EXPECT_TRUE(filter.IsEmpty());
    }
}

TEST_F(CFilterEntriesTest, DefinitionFilterReadsIncludeThenExcludeAndRestoresTheReader)
{
    // "Exclude" is written first on purpose, to show that the order of the result does not depend
    // on the text.
    const json_spirit::mObject definition =
        Object(R"({"TargetingFilter": {"Exclude": {"StatusEffect": "Camo"}, "Include": {"ZorbType": "VARO"}}})");
    const json_spirit::mObject other = Object("{}");
    // A pointer that can be recognised afterwards. Reading the nested objects moves the reader,
    // and its caller relies on getting both pointers back.
    m_reader.adjustments = &other;
    CZorbTargetingFilter filter;

    EXPECT_TRUE(filter.ReadDefinitionFilter(m_reader, definition, m_tables));

    EXPECT_EQ(filter.GetList(kConditions), (std::vector<STargetingFilterEntry> {{1, 2, 0}, {2, 2, 1}}))
        << "the include entries first";
    EXPECT_EQ(filter.GetEntries(0), (std::vector<STargetingFilterEntry> {{1, 2, 0}}));
    EXPECT_EQ(filter.GetEntries(1), (std::vector<STargetingFilterEntry> {{2, 2, 1}}));
    EXPECT_EQ(m_reader.adjustments, &other);
    EXPECT_EQ(m_reader.properties, nullptr);
    // False reports that the definition has no "TargetingFilter" object.
    EXPECT_FALSE(filter.ReadDefinitionFilter(m_reader, other, m_tables));
}
}
