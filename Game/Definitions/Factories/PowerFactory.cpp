/*
 * Reads power definitions from JSON and plays powers on a side of the match. A power type leads to
 * its definition, the definition to an instance with an optional weapon, and a hidden carrier
 * tower at the target point then fires that weapon or its own. Powers played on this device enter
 * at FirePowerTasks; those of the opponent pass the checks of FireReceivedPower first and then
 * take the same path without being announced again. Fired instances stay in m_livePowers until
 * their weapon has no live task. SetMatch has to come before any firing.
 */
#include "Game/Definitions/Factories/PowerFactory.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr std::size_t kPlacementPositionSize = 2;
constexpr const char *kWeaponExtension = ".weapon";

// Reads a name-valued key as a flag property of the table into a 32-bit field.
void ReadFlags32(JSON_PropertyReader &reader, const std::string &key, std::uint32_t &target,
                 const CFlagStringConvertor &names, std::uint32_t table)
{
    // Goes through a 64-bit local because ReadFlags fills that width; when it throws, the
    // assignment is skipped and the target keeps its default.
    std::uint64_t flags = 0;
    reader.ReadFlags(key, flags, &names, table);
    target = static_cast<std::uint32_t>(flags);
}

// Inside the closed rectangle x0..x1, y0..y1; NaN is outside.
bool IsInside(const CVec2 &point, const std::array<float, 4> &bounds)
{
    return point.x >= bounds[0] && point.x <= bounds[1] && point.y >= bounds[2] && point.y <= bounds[3];
}

// Guards the two-element sides array of the match: a side number has to pass here before it is
// cast to an index.
bool IsSide(std::int32_t side)
{
    return side == 0 || side == 1;
}
}

// Defined here and not in the header, because destroying the unique_ptr needs the full CWeapon
// type, which the header only declares.
SPowerInstance::SPowerInstance() = default;
SPowerInstance::~SPowerInstance() = default;

CPowerFactory::CPowerFactory() : CPowerFactory(nullptr) {}

CPowerFactory::CPowerFactory(std::shared_ptr<tCache> cache) : CBaseFactory(std::move(cache), kDefinitionFolder)
{
    // Two convertors are kept apart: the power tables live in the factory itself, the tower tables
    // in m_towerNames. A flag read in Create has to name the convertor that holds its table.
    FlagNames::RegisterPowerTables(*this);
    FlagNames::RegisterTowerTables(m_towerNames);
}

CPowerFactory::~CPowerFactory() = default;

SPowerInfo *CPowerFactory::Create(const json_spirit::mObject &definition)
{
    // A missing or unreadable file is no definition, so that its type counts as undefined.
    if (definition.empty())
    {
        QX_PRINT("Power definition missing or empty");
        return nullptr;
    }
    auto *info = new SPowerInfo;
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    // The reader is a member that only points at the caller's object, hence the Reset at the end:
    // no pointer to the definition stays behind.
    reader.properties = &definition;
    try
    {
        std::string typeText;
        reader.Read("TypeName", typeText);
        reader.ReadFlags("TypeName", info->typeName, this, FlagNames::kPowerTable_PowerName);
        reader.TryRead("UnlockCost", info->unlockCost);
        std::vector<std::string> required;
        if (reader.TryRead("RequiresUnlocked", required))
        {
            for (const std::string &name : required)
            {
                // A name that converts to 0 is dropped, so it never becomes a requirement.
                const std::uint64_t type = StringToFlag(FlagNames::kPowerTable_PowerName, name);
                if (type != 0)
                    info->requiresUnlocked.push_back(type);
            }
        }
        reader.TryReadFlags("Category", info->category, this, FlagNames::kPowerTable_PowerCategory);
        reader.TryRead("Description", info->description);
        // The order of the reads matters, since a failure skips all that follow. Without "Icon",
        // for example, the type name and unlock cost are kept, while the carrier stays kPower, the
        // weapon name stays empty and the count stays -1.
        reader.Read("Icon", info->icon);
        reader.TryRead("HudIcon", info->hudIcon);
        ReadFlags32(reader, "TargetingSide", info->targetingSide, *this, FlagNames::kPowerTable_PowerTarget);
        ReadFlags32(reader, "TargetingMode", info->targetingMode, m_towerNames, FlagNames::kTowerTable_TargetingMode);
        reader.TryReadFlags("TowerType", info->towerType, &m_towerNames, FlagNames::kTowerTable_TowerType);
        reader.TryReadFlags("PlacementMode", info->placementMode, this, FlagNames::kPowerTable_PowerUse);
        json_spirit::mArray position;
        if (reader.TryRead("PlacementPosition", position))
        {
            // An array of any other length leaves hasPlacementPosition false, so the power lands
            // where it was aimed.
            if (position.size() == kPlacementPositionSize)
            {
                // A second reader is needed because the member reader still has the remaining keys
                // of the definition to read. Both numbers are read before the record changes, so a
                // mistyped one leaves no half-set position.
                JSON_PropertyReader elements;
                elements.propertyArray = &position;
                float x = 0.0f;
                float y = 0.0f;
                elements.Read(0, x);
                elements.Read(1, y);
                info->hasPlacementPosition = true;
                info->placementPosition = CVec2(x, y);
            }
            else
            {
                QXAssert(false, "Bad vec size in power data");
            }
        }
        reader.TryRead("Weapon", info->weapon);
        reader.TryRead("Count", info->count);
        reader.TryRead("MaxCooldown", info->maxCooldown);
        reader.TryRead("MinCooldown", info->minCooldown);
        reader.TryRead("HasInitialCooldown", info->hasInitialCooldown);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    reader.Reset();
    return info;
}

SPowerInstance *CPowerFactory::Instantiate(SPowerInfo *info)
{
    if (info == nullptr)
        return nullptr;
    // The carrier type is needed as text because it is also the folder of the weapon: the name
    // looked up below is the type's name, a slash and the "Weapon" value.
    const std::string towerTypeName = m_towerNames.FlagToString(FlagNames::kTowerTable_TowerType, info->towerType);
    if (towerTypeName == "INVALID")
    {
        QXAssert(false, StringHelper::Format("Invalid tower type: %llu",
                                             static_cast<unsigned long long>(info->towerType))
                            .c_str());
        return nullptr;
    }
    auto *instance = new SPowerInstance;
    if (info->weapon.empty())
        return instance;
    // The name becomes part of a path, so it is checked first. A refusal here, like a missing
    // weapon factory, still returns an instance, only without a weapon; FirePowerTasks then lets
    // the carrier fire its own weapons.
    if (!DefinitionName::IsSafe(info->weapon, kWeaponExtension))
    {
        QX_PRINT("Power weapon name refused: '%s'", info->weapon.c_str());
        return instance;
    }
    if (m_side.weaponFactory == nullptr)
    {
        QX_PRINT("No weapon factory for power weapon '%s'", info->weapon.c_str());
        return instance;
    }
    instance->weapon.reset(m_side.weaponFactory->InstantiateByName(towerTypeName + "/" + info->weapon));
    if (instance->weapon != nullptr)
    {
        // These are the bindings of the factory's own side; FirePowerTasks replaces them with
        // those of the target side before the weapon fires.
        instance->weapon->SetSystemPointers(m_pSystemPointers);
        instance->weapon->SetSide(m_side.taskSide);
    }
    return instance;
}

SPowerInfo *CPowerFactory::GetInfoForType(std::uint64_t type)
{
    // The type is an index into the name table, not a bit mask, so anything from kPowerNameCount
    // up is turned away before the lookup. The name plus ".power" is then the definition's file
    // name.
    if (type >= FlagNames::kPowerNameCount)
        return nullptr;
    const std::string name = FlagToString(FlagNames::kPowerTable_PowerName, type);
    if (name.empty() || name == "INVALID")
        return nullptr;
    return GetInfo(name + kDefinitionExtension);
}

std::vector<std::pair<std::string, SPowerInfo *>> CPowerFactory::GetCachedPowers() const
{
    // The lock covers only the copying of the list. The pointers in it stay owned by the shared
    // cache, so callers must not delete them.
    const tLock lock(GetLock());
    std::vector<std::pair<std::string, SPowerInfo *>> powers;
    for (const auto &[name, info] : m_pCache->records)
        powers.emplace_back(name, info.get());
    return powers;
}

std::vector<SPowerInfo *> CPowerFactory::GetPowersInCategory(std::uint32_t category) const
{
    std::vector<SPowerInfo *> powers;
    for (const auto &[name, info] : GetCachedPowers())
    {
        // Compared as a whole value: a category matches only when it is equal, not when it shares
        // a bit.
        if (info->category == category)
            powers.push_back(info);
    }
    return powers;
}

void CPowerFactory::FirePowerTasks(std::uint64_t type, CVec2 position, std::int32_t playerIndex,
                                   std::int32_t targetSide, std::uint32_t seed, bool notify)
{
    if (m_pMatch == nullptr)
    {
        QX_PRINT("No match to play power %llu in", static_cast<unsigned long long>(type));
        return;
    }
    if (!IsSide(targetSide))
    {
        QXAssert(false, "GetGame() index out of bounds");
        return;
    }
    const SPowerTargetSide &side = m_pMatch->sides[static_cast<std::size_t>(targetSide)];
    SPowerInfo *info = GetInfoForType(type);
    if (info == nullptr || side.towerManager == nullptr)
    {
        QX_PRINT("Power %llu not played: no definition or no tower manager", static_cast<unsigned long long>(type));
        return;
    }
    // Held by a unique_ptr so that the returns below, when no carrier can be made, also free the
    // instance and its weapon.
    std::unique_ptr<SPowerInstance> instance(Instantiate(info));
    if (instance == nullptr)
        return;
    // A fixed placement overrides the point passed in, mirrored for side 1. With bounds 0, 100, 0,
    // 200 and an offset of (10, 20), side 0 gets (10, 20) from the low corner and side 1 gets (90,
    // 180) from the high one.
    if (info->hasPlacementPosition)
    {
        const std::array<float, 4> &bounds = side.playfieldBounds;
        const CVec2 &offset = info->placementPosition;
        position = targetSide == 0 ? CVec2(bounds[0] + offset.x, bounds[2] + offset.y)
                                   : CVec2(bounds[1] - offset.x, bounds[3] - offset.y);
    }

    // CreateCarrier replaces a zero here with the seed it drew. The event below carries this
    // value, not the parameter, so that the opponent's device can start its carrier from the same
    // seed.
    std::uint32_t usedSeed = seed;
    CBaseTower *carrier = CreateCarrier(*info, side, position, usedSeed);
    if (carrier == nullptr)
        return;
    carrier->m_hidden = true;
    side.towerManager->Add(carrier);

    if (CWeapon *weapon = instance->weapon.get())
    {
        // The weapon has to be bound to the target side and attached to the carrier before a
        // target is chosen and it fires.
        weapon->SetSystemPointers(side.bundle);
        weapon->SetSide(side.taskSide);
        weapon->AttachToTower(carrier, true);
        ChooseTarget(*weapon, *carrier, side, position);
        weapon->Fire(weapon->GetTower());
    }
    else
    {
        carrier->FireAllWeapons(false);
    }
    // The carrier serves a single shot, so it is marked expired once the firing is done.
    carrier->m_expired = true;

    // A received power comes with notify false, which keeps it from being sent back to the
    // opponent. The display event below goes out in both cases.
    if (notify && m_side.eventManager != nullptr)
        m_side.eventManager->SendEvent(new CPowerPlayedEvent(carrier, type, usedSeed, targetSide));
    if (m_pMatch->displayEventManager != nullptr)
        m_pMatch->displayEventManager->SendEvent(new CPowerDisplayEvent(nullptr, type, targetSide, playerIndex));
    // Stored after firing, so the sweep that follows sees the tasks the shot started. An instance
    // without a weapon, or whose weapon started no task, is deleted at once.
    m_livePowers.push_back(std::move(instance));
    ReleaseFinishedPowers();
}

CBaseTower *CPowerFactory::CreateCarrier(const SPowerInfo &info, const SPowerTargetSide &side, const CVec2 &position,
                                         std::uint32_t &seed)
{
    const bool factoryType = info.towerType == FlagNames::TowerType::kZorbPower ||
                             info.towerType == FlagNames::TowerType::kTowerPower;
    const bool factoryPlacement =
        info.placementMode == FlagNames::PowerUse::kInstantUse || info.placementMode == FlagNames::PowerUse::kTower;
    // Tested first, so a kPower carrier is a plain tower whatever its placement mode, even
    // kInstantUse, which would otherwise send it to the tower factory. Other types use the factory
    // for the two factory types or placements, a plain tower for kTargetTower, and give null for
    // the rest, such as an ordinary tower type with kCard.
    if (info.towerType == FlagNames::TowerType::kPower)
        return CreatePowerTower(info, side, position, seed);
    if (factoryType || factoryPlacement)
        return CreateFactoryCarrier(info, side, position, seed);
    if (info.placementMode == FlagNames::PowerUse::kTargetTower)
        return CreatePowerTower(info, side, position, seed);
    QXAssert(false, "Unhandled case while firing power tasks!");
    return nullptr;
}

CBaseTower *CPowerFactory::CreatePowerTower(const SPowerInfo &info, const SPowerTargetSide &side,
                                            const CVec2 &position, std::uint32_t &seed)
{
    auto *tower = new CBaseTower(side.towerManager->GetTowerIds());
    // The caller gets the drawn seed unreduced, while the tower keeps the reduced one. Drawing
    // also advances the tower's generator, so SetSeed must follow it for both devices to start at
    // the same point.
    if (seed == 0)
        seed = tower->NextRandom();
    tower->SetSeed(ReduceSeed(seed));
    tower->SetPosition(position);
    tower->m_properties.type = info.towerType;
    tower->BindToSide(side.bundle);
    tower->m_properties.canTargetCamo = true;
    // ChooseTarget later reads the mode from the carrier, so this is how the definition's
    // targeting mode takes effect. A carrier from the tower factory is not given it.
    tower->SetTargetingMode(info.targetingMode, true);
    return tower;
}

CBaseTower *CPowerFactory::CreateFactoryCarrier(const SPowerInfo &info, const SPowerTargetSide &side,
                                                const CVec2 &position, std::uint32_t &seed)
{
    // A missing factory, an unknown type and a failed instantiation all end in the same null, and
    // FirePowerTasks then stops before anything is added to the tower manager.
    STowerInfo *towerInfo = side.towerFactory == nullptr ? nullptr : side.towerFactory->GetInfoForType(info.towerType);
    CBaseTower *tower = towerInfo == nullptr ? nullptr : side.towerFactory->Instantiate(towerInfo);
    if (tower == nullptr)
    {
        QX_PRINT("No carrier tower of type %llu", static_cast<unsigned long long>(info.towerType));
        return nullptr;
    }
    tower->SetPosition(position);
    if (seed == 0)
        seed = tower->NextRandom();
    // Both devices must run the carrier from the seed the power travels with, not from the tower's own.
    tower->SetSeed(ReduceSeed(seed));
    return tower;
}

void CPowerFactory::ChooseTarget(CWeapon &weapon, const CBaseTower &carrier, const SPowerTargetSide &side,
                                 const CVec2 &position)
{
    // For these modes, or without a zorb manager, m_pTarget is left as it is and the weapon fires
    // with that.
    const std::uint32_t selfMode = weapon.m_properties.selfTargetMode;
    if (selfMode == FlagNames::TargetingMode::kManualActive || selfMode == FlagNames::TargetingMode::kManualPassive ||
        selfMode == FlagNames::TargetingMode::kNone || side.zorbManager == nullptr)
        return;
    // The carrier's stat modifiers (a range boost on it) widen or narrow the weapon's range.
    const float range = carrier.m_modifierStack.ModifyTargetRange(weapon.m_properties.targetRange);
    CZorbManager &zorbs = *side.zorbManager;
    switch (carrier.m_properties.targetingMode)
    {
    case FlagNames::TargetingMode::kFirst:
        weapon.m_pTarget = zorbs.GetFirstZorbInRange(position, range);
        break;
    case FlagNames::TargetingMode::kLast:
        weapon.m_pTarget = zorbs.GetLastZorbInRange(position, range);
        break;
    case FlagNames::TargetingMode::kClose:
        weapon.m_pTarget = zorbs.GetClosestZorbInRange(position, range);
        break;
    case FlagNames::TargetingMode::kStrong:
        weapon.m_pTarget = zorbs.GetStrongestZorbInRange(position, range);
        break;
    case FlagNames::TargetingMode::kManualActive:
    case FlagNames::TargetingMode::kManualPassive:
    case FlagNames::TargetingMode::kNone:
        break;
    default:
        QXAssert(false, StringHelper::Format("Unhandled targeting mode %u", carrier.m_properties.targetingMode).c_str());
        break;
    }
}

bool CPowerFactory::FireReceivedPower(std::uint64_t type, CVec2 offset, std::int32_t playerIndex,
                                      std::int32_t targetSide, std::uint32_t seed)
{
    // The player index is checked as strictly as the target side, since it picks the board the
    // offset is measured from.
    if (!IsSide(targetSide) || !IsSide(playerIndex))
    {
        QX_PRINT("Received power refused: side %d, player %d", targetSide, playerIndex);
        return false;
    }
    if (m_pMatch == nullptr)
    {
        QX_PRINT("Received power refused: no match");
        return false;
    }
    // FirePowerTasks looks the type up again; asking here lets an unknown type be refused before
    // anything is made.
    if (GetInfoForType(type) == nullptr)
    {
        QX_PRINT("Received power refused: type %llu has no definition", static_cast<unsigned long long>(type));
        return false;
    }
    // The offset counts from the centre of the board of the side that played it (where its device measured it);
    // the point lies on the match's field, both boards and their outer edges (where instant powers are fired).
    const std::array<float, 4> &own = m_pMatch->sides[static_cast<std::size_t>(playerIndex)].playfieldBounds;
    // With the player's board at x 0 to 100 and y 0 to 200, the centre is (50, 100), and an offset
    // of (60, 0) gives (110, 100). That is off this board, but accepted when the other one spans x
    // 100 to 200, because the field below encloses both.
    const CVec2 centre((own[0] + own[1]) / 2.0f, (own[2] + own[3]) / 2.0f);
    const CVec2 position = centre + offset;
    const std::array<float, 4> &left = m_pMatch->sides[0].playfieldBounds;
    const std::array<float, 4> &right = m_pMatch->sides[1].playfieldBounds;
    const std::array<float, 4> field = {std::min(left[0], right[0]), std::max(left[1], right[1]),
                                        std::min(left[2], right[2]), std::max(left[3], right[3])};
    if (!IsInside(position, field))
    {
        QX_PRINT("Received power refused: position (%f, %f) outside the playfield", static_cast<double>(position.x),
                 static_cast<double>(position.y));
        return false;
    }
    FirePowerTasks(type, position, playerIndex, targetSide, seed, false);
    return true;
}

void CPowerFactory::ReleaseFinishedPowers()
{
    for (auto live = m_livePowers.begin(); live != m_livePowers.end();)
    {
        // Erasing an entry destroys its weapon, so one with live tasks has to stay. The list's
        // erase returns the next entry, which is why only the other branch advances.
        const CWeapon *weapon = (*live)->weapon.get();
        if (weapon != nullptr && !weapon->m_liveTasks.empty())
            ++live;
        else
            live = m_livePowers.erase(live);
    }
}

CPowerFactory *CPowerFactory::Clone(CGameSystemPointers *bundle) const
{
    auto *clone = new CPowerFactory(m_pCache);
    // The bundle is set after the copy, which could otherwise overwrite it. The match and the live
    // powers are not taken over: a clone starts with none and needs its own SetMatch, and it keeps
    // this factory's side until SetSide is called.
    clone->CopySettingsFrom(*this);
    clone->m_side = m_side;
    if (bundle != nullptr)
        clone->m_pSystemPointers = bundle;
    return clone;
}

std::uint32_t CPowerFactory::ReduceSeed(std::uint64_t seed)
{
    // In a sequence that only multiplies, a seed of 0 would stay 0 for good, so it becomes 1. Thus
    // 5 stays 5, 2147483647 reduces to 0 and gives 1, and 2147483649 gives 2.
    const std::uint64_t reduced = seed % kSeedModulus;
    return reduced <= 1 ? 1u : static_cast<std::uint32_t>(reduced);
}
