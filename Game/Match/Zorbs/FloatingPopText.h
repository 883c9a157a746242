#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class CSprite;
class CTextureManager;
struct SSpriteInfo;

// The pop bursts of one side's board, and while the side earns a bounty per pop, a bounty label above each.
// A pop burst is seen for one drawn frame; a label fades in over its time and then frees its slot. Slots are
// freed by Draw and Update, so a run that never draws keeps its pops: this is decoration, not simulation
// state, and its angles come from a generator of its own.
class CFloatingPopText
{
public:
    static constexpr std::uint32_t kMaxBountyLevel = 4;
    static constexpr float kPopTime = 0.1f;    // seconds
    static constexpr float kBountyTime = 0.4f; // seconds

    // The frames come from the sheet "InGame"; the texture manager is not kept.
    CFloatingPopText(CTextureManager &textures, std::uint32_t slotCount, std::uint32_t angleSeed = 1);
    ~CFloatingPopText();
    CFloatingPopText(const CFloatingPopText &) = delete;
    CFloatingPopText &operator=(const CFloatingPopText &) = delete;

    // Uses the first free slot; shows nothing when every slot is in use.
    void ShowPop(const CVec2 &position);
    // Once per step: ages and fades the labels while the bounty is shown.
    void Update(float dt);
    // Draws every slot in use, then hides its burst and frees it unless its label goes on.
    void Draw();
    void Reset();
    void AddBountyLevel(std::uint32_t levels);
    void SetBountyLevel(std::uint32_t level);

    std::uint32_t GetBountyLevel() const { return m_bountyLevel; }
    bool IsBountyShown() const { return m_bountyShown; }
    const SSpriteInfo *GetBountyFrame() const { return m_bountyFrame; }
    std::uint32_t CountActive() const;
    const CSprite &GetPopSprite(std::uint32_t slot) const { return *m_slots[slot].pop; }
    const CSprite &GetBountySprite(std::uint32_t slot) const { return *m_slots[slot].bounty; }
    bool IsActive(std::uint32_t slot) const { return m_slots[slot].active; }
    float GetTimer(std::uint32_t slot) const { return m_slots[slot].timer; }

private:
    struct SSlot
    {
        std::unique_ptr<CSprite> pop;
        std::unique_ptr<CSprite> bounty;
        float timer = 0.0f; // seconds
        bool active = false;
    };

    std::vector<SSlot> m_slots;
    bool m_bountyShown = false;
    std::uint32_t m_bountyLevel = 0;
    std::array<SSpriteInfo *, kMaxBountyLevel> m_bountyFrames {};
    SSpriteInfo *m_bountyFrame = nullptr;
    std::minstd_rand m_angles;
};
