/*
 * Checks how CGameRuleFactory builds one SGameRulesInfo from a stack of JSON layers: a new layer
 * starts as a copy of the one below and writes its own keys over that copy. Layers come in as
 * parsed objects through AddObjectLayer, or as file names through ResolveStack, which reads the
 * fixture's folder or takes a server entry instead. InstantiateTop then turns the last layer into
 * a CGameRules. The factory keeps its layers, so consecutive Layer calls in a test build on each
 * other and their order matters. The server settings are a singleton, which the fixture resets
 * after each test.
 */
#include "Game/Definitions/Factories/GameRuleFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// The names given to ResolveStack are relative to this folder.
const std::string kModes = "Assets/JSON/GameModeDefinitions/";

json_spirit::mObject Parse(const std::string &text)
{
    // Text that does not parse, or whose top value is no object, gives an empty object. A parse
    // error marks the test as failed but lets it run on, so later checks may fail as a
    // consequence.
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// The JSON text a layer sets a field to (a value other than its default), and checks of the field against
// its default and against that value. Bools are given as 0 or 1; texts and lists are empty by default.
template <class Record>
struct SCheck
{
    // Pasted into the JSON as it stands, so texts and lists bring their own quotes and brackets.
    std::string text;
    std::function<bool(const Record &)> isDefault;
    std::function<bool(const Record &)> isSet;
};

// Chooses by the field's type a value that differs from the default, and returns it as JSON text
// together with the two checks. The lambdas capture by copy because they outlive this call.
template <class Record, class Field>
SCheck<Record> MakeCheck(double defaultValue, Field Record::*member)
{
    // Bool has to come before the integral branch, which would accept it too: there a default of 1
    // plus 7 would turn back into true, and the set value would equal the default.
    if constexpr (std::is_same_v<Field, bool>)
    {
        // A default of 1 makes set false and the text "false"; a default of 0 makes it true.
        const bool set = defaultValue == 0;
        return {set ? "true" : "false", [=](const Record &r) { return r.*member == !set; },
                [=](const Record &r) { return r.*member == set; }};
    }
    else if constexpr (std::is_same_v<Field, std::string>)
    {
        return {"\"Set\"", [=](const Record &r) { return (r.*member).empty(); },
                [=](const Record &r) { return r.*member == "Set"; }};
    }
    else if constexpr (std::is_same_v<Field, std::vector<std::string>>)
    {
        return {"[\"One\", \"Two\"]", [=](const Record &r) { return (r.*member).empty(); },
                [=](const Record &r) { return r.*member == std::vector<std::string> {"One", "Two"}; }};
    }
    else if constexpr (std::is_integral_v<Field>)
    {
        // A default of 75 is set to 82, one of -1 to 6.
        const auto expected = static_cast<Field>(defaultValue);
        const auto set = static_cast<Field>(defaultValue + 7);
        return {std::to_string(set), [=](const Record &r) { return r.*member == expected; },
                [=](const Record &r) { return r.*member == set; }};
    }
    else
    {
        // The step 1.25 is exact in binary, and the six decimals of to_string are enough for the
        // defaults in use: 0.8 becomes "2.050000". Both sides are compared in the field's own
        // type.
        const auto expected = static_cast<Field>(defaultValue);
        const auto set = static_cast<Field>(defaultValue + 1.25);
        return {std::to_string(defaultValue + 1.25), [=](const Record &r) { return r.*member == expected; },
                [=](const Record &r) { return r.*member == set; }};
    }
}

// The key has its default, a layer setting it replaces it, and an empty layer above keeps it.
template <class Record, class Access>
void ExpectKey(const std::string &key, const SCheck<Record> &check, bool inReward, Access access)
{
    // TargetRound gives the rules {"TargetRound": 82}. A reward key is wrapped once more, because
    // it is read from the Reward section inside Rules.
    const std::string entry = "\"" + key + "\": " + check.text;
    const std::string rules = inReward ? "{\"Reward\": {" + entry + "}}" : "{" + entry + "}";
    // A factory for this key alone, so that no layer of an earlier key lies underneath.
    CGameRuleFactory factory;
    SGameRulesInfo *set = factory.AddObjectLayer(Parse("{\"Rules\": " + rules + "}"), "Layer");
    // The Reward section is present but empty, so this also shows that reading the section does
    // not reset its fields. The record in set is read after this call, so adding a layer must
    // leave the earlier records valid and unchanged.
    SGameRulesInfo *over = factory.AddObjectLayer(Parse(R"({"Rules": {"Reward": {}}})"), "Empty");

    // The default is checked on a fresh struct, not through the factory. The temporary lives until
    // the full expression ends, so the reference returned by access is still valid inside the
    // check.
    EXPECT_TRUE(check.isDefault(access(SGameRulesInfo())));
    // A failed ASSERT leaves only this helper, so the calling loop goes on with the next key.
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(check.isSet(access(*set))) << rules;
    EXPECT_TRUE(check.isSet(access(*over))) << "an empty layer keeps the earlier value";
}

class CGameRuleFactoryTest : public testing::Test
{
protected:
    // Only the file access is given here; the one test that needs server rules adds them with
    // SetRuleSetList.
    CGameRuleFactoryTest() { m_factory.Equip(nullptr, nullptr, m_folder.FileIO()); }
    // A document set by one test would otherwise still be there for the next test in the same
    // process.
    ~CGameRuleFactoryTest() override { QXSKUSettings::Instance().Reset(); }

    void WriteMode(const std::string &name, const std::string &text) const { m_folder.Write(kModes + name, text); }
    // One layer over the defaults, from a rules section.
    SGameRulesInfo *Layer(const std::string &rules)
    {
        // A second call in the same test lays its rules over those of the first. The returned
        // record stays with the factory; callers do not delete it.
        return m_factory.AddObjectLayer(Parse("{\"Rules\": " + rules + "}"), "Layer");
    }

    // Declared before the factory, so it is built first and destroyed last; the factory reads its
    // files through this folder's FileIO.
    CDefinitionFolder m_folder;
    CGameRuleFactory m_factory;
};

// Every plain key of a rules section: its default, and a layer that sets it replaces it.
TEST_F(CGameRuleFactoryTest, EveryKeyHasItsDefaultAndALayerReplacesIt)
{
    using tMember = std::variant<bool SGameRulesInfo::*, std::int32_t SGameRulesInfo::*, float SGameRulesInfo::*,
                                 double SGameRulesInfo::*, std::string SGameRulesInfo::*,
                                 std::vector<std::string> SGameRulesInfo::*>;
    using tRewardMember = std::variant<bool SRewardRules::*, std::int32_t SRewardRules::*, float SRewardRules::*>;
    struct Case
    {
        const char *key;
        // The alternative held by the outer variant tells whether the key stands directly in Rules
        // or in its Reward section. It follows from the class of the member pointer, so a row
        // needs no extra mark.
        std::variant<tMember, tRewardMember> member;
        double defaultValue; // bools as 0 or 1; texts and lists are empty by default
    };
    // Each row pairs the JSON key with its field and the default that a fresh record must have.
    // The 0 in the row of a text or a list is only a filler, since MakeCheck does not read it for
    // those types.
    const Case cases[] = {
        {"ZorbSpawnSendToSelf", &SGameRulesInfo::zorbSpawnSendToSelf, 0},
        {"ZorbSpawnIncomeMul", &SGameRulesInfo::zorbSpawnIncomeMul, 1.0},
        {"ZorbSpawnTimeMul", &SGameRulesInfo::zorbSpawnTimeMul, 1.0},
        {"ZorbSpawnGapMul", &SGameRulesInfo::zorbSpawnGapMul, 1.0},
        {"CollectableIncomeMul", &SGameRulesInfo::collectableIncomeMul, 1.0},
        {"BonusIncomeMul", &SGameRulesInfo::bonusIncomeMul, 1.0},
        {"CanEarnMoney", &SGameRulesInfo::canEarnMoney, 1},
        {"PauseBetweenRounds", &SGameRulesInfo::pauseBetweenRounds, 1},
        {"CanSendZorbs", &SGameRulesInfo::canSendZorbs, 1},
        {"UseCustomInGameHUD", &SGameRulesInfo::useCustomInGameHUD, 0},
        {"ReturnToLobbyAfterGame", &SGameRulesInfo::returnToLobbyAfterGame, 0},
        {"AllowPause", &SGameRulesInfo::allowPause, 0},
        {"AutoResume", &SGameRulesInfo::autoResume, 1},
        {"UseGameController", &SGameRulesInfo::useGameController, 0},
        {"OpponentInitialHealth", &SGameRulesInfo::opponentInitialHealth, 150},
        {"InitialRoundDelay", &SGameRulesInfo::initialRoundDelay, 6},
        {"ApplyAchievementProgress", &SGameRulesInfo::applyAchievementProgress, 1},
        {"TargetRound", &SGameRulesInfo::targetRound, 75},
        {"PriceModifier", &SGameRulesInfo::priceModifier, 1.0},
        {"SellPriceModifier", &SGameRulesInfo::sellPriceModifier, 0.8},
        {"RoundPriceModifier", &SGameRulesInfo::roundPriceModifier, 0.0},
        {"RoundSellPriceModifier", &SGameRulesInfo::roundSellPriceModifier, 0.0},
        {"CompoundRoundPrice", &SGameRulesInfo::compoundRoundPrice, 0},
        {"CompoundRoundSellPrice", &SGameRulesInfo::compoundRoundSellPrice, 0},
        {"SpeedModifier", &SGameRulesInfo::speedModifier, 0.0},
        {"TowerLifespan", &SGameRulesInfo::towerLifespan, -1},
        {"ConsumeMostExpensiveTowerRounds", &SGameRulesInfo::consumeMostExpensiveTowerRounds, -1},
        {"CanSellAnyTowers", &SGameRulesInfo::canSellAnyTowers, 1},
        {"CanUpgradeTowers", &SGameRulesInfo::canUpgradeTowers, 1},
        {"TowersAutoUpgrade", &SGameRulesInfo::towersAutoUpgrade, 0},
        {"MaxNumberOfEachTower", &SGameRulesInfo::maxNumberOfEachTower, -1},
        {"MaxNumberOfTotalTowers", &SGameRulesInfo::maxNumberOfTotalTowers, -1},
        {"TowerBoostIgnoreDefaultBehaviour", &SGameRulesInfo::towerBoostIgnoreDefaultBehaviour, 0},
        {"TowerBoostUpgradeTower", &SGameRulesInfo::towerBoostUpgradeTower, 0},
        {"TowerBoostUpgradeTowerCount", &SGameRulesInfo::towerBoostUpgradeTowerCount, -1},
        {"TowerBoostUpgradePath", &SGameRulesInfo::towerBoostUpgradePath, -1},
        {"ZorbBoostIgnoreDefaultBehaviour", &SGameRulesInfo::zorbBoostIgnoreDefaultBehaviour, 0},
        {"ZorbBoostUpgradeSendZorbs", &SGameRulesInfo::zorbBoostUpgradeSendZorbs, 0},
        {"ZorbBoostUpgradeWaveZorbs", &SGameRulesInfo::zorbBoostUpgradeWaveZorbs, 0},
        {"LoseLivesGracePeriod", &SGameRulesInfo::loseLivesGracePeriod, -1},
        {"LoseLivesTimer", &SGameRulesInfo::loseLivesTimer, -1},
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, -1},
        {"DisableRegenZorbs", &SGameRulesInfo::disableRegenZorbs, 0},
        {"BlockedPremiumUpgrades", &SGameRulesInfo::blockedPremiumUpgrades, 0},
        {"BlockedSpecialties", &SGameRulesInfo::blockedSpecialties, 0},
        {"BlockedLabUpgrades", &SGameRulesInfo::blockedLabUpgrades, 0},
        {"GiveCashTimer", &SGameRulesInfo::giveCashTimer, 9999.0},
        {"GiveCashAmount", &SGameRulesInfo::giveCashAmount, 0.0},
        {"GiveCashAmountModifier", &SGameRulesInfo::giveCashAmountModifier, 1.0},
        {"MinGiveCashAmount", &SGameRulesInfo::minGiveCashAmount, 0.0},
        {"MaxGiveCashAmount", &SGameRulesInfo::maxGiveCashAmount, -1.0},
        {"RaziriTownIncomeMultiplier", &SGameRulesInfo::raziriTownIncomeMultiplier, 0.0},
        {"ZorbUnlockRoundOffset", &SGameRulesInfo::zorbUnlockRoundOffset, 2},
        {"ZorbUnlockRoundMultiplier", &SGameRulesInfo::zorbUnlockRoundMultiplier, 1.0},
        {"CamoUnlockRound", &SGameRulesInfo::camoUnlockRound, 0},
        {"RegenUnlockRound", &SGameRulesInfo::regenUnlockRound, 0},
        {"CamoCostMod", &SGameRulesInfo::camoCostMod, 1.0},
        {"RegenCostMod", &SGameRulesInfo::regenCostMod, 1.0},
        {"PowerEnergyCost", &SGameRulesInfo::powerEnergyCost, 1},
        {"PowerCooldownMultiplier", &SGameRulesInfo::powerCooldownMultiplier, 0.5},
        {"PowerGlobalCooldown", &SGameRulesInfo::powerGlobalCooldown, 4.0},
        {"UnlockAllRanksTo", &SGameRulesInfo::unlockAllRanksTo, 0},
        {"MaxUpgradePath1", &SGameRulesInfo::maxUpgradePath1, -1},
        {"MaxUpgradePath2", &SGameRulesInfo::maxUpgradePath2, -1},
        {"DifficultyZorbSpeedRound", &SGameRulesInfo::difficultyZorbSpeedRound, 30},
        {"DifficultyVAROHealthRound", &SGameRulesInfo::difficultyVAROHealthRound, 30},
        {"DifficultyVAROFullStrengthRound", &SGameRulesInfo::difficultyVAROFullStrengthRound, 30},
        {"DifficultyVAROHealthIncreasePerRound", &SGameRulesInfo::difficultyVAROHealthIncreasePerRound, 0.05},
        {"DifficultyZorbSpeedIncreasePerRound", &SGameRulesInfo::difficultyZorbSpeedIncreasePerRound, 0.15},
        {"StartMatchAfterGame", &SGameRulesInfo::startMatchAfterGame, 0},
        {"LoadTutorialScreens", &SGameRulesInfo::loadTutorialScreens, 0},
        {"TipsScreen", &SGameRulesInfo::tipsScreen, 0},
        {"UseCards", &SGameRulesInfo::useCards, 0},
        {"UseDefaultDeck", &SGameRulesInfo::useDefaultDeck, 0},
        {"UseCustomDeck", &SGameRulesInfo::useCustomDeck, 0},
        {"ForceStartingHand", &SGameRulesInfo::forceStartingHand, 0},
        {"ShuffleDeckBeforeDraw", &SGameRulesInfo::shuffleDeckBeforeDraw, 1},
        {"CardTrashLockDurationSecs", &SGameRulesInfo::cardTrashLockDurationSecs, 3.0},
        {"CardTrashCost", &SGameRulesInfo::cardTrashCost, 50},
        {"SuddenDeathRound", &SGameRulesInfo::suddenDeathRound, -1},
        {"HealthLimit", &SGameRulesInfo::healthLimit, 150},
        {"UseSingleLife", &SGameRulesInfo::useSingleLife, 0},
        {"GhostModeGame", &SGameRulesInfo::ghostModeGame, 0},
        {"SandboxGame", &SGameRulesInfo::sandboxGame, 0},
        {"DisablePowers", &SGameRulesInfo::disablePowers, 0},
        {"WinVornCore", &SRewardRules::winVornCore, 0},
        {"WinMedallions", &SRewardRules::winMedallions, 0},
        {"WinMedallionsNoLivesLost", &SRewardRules::winMedallionsNoLivesLost, 0},
        {"WinMedallionsMod", &SRewardRules::winMedallionsMod, 1.0},
        {"WinStreakMedallionsMod", &SRewardRules::winStreakMedallionsMod, 1.0},
        {"WinStreakMedallionsMax", &SRewardRules::winStreakMedallionsMax, -1},
        {"LossVornCore", &SRewardRules::lossVornCore, 0},
        {"LossMedallions", &SRewardRules::lossMedallions, 0},
        {"RewardKeysPerRound", &SRewardRules::rewardKeysPerRound, 0.0},
        {"RewardKeysPerRoundCap", &SRewardRules::rewardKeysPerRoundCap, 0},
        {"RewardKeysPerRoundMinRound", &SRewardRules::rewardKeysPerRoundMinRound, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.key);
        if (const auto *member = std::get_if<tMember>(&c.member))
        {
            // The generic lambda is instantiated for each type in the variant, so MakeCheck sees
            // the exact field type and can pick its branch at compile time.
            std::visit(
                [&](auto field) {
                    // The written return type passes a reference on; without it the lambda would
                    // return a copy of the whole record.
                    ExpectKey(c.key, MakeCheck<SGameRulesInfo>(c.defaultValue, field), false,
                              [](const SGameRulesInfo &info) -> const SGameRulesInfo & { return info; });
                },
                *member);
        }
        else
        {
            std::visit(
                [&](auto field) {
                    // The member pointers here are of SRewardRules, so the access step narrows the
                    // record to its reward part before the checks see it.
                    ExpectKey(c.key, MakeCheck<SRewardRules>(c.defaultValue, field), true,
                              [](const SGameRulesInfo &info) -> const SRewardRules & { return info.reward; });
                },
                std::get<tRewardMember>(c.member));
        }
    }
}

TEST_F(CGameRuleFactoryTest, AOneKeyLayerKeepsEveryOtherValueOfTheDefaults)
{
    // Three sources meet in the result: PriceModifier 0.5 comes from the upper file, SpeedModifier
    // 1.0 and TargetRound 50 from the lower one, and SellPriceModifier 0.8 from the struct, as
    // neither file names it.
    WriteMode("Default/Default.mode", R"({"Rules": {"SpeedModifier": 1.0, "TargetRound": 50}})");
    WriteMode("Modes/Cheap.mode", R"({"Rules": {"PriceModifier": 0.5}})");

    SGameRulesInfo *top = m_factory.ResolveStack({"Default/Default.mode", "Modes/Cheap.mode"});
    // InstantiateTop uses the layer that ResolveStack has just put on top, so it has to come
    // second. The object it returns belongs to the caller, unlike the record in top.
    std::unique_ptr<CGameRules> rules(m_factory.InstantiateTop());

    ASSERT_NE(top, nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->m_values.priceModifier, 0.5f);
    EXPECT_EQ(rules->m_values.speedModifier, 1.0f);
    EXPECT_EQ(rules->m_values.targetRound, 50);
    EXPECT_EQ(rules->m_values.sellPriceModifier, 0.8f);
}

TEST_F(CGameRuleFactoryTest, AServerEntryReplacesTheFileOfItsBaseName)
{
    WriteMode("Modes/Private.mode", R"({"Rules": {"TargetRound": 10}})");
    // The order counts: the settings document must be in place before LoadRules looks up "Private"
    // in it, and the list must be filled and given to the factory before the stack is resolved.
    // The file says 10 and the server 99, so the result shows which one was used.
    QXSKUSettings::Instance().SetDocument(
        Parse(R"({"settings": {"gameRules": [{"name": "Private", "rules": {"Rules": {"TargetRound": 99}}}]}})"));
    CRuleSetDataList ruleSets;
    ASSERT_NE(ruleSets.LoadRules("Private"), 0u);
    m_factory.SetRuleSetList(&ruleSets);

    SGameRulesInfo *top = m_factory.ResolveStack({"Modes/Private.mode"});
    // No file of this name was written. The entry is found by the base name "Private" alone,
    // whatever the folder.
    SGameRulesInfo *elsewhere = m_factory.ResolveStack({"Other/Private.mode"});

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->targetRound, 99);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->targetRound, 99) << "the same base name in another folder is the same server entry";
    // The cache key holds the base name without folder or extension, so both stacks lead to the
    // same record.
    EXPECT_EQ(m_factory.GetCache()->records.count("0:Private"), 1u);
}

TEST_F(CGameRuleFactoryTest, AMissingFirstFileStartsFromTheDefaults)
{
    WriteMode("Modes/Fast.mode", R"({"Rules": {"SpeedModifier": 2.0}})");
    CLogCapture log;

    // The missing name does not end the stack: its place is taken by the struct defaults, which is
    // why TargetRound is 75, and the second file is then laid over them.
    SGameRulesInfo *top = m_factory.ResolveStack({"Default/Missing.mode", "Modes/Fast.mode"});

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->speedModifier, 2.0f);
    EXPECT_EQ(top->targetRound, 75);
    EXPECT_FALSE(log.Empty()) << "the missing file and its missing section are logged";
}

// A name that comes back later in the stack is laid over the layers between, not taken from the cache.
TEST_F(CGameRuleFactoryTest, TheStackABALayersAsABA)
{
    // TargetRound goes 11, 22, 11. PriceModifier stays 2.0, because A does not name it, and the
    // tower masks of both files add up. If the third step reused the first record of A,
    // PriceModifier would be back at 1.0 and ZadiDaviv would be missing from the mask.
    WriteMode("Modes/A.mode", R"({"Rules": {"TargetRound": 11, "LockedTowers": ["RodaReraru"]}})");
    WriteMode("Modes/B.mode", R"({"Rules": {"TargetRound": 22, "PriceModifier": 2.0, "LockedTowers": ["ZadiDaviv"]}})");

    SGameRulesInfo *top = m_factory.ResolveStack({"Modes/A.mode", "Modes/B.mode", "Modes/A.mode"});

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->targetRound, 11);
    EXPECT_EQ(top->priceModifier, 2.0f);
    EXPECT_EQ(top->lockedTowers, FlagNames::TowerType::kRodaReraru | FlagNames::TowerType::kZadiDaviv);
    // Two names give three records, so the cache has to tell the two places of A apart.
    EXPECT_EQ(m_factory.GetCache()->records.size(), 3u);
}

TEST_F(CGameRuleFactoryTest, ANameThatLeavesTheModeFolderIsRefusedAndChangesNothing)
{
    // This file really exists, one folder above the mode folder. If its name were followed,
    // TargetRound would become 1.
    m_folder.Write("Assets/JSON/Evil.mode", R"({"Rules": {"TargetRound": 1}})");
    WriteMode("Modes/A.mode", R"({"Rules": {"TargetRound": 11}})");
    CLogCapture log;

    // Only the first name is accepted. The next two contain "..", the fourth is an absolute path
    // and the last lacks the .mode ending. Each refusal logs one line and adds nothing to the
    // result, hence the count of 4 and the 11 that stays.
    SGameRulesInfo *top = m_factory.ResolveStack({"Modes/A.mode", "../Evil.mode", "Modes/A.mode/../../Evil.mode",
                                                  "/etc/passwd.mode", "Modes/A"});

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->targetRound, 11);
    EXPECT_EQ(log.Count("Refused definition name"), 4u) << log.Text();
    EXPECT_EQ(ModeName::FromRuleName("../x"), "");
    EXPECT_EQ(ModeName::FromRuleName("DoubleCash"), "Modes/DoubleCash.mode");
}

TEST_F(CGameRuleFactoryTest, TypeMasksAreOnlyEverAddedTo)
{
    // The upper layer's names are joined to the mask below it by OR, so an empty list clears
    // nothing and no layer can take back a tower locked further down. An unknown name adds no bit
    // and is logged once; the rest of its list still counts.
    Layer(R"({"LockedTowers": ["RodaReraru"], "ZorbsForcedCamo": ["Red"]})");
    CLogCapture log;
    SGameRulesInfo *top = Layer(R"({"LockedTowers": ["ZadiDaviv", "NoSuchTower"], "ZorbsForcedCamo": []})");

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->lockedTowers, FlagNames::TowerType::kRodaReraru | FlagNames::TowerType::kZadiDaviv);
    EXPECT_EQ(top->zorbsForcedCamo, FlagNames::ZorbType::kRed);
    EXPECT_EQ(log.Count("Unknown name \"NoSuchTower\""), 1u) << log.Text();
}

TEST_F(CGameRuleFactoryTest, LevelOffsetElementIGoesToEntryIPlusOne)
{
    // The lower layer fills entries 1 to 3 with 5. The upper one has two elements, which go to
    // entries 1 and 2, so entry 3 keeps its 5. Entries 0 and 4 are not written by either. The
    // shift by one makes element 0 belong to bit 1, the type value 2 that the health modifiers
    // below use for Red.
    Layer(R"({"ZorbLevelOffsets": [5, 5, 5]})");
    SGameRulesInfo *top = Layer(R"({"ZorbLevelOffsets": [1, 2]})");

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->zorbLevelOffsets[0], 0);
    EXPECT_EQ(top->zorbLevelOffsets[1], 1);
    EXPECT_EQ(top->zorbLevelOffsets[2], 2);
    EXPECT_EQ(top->zorbLevelOffsets[3], 5);
    EXPECT_EQ(top->zorbLevelOffsets[4], 0);
}

TEST_F(CGameRuleFactoryTest, LevelOffsetsBeyondTheTableAreIgnoredAndLogged)
{
    CLogCapture log;
    // Sixteen elements are given. The first 14 go to entries 1 to 14, and the last two are dropped
    // with one log line for the whole list, not one for each element. The layer is not given up:
    // its TargetRound still applies.
    SGameRulesInfo *top = Layer(R"({"ZorbLevelOffsets": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16],
                                    "TargetRound": 9})");

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->zorbLevelOffsets[14], 14);
    EXPECT_EQ(top->zorbLevelOffsets[0], 0);
    EXPECT_EQ(log.Count("only the first 14 are used"), 1u) << log.Text();
    EXPECT_EQ(top->targetRound, 9);
}

TEST_F(CGameRuleFactoryTest, LockedUpgradesReplaceTheEntryOfTheirTypeOnly)
{
    // The entries are merged by type. The upper layer replaces the whole pair of RodaReraru, [1,
    // 2] by [-1, 0], and leaves ZadiDaviv at [3, 4], since it does not name it.
    Layer(R"({"LockedUpgrades": [{"Type": "RodaReraru", "Upgrades": [1, 2]},
                                 {"Type": "ZadiDaviv", "Upgrades": [3, 4]}]})");
    SGameRulesInfo *top = Layer(R"({"LockedUpgrades": [{"Type": "RodaReraru", "Upgrades": [-1, 0]}]})");

    ASSERT_NE(top, nullptr);
    // Asserted before the lookups, as at() throws for a key that is not there.
    ASSERT_EQ(top->lockedUpgrades.size(), 2u);
    EXPECT_EQ(top->lockedUpgrades.at("RodaReraru")[0], -1);
    EXPECT_EQ(top->lockedUpgrades.at("RodaReraru")[1], 0);
    EXPECT_EQ(top->lockedUpgrades.at("ZadiDaviv")[1], 4);
}

TEST_F(CGameRuleFactoryTest, HealthModifiersAreKeptByTypeBit)
{
    Layer(R"({"ZorbInitialHealthModifier": {"VARO": 2.0, "Red": 0.5}})");
    CLogCapture log;
    // The names become type bits: VARO is 4096 and Red is 2. VARO is overwritten by 3.0 and Red
    // keeps the 0.5 from below. The lookup of an unknown name gives 0, so its value ends up under
    // key 0, which is no type's bit, and the name is logged.
    SGameRulesInfo *top = Layer(R"({"ZorbInitialHealthModifier": {"VARO": 3.0, "Nobody": 4.0}})");

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->zorbInitialHealthModifier.at(4096), 3.0f);
    EXPECT_EQ(top->zorbInitialHealthModifier.at(2), 0.5f);
    EXPECT_EQ(top->zorbInitialHealthModifier.at(0), 4.0f);
    EXPECT_EQ(log.Count("Unknown name \"Nobody\""), 1u);
}

TEST_F(CGameRuleFactoryTest, ABadValueEndsTheLayerAndKeepsWhatCameBefore)
{
    Layer(R"({"TargetRound": 40, "SpeedModifier": 3.0})");
    CLogCapture log;
    // The factory reads the keys in an order of its own, since the map behind mObject does not
    // keep the order of the text. TargetRound comes before PriceModifier and is taken over; the
    // text "cheap" then ends the layer, so SpeedModifier keeps the 3.0 from below. PriceModifier
    // falls back to its default 1.0. Moving a read in the factory changes which keys survive a bad
    // one.
    SGameRulesInfo *top = Layer(R"({"TargetRound": 41, "PriceModifier": "cheap", "SpeedModifier": 4.0})");

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->targetRound, 41);
    EXPECT_EQ(top->priceModifier, 1.0f);
    EXPECT_EQ(top->speedModifier, 3.0f);
    EXPECT_TRUE(log.Contains("PriceModifier")) << log.Text();
}

// The lives drain's numbers are range-checked where they are read: a value outside is refused with a line
// naming the key and the layer below keeps its value; the values around the edges pass.
TEST_F(CGameRuleFactoryTest, LivesDrainNumbersOutsideTheirRangeAreRefusedByName)
{
    struct Case
    {
        const char *key;
        std::int32_t SGameRulesInfo::*member;
        std::int64_t value;
        // True if the value is accepted; false if the 3 of the layer below has to remain.
        bool kept;
    };
    // For the amount, -1 passes and -2 does not, because -1 is the default and must stay writable.
    // The large values fit into 32 bits, so it is the range check that refuses them and not the
    // conversion.
    const Case cases[] = {
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, -2000000000, false},
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, -2, false},
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, 2147483647, false},
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, -1, true},
        {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, 1000000, true},
        {"LoseLivesTimer", &SGameRulesInfo::loseLivesTimer, 2147483647, false},
        {"LoseLivesTimer", &SGameRulesInfo::loseLivesTimer, 86400, true},
        {"LoseLivesGracePeriod", &SGameRulesInfo::loseLivesGracePeriod, -5, false},
        {"LoseLivesGracePeriod", &SGameRulesInfo::loseLivesGracePeriod, 0, true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(std::string(entry.key) + " " + std::to_string(entry.value));
        CGameRuleFactory factory;
        // The layer below sets 3, which is neither the default -1 nor a value under test, so a
        // refused value can be told from one that was reset to the default.
        factory.AddObjectLayer(Parse(std::string(R"({"Rules": {")") + entry.key + R"(": 3}})"), "Below");
        CLogCapture log;
        const SGameRulesInfo *top = factory.AddObjectLayer(
            Parse(std::string(R"({"Rules": {")") + entry.key + "\": " + std::to_string(entry.value) +
                  R"(, "TargetRound": 9}})"),
            "Layer");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->*entry.member, entry.kept ? entry.value : 3);
        // Unlike a value of the wrong type, one outside its range costs only its own key; the
        // layer is read to the end.
        EXPECT_EQ(top->targetRound, 9) << "the layer's other keys stay";
        // The key's name has to be in the log exactly when the value was refused, so an accepted
        // value must not be reported either.
        EXPECT_EQ(log.Contains(entry.key), !entry.kept) << log.Text();
    }
}

TEST_F(CGameRuleFactoryTest, ALayerWithoutRulesIsAnUnchangedCopy)
{
    SGameRulesInfo *first = Layer(R"({"TargetRound": 40})");
    CLogCapture log;
    // Without a Rules section there is nothing to lay over, but the layer still gets a record of
    // its own, a copy with TargetRound 40. The missing section is logged.
    SGameRulesInfo *second = m_factory.AddObjectLayer(Parse(R"({"Setup": {}})"), "NoRules");

    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->targetRound, 40);
    EXPECT_TRUE(log.Contains("Rules")) << log.Text();
}

TEST_F(CGameRuleFactoryTest, InstantiatingNothingIsLoggedAndGivesNull)
{
    CLogCapture log;

    // Both ways end in the same log line and a null result: a null record passed in directly, and
    // the top of a factory that has no layers yet. That makes the count 2.
    EXPECT_EQ(m_factory.Instantiate(nullptr), nullptr);
    EXPECT_EQ(m_factory.InstantiateTop(), nullptr);
    EXPECT_EQ(log.Count("Instantiate received NULL pointer"), 2u);
}
}
