/*
 * Feeds JSON text to a CRuleSetDataList and checks the rule sets that come out: their default
 * texts, mode bits, checksums, lookups and change reports. Build hands an array straight to the
 * list, while SettingsPass takes the whole route through the server settings and the definition
 * folder. The settings live in the QXSKUSettings singleton, which the tests share, so a test puts
 * its document there with SetSettings before it asks the list for rules.
 */
#include "Game/Definitions/Factories/RuleSetDataList.h"

#include "Networking/QXAPI/QXSKUSettings.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// A failed read is recorded with EXPECT, which doesn't end the test, so the caller still gets the
// value in whatever state the reader left it.
json_spirit::mValue Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

std::uint32_t Checksum(const std::string &text)
{
    return CalculateCRC32B(text.data(), static_cast<unsigned int>(text.size()));
}

class CRuleSetDataListTest : public testing::Test
{
protected:
    // The singleton outlives the fixture. Without this reset a later test would start with the
    // previous test's document, and the check that nothing has been downloaded yet would depend on
    // the test order.
    ~CRuleSetDataListTest() override { QXSKUSettings::Instance().Reset(); }

    // The argument becomes the value of the "settings" key and may be any JSON value; one test
    // passes an array on purpose.
    static void SetSettings(const std::string &settings)
    {
        QXSKUSettings::Instance().SetDocument(Parse("{\"settings\": " + settings + "}").get_obj());
    }
    // Builds the list from the array, as a settings pass does.
    bool Build(const std::string &array) { return m_list.RebuildCache(Parse(array).get_array(), false); }

    // One pass of the game's settings processing over the list: true when the rule sets were rebuilt.
    bool SettingsPass()
    {
        // The answer is kept in a variable because a change is reported once: a second call in the
        // same pass would give false. It decides on the clearing here and is passed on to the
        // rebuild below.
        const bool rulesChanged = m_list.CheckForRulesUpdate();
        if (rulesChanged)
            m_list.Clear();
        // ruleSets refers into this local value, so the value has to stay alive until the rebuild
        // has returned. The lookup with at() throws when the settings have no "ruleSets" key.
        const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
        const json_spirit::mArray &ruleSets = settings.get_obj().at("ruleSets").get_array();
        return m_list.RebuildWithFolderData(ruleSets, kRuleSetFolder, m_folder.FileIO(), rulesChanged);
    }

    CDefinitionFolder m_folder;
    CRuleSetDataList m_list;
};

// "Bare" shows the defaults, "Cards" that the card entries fill both other lists when those are
// absent, and "Restricted" that a list given in the definition is used as it stands.
TEST_F(CRuleSetDataListTest, TextListsDefaultToCopiesOfTheCardEntries)
{
    ASSERT_TRUE(Build(R"([{"name": "Bare"},
        {"name": "Cards", "UI": {"DisplayName": "Title", "CardTextInfo": [
            {"Text": "One", "Icon": "i1", "Scale": 2, "offsetX": 1, "offsetY": 2, "ignore_rule": "R",
             "explicit_rule": "E"},
            {"Text": "Two"}]}},
        {"name": "Restricted", "UI": {"RestrictedTowersInfo": [{"Text": "T", "Scale": 2}],
            "InGameRuleInfo": [{"Text": "G", "ignore_rule": "R"}]}}])"));

    const SRuleSetInfo *bare = m_list.GetInfo("Bare");
    EXPECT_EQ(bare->version, "1.0");
    EXPECT_TRUE(bare->displayName.empty() && bare->lobbyName.empty());
    EXPECT_TRUE(bare->cardTextInfo.empty() && bare->inGameRuleInfo.empty() && bare->restrictedTowersInfo.empty());

    const SRuleSetInfo *cards = m_list.GetInfo("Cards");
    // Just "DisplayName" is given, so the front name and the lobby name both take over "Title".
    EXPECT_EQ(cards->displayNameFront, "Title");
    EXPECT_EQ(cards->lobbyName, "Title");
    ASSERT_EQ(cards->cardTextInfo.size(), 2u);
    EXPECT_EQ(cards->cardTextInfo[0].scale, 2.0f);
    EXPECT_EQ(cards->cardTextInfo[0].offsetY, 2.0f);
    EXPECT_EQ(cards->cardTextInfo[0].explicitRule, "E");
    EXPECT_EQ(cards->cardTextInfo[1].scale, 0.9f);
    ASSERT_EQ(cards->inGameRuleInfo.size(), 2u);
    ASSERT_EQ(cards->restrictedTowersInfo.size(), 2u);
    EXPECT_EQ(cards->restrictedTowersInfo[1].text, "Two");

    // The keys read depend on the list. "Scale": 2 counts in a card entry, but in
    // "RestrictedTowersInfo" the scale stays at 0.9, and "ignore_rule" in "InGameRuleInfo" leaves
    // ignoreRule empty.
    const SRuleSetInfo *restricted = m_list.GetInfo("Restricted");
    ASSERT_EQ(restricted->restrictedTowersInfo.size(), 1u);
    EXPECT_EQ(restricted->restrictedTowersInfo[0].scale, 0.9f);
    ASSERT_EQ(restricted->inGameRuleInfo.size(), 1u);
    EXPECT_TRUE(restricted->inGameRuleInfo[0].ignoreRule.empty());
}

// Each named mode gives the bit of its index, so the mode at index 0 can be ignored too.
TEST_F(CRuleSetDataListTest, IgnoredModesAreBitsOfTheModeIndex)
{
    struct Case
    {
        // Raw JSON pasted in as the value of "ignore_modes", so that a single string and an array
        // can both be tried.
        const char *modes;
        std::uint32_t expected;
    };
    // "Defense" has index 1 and gives 2, "Arena" has index 2 and gives 4, together 6. An unknown
    // name adds no bit: "Nowhere" with "Sandbox" gives just the 32 of index 5.
    const Case cases[] = {
        {R"("Defense")", 2},  {R"(["Defense", "Arena"])", 6}, {R"("Assault")", 1},
        {R"("CardBattle")", 8}, {R"(["Nowhere", "Sandbox"])", 32}, {R"([])", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.modes);
        CLogCapture log;
        ASSERT_TRUE(Build(std::string(R"([{"name": "R", "UI": {"CardTextInfo": [{"ignore_modes": )") + c.modes +
                          "}]}}]"));
        EXPECT_EQ(m_list.GetInfo("R")->cardTextInfo.at(0).ignoreModes, c.expected);
    }
}

// The checksum both devices compare: CRC variant B over the compact JSON text of the definition, plus that
// of each server rules object the rule set uses.
TEST_F(CRuleSetDataListTest, ChecksumIncludesTheServerRulesItUses)
{
    // The first "B" has no "rules" object, yet the search must go on to the second one. "A" has no
    // entry at all and adds nothing to the checksum.
    SetSettings(R"({"gameRules": [{"name": "B"}, {"name": "B", "rules": {"Rules": {"PriceModifier": 0.5}}}]})");
    // Keys in alphabetical order and no spaces, which is how the writer puts an object out. Any
    // other spelling would have a different checksum from the one the list computes.
    const std::string definition = R"({"name":"R","rules":["A","B"],"version":"2.0"})";
    ASSERT_TRUE(Build("[" + definition + "]"));

    const SRuleSetInfo *ruleSet = m_list.GetInfo("R");
    EXPECT_EQ(json_spirit::write(Parse(R"({"Rules": {"PriceModifier": 0.5}})")),
              R"({"Rules":{"PriceModifier":0.5}})");
    EXPECT_EQ(json_spirit::write(Parse(definition)), definition);
    EXPECT_EQ(Checksum(definition), 0x6736C7EBu);
    EXPECT_EQ(Checksum(R"({"Rules":{"PriceModifier":0.5}})"), 0x52808A75u);
    // The plain 32-bit sum of the two values above: 0x6736C7EB + 0x52808A75 = 0xB9B75260.
    EXPECT_EQ(ruleSet->checksum, 0xB9B75260u);
    EXPECT_EQ(ruleSet->version, "2.0");
    EXPECT_EQ(m_list.FindServerRules("A"), nullptr);
    ASSERT_NE(m_list.FindServerRules("B"), nullptr);
}

// {"X"} is contained in R1, R2 and R3. R2 and R3 have the fewest rules, and R2 comes first. The
// empty query fits every set, so R0 wins with no rules although it stands last. "Z" is in no set,
// which gives null.
TEST_F(CRuleSetDataListTest, FindBestMatchTakesTheFewestRulesFirstInListOrder)
{
    ASSERT_TRUE(Build(R"([{"name": "R1", "rules": ["X", "Y"]}, {"name": "R2", "rules": ["X"]},
                          {"name": "R3", "rules": ["X"]}, {"name": "R0", "rules": []}])"));

    EXPECT_EQ(m_list.FindBestMatch({"X"})->name, "R2");
    EXPECT_EQ(m_list.FindBestMatch({"X", "Y"})->name, "R1");
    EXPECT_EQ(m_list.FindBestMatch({"X", "Z"}), nullptr);
    EXPECT_EQ(m_list.FindBestMatch({})->name, "R0");
}

TEST_F(CRuleSetDataListTest, AMissingNameFallsBackToDefaultAndAMissingDefaultToAnEmptyRuleSet)
{
    ASSERT_TRUE(Build(R"([{"name": "Default", "rules": ["D"]}, {"name": "Other"}])"));
    CLogCapture log;

    EXPECT_EQ(m_list.GetInfo("Nowhere")->name, "Default");
    EXPECT_TRUE(log.Contains("Couldnt find the room info for Nowhere... so having to use default!!!"));

    // A rebuild replaces the earlier list. If the first "Default" survived it, the fallback to an
    // empty rule set would not be reached.
    ASSERT_TRUE(Build(R"([{"name": "Other"}])"));
    const SRuleSetInfo *fallback = m_list.GetDefaultRules();
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->rules.empty());
    EXPECT_TRUE(log.Contains("Gonna really have a problem here, as the default ruleSet does not exist!"));
}

TEST_F(CRuleSetDataListTest, RulesUpdatesAreReportedOncePerChange)
{
    EXPECT_FALSE(m_list.CheckForRulesUpdate()) << "nothing downloaded yet";
    SetSettings(R"({"gameRules": [{"name": "A", "rules": {}}]})");

    EXPECT_TRUE(m_list.CheckForRulesUpdate());
    EXPECT_FALSE(m_list.CheckForRulesUpdate());
    // The name stays "A" and just the content of its rules differs, which counts as a change.
    // Settings without "gameRules", as further down, do not.
    SetSettings(R"({"gameRules": [{"name": "A", "rules": {"Rules": {}}}]})");
    EXPECT_TRUE(m_list.CheckForRulesUpdate());
    SetSettings(R"({"other": 1})");
    EXPECT_FALSE(m_list.CheckForRulesUpdate());
}

// No rule set names a server rule, so no load records the "gameRules": the second identical pass must still
// see them as known.
TEST_F(CRuleSetDataListTest, ASecondIdenticalSettingsPassReportsNoChange)
{
    SetSettings(R"({"ruleSets": [{"name": "Default"}], "gameRules": [{"name": "Unused", "rules": {}}]})");

    EXPECT_TRUE(SettingsPass());
    EXPECT_FALSE(SettingsPass());
    // The second pass must not append "Default" again either.
    EXPECT_EQ(m_list.GetCount(), 1u);
}

TEST_F(CRuleSetDataListTest, BadServerSettingsAreLoggedAndGiveNothing)
{
    // The settings are an array here where an object is needed. Both calls on them fail, as does
    // the later one on a numeric name, which makes the three log entries counted at the end.
    SetSettings(R"([1, 2])");
    CLogCapture log;

    EXPECT_EQ(m_list.LoadRules("A"), 0u);
    EXPECT_FALSE(m_list.CheckForRulesUpdate());
    SetSettings(R"({"gameRules": [{"name": 5, "rules": {}}]})");
    EXPECT_EQ(m_list.LoadRules("A"), 0u);
    EXPECT_EQ(log.Size(), 3u) << log.Text();
}

TEST_F(CRuleSetDataListTest, ARuleSetWithoutANameIsLoggedAndKept)
{
    CLogCapture log;

    // The failure concerns the one entry and not the list: the build still succeeds and the
    // nameless rule set is counted.
    EXPECT_TRUE(Build(R"([{"version": "3"}])"));
    EXPECT_EQ(m_list.GetCount(), 1u);
    EXPECT_TRUE(log.Contains("EXCEPTION IN CRuleSetDataList::Create : ")) << log.Text();
}
}
