#pragma once

#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseTower;
class CSprite;
class CWeapon;
class CWeaponTaskManager;

// "Collectable": money or lives dropped on the board for the player to collect. Both devices draw the same
// amounts from the tower's seed and give it the same id; the opponent reports collections by that id.
class CCollectableTask : public CWeaponTask
{
public:
    // Id layout: tower id in bits 32-63, the low 16 bits of the round in bits 16-31, the weapon's slot in its
    // tower in bits 12-15 and the weapon's collectable counter in bits 0-11.
    static constexpr unsigned kRoundShift = 16;
    static constexpr unsigned kSlotShift = 12;
    static constexpr std::uint64_t kCounterMask = 0xFFF;
    static constexpr std::uint64_t kSlotMask = 0xF;
    static constexpr std::uint32_t kTypeIndex = 13; // in the task-type table

    CCollectableTask();
    CWeaponTask *Clone() const override;
    // Draws money and lives, banks them or starts the collectable; collects at once when it collects itself
    // or the opponent already took its id. Nothing without a tower.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Lifetime, then the movement while it may move, then the picture's animation when it has one.
    void Process(const float &dt) override;
    // The picture at the collectable's place, unless it banks or collects itself.
    void Draw() override;
    // Pays out once and ends; nothing once ended.
    virtual void Collect();

    // The id for a collectable of the weapon's tower fired in the round; advances the weapon's counter.
    static std::uint64_t MakeId(const CBaseTower *tower, std::int32_t round, CWeapon *weapon);
    // Whether the id's round field is the round's (low 16 bits) or one of the two before it.
    static bool IsRecentRound(std::uint64_t id, std::int32_t round);
    // The money this collectable pays when collected now (the tower's collectable modifier and the
    // multiplier applied).
    std::uint32_t GetPayout() const;

    // Collects the pending collectables of the side whose ids were claimed; the ids collected, in claim
    // order. Claims come from the side's controller as commands at a step index, never from input read here.
    static std::vector<std::uint64_t> CollectClaimed(CWeaponTaskManager &tasks, const std::vector<std::uint64_t> &ids);
    // The ids of the collectables within the radius of the point that a tap may still claim (banks are not).
    static std::vector<std::uint64_t> ClaimableNear(const CWeaponTaskManager &tasks, const CVec2 &point, float radius);

    std::uint64_t m_collectableId = 0;
    bool m_available = true; // not yet collected or claimed
    bool m_moveEnabled = true;
    std::uint32_t m_money = 0;
    std::uint32_t m_lives = 0;
    float m_elapsed = 0.0f;
    CVec2 m_moneyRange;
    CVec2 m_moneyRangeIncreasePerRound;
    CVec2 m_livesRange;
    float m_moneyMultiplier = 1.0f;
    float m_livesMultiplier = 1.0f;
    float m_duration = -1.0f; // 0 or less: never expires
    float m_collectionRadius = 0.0f;
    bool m_bank = false;
    bool m_limitHealth = false;
    bool m_autoCollect = false;
    bool m_clickOnly = false;
    bool m_givesCashWhenExpired = false;
    float m_bonusMultiplierForManualCollection = 0.0f;
    bool m_loopAnimation = false;
    std::string m_graphicName; // sprite of the texture "InGame"
    std::string m_spriteFile; // compound sprite of the weapon sprites

private:
    // Starts the sub-tasks where the collectable was; a text effect among them shows the money paid ("$N"), or
    // else the lives given with the lives icon, and keeps its own text when both are 0.
    void FireTextTasks(std::uint32_t money, std::uint32_t lives);
    // A compound picture loops or plays once to just before its end; its nested compounds loop.
    void StartPicture(CSprite *picture) const;

    CTaskPicture m_picture;
};
