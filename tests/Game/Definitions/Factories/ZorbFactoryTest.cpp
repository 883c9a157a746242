/*
 * Checks how Zorb definition files become info records, how a record's prototype is copied into
 * live Zorbs, and which bit each flag name stands for. The fixture gives the factory file access
 * to its own folder, and a test writes its definitions there before asking for them, because a
 * failed lookup is remembered. Info records and prototypes are shared through the factory's cache,
 * while the Zorbs that come out of instantiation and child creation belong to the caller, so the
 * tests wrap them in unique pointers.
 */
#include "Game/Definitions/Factories/ZorbFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Leaves out Radius, Scale, HitAddon, DrawLayer and the other optional keys, so a record read from
// it shows their defaults.
constexpr const char *kRedZorb = R"({"Type": "Red", "ZOZ": 1, "BaseSpeed": 14, "SpeedMultiplier": 1.5,
    "InitialHealth": 2, "ChildZorbs": [], "StatusImmunity": [], "DamageImmunity": [], "SpriteFile": "red"})";

class CZorbFactoryTest : public testing::Test
{
protected:
    // Only file access is supplied. The first two arguments stay null, which is enough for reading
    // definitions and instantiating from them.
    CZorbFactoryTest() { m_factory.Equip(nullptr, nullptr, m_folder.FileIO()); }

    // The name carries its extension. The folder constant is joined to it as it stands, so the
    // constant has to end in its own separator.
    void WriteZorb(const std::string &name, const std::string &text) const
    {
        m_folder.Write(std::string(kZorbDefinitionFolder) + name, text);
    }

    // A definition with the given type, children and extra keys.
    void WriteKind(const std::string &type, const std::string &children, const std::string &extra = "") const
    {
        // Both pieces are pasted in as raw JSON. The children are the inside of an array, quoted
        // names with commas between them or nothing at all, and the extra text has to start with a
        // comma because it follows the SpriteFile value.
        WriteZorb(type + ".zorb", R"({"Type": ")" + type + R"(", "ZOZ": 1, "BaseSpeed": 1, "SpeedMultiplier": 1,
            "InitialHealth": 4, "ChildZorbs": [)" + children + R"(], "StatusImmunity": [], "DamageImmunity": [],
            "SpriteFile": "x")" + extra + "}");
    }

    // Takes over the raw pointers so that the Zorbs are deleted when the result goes out of scope.
    // The vector passed in still holds the same pointers afterwards but no longer owns them, so it
    // must not be wrapped twice.
    static std::vector<std::unique_ptr<CZorb>> Own(const std::vector<CZorb *> &zorbs)
    {
        std::vector<std::unique_ptr<CZorb>> owned;
        for (CZorb *zorb : zorbs)
            owned.emplace_back(zorb);
        return owned;
    }

    // Declared before the factory so that it is built first and destroyed last, since the factory
    // reads through this folder's file access.
    CDefinitionFolder m_folder;
    CZorbFactory m_factory;
};

TEST_F(CZorbFactoryTest, RequiredKeysAndDefaults)
{
    WriteZorb("Red.zorb", kRedZorb);

    const SZorbInfo *info = m_factory.GetInfo("Red.zorb");

    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, FlagNames::ZorbType::kRed);
    EXPECT_EQ(info->zoz, 1);
    // The stored speed is not the number in the file: 14 becomes 9, and in the next test 7 becomes
    // 4.5, which fits a factor of 9/14.
    EXPECT_EQ(info->baseSpeed, 9.0f);
    EXPECT_EQ(info->speedMultiplier, 1.5f);
    EXPECT_EQ(info->initialHealth, 2.0f);
    // The radius when the file gives neither Radius nor Scale.
    EXPECT_EQ(info->radius, 13.0f);
    EXPECT_EQ(info->hitAddon, 0.0f);
    EXPECT_TRUE(info->canGoUnderground);
    EXPECT_FALSE(info->rotateToPathDirection);
    ASSERT_NE(info->prototype, nullptr);
    // The prototype is built along with the record and points back at it, so the two have to live
    // equally long.
    EXPECT_EQ(info->prototype->m_pInfo, info);
    EXPECT_EQ(info->prototype->m_drawLayer, CZorb::kGroundLayer);
    // The single sprite file gains a .json ending here, unlike the names listed per damage level,
    // which are used as written.
    EXPECT_EQ(info->prototype->m_compound, "red.json");
}

TEST_F(CZorbFactoryTest, OptionalKeysAndFactors)
{
    WriteZorb("VARO.zorb", R"({"Type": ["VARO", "Red"], "ZOZ": 5, "BaseSpeed": 7, "SpeedMultiplier": 1,
        "InitialHealth": 200, "ChildZorbs": ["Ceramic.zorb"], "StatusImmunity": ["Freeplay"], "DamageImmunity": [],
        "DrawLayer": "Air", "Scale": 2, "HitAddon": 8, "CanGoUnderground": false, "RotateToPathDirection": true,
        "SpriteFile": "varo", "GraphicsAtDamageLevels": [[0.5, 100], [0.25, 50]]})");

    const SZorbInfo *info = m_factory.GetInfo("VARO.zorb");

    ASSERT_NE(info, nullptr);
    // A list of type names is combined into one mask with a bitwise or.
    EXPECT_EQ(info->type, FlagNames::ZorbType::kVARO | FlagNames::ZorbType::kRed);
    EXPECT_EQ(info->baseSpeed, 4.5f);
    // Scale enlarges the default radius too: 13 * 2 = 26.
    EXPECT_EQ(info->radius, 26.0f);
    // The hit addon is converted on reading as well, 8 in the file giving 5.
    EXPECT_EQ(info->hitAddon, 5.0f);
    EXPECT_FALSE(info->canGoUnderground);
    EXPECT_TRUE(info->rotateToPathDirection);
    EXPECT_EQ(info->prototype->m_statusImmunity, FlagNames::StatusEffect::kFreeplay);
    EXPECT_EQ(info->prototype->m_drawLayer, 4u);
    EXPECT_EQ(info->prototype->GetScale().x, 2.0f);
    EXPECT_EQ(info->prototype->GetScale().y, 2.0f);
    // The pairs are written as value, then level, but the map is keyed by level. [0.5, 100]
    // therefore ends up as 100 to 0.5, and the entries sort by level whatever their order in the
    // file.
    EXPECT_EQ(info->graphicsAtDamageLevels, (std::map<std::int32_t, float> {{50, 0.25f}, {100, 0.5f}}));
    EXPECT_EQ(info->childZorbs, std::vector<std::string> {"Ceramic.zorb"});
}

TEST_F(CZorbFactoryTest, DamageLevelsPickTheTopLevelAndIgnoreTheSingleSprite)
{
    WriteZorb("Ceramic.zorb", R"({"Type": "Ceramic", "ZOZ": 1, "BaseSpeed": 1, "SpeedMultiplier": 1,
        "InitialHealth": 20, "ChildZorbs": [], "StatusImmunity": [], "DamageImmunity": [], "Radius": 9,
        "SpriteFile": "ignored", "GraphicsAtDamageLevels": [[1, 1]],
        "SpriteFilesAtDamageLevels": [["cracked", 10], ["whole", 20], ["first", 5], ["chipped", 10]],
        "GlueFilesAtDamageLevels": [["glued", 20]]})");

    SZorbInfo *info = m_factory.GetInfo("Ceramic.zorb");
    ASSERT_NE(info, nullptr);
    const std::unique_ptr<CZorb> zorb(m_factory.Instantiate(info));

    EXPECT_EQ(info->radius, 9.0f);
    // Sprites per damage level take precedence: once they are present, the single sprite and the
    // graphics list are left empty even though the file has both.
    EXPECT_TRUE(info->spriteFile.empty());
    EXPECT_TRUE(info->graphicsAtDamageLevels.empty());
    // The starting sprite belongs to the highest level listed, here 20, and not to the first entry
    // in the file.
    EXPECT_EQ(info->prototype->m_compound, "whole");
    // Level 10 is listed twice and the later entry wins, so "chipped" replaces "cracked".
    const std::map<std::int32_t, std::string> levels {{5, "first"}, {10, "chipped"}, {20, "whole"}};
    EXPECT_EQ(info->spriteFilesAtDamageLevels, levels);
    ASSERT_NE(zorb, nullptr);
    EXPECT_EQ(zorb->m_compound, "whole");
    EXPECT_EQ(zorb->m_spritesAtDamageLevels, levels);
    EXPECT_EQ(zorb->m_glueSpritesAtDamageLevels, (std::map<std::int32_t, std::string> {{20, "glued"}}));
}

TEST_F(CZorbFactoryTest, ReadingStopsAtAMissingRequiredKey)
{
    // The text lacks SpeedMultiplier, the child and immunity lists and the sprite. Reading follows
    // the factory's own order and not the file's: it meets an absent key after Type but before
    // ZOZ, InitialHealth and BaseSpeed, so those three stay at zero although the text has them.
    WriteZorb("Blue.zorb", R"({"Type": "Blue", "ZOZ": 3, "InitialHealth": 5, "BaseSpeed": 14})");
    CLogCapture log;

    const SZorbInfo *info = m_factory.GetInfo("Blue.zorb");

    // A definition cut short still gives a record. Callers get a partly filled info here, not
    // null.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, FlagNames::ZorbType::kBlue);
    EXPECT_EQ(info->zoz, 0);
    EXPECT_EQ(info->initialHealth, 0.0f);
    EXPECT_EQ(info->baseSpeed, 0.0f);
}

// A definition without a file is a silent absence the cache remembers; a factory over a new cache reads the
// file written since.
TEST_F(CZorbFactoryTest, MissingDefinitionsGiveNullSilentlyAndAreRemembered)
{
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo("Red.zorb"), nullptr);
    EXPECT_EQ(m_factory.GetInfoForType(static_cast<std::uint32_t>(FlagNames::ZorbType::kRed)), nullptr);
    // No type bit is set, so there is no name to look a file up by.
    EXPECT_EQ(m_factory.GetInfoForType(0), nullptr);
    EXPECT_EQ(m_factory.InstantiateByName("Red.zorb"), nullptr);
    EXPECT_EQ(m_factory.Instantiate(nullptr), nullptr);
    // A miss leaves no record behind, although the cache remembers that the file was absent.
    EXPECT_TRUE(m_factory.GetCache()->records.empty());
    EXPECT_TRUE(log.Empty()) << log.Text();

    WriteZorb("Red.zorb", kRedZorb);
    EXPECT_EQ(m_factory.GetInfo("Red.zorb"), nullptr);
    CZorbFactory fresh;
    fresh.Equip(nullptr, nullptr, m_folder.FileIO());
    // A lookup by type turns the flag into its name and adds the extension, so the bit for Red
    // finds Red.zorb.
    const SZorbInfo *info = fresh.GetInfoForType(static_cast<std::uint32_t>(FlagNames::ZorbType::kRed));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, FlagNames::ZorbType::kRed);
}

// An empty definition file is refused by the factory and logged once, with its path.
TEST_F(CZorbFactoryTest, AnEmptyDefinitionIsLoggedOnce)
{
    WriteZorb("Red.zorb", "{}");
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo("Red.zorb"), nullptr);
    // The refusal is remembered, so this second request neither reads the file again nor raises
    // the counts below to 2.
    EXPECT_EQ(m_factory.GetInfo("Red.zorb"), nullptr);

    EXPECT_EQ(log.Count("Zorb definition missing or empty"), 1u) << log.Text();
    EXPECT_EQ(log.Count("ZorbDefinitions/Red.zorb not loaded: its factory refused it"), 1u) << log.Text();
}

TEST_F(CZorbFactoryTest, InstantiationCopiesThePrototypeAndScalesHealthByTheRules)
{
    WriteZorb("Red.zorb", kRedZorb);
    SGameRulesInfo values;
    // The modifier is looked up by the type flag itself, not by the position of its bit.
    values.zorbInitialHealthModifier[static_cast<std::uint32_t>(FlagNames::ZorbType::kRed)] = 3.0f;
    const CGameRules rules(values);

    // Without rules the health is the definition's own 2. With them it is multiplied by the
    // modifier for the type, 2 * 3 = 6, and the maximum follows.
    const std::unique_ptr<CZorb> plain(m_factory.InstantiateByName("Red.zorb"));
    const std::unique_ptr<CZorb> scaled(m_factory.InstantiateByName("Red.zorb", &rules, 12));

    ASSERT_NE(plain, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(plain->m_health, 2.0f);
    EXPECT_EQ(plain->m_maxHealth, 2.0f);
    EXPECT_EQ(scaled->m_health, 6.0f);
    EXPECT_EQ(scaled->m_maxHealth, 6.0f);
    // Instances share the one info record and do not own it.
    EXPECT_EQ(scaled->m_pInfo, m_factory.GetInfo("Red.zorb"));
    EXPECT_EQ(scaled->m_compound, "red.json");
    EXPECT_TRUE(scaled->m_spritesAtDamageLevels.empty());
}

TEST_F(CZorbFactoryTest, ChildrenUnderFreeplay)
{
    WriteKind("Red", "");
    // No test file is written for Missing.zorb, so this child has to be skipped without leaving a
    // null in the result.
    WriteKind("Ceramic", R"("Red.zorb", "Missing.zorb", "Red.zorb")");
    WriteKind("VARO", R"("Ceramic.zorb", "Missing.zorb", "Red.zorb")");
    CLogCapture log;
    // Expected child counts. Ceramic lists three children, one of them missing, which leaves two;
    // under Freeplay it gives only one. VARO still gives both of its existing children under
    // Freeplay, and Red has none to give.
    const struct
    {
        const char *name;
        std::uint64_t effects;
        std::size_t children;
    } cases[] = {
        {"Ceramic.zorb", 0, 2},
        {"Ceramic.zorb", FlagNames::StatusEffect::kFreeplay, 1},
        {"VARO.zorb", FlagNames::StatusEffect::kFreeplay, 2},
        {"Red.zorb", FlagNames::StatusEffect::kFreeplay, 0},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const std::unique_ptr<CZorb> popped(m_factory.InstantiateByName(entry.name));
        ASSERT_NE(popped, nullptr);
        // The effects are read from the popped Zorb, so they have to be set before its children
        // are created.
        popped->m_activeStatusEffects = entry.effects;
        std::vector<CZorb *> children;

        m_factory.CreateChildren(*popped, children, nullptr, 0);

        // Ownership is taken before the assertion, because a failing ASSERT returns at once and
        // would leak the children.
        const auto owned = Own(children);
        ASSERT_EQ(owned.size(), entry.children);
        for (const auto &child : owned)
            EXPECT_NE(child, nullptr);
    }
}

TEST_F(CZorbFactoryTest, CloneSharesTheDefinitions)
{
    WriteZorb("Red.zorb", kRedZorb);
    const std::unique_ptr<CZorbFactory> clone(m_factory.Clone(nullptr));

    // The first load goes through the clone on purpose. The original then returns the same
    // pointer, which shows that one cache serves both and that records loaded after cloning are
    // shared too.
    const SZorbInfo *info = clone->GetInfo("Red.zorb");

    ASSERT_NE(info, nullptr);
    EXPECT_EQ(clone->GetCache(), m_factory.GetCache());
    EXPECT_EQ(m_factory.GetInfo("Red.zorb"), info);
    EXPECT_EQ(clone->GetDefinitionFolder(), m_factory.GetDefinitionFolder());
}

// The Zorb-type, damage-type and status-effect names, each a bit by its position.
TEST(ZorbBitTables, NamesAndBits)
{
    // Neither factory is equipped: turning names into flags needs no file access.
    const CZorbFactory zorbs;
    const CWeaponFactory weapons;
    const std::vector<std::string> types = {"TestZorb", "Red",   "Blue",    "Green",   "Yellow",
                                            "Pink",     "Black", "White",   "Lead",    "Zebra",
                                            "Rainbow",  "Ceramic", "VARO", "VUZ",     "VUVO"};
    const std::vector<std::string> damage = {"Piercing", "Fire",  "Explosive", "Plasma", "Juggernaut",
                                             "VAROMauler", "Ice", "IceViral",  "Foam"};
    // The order is the contract, since a name's index is its bit. Inserting or moving a name
    // shifts the value of each one after it.
    const std::vector<std::string> effects = {
        "Ice",          "Glue",          "GlueOnTrack",  "Napalm",           "MoveToPath",
        "TempestTornado", "Stun",        "CrippleVARO",  "ViralFrost",       "IceShards",
        "Regen",        "Camo",          "MultiLayerDamage", "Permafrost",   "Slow",
        "Sabotage",     "SignalFlare",   "AbsoluteZero", "AbsoluteZeroPermafrost", "Foam",
        "ZorbSpeedBoost", "ZorbSpeedBoostEffect", "Freeplay", "ShredZorb",   "MoveOnCurve",
        "DazeEffect",   "VacStatus",     "ZorbChipperSuck", "DamageOverTime", "Misdirection",
        "DiminishingReturns", "DUVDamage", "HoldZorb",  "DamageMultiplier", "VAROSlow",
        "VAROSpeedBoostEffect", "VAROHealthBoostEffect", "StrongGlueTop", "StrongGlueBottom", "Max"};
    // The rows hold references, so the factories and name lists above have to outlive this table.
    const struct
    {
        const CFlagStringConvertor &convertor;
        std::uint32_t table;
        const std::vector<std::string> &names;
    } tables[] = {{zorbs, FlagNames::kZorbTable_ZorbType, types},
                  {weapons, FlagNames::kWeaponTable_DamageType, damage},
                  {zorbs, FlagNames::kZorbTable_StatusEffect, effects}};
    for (const auto &table : tables)
    {
        for (std::size_t bit = 0; bit < table.names.size(); ++bit)
        {
            SCOPED_TRACE(table.names[bit]);
            // The shift is done in 64 bits because the status effects run past 32: HoldZorb is bit
            // 32 and Max is bit 39. The table has to be passed as well, since names repeat between
            // tables: Ice is bit 0 as a status effect but bit 6 as a damage type.
            EXPECT_EQ(table.convertor.StringToFlag(table.table, table.names[bit]), std::uint64_t {1} << bit);
        }
    }
    // CZorb keeps its own constants for some of these flags. They have to agree with the tables,
    // for instance Ceramic at bit 11 and DamageMultiplier at bit 33, or comparisons against a
    // Zorb's masks would test the wrong bit.
    EXPECT_EQ(CZorb::kCeramic, zorbs.StringToFlag(FlagNames::kZorbTable_ZorbType, "Ceramic"));
    EXPECT_EQ(CZorb::kVARO, zorbs.StringToFlag(FlagNames::kZorbTable_ZorbType, "VARO"));
    EXPECT_EQ(CZorb::kVUZ, zorbs.StringToFlag(FlagNames::kZorbTable_ZorbType, "VUZ"));
    EXPECT_EQ(CZorb::kVUVO, zorbs.StringToFlag(FlagNames::kZorbTable_ZorbType, "VUVO"));
    EXPECT_EQ(CZorb::kBlack, zorbs.StringToFlag(FlagNames::kZorbTable_ZorbType, "Black"));
    EXPECT_EQ(CZorb::kStunEffect, zorbs.StringToFlag(FlagNames::kZorbTable_StatusEffect, "Stun"));
    EXPECT_EQ(CZorb::kDamageMultiplierEffect, zorbs.StringToFlag(FlagNames::kZorbTable_StatusEffect, "DamageMultiplier"));
}
}
