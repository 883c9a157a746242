#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBaseTower;
class CEventManager;
class CTowerFactory;
class CTowerManager;
class CWeapon;
class CWeaponFactory;
class CZorbManager;
struct SWeaponTaskSide;

// One power definition ("<type name>.power"); the shared definition cache owns it.
struct SPowerInfo
{
    std::string icon;
    std::string hudIcon;
    std::string weapon; // weapon definition name inside the carrier tower type's weapon folder
    std::string description;
    std::uint32_t targetingSide = FlagNames::PowerTarget::kInvalid; // table 2
    std::uint32_t targetingMode = 0;                                // tower factory's targeting-mode flags
    std::uint64_t typeName = 0;                                     // the power type: index in table 0
    std::uint64_t category = FlagNames::PowerCategory::kUnknown;    // table 4
    std::uint64_t unlockCost = 0;
    std::vector<std::uint64_t> requiresUnlocked; // power types
    std::uint64_t towerType = FlagNames::TowerType::kPower; // carrier tower type flag
    std::uint32_t placementMode = FlagNames::PowerUse::kCard; // table 3
    bool hasPlacementPosition = false;
    CVec2 placementPosition; // from the corner of the target side's playfield
    std::int32_t count = -1;  // uses in a match
    float maxCooldown = 0.0f; // seconds
    float minCooldown = 0.0f; // seconds
    bool hasInitialCooldown = true;
};

// A fired power: its weapon (none when the definition names no weapon), which lives until its tasks end.
struct SPowerInstance
{
    std::unique_ptr<CWeapon> weapon;

    SPowerInstance();
    ~SPowerInstance();
};

// What a power factory reaches of the bundle it serves.
struct SPowerFactorySide
{
    CWeaponFactory *weaponFactory = nullptr; // makes the powers' weapons
    CEventManager *eventManager = nullptr;   // receives CPowerPlayedEvent
    const SWeaponTaskSide *taskSide = nullptr; // the side the powers' weapons fire on
};

// One side of a match, as a fired power reaches it; the match fills it from the side's bundle.
struct SPowerTargetSide
{
    CGameSystemPointers *bundle = nullptr; // carrier towers and weapons are bound to it
    const SWeaponTaskSide *taskSide = nullptr; // the weapons fire on it
    CTowerFactory *towerFactory = nullptr;
    CTowerManager *towerManager = nullptr;
    CZorbManager *zorbManager = nullptr;
    // The playfield rectangle: x0, x1, y0, y1.
    std::array<float, 4> playfieldBounds {};
};

// The match powers are played in: both sides and the match's own event manager.
struct SPowerMatch
{
    std::array<SPowerTargetSide, 2> sides;
    CEventManager *displayEventManager = nullptr; // receives CPowerDisplayEvent
};

// Reads the power definitions, makes a power's weapon, and plays powers on a side of the match: an invisible
// carrier tower at the target point fires the weapon, and the factory keeps the weapon until its tasks are
// done. Each side has one; clones share the definitions. Main thread only.
class CPowerFactory : public CBaseFactory<SPowerInfo, SPowerInstance>, public CFlagStringConvertor
{
public:
    static constexpr const char *kDefinitionFolder = "Assets/JSON/PowerDefinitions/";
    static constexpr const char *kDefinitionExtension = ".power";
    // The carrier's seed sequence: s * 48271 mod (2^31 - 1).
    static constexpr std::uint64_t kSeedModulus = 2147483647;
    static constexpr std::uint64_t kSeedMultiplier = 48271;

    CPowerFactory();
    ~CPowerFactory() override;

    // Reading stops at the first missing required key or mistyped value; what was read before stays.
    SPowerInfo *Create(const json_spirit::mObject &definition) override;
    // Null for a null definition or an invalid carrier tower type; without a weapon for an empty "Weapon".
    SPowerInstance *Instantiate(SPowerInfo *info) override;

    // The definition of a power type, or null (also for a type outside table 0).
    virtual SPowerInfo *GetInfoForType(std::uint64_t type);
    // Every cached definition with its name, in name order: every listed power once the start-up has
    // loaded the folder's list.
    std::vector<std::pair<std::string, SPowerInfo *>> GetCachedPowers() const;
    // The cached definitions of the category, in name order.
    std::vector<SPowerInfo *> GetPowersInCategory(std::uint32_t category) const;

    // Plays a power on the target side (0 or 1) of the match. A zero seed is derived from the carrier tower;
    // notify is true for a power played on this device (CPowerPlayedEvent tells the opponent), false for one
    // received from it.
    void FirePowerTasks(std::uint64_t type, CVec2 position, std::int32_t playerIndex, std::int32_t targetSide,
                        std::uint32_t seed, bool notify);
    // A power the opponent played, as the network delivers it: the offset is from the centre of the target
    // side's playfield. Refused with a log line, before anything is made, unless both sides are 0 or 1, the
    // type has a definition and the point lies inside the target side's playfield. True when fired.
    bool FireReceivedPower(std::uint64_t type, CVec2 offset, std::int32_t playerIndex, std::int32_t targetSide,
                           std::uint32_t seed);
    // Deletes the instances whose weapons have no live task left, keeping the order of the others.
    void ReleaseFinishedPowers();

    // A factory over the same definitions; a non-null bundle replaces the copied one. The caller owns it.
    CPowerFactory *Clone(CGameSystemPointers *bundle) const;

    void SetSide(const SPowerFactorySide &side) { m_side = side; }
    // The match the factory plays powers in, or null outside a match; not owned.
    void SetMatch(const SPowerMatch *match) { m_pMatch = match; }

    std::size_t GetLivePowerCount() const { return m_livePowers.size(); }

    // The seed a carrier tower keeps: the value mod (2^31 - 1), and 1 where that gives 0 or 1.
    static std::uint32_t ReduceSeed(std::uint64_t seed);

private:
    explicit CPowerFactory(std::shared_ptr<tCache> cache);

    // The carrier tower of the definition at the position, or null; a zero seed is replaced by the one the
    // carrier derives.
    CBaseTower *CreateCarrier(const SPowerInfo &info, const SPowerTargetSide &side, const CVec2 &position,
                              std::uint32_t &seed);
    // A plain tower without a definition.
    CBaseTower *CreatePowerTower(const SPowerInfo &info, const SPowerTargetSide &side, const CVec2 &position,
                                 std::uint32_t &seed);
    // A tower of the carrier type made by the side's tower factory.
    CBaseTower *CreateFactoryCarrier(const SPowerInfo &info, const SPowerTargetSide &side, const CVec2 &position,
                                     std::uint32_t &seed);
    // Sets the weapon's target by the carrier's targeting mode, unless the weapon targets by itself.
    static void ChooseTarget(CWeapon &weapon, const CBaseTower &carrier, const SPowerTargetSide &side,
                             const CVec2 &position);

    CFlagStringConvertor m_towerNames; // the tower factory's tables: carrier types and targeting modes
    SPowerFactorySide m_side;
    const SPowerMatch *m_pMatch = nullptr;
    std::list<std::unique_ptr<SPowerInstance>> m_livePowers; // in firing order
};
