// Feeds arbitrary text as a tower type's upgrade file and applies every upgrade it holds, in turn, to a tower
// with a weapon: reading raises only the reader's exceptions, a refused upgrade leaves the tower's properties,
// modes, angle, slots and weapons as they were, and the weapons' upgraded trees build and reskin. The text is
// also tried as a weapon section and as a task-upgrade list.
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Upgrades is left out of this text; the run adds it as two path lists once the fuzzed file has
// been read.
constexpr const char *kTower = R"({"TypeName": "RodaReraru", "TargetingMode": "First", "TargetIsWeaponOrigin": false,
    "DefaultWeapons": ["RodaReraru.weapon"], "CanTargetCamo": false, "RotatesToTarget": true})";
// The graphic name "dart" is the key the skin's projectile map uses further down, so the two must
// stay equal. One task is nested in another to give the tree more than one level.
constexpr const char *kWeapon = R"({"Type": "RodaReraru", "TargetRange": 100, "CooldownTime": 1,
    "FireDelayTime": 0, "Tasks": [{"Type": "Projectile", "GraphicName": "dart", "NumPersists": 1,
    "TerminateOnZeroPersists": true, "Tasks": [{"Type": "Damage", "Amount": 1}]}, {"Type": "Damage", "Amount": 2}]})";

// Only for the constants above: the result of the read is not looked at, and get_obj throws when
// the text did not give an object.
json_spirit::mObject Parse(const char *text)
{
    json_spirit::mValue value;
    json_spirit::read(text, value);
    return value.get_obj();
}

// A tower's state around one upgrade attempt. Slots and weapons are borrowed pointers, while the
// weapon properties are copies, so a change made in place on the same weapon still shows up in a
// comparison.
struct SState
{
    STowerProperties properties;
    std::vector<std::uint32_t> modes;
    float angle;
    std::vector<CWeaponSlot *> slots;
    std::vector<CWeapon *> weapons;
    std::vector<SWeaponProperties> weaponProperties;
};

SState Take(const CBaseTower &tower)
{
    SState state {tower.m_properties, tower.GetAvailableTargetingModes(), tower.GetAngle(), tower.m_weaponSlots, {}, {}};
    for (CWeaponSlot *slot : tower.m_weaponSlots)
    {
        // A null slot still adds a null weapon, which keeps this list in step with the slots; the
        // properties list skips such slots and can be shorter.
        state.weapons.push_back(slot == nullptr ? nullptr : slot->GetWeapon());
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            state.weaponProperties.push_back(slot->GetWeapon()->m_properties);
    }
    return state;
}

// Pointers are compared by identity, so replacing a weapon with an equal one counts as a change.
bool Same(const SState &a, const SState &b)
{
    return a.properties == b.properties && a.modes == b.modes && a.angle == b.angle && a.slots == b.slots &&
           a.weapons == b.weapons && a.weaponProperties == b.weaponProperties;
}
}

// The kind of JSON decides what is tried: an object serves as the upgrade file and as a weapon
// section, an array as the task-upgrade list. Other values still run the built-in tower with empty
// paths.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;

    CWeaponFactory weapons;
    CUpgradeFactory upgrades;
    CTowerFactory towers;
    std::vector<std::unique_ptr<CAircraft>> queued;
    STowerFactorySide side;
    side.weaponFactory = &weapons;
    side.upgradeFactory = &upgrades;
    // The factory hands over a raw pointer; the vector takes ownership, so queued aircraft are
    // freed when the run ends.
    side.queueAircraft = [&](CAircraft *aircraft) { queued.emplace_back(aircraft); };
    towers.SetSide(side);
    const json_spirit::mObject weaponDefinition = Parse(kWeapon);
    weapons.GetInfo(weaponDefinition, "RodaReraru/RodaReraru.weapon");

    // Stays null when the input is not an object or the reader threw, and both paths are then
    // empty.
    const tUpgradeMap *file = nullptr;
    if (value.type() == json_spirit::obj_type)
    {
        try
        {
            file = upgrades.GetInfo(value.get_obj(), "RodaReraru.upgrades");
        }
        catch (const JSON_PropertyException &)
        {
            // The factory is new in this run, so any record here would come from the file that
            // failed: a half-read file must not stay in the cache.
            if (!upgrades.GetCache()->records.empty())
                std::abort();
        }
    }

    // The tower lists the file's upgrades: four on path 0, the rest on path 1.
    json_spirit::mObject towerDefinition = Parse(kTower);
    // Both entries start as arrays, because get_array below throws on any other kind of value.
    json_spirit::mArray paths(2, json_spirit::mArray());
    if (file != nullptr)
    {
        std::size_t index = 0;
        // Names are dealt out in the map's iteration order: with six upgrades, indices 0 to 3 go
        // to path 0 and 4 and 5 to path 1.
        for (const auto &[name, upgrade] : *file)
            paths[index++ < 4 ? 0 : 1].get_array().push_back(name);
    }
    towerDefinition["Upgrades"] = paths;
    STowerInfo *info = towers.GetInfo(towerDefinition, "RodaReraru.tower");
    const std::unique_ptr<CBaseTower> tower(towers.Instantiate(info));
    if (tower == nullptr)
        std::abort();
    for (std::uint32_t path = 0; path < 2; ++path)
    {
        // The level test ends a path at its first refusal: if level 1 is refused the tower stays
        // at 1 while the counter moves to 2, so no later upgrade is tried over a gap.
        for (std::uint32_t level = 0; level < 4 && tower->GetUpgradeLevel(static_cast<int>(path)) == static_cast<int>(level); ++level)
        {
            // Taken afresh before each attempt, since an earlier accepted upgrade may have changed
            // the tower.
            const SState before = Take(*tower);
            if (towers.ApplyUpgrade(*info, tower.get(), {path, level}, path, true))
                tower->IncrementUpgradeLevel(static_cast<int>(path));
            else if (!Same(before, Take(*tower)))
                std::abort();
        }
    }

    SProjectileSkinInfo skin;
    skin.projectileMap["dart"] = {"skin_", "dart", "Skins"};
    weapons.SetProjectileSkin(&skin);
    for (CWeaponSlot *slot : tower->m_weaponSlots)
    {
        CWeapon *weapon = slot == nullptr ? nullptr : slot->GetWeapon();
        // This runs before the null test, so a slot without a weapon passes null here as well.
        weapons.PrepareWeapon(weapon);
        if (weapon != nullptr && value.type() == json_spirit::obj_type)
        {
            try
            {
                weapons.ApplyUpgrade(weapon, value.get_obj(), 0);
            }
            catch (const JSON_PropertyException &)
            {
            }
            // Runs after a throw too, so a weapon whose upgrade stopped partway must still be able
            // to build its tree.
            weapons.PrepareWeapon(weapon);
        }
    }
    // Cloned while the skin is still set, so that a skinned factory is what gets copied.
    const std::unique_ptr<CWeaponFactory> copy(weapons.Clone(nullptr, true));
    weapons.ClearProjectileSkin();

    SWeaponInfo *definition = weapons.GetInfo("RodaReraru/RodaReraru.weapon");
    if (definition != nullptr && definition->taskTree && value.type() == json_spirit::array_type)
    {
        // The upgrade works on a clone, leaving the registered definition's own tree alone.
        const std::unique_ptr<WeaponTaskHierarchy::SNode> tree = definition->taskTree->Clone(nullptr);
        weapons.ApplyTaskUpgrade(value.get_array(), *tree, SWeaponTaskKey {});
    }
    return 0;
}
