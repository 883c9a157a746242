/*
 * Turns weapon definitions in JSON into records that weapons are cloned from. Create reads the
 * weapon's own keys into a prototype, then ReadTasks and ReadTask call each other to build the
 * task tree, with ReadMovement filling in a task's movement. They share one reader,
 * m_propertyReader, which points at one object at a time, so a method that descends into a nested
 * object must position it again before it reads further keys of the outer one. Errors inside a
 * task are caught there, while errors in the weapon's own keys give up the whole record.
 */
#include "Game/Factories/WeaponFactory.h"

#include "Game/Factories/FlagTables.h"
#include "Game/Factories/WeaponTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/GoToTargetMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/MoveToTouchMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/ReturnToSenderMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/TargetMovement.h"
#include "Game/Objects/Weapons/ZorbStore.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <string>

namespace
{
using namespace FlagNames;

constexpr std::size_t kCurvePoints = 4;

// The caller owns the result. Null means that the kind has no movement class, and ReadMovement
// then leaves the task as it was.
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

CWeaponFactory::CWeaponFactory(std::shared_ptr<tCache> cache) : CBaseFactory(std::move(cache), kDefinitionFolder)
{
    // The tables must be registered before names are looked up in them. m_names is filled with
    // pointers to the convertors, which lead into this object itself, and ReadTask gives tasks a
    // pointer to m_names, so the factory has to stay at one address and outlive its tasks.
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

SWeaponInfo *CWeaponFactory::Create(const json_spirit::mObject &definition)
{
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &definition;
    // Under this scope a missing required key throws JSON_PropertyException, which the catch below
    // turns into a null result.
    JSON_PropertyReader::AllowMissingScope required(reader, false);
    // The record is held by a unique_ptr until the end, so an error frees it along with what was
    // read; on success release hands it to the caller.
    auto info = std::make_unique<SWeaponInfo>();
    try
    {
        std::uint64_t type = 0;
        reader.TryReadFlags("Type", type, this, kWeaponTable_WeaponName);
        // This key is read ahead of the others because it picks the prototype's class, and the
        // properties they fill live inside the prototype.
        bool useZorbStore = false;
        reader.TryRead("UseZorbStore", useZorbStore);
        info->prototype.reset(useZorbStore ? new CZorbStore(m_pSystemPointers) : new CWeapon(m_pSystemPointers));
        // A plain pointer back to the owner: it stays valid because release later hands over the
        // same heap object without moving it.
        info->prototype->m_pInfo = info.get();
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
        // TryRead leaves the field untouched when the key is absent, so the initial values in
        // SWeaponProperties hold for the optional keys.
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
        if (keys.Pair("LaunchOffset", launchOffset))
        {
            weapon.launchOffsetX = launchOffset.x;
            weapon.launchOffsetY = launchOffset.y;
            weapon.launchAngle = WeaponTaskKeys::AngleOf(launchOffset);
        }
        // The second flag records that the key was given, so an explicit false can be told from no
        // setting.
        if (reader.TryRead("CanSelfTargetCamo", weapon.canSelfTargetCamo))
            weapon.setsOwnCamoTargeting = true;
        // The arc is read just for a weapon with its own target mode. It is stored halved: 90 in
        // the file becomes 45, and no "TargetingArc" gives 0.
        if (reader.TryReadFlags("SelfTargetMode", weapon.selfTargetMode, &m_towerNames, kTowerTable_TargetingMode))
        {
            weapon.hasOwnTargetingMode = true;
            float arc = 0.0f;
            reader.TryRead("TargetingArc", arc);
            weapon.halfTargetingArc = arc / 2.0f;
        }
        reader.TryRead("FiresOnRoundEnd", weapon.firesOnRoundEnd);
        reader.TryRead("NumberOfRoundsBetweenShots", weapon.numberOfRoundsBetweenShots);
        reader.TryRead("DefaultSprite", weapon.defaultSprite);
        reader.TryRead("TargetsIndependently", weapon.targetsIndependently);
        reader.TryRead("CanFireWithNoTargetsAndRoundInProgress", weapon.canFireWithNoTargetsAndRoundInProgress);
        reader.TryRead("StartsOnCooldown", weapon.startsOnCooldown);
        reader.TryReadFlags("DisabledOnTargetModes", weapon.disabledOnTargetModes, &m_towerNames,
                            kTowerTable_TargetingMode);

        json_spirit::mArray tasks;
        reader.Read("Tasks", tasks);
        // The root node stands for the weapon and holds no task; its children are the top-level
        // tasks.
        info->taskTree = std::make_unique<WeaponTaskHierarchy::SNode>();
        ReadTasks(tasks, *info->taskTree);
        // Addresses are set once the tree is complete, since dropped tasks shift the places of
        // later ones. The root gets the weapon type and an empty path.
        info->taskTree->SetAddress(STaskAddress(static_cast<std::int32_t>(type), {}));
        // ReadTasks may have left the shared reader on a nested object, so it goes back to the
        // definition for the keys below.
        reader.Reset();
        reader.properties = &definition;

        std::vector<std::int32_t> disabled;
        keys.Integers("DisabledTasks", disabled);
        for (const std::int32_t index : disabled)
        {
            if (!info->prototype->DisableSubtask(index))
                QX_PRINT("Weapon task index %d cannot be disabled: only 0 to 63 can", index);
        }
        info->targetingFilter.ReadDefinitionFilter(reader, definition, m_names.targeting);
        // Unless the flag was set, the filter gets an entry excluding underground targets on top
        // of the definition's own entries.
        if (!weapon.canTargetUnderground)
            info->targetingFilter.AddEntry(
                {CZorbTargetingFilter::kKindUnderground, 1, STargetingFilterEntry::kExclude});
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Weapon definition not read: %s", error.what());
        info.reset();
    }
    // The definition may not outlive this call.
    reader.Reset();
    return info.release();
}

CWeapon *CWeaponFactory::Instantiate(SWeaponInfo *info)
{
    // A record without a prototype also gives null.
    if (info == nullptr || !info->prototype)
        return nullptr;
    return info->prototype->Clone();
}

SWeaponInfo *CWeaponFactory::GetWeaponInfo(std::uint64_t towerType, std::uint32_t weaponType)
{
    // Both flags are turned back into their names to form the key: a tower named A with a weapon
    // named B gives "A/B.weapon".
    const std::string name = m_towerNames.FlagToString(kTowerTable_TowerType, towerType) + "/" +
                             FlagToString(kWeaponTable_WeaponName, weaponType) + ".weapon";
    return GetInfo(name);
}

void CWeaponFactory::ReadTasks(const json_spirit::mArray &tasks, WeaponTaskHierarchy::SNode &parent)
{
    for (const json_spirit::mValue &element : tasks)
    {
        auto node = std::make_unique<WeaponTaskHierarchy::SNode>();
        if (element.type() != json_spirit::obj_type)
        {
            // Dropped elements take no place: from [3, X, Y] the tree gets X as child 0 and Y as
            // child 1.
            QX_PRINT("Weapon task dropped: not an object");
            continue;
        }
        // Every node below the root holds a task: one that could not be made is not added.
        if (ReadTask(element.get_obj(), *node, false, CWeaponTask::kNewTask))
            parent.children.push_back(std::move(node));
    }
}

void CWeaponFactory::PositionOn(const json_spirit::mObject &object, bool existing, std::uint32_t operation)
{
    // Reset clears the object set before, so the reader has one source. Adjustments are used just
    // when something existing is adjusted: a new task, or a replace, reads its values as plain
    // properties.
    m_propertyReader.Reset();
    if (existing && operation == CWeaponTask::kAdjust)
        m_propertyReader.adjustments = &object;
    else
        m_propertyReader.properties = &object;
}

bool CWeaponFactory::ReadTask(const json_spirit::mObject &object, WeaponTaskHierarchy::SNode &node, bool existing,
                              std::uint32_t operation)
{
    JSON_PropertyReader &reader = m_propertyReader;
    PositionOn(object, existing, operation);
    // A change names just the keys it alters, so missing ones are allowed for an existing task; a
    // new task must have its required keys.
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
            // The node owns the task from here on, which is why a reading error further down still
            // leaves it in the tree.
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
        // Types that ReadKeysOfType does not handle read their own keys through ReadJSON. Either
        // way the reader may have been moved to a nested object, hence the new positioning after
        // it.
        if (!WeaponTaskKeys::ReadKeysOfType(keys, task, type))
            task.ReadJSON(reader, object, &node, existing, operation);
        PositionOn(object, existing, operation);

        // ReadMovement points the reader at movementObject, a local copy that dies at the end of
        // this block, so the reader must be put back before the block closes.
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
            // A replace starts from an empty list, an adjust adds to the present one: with 1
            // disabled and [3] given, replace leaves 3 and adjust leaves 1 and 3.
            if (existing && operation == CWeaponTask::kReplace)
                task.m_subtaskFilter.Clear();
            for (const std::int32_t index : disabled)
            {
                if (!task.m_subtaskFilter.Disable(index))
                    QX_PRINT("Weapon task index %d cannot be disabled: only 0 to 63 can", index);
            }
        }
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
    // Still true after a caught error: the task stays with the values read up to then.
    return node.task != nullptr;
}

void CWeaponFactory::ReadMovement(CWeaponTask &task, const json_spirit::mObject &object, std::uint32_t operation)
{
    JSON_PropertyReader &reader = m_propertyReader;
    PositionOn(object, operation == CWeaponTask::kAdjust, operation);
    std::uint64_t kind = 0;
    reader.TryReadFlags("Type", kind, this, kWeaponTable_TaskMovement);
    const CWeaponTaskMovement *existing = task.GetMovement();
    // With the same kind, the change is laid over a copy of the current movement; with another
    // kind, nothing of the old one is carried over. Working on a separate object keeps the task's
    // movement whole if a key throws.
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

void CWeaponFactory::ReadMovementKeys(CTaskKeyReader &keys, CWeaponTaskMovement &movement)
{
    // Each cast relies on GetKind returning the kKind of the object's real class, so a new
    // movement class needs its own case here and in NewMovement.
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
        // A change without "Curves" keeps the curves copied from the old movement. When the key is
        // there, the list replaces them all rather than adding to them.
        if (!keys.Has("Curves") && m_propertyReader.allowMissing)
            break;
        m_propertyReader.Read("Curves", curves);
        curve.RemoveAllCurves();
        // Three points make the whole movement fail and leave the task with the one it had; five
        // give a curve from points 0 to 3.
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
        // A size that has been read starts again with a factor of 1, whatever the factor was
        // before.
        if (keys.Number("TargetSize", boomerang.m_targetSize))
        {
            boomerang.m_targetSizeFactor = 1.0f;
            boomerang.m_hasTargetSize = true;
        }
        keys.Bool("StartOnTarget", boomerang.m_startOnTarget);
        break;
    }
    case CMoveToTouchMovement::kKind:
        keys.Distance("Speed", movement.m_speed, true);
        break;
    default:
        break;
    }
}

void CWeaponFactory::ReadTargetingFilter(const json_spirit::mObject &object, CTargetingFilter &filter,
                                         std::int32_t mode)
{
    // Names in a filter read here are looked up in the same four tables as those of the weapon's
    // own filter.
    filter.ReadEntries(m_propertyReader, object, mode, m_names.targeting);
}
