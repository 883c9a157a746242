/*
 * Shows pop bursts and bounty labels from a fixed set of slots whose sprites are made once and
 * reused. ShowPop claims a slot; without a bounty, Draw frees it after one frame, and with one,
 * Update counts its timer down and frees it. m_bountyShown chooses between the two and changes in
 * SetBountyLevel, which also picks the label frame for later pops.
 */
#include "Game/Match/Zorbs/FloatingPopText.h"

#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

#include <algorithm>

namespace
{
constexpr const char *kSheet = "InGame";
constexpr const char *kPopFrame = "pop";
constexpr const char *kBountyFrames[CFloatingPopText::kMaxBountyLevel] = {"bounty_white", "bounty_white_2",
                                                                          "bounty_white_3", "bounty_white_4"};
constexpr std::uint32_t kDegreesInTurn = 360;
// Units between the top of the burst and the label.
constexpr float kBountyGap = 2.0f;
}

CFloatingPopText::CFloatingPopText(CTextureManager &textures, std::uint32_t slotCount, std::uint32_t angleSeed)
      : m_slots(slotCount), m_angles(angleSeed)
{
    for (std::uint32_t level = 0; level < kMaxBountyLevel; ++level)
        m_bountyFrames[level] = textures.GetSpriteInfoPtr(kSheet, kBountyFrames[level]);
    m_bountyFrame = m_bountyFrames[0];
    SSpriteInfo *pop = textures.GetSpriteInfoPtr(kSheet, kPopFrame);
    for (SSlot &slot : m_slots)
    {
        slot.pop = std::make_unique<CSprite>(pop);
        slot.bounty = std::make_unique<CSprite>(nullptr);
        slot.bounty->SetShown(false);
    }
}

// Defined here, where CSprite is a complete type, because the slots' unique_ptrs have to delete
// it.
CFloatingPopText::~CFloatingPopText() = default;

void CFloatingPopText::ShowPop(const CVec2 &position)
{
    const auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const SSlot &slot) { return !slot.active; });
    if (free == m_slots.end())
        return;
    SSlot &slot = *free;
    slot.pop->SetPosition(position.x, position.y);
    slot.pop->SetAngle(static_cast<float>(m_angles() % kDegreesInTurn));
    slot.pop->SetShown(true);
    slot.timer = kPopTime;
    slot.active = true;
    if (!m_bountyShown)
        return;
    // Subtracted from y below, which raises the label: a burst 30 high at scale 1 puts it 32 above
    // the position.
    const float above = slot.pop->GetHeight() * slot.pop->GetScale().y + kBountyGap;
    slot.bounty->SetShown(true);
    slot.bounty->SetPosition(position.x, position.y - above);
    slot.bounty->SetSpriteInfo(m_bountyFrame, false);
    slot.timer = kBountyTime;
}

void CFloatingPopText::Update(float dt)
{
    if (!m_bountyShown)
        return;
    for (SSlot &slot : m_slots)
    {
        if (!slot.active)
            continue;
        slot.timer -= dt;
        const float left = slot.timer / kBountyTime;
        // The label appears quickly at first and then more slowly: with 0.4 seconds left the alpha
        // is 0, with 0.2 left already 1 - 0.25 = 0.75.
        slot.bounty->SetAlphaF(1.0f - left * left, CSprite::kAllCorners);
        if (slot.timer <= 0.0f)
            slot.active = false;
    }
}

void CFloatingPopText::Draw()
{
    for (SSlot &slot : m_slots)
    {
        if (!slot.active)
            continue;
        slot.pop->Render(true);
        slot.bounty->Render(true);
        slot.pop->SetShown(false);
        // With a bounty the slot stays in use with its burst hidden, so later frames draw only the
        // label.
        slot.active = m_bountyShown;
    }
}

void CFloatingPopText::Reset()
{
    for (SSlot &slot : m_slots)
        slot.active = false;
}

void CFloatingPopText::AddBountyLevel(std::uint32_t levels)
{
    // The added levels are capped before the sum so that it cannot wrap: 3 + 4294967295 would come
    // out as 2, while 3 + 4 is cut to 4.
    SetBountyLevel(std::min(m_bountyLevel + std::min(levels, kMaxBountyLevel), kMaxBountyLevel));
}

void CFloatingPopText::SetBountyLevel(std::uint32_t level)
{
    m_bountyLevel = std::min(level, kMaxBountyLevel);
    const bool shown = m_bountyLevel != 0;
    if (shown != m_bountyShown)
    {
        for (SSlot &slot : m_slots)
            slot.bounty->SetShown(shown);
    }
    m_bountyShown = shown;
    // Level 1 uses index 0. At level 0 the index would wrap, so the last frame is kept.
    if (shown)
        m_bountyFrame = m_bountyFrames[m_bountyLevel - 1];
}

std::uint32_t CFloatingPopText::CountActive() const
{
    return static_cast<std::uint32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const SSlot &slot) { return slot.active; }));
}
