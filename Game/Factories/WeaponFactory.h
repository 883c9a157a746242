#pragma once

#include "Game/Factories/BaseFactory.h"
#include "Game/Factories/WeaponInfo.h"
#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <memory>

class CTargetingFilter;
class CWeaponTaskMovement;

// Reads weapon definitions (".weapon", by tower type and weapon name) on first request into SWeaponInfo
// records: a prototype weapon, its task tree and its Zorb filter; weapons are clones of the prototype.
// Holds the weapon name tables. Main thread only (or the tower warm-up under its lock): one JSON reader.
class CWeaponFactory : public CBaseFactory<SWeaponInfo, CWeapon>, public CFlagStringConvertor
{
public:
    static constexpr const char *kDefinitionFolder = "Assets/JSON/WeaponDefinitions/";

    // An empty cache pointer gives the factory a new cache of its own.
    explicit CWeaponFactory(std::shared_ptr<tCache> cache = nullptr);
    ~CWeaponFactory() override;

    // Null when a required key is missing or a value has the wrong kind.
    SWeaponInfo *Create(const json_spirit::mObject &definition) override;
    // A clone of the prototype; null for a null record. The clone carries no tasks.
    CWeapon *Instantiate(SWeaponInfo *info) override;
    // The definition "<tower type>/<weapon name>.weapon", read once.
    SWeaponInfo *GetWeaponInfo(std::uint64_t towerType, std::uint32_t weaponType);

    // One new node per element, read as a new task and appended to the parent's children.
    void ReadTasks(const json_spirit::mArray &tasks, WeaponTaskHierarchy::SNode &parent);
    // Makes (existing false) or changes (true) the node's task; operation 0 new, 4 adjust, 8 replace. A
    // reading error stops this task only and is logged. Returns false when the node holds no usable task.
    bool ReadTask(const json_spirit::mObject &object, WeaponTaskHierarchy::SNode &node, bool existing,
                  std::uint32_t operation);
    // Makes or changes the task's movement from its "Movement" object. The task keeps its movement until the
    // new one has been read completely; reading errors pass through.
    void ReadMovement(CWeaponTask &task, const json_spirit::mObject &movement, std::uint32_t operation);
    // Adds the entries of one "Include" (mode 0) or "Exclude" (mode 1) object; leaves the reader on it.
    void ReadTargetingFilter(const json_spirit::mObject &object, CTargetingFilter &filter, std::int32_t mode);

    const STaskNameTables &GetNameTables() const { return m_names; }

private:
    void ReadMovementKeys(CTaskKeyReader &keys, CWeaponTaskMovement &movement);
    void PositionOn(const json_spirit::mObject &object, bool existing, std::uint32_t operation);

    // The tower and Zorb factories' tables, registered here too: definitions name tower types, targeting
    // modes, Zorb types and status effects, and are read without the bundle.
    CFlagStringConvertor m_towerNames;
    CFlagStringConvertor m_zorbNames;
    STaskNameTables m_names;
};
