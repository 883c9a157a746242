#pragma once

#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Zorbs/ZorbHolds.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Animation/CompoundSprite.h"

#include <boost/intrusive/list_hook.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CGameSystemPointers;
class CStatusEffect;
class CTextureManager;

// What a Zorb reads of its side. The side fills one from its bundle and hands it to its Zorbs; none of it
// is owned, and every member may be left empty.
struct SZorbSide
{
    // The side's round counter; round 0 without one.
    const std::int32_t *roundNumber = nullptr;
    // The game rules' speed bonus for a round; 0 without one.
    std::function<float(std::int32_t round)> speedBonus;
    // Plays a sound effect by id; silent without one.
    std::function<void(std::int32_t id)> playSound;
    std::int32_t ceramicHitSound = -1;
    std::int32_t varoHitSound = -1;
};

// A ring of the last N ids written; older ids are overwritten. Ids are compared for equality only.
template <std::size_t N>
struct SIdRing
{
    std::array<std::uint32_t, N> ids {};
    std::uint32_t count = 0;
    std::uint32_t writeIndex = 0;

    void Add(std::uint32_t id)
    {
        ids[writeIndex] = id;
        writeIndex = (writeIndex + 1) % N;
        if (count < N)
            ++count;
    }
    bool Contains(std::uint32_t id) const
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (ids[i] == id)
                return true;
        }
        return false;
    }
};

// The tags of the three lists a Zorb's manager threads it into: its spatial cells by distance and by strength,
// and the Zorbs of the round that were not summoned.
struct SByDistanceListTag;
struct SByStrengthListTag;
struct SNotSummonedTag;

template <class Tag>
using tZorbListHook = boost::intrusive::list_base_hook<boost::intrusive::tag<Tag>,
                                                       boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// One enemy on a side's track: a compound sprite that follows a path, carries at most one status effect per
// type bit, takes typed damage and reports when it is popped or has reached the end. Its manager acts on
// those reports. Simulation code: it reads no clock and no random number.
// A Zorb leaves its lists when it is destroyed, before its sprite goes.
// Stand-in parts: the weapon task's hit record waits for the weapon tasks; level sprites are kept by compound
// file name until the factory loads compound layouts.
class CZorb : public CCompoundSprite,
              public tZorbListHook<SByDistanceListTag>,
              public tZorbListHook<SByStrengthListTag>,
              public tZorbListHook<SNotSummonedTag>
{
public:
    // Draw-layer flags.
    static constexpr std::uint32_t kGroundLayer = 1;
    static constexpr std::uint32_t kEmergingLayer = 8; // coming up from underground
    // Segment flags of a path position.
    static constexpr std::int32_t kUndergroundSegment = 2;
    static constexpr std::int32_t kBetweenNodesSegment = SPathPosition::kBetweenNodes;
    // Zorb types that the Zorb's own rules name.
    static constexpr std::uint32_t kBlack = 64;
    static constexpr std::uint32_t kCeramic = 2048;
    static constexpr std::uint32_t kVARO = 4096; // the VARO class is this type and above
    static constexpr std::uint32_t kVUZ = 8192;
    static constexpr std::uint32_t kVUVO = 16384;
    // Damage-type flags that the Zorb's own rules name.
    static constexpr std::uint32_t kPiercingDamage = 1;
    // Look flags.
    static constexpr std::int32_t kCamoLook = 1;
    static constexpr std::int32_t kRegrowLook = 2;
    // Status-effect keys that the Zorb's own rules name.
    static constexpr std::uint64_t kStunEffect = 64;
    static constexpr std::uint64_t kStrongGlueTopEffect = std::uint64_t {1} << 37;
    static constexpr std::uint64_t kStrongGlueBottomEffect = std::uint64_t {1} << 38;
    static constexpr std::uint64_t kDamageMultiplierEffect = std::uint64_t {1} << 33;
    // The seconds of the compound's timeline per damage level.
    static constexpr float kDamageLevelSpan = 0.05f;
    static constexpr std::size_t kMaxAncestors = 16;
    static constexpr std::size_t kMaxHits = 20;

    // No id (0) until the Zorb joins a side: the side's Zorb manager gives it one.
    explicit CZorb(SCompoundSprite *definition = nullptr, float x = 0.0f, float y = 0.0f);
    ~CZorb() override;
    CZorb(const CZorb &) = delete;
    CZorb &operator=(const CZorb &) = delete;

    // The base's position, read without a virtual call where the object is known to be a Zorb (the searches).
    CVec2 GetPosition() const final { return {m_position.x, m_position.y}; }
    std::uint32_t GetId() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    std::uint32_t GetZorbType() const { return m_pInfo != nullptr ? m_pInfo->type : 0; }
    bool IsVAROClass() const { return GetZorbType() >= kVARO; }
    // The lives an escape costs, and the key of strength comparisons.
    std::uint32_t GetLeakDamage() const { return m_pInfo != nullptr ? static_cast<std::uint32_t>(m_pInfo->zoz) : 0; }
    // Leak damage plus the full health above the definition's initial health, all truncated.
    std::uint32_t GetAdjustedDUV() const;
    float GetRadius() const { return m_pInfo != nullptr ? m_pInfo->radius : 0.0f; }
    float GetHitAddon() const { return m_pInfo != nullptr ? m_pInfo->hitAddon : 0.0f; }
    float GetBaseSpeed() const;
    // 0 while stopped or held by an unfinished effect that stops movement.
    float GetCurrentSpeed() const;
    bool HasStatusEffect(std::uint64_t type) const { return m_statusEffects.count(type) != 0; }
    CStatusEffect *GetStatusEffect(std::uint64_t type) const;
    // The held effects by key, in ascending key order.
    const std::map<std::uint64_t, std::unique_ptr<CStatusEffect>> &GetStatusEffects() const { return m_statusEffects; }
    std::uint64_t GetStatusFlags() const { return m_activeStatusEffects; }
    float GetRemainingDistance() const;
    bool HasReachedEnd() const;
    bool IsUnderground() const;
    bool IsInHitList(std::uint32_t id) const { return m_hitList.Contains(id); }
    // The Zorb is taken out of play or destroyed: its effects are being removed for good.
    bool IsLeavingPlay() const { return m_leavingPlay; }

    // The entry for a health by the threshold rule: the greatest threshold at most the truncated health, or
    // the smallest threshold when all are above it. 0 or null when the map is empty.
    float GetAnimationTimeForHealth(float health) const;
    const std::string *GetSpriteForHealth(float health) const;
    const std::string *GetGlueSpriteForHealth(float health, bool corrosive) const;

    // Takes the effect in every case. It is refused when its type is in the status immunity and force is
    // false. A second effect of a held type is dropped; with refresh (and not refused) it renews the held
    // one's time first.
    void AddStatusEffect(std::unique_ptr<CStatusEffect> effect, bool force, bool refresh);
    // Removes every effect whose reported type shares a bit with the mask.
    void RemoveStatusEffects(std::uint64_t mask);
    // At a layer pop (onPop) counts down the effects with a persist limit and removes those that reach 0;
    // otherwise removes every effect.
    void CountDownLayerEffects(bool onPop);
    // After the damage a VARO-class Zorb's strong glue (the top one, else the bottom one) follows the damage
    // level.
    void Damage(std::uint32_t damageTypes, bool force, float amount);
    // Each freeze holds the "Piercing" damage immunity: the first hold sets it, and the last release clears it
    // unless the Zorb had it before the first hold. Freezes on one Zorb may overlap and end in any order.
    void HoldFreezeImmunity();
    void ReleaseFreezeImmunity();
    // Counted holds; see EZorbHold. Most holders go through a CZorbHolds record. A release with none held
    // does nothing.
    void TakeHold(EZorbHold kind);
    void ReleaseHold(EZorbHold kind);
    std::int32_t GetHoldCount(EZorbHold kind) const { return m_holds[static_cast<std::size_t>(kind)]; }
    // Drops every hold and starts a new era: the Zorb is handed to the other side, whose holders it left
    // can no longer reach it to give theirs back.
    void DropHolds();
    std::uint32_t GetHoldEra() const { return m_holdEra; }
    bool IsCaptured() const { return GetHoldCount(EZorbHold::kCaptured) > 0; }
    bool IsTargetable() const { return GetHoldCount(EZorbHold::kUntargetable) == 0; }
    bool IsExternallyMoved() const { return GetHoldCount(EZorbHold::kExternallyMoved) > 0; }
    bool IsStopped() const { return GetHoldCount(EZorbHold::kStopped) > 0; }
    bool HasRegrowLook() const { return (m_lookFlags & kRegrowLook) != 0; }
    // Stores the look flags; each look is a band of the animation's frames, shown like a graphics variant
    // (a Zorb with level sprites keeps its picture).
    void SetLookFlags(std::int32_t flags);
    void Process(const float &dt) override;
    // Advances along the path by the late-round factor x speed x dt. Move(0, 0) places the Zorb at its
    // distance.
    void Move(float dt, float speed);
    void SetVariant(std::uint32_t variant);
    // Builds the parts from the compound file the zorb shows (m_compound) when they were built from another one:
    // drawing only.
    void ShowCompound(CTextureManager *textures);
    // Replaces (and deletes) the decal; null leaves none.
    void SetDecal(std::unique_ptr<CSprite> decal);
    CSprite *GetDecal() const { return m_decal.get(); }
    // The effects beneath, the Zorb with its children, then the effects above.
    void DrawWithEffects();
    // Does nothing: the Zorb's children are its decal and its parts, which it owns itself.
    void DeleteChildren() override {}

    // The path is not owned; the distance starts where it stands.
    void SetPath(const CPath *path) { m_pPath = path; }
    const CPath *GetPath() const { return m_pPath; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }
    const SPathPosition &GetPathCursor() const { return m_cursor; }
    // A Zorb made in another's place continues from the other's cursor.
    void SetPathCursor(const SPathPosition &cursor) { m_cursor = cursor; }
    std::uint32_t GetGraphicsVariant() const { return m_graphicsVariant; }

    SIdRing<kMaxAncestors> m_ancestorIds; // VARO-class ancestors
    SIdRing<kMaxHits> m_hitList;          // weapon tasks that remember what they hit
    const SZorbInfo *m_pInfo = nullptr;   // the definition record; its factory's cache owns it
    std::uint32_t m_pendingUpgradeType = 0;
    std::uint64_t m_activeStatusEffects = 0; // OR of the held effects' types
    std::uint64_t m_statusImmunity = 0;      // status-effect flags refused unless forced
    std::uint32_t m_damageImmunity = 0;      // damage-type flags ignored unless forced
    std::int32_t m_lookFlags = 0;            // kCamoLook, kRegrowLook; set through SetLookFlags
    std::int32_t m_levelValue = 1;           // the per-Zorb stat the attacking tower's modifiers read
    bool m_ownDecal = false;
    std::uint32_t m_drawLayer = kGroundLayer; // draw-layer flags
    std::string m_compound;                   // compound file shown; empty for none
    std::string m_drawnCompound;              // the compound file the parts were built from (drawing only)
    std::map<std::int32_t, std::string> m_spritesAtDamageLevels;
    std::map<std::int32_t, std::string> m_glueSpritesAtDamageLevels;
    std::map<std::int32_t, std::string> m_corrosiveGlueSpritesAtDamageLevels;
    float m_boundsMinX = 0.0f;
    float m_boundsMinY = 0.0f;
    float m_boundsMaxX = 0.0f;
    float m_boundsMaxY = 0.0f;
    bool m_popped = false;
    float m_health = 1.0f;
    float m_maxHealth = 1.0f; // the health of a fresh layer
    std::uint32_t m_lastDamageTypes = 0;
    CGameSystemPointers *m_pSystemPointers = nullptr;
    const SZorbSide *m_pSide = nullptr; // not owned; null reads round 0 and plays nothing
    bool m_removedBySync = false;

private:
    std::int32_t GetRound() const;
    void PlaySound(std::int32_t id) const;
    // Moves the animation to the damage level of the health, offset by the variant.
    void ShowDamageLevel();
    void PlaceDecal();
    // OnRemove, then deletes the effect held under the key and clears the bits from the status flags.
    void RemoveEffect(std::uint64_t key, std::uint64_t bits);

    std::uint32_t m_id = 0;
    std::uint32_t m_graphicsVariant = 0;
    // Walked in ascending key order; a key is the type its effect reported when it was added.
    std::map<std::uint64_t, std::unique_ptr<CStatusEffect>> m_statusEffects;
    const CPath *m_pPath = nullptr;
    float m_distance = 0.0f;
    SPathPosition m_cursor;
    std::int32_t m_previousSegmentFlags = 0;
    std::unique_ptr<CSprite> m_decal; // a child of the Zorb
    std::int32_t m_freezeHolds = 0;
    std::array<std::int32_t, static_cast<std::size_t>(EZorbHold::kCount)> m_holds {};
    std::uint32_t m_holdEra = 0;
    bool m_leavingPlay = false;
    bool m_piercingImmuneBeforeFreeze = false;
};
