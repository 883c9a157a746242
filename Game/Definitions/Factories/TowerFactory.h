#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CAircraft;
class CBaseTower;
class CCompoundSprite;
class CTowerStatModifier;
class CTowerTargetingFilter;
class CUpgradeFactory;
class CUpgradeUndo;
class CWeapon;
class CWeaponFactory;
struct SCompoundSprite;
struct SProjectileSkinInfo;
struct SWeaponTaskSide;
class CTowerWarmUpWorld;

inline constexpr const char *kTowerDefinitionFolder = "Assets/JSON/TowerDefinitions/";
inline constexpr const char *kTowerSpriteFolder = "Assets/JSON/TowerSprites/";
inline constexpr const char *kTowerSpriteUpgradeFolder = "Assets/JSON/TowerSpriteUpgradeDefinitions/";

// What the tower factory reaches of the side it makes towers for. The bundle that owns the factory fills it;
// nothing here is owned and any of it may be missing.
struct STowerFactorySide
{
    CWeaponFactory *weaponFactory = nullptr; // makes the towers' weapons; none: towers get no weapons
    CTowerIdAllocator *towerIds = nullptr;   // the side's tower ids; none: the factory's own counter
    CUpgradeFactory *upgradeFactory = nullptr; // reads the upgrade files; none: no upgrade applies
    // The side the towers' weapons fire on; none: their tasks run without a side.
    const SWeaponTaskSide *taskSide = nullptr;
    // The aircraft manager's queue for sub-towers; none: no sub-towers are made.
    std::function<void(CAircraft *)> queueAircraft;
    // The side number (0 or 1) of the side's match profile; none, or no profile: 0.
    std::function<std::int32_t()> sideIndex;
    // Makes the private world of a cache warm-up pass; none: no warm-up starts.
    std::function<std::unique_ptr<CTowerWarmUpWorld>()> makeWarmUpWorld;
    // Whether the bundle's player profile may be saved (false for a warm-up's throwaway profile); none: it may.
    std::function<bool()> profileSavable;
};

// What the towers of a cache warm-up pass are made in, owned by the pass and discarded at its end: a copy of
// the bundle (a throwaway profile, a dummy event manager, an aircraft manager of its own) and the side they
// are made for, which shares the weapon and upgrade factories but takes no tower id of a live side.
class CTowerWarmUpWorld
{
public:
    virtual ~CTowerWarmUpWorld() = default;
    // Deletes the sub-towers queued into the world's aircraft queue so far.
    virtual void DiscardSubTowers() = 0;

    CGameSystemPointers *bundle = nullptr;
    STowerFactorySide side;
};

// Reads the tower definitions (a type's file is its name in the type table with ".tower" appended) and makes
// towers from them, with their weapons, sub-towers and graphic. Tower skins reskin the template sprites of
// one side. The cache warm-up builds towers on its own thread through a private copy of this factory over the
// same cache; definition look-ups, tower building, upgrades and skins take the cache's lock.
class CTowerFactory : public CBaseFactory<STowerInfo, CBaseTower>, public CFlagStringConvertor
{
public:
    // An upgrade: {path, level}.
    struct SUpgradeId
    {
        std::uint32_t path = 0;
        std::uint32_t level = 0;
    };

    // Verdicts of FilterAllowedTowers.
    enum eAllowedTowers : std::uint8_t
    {
        kAllowedTowers_Some = 0,
        kAllowedTowers_OnlyWaterTowers = 1,
        kAllowedTowers_None = 3
    };

    CTowerFactory();
    ~CTowerFactory() override;

    using CBaseFactory::GetInfo;
    STowerInfo *GetInfo(const std::string &name) override;
    // Null for an empty definition (a missing file). A missing or mistyped key ends the reading with a log
    // line naming it; what was read before stays and the record is kept.
    STowerInfo *Create(const json_spirit::mObject &definition) override;
    // A new tower (a CAircraft for an aircraft definition) with its weapons, sub-towers and graphic, owned by
    // the caller; null for a null record.
    CBaseTower *Instantiate(STowerInfo *info) override;
    // The definition of the type's highest bit; null when there is none.
    STowerInfo *GetInfoForType(std::uint64_t type);
    // The server's "towerUnlockOverrides": each member names a tower type (flags 2 to 0x7FFFFF) whose numbers
    // replace, in order, the ranks of its path-0 upgrade gateway; extra numbers, unknown names and types without
    // a definition are ignored, and a member that is not a list of ranks (0 to 2^31 - 1) is skipped with a log
    // line.
    void ApplyUnlockOverrides(const json_spirit::mObject &overrides);

    // Puts a new weapon, typeName + "/" + weaponName, in slot index of the tower (the slot list grows with
    // empty inactive slots as needed). Null when the tower is null, the side has no weapon factory or the
    // weapon cannot be made (logged with its name).
    CWeapon *CreateWeaponInSlot(const STowerInfo &info, CBaseTower *tower, const std::string &typeName,
                                const std::string &weaponName, std::int32_t index, bool active);
    // Makes the definition prefix + name, attaches it to the parent and queues it with the aircraft manager.
    // Null for a null parent, a side without an aircraft queue, or a definition that is not an aircraft.
    CAircraft *AddSubTower(CBaseTower *parent, const std::string &prefix, const std::string &name);
    // Gives the tower the graphic of its side and upgrade levels; a null record is looked up by type.
    void UpdateSpriteGraphic(CBaseTower *tower, STowerInfo *info);

    // Applies the upgrade {path, level} of the record's lists to the tower (to each of its aircraft for an
    // aircraft upgrade); weapon sections are handed the path for weapons. True when applied; false when the
    // id is out of range, the upgrade cannot be found, or a value is missing or mistyped, in which case the
    // tower, its weapons and sub-towers are left exactly as before. The level is the caller's to raise.
    bool ApplyUpgrade(STowerInfo &info, CBaseTower *tower, SUpgradeId upgrade, std::uint32_t weaponPath, bool notify);
    // One tower-upgrade object on the target; the record and type name are the upgraded tower's. The reader's
    // exceptions pass through.
    void ApplyTowerUpgrade(CBaseTower *target, STowerInfo &info, const std::string &typeName,
                           const json_spirit::mObject &object, bool notify);
    // One weapon-upgrade object on the target's weapons in the slots it names; slotFilter -1 takes every slot
    // named, another value only that slot. The reader's exceptions pass through.
    void ApplyWeaponUpgrade(CBaseTower *target, const json_spirit::mObject &object, std::uint32_t path,
                            std::int32_t slotFilter);

    // Reskins that side's templates of every cached definition and makes the skin active. A skin already
    // active is removed first.
    void ApplySkin(const SProjectileSkinInfo *skin, std::int32_t side);
    // Puts every reskinned template back and clears the active skin.
    void RemoveSkin();
    const SProjectileSkinInfo *GetActiveSkin() const { return m_pActiveSkin; }

    // A factory over the same definition cache, owned by the caller, with this one's reader, texture manager,
    // file access and folder. A null bundle keeps this one's bundle and side; a given bundle replaces them,
    // and its owner equips the clone with its texture manager and file access and sets the side it serves.
    // Cloning a factory whose bundle's profile may not be saved asserts, and the clone is made anyway.
    CTowerFactory *Clone(CGameSystemPointers *bundle) const;

    // Fills the modifier (through CTowerModifierReader) and, when given, the targeting filter from a modifier
    // definition. Catches nothing: a missing required value or a mistyped one raises the reader's exception,
    // the modifier filled up to that key.
    void ReadTowerModifier(const json_spirit::mObject &definition, CTowerStatModifier &modifier,
                           CTowerTargetingFilter *filter);

    std::string GetUpgradeName(const CBaseTower &tower, SUpgradeId upgrade);
    std::string GetUpgradeName(std::uint64_t type, SUpgradeId upgrade);
    std::string GetUpgradeShortDescription(std::uint64_t type, SUpgradeId upgrade);
    SSpriteInfo *GetUpgradeIcon(std::uint64_t type, SUpgradeId upgrade);
    SSpriteInfo *GetUpgradeAvatar(std::uint64_t type, SUpgradeId upgrade);
    float GetUpgradeUnlockXP(std::uint64_t type) const;

    // Drops the excluded types from the list. Verdict 3 (empty list) when no type outside the ignorable
    // ones is left, 1 (empty list) when only water towers are left and there is no water, else 0.
    static std::uint8_t FilterAllowedTowers(std::vector<std::uint64_t> &towers, std::uint64_t excluded,
                                            std::uint64_t ignorable, bool waterAvailable);

    void SetSide(STowerFactorySide side) { m_side = std::move(side); }
    const STowerFactorySide &GetSide() const { return m_side; }

    // The first tower type the cache warm-up builds and the last, doubling in between.
    static constexpr std::uint64_t kFirstWarmUpType = 2;
    static constexpr std::uint64_t kLastWarmUpType = 0x1000000;

    // Starts the thread that builds every tower type at every level pair once, so that the weapon factory
    // holds their upgraded task trees. Nothing while a thread handle exists or the side makes no world.
    void StartWarmUp();
    // Asks the warm-up to stop after the type it builds (a request stays for good), waits for the thread and
    // releases it. The pass runs on a copy of this factory, so this one is never changed by it.
    virtual void StopWarmUp();
    // True from the thread's start of the pass to its end.
    bool IsWarmingUp() const { return m_warmUpRunning.load(std::memory_order_acquire); }
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // True from StartWarmUp until StopWarmUp has joined the thread (the caller's thread only).
    bool HasWarmUpThread() const { return m_pWarmUpThread != nullptr; }

protected:
    // Set and cleared by the warm-up thread around its pass.
    virtual void OnWarmUpBegin();
    virtual void OnWarmUpEnd();

private:
    explicit CTowerFactory(std::shared_ptr<tCache> cache);

    void WarmUpThread(std::unique_ptr<CTowerWarmUpWorld> world, std::unique_ptr<CTowerFactory> worker);
    // On the warm-up's own factory: the type at each of the 21 level pairs, its weapons prepared, every tower
    // and sub-tower deleted at once.
    void WarmUpTowerType(std::uint64_t type, CTowerWarmUpWorld &world);

    void ReadCommonKeys(STowerInfo &info, CBaseTower &prototype);
    void ReadPlacementAndUpgrades(STowerInfo &info, CBaseTower &prototype);
    // Fills both sides' templates; a missing or mistyped level entry raises, the pairs read so far stay.
    void ReadSpriteUpgradeDefinition(STowerInfo &info, const std::string &fileName);
    // A new sprite at the origin over the tower sprite file; no parts when it cannot be loaded.
    CCompoundSprite *BuildSprite(const std::string &name);
    using tUpgradeFrames = std::array<std::vector<SSpriteInfo *>, STowerInfo::kPathCount>;
    // Frame [path][level] of the icons or avatars; null beyond either list.
    SSpriteInfo *GetUpgradeFrame(std::uint64_t type, SUpgradeId upgrade, tUpgradeFrames STowerInfo::*frames);
    // The compound of that name from the tower sprite folder; null without a texture manager or file.
    SCompoundSprite *LoadTowerCompound(const std::string &name);
    // The keys of "Replace" and "Adjust" of a tower-upgrade object, the reader positioned on them.
    void ReadTowerUpgradeValues(CBaseTower &target, bool hasReplace, bool notify);
    // Creates the named weapon in the slot and re-applies to it the weapon parts of the upgrades bought.
    void ReplaceWeaponInSlot(CBaseTower &target, STowerInfo &info, const std::string &typeName,
                             const std::string &weaponName, std::int32_t slot);
    // The side the factory serves: towers are bound to its bundle.
    std::size_t CurrentSide() const;

    // A reskinned template and the compound it showed before.
    struct SSkinRestore
    {
        CCompoundSprite *sprite;
        std::string name;
        std::string folder;
    };

    STowerFactorySide m_side;
    CTowerIdAllocator m_prototypeIds; // prototypes take no ids of a side
    CTowerIdAllocator m_ownTowerIds;  // towers made without a side's allocator
    std::vector<SSkinRestore> m_skinRestore; // in the order the templates were reskinned
    const SProjectileSkinInfo *m_pActiveSkin = nullptr;
    std::int32_t m_subTowerDepth = 0;
    bool m_warmingUp = false; // this factory builds the warm-up's towers: weapons do not subscribe
    CUpgradeUndo *m_pUpgradeUndo = nullptr; // the undo record of the upgrade being applied, or null

    std::shared_ptr<std::thread> m_pWarmUpThread; // null when no thread exists
    std::mutex m_warmUpMutex;                     // held by the warm-up thread for its whole pass
    std::atomic<bool> m_stopRequested {false};    // never reset
    std::atomic<bool> m_warmUpRunning {false};
};
