/*
 * Creates weapon tasks by type number and fills them from the keys of a JSON record. CreateTask
 * makes a task of the class that belongs to a type; ReadKeysOfType takes the same number, checks
 * the task's class through TaskAs and hands it to the reader for that class. The readers pull
 * values out of a CTaskKeyReader, which also tells whether the record describes a new task or
 * replaces lists, so the same code serves first reads and upgrades. Bad data ends in a JSON
 * exception, and because members are filled one after another, a task may be partly written when
 * one is thrown.
 */
#include "Game/Definitions/Factories/WeaponTaskKeys.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Match/Weapons/WeaponTasks/AddCashMultTask.h"
#include "Game/Match/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbAdjustmentTask.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbSpawnModifierTask.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/BoostReducerTask.h"
#include "Game/Match/Weapons/WeaponTasks/ChainWeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Match/Weapons/WeaponTasks/ChangeTerrainTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/CreateAtPathPointTask.h"
#include "Game/Match/Weapons/WeaponTasks/CreateTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/DamageSpreadTask.h"
#include "Game/Match/Weapons/WeaponTasks/DisableUIFeatureTask.h"
#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"
#include "Game/Match/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Match/Weapons/WeaponTasks/FireOverTimeTask.h"
#include "Game/Match/Weapons/WeaponTasks/ForceSellTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/GiveCashForLeaksTask.h"
#include "Game/Match/Weapons/WeaponTasks/GrantCashPerPopTask.h"
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeChangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeOverTimeTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeTax.h"
#include "Game/Match/Weapons/WeaponTasks/LaunchAircraftTask.h"
#include "Game/Match/Weapons/WeaponTasks/MoneyChangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/MultiFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/ParticleEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/RZELimitedProjectile.h"
#include "Game/Match/Weapons/WeaponTasks/RandomFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/RayIntersectionTask.h"
#include "Game/Match/Weapons/WeaponTasks/RedeployTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/RemoveStatusEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/ResetPopCountTask.h"
#include "Game/Match/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "Game/Match/Weapons/WeaponTasks/SacrificeTask.h"
#include "Game/Match/Weapons/WeaponTasks/ScreenWipeTask.h"
#include "Game/Match/Weapons/WeaponTasks/TargetAllZorbsInRangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/TransferGameTask.h"
#include "Game/Match/Weapons/WeaponTasks/TrapZorbTask.h"
#include "Game/Match/Weapons/WeaponTasks/UITowerCostMultTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponBurstFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/ZorbSpawnedEventWeaponTask.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace WeaponTaskKeys
{
namespace
{
using namespace FlagNames;

// Two pi as a float, one full turn in radians; AngleOf adds it to negative angles.
constexpr float kTwoPi = 6.2831855f;
// A text colour has three components and gets a fixed alpha, while a tower tint must bring its own
// alpha as a fourth.
constexpr std::size_t kColourComponents = 3;
constexpr std::size_t kTintComponents = 4;
constexpr std::int32_t kMaxByte = 255;

// Scales a 0-to-1 colour component to a byte and cuts off the fraction: 0.5 gives 127.5 and so
// 127, and 1 gives 255. The clamp comes first because converting a float that does not fit the
// byte is undefined behaviour in C++; with it, 1.2 becomes 255 and -0.3 becomes 0.
std::uint8_t ByteOf(float unit)
{
    return static_cast<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * static_cast<float>(kMaxByte));
}

// [[number, integer], ...] kept as (integer, number) by the integer; existing entries stay.
void ReadPierceGraphics(CTaskKeyReader &keys, std::vector<CProjectile::SPierceGraphic> &graphics)
{
    json_spirit::mArray entries;
    if (!keys.Array("GraphicsAtPierceLevels", entries))
        return;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const CVec2 pair = keys.PointAt(entries, i, "GraphicsAtPierceLevels");
        // The pair has already become two floats, so the JSON value itself is looked at to tell 3
        // from 3.0. The entry [12, 3] is stored as level 3 with number 12, while [12, 3.0] throws.
        const json_spirit::mValue &level = entries[i].get_array()[1];
        if (level.type() != json_spirit::int_type)
            throw JSON_IncompatibleTypeException("GraphicsAtPierceLevels", "a pierce level is an integer");
        graphics.push_back({static_cast<std::int32_t>(pair.y), pair.x});
    }
    // The whole list is sorted again, not just the new part, because an upgrade may add a level
    // below the present ones: 5 and 9 followed by 7 must become 5, 7, 9. The stable sort keeps
    // entries of equal level in the order they came, those of earlier reads first.
    std::stable_sort(graphics.begin(), graphics.end(),
                     [](const auto &a, const auto &b) { return a.pierceLevel < b.pierceLevel; });
}

// Reads the offsets and works out an angle for each. m_offsets and m_offsetAngles run in parallel,
// entry i of one belonging to entry i of the other, so whatever adds to or clears one has to do
// the same to the other.
void ReadOffsets(CTaskKeyReader &keys, CMultiFireTask &task)
{
    json_spirit::mArray entries;
    if (!keys.Array("Offsets", entries))
        return;
    // The list is parsed into a local before the task is touched, so an entry that makes PointAt
    // throw leaves the old offsets and angles as they were.
    std::vector<CVec2> offsets;
    for (std::size_t i = 0; i < entries.size(); ++i)
        offsets.push_back(keys.PointAt(entries, i, "Offsets"));
    // Without replace the new offsets go behind the old: two present and three read give five, or
    // just three on a replace. A record without the key has returned above, so a replace alone
    // does not empty the lists.
    if (keys.IsReplace())
    {
        task.m_offsets.clear();
        task.m_offsetAngles.clear();
    }
    for (const CVec2 &offset : offsets)
    {
        task.m_offsets.push_back(offset);
        task.m_offsetAngles.push_back(AngleOf(offset));
    }
}

// Collects text, font and colour in locals and writes them to the task only at the end, so a
// malformed colour throws before the task has changed.
void ReadTextEffect(CTaskKeyReader &keys, CTextEffectTask &task)
{
    std::string text = task.m_text;
    // The font starts empty rather than from the task, so that a non-empty value afterwards shows
    // that the record named one. The text starts from the task's own value, so writing it back is
    // harmless when the record has none.
    std::string font;
    keys.Text("Text", text, true);
    keys.Text("Font", font, true);
    float colour[kColourComponents] = {1.0f, 1.0f, 1.0f};
    json_spirit::mArray components;
    if (keys.Array("Colour", components))
    {
        if (components.size() < kColourComponents)
            throw JSON_PropertyException("Colour", "needs red, green and blue");
        // This second reader borrows the array through a pointer and reads it by position, so
        // components must stay alive and unchanged during the loop. Elements after the third are
        // not looked at.
        JSON_PropertyReader positioned;
        positioned.propertyArray = &components;
        for (std::size_t i = 0; i < kColourComponents; ++i)
            positioned.Read(static_cast<int>(i), colour[i]);
    }
    // Font and colour change together. An upgrade that names no font keeps both, even if it brings
    // a colour; a new task takes both in any case, with white where the record gives no colour.
    if (keys.IsNew() || !font.empty())
    {
        task.m_font = font;
        task.m_colour = CRGBA(ByteOf(colour[0]), ByteOf(colour[1]), ByteOf(colour[2]), kMaxByte);
    }
    task.m_text = text;
}

// Entries [[x1, y1], [x2, y2]], each kept as two points; the list replaces the path.
void ReadAircraftPath(CTaskKeyReader &keys, CLaunchAircraftTask &task)
{
    json_spirit::mArray entries;
    if (!keys.Array("Path", entries))
        return;
    // Each entry adds two points, so three entries make six and the count is even. The points are
    // gathered here first, which leaves the former path and its flag untouched if an entry is
    // malformed.
    std::vector<CVec2> points;
    for (const json_spirit::mValue &entry : entries)
    {
        if (entry.type() != json_spirit::array_type)
            throw JSON_IncompatibleTypeException("Path", "entries [[x1, y1], [x2, y2]] expected");
        const json_spirit::mArray &pair = entry.get_array();
        points.push_back(keys.PointAt(pair, 0, "Path"));
        points.push_back(keys.PointAt(pair, 1, "Path"));
    }
    task.m_path = std::move(points);
    task.m_hasPath = true;
}

// [r, g, b, a]; required of a new task, kept by an upgrade without it.
void ReadTowerColour(CTaskKeyReader &keys, CCreateTowerTask &task)
{
    std::vector<std::int32_t> tint;
    if (!keys.Integers("TowerColour", tint))
    {
        if (keys.IsNew())
            throw JSON_PropertyException("TowerColour", "No property or adjustment could be found by this name");
        return;
    }
    if (tint.size() < kTintComponents)
        throw JSON_PropertyException("TowerColour", "needs red, green, blue and alpha");
    // Components are whole byte values here, not the 0-to-1 fractions of a text colour. They are
    // clamped before narrowing, so 300 becomes 255 instead of wrapping round to 44, and -1 becomes
    // 0.
    const auto byte = [](std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, kMaxByte)); };
    task.m_towerColour = CRGBA(byte(tint[0]), byte(tint[1]), byte(tint[2]), byte(tint[3]));
}

// Stores one time per Zorb type, keyed by the type's flag. An entry sets just its own key, so an
// upgrade that names one type leaves the times of the others alone.
void ReadCooldownTimes(CTaskKeyReader &keys, CTransferGameTask &task)
{
    json_spirit::mObject times;
    if (!keys.GetReader().TryRead("CooldownTimes", times))
        return;
    const SNameTable &zorbTypes = keys.GetTables().targeting.zorbTypes;
    for (const auto &[name, value] : times)
    {
        // JSON tells 3 and 3.5 apart as integer and real. Both are accepted, as get_real also
        // converts an integer; a string or any other type throws with the Zorb name in the error.
        if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
            throw JSON_IncompatibleTypeException("CooldownTimes", name);
        // An unknown name is logged and does not stop the read: the entry is still stored, under
        // the flag StringToFlag returns for it.
        if (!zorbTypes.convertor->GetCategoryHasString(zorbTypes.table, name))
            QX_PRINT("Unknown name \"%s\" for \"CooldownTimes\" (table %u)", name.c_str(), zorbTypes.table);
        task.m_cooldownTimes[zorbTypes.convertor->StringToFlag(zorbTypes.table, name)] =
            static_cast<float>(value.get_real());
    }
}

// Its "Type" chooses the filter: "ZorbWave" the wave filter, anything else the Zorb filter.
void ReadSpawnModifierFilter(CTaskKeyReader &keys, CApplyZorbSpawnModifierTask &task)
{
    const auto found = keys.GetObject().find("TargetingFilter");
    if (found == keys.GetObject().end())
        return;
    // The type is looked up in the raw object because the target has to be chosen before
    // keys.Filter does the real reading. A missing type, or one that is not a string, leaves this
    // false and so selects the Zorb filter. A value that is not an object takes the same route and
    // is left to keys.Filter.
    bool waves = false;
    if (found->second.type() == json_spirit::obj_type)
    {
        const json_spirit::mObject &filter = found->second.get_obj();
        const auto type = filter.find("Type");
        waves = type != filter.end() && type->second.type() == json_spirit::str_type &&
                type->second.get_str() == "ZorbWave";
    }
    // The cast gives the conditional a common base class, so one reference can name either member
    // without copying a filter.
    CTargetingFilter &target = waves ? task.m_waveFilter : static_cast<CTargetingFilter &>(task.m_targetingFilter);
    keys.Filter(target);
}

// "GraphicName" wins over "SpriteFile"; a newly named graphic replaces the old one.
void ReadGraphic(CTaskKeyReader &keys, std::string &graphicName, std::string &spriteFile)
{
    keys.Text("GraphicName", graphicName);
    keys.Text("SpriteFile", spriteFile);
}

// Reads the keys shared by plain projectiles, harpoons and the DUV projectile. The graphic is not
// among them: each caller runs ReadGraphic before coming here, and a further projectile type would
// have to do so too.
void ReadProjectileKeys(CTaskKeyReader &keys, CProjectile &task)
{
    keys.Integer("NumPersists", task.m_numPersists, true);
    keys.Bool("OnlyCollidePastCutOff", task.m_onlyCollidePastCutOff);
    keys.Bool("TerminateOnTowerRemoved", task.m_terminateOnTowerRemoved);
    keys.Bool("TerminateOnZeroPersists", task.m_terminateOnZeroPersists, true);
    keys.Names("CollisionType", task.m_collisionType, keys.GetTables().collisionTypes);
    keys.Names("IgnoreStatusEffect", task.m_ignoreStatusEffect, keys.GetTables().targeting.statusEffects);
    // The layers the task manager draws the task in.
    std::uint64_t drawLayers = task.m_drawLayers;
    // The names are gathered in a 64-bit mask but stored as 32 bits, hence the local and the cast.
    // It starts from the task's present layers and is written back only if the key was read. A
    // layer flag above bit 31 would not survive the cast.
    if (keys.Names("DrawLayer", drawLayers, keys.GetTables().drawLayers))
        task.m_drawLayers = static_cast<std::uint32_t>(drawLayers);
    keys.Bool("LoopAnimation", task.m_loopAnimation);
    // The flag records that an angle was given, which the number alone cannot show, since 0 is a
    // possible angle too. It is only ever set here, so an upgrade without the key does not
    // withdraw an earlier angle.
    if (keys.Number("SpreadAngle", task.m_spreadAngle))
        task.m_hasSpreadAngle = true;
    keys.Number("SpinRate", task.m_spinRate);
    keys.Bool("CollidesOnlyWithTarget", task.m_collidesOnlyWithTarget);
    keys.Bool("ForcePersists", task.m_forcePersists);
    keys.Bool("OnlyFireTerminateTasksOnZeroPersists", task.m_onlyFireTerminateTasksOnZeroPersists);
    // The default applies to a new task only. An upgrade that leaves out the radius must keep the
    // one the task already has, so the IsNew test cannot be dropped.
    if (!keys.Number("Radius", task.m_radius) && keys.IsNew())
        task.m_radius = CProjectile::kDefaultRadius;
    keys.Bool("RemoveOnRoundEnd", task.m_removeOnRoundEnd);
    keys.Bool("GrowsOnRoundEnd", task.m_growsOnRoundEnd);
    keys.Integer("AmountToGrow", task.m_amountToGrow);
    keys.Integer("MaxGrowth", task.m_maxGrowth);
    // The duration is looked for only when the call for the switch before it reports success, so a
    // record that changes just the duration has to carry HasLimitedDuration as well.
    if (keys.Bool("HasLimitedDuration", task.m_hasLimitedDuration))
        keys.Number("LimitedDuration", task.m_limitedDuration, true);
    keys.Bool("HasRandomOrientation", task.m_hasRandomOrientation);
    keys.Bool("HasFixedAngle", task.m_hasFixedAngle);
    ReadPierceGraphics(keys, task.m_graphicsAtPierceLevels);
    keys.AppendIntegers("TasksToProcessOnCollision", task.m_tasksToProcessOnCollision);
    keys.AppendIntegers("TasksToProcessOnTerminate", task.m_tasksToProcessOnTerminate);
}

// The ReadKeys overloads from here on are told apart by the class of their task argument.
// ReadKeysOfType settles that class with TaskAs before the call, so a new task class needs its own
// overload here and its own case there.
void ReadKeys(CTaskKeyReader &keys, CMultiFireTask &task)
{
    keys.Number("AngleIncrement", task.m_angleIncrement, true);
    keys.Number("InitialOffset", task.m_initialOffset, true);
    keys.Integer("FireCount", task.m_fireCount, true);
    keys.Number("ShotDelay", task.m_shotDelay);
    keys.Bool("AcquireTarget", task.m_acquireTarget);
    keys.Bool("AimAtTarget", task.m_aimAtTarget);
    keys.Bool("MarkIDForProjectiles", task.m_markIDForProjectiles);
    ReadOffsets(keys, task);
    keys.Bool("AimOffsetsAtTarget", task.m_aimOffsetsAtTarget);
}

void ReadKeys(CTaskKeyReader &keys, CApplyDamageTask &task)
{
    keys.Names("DamageType", task.m_damageType, keys.GetTables().targeting.damageTypes);
    keys.Integer("Amount", task.m_amount, true);
    keys.Bool("InformDamageFromParentTask", task.m_informDamageFromParentTask);
}

// Status names go through the same table as those of the remove-status task and of a projectile's
// ignore list, so a name stands for the same flag in all three. The filter at the end is read into
// the task's own filter member.
void ReadKeys(CTaskKeyReader &keys, CApplyStatusEffectTask &task)
{
    keys.Names("Status", task.m_status, keys.GetTables().targeting.statusEffects);
    keys.Number("Duration", task.m_duration);
    keys.Bool("AllowTimeRemainingOverride", task.m_allowTimeRemainingOverride);
    keys.Number("DamageRate", task.m_damageRate);
    keys.Integer("NumPersists", task.m_numPersists);
    keys.Number("InitialTimer", task.m_initialTimer);
    keys.Number("SpeedScale", task.m_speedScale);
    keys.Number("PercentageChance", task.m_percentageChance);
    keys.Integer("ViralDepth", task.m_viralDepth);
    keys.Bool("Kill", task.m_kill);
    keys.Integer("Amount", task.m_amount);
    keys.Bool("ShredsMultipleLayers", task.m_shredsMultipleLayers);
    keys.Number("ZorbLifetime", task.m_zorbLifetime);
    keys.Integer("ApplyDelay", task.m_applyDelay);
    keys.Names("FireMode", task.m_fireMode, keys.GetTables().fireModes);
    keys.Bool("IgnoreImmunity", task.m_ignoreImmunity);
    keys.Number("DiminishingReturnsDur", task.m_diminishingReturnsDur);
    keys.Number("DiminishingReturnsMult", task.m_diminishingReturnsMult);
    keys.Integer("DiminishingReturnsMax", task.m_diminishingReturnsMax);
    keys.Integer("MaxReapplies", task.m_maxReapplies);
    keys.Text("Visual", task.m_visual);
    keys.Bool("ApplyOnSpawn", task.m_applyOnSpawn);
    keys.Bool("ApplyForDuration", task.m_applyForDuration);
    keys.Bool("ApplyToNatural", task.m_applyToNatural);
    keys.Bool("ApplyToPlayerSent", task.m_applyToPlayerSent);
    keys.Bool("TargetAll", task.m_targetAll);
    keys.Bool("RemoveOnPop", task.m_removeOnPop);
    keys.Distance("RangeFromTower", task.m_rangeFromTower);
    keys.Bool("UseTowerRangeModifier", task.m_useTowerRangeModifier);
    keys.Filter(task.m_targetingFilter);
}

void ReadKeys(CTaskKeyReader &keys, CRemoveStatusEffectTask &task)
{
    keys.Names("Status", task.m_status, keys.GetTables().targeting.statusEffects);
}

void ReadKeys(CTaskKeyReader &keys, CAreaOfEffectTask &task)
{
    keys.Distance("Range", task.m_range, true);
    keys.Integer("MaxTargets", task.m_maxTargets, true);
    keys.Bool("UseRangeModifier", task.m_useRangeModifier);
    keys.Bool("Sort", task.m_sort);
    keys.Bool("CanHitLead", task.m_canHitLead);
    keys.Number("Duration", task.m_duration);
}

void ReadKeys(CTaskKeyReader &keys, CRandomFireTask &task)
{
    // The order gives path locations precedence: if the first call reports success, the && stops
    // there and neither placement key is looked at. The tower type is read only after the
    // placement switch, as it narrows that choice alone.
    if (!keys.Bool("OnlyTargetPathLocations", task.m_onlyTargetPathLocations) &&
        keys.Bool("OnlyTargetPlacementLocations", task.m_onlyTargetPlacementLocations))
        keys.Names("PlacementTowerType", task.m_placementTowerType, keys.GetTables().targeting.towerTypes);
    keys.Distance("Range", task.m_range, true);
    keys.Bool("FireFullRange", task.m_fireFullRange, true);
    keys.Bool("UseRangeModifier", task.m_useRangeModifier);
    keys.Bool("TargetIsWeaponTaskOrigin", task.m_targetIsWeaponTaskOrigin);
    keys.Number("MinimumRange", task.m_minimumRange);
    keys.Pair("WaitTimeRange", task.m_waitTimeRange);
}

void ReadKeys(CTaskKeyReader &keys, CTimerFireTask &task)
{
    keys.Number("TimeDelay", task.m_timeDelay, true);
    // A new timer without an initial time starts from its delay, so the delay has to be read
    // first: TimeDelay 2.5 alone gives an initial time of 2.5. An upgrade that changes only the
    // delay leaves the initial time as it was.
    if (!keys.Number("InitialTime", task.m_initialTime) && keys.IsNew())
        task.m_initialTime = task.m_timeDelay;
    std::vector<std::string> sprites;
    // The names are read into a local list and added behind those the task already holds: an
    // upgrade with two names turns a list of three into one of five.
    if (keys.Texts("SpriteList", sprites))
        task.m_spriteList.insert(task.m_spriteList.end(), sprites.begin(), sprites.end());
    keys.Text("CompoundSprite", task.m_compoundSprite);
    keys.Bool("Loops", task.m_loops);
    // The running counter is set together with the total, so a task read with NumLoops 3 starts
    // with 3 loops left. Setting only the total would leave the counter at its former value.
    if (keys.Integer("NumLoops", task.m_numLoops))
        task.m_loopsLeft = task.m_numLoops;
}

void ReadKeys(CTaskKeyReader &keys, CTextEffectTask &task)
{
    ReadTextEffect(keys, task);
}

void ReadKeys(CTaskKeyReader &keys, CZorbSpawnedEventWeaponTask &task)
{
    keys.Number("Duration", task.m_duration, true);
    keys.Filter(task.m_targetingFilter);
}

void ReadKeys(CTaskKeyReader &keys, CChainWeaponTask &task)
{
    keys.Integer("NumPersists", task.m_numPersists, true);
    keys.Integer("NumJumps", task.m_numJumps, true);
    keys.Distance("CutOffDistance", task.m_cutOffDistance, true);
}

// The class carries its own type number besides the one in the shared list. Compilation stops if
// they differ, so neither can be renumbered alone.
static_assert(CCollectableTask::kTypeIndex == FlagNames::TaskType::kCollectable);

void ReadKeys(CTaskKeyReader &keys, CCollectableTask &task)
{
    ReadGraphic(keys, task.m_graphicName, task.m_spriteFile);
    keys.Pair("MoneyRange", task.m_moneyRange);
    keys.Pair("MoneyRangeIncreasePerRound", task.m_moneyRangeIncreasePerRound);
    keys.Pair("LivesRange", task.m_livesRange);
    keys.Number("MoneyMultiplier", task.m_moneyMultiplier);
    keys.Number("LivesMultiplier", task.m_livesMultiplier);
    keys.Number("Duration", task.m_duration);
    keys.Number("CollectionRadius", task.m_collectionRadius);
    keys.Bool("Bank", task.m_bank);
    keys.Bool("LimitHealth", task.m_limitHealth);
    keys.Bool("AutoCollect", task.m_autoCollect);
    keys.Bool("ClickOnly", task.m_clickOnly);
    keys.Bool("GivesCashWhenExpired", task.m_givesCashWhenExpired);
    keys.Number("BonusMultiplierForManualCollection", task.m_bonusMultiplierForManualCollection);
    keys.Bool("LoopAnimation", task.m_loopAnimation);
}

void ReadKeys(CTaskKeyReader &keys, CLaunchAircraftTask &task)
{
    keys.Text("Aircraft", task.m_aircraft, true);
    keys.Integer("PathIndex", task.m_pathIndex);
    keys.Integer("MaxAircraft", task.m_maxAircraft);
    keys.Bool("UseTargetPath", task.m_useTargetPath);
    keys.Bool("EvenlySpace", task.m_evenlySpace);
    keys.Bool("ResetToIdle", task.m_resetToIdle);
    // Any pair, including (0, 0), is a valid origin, so a separate flag tells a given origin from
    // none.
    if (keys.Pair("PathOrigin", task.m_pathOrigin))
        task.m_hasPathOrigin = true;
    ReadAircraftPath(keys, task);
}

void ReadKeys(CTaskKeyReader &keys, CSacrificeTask &task)
{
    keys.Text("SpriteFile", task.m_spriteFile);
}

void ReadKeys(CTaskKeyReader &keys, CAddChildSprite &task)
{
    keys.Text("SpriteName", task.m_spriteName, true);
}

void ReadKeys(CTaskKeyReader &keys, CChangeTerrainTask &task)
{
    // Radius and area each have their own flag, and the two are read independently: a record may
    // set either, both or neither. Once set, a flag is not cleared by a later record read through
    // here.
    if (keys.Number("Radius", task.m_radius))
        task.m_hasRadius = true;
    if (keys.Pair("Area", task.m_area))
        task.m_hasArea = true;
    keys.Names("Mask", task.m_mask, keys.GetTables().terrainKinds);
}

void ReadKeys(CTaskKeyReader &keys, CCreateTowerTask &task)
{
    keys.Names("TowerType", task.m_towerType, keys.GetTables().targeting.towerTypes);
    // For a new task this throws when the colour is missing, so the lifetime and the parent keys
    // below are reached only with a valid colour. An upgrade without a colour passes straight
    // through.
    ReadTowerColour(keys, task);
    // The flag separates a tower with a given lifetime from one with none, so no special number is
    // needed to mean "unlimited".
    if (keys.Number("TowerLifetime", task.m_towerLifetime))
        task.m_hasTowerLifetime = true;
    keys.Bool("HasParentTower", task.m_hasParentTower);
    keys.Bool("UseParentTowerUpgradeLevel", task.m_useParentTowerUpgradeLevel);
}

void ReadKeys(CTaskKeyReader &keys, CEnableNextWeaponSlotTask &task)
{
    keys.Bool("Loop", task.m_loop);
    keys.Bool("DisableCurrentSlot", task.m_disableCurrentSlot);
}

// Slot and task indices count from 0: a negative one is a reading error.
void RefuseNegative(const char *key, std::int32_t index)
{
    // Zero passes and -1 throws. Only the lower end is tested, because the number of slots or
    // tasks the index has to fit is not known at this point.
    if (index < 0)
        throw JSON_PropertyException(key, "an index is never negative");
}

// Tests a whole list and throws at the first negative entry; an empty list passes. The call inside
// takes a single integer and so resolves to the overload above, not to this one again.
void RefuseNegative(const char *key, const std::vector<std::int32_t> &indices)
{
    for (const std::int32_t index : indices)
        RefuseNegative(key, index);
}

void ReadKeys(CTaskKeyReader &keys, CEnableWeaponSlotTask &task)
{
    keys.Integer("SlotIndex", task.m_slotIndex, true);
    // The member is tested rather than the key, so the rule holds for the value the task ends up
    // with, whether or not this record supplied it. The key is passed along only to name the
    // culprit in the error.
    RefuseNegative("SlotIndex", task.m_slotIndex);
    keys.Bool("Enable", task.m_enable);
}

void ReadKeys(CTaskKeyReader &keys, CChangeSubtaskEnabledTask &task)
{
    // Both lists are tested right after they are read, so a bad ToEnable throws before ToDisable
    // is touched. An index that stands in both lists is kept in both; nothing here decides which
    // one wins.
    keys.Integers("ToEnable", task.m_toEnable);
    RefuseNegative("ToEnable", task.m_toEnable);
    keys.Integers("ToDisable", task.m_toDisable);
    RefuseNegative("ToDisable", task.m_toDisable);
}

void ReadKeys(CTaskKeyReader &keys, CCollectCollectableTask &task)
{
    keys.Number("Range", task.m_range, true);
    keys.Number("Speed", task.m_speed, true);
    keys.Number("CollectionDelay", task.m_collectionDelay);
    keys.Integers("EnableSlots", task.m_enableSlots);
    keys.Bool("AnimateOnCollection", task.m_animateOnCollection);
}

void ReadKeys(CTaskKeyReader &keys, CRestoreAmmoTask &task)
{
    keys.Bool("Proxied", task.m_proxied);
    keys.Integer("Amount", task.m_amount, true);
    keys.Bool("RoundRobin", task.m_roundRobin);
    // The flag is raised only after the index has passed the test, so a task marked as having a
    // slot index has one of 0 or more. Without the key the flag keeps its state, and slot 0 is not
    // mistaken for "none given".
    if (keys.Integer("SlotIndex", task.m_slotIndex))
    {
        RefuseNegative("SlotIndex", task.m_slotIndex);
        task.m_hasSlotIndex = true;
    }
}

void ReadKeys(CTaskKeyReader &keys, CTrapZorbTask &task)
{
    keys.Bool("RemovesZorb", task.m_removesZorb);
}

void ReadKeys(CTaskKeyReader &keys, CDamageSpreadTask &task)
{
    keys.Distance("Range", task.m_range, true);
    keys.Integer("Amount", task.m_amount, true);
    // The limit itself is allowed: 16777216 passes and 16777217 throws. The message spells the
    // number out, so it has to be changed along with kMaxAmount.
    if (task.m_amount > CDamageSpreadTask::kMaxAmount)
        throw JSON_PropertyException("Amount", "a damage spread counts at most 16777216 (2^24) points");
    keys.Names("DamageType", task.m_damageType, keys.GetTables().targeting.damageTypes);
}

void ReadKeys(CTaskKeyReader &keys, CBoostReducerTask &task)
{
    keys.Names("Boost", task.m_boost, keys.GetTables().boostTargets);
    keys.Number("Amount", task.m_amount);
}

void ReadKeys(CTaskKeyReader &keys, CApplyPlayerDamageTask &task)
{
    keys.Integer("Amount", task.m_amount);
    keys.Integer("MinHealth", task.m_minHealth);
}

void ReadKeys(CTaskKeyReader &keys, CTransferGameTask &task)
{
    ReadCooldownTimes(keys, task);
}

// Reads how long the task fires and how often. The test on the tick looks at the member, not the
// key, so it also covers a record without a tick. It is written as a negated "greater than" so
// that NaN, for which every such comparison is false, is refused along with 0 and negative values.
void ReadKeys(CTaskKeyReader &keys, CFireOverTimeTask &task)
{
    keys.Number("Duration", task.m_duration);
    keys.Number("Tick", task.m_tick);
    // A task that fires once a tick needs a tick: 0 or less would fire for ever in one step.
    if (!(task.m_tick > 0.0f))
        throw JSON_PropertyException("Tick", "must be above 0");
}

void ReadKeys(CTaskKeyReader &keys, CGrantCashPerPopTask &task)
{
    keys.Number("Amount", task.m_amount);
    keys.Number("Duration", task.m_duration);
}

// The range is read here as a plain number, whereas the area, random-fire and damage-spread tasks
// read their key of the same name through Distance. Keep to the call each class uses when moving
// code between them.
void ReadKeys(CTaskKeyReader &keys, CTargetAllZorbsInRangeTask &task)
{
    keys.Number("Range", task.m_range);
    keys.Filter(task.m_targetingFilter);
}

void ReadKeys(CTaskKeyReader &keys, CForceSellTowerTask &task)
{
    keys.Number("Range", task.m_range);
    keys.Bool("SellForFullRefund", task.m_sellForFullRefund);
    keys.Number("Duration", task.m_duration);
}

void ReadKeys(CTaskKeyReader &keys, CScreenWipeTask &task)
{
    // The reader delivers 32 bits and the member takes 16, so the value passes through a local and
    // is range-checked before narrowing. 32767 is stored as it is; 40000 throws, where a bare cast
    // would turn it into -25536.
    std::int32_t count = task.m_count;
    if (keys.Integer("Count", count))
    {
        if (count < INT16_MIN || count > INT16_MAX)
            throw JSON_IncompatibleTypeException("Count", "out of range for a 16-bit count");
        task.m_count = static_cast<std::int16_t>(count);
    }
    keys.Number("Duration", task.m_duration);
    keys.Pair("SpeedMultiplierRange", task.m_speedMultiplierRange);
}

void ReadKeys(CTaskKeyReader &keys, CApplyZorbSpawnModifierTask &task)
{
    keys.Number("Duration", task.m_duration);
    keys.Integer("Persists", task.m_persists);
    keys.Number("ZorbCostMultiplier", task.m_zorbCostMultiplier);
    keys.Number("CamoCostMultiplier", task.m_camoCostMultiplier);
    keys.Number("RegrowCostMultiplier", task.m_regrowCostMultiplier);
    keys.Number("IntervalMultiplier", task.m_intervalMultiplier);
    keys.Number("IncomeNegativeMultiplier", task.m_incomeNegativeMultiplier);
    keys.Number("IncomePositiveMultiplier", task.m_incomePositiveMultiplier);
    keys.Number("SpeedMultiplier", task.m_speedMultiplier);
    keys.Number("HealthMultiplier", task.m_healthMultiplier);
    keys.Integer("UpgradeZorb", task.m_upgradeZorb);
    // The highest type an upgrade may reach is given by name and looked up in the same Zorb type
    // table as the cooldown times.
    keys.Names("UpgradeZorbMax", task.m_upgradeZorbMax, keys.GetTables().targeting.zorbTypes);
    keys.Text("ParticleEffect", task.m_particleEffect);
    keys.Text("CompoundEffect", task.m_compoundEffect);
    keys.Text("BonusHealthEffect", task.m_bonusHealthEffect);
    std::string affects;
    if (keys.Text("Affects", affects))
    {
        // The words are searched for anywhere in the text, with case respected, and "Player" is
        // tried first, so a text with both words adds the player-sent flag alone. A text with
        // neither changes nothing. The flag is or-ed into the mask, so an upgrade can widen what
        // the task affects but not narrow it.
        if (affects.find("Player") != std::string::npos)
            task.m_affects |= CApplyZorbSpawnModifierTask::kAffectsPlayerSent;
        else if (affects.find("Natural") != std::string::npos)
            task.m_affects |= CApplyZorbSpawnModifierTask::kAffectsNatural;
    }
    keys.Bool("AffectsChildren", task.m_affectsChildren);
    // The filter keys may belong to either of two filters, so they go through the function that
    // picks one instead of a direct call to keys.Filter.
    ReadSpawnModifierFilter(keys, task);
}

void ReadKeys(CTaskKeyReader &keys, CParticleEffectTask &task)
{
    keys.Text("SpriteFile", task.m_spriteFile);
}

// Read only when the projectile is new, before the keys all projectiles share.
void ReadDUVProjectileKeys(CTaskKeyReader &keys, CRZELimitedProjectile &task)
{
    ReadGraphic(keys, task.m_graphicName, task.m_spriteFile);
    // An upgrade can change the graphic and the shared projectile keys, but these three are fixed
    // by the first read: in a later record they are passed over without an error.
    if (keys.IsNew())
    {
        keys.Integer("MaxDUV", task.m_maxDUV);
        keys.Number("MinRequiredPathTraversal", task.m_minRequiredPathTraversal);
        keys.Filter(task.m_targetingFilter);
    }
    ReadProjectileKeys(keys, task);
}
}

// Gives the direction of an offset in radians, counted from the positive x axis. Negative results
// are moved up by one turn, so that angles are not below zero: (0, -1) gives about -1.5708 and
// becomes 4.7124, while (0, 1) stays at 1.5708. ReadOffsets stores the result beside each offset.
float AngleOf(const CVec2 &offset)
{
    float angle = static_cast<float>(MathHelper::Atan2(offset.y, offset.x));
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

namespace
{
// The task as the class of the type it is read as. A task whose first read failed has not stored its type
// and may be of another class: an upgrade of it is a reading error, not a read into the wrong class.
template <class T>
T &TaskAs(CWeaponTask &task)
{
    // The cast also succeeds for a class derived from T, which lets a harpoon be read as a
    // CProjectile. The pointer form yields null on a mismatch, so the failure can be reported as a
    // JSON error like other bad data instead of std::bad_cast.
    auto *typed = dynamic_cast<T *>(&task);
    if (typed == nullptr)
        throw JSON_PropertyException("Type", "the task is not of the type it is read as");
    return *typed;
}
}

// Sends a task to the reader for its type and returns whether this switch knows the type. False
// does not mean that the type is invalid: CreateTask also makes tasks, such as kEffect,
// kTowerModifier, kIncomeChange and kMoneyChange, that have no case here, so a caller must deal
// with those itself. The type has to be the one the task was created with; if the classes
// disagree, TaskAs throws before any key is read.
bool ReadKeysOfType(CTaskKeyReader &keys, CWeaponTask &task, std::uint32_t type)
{
    switch (type)
    {
    case TaskType::kProjectile:
    {
        auto &projectile = TaskAs<CProjectile>(task);
        ReadGraphic(keys, projectile.m_graphicName, projectile.m_spriteFile);
        ReadProjectileKeys(keys, projectile);
        return true;
    }
    case TaskType::kMultiFire:
        ReadKeys(keys, TaskAs<CMultiFireTask>(task));
        return true;
    case TaskType::kDamage:
        ReadKeys(keys, TaskAs<CApplyDamageTask>(task));
        return true;
    case TaskType::kStatusEffect:
        ReadKeys(keys, TaskAs<CApplyStatusEffectTask>(task));
        return true;
    case TaskType::kRemoveStatusEffect:
        ReadKeys(keys, TaskAs<CRemoveStatusEffectTask>(task));
        return true;
    case TaskType::kAreaOfEffect:
        ReadKeys(keys, TaskAs<CAreaOfEffectTask>(task));
        return true;
    case TaskType::kRandomFire:
        ReadKeys(keys, TaskAs<CRandomFireTask>(task));
        return true;
    case TaskType::kTimerFire:
        ReadKeys(keys, TaskAs<CTimerFireTask>(task));
        return true;
    case TaskType::kTextEffect:
        ReadKeys(keys, TaskAs<CTextEffectTask>(task));
        return true;
    case TaskType::kZorbSpawnedEvent:
        ReadKeys(keys, TaskAs<CZorbSpawnedEventWeaponTask>(task));
        return true;
    // This type reads no keys here but still returns true, to tell "known, nothing to read" from
    // "not handled". The other cases that only return true work the same way; they do not check
    // the task's class, and they do not touch the task either.
    case TaskType::kRayIntersect:
        return true;
    case TaskType::kChainTasks:
        ReadKeys(keys, TaskAs<CChainWeaponTask>(task));
        return true;
    case TaskType::kCollectable:
        ReadKeys(keys, TaskAs<CCollectableTask>(task));
        return true;
    case TaskType::kLaunchAircraft:
        ReadKeys(keys, TaskAs<CLaunchAircraftTask>(task));
        return true;
    case TaskType::kHarpoon:
    {
        // A harpoon is read exactly like a plain projectile, through the base class, since it has
        // no keys of its own here.
        auto &projectile = TaskAs<CProjectile>(task);
        ReadGraphic(keys, projectile.m_graphicName, projectile.m_spriteFile);
        ReadProjectileKeys(keys, projectile);
        return true;
    }
    case TaskType::kSacrifice:
        ReadKeys(keys, TaskAs<CSacrificeTask>(task));
        return true;
    case TaskType::kAddChildSprite:
        ReadKeys(keys, TaskAs<CAddChildSprite>(task));
        return true;
    case TaskType::kChangeTerrain:
        ReadKeys(keys, TaskAs<CChangeTerrainTask>(task));
        return true;
    case TaskType::kCreateTower:
        ReadKeys(keys, TaskAs<CCreateTowerTask>(task));
        return true;
    case TaskType::kResetPopCount:
        return true;
    case TaskType::kEnableNextWeaponSlot:
        ReadKeys(keys, TaskAs<CEnableNextWeaponSlotTask>(task));
        return true;
    case TaskType::kEnableWeaponSlot:
        ReadKeys(keys, TaskAs<CEnableWeaponSlotTask>(task));
        return true;
    case TaskType::kResetCooldown:
        return true;
    case TaskType::kRedeployTower:
        return true;
    case TaskType::kChangeSubtaskEnabled:
        ReadKeys(keys, TaskAs<CChangeSubtaskEnabledTask>(task));
        return true;
    case TaskType::kCollectCollectables:
        ReadKeys(keys, TaskAs<CCollectCollectableTask>(task));
        return true;
    case TaskType::kRestoreAmmo:
        ReadKeys(keys, TaskAs<CRestoreAmmoTask>(task));
        return true;
    case TaskType::kOverclockTask:
        return true;
    case TaskType::kDUVProjectile:
        // This needs the derived class because of its extra keys. The function reads the graphic
        // and the shared projectile keys as well, so neither is repeated here.
        ReadDUVProjectileKeys(keys, TaskAs<CRZELimitedProjectile>(task));
        return true;
    case TaskType::kTrapZorb:
        ReadKeys(keys, TaskAs<CTrapZorbTask>(task));
        return true;
    case TaskType::kDamageSpread:
        ReadKeys(keys, TaskAs<CDamageSpreadTask>(task));
        return true;
    case TaskType::kBoostReducer:
        ReadKeys(keys, TaskAs<CBoostReducerTask>(task));
        return true;
    case TaskType::kPlayerDamage:
        ReadKeys(keys, TaskAs<CApplyPlayerDamageTask>(task));
        return true;
    case TaskType::kZorbAdjustment:
        return true;
    case TaskType::kTransferGame:
        ReadKeys(keys, TaskAs<CTransferGameTask>(task));
        return true;
    case TaskType::kFireOverTime:
        ReadKeys(keys, TaskAs<CFireOverTimeTask>(task));
        return true;
    case TaskType::kGrantCashPerPop:
        ReadKeys(keys, TaskAs<CGrantCashPerPopTask>(task));
        return true;
    case TaskType::kIncomeTax:
        return true;
    case TaskType::kTargetAlLZorbsInRange:
        ReadKeys(keys, TaskAs<CTargetAllZorbsInRangeTask>(task));
        return true;
    case TaskType::kForceSellTower:
        ReadKeys(keys, TaskAs<CForceSellTowerTask>(task));
        return true;
    case TaskType::kScreenWipe:
        ReadKeys(keys, TaskAs<CScreenWipeTask>(task));
        return true;
    case TaskType::kApplyZorbSpawnModifier:
        ReadKeys(keys, TaskAs<CApplyZorbSpawnModifierTask>(task));
        return true;
    case TaskType::kCreateAtPathPoint:
        return true;
    case TaskType::kParticleEffect:
        ReadKeys(keys, TaskAs<CParticleEffectTask>(task));
        return true;
    // Reached by any number without a case above, including types CreateTask can make. A type left
    // out by mistake shows up as this false, not as an exception.
    default:
        return false;
    }
}

// The simulation tells these classes apart by their type index.
static_assert(CProjectile::kProjectileType == TaskType::kProjectile && CProjectile::kDamageType == TaskType::kDamage);
// Compilation stops if the class and the type list disagree on this number.
static_assert(CAreaOfEffectTask::kAreaOfEffectType == TaskType::kAreaOfEffect);

// Makes a new task of the class for a type, or returns null for a number without a case. The
// caller owns the result and has to delete it or hand it to an owner such as a node's task
// pointer. The type is used only to choose the class and is not passed on to the task, and no keys
// are read yet. The class chosen here must be, or derive from, the one ReadKeysOfType expects for
// the same type, otherwise every read of the task throws.
CWeaponTask *CreateTask(std::uint32_t type)
{
    switch (type)
    {
    case TaskType::kProjectile:
        return new CProjectile;
    case TaskType::kMultiFire:
        return new CMultiFireTask;
    case TaskType::kDamage:
        return new CApplyDamageTask;
    case TaskType::kStatusEffect:
        return new CApplyStatusEffectTask;
    case TaskType::kRemoveStatusEffect:
        return new CRemoveStatusEffectTask;
    case TaskType::kAreaOfEffect:
        return new CAreaOfEffectTask;
    case TaskType::kRandomFire:
        return new CRandomFireTask;
    case TaskType::kTimerFire:
        return new CTimerFireTask;
    // Has no case in ReadKeysOfType, which returns false for it; the same goes for several of the
    // types near the end of this switch.
    case TaskType::kEffect:
        return new CEffectTask;
    case TaskType::kTextEffect:
        return new CTextEffectTask;
    case TaskType::kZorbSpawnedEvent:
        return new CZorbSpawnedEventWeaponTask;
    case TaskType::kRayIntersect:
        return new CRayIntersectionTask;
    case TaskType::kChainTasks:
        return new CChainWeaponTask;
    case TaskType::kCollectable:
        return new CCollectableTask;
    case TaskType::kLaunchAircraft:
        return new CLaunchAircraftTask;
    case TaskType::kTowerModifier:
        return new CApplyTowerModifierTask;
    // The class has to stay derived from CProjectile, because ReadKeysOfType casts a task of this
    // type to that class.
    case TaskType::kHarpoon:
        return new CHarpoon;
    case TaskType::kSacrifice:
        return new CSacrificeTask;
    case TaskType::kAddChildSprite:
        return new CAddChildSprite;
    case TaskType::kChangeTerrain:
        return new CChangeTerrainTask;
    case TaskType::kCreateTower:
        return new CCreateTowerTask;
    case TaskType::kResetPopCount:
        return new CResetPopCountTask;
    case TaskType::kEnableNextWeaponSlot:
        return new CEnableNextWeaponSlotTask;
    case TaskType::kEnableWeaponSlot:
        return new CEnableWeaponSlotTask;
    case TaskType::kResetCooldown:
        return new CResetCooldownWeaponTask;
    case TaskType::kRedeployTower:
        return new CRedeployTowerTask;
    case TaskType::kChangeSubtaskEnabled:
        return new CChangeSubtaskEnabledTask;
    case TaskType::kCollectCollectables:
        return new CCollectCollectableTask;
    case TaskType::kRestoreAmmo:
        return new CRestoreAmmoTask;
    case TaskType::kOverclockTask:
        return new COverclockTowerTask;
    case TaskType::kDUVProjectile:
        return new CRZELimitedProjectile;
    case TaskType::kTrapZorb:
        return new CTrapZorbTask;
    case TaskType::kDamageSpread:
        return new CDamageSpreadTask;
    case TaskType::kBoostReducer:
        return new CBoostReducerTask;
    case TaskType::kPlayerDamage:
        return new CApplyPlayerDamageTask;
    case TaskType::kZorbAdjustment:
        return new CApplyZorbAdjustmentTask;
    case TaskType::kTransferGame:
        return new CTransferGameTask;
    case TaskType::kIncomeChange:
        return new CIncomeChangeTask;
    case TaskType::kMoneyChange:
        return new CMoneyChangeTask;
    case TaskType::kFireOverTime:
        return new CFireOverTimeTask;
    case TaskType::kGrantCashPerPop:
        return new CGrantCashPerPopTask;
    case TaskType::kIncomeTax:
        return new CIncomeTax;
    case TaskType::kTargetAlLZorbsInRange:
        return new CTargetAllZorbsInRangeTask;
    case TaskType::kForceSellTower:
        return new CForceSellTowerTask;
    case TaskType::kScreenWipe:
        return new CScreenWipeTask;
    case TaskType::kApplyZorbSpawnModifier:
        return new CApplyZorbSpawnModifierTask;
    case TaskType::kCreateAtPathPoint:
        return new CCreateAtPathPointTask;
    case TaskType::kParticleEffect:
        return new CParticleEffectTask;
    case TaskType::kWeaponBurstFire:
        return new CWeaponBurstFireTask;
    case TaskType::kGiveCashForLeaks:
        return new CGiveCashForLeaksTask;
    case TaskType::kIncomeOverTime:
        return new CIncomeOverTimeTask;
    case TaskType::kDisableUIFeature:
        return new CDisableUIFeatureTask;
    case TaskType::kAddCashMult:
        return new CAddCashMultTask;
    case TaskType::kUITowerCostMult:
        return new CUITowerCostMultTask;
    // Null is the only sign of an unknown type; nothing is logged or thrown, so the result has to
    // be tested before it is used.
    default:
        return nullptr;
    }
}
}
