/*
 * Turns weapon JSON into records that hold a prototype weapon, a targeting filter and a tree of
 * tasks, and hands out clones of weapons and tasks. ApplyUpgrade changes the values of one weapon
 * at once, but only counts its task upgrades and stores them in the shared record. GetTaskList has
 * the tree for a pair of upgrade counters built on first request and clones tasks from it. Parsing
 * moves one shared reader, so code that calls a nested read positions it again afterwards. A
 * projectile skin renames images inside the cached records, and a restore map leads back to the
 * old names.
 */
#include "Game/Definitions/Factories/WeaponFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/ReplaceAdjust.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponTaskKeys.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/SacrificeTask.h"
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Match/Weapons/WeaponTasks/GoToTargetMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Match/Weapons/WeaponTasks/MoveToTouchMovement.h"
#include "Game/Match/Weapons/WeaponTasks/ReturnToSenderMovement.h"
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"
#include "Game/Match/Weapons/ZorbStore.h"
#include "Platform/Shared/DebugStream.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <string>

namespace
{
using namespace FlagNames;

constexpr std::size_t kCurvePoints = 4;

// Makes the movement class for a kind, owned by the caller; null for a kind without a class. A new
// kind needs a case here and another in ReadMovementKeys, or its keys are not read.
CWeaponTaskMovement *NewMovement(std::uint64_t kind)
{
    switch (kind)
    {
    case CForwardMovement::kKind:
        return new CForwardMovement;
    case CRotateAroundTowerMovement::kKind:
        return new CRotateAroundTowerMovement;
    case CGoToTargetMovement::kKind:
        return new CGoToTargetMovement;
    case CTargetMovement::kKind:
        return new CTargetMovement;
    case CMotionCurveMovement::kKind:
        return new CMotionCurveMovement;
    case CReturnToSenderMovement::kKind:
        return new CReturnToSenderMovement;
    case CMoveToTouchMovement::kKind:
        return new CMoveToTouchMovement;
    default:
        return nullptr;
    }
}
}

// The factory is itself the name table for the weapon flags, so some entries of m_names point at
// this object and the others at its members. ReadTask gives every task a pointer to m_names, so
// the factory has to outlive those tasks.
CWeaponFactory::CWeaponFactory(std::shared_ptr<tCache> cache) : CBaseFactory(std::move(cache), kDefinitionFolder)
{
    RegisterWeaponTables(*this);
    RegisterTowerTables(m_towerNames);
    RegisterZorbTables(m_zorbNames);
    const CFlagStringConvertor *weapons = this;
    m_names.targeting = {{&m_towerNames, kTowerTable_TowerType},
                         {&m_zorbNames, kZorbTable_ZorbType},
                         {&m_zorbNames, kZorbTable_StatusEffect},
                         {weapons, kWeaponTable_DamageType}};
    m_names.collisionTypes = {weapons, kWeaponTable_CollisionType};
    m_names.drawLayers = {weapons, kWeaponTable_DrawLayer};
    m_names.fireModes = {weapons, kWeaponTable_FireMode};
    m_names.terrainKinds = {weapons, kWeaponTable_TerrainKind};
    m_names.boostTargets = {weapons, kWeaponTable_BoostTarget};
    m_names.targetingModes = {&m_towerNames, kTowerTable_TargetingMode};
}

CWeaponFactory::~CWeaponFactory() = default;

namespace
{
// Logs the first count the weapon cannot work with; false then. "TotalAmmo" 0 could never fire and its
// negation divides; the others must not go below 0 ("TaskLimit" below -1).
bool WeaponCountsUsable(const SWeaponProperties &weapon, const char *what)
{
    struct SCount
    {
        const char *key;
        std::int32_t value;
        bool usable;
    };
    const SCount counts[] = {
        {"TotalAmmo", weapon.totalAmmo, weapon.totalAmmo != 0},
        {"RemainingAmmo", weapon.remainingAmmo, weapon.remainingAmmo >= 0},
        {"MaxShots", weapon.maxShots, weapon.maxShots >= 0},
        {"MaxMoney", weapon.maxMoney, weapon.maxMoney >= 0},
        {"NumberOfRoundsBetweenShots", weapon.numberOfRoundsBetweenShots, weapon.numberOfRoundsBetweenShots >= 0},
        {"TaskLimit", weapon.taskLimit, weapon.taskLimit >= -1},
    };
    // Create drops the whole definition on a false answer, while ApplyWeaponValues puts the old
    // values back. A "TaskLimit" of -1 passes; -2 is refused.
    for (const SCount &count : counts)
    {
        if (!count.usable)
        {
            QX_PRINT("%s refused: \"%s\" is %d", what, count.key, count.value);
            return false;
        }
    }
    return true;
}

// The weapon's sprite, read through the texture manager's metadata (no upload): its part "FirePosition"
// replaces the launch offset, (0, 0) without one. A sprite that cannot be read leaves the weapon without one.
void ReadFirePosition(CTextureManager *textures, CWeapon &weapon)
{
    SWeaponProperties &properties = weapon.m_properties;
    SCompoundSprite *definition =
        textures == nullptr ? nullptr : textures->LoadCompound(kTowerSpriteFolder, properties.defaultSprite);
    // On failure the function leaves before it writes an offset, so the one read from
    // "LaunchOffset" stands.
    weapon.m_hasSprite = definition != nullptr;
    if (definition == nullptr)
        return;
    // A temporary sprite, made only to find where the part sits; the offset is copied out before
    // the sprite goes. The launch angle is derived again from the new offset, so that the two
    // agree.
    CCompoundSprite sprite(CVec2(0.0f, 0.0f), definition, nullptr);
    const CBasePositionableObject *fire = sprite.FindPartByName("FirePosition");
    const CVec2 offset = fire != nullptr ? fire->GetPosition() : CVec2(0.0f, 0.0f);
    properties.launchOffsetX = offset.x;
    properties.launchOffsetY = offset.y;
    properties.launchAngle = WeaponTaskKeys::AngleOf(offset);
}

// A new projectile without "Radius" whose graphic is a sprite of "InGame" takes half the sprite's width; one
// drawn from "SpriteFile", or whose sprite is not registered, keeps the default radius.
void SizeProjectileFromSprite(CTextureManager *textures, const json_spirit::mObject &object, CWeaponTask &task)
{
    constexpr const char *kProjectileSheet = "InGame";
    auto *projectile = dynamic_cast<CProjectile *>(&task);
    if (textures == nullptr || projectile == nullptr || object.count("Radius") != 0 ||
        projectile->m_graphicName.empty() || !textures->HasSprite(kProjectileSheet, projectile->m_graphicName))
        return;
    // Dividing by a float keeps the half: a width of 25 gives a radius of 12.5.
    if (const SSpriteInfo *sprite = textures->GetSpriteInfoPtr(kProjectileSheet, projectile->m_graphicName))
        projectile->m_radius = sprite->width / 2.0f;
}
} // namespace

// The steps depend on their order: the prototype comes first, because the weapon's properties are
// stored in it, then the weapon's keys, the task tree, the disabled tasks and targeting filter,
// and last the check of the counts. A missing required key or an unusable count is logged and
// gives null. Otherwise the caller owns the record.
SWeaponInfo *CWeaponFactory::Create(const json_spirit::mObject &definition)
{
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &definition;
    JSON_PropertyReader::AllowMissingScope required(reader, false);
    auto info = std::make_unique<SWeaponInfo>();
    try
    {
        std::uint64_t type = 0;
        reader.TryReadFlags("Type", type, this, kWeaponTable_WeaponName);
        bool useZorbStore = false;
        reader.TryRead("UseZorbStore", useZorbStore);
        info->prototype.reset(useZorbStore ? new CZorbStore(m_pSystemPointers) : new CWeapon(m_pSystemPointers));
        // Plain pointers back into the record. They hold only while the record stays at its
        // address, which is why it is passed on by pointer and not moved.
        info->prototype->m_pInfo = info.get();
        info->prototype->m_pTargetingFilter = &info->targetingFilter;
        SWeaponProperties &weapon = info->prototype->m_properties;
        weapon.typeIndex = static_cast<std::uint32_t>(type);
        weapon.useZorbStore = useZorbStore;
        {
            // A new definition has no adjustments: only the property scale counts.
            CReaderScale scale(reader, CTaskKeyReader::kDistanceScale);
            reader.Read("TargetRange", weapon.targetRange);
        }
        reader.Read("CooldownTime", weapon.cooldownTime);
        reader.Read("FireDelayTime", weapon.fireDelayTime);
        reader.TryRead("ManuallyFired", weapon.manuallyFired);
        reader.TryRead("RequiresTargetToFire", weapon.requiresTargetToFire);
        reader.TryRead("TaskLimit", weapon.taskLimit);
        reader.TryRead("AllowFiringOnlyOnRoundStart", weapon.allowFiringOnlyOnRoundStart);
        reader.TryRead("SpreadCooldownOverRound", weapon.spreadCooldownOverRound);
        reader.TryRead("TotalAmmo", weapon.totalAmmo);
        reader.TryRead("RemainingAmmo", weapon.remainingAmmo);
        reader.TryRead("MaxMoney", weapon.maxMoney);
        reader.TryRead("InterestMultiplier", weapon.interestMultiplier);
        reader.TryRead("MaxShots", weapon.maxShots);
        reader.TryRead("DontResetAnimation", weapon.dontResetAnimation);
        reader.TryRead("AnimatesTower", weapon.animatesTower);
        reader.TryRead("DrawWhenOutOfAmmo", weapon.drawWhenOutOfAmmo);
        reader.TryRead("DisableSlotWhenOutOfAmmo", weapon.disableSlotWhenOutOfAmmo);
        reader.TryRead("CanTargetUnderground", weapon.canTargetUnderground);
        reader.TryRead("RotatesToTarget", weapon.rotatesToTarget);
        reader.TryRead("ForwardFiring", weapon.forwardFiring);
        reader.TryRead("ShowRange", weapon.showRange);
        reader.TryRead("CanSpotFromOtherTowers", weapon.canSpotFromOtherTowers);
        reader.TryRead("ReloadOnRoundStart", weapon.reloadOnRoundStart);

        CTaskKeyReader keys(reader, definition, CWeaponTask::kNewTask, m_names);
        CVec2 launchOffset;
        // A readable "DefaultSprite" further down overwrites both the offset and the angle, so the
        // order of the two reads decides which key wins.
        if (keys.Pair("LaunchOffset", launchOffset))
        {
            weapon.launchOffsetX = launchOffset.x;
            weapon.launchOffsetY = launchOffset.y;
            weapon.launchAngle = WeaponTaskKeys::AngleOf(launchOffset);
        }
        // The presence of the key, not its value, marks the weapon as setting its own camo
        // targeting: an explicit false counts too.
        if (reader.TryRead("CanSelfTargetCamo", weapon.canSelfTargetCamo))
            weapon.setsOwnCamoTargeting = true;
        // "TargetingArc" is read only beside a "SelfTargetMode". It is stored halved, so an arc of
        // 90 becomes 45; without the key the half arc is 0.
        if (reader.TryReadFlags("SelfTargetMode", weapon.selfTargetMode, &m_towerNames, kTowerTable_TargetingMode))
        {
            weapon.hasOwnTargetingMode = true;
            float arc = 0.0f;
            reader.TryRead("TargetingArc", arc);
            weapon.halfTargetingArc = arc / 2.0f;
        }
        reader.TryRead("FiresOnRoundEnd", weapon.firesOnRoundEnd);
        reader.TryRead("NumberOfRoundsBetweenShots", weapon.numberOfRoundsBetweenShots);
        if (reader.TryRead("DefaultSprite", weapon.defaultSprite) && !weapon.defaultSprite.empty())
            ReadFirePosition(m_pTextureManager, *info->prototype);
        reader.TryRead("TargetsIndependently", weapon.targetsIndependently);
        reader.TryRead("CanFireWithNoTargetsAndRoundInProgress", weapon.canFireWithNoTargetsAndRoundInProgress);
        reader.TryRead("StartsOnCooldown", weapon.startsOnCooldown);
        reader.TryReadFlags("DisabledOnTargetModes", weapon.disabledOnTargetModes, &m_towerNames,
                            kTowerTable_TargetingMode);

        json_spirit::mArray tasks;
        reader.Read("Tasks", tasks);
        // The root holds no task itself, only the top-level tasks as children. Addresses are given
        // out once the tree is complete, because GetTaskList later follows an address as a path of
        // child indexes: the first child of the third top-level task is at {2, 0}.
        info->taskTree = std::make_unique<WeaponTaskHierarchy::SNode>();
        ReadTasks(tasks, *info->taskTree);
        info->taskTree->SetAddress(STaskAddress(static_cast<std::int32_t>(type), {}));
        // ReadTasks has moved the shared reader onto the task objects, so it has to go back to the
        // definition before the keys below are read.
        reader.Reset();
        reader.properties = &definition;

        std::vector<std::int32_t> disabled;
        keys.Integers("DisabledTasks", disabled);
        // An index that cannot be disabled is logged and passed over; the weapon itself is kept.
        for (const std::int32_t index : disabled)
        {
            if (!info->prototype->DisableSubtask(index))
                QX_PRINT("Weapon task index %d cannot be disabled: only 0 to 63 can", index);
        }
        info->targetingFilter.ReadDefinitionFilter(reader, definition, m_names.targeting);
        // This exclusion is added whatever the definition's own filter lists, unless the weapon is
        // allowed to target underground.
        if (!weapon.canTargetUnderground)
            info->targetingFilter.AddEntry(
                {CZorbTargetingFilter::kKindUnderground, 1, STargetingFilterEntry::kExclude});
        // Checked after all the counts have been read. A refused weapon comes back as null, not
        // with corrected numbers.
        if (!WeaponCountsUsable(weapon, "Weapon definition"))
            info.reset();
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Weapon definition not read: %s", error.what());
        info.reset();
    }
    // The definition may not outlive this call.
    reader.Reset();
    // SetProjectileSkin renames images only in the records cached at that moment, so a definition
    // read while a skin is active takes the skin here.
    if (info && m_pActiveSkin != nullptr)
        ReskinDefinition(*info, m_pActiveSkin->projectileMap);
    return info.release();
}

// Gives a new weapon cloned from the record's prototype; null for a null record or one without a
// prototype.
CWeapon *CWeaponFactory::Instantiate(SWeaponInfo *info)
{
    if (info == nullptr)
        return nullptr;
    // Skins change prototypes.
    const tLock lock(GetLock());
    return info->prototype ? info->prototype->Clone() : nullptr;
}

// Composes the file name from the two type tables, as "<tower type>/<weapon name>.weapon", and
// looks it up. A look-up that has to load the file runs Create, which moves the shared reader, so
// a caller must not be halfway through reading JSON of its own.
SWeaponInfo *CWeaponFactory::GetWeaponInfo(std::uint64_t towerType, std::uint32_t weaponType)
{
    const std::string name = m_towerNames.FlagToString(kTowerTable_TowerType, towerType) + "/" +
                             FlagToString(kWeaponTable_WeaponName, weaponType) + ".weapon";
    return GetInfo(name);
}

// Appends the tasks in file order. A dropped element leaves no gap: if the second of three
// elements is dropped, the third becomes child 1. The indexes in "DisabledTasks", in upgrade
// locations and in task addresses count the children that were kept.
void CWeaponFactory::ReadTasks(const json_spirit::mArray &tasks, WeaponTaskHierarchy::SNode &parent)
{
    for (const json_spirit::mValue &element : tasks)
    {
        auto node = std::make_unique<WeaponTaskHierarchy::SNode>();
        if (element.type() != json_spirit::obj_type)
        {
            QX_PRINT("Weapon task dropped: not an object");
            continue;
        }
        // Every node below the root holds a task: one that could not be made is not added.
        if (ReadTask(element.get_obj(), *node, false, CWeaponTask::kNewTask))
            parent.children.push_back(std::move(node));
    }
}

// Points the shared reader at an object in the way the operation asks for: as adjustments when an
// existing task is adjusted, as plain properties for a new task or a replacement. The reset comes
// first, so that a source left from an earlier object is not read along with this one.
void CWeaponFactory::PositionOn(const json_spirit::mObject &object, bool existing, std::uint32_t operation)
{
    m_propertyReader.Reset();
    if (existing && operation == CWeaponTask::kAdjust)
        m_propertyReader.adjustments = &object;
    else
        m_propertyReader.properties = &object;
}

// Reads one task object into the node. A new task gets the class named by "Type", then its keys,
// movement and children; an existing one changes where keys are present and keeps the rest. False
// means the node holds no task, while true may also mean a task read only in part. The function
// reaches itself through ReadTasks, so the lock must let the same thread take it again.
bool CWeaponFactory::ReadTask(const json_spirit::mObject &object, WeaponTaskHierarchy::SNode &node, bool existing,
                              std::uint32_t operation)
{
    const tLock lock(GetLock());
    JSON_PropertyReader &reader = m_propertyReader;
    PositionOn(object, existing, operation);
    JSON_PropertyReader::AllowMissingScope keepAbsent(reader, existing);
    try
    {
        std::uint32_t type = 0;
        if (existing)
        {
            if (!node.task)
                return false;
            type = node.task->m_typeIndex;
        }
        else
        {
            std::uint64_t read = 0;
            reader.TryReadFlags("Type", read, this, kWeaponTable_TaskType);
            type = static_cast<std::uint32_t>(read);
            node.task.reset(WeaponTaskKeys::CreateTask(type));
            if (!node.task)
            {
                QX_PRINT("Weapon task of type \"%s\" dropped: it has no task class",
                         FlagToString(kWeaponTable_TaskType, type).c_str());
                return false;
            }
        }
        CWeaponTask &task = *node.task;
        task.m_pSystemPointers = m_pSystemPointers;
        task.m_pNameTables = &m_names;
        CTaskKeyReader keys(reader, object, operation, m_names);
        // When ReadKeysOfType answers false, the task reads its own keys through ReadJSON.
        if (!WeaponTaskKeys::ReadKeysOfType(keys, task, type))
            task.ReadJSON(reader, object, &node, existing, operation);
        // An upgrade does not size the projectile again, so a new graphic alone leaves the radius
        // as it was.
        if (!existing)
            SizeProjectileFromSprite(m_pTextureManager, object, task);
        // The calls above work on the same reader and may leave it elsewhere. It is positioned
        // once more after ReadMovement, which moves it to the movement object; otherwise
        // "DisabledTasks" and "Tasks" would be looked up in the wrong place.
        PositionOn(object, existing, operation);

        const auto movement = object.find("Movement");
        if (movement != object.end())
        {
            json_spirit::mObject movementObject;
            reader.Read("Movement", movementObject);
            ReadMovement(task, movementObject, operation);
            PositionOn(object, existing, operation);
        }
        std::vector<std::int32_t> disabled;
        if (keys.Integers("DisabledTasks", disabled))
        {
            // A replacement starts from a cleared filter, an adjustment adds to the present one.
            // For a task with child 0 disabled, the list [2] leaves only child 2 disabled after a
            // replacement, but 0 and 2 after an adjustment.
            if (existing && operation == CWeaponTask::kReplace)
                task.m_subtaskFilter.Clear();
            for (const std::int32_t index : disabled)
            {
                if (!task.m_subtaskFilter.Disable(index))
                    QX_PRINT("Weapon task index %d cannot be disabled: only 0 to 63 can", index);
            }
        }
        // An existing task is finished here: "Tasks" is read for new tasks only, and an upgrade
        // changes a child by selecting it with an operation of its own.
        if (existing)
            return true;
        json_spirit::mArray children;
        if (reader.TryRead("Tasks", children))
            ReadTasks(children, node);
        task.m_typeIndex = type;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Weapon task not fully read: %s", error.what());
    }
    // After an exception the task keeps what was read before the failing key. A new task stays in
    // the tree as well, so its later siblings keep their indexes, but whatever follows the failing
    // key, children included, is not read.
    return node.task != nullptr;
}

// Reads the movement into a separate object and hands it to the task last, so a key that raises
// leaves the task's earlier movement in place. If the object names the kind the task already has,
// that object is a clone of the present movement and keeps values the JSON does not mention; for a
// different kind it starts new. A kind without a class changes nothing.
void CWeaponFactory::ReadMovement(CWeaponTask &task, const json_spirit::mObject &object, std::uint32_t operation)
{
    const tLock lock(GetLock());
    JSON_PropertyReader &reader = m_propertyReader;
    PositionOn(object, operation == CWeaponTask::kAdjust, operation);
    std::uint64_t kind = 0;
    reader.TryReadFlags("Type", kind, this, kWeaponTable_TaskMovement);
    const CWeaponTaskMovement *existing = task.GetMovement();
    const bool sameKind = existing != nullptr && existing->GetKind() == kind;
    std::unique_ptr<CWeaponTaskMovement> movement(sameKind ? existing->Clone() : NewMovement(kind));
    if (!movement)
        return;
    // A new movement needs its required keys even in an upgrade.
    JSON_PropertyReader::AllowMissingScope required(reader, sameKind && reader.allowMissing);
    CTaskKeyReader keys(reader, object, sameKind ? operation : CWeaponTask::kNewTask, m_names);
    ReadMovementKeys(keys, *movement);
    task.SetMovement(std::move(movement));
}

// Reads the keys of the movement's kind from the object the reader stands on. The casts rest on
// GetKind: a class that answered with the constant of another class would be read through the
// wrong type.
void CWeaponFactory::ReadMovementKeys(CTaskKeyReader &keys, CWeaponTaskMovement &movement)
{
    switch (movement.GetKind())
    {
    case CForwardMovement::kKind:
    {
        auto &forward = static_cast<CForwardMovement &>(movement);
        keys.Distance("Speed", forward.m_speed, true);
        keys.Distance("CutOffDistance", forward.m_cutOffDistance);
        keys.Number("SpeedDecay", forward.m_speedDecay);
        keys.Bool("KeepOnScreen", forward.m_keepOnScreen);
        keys.Bool("TerminateOnCutOffEnd", forward.m_terminateOnCutOffEnd);
        if (keys.Pair("Direction", forward.m_direction))
            forward.m_hasDirection = true;
        break;
    }
    case CRotateAroundTowerMovement::kKind:
    {
        auto &rotate = static_cast<CRotateAroundTowerMovement &>(movement);
        keys.Number("Offset", rotate.m_offset, true);
        keys.Number("InitialAngle", rotate.m_initialAngle, true);
        keys.Number("Speed", rotate.m_speed, true);
        keys.Bool("TerminateOnCompletedRevolution", rotate.m_terminateOnCompletedRevolution);
        break;
    }
    case CGoToTargetMovement::kKind:
    {
        auto &goTo = static_cast<CGoToTargetMovement &>(movement);
        keys.Distance("Speed", goTo.m_speed, true);
        keys.Distance("NextTargetRange", goTo.m_nextTargetRange, true);
        keys.Bool("DestroyWhenNoTarget", goTo.m_destroyWhenNoTarget, true);
        break;
    }
    case CTargetMovement::kKind:
    {
        auto &target = static_cast<CTargetMovement &>(movement);
        keys.Distance("Speed", target.m_speed, true);
        keys.Distance("CutOffDistance", target.m_cutOffDistance, true);
        keys.Distance("TurnSpeed", target.m_turnSpeed, true);
        keys.Distance("TargetRange", target.m_targetRange, true);
        keys.Bool("SeekNewTarget", target.m_seekNewTarget);
        keys.Names("TargetMode", target.m_targetMode, m_names.targetingModes);
        keys.Number("SeekAngle", target.m_seekAngle, true);
        keys.Bool("TerminateOnNoTarget", target.m_terminateOnNoTarget);
        keys.Bool("ActivateCutOffFromSpotter", target.m_activateCutOffFromSpotter);
        break;
    }
    case CMotionCurveMovement::kKind:
    {
        auto &curve = static_cast<CMotionCurveMovement &>(movement);
        keys.Distance("Speed", curve.m_speed, true);
        keys.Bool("TerminateAtEndOfCurve", curve.m_terminateAtEndOfCurve, true);
        keys.Bool("ScaleCurvesByDirection", curve.m_scaleCurvesByDirection);
        keys.Number("RandomDelay", curve.m_randomDelay);
        keys.Number("AngleOffset", curve.m_angleOffset);
        json_spirit::mArray curves;
        // An upgrade may leave "Curves" out and so keep the curves it has. For a new movement the
        // test does not hold, and the read below raises for the missing key.
        if (!keys.Has("Curves") && m_propertyReader.allowMissing)
            break;
        m_propertyReader.Read("Curves", curves);
        // The list replaces the curves as a set: a movement with three curves that reads a list of
        // one is left with that one.
        curve.RemoveAllCurves();
        for (const json_spirit::mValue &points : curves)
        {
            // Control points by position: a curve needs four; points after them are not used.
            if (points.type() != json_spirit::array_type || points.get_array().size() < kCurvePoints)
                throw JSON_PropertyException("Curves", "a curve needs four points");
            const json_spirit::mArray &controls = points.get_array();
            curve.AddCurve(CBezierCurve(keys.PointAt(controls, 0, "Curves"), keys.PointAt(controls, 1, "Curves"),
                                        keys.PointAt(controls, 2, "Curves"), keys.PointAt(controls, 3, "Curves")));
        }
        break;
    }
    case CReturnToSenderMovement::kKind:
    {
        auto &boomerang = static_cast<CReturnToSenderMovement &>(movement);
        keys.Distance("Speed", boomerang.m_speed, true);
        keys.Distance("ReturnSpeed", boomerang.m_returnSpeed, true);
        keys.Bool("TargetShouldFaceWeapon", boomerang.m_targetShouldFaceWeapon);
        // A given size also puts the factor back to 1, so that an earlier factor does not carry
        // over to it.
        if (keys.Number("TargetSize", boomerang.m_targetSize))
        {
            boomerang.m_targetSizeFactor = 1.0f;
            boomerang.m_hasTargetSize = true;
        }
        keys.Bool("StartOnTarget", boomerang.m_startOnTarget);
        break;
    }
    case CMoveToTouchMovement::kKind:
        // The speed lies in the base class and is the only key of this kind, so no cast is needed.
        keys.Distance("Speed", movement.m_speed, true);
        break;
    default:
        break;
    }
}

void CWeaponFactory::ReadTargetingFilter(const json_spirit::mObject &object, CTargetingFilter &filter,
                                         std::int32_t mode)
{
    // The entries are read through the shared reader, which another thread could otherwise move
    // meanwhile.
    const tLock lock(GetLock());
    filter.ReadEntries(m_propertyReader, object, mode, m_names.targeting);
}

namespace
{
// A tree counter pair has at most this many task upgrades per path.
constexpr std::int32_t kMaxTaskUpgrades = 4;
// One more than kMaxTaskUpgrades, because a counter runs from 0 to 4. The two constants and the
// number of slots in upgradedTrees have to change together.
constexpr std::size_t kTreesPerCounter = 5;
// Tower modifiers override the subtasks of children 0 to 19 only.
constexpr std::int32_t kOverriddenChildren = 20;

// [a, b] of "RequiresMinUpgradeCounters" as read; a missing entry asks nothing of its path.
bool MeetsMinimum(const json_spirit::mArray &minimum, std::int32_t path0, std::int32_t path1)
{
    // A reader of its own, so the shared one keeps its place in the caller's object. With [2, 0],
    // path values 1 and 3 fail, since path 0 has 1 of the 2 asked for; 2 and 0 pass.
    JSON_PropertyReader element;
    element.propertyArray = &minimum;
    std::int32_t required[2] = {0, 0};
    element.TryRead(0, required[0]);
    element.TryRead(1, required[1]);
    return path0 >= required[0] && path1 >= required[1];
}

// Finds the slot by comparing weapon pointers. The answer is also 0 without a tower or when no
// slot holds the weapon, so callers cannot tell those cases from the first slot.
std::int32_t SlotOf(const CWeapon &weapon)
{
    const CBaseTower *tower = weapon.GetTower();
    if (tower == nullptr)
        return 0;
    for (std::size_t index = 0; index < tower->m_weaponSlots.size(); ++index)
    {
        if (tower->m_weaponSlots[index] != nullptr && tower->m_weaponSlots[index]->GetWeapon() == &weapon)
            return static_cast<std::int32_t>(index);
    }
    return 0;
}

// The images a task of the type shows.
std::vector<SSkinnableImage> ImagesOf(CWeaponTask &task)
{
    using namespace FlagNames;
    // The casts rest on the type index matching the class of the task. The entries point at the
    // task's own strings, so they are valid only while the task lives. Where a task has two image
    // names, both entries share one location string. The flag tells ReskinSprite whether the name
    // is looked up through SkinMapKey.
    switch (task.m_typeIndex)
    {
    case TaskType::kProjectile:
    case TaskType::kDUVProjectile:
    {
        auto &projectile = static_cast<CProjectile &>(task);
        return {{&projectile.m_graphicName, &task.m_imageLocation, false},
                {&projectile.m_spriteFile, &task.m_imageLocation, true}};
    }
    case TaskType::kEffect:
        return {{&static_cast<CEffectTask &>(task).m_spriteFile, &task.m_imageLocation, true}};
    case TaskType::kCollectable:
    {
        auto &collectable = static_cast<CCollectableTask &>(task);
        return {{&collectable.m_graphicName, &task.m_imageLocation, false},
                {&collectable.m_spriteFile, &task.m_imageLocation, true}};
    }
    case TaskType::kSacrifice:
        return {{&static_cast<CSacrificeTask &>(task).m_spriteFile, &task.m_imageLocation, true}};
    case TaskType::kAddChildSprite:
        return {{&static_cast<CAddChildSprite &>(task).m_spriteName, &task.m_imageLocation, false}};
    default:
        return {};
    }
}
}

// Applies one weapon section of an upgrade. A task upgrade raises the weapon's counter for the
// path and is stored in the shared record, from which GetUpgradedTree applies it later; the
// remaining values change the weapon at once. "TaskUpgrade" has to be read first, because
// ReadAndPosition then moves the reader on to the values.
void CWeaponFactory::ApplyUpgrade(CWeapon *weapon, const json_spirit::mObject &section, std::uint32_t path)
{
    if (weapon == nullptr)
        return;
    const CBaseTower *tower = weapon->GetTower();
    // Looked up before the reader is positioned, because loading the record runs Create, which
    // moves the same reader.
    SWeaponInfo *info = GetWeaponInfo(tower == nullptr ? 0 : tower->m_properties.type, weapon->m_properties.typeIndex);
    const tLock lock(GetLock());
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &section;
    JSON_PropertyReader::AllowMissingScope required(reader, false);

    json_spirit::mArray taskUpgrade;
    if (reader.TryRead("TaskUpgrade", taskUpgrade) && path < CWeapon::kPathCount)
    {
        std::int32_t &counter = weapon->m_taskUpgradeCounters[path];
        if (counter >= kMaxTaskUpgrades)
        {
            // A fifth task upgrade on one path is dropped.
            QX_PRINT("Too many upgrades");
        }
        else
        {
            ++counter;
            if (info != nullptr)
            {
                std::vector<json_spirit::mArray> &recorded = path == 0 ? info->path0TaskUpgrades : info->path1TaskUpgrades;
                // The list belongs to the record and serves every weapon that uses it, so each
                // step is stored once. The first weapon to reach counter 1 finds an empty list and
                // appends; a second one reaching 1 finds one entry and adds nothing. The journal
                // notes only real appends, so a rollback removes no entry that was there before.
                if (recorded.size() < static_cast<std::size_t>(counter))
                {
                    recorded.push_back(taskUpgrade);
                    if (m_pTaskUpgradeJournal != nullptr)
                        m_pTaskUpgradeJournal->emplace_back(info, path);
                }
            }
        }
    }

    SReplaceAdjust values;
    if (!values.ReadAndPosition(reader))
        return;
    // This minimum is compared with the tower's upgrade levels and is not asked without a tower.
    // It holds back only the values: a task upgrade in the same section has already been counted.
    json_spirit::mArray minimum;
    if (reader.TryRead("RequiresMinUpgradeCounters", minimum) && tower != nullptr &&
        !MeetsMinimum(minimum, tower->GetUpgradeLevel(0), tower->GetUpgradeLevel(1)))
    {
        reader.Reset();
        return;
    }
    // The reader keeps plain pointers to the JSON it reads, so it is reset before an exception
    // goes on to the caller.
    try
    {
        ApplyWeaponValues(*weapon);
    }
    catch (...)
    {
        reader.Reset();
        throw;
    }
    reader.Reset();
}

// Reads the changes from wherever the reader stands, so the caller positions it first; absent keys
// leave their values alone. If a count turns out unusable, all properties go back to the copy
// taken at the start, and the sprite and the store capacity are not read.
void CWeaponFactory::ApplyWeaponValues(CWeapon &weapon)
{
    JSON_PropertyReader &reader = m_propertyReader;
    SWeaponProperties &values = weapon.m_properties;
    const SWeaponProperties before = values;
    {
        // Only an "Adjust" range is a distance of the definitions; a "Replace" range is taken as it stands.
        const float savedScale = reader.adjustmentScale;
        // The scale is put back on both ways out, because the adjustments read after this one,
        // such as cooldown times, are not distances.
        reader.adjustmentScale = CTaskKeyReader::kDistanceScale;
        try
        {
            reader.TryRead("TargetRange", values.targetRange);
        }
        catch (...)
        {
            reader.adjustmentScale = savedScale;
            throw;
        }
        reader.adjustmentScale = savedScale;
    }
    // The multiplier acts on the time as it stands after the plain key: a cooldown of 2.0 after
    // the first read becomes 1.0 with a multiplier of 0.5.
    const auto timeWithMultiplier = [&](const char *key, const char *multiplierKey, float &time)
    {
        reader.TryRead(key, time);
        float multiplier = 1.0f;
        if (reader.TryRead(multiplierKey, multiplier))
            time *= multiplier;
    };
    timeWithMultiplier("CooldownTime", "CooldownTimeMultiplier", values.cooldownTime);
    timeWithMultiplier("FireDelayTime", "FireDelayTimeMultiplier", values.fireDelayTime);
    reader.TryRead("ManuallyFired", values.manuallyFired);
    reader.TryRead("TotalAmmo", values.totalAmmo);
    reader.TryRead("MaxMoney", values.maxMoney);
    reader.TryRead("MaxShots", values.maxShots);
    reader.TryRead("InterestMultiplier", values.interestMultiplier);
    reader.TryRead("CanSpotFromOtherTowers", values.canSpotFromOtherTowers);
    if (!WeaponCountsUsable(values, "Weapon upgrade"))
    {
        values = before;
        return;
    }
    std::string sprite;
    if (reader.TryRead("DefaultSprite", sprite))
    {
        values.defaultSprite = sprite;
        // The old location belongs to the old sprite. ReskinSprite writes a location only for a
        // name in its map, so without this line an unmapped sprite would keep the location of its
        // predecessor.
        values.defaultSpriteLocation.clear();
        if (m_pActiveSkin != nullptr)
            ReskinSprite({&values.defaultSprite, &values.defaultSpriteLocation, true}, m_pActiveSkin->projectileMap);
    }
    if (auto *store = dynamic_cast<CZorbStore *>(&weapon))
        reader.TryRead("ZorbStoreCap", store->m_capacity);
}

// Takes back the list entries noted in the journal, newest first. Each step removes the last entry
// of its list, so the journal must cover the latest appends to those lists. The weapons' own
// counters are not changed here.
void CWeaponFactory::RollBackTaskUpgrades(const tTaskUpgradeJournal &journal)
{
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry)
    {
        std::vector<json_spirit::mArray> &recorded =
            entry->second == 0 ? entry->first->path0TaskUpgrades : entry->first->path1TaskUpgrades;
        if (!recorded.empty())
            recorded.pop_back();
    }
}

// Runs the operations in order on a tree. The two select operations set a current task, and each
// Adjust or Replace changes that task until another one is selected: select location [1], adjust,
// replace works twice on the second top-level task. Changes without a selection are passed over.
// An operation that raises is logged and the next one still runs, so an upgrade can be applied in
// part.
void CWeaponFactory::ApplyTaskUpgrade(const json_spirit::mArray &operations, WeaponTaskHierarchy::SNode &root,
                                      const SWeaponTaskKey &key)
{
    using namespace FlagNames;
    const tLock lock(GetLock());
    WeaponTaskHierarchy::SNode *selection = nullptr;
    for (const json_spirit::mValue &element : operations)
    {
        if (element.type() != json_spirit::obj_type)
        {
            QX_PRINT("Task upgrade operation skipped: not an object");
            continue;
        }
        const json_spirit::mObject &operation = element.get_obj();
        JSON_PropertyReader &reader = m_propertyReader;
        try
        {
            reader.Reset();
            reader.properties = &operation;
            std::uint64_t kind = 0;
            reader.TryReadFlags("Operation", kind, this, kWeaponTable_UpgradeOperation);
            json_spirit::mArray minimum;
            // A skipped operation leaves the selection alone, so the ones after it still act on
            // the task selected last. The minimum is compared with the task upgrade counters in
            // the key, not with the tower's levels.
            if (reader.TryRead("RequiresMinUpgradeCounters", minimum) &&
                !MeetsMinimum(minimum, key.upgradeCounters[0], key.upgradeCounters[1]))
                continue;
            if (kind == UpgradeOperation::kSelectByLocation)
            {
                json_spirit::mArray location;
                reader.Read("Location", location);
                JSON_PropertyReader indices;
                indices.propertyArray = &location;
                std::vector<std::int32_t> path(location.size());
                for (std::size_t index = 0; index < location.size(); ++index)
                    indices.Read(static_cast<int>(index), path[index]);
                selection = root.GetNode(path);
                // A path off the tree, or to the root, selects nothing.
                if (selection == nullptr || selection->task == nullptr)
                {
                    QX_PRINT("Task upgrade location leads to no task");
                    selection = nullptr;
                }
            }
            else if (kind == UpgradeOperation::kSelectByType)
            {
                std::uint64_t type = 0;
                reader.TryReadFlags("Type", type, this, kWeaponTable_TaskType);
                selection = root.FindByType(static_cast<std::uint32_t>(type));
                // The root holds no task that could be changed, so finding it counts as no
                // selection.
                if (selection == &root)
                    selection = nullptr;
            }
            else if ((kind == UpgradeOperation::kAdjust || kind == UpgradeOperation::kReplace) && selection != nullptr)
            {
                // ReadTask moves the shared reader, which is why each round of the loop positions
                // it anew.
                ReadTask(operation, *selection,
                         true, kind == UpgradeOperation::kAdjust ? CWeaponTask::kAdjust : CWeaponTask::kReplace);
            }
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("Task upgrade operation not applied: %s", error.what());
        }
    }
    m_propertyReader.Reset();
}

// Gives the tree for the key's pair of counters, built on the first request and then kept in the
// record, which owns it. Counters are clamped to 0 to 4, so 7 counts as 4. Counters 2 and 3 use
// slot 2 * 5 + 3 = 13, and 4 and 4 the highest, 24. The result is null for a record without a base
// tree. The caller holds the lock.
WeaponTaskHierarchy::SNode *CWeaponFactory::GetUpgradedTree(SWeaponInfo &info, const SWeaponTaskKey &key)
{
    const auto counter0 = static_cast<std::size_t>(std::clamp(key.upgradeCounters[0], 0, kMaxTaskUpgrades));
    const auto counter1 = static_cast<std::size_t>(std::clamp(key.upgradeCounters[1], 0, kMaxTaskUpgrades));
    std::unique_ptr<WeaponTaskHierarchy::SNode> &tree = info.upgradedTrees[counter0 * kTreesPerCounter + counter1];
    if (tree || !info.taskTree)
        return tree.get();
    auto built = info.taskTree->Clone(nullptr);
    SWeaponTaskKey treeKey = key;
    treeKey.upgradeCounters[0] = static_cast<std::int32_t>(counter0);
    treeKey.upgradeCounters[1] = static_cast<std::int32_t>(counter1);
    // Copies: reading a task upgrade may not reach the recorded lists, but they must not move under it.
    const std::vector<json_spirit::mArray> path0 = info.path0TaskUpgrades;
    const std::vector<json_spirit::mArray> path1 = info.path1TaskUpgrades;
    // Path 0 is applied in full before path 1, so where both replace the same value, path 1 has
    // the last word. The size of the list is a second bound, for a counter that is ahead of the
    // recorded upgrades.
    for (std::size_t index = 0; index < counter0 && index < path0.size(); ++index)
        ApplyTaskUpgrade(path0[index], *built, treeKey);
    for (std::size_t index = 0; index < counter1 && index < path1.size(); ++index)
        ApplyTaskUpgrade(path1[index], *built, treeKey);
    // The clone took over the skinned names of the base tree; this pass is for image names that
    // the upgrades have brought in.
    if (m_pActiveSkin != nullptr)
        ReskinTaskTree(*built, m_pActiveSkin->projectileMap);
    // Stored only when finished, so an exception on the way leaves the slot empty and the next
    // request builds the tree again.
    tree = std::move(built);
    return tree.get();
}

// Appends clones of the children of the addressed node; the caller owns them. The filter is asked
// with a child's position in the tree, so leaving one child out does not renumber those after it.
// If the weapon, the tree or the node cannot be found, the list stays as it was.
void CWeaponFactory::GetTaskList(const SWeaponTaskKey &key, const STaskAddress &address,
                                 std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *filter)
{
    SWeaponInfo *info = GetWeaponInfo(key.towerType, key.weaponType);
    if (info == nullptr)
        return;
    // Trees are built and read under the lock; the record itself stays where it is.
    const tLock lock(GetLock());
    WeaponTaskHierarchy::SNode *tree = GetUpgradedTree(*info, key);
    WeaponTaskHierarchy::SNode *node = tree == nullptr ? nullptr : tree->GetNode(address.path);
    if (node == nullptr)
        return;
    for (std::size_t index = 0; index < node->children.size(); ++index)
    {
        const WeaponTaskHierarchy::SNode &child = *node->children[index];
        if ((filter != nullptr && !filter->Passes(static_cast<std::int32_t>(index))) || child.task == nullptr)
            continue;
        CWeaponTask *task = child.task->Clone();
        // The key stays with the clone, so GetSubTasks later asks for the tree of the same
        // counters, even if the weapon has been upgraded in the meantime.
        task->m_requestKey = key;
        list.push_back(task);
    }
}

// Requests the weapon's top-level tasks for its present counters, then gives the clones the
// pointers of this weapon, which the shared tree cannot know.
void CWeaponFactory::GetWeaponTasks(CWeapon *weapon, std::vector<CWeaponTask *> &list)
{
    if (weapon == nullptr)
        return;
    const CBaseTower *tower = weapon->GetTower();
    SWeaponTaskKey key;
    key.upgradeCounters[0] = weapon->m_taskUpgradeCounters[0];
    key.upgradeCounters[1] = weapon->m_taskUpgradeCounters[1];
    key.towerType = tower == nullptr ? 0 : tower->m_properties.type;
    key.weaponType = weapon->m_properties.typeIndex;
    key.slotIndex = SlotOf(*weapon);
    const STaskAddress root(static_cast<std::int32_t>(key.weaponType), {});
    // A copy, so that the overrides of the tower's modifiers apply to this request and do not stay
    // in the weapon's own filter.
    CEnabledSubtaskFilter filter = weapon->m_subtaskFilter;
    if (tower != nullptr)
        ApplySubtaskOverrides(tower->m_modifierStack, filter, key.slotIndex, root);
    // The list may already hold tasks of other callers; only those appended from here on are
    // touched.
    const std::size_t first = list.size();
    GetTaskList(key, root, list, &filter);
    for (std::size_t index = first; index < list.size(); ++index)
    {
        list[index]->m_pSystemPointers = weapon->GetSystemPointers();
        list[index]->m_pSide = weapon->GetSide();
    }
}

// Finds the children through the key and address stored in the task. A filter passed in takes the
// place of the task's own one and is not combined with it, but the task's modifiers then apply to
// either. The new tasks inherit the parent's pointers, and only those that end with their parent
// are tied to it.
void CWeaponFactory::GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list,
                                 const CEnabledSubtaskFilter *filter)
{
    if (task == nullptr)
        return;
    CEnabledSubtaskFilter children = filter != nullptr ? *filter : task->m_subtaskFilter;
    ApplySubtaskOverrides(task->m_modifiers, children, task->m_requestKey.slotIndex, task->m_address);
    const std::size_t first = list.size();
    GetTaskList(task->m_requestKey, task->m_address, list, &children);
    for (std::size_t index = first; index < list.size(); ++index)
    {
        CWeaponTask *child = list[index];
        child->m_pSystemPointers = task->m_pSystemPointers;
        child->m_pSide = task->m_pSide;
        child->m_pRoundNumber = task->m_pRoundNumber;
        if (child->m_terminateWithParent)
            child->SetParentTask(task);
    }
}

// Loads the record and has the upgraded tree built ahead of need, by requesting the tasks once.
// The clones serve no other purpose and are deleted; the tree stays in the record.
void CWeaponFactory::PrepareWeapon(CWeapon *weapon)
{
    std::vector<CWeaponTask *> tasks;
    GetWeaponTasks(weapon, tasks);
    for (CWeaponTask *task : tasks)
        delete task;
}

// Changes the filter for children 0 to 19 of the address according to the modifiers. A child's
// path is the address with its index appended, and its filter entry has the bit of that index:
// child 3 has 1 << 3 = 8. If the first query finds the child enabled, its exclusion is removed and
// the second query is not made, so enabling wins over disabling. Where neither query answers true,
// the inclusion is swapped for an exclusion.
void CWeaponFactory::ApplySubtaskOverrides(const CModifierStack &stack, CEnabledSubtaskFilter &filter,
                                           std::int32_t slotIndex, const STaskAddress &address)
{
    if (!stack.HasEnabledSubtasks() && !stack.HasDisabledSubtasks())
        return;
    for (std::int32_t child = 0; child < kOverriddenChildren; ++child)
    {
        std::vector<std::int32_t> path = address.path;
        path.push_back(child);
        const STargetingFilterEntry include {1, std::uint64_t {1} << child, STargetingFilterEntry::kInclude};
        const STargetingFilterEntry exclude {1, std::uint64_t {1} << child, STargetingFilterEntry::kExclude};
        if (stack.IsSubtaskEnabled(false, slotIndex, path))
        {
            filter.RemoveEntry(STargetingFilterEntry::kConditionList, exclude);
        }
        else if (!stack.IsSubtaskEnabled(true, slotIndex, path))
        {
            filter.RemoveEntry(STargetingFilterEntry::kConditionList, include);
            filter.AddEntry(exclude);
        }
    }
}

// Swaps an image's name and location for those of its map entry; an empty name or one not in the
// map is left alone. The same function puts a skin on and takes it off, depending on which map is
// passed.
void CWeaponFactory::ReskinSprite(const SSkinnableImage &image, const std::map<std::string, SSkinMapEntry> &map)
{
    if (image.name == nullptr || image.location == nullptr || image.name->empty())
        return;
    const std::string key = image.compound ? SkinMapKey(*image.name) : *image.name;
    const auto entry = map.find(key);
    if (entry == map.end())
        return;
    // An empty old location stays empty: the image goes back to its usual texture or folder.
    const std::string newName = entry->second.prefix + entry->second.name;
    // Filed under the new name, because that is what the image is called when the skin comes off.
    // With prefix "A_" and name "dart" the image becomes "A_dart", and the entry under "A_dart"
    // leads back to the old key and location. It has to be written before the location is
    // overwritten.
    m_restoreMap[newName] = SSkinMapEntry {"", key, *image.location};
    *image.name = newName;
    *image.location = entry->second.location;
}

void CWeaponFactory::ReskinTaskTree(WeaponTaskHierarchy::SNode &tree, const std::map<std::string, SSkinMapEntry> &map)
{
    for (const std::unique_ptr<WeaponTaskHierarchy::SNode> &child : tree.children)
        ReskinTaskTree(*child, map);
    if (tree.task == nullptr)
        return;
    for (const SSkinnableImage &image : ImagesOf(*tree.task))
        ReskinSprite(image, map);
}

void CWeaponFactory::ReskinDefinition(SWeaponInfo &info, const std::map<std::string, SSkinMapEntry> &map)
{
    if (info.prototype)
    {
        SWeaponProperties &weapon = info.prototype->m_properties;
        ReskinSprite({&weapon.defaultSprite, &weapon.defaultSpriteLocation, true}, map);
    }
    if (info.taskTree)
        ReskinTaskTree(*info.taskTree, map);
    // Upgraded trees are clones with names of their own, so renaming the base tree does not reach
    // them. Slots that are still empty take the skin when GetUpgradedTree fills them.
    for (std::unique_ptr<WeaponTaskHierarchy::SNode> &tree : info.upgradedTrees)
    {
        if (tree)
            ReskinTaskTree(*tree, map);
    }
}

// Takes the old skin off first, so that the new map meets the original names and not those of the
// previous skin. The skin is kept by pointer and must stay alive while it is active. Null only
// clears.
void CWeaponFactory::SetProjectileSkin(const SProjectileSkinInfo *skin)
{
    const tLock lock(GetLock());
    ClearProjectileSkin();
    if (skin == nullptr)
        return;
    for (const auto &[name, record] : m_pCache->records)
        ReskinDefinition(*record, skin->projectileMap);
    m_pActiveSkin = skin;
}

void CWeaponFactory::ClearProjectileSkin()
{
    const tLock lock(GetLock());
    if (m_pActiveSkin == nullptr)
        return;
    // A copy is needed: ReskinSprite writes to m_restoreMap on this pass too, and would change the
    // map it is searching. Those new entries are of no use and go with the clear below.
    const std::map<std::string, SSkinMapEntry> restore = m_restoreMap;
    for (const auto &[name, record] : m_pCache->records)
        ReskinDefinition(*record, restore);
    m_restoreMap.clear();
    m_pActiveSkin = nullptr;
}

// A shallow clone shares this factory's cache, so a record loaded or renamed through one is seen
// by the other. A deep clone starts with its own cache and fills it with clones of the records.
// The system pointers are replaced only when a bundle is given. The caller owns the result.
CWeaponFactory *CWeaponFactory::Clone(CGameSystemPointers *bundle, bool deep) const
{
    auto *clone = new CWeaponFactory(deep ? nullptr : m_pCache);
    // Held while the records are walked, so that no other thread adds to the cache or renames
    // images during the copying.
    const tLock lock(GetLock());
    clone->CopySettingsFrom(*this);
    if (deep)
    {
        for (const auto &[name, record] : m_pCache->records)
            clone->m_pCache->records.emplace(name, record->Clone());
    }
    if (bundle != nullptr)
        clone->m_pSystemPointers = bundle;
    return clone;
}
