#pragma once

#include "Game/Match/Managers/ObjectManager.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Weapons/ZorbWaveTargetingFilter.h"
#include "Game/Match/Zorbs/ZorbIdAllocator.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseTower;
class CEventManager;
class CFloatingPopText;
class CPath;
class CProjectile;
class CTextureManager;
class CZorb;
struct SCompoundSprite;
struct SSpriteInfo;
struct SZorbSide;
struct SZorbSpawnChoice;

template <>
struct SManagedObject<CZorb *>
{
    static void Delete(CZorb *object);
    static void Process(CZorb *object, const GameTime &time);
    static void Draw(CZorb *object);
};

// One spawn modifier: a change given to every matching Zorb as it is added, while the modifier lasts.
struct SZorbSpawnRequest
{
    static constexpr std::int32_t kUnlimited = -1;
    static constexpr std::int32_t kAppliesToRound = 2;
    static constexpr std::int32_t kAppliesToSent = 4;

    std::int32_t count = kUnlimited; // Zorbs it still applies to; 0 ends it
    float healthVisualTime = 0.0f;   // seconds of the health-boost visual
    float remainingTime = 0.0f;      // seconds left; also the length of the effects it gives
    std::int32_t appliesTo = 0;      // kAppliesTo* flags
    bool everyLayer = true;          // its effects last through every layer instead of one
    CZorbTargetingFilter zorbFilter;
    CZorbWaveTargetingFilter waveFilter; // read by the round manager and the send panel
    float costFactor = 1.0f;
    float camoCostFactor = 1.0f;
    float regenCostFactor = 1.0f;
    float intervalFactor = 1.0f; // gap multiplier of the waves waiting in the incoming queue
    float negativeIncomeFactor = 1.0f;
    float positiveIncomeFactor = 1.0f;
    float speedFactor = 1.0f;
    float healthFactor = 1.0f;
    std::int32_t upgradeSteps = 0;
    std::int32_t upgradeLimit = 16384; // strongest Zorb type an upgrade may reach
    std::string spriteEffectName;
    std::string speedVisualPattern;  // sprite name with "{type}"
    std::string healthVisualPattern; // sprite name with "{type}"
    std::int32_t id = -1;            // marks the entries it put into waiting waves
};

// What the Zorb manager reaches of its side. The side fills one from its bundle; nothing in it is owned, and
// every member may be left empty.
struct SZorbManagerSide
{
    CEventManager *events = nullptr;
    // The side's round counter; round 0 without one.
    const std::int32_t *roundNumber = nullptr;
    // Given to every Zorb the manager takes or makes that has none.
    const SZorbSide *zorbSide = nullptr;
    // A new Zorb of the type from the Zorb factory; null when there is none.
    std::function<CZorb *(std::uint32_t type)> makeZorb;
    // Appends the children of a popped Zorb from the Zorb factory.
    std::function<void(const CZorb &popped, std::vector<CZorb *> &children)> makeChildren;
    // The rules' first round of full-health sent VARO-class Zorbs; round 0 without one.
    std::function<std::int32_t()> fullHealthSentVAROClassRound;
    // The rules' health multiplier for a type and round; 1 without one.
    std::function<float(std::uint32_t type, std::int32_t round)> healthMultiplier;
    // The round manager drops the entries of an ending spawn modifier from its waiting waves.
    std::function<void(std::int32_t id)> removeWaveSpawnModifier;
    std::function<void(std::int32_t soundId)> playSound;
    // The Zorb factory's name of a type ("Red"); empty without one.
    std::function<std::string(std::uint32_t type)> typeName;
    // Pop text and decal sheets; none shows nothing.
    CTextureManager *textures = nullptr;
    // The side's index in its match, which places its Zorb ids; side 0 without one.
    std::function<std::int32_t()> sideIndex;
};

// One side's live Zorbs. It adds new Zorbs (applying the active spawn modifiers), steps them, turns popped
// Zorbs into their children and upgraded ones into their replacements, reports escapes, and answers the
// targeting queries through a 24 x 16 grid over the simulation's logical screen, rebuilt after every step.
// Every order and tie-break here decides which Zorb a tower shoots, on both devices alike: the grid's cell
// lists are sorted with the list order of the Zorbs as the last key. Main thread only.
class CZorbManager : public ObjectManager<CZorb *>
{
public:
    static constexpr int kColumns = 24;
    static constexpr int kRows = 16;

    CZorbManager();
    ~CZorbManager() override;

    // AddZorb(zorb, false, false).
    void Add(CZorb *zorb) override;
    // Deletes every Zorb, the spawn modifiers and the adjustment state, and starts the Zorb ids over.
    void Clear() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    void SetSide(const SZorbManagerSide &side) { m_side = side; }
    // Looks up the ids of the pop and hit sounds in the game's sound table.
    void LoadSounds();
    // Creates the pool of pop and bounty effects from the side's textures.
    virtual void CreatePopText();
    CFloatingPopText *GetPopText() const { return m_popText.get(); }
    // Frees every pop burst and bounty label still showing.
    void ClearFloatingTexts();
    // The side's pop-bounty level: level + delta, kept between 0 and kMaxPopBountyLevel. A level above 0 shows
    // the bounty label of that level over each pop.
    void AddPopBountyLevel(std::int32_t delta);
    std::int32_t GetPopBountyLevel() const { return m_popBountyLevel; }
    static constexpr std::int32_t kMaxPopBountyLevel = 4;

    // Applies the spawn modifiers meant for it, places it at the start of its path and takes it.
    void AddZorb(CZorb *zorb, bool sent, bool ownDecal);
    void AddSpawnModifier(const SZorbSpawnRequest &modifier);
    const std::vector<SZorbSpawnRequest> &GetSpawnModifiers() const { return m_spawnModifiers; }
    // The tower named as the source of the effects that spawn modifiers give; it belongs to no side.
    CBaseTower *GetEffectSourceTower() const { return m_effectSourceTower.get(); }
    // Takes the Zorb out of this side without destroying it (it goes to the other side): out of the managed list
    // and the search lists.
    void Remove(CZorb *zorb) override;
    // The Zorb of the id that is on this side and not popped, or null.
    CZorb *FindZorb(std::uint32_t id) const;
    // Marks the Zorb popped, takes it out of every list but the managed one (the caller erases it there) and
    // strips its effects; it is deleted at the start of the next step.
    void RemoveZorb(CZorb *zorb);
    // RemoveZorb on every Zorb, then as Clear (the spawn modifiers only when asked).
    void RemoveAll(bool alsoModifiers);
    // Sets a task's target reference to none once the Zorb is popped, escaped or about to be upgraded.
    static void ClearIfLeaving(CZorb *&zorb);

    // Queries: the Zorbs that are not popped, captured or untargetable and pass the active filter; with a
    // circle, also within range + the Zorb's hit addon of the point.
    // Virtual so that a test can stand in for the side's Zorbs.
    virtual CZorb *GetFirstZorbInRange(const CVec2 &point, float range);
    virtual CZorb *GetLastZorbInRange(const CVec2 &point, float range);
    virtual CZorb *GetStrongestZorbInRange(const CVec2 &point, float range);
    // Among equally close Zorbs the last visited.
    virtual CZorb *GetClosestZorbInRange(const CVec2 &point, float range);
    virtual void GetZorbsInRange(float x, float y, float range, std::vector<CZorb *> &out);
    virtual CZorb *GetFirstZorb();
    virtual CZorb *GetStrongestZorb();
    // In list order: Zorbs below the VARO class, not moved by an effect, whose distance less base speed x
    // seconds lies in [from, to).
    std::vector<CZorb *> GetZorbsInDistanceWindow(float from, float to, float seconds) const;
    // Hits the Zorbs the moving projectile touches, cells around it first, until it is spent or terminated.
    void CollideProjectile(CProjectile *projectile);

    // The filter every query applies; callers point it at their own around a query and back afterwards.
    void SetFilter(CZorbTargetingFilter *filter) { m_filter = filter != nullptr ? filter : &m_defaultFilter; }
    CZorbTargetingFilter *GetFilter() const { return m_filter; }
    CZorbTargetingFilter &GetDefaultFilter() { return m_defaultFilter; }

    // Draws the Zorbs whose draw layer shares a bit with the mask, in list order.
    void DrawLayer(std::uint32_t layerMask);
    void DrawPopText();

    // Wave support: a wave counts each Zorb it spawns, then lets the adjustments change it.
    void CountSpawn() { ++m_spawnCount; }
    void ApplyAdjustments(SZorbSpawnChoice &spawn) const;
    void RaiseAdjustmentLevel() { ++m_adjustmentLevel; }
    // Never below 0.
    void LowerAdjustmentLevel();
    // Both devices must hold the same seed for a side; see MakeAdjustmentSeed.
    void SetAdjustmentSeed(std::uint32_t seed) { m_adjustmentSeed = seed; }
    std::uint32_t GetAdjustmentSeed() const { return m_adjustmentSeed; }
    // The seed of a side of a match: FNV-1a of the match's id, plus the side index.
    static std::uint32_t MakeAdjustmentSeed(const std::string &matchId, std::int32_t side);
    std::uint32_t GetSpawnCount() const { return m_spawnCount; }
    std::uint32_t GetAdjustmentLevel() const { return m_adjustmentLevel; }
    // Schedules a type upgrade by steps, to no stronger than the limit type.
    void UpgradeZorb(CZorb *zorb, std::int32_t steps, std::int32_t limit);

    // The round's own Zorbs (not sent) still on the track, in spawn order; children and replacements never
    // join. The side's end-of-round test asks whether any is left.
    bool HasRoundZorbs() const;
    std::vector<CZorb *> GetRoundZorbs() const;
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }
    float GetLastStep() const { return m_lastStep; }

    // Decal names: the opponent's (shown on sent Zorbs) and this side's own.
    void SetDecals(const std::string &opponentDecal, const std::string &ownDecal);

    // New Zorbs of the side's own waves start on the round path, Zorbs sent by the opponent on the send
    // path. Neither is owned: both live in the path manager's cache.
    CPath *m_roundPath = nullptr;
    CPath *m_sendPath = nullptr;

private:
    // The cell lists and the round Zorbs, threaded through the Zorbs' own hooks: filing allocates nothing,
    // and a Zorb leaves them when it is removed or destroyed.
    struct SLists;
    struct SCellRange
    {
        int firstColumn, lastColumn, firstRow, lastRow;
    };

    static bool IsAhead(const CZorb &a, const CZorb &b);
    static bool IsStronger(const CZorb &a, const CZorb &b);
    static bool InCircle(const CZorb &zorb, const CVec2 &point, float range);
    bool IsCandidate(const CZorb &zorb) const;
    SCellRange CellsAround(const CVec2 &point, float range) const;
    static int CellIndex(int column, int row) { return column * kRows + row; }
    // Walks the list from the front to its first candidate (within the circle when a point is given) that
    // accept lets through; a Zorb accept refuses ends the walk when stopAtRejected, else it is passed over.
    template <class TList, class TAccept>
    CZorb *FirstCandidate(TList &list, bool stopAtRejected, const CVec2 *point, float range,
                          TAccept &&accept) const;
    template <class TList>
    void AppendInRange(TList &list, const CVec2 &point, float range, std::vector<CZorb *> &out) const;
    // Calls visit with the index of every cell of the range, in visiting order.
    template <class TVisit>
    static void ForEachCell(const SCellRange &cells, TVisit &&visit);

    void RebuildGrid();
    void TryHit(CProjectile &projectile, CZorb &zorb);
    void EmptyGrid();
    void TakeOutOfLists(CZorb *zorb);
    // Children of a popped Zorb, placed around it; appended to out.
    void PopIntoChildren(CZorb *zorb, std::vector<CZorb *> &out);
    void PopChained(std::vector<CZorb *> &zorbs);
    // The replacement of a Zorb with a pending upgrade, or null when its type cannot be made.
    CZorb *ReplaceWithUpgrade(CZorb *zorb);
    // Puts a Zorb made from another at the other's place on its path, with its lineage and its effects.
    void TakeOverFrom(CZorb *zorb, const CZorb &from, float distance);
    void ApplyDecal(CZorb *zorb);
    SSpriteInfo *FindDecalSprite(const std::string &sheet, const std::string &sprite, bool cached);
    void ApplySpawnModifiers(CZorb *zorb, bool sent);
    // The spawn modifier's pictures on the Zorb: its sprite effect, speed visual and health visual.
    void AddModifierVisuals(CZorb *zorb, const SZorbSpawnRequest &modifier, float extraHealth);
    // A compound under the Zorb sprites' folder; null when it cannot be read.
    SCompoundSprite *LoadZorbSprite(const std::string &name) const;
    // Builds the Zorb's parts from its compound file when it has changed since they were last built. Drawing
    // only: the simulation reads the file's name, never the parts.
    void ShowCompound(CZorb &zorb) const;
    void ScaleVAROClassHealth(CZorb *zorb, bool sent);
    void ResetState();
    // Gives the Zorb the side's next id unless it has one (a Zorb from the other side keeps its own).
    void GiveId(CZorb *zorb);
    std::int32_t GetRound() const;
    void PlaySound(std::int32_t id) const;

    float m_lastStep = 0.0f;
    std::vector<SZorbSpawnRequest> m_spawnModifiers;
    CZorbTargetingFilter *m_filter;
    CZorbTargetingFilter m_defaultFilter;
    CZorbIdAllocator m_zorbIds;
    std::unique_ptr<SLists> m_lists;
    // A Zorb as the grid rebuild files it: its cell (the cell count for a large Zorb) and its sort keys.
    struct SFiledZorb
    {
        CZorb *zorb;
        float remaining;
        std::uint32_t leakDamage;
        int cell;
    };
    std::vector<SFiledZorb> m_filedScratch; // kept between rebuilds for its capacity
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    std::int32_t m_popSound = -1;
    std::int32_t m_frozenHitSound = -1;
    std::int32_t m_ceramicHitSound = -1;
    std::int32_t m_metalHitSound = -1;
    std::int32_t m_varoHitSound = -1;
    std::int32_t m_varoDestroySound = -1;
    std::unique_ptr<CFloatingPopText> m_popText;
    std::int32_t m_popBountyLevel = 0;
    std::vector<CZorb *> m_pendingDeletes;
    std::string m_opponentDecal;
    std::string m_ownDecal;
    std::uint32_t m_spawnCount = 0;
    std::uint32_t m_adjustmentLevel = 0;
    std::uint32_t m_adjustmentSeed = 0;
    std::map<std::string, SSpriteInfo *> m_decalCache; // not owned: the texture manager's frames
    SZorbManagerSide m_side;
    std::vector<CZorb *> m_collected; // kept across steps
    CTowerIdAllocator m_effectTowerIds; // its own ids: the side's tower ids stay as they were
    std::unique_ptr<CBaseTower> m_effectSourceTower;
};

// Points the manager's active filter at another for the guard's life, then puts back the one it found, so
// searches nested in event handlers leave the outer search's filter in place.
class CZorbFilterScope
{
public:
    CZorbFilterScope(CZorbManager &manager, CZorbTargetingFilter *filter)
        : m_manager(manager), m_previous(manager.GetFilter())
    {
        manager.SetFilter(filter);
    }
    ~CZorbFilterScope() { m_manager.SetFilter(m_previous); }
    CZorbFilterScope(const CZorbFilterScope &) = delete;
    CZorbFilterScope &operator=(const CZorbFilterScope &) = delete;

private:
    CZorbManager &m_manager;
    CZorbTargetingFilter *m_previous;
};
