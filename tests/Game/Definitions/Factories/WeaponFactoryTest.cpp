/*
 * Checks how the factory turns weapon definitions in JSON text into prototypes, task trees and
 * movements, and how upgrades change tasks it has read before. Small helpers parse the text and
 * pass it to one factory held by the fixture; the tests then inspect the resulting objects
 * directly. Failure is a main subject: reading stops at the first bad key, keeps what was read
 * before it, and leaves the task's type index at 0. Log captures back this up by counting
 * messages, or by showing that a good definition logs nothing. Expected distances often differ
 * from the text, because certain keys are scaled by 0.625 on reading.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/CreateTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/DamageSpreadTask.h"
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Match/Weapons/WeaponTasks/LaunchAircraftTask.h"
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MultiFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TargetAllZorbsInRangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"
#include "Game/Match/Weapons/ZorbStore.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using WeaponTaskHierarchy::SNode;

// Throws std::invalid_argument, with the text as its message, when the text does not parse, so a
// typing error in a test shows up as an exception and not as a refusal by the factory. get_obj
// throws by itself when the text is valid JSON but not an object.
json_spirit::mObject Object(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

// The keys every weapon needs, around the given ones.
std::string Weapon(const std::string &keys)
{
    // The keys come as a bare fragment without braces, and the comma is added only when there is
    // one, so an empty string still gives valid JSON. "Tasks" is deliberately not among the fixed
    // keys: each caller adds it, or leaves it out to get a refused definition.
    return R"({"TargetRange": 100, "CooldownTime": 1.5, "FireDelayTime": 0.25)" + (keys.empty() ? "" : ", " + keys) +
           "}";
}

// Holds one factory per test along with the JSON objects last given to it. GoogleTest builds a new
// fixture for each test, so neither the factory's cache nor the managers it is equipped with carry
// over from one test to the next.
class CWeaponFactoryTest : public testing::Test
{
protected:
    // Create hands back a raw pointer that the caller owns, so it is wrapped at once. A refused
    // definition comes through as an empty pointer, which tests compare with nullptr.
    std::unique_ptr<SWeaponInfo> Make(const std::string &text)
    {
        m_definition = Object(text);
        return std::unique_ptr<SWeaponInfo>(m_factory.Create(m_definition));
    }

    // Reads one task object as a new task into a fresh node.
    std::unique_ptr<SNode> Task(const std::string &text)
    {
        m_definition = Object(text);
        auto node = std::make_unique<SNode>();
        // The node starts without a task and ReadTask puts one in. When a key fails the task can
        // still be there, partly read, so tests look at node->task and its type index instead of
        // at a return value.
        m_factory.ReadTask(m_definition, *node, false, CWeaponTask::kNewTask);
        return node;
    }

    // Applies an upgrade's operation object to the node's task.
    void Change(SNode &node, const std::string &text, std::uint32_t operation)
    {
        // Parsed into a member of its own, so the definition the task was first read from is still
        // intact while the upgrade is applied.
        m_operation = Object(text);
        m_factory.ReadTask(m_operation, node, true, operation);
    }

    // Gives the node's task as the class the test expects. The reference is into the node, so the
    // node has to outlive it.
    template <class T>
    static T &As(const std::unique_ptr<SNode> &node)
    {
        // A dynamic_cast of a null pointer gives null, so a node without a task ends in the same
        // exception as a task of the wrong class. GoogleTest reports the exception as a failure of
        // the running test.
        auto *task = dynamic_cast<T *>(node->task.get());
        if (task == nullptr)
            throw std::logic_error("task of another class");
        return *task;
    }

    CWeaponFactory m_factory;
    // Overwritten by each call of Make or Task, so it matches only the latest definition read.
    json_spirit::mObject m_definition;
    json_spirit::mObject m_operation;
};

// Gives only the required keys and an empty "Tasks" array, so the remaining values checked here
// are the ones a weapon has when its definition is silent about them.
TEST_F(CWeaponFactoryTest, WeaponKeysAndTheirDefaults)
{
    const std::unique_ptr<SWeaponInfo> info = Make(Weapon(R"("Tasks": [])"));
    ASSERT_NE(info, nullptr);
    const CWeapon &prototype = *info->prototype;
    const SWeaponProperties &weapon = prototype.m_properties;

    // "TargetRange" is a distance and is scaled: 100 * 0.625 = 62.5. The two times below it are
    // taken as written.
    EXPECT_FLOAT_EQ(weapon.targetRange, 62.5f);
    EXPECT_FLOAT_EQ(weapon.cooldownTime, 1.5f);
    EXPECT_FLOAT_EQ(weapon.fireDelayTime, 0.25f);
    EXPECT_TRUE(weapon.requiresTargetToFire);
    EXPECT_EQ(weapon.taskLimit, -1);
    EXPECT_EQ(weapon.totalAmmo, -1);
    EXPECT_EQ(weapon.typeIndex, 0u);
    // The prototype points back at the record that owns it; a cloned record has to set this link
    // anew, which InstancesAndClonedRecords checks.
    EXPECT_EQ(prototype.m_pInfo, info.get());
    EXPECT_EQ(dynamic_cast<const CZorbStore *>(&prototype), nullptr);
    // The tree exists even for an empty "Tasks" array. Its root is a plain container, and the
    // weapon's own tasks are the root's children.
    ASSERT_NE(info->taskTree, nullptr);
    EXPECT_TRUE(info->taskTree->children.empty());
    EXPECT_EQ(info->targetingFilter.GetEntries(STargetingFilterEntry::kExclude),
              (std::vector<STargetingFilterEntry> {{64, 1, STargetingFilterEntry::kExclude}}))
        << "Zorbs underground are not targeted";
    EXPECT_TRUE(info->targetingFilter.GetEntries(STargetingFilterEntry::kInclude).empty());
}

// Each row adds a few keys to the minimal weapon and checks only what those keys change. A new key
// is best covered by a new row.
TEST_F(CWeaponFactoryTest, WeaponKeysTable)
{
    struct Case
    {
        const char *keys;
        // A plain function pointer, so the lambdas in the table cannot capture anything and see
        // only the record passed to them.
        void (*check)(const SWeaponInfo &info);
    };
    const Case cases[] = {
        {R"("LaunchOffset": [0, -10])",
         [](const SWeaponInfo &info) {
             // The angle of the offset (0, -10) is -pi/2, stored as its positive equal 3 * pi/2 =
             // 4.712389. The offset itself is not scaled: -10 stays -10.
             EXPECT_FLOAT_EQ(info.prototype->m_properties.launchAngle, 4.712389f);
             EXPECT_FLOAT_EQ(info.prototype->m_properties.launchOffsetY, -10.0f);
         }},
        {R"("SelfTargetMode": "First", "TargetingArc": 90)",
         [](const SWeaponInfo &info) {
             EXPECT_TRUE(info.prototype->m_properties.hasOwnTargetingMode);
             EXPECT_EQ(info.prototype->m_properties.selfTargetMode, 1u);
             // The arc is stored halved, 90 / 2 = 45, and only together with "SelfTargetMode"; the
             // next row gives the same arc without a mode and gets 0.
             EXPECT_FLOAT_EQ(info.prototype->m_properties.halfTargetingArc, 45.0f);
         }},
        {R"("TargetingArc": 90)",
         [](const SWeaponInfo &info) {
             EXPECT_FALSE(info.prototype->m_properties.hasOwnTargetingMode);
             EXPECT_FLOAT_EQ(info.prototype->m_properties.halfTargetingArc, 0.0f);
         }},
        {R"("UseZorbStore": true)",
         [](const SWeaponInfo &info) {
             EXPECT_NE(dynamic_cast<const CZorbStore *>(info.prototype.get()), nullptr);
             EXPECT_TRUE(info.prototype->m_properties.useZorbStore);
         }},
        {R"("CanTargetUnderground": true, "TargetingFilter": {"Include": {"ZorbType": ["VARO", "VUZ"]}})",
         [](const SWeaponInfo &info) {
             // "CanTargetUnderground" removes the exclusion entry that a weapon has by default,
             // leaving the exclude list empty.
             EXPECT_TRUE(info.targetingFilter.GetEntries(STargetingFilterEntry::kExclude).empty());
             // Two names under one filter key become one entry whose mask joins their bits, not
             // two entries.
             EXPECT_EQ(info.targetingFilter.GetEntries(STargetingFilterEntry::kInclude),
                       (std::vector<STargetingFilterEntry> {{1, 4096 | 8192, 0}}));
         }},
        {R"("Type": "TripleDarts", "TotalAmmo": 3, "MaxShots": 2, "CanSelfTargetCamo": false)",
         [](const SWeaponInfo &info) {
             EXPECT_EQ(info.prototype->m_properties.typeIndex, 108u);
             EXPECT_EQ(info.prototype->m_properties.totalAmmo, 3);
             EXPECT_EQ(info.prototype->m_properties.maxShots, 2);
             // Set although "CanSelfTargetCamo" is false: the flag tells that the definition names
             // the key, not which value it gives.
             EXPECT_TRUE(info.prototype->m_properties.setsOwnCamoTargeting);
         }},
        {R"("DisabledOnTargetModes": ["Last", "None"], "DefaultSprite": "Arm")",
         [](const SWeaponInfo &info) {
             // The names are joined into one bit mask. "None" adds a bit like any other name here;
             // it does not clear the mask.
             EXPECT_EQ(info.prototype->m_properties.disabledOnTargetModes, 2u | 512u);
             EXPECT_EQ(info.prototype->m_properties.defaultSprite, "Arm");
         }},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.keys);
        // A new capture per row, so the check for an empty log at the end speaks of this row alone
        // and its text can be printed when the row fails.
        CLogCapture log;
        const std::unique_ptr<SWeaponInfo> info = Make(Weapon(std::string(test.keys) + R"(, "Tasks": [])"));
        ASSERT_NE(info, nullptr) << log.Text();
        test.check(*info);
        EXPECT_TRUE(log.Empty()) << log.Text();
    }
}

// A definition is refused whole when a weapon key is missing or has the wrong kind of value. This
// differs from a bad task, which leaves the weapon usable.
TEST_F(CWeaponFactoryTest, UnusableDefinitionsGiveNullAndAreReadAgain)
{
    // In turn: no "TargetRange", no "CooldownTime", a text where a number is needed, no "Tasks",
    // and "Tasks" as an object instead of an array.
    for (const char *text : {R"({"CooldownTime": 1, "FireDelayTime": 0, "Tasks": []})",
                             R"({"TargetRange": 1, "FireDelayTime": 0, "Tasks": []})", R"({"TargetRange": "far"})",
                             R"({"TargetRange": 1, "CooldownTime": 1, "FireDelayTime": 0})",
                             R"({"TargetRange": 1, "CooldownTime": 1, "FireDelayTime": 0, "Tasks": {}})"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(Make(text), nullptr);
    }

    const json_spirit::mObject noTasks = Object(Weapon(""));
    CLogCapture log;
    // Asked for twice under the same name on purpose. Both calls log the refusal and its cause,
    // which gives the counts of 2 below, so a refusal is not remembered and the definition is read
    // again on each request.
    EXPECT_EQ(m_factory.GetInfo(noTasks, "RodaReraru/NoTasks.weapon"), nullptr);
    EXPECT_EQ(m_factory.GetInfo(noTasks, "RodaReraru/NoTasks.weapon"), nullptr);
    EXPECT_EQ(log.Count("RodaReraru/NoTasks.weapon not loaded: its factory refused it"), 2u) << log.Text();
    EXPECT_EQ(log.Count("\"Tasks\""), 2u);
    // A refused definition must leave no record behind, otherwise a later request could find an
    // entry without a usable weapon.
    EXPECT_TRUE(m_factory.GetCache()->records.empty());
}

TEST_F(CWeaponFactoryTest, DisabledTasksOutsideTheFilterAreRefused)
{
    // Indices 0 to 63 can be disabled. The list holds values on both sides of the upper limit and
    // one below zero: 1 and 63 become exclude entries, 64 and -1 are each logged and skipped, and
    // the weapon itself is still made.
    CLogCapture log;
    const std::unique_ptr<SWeaponInfo> info = Make(Weapon(R"("Tasks": [], "DisabledTasks": [1, 64, -1, 63])"));

    ASSERT_NE(info, nullptr);
    const CEnabledSubtaskFilter &filter = info->prototype->m_subtaskFilter;
    EXPECT_EQ(filter.GetEntries(STargetingFilterEntry::kExclude).size(), 2u);
    EXPECT_FALSE(filter.Passes(1));
    EXPECT_FALSE(filter.Passes(63));
    EXPECT_EQ(log.Count("cannot be disabled"), 2u) << log.Text();
}

// A node's address is the list of child indices from the root down. In this tree {0} is the timer,
// {0, 1} the area inside it, {0, 1, 0} the ray task below that and {1} the second area at the top
// level.
TEST_F(CWeaponFactoryTest, TreeAddressesAndPreOrderSearch)
{
    const std::unique_ptr<SWeaponInfo> info = Make(Weapon(R"("Type": "ZadiDaviv", "Tasks": [
        {"Type": "TimerFire", "TimeDelay": 1, "Tasks": [
            {"Type": "Damage", "Amount": 1},
            {"Type": "AreaOfEffect", "Range": 10, "MaxTargets": 2, "Tasks": [{"Type": "RayIntersect"}]}]},
        {"Type": "AreaOfEffect", "Range": 20, "MaxTargets": 3}])"));
    ASSERT_NE(info, nullptr);
    SNode &root = *info->taskTree;

    SNode *second = root.GetNode({0, 1});
    ASSERT_NE(second, nullptr);
    // The index of the weapon's "Type" is part of the address, so nodes of different weapons with
    // equal paths stay apart.
    EXPECT_EQ(second->address.weaponType, 2);
    EXPECT_EQ(second->address.path, (std::vector<std::int32_t> {0, 1}));
    // The task carries the same path as its node, so it can be placed in the tree without going
    // through the node.
    EXPECT_EQ(second->task->m_address.path, (std::vector<std::int32_t> {0, 1}));
    EXPECT_EQ(root.GetNode({0, 1, 0})->task->m_typeIndex, FlagNames::TaskType::kRayIntersect);
    // The root has children 0 and 1 only. An index past the end gives null, while an empty path
    // gives the root itself.
    EXPECT_EQ(root.GetNode({2}), nullptr);
    EXPECT_EQ(root.GetNode({}), &root);
    // Both {0, 1} and {1} have this type. Depth first, the search goes through the whole first
    // child before it looks at the second, so it finds {0, 1}; a search level by level would find
    // {1}.
    EXPECT_EQ(root.FindByType(FlagNames::TaskType::kAreaOfEffect), second) << "pre-order: inside the first child";
    EXPECT_EQ(root.FindByType(FlagNames::TaskType::kCollectable), nullptr);
    // The root never gets a task of its own, so code that walks the tree has to allow for a null
    // task there.
    EXPECT_EQ(root.task, nullptr);

    // A clone copies tasks as well as nodes and links parents within the copy. A parent left
    // pointing into the source tree would dangle once that tree is gone. Addresses are kept as
    // they are.
    const std::unique_ptr<SNode> copy = root.Clone(nullptr);
    EXPECT_EQ(copy->GetNode({0, 1})->parent, copy->GetNode({0}));
    EXPECT_NE(copy->GetNode({0, 1})->task.get(), second->task.get());
    EXPECT_EQ(copy->GetNode({0, 1})->address.path, second->address.path);
}

// The first task lacks "Amount", so its reading ends there, before its child tasks. The node
// remains in the tree with its half-read task, and the sibling after it is read as usual, so later
// siblings keep their indices.
TEST_F(CWeaponFactoryTest, ABadTaskStopsOnlyItself)
{
    CLogCapture log;
    const std::unique_ptr<SWeaponInfo> info = Make(Weapon(R"("Tasks": [
        {"Type": "Damage", "DamageType": "Fire", "Tasks": [{"Type": "RayIntersect"}]},
        {"Type": "Damage", "Amount": 2}])"));
    ASSERT_NE(info, nullptr);
    const SNode &root = *info->taskTree;
    ASSERT_EQ(root.children.size(), 2u);

    const auto &failed = dynamic_cast<const CApplyDamageTask &>(*root.children[0]->task);
    EXPECT_EQ(failed.m_damageType, FlagNames::DamageType::kFire) << "read before the failing key";
    EXPECT_EQ(failed.m_amount, 0);
    EXPECT_TRUE(root.children[0]->children.empty());
    EXPECT_EQ(failed.m_typeIndex, 0u) << "the type index is stored only after a complete read";
    const auto &next = dynamic_cast<const CApplyDamageTask &>(*root.children[1]->task);
    EXPECT_EQ(next.m_amount, 2);
    EXPECT_EQ(next.m_typeIndex, FlagNames::TaskType::kDamage);
    EXPECT_EQ(log.Count("\"Amount\""), 1u) << log.Text();
}

// Above 2^24 a float no longer tells whole points apart and the spread would never use its amount up.
TEST_F(CWeaponFactoryTest, ADamageSpreadAmountAboveTwoToThe24IsRefused)
{
    CLogCapture log;
    // The limit itself, 2^24 = 16777216, is still accepted. One more, 16777217, is the first whole
    // number a float cannot hold; it would round back to 16777216.
    const std::unique_ptr<SNode> largest = Task(R"({"Type": "DamageSpread", "Range": 10, "Amount": 16777216})");
    EXPECT_EQ(As<CDamageSpreadTask>(largest).m_amount, CDamageSpreadTask::kMaxAmount);
    EXPECT_EQ(log.Count("\"Amount\""), 0u) << log.Text();
    const std::unique_ptr<SNode> huge = Task(R"({"Type": "DamageSpread", "Range": 10, "Amount": 16777217})");
    EXPECT_EQ(log.Count("\"Amount\""), 1u) << log.Text();
}

// Its type index is not stored, so the task is not what index 0 names: an upgrade refuses it.
TEST_F(CWeaponFactoryTest, AnUpgradeOfATaskWhoseReadFailedIsRefused)
{
    // "TowerColour" is missing; the same text with a colour is read without complaint in
    // TaskKeysByType. "TowerType" comes before it in the reading order, which is why the tower
    // type is set although the read failed.
    const std::unique_ptr<SNode> node = Task(R"({"Type": "CreateTower", "TowerType": "ZadiDaviv"})");
    ASSERT_NE(node->task, nullptr);
    // Opened only after the failed read, so its message is not captured and the count below
    // belongs to the upgrade alone.
    CLogCapture log;

    Change(*node, R"({"NumPersists": 4})", CWeaponTask::kReplace);

    EXPECT_EQ(As<CCreateTowerTask>(node).m_towerType, FlagNames::TowerType::kZadiDaviv);
    EXPECT_EQ(log.Count("not of the type it is read as"), 1u) << log.Text();
}

TEST_F(CWeaponFactoryTest, AProjectileIsReadInKeyOrderUpToTheFailingKey)
{
    // There is no "Type" key, and the task is read as a projectile. An mObject is a map, so the
    // order of the keys in the text is lost; the factory's own order decides what is read before
    // the missing "TerminateOnZeroPersists".
    const std::unique_ptr<SNode> node = Task(R"({"NumPersists": 3, "TerminateOnTowerRemoved": true,
        "CollisionType": "Once", "DrawLayer": "Ground", "Radius": 9})");
    const auto &projectile = As<CProjectile>(node);

    EXPECT_EQ(projectile.m_numPersists, 3);
    EXPECT_TRUE(projectile.m_terminateOnTowerRemoved);
    EXPECT_EQ(projectile.m_collisionType, 0u) << "after the missing \"TerminateOnZeroPersists\"";
    EXPECT_EQ(projectile.m_drawLayers, 4u) << "the task's default layer, \"Ground\"";
    // "Radius" is 9 in the text but comes after the failing key, so the member still has its
    // initial value, not even the default a complete read would give.
    EXPECT_FLOAT_EQ(projectile.m_radius, 0.0f);
}

// Without "Radius", a projectile drawn from a sprite of "InGame" takes half its size; one drawn from a
// compound sprite file, or from a sprite that is not registered, takes the default.
TEST_F(CWeaponFactoryTest, AProjectileWithoutRadiusTakesHalfItsSpritesSize)
{
    // The factory is given the address of this local below, so each read that looks up a sprite
    // has to happen within this test body.
    CTextureManager textures(nullptr, nullptr);
    textures.CreateTexture("InGame", "ingame.png", eTextureType_None, eTextureSize_Low, false);
    auto sprite = std::make_unique<SSpriteInfo>();
    sprite->width = 30.0f;
    sprite->height = 30.0f;
    textures.AddSpriteInfoStruct("InGame", "boulder", std::move(sprite));
    m_factory.Equip(nullptr, &textures, nullptr);
    struct Case
    {
        const char *keys;
        float radius;
    };
    // Half of the 30 by 30 sprite gives 15. An explicit "Radius" wins over the sprite, and
    // "pebble" is a name the texture manager was never told about.
    const Case cases[] = {
        {R"("GraphicName": "boulder")", 15.0f},
        {R"("SpriteFile": "boulder.json")", CProjectile::kDefaultRadius},
        {R"("GraphicName": "boulder", "Radius": 9)", 9.0f},
        {R"("GraphicName": "pebble")", CProjectile::kDefaultRadius},
    };
    CLogCapture log;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.keys);
        const std::unique_ptr<SNode> node = Task(std::string(R"({"Type": "Projectile", "NumPersists": 1,
            "TerminateOnZeroPersists": true, )") + test.keys + "}");
        EXPECT_FLOAT_EQ(As<CProjectile>(node).m_radius, test.radius);
    }
    // An upgrade that names the sprite keeps the radius it has.
    const std::unique_ptr<SNode> node = Task(R"({"Type": "Projectile", "NumPersists": 1,
        "TerminateOnZeroPersists": true})");
    // The projectile was read without a sprite and so took the default radius. Working it out
    // again for "boulder" would give 15, so the check tells the two apart.
    Change(*node, R"({"GraphicName": "boulder"})", CWeaponTask::kReplace);
    EXPECT_FLOAT_EQ(As<CProjectile>(node).m_radius, CProjectile::kDefaultRadius);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(CWeaponFactoryTest, AProjectileIsDrawnInTheLayersItNames)
{
    const std::unique_ptr<SNode> node = Task(R"({"Type": "Projectile", "NumPersists": 1,
        "TerminateOnZeroPersists": true, "CollisionType": "Once", "DrawLayer": ["Ground", "UnderTowers"]})");
    // An array of names is joined into one mask, 4 for "Ground" and 2 for "UnderTowers", giving 6.
    EXPECT_EQ(As<CProjectile>(node).m_drawLayers, 4u | 2u) << "the layers the task manager draws it in";
}

TEST_F(CWeaponFactoryTest, UnsupportedOrUnknownTaskTypes)
{
    CLogCapture log;
    // Four entries, one node. The first type is known but not supported and is dropped; the
    // misspelled second one is logged and read as a projectile; a "Type" that is not a text and an
    // entry that is not an object give no node.
    const std::unique_ptr<SWeaponInfo> info = Make(Weapon(R"("Tasks": [
        {"Type": "FireTaskAtLocation"}, {"Type": "Projectil", "NumPersists": 1, "TerminateOnZeroPersists": true},
        {"Type": 3}, 7])"));
    ASSERT_NE(info, nullptr);

    ASSERT_EQ(info->taskTree->children.size(), 1u) << "no node without a task";
    EXPECT_NE(dynamic_cast<const CProjectile *>(info->taskTree->children[0]->task.get()), nullptr);
    EXPECT_EQ(log.Count("\"FireTaskAtLocation\" dropped"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Unknown name \"Projectil\""), 1u);
    const std::unique_ptr<SNode> copy = info->taskTree->Clone(nullptr);
    EXPECT_EQ(copy->children.size(), 1u);
}

// One row per kind of task, each a complete definition that has to be read without a log message.
// The rows pin down what is done to values between the text and the members.
TEST_F(CWeaponFactoryTest, TaskKeysByType)
{
    struct Case
    {
        const char *task;
        void (*check)(const SNode &node);
    };
    const Case cases[] = {
        {R"({"Type": "AreaOfEffect", "Range": 160, "MaxTargets": 5})",
         [](const SNode &node) { EXPECT_FLOAT_EQ(dynamic_cast<CAreaOfEffectTask &>(*node.task).m_range, 100.0f); }},
        {R"({"Type": "TargetAlLZorbsInRange", "Range": 160})",
         [](const SNode &node) {
             // Unlike the area task in the row above, this range is not scaled: 160 stays 160,
             // while the area's 160 becomes 160 * 0.625 = 100.
             EXPECT_FLOAT_EQ(dynamic_cast<CTargetAllZorbsInRangeTask &>(*node.task).m_range, 160.0f);
         }},
        {R"({"Type": "Projectile", "NumPersists": 1, "TerminateOnZeroPersists": true, "GraphicName": "dart"})",
         [](const SNode &node) {
             const auto &projectile = dynamic_cast<CProjectile &>(*node.task);
             EXPECT_FLOAT_EQ(projectile.m_radius, CProjectile::kDefaultRadius);
             EXPECT_EQ(projectile.m_graphicName, "dart");
         }},
        {R"({"Type": "Harpoon", "NumPersists": 1, "TerminateOnZeroPersists": true,
             "GraphicsAtPierceLevels": [[2.0, 5], [1.0, 1]]})",
         [](const SNode &node) {
             const auto &levels = dynamic_cast<CProjectile &>(*node.task).m_graphicsAtPierceLevels;
             // ASSERT in a lambda leaves only that lambda, which is enough to keep the indexing
             // below from running past the end; the loop over the rows goes on.
             ASSERT_EQ(levels.size(), 2u);
             // Each pair is written as value first, pierce level second. The list is sorted by
             // level on reading: the text gives levels 5 and 1, the task holds 1 and 5.
             EXPECT_EQ(levels[0].pierceLevel, 1);
             EXPECT_FLOAT_EQ(levels[0].value, 1.0f);
             EXPECT_EQ(levels[1].pierceLevel, 5);
             EXPECT_FLOAT_EQ(levels[1].value, 2.0f);
         }},
        {R"({"Type": "TimerFire", "TimeDelay": 2})",
         [](const SNode &node) { EXPECT_FLOAT_EQ(dynamic_cast<CTimerFireTask &>(*node.task).m_initialTime, 2.0f); }},
        {R"({"Type": "MultiFire", "AngleIncrement": 0, "InitialOffset": 0, "FireCount": 1, "Offsets": [[0, -1]]})",
         [](const SNode &node) {
             const auto &multi = dynamic_cast<CMultiFireTask &>(*node.task);
             ASSERT_EQ(multi.m_offsetAngles.size(), 1u);
             // As with a weapon's launch offset, the direction (0, -1) is stored as 3 * pi/2, not
             // as -pi/2.
             EXPECT_FLOAT_EQ(multi.m_offsetAngles[0], 4.712389f);
         }},
        {R"({"Type": "TextEffect", "Text": "+1", "Font": "Small", "Colour": [1, 0.5, 0]})",
         [](const SNode &node) {
             const auto &text = dynamic_cast<CTextEffectTask &>(*node.task);
             EXPECT_EQ(text.m_text, "+1");
             // Packed as alpha, blue, green, red from the highest byte down. Parts run from 0 to 1
             // here: 0.5 * 255 = 127.5 is cut to 127, which is 7F, and the alpha that is not given
             // becomes FF.
             EXPECT_EQ(text.m_colour.GetPacked(), 0xFF007FFFu);
         }},
        {R"({"Type": "CreateTower", "TowerType": "ZadiDaviv", "TowerColour": [10, 20, 30, 400]})",
         [](const SNode &node) {
             const auto &create = dynamic_cast<CCreateTowerTask &>(*node.task);
             EXPECT_EQ(create.m_towerType, FlagNames::TowerType::kZadiDaviv);
             // Tower colours use parts from 0 to 255, unlike text colours: 10, 20, 30 are 0A, 14,
             // 1E. The alpha of 400 is limited to 255, which is FF; keeping just its low byte
             // would give 90.
             EXPECT_EQ(create.m_towerColour.GetPacked(), 0xFF1E140Au);
         }},
        {R"({"Type": "LaunchAircraft", "Aircraft": "Heli.tower", "Path": [[[1, 2], [3, 4]]], "PathOrigin": [5, 6]})",
         [](const SNode &node) {
             const auto &launch = dynamic_cast<CLaunchAircraftTask &>(*node.task);
             EXPECT_TRUE(launch.m_hasPath);
             EXPECT_TRUE(launch.m_hasPathOrigin);
             // The path is a list of segments, each with a start and an end point. The origin is
             // only flagged as present and is not added to the points.
             EXPECT_EQ(launch.m_path, (std::vector<CVec2> {{1, 2}, {3, 4}}));
         }},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.task);
        CLogCapture log;
        const std::unique_ptr<SNode> node = Task(test.task);
        ASSERT_NE(node->task, nullptr);
        test.check(*node);
        EXPECT_TRUE(log.Empty()) << log.Text();
    }
}

// Each text has one array that is too short for its key, such as an offset with one number, a
// colour with three parts of four, or a curve with three points. The reader has to notice this
// before it indexes the array, and treat it like a missing key.
TEST_F(CWeaponFactoryTest, ShortArraysAreReadingErrorsOfTheirTask)
{
    for (const char *text :
         {R"({"Type": "MultiFire", "AngleIncrement": 0, "InitialOffset": 0, "FireCount": 1, "Offsets": [[1]]})",
          R"({"Type": "CreateTower", "TowerColour": [1, 2, 3]})", R"({"Type": "TextEffect", "Text": "a",
             "Font": "b", "Colour": [1, 1]})",
          R"({"Type": "LaunchAircraft", "Aircraft": "a", "Path": [[[1, 2]]]})",
          R"({"Type": "Projectile", "NumPersists": 1, "TerminateOnZeroPersists": true,
             "GraphicsAtPierceLevels": [[2.0]]})",
          R"({"Type": "RandomFire", "Range": 1, "FireFullRange": true, "WaitTimeRange": [1]})",
          R"({"Type": "Projectile", "NumPersists": 1, "TerminateOnZeroPersists": true,
             "Movement": {"Type": "MotionCurve", "Speed": 1, "TerminateAtEndOfCurve": true,
                          "Curves": [[[0, 0], [1, 1], [2, 2]]]}})"})
    {
        SCOPED_TRACE(text);
        CLogCapture log;
        const std::unique_ptr<SNode> node = Task(text);
        // The task object stays in the node after the error; only its type index of 0 tells that
        // it is incomplete.
        ASSERT_NE(node->task, nullptr);
        EXPECT_EQ(node->task->m_typeIndex, 0u) << "not read to the end";
        EXPECT_EQ(log.Count("Weapon task not fully read"), 1u) << log.Text();
    }
}

// Covers a tick that is missing, zero or negative; each ends the read in the same way as a missing
// key.
TEST_F(CWeaponFactoryTest, FireOverTimeNeedsATickAboveZero)
{
    for (const char *text : {R"({"Type": "FireOverTime", "Duration": 1})", R"({"Type": "FireOverTime", "Tick": 0})",
                             R"({"Type": "FireOverTime", "Duration": 1, "Tick": -0.5})"})
    {
        SCOPED_TRACE(text);
        CLogCapture log;
        const std::unique_ptr<SNode> node = Task(text);
        ASSERT_NE(node->task, nullptr);
        EXPECT_EQ(node->task->m_typeIndex, 0u) << "not read to the end";
        EXPECT_EQ(log.Count("Weapon task not fully read"), 1u) << log.Text();
    }
    // The capture in the loop is gone by now, so this one starts empty and shows that a positive
    // tick is read without a message.
    CLogCapture log;
    const std::unique_ptr<SNode> node = Task(R"({"Type": "FireOverTime", "Duration": 1, "Tick": 0.25})");
    ASSERT_NE(node->task, nullptr);
    EXPECT_NE(node->task->m_typeIndex, 0u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

// Adjusting adds to what the task has, replacing overwrites it. Both touch only the keys the
// upgrade names, so an upgrade may leave out keys that a new task must have.
TEST_F(CWeaponFactoryTest, UpgradesAdjustOrReplaceExistingTasks)
{
    const std::unique_ptr<SNode> multi = Task(R"({"Type": "MultiFire", "AngleIncrement": 10, "InitialOffset": 0,
        "FireCount": 1, "Offsets": [[1, 0]], "Tasks": []})");
    Change(*multi, R"({"Offsets": [[0, 1], [-1, 0]], "AngleIncrement": 5})", CWeaponTask::kAdjust);
    // Adjusting appends to a list, 1 + 2 = 3 offsets, and adds to a number, 10 + 5 = 15.
    EXPECT_EQ(As<CMultiFireTask>(multi).m_offsets.size(), 3u);
    EXPECT_FLOAT_EQ(As<CMultiFireTask>(multi).m_angleIncrement, 15.0f);
    Change(*multi, R"({"Offsets": [[0, 1], [-1, 0]]})", CWeaponTask::kReplace);
    // Replacing swaps the whole list, so two offsets remain. The angle is not named this time and
    // keeps its 15.
    EXPECT_EQ(As<CMultiFireTask>(multi).m_offsets, (std::vector<CVec2> {{0, 1}, {-1, 0}}));
    EXPECT_FLOAT_EQ(As<CMultiFireTask>(multi).m_angleIncrement, 15.0f);

    const std::unique_ptr<SNode> damage = Task(R"({"Type": "PlayerDamage", "Amount": 4})");
    Change(*damage, R"({"MinHealth": 1, "Tasks": [{"Type": "Damage", "Amount": 1}]})", CWeaponTask::kAdjust);
    EXPECT_EQ(As<CApplyPlayerDamageTask>(damage).m_amount, 4);
    EXPECT_EQ(As<CApplyPlayerDamageTask>(damage).m_minHealth, 1);
    EXPECT_TRUE(damage->children.empty()) << "an upgrade never adds children";
}

// Which keys are distances: read at 0.625 whether new, replaced or adjusted.
TEST_F(CWeaponFactoryTest, DistanceScaleByKeyAndOperation)
{
    // One task, one upgrade and the member to look at afterwards. Expected values are those after
    // both steps, so a scale applied twice or left out in either step shows up.
    struct Case
    {
        const char *task;
        const char *change;
        std::uint32_t operation;
        float (*value)(const SNode &node);
        float expected;
    };
    const auto aoeRange = [](const SNode &node) { return dynamic_cast<CAreaOfEffectTask &>(*node.task).m_range; };
    const auto allRange = [](const SNode &node) {
        return dynamic_cast<CTargetAllZorbsInRangeTask &>(*node.task).m_range;
    };
    const auto seekAngle = [](const SNode &node) {
        // The cast to a reference throws if the movement has become another class, which would
        // make the row fail instead of reading a wrong member.
        return dynamic_cast<CTargetMovement &>(*node.task->GetMovement()).m_seekAngle;
    };
    const auto speed = [](const SNode &node) { return node.task->GetMovement()->m_speed; };
    const char *aoe = R"({"Type": "AreaOfEffect", "Range": 160, "MaxTargets": 1})";
    const char *all = R"({"Type": "TargetAlLZorbsInRange", "Range": 160})";
    const char *homing = R"({"Type": "Projectile", "NumPersists": 1, "TerminateOnZeroPersists": true,
        "Movement": {"Type": "Target", "Speed": 400, "CutOffDistance": 1, "TurnSpeed": 8, "TargetRange": 1,
                     "SeekAngle": 90}})";
    // The upgrade's value is scaled before it is applied: 16 * 0.625 = 10, so an area of 100
    // becomes 110 when adjusted and 10 when replaced. The rows with an empty upgrade prove that
    // stored values are not scaled again. A "Movement" without "Type" changes nothing, so the
    // speed stays 250; with it the results are 260 and 10. Angles are not scaled: 90 + 10 = 100.
    const Case cases[] = {
        {aoe, "{}", CWeaponTask::kAdjust, aoeRange, 100.0f},
        {aoe, R"({"Range": 16})", CWeaponTask::kAdjust, aoeRange, 110.0f},
        {aoe, R"({"Range": 16})", CWeaponTask::kReplace, aoeRange, 10.0f},
        {all, R"({"Range": 16})", CWeaponTask::kAdjust, allRange, 176.0f},
        {all, R"({"Range": 16})", CWeaponTask::kReplace, allRange, 16.0f},
        {homing, "{}", CWeaponTask::kAdjust, speed, 250.0f},
        {homing, R"({"Movement": {"Speed": 16}})", CWeaponTask::kAdjust, speed, 250.0f},
        {homing, R"({"Movement": {"Type": "Target", "Speed": 16}})", CWeaponTask::kAdjust, speed, 260.0f},
        {homing, R"({"Movement": {"Speed": 16}})", CWeaponTask::kReplace, speed, 250.0f},
        {homing, R"({"Movement": {"Type": "Target", "Speed": 16}})", CWeaponTask::kReplace, speed, 10.0f},
        {homing, R"({"Movement": {"Type": "Target", "SeekAngle": 10}})", CWeaponTask::kAdjust, seekAngle, 100.0f},
        {homing, "{}", CWeaponTask::kReplace, seekAngle, 90.0f},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(std::string(test.task) + " " + test.change);
        const std::unique_ptr<SNode> node = Task(test.task);
        Change(*node, test.change, test.operation);
        EXPECT_FLOAT_EQ(test.value(*node), test.expected);
    }
}

// Follows one projectile through three movement states, then reads a curve movement separately,
// because the movement classes differ in which of their keys are scaled.
TEST_F(CWeaponFactoryTest, Movements)
{
    const std::unique_ptr<SNode> node = Task(R"({"Type": "Projectile", "NumPersists": 1,
        "TerminateOnZeroPersists": true, "Movement": {"Type": "Target", "Speed": 400, "CutOffDistance": 80,
        "TurnSpeed": 8, "TargetRange": 160, "TargetMode": "Strong", "SeekAngle": 90}})");
    const auto *target = dynamic_cast<const CTargetMovement *>(node->task->GetMovement());
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->m_speed, 250.0f);
    // The turn speed counts as a distance too, 8 * 0.625 = 5, while the seek angle is kept as 90.
    EXPECT_FLOAT_EQ(target->m_turnSpeed, 5.0f);
    EXPECT_FLOAT_EQ(target->m_cutOffDistance, 50.0f);
    EXPECT_FLOAT_EQ(target->m_seekAngle, 90.0f);
    EXPECT_EQ(target->m_targetMode, 8u);

    Change(*node, R"({"Movement": {"Speed": 100}})", CWeaponTask::kAdjust);
    EXPECT_EQ(node->task->GetMovement(), target) << "no \"Type\": the movement is left as it is";
    EXPECT_FLOAT_EQ(target->m_speed, 250.0f);

    // A replacement may name another kind of movement, and the task then has a new movement
    // object. The pointer taken earlier must not be used from here on.
    Change(*node, R"({"Movement": {"Type": "RotateAroundTower", "Offset": 30, "InitialAngle": 0, "Speed": 3}})",
           CWeaponTask::kReplace);
    const auto *rotate = dynamic_cast<const CRotateAroundTowerMovement *>(node->task->GetMovement());
    ASSERT_NE(rotate, nullptr);
    // Neither speed nor offset is scaled for this movement, in contrast to the speed of the target
    // and curve movements.
    EXPECT_FLOAT_EQ(rotate->m_speed, 3.0f);
    EXPECT_FLOAT_EQ(rotate->m_offset, 30.0f);

    const std::unique_ptr<SNode> curve = Task(R"({"Type": "Projectile", "NumPersists": 1,
        "TerminateOnZeroPersists": true, "Movement": {"Type": "MotionCurve", "Speed": 80,
        "TerminateAtEndOfCurve": true, "Curves": [[[0, 0], [1, 0], [1, 1], [0, 1], [5, 5], [6, 6]],
                                                  [[0, 0], [2, 0], [2, 2], [0, 2]]]}})");
    const auto *motion = dynamic_cast<const CMotionCurveMovement *>(curve->task->GetMovement());
    ASSERT_NE(motion, nullptr);
    // Points beyond the fourth are ignored, not carried into a further curve. Fewer than four is
    // an error, as ShortArraysAreReadingErrorsOfTheirTask shows.
    EXPECT_EQ(motion->GetCurves().size(), 2u) << "a six-point curve is one curve of its first four points";
    EXPECT_FLOAT_EQ(motion->m_speed, 50.0f);
}

TEST_F(CWeaponFactoryTest, AFailedMovementReadKeepsTheMovementTheTaskHad)
{
    const std::unique_ptr<SNode> node = Task(R"({"Type": "Projectile", "NumPersists": 1,
        "TerminateOnZeroPersists": true, "Movement": {"Type": "Forward", "Speed": 160}})");
    // Kept to compare identity as well as value: after a failed read the task must still have this
    // very object.
    const CWeaponTaskMovement *before = node->task->GetMovement();
    ASSERT_NE(before, nullptr);

    CLogCapture log;
    Change(*node, R"({"Movement": {"Type": "GoToTarget", "Speed": 10}})", CWeaponTask::kReplace);
    EXPECT_EQ(node->task->GetMovement(), before) << log.Text();
    EXPECT_FLOAT_EQ(before->m_speed, 100.0f);
    // The speed is valid and the direction is too short. Had the speed been applied before the
    // failure, it would be 100 + 16 * 0.625 = 110.
    Change(*node, R"({"Movement": {"Type": "Forward", "Speed": 16, "Direction": [1]}})", CWeaponTask::kAdjust);
    EXPECT_EQ(node->task->GetMovement(), before);
    EXPECT_FLOAT_EQ(before->m_speed, 100.0f) << "a change of the same kind is applied whole or not at all";
    EXPECT_EQ(log.Count("Weapon task not fully read"), 2u);
}

// Goes through the three copies of a weapon: the record from GetInfo, a weapon made from its
// prototype, and a clone of the record. Each must be independent of its source but have the right
// links.
TEST_F(CWeaponFactoryTest, InstancesAndClonedRecords)
{
    // The result is kept as a plain pointer and not deleted here, unlike the weapon and the clone
    // below, which the test owns.
    SWeaponInfo *info = m_factory.GetInfo(Object(Weapon(R"("StartsOnCooldown": true, "Tasks": [
        {"Type": "Damage", "Amount": 1}], "DisabledTasks": [0])")), "RodaReraru/Test.weapon");
    ASSERT_NE(info, nullptr);

    const std::unique_ptr<CWeapon> weapon(m_factory.Instantiate(info));
    ASSERT_NE(weapon, nullptr);
    EXPECT_NE(weapon.get(), info->prototype.get());
    // The instance shares the record with its prototype and does not get a copy of it, so the
    // record has to outlive the weapon.
    EXPECT_EQ(weapon->m_pInfo, info);
    // With "StartsOnCooldown" a new weapon begins with its full cooldown of 1.5 still to wait.
    EXPECT_FLOAT_EQ(weapon->GetCooldownLeft(), 1.5f);
    EXPECT_FALSE(weapon->m_subtaskFilter.Passes(0));
    EXPECT_EQ(m_factory.Instantiate(nullptr), nullptr);

    const std::unique_ptr<SWeaponInfo> copy = info->Clone();
    EXPECT_EQ(copy->prototype->m_pInfo, copy.get()) << "the copy's prototype points at the copy";
    EXPECT_EQ(copy->taskTree->children.size(), 1u);
    // The clone has task objects of its own, so changing a task in one record leaves the other as
    // it was.
    EXPECT_NE(copy->taskTree->children[0]->task.get(), info->taskTree->children[0]->task.get());
    EXPECT_EQ(copy->targetingFilter.GetEntries(1), info->targetingFilter.GetEntries(1));
}

// A tower-modifier task reads its "Modifier" object, the new stats included.
TEST_F(CWeaponFactoryTest, TowerModifierTaskReadsItsModifier)
{
    const std::unique_ptr<SNode> node = Task(R"({"Type": "TowerModifier", "Range": 50, "Modifier": {
        "TargetRange": [2, 5], "ProjectileSpeed": [1.5, 0], "IgnoreStatusImmunity": [true, true],
        "TargetMode": "First"}})");
    const auto &read = As<CApplyTowerModifierTask>(node);
    using M = CTowerStatModifier;
    // Each stat is a pair kept in the order of the text. Flags are pairs too, and the target mode
    // is a single name, so the three kinds of modifier key are each covered once.
    EXPECT_EQ(read.m_modifier.m_stats[M::kStat_TargetRange], (M::SStatPair {2.0f, 5.0f}));
    EXPECT_EQ(read.m_modifier.m_stats[M::kStat_ProjectileSpeed], (M::SStatPair {1.5f, 0.0f}));
    EXPECT_EQ(read.m_modifier.m_flags[M::kFlag_IgnoreStatusImmunity], (M::SFlagPair {true, true}));
    EXPECT_EQ(read.m_modifier.m_targetMode, FlagNames::TargetingMode::kFirst);
}

// An upgrade reads "Modifier" keys over the task's modifier; a replacement starts from the neutral one.
TEST_F(CWeaponFactoryTest, TowerModifierUpgradesAdjustOrReplaceTheModifier)
{
    using M = CTowerStatModifier;
    const std::unique_ptr<SNode> node =
        Task(R"({"Type": "TowerModifier", "Range": 50, "Modifier": {"TargetRange": [2, 0]}})");
    // "Cost" is new to this modifier and "TargetRange" is not named, so the first is set and the
    // second must survive.
    Change(*node, R"({"Modifier": {"Cost": [0.5, 0]}})", CWeaponTask::kAdjust);
    EXPECT_EQ(As<CApplyTowerModifierTask>(node).m_modifier.m_stats[M::kStat_TargetRange], (M::SStatPair {2.0f, 0.0f}));
    EXPECT_EQ(As<CApplyTowerModifierTask>(node).m_modifier.m_stats[M::kStat_Cost], (M::SStatPair {0.5f, 0.0f}));

    Change(*node, R"({"Modifier": {"Damage": [3, 0]}})", CWeaponTask::kReplace);
    // Differs from replacing plain task keys, where unnamed ones are kept: the modifier is
    // replaced as a whole, so "TargetRange" falls back to the neutral pair although the upgrade
    // does not mention it.
    EXPECT_EQ(As<CApplyTowerModifierTask>(node).m_modifier.m_stats[M::kStat_TargetRange], (M::SStatPair {}));
    EXPECT_EQ(As<CApplyTowerModifierTask>(node).m_modifier.m_stats[M::kStat_Damage], (M::SStatPair {3.0f, 0.0f}));
}
}
