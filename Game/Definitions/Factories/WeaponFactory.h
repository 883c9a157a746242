#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/WeaponInfo.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CModifierStack;
class CTargetingFilter;
class CWeaponTaskMovement;

// The key of a task-list request: the weapon's two task-upgrade counters, its tower type, its type and slot.
using SWeaponTaskKey = SRequestKey;

// An image a definition names: a sprite of a texture (compound false) or a compound sprite of a folder, with
// the place it is found in (empty: the usual texture or folder).
struct SSkinnableImage
{
    std::string *name = nullptr;
    std::string *location = nullptr;
    bool compound = false;
};

// Reads weapon definitions (".weapon", by tower type and weapon name) on first request into SWeaponInfo
// records: a prototype weapon, its task tree and its Zorb filter; weapons are clones of the prototype.
// Holds the weapon name tables. The tower warm-up uses it beside the main thread: every operation that reads
// with the factory's reader, builds or reads upgraded trees, or changes records takes the factory lock.
class CWeaponFactory : public CBaseFactory<SWeaponInfo, CWeapon>, public CFlagStringConvertor, public IWeaponTaskSource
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

    // Task upgrades a definition recorded, in order: (definition, path).
    using tTaskUpgradeJournal = std::vector<std::pair<SWeaponInfo *, std::uint32_t>>;

    // Changes the weapon's parameters by the weapon section at once and records its "TaskUpgrade" for the
    // path in the weapon's definition. Nothing for a null weapon. A reading error passes through; what was
    // changed before it stays (the tower factory undoes a failed upgrade).
    void ApplyUpgrade(CWeapon *weapon, const json_spirit::mObject &section, std::uint32_t path);
    // Runs one recorded "TaskUpgrade" array over a tree built for the key's counters.
    void ApplyTaskUpgrade(const json_spirit::mArray &operations, WeaponTaskHierarchy::SNode &root,
                          const SWeaponTaskKey &key);
    // While set, every task upgrade recorded in a definition is noted in the journal (not owned).
    void SetTaskUpgradeJournal(tTaskUpgradeJournal *journal) { m_pTaskUpgradeJournal = journal; }
    // Takes back the recorded task upgrades of the journal, last first.
    static void RollBackTaskUpgrades(const tTaskUpgradeJournal &journal);

    // Appends clones of the children of the node at the address in the key's upgraded tree, in child order,
    // skipping those the filter (when given) rejects. The list owns nothing: the caller owns the clones.
    void GetTaskList(const SWeaponTaskKey &key, const STaskAddress &address, std::vector<CWeaponTask *> &list,
                     const CEnabledSubtaskFilter *filter);
    // The top-level tasks the weapon fires now.
    void GetWeaponTasks(CWeapon *weapon, std::vector<CWeaponTask *> &list) override;
    // The child tasks of a running task; a given filter replaces the task's own.
    void GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list,
                     const CEnabledSubtaskFilter *filter) override;
    // Builds the weapon's current upgraded tree ahead of play.
    void PrepareWeapon(CWeapon *weapon);
    // Adds the modifiers' subtask overrides for children 0 to 19 of the address to the filter.
    static void ApplySubtaskOverrides(const CModifierStack &stack, CEnabledSubtaskFilter &filter,
                                      std::int32_t slotIndex, const STaskAddress &address);

    // Reskins every cached definition (and every one read later) with the skin's projectile map; a skin set
    // before is cleared first. The record is not owned and must outlive its use.
    void SetProjectileSkin(const SProjectileSkinInfo *skin);
    // Puts every swapped image back; nothing when no skin is set.
    void ClearProjectileSkin();
    const SProjectileSkinInfo *GetProjectileSkin() const { return m_pActiveSkin; }
    // Swaps one image when the map holds it, remembering the old one in the restore map.
    void ReskinSprite(const SSkinnableImage &image, const std::map<std::string, SSkinMapEntry> &map);
    // Every task image of the tree, children first.
    void ReskinTaskTree(WeaponTaskHierarchy::SNode &tree, const std::map<std::string, SSkinMapEntry> &map);

    // A new factory with this one's reader, bundle, texture manager, file access and folder, owned by the
    // caller. Not deep: it shares the definition cache. Deep: it holds deep copies of the cached
    // definitions, which skins set here later do not reach. A given bundle replaces this one's.
    CWeaponFactory *Clone(CGameSystemPointers *bundle, bool deep) const;

private:
    // Every image of a definition: the prototype's sprite, the task tree and the built upgraded trees.
    void ReskinDefinition(SWeaponInfo &info, const std::map<std::string, SSkinMapEntry> &map);
    // The upgraded tree of the key's counters, built on first request.
    WeaponTaskHierarchy::SNode *GetUpgradedTree(SWeaponInfo &info, const SWeaponTaskKey &key);
    void ApplyWeaponValues(CWeapon &weapon);

    void ReadMovementKeys(CTaskKeyReader &keys, CWeaponTaskMovement &movement);
    void PositionOn(const json_spirit::mObject &object, bool existing, std::uint32_t operation);

    // The tower and Zorb factories' tables, registered here too: definitions name tower types, targeting
    // modes, Zorb types and status effects, and are read without the bundle.
    CFlagStringConvertor m_towerNames;
    CFlagStringConvertor m_zorbNames;
    STaskNameTables m_names;
    tTaskUpgradeJournal *m_pTaskUpgradeJournal = nullptr;
    // For every swapped image, keyed by its new name: empty prefix, the old name and the old location.
    std::map<std::string, SSkinMapEntry> m_restoreMap;
    const SProjectileSkinInfo *m_pActiveSkin = nullptr;
};
