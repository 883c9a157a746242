/*
 * Burns a fuse down in Process and starts the child tasks when it runs out, then re-arms it while
 * loops are left or terminates. The copy constructor loads the fuse and the loop counter from the
 * configured values, so a clone is ready to fire. Drawing derives the countdown picture from the
 * time left and does not change it.
 */
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

#include <cmath>

CTimerFireTask::CTimerFireTask() = default;

// The timer and the loops left come from m_initialTime and m_numLoops, not from the other task's
// running values, so a clone of a half-burnt fuse begins afresh.
CTimerFireTask::CTimerFireTask(const CTimerFireTask &other)
      : CWeaponTask(other), m_timeDelay(other.m_timeDelay), m_compoundSprite(other.m_compoundSprite),
        m_loops(other.m_loops), m_initialTime(other.m_initialTime), m_spriteList(other.m_spriteList),
        m_numLoops(other.m_numLoops), m_loopsLeft(other.m_numLoops), m_timer(other.m_initialTime),
        m_frameIndex(other.m_frameIndex)
{
    // A copy starts without a direction or target and builds its own picture when first drawn.
}

CTimerFireTask::~CTimerFireTask() = default;

CWeaponTask *CTimerFireTask::Clone() const
{
    return new CTimerFireTask(*this);
}

void CTimerFireTask::FireAt(CZorb *, CVec2 position, CVec2 direction)
{
    SetPosition(position);
    m_direction = direction;
    // A fuse of 0 or less fires at once.
    Process(0.0f);
}

void CTimerFireTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    // Time past zero is dropped, not taken off the next delay, and one step starts the children at
    // most once.
    m_timer = 0.0f;
    StartChildTasks(nullptr, GetPosition(), m_direction);
    // With loops on and m_numLoops at 2 the children start three times: the first firing and two
    // repeats.
    if (m_loops && m_loopsLeft >= 1)
    {
        m_timer = m_timeDelay;
        --m_loopsLeft;
    }
    else
    {
        Terminate();
    }
}

std::int32_t CTimerFireTask::GetFrameIndex() const
{
    const auto count = static_cast<std::int32_t>(m_spriteList.size());
    if (count == 0)
        return -1;
    // With a delay of 1, four frames and 0.6 left, 2.4 gives frame 2. A full fuse gives 4, which
    // is cut to 3 below, as is an initial time longer than the delay.
    float index = m_timeDelay > 0.0f ? std::floor(m_timer / m_timeDelay * static_cast<float>(count)) : 0.0f;
    // Negated so that a NaN also becomes 0 before the cast to an integer.
    if (!(index >= 0.0f))
        index = 0.0f;
    if (index > static_cast<float>(count - 1))
        index = static_cast<float>(count - 1);
    return static_cast<std::int32_t>(index);
}

void CTimerFireTask::Draw()
{
    if (m_compoundSprite.empty())
        DrawFrame();
    else
        DrawCompound();
}

void CTimerFireTask::DrawCompound()
{
    // The empty graphic name makes Get take its compound branch.
    auto *compound = dynamic_cast<CCompoundSprite *>(
        m_compound.Get(m_pSide, std::string(), m_compoundSprite, CTaskPicture::kTowerSprites));
    if (compound == nullptr)
        return;
    // Posed from the fuse when drawn, so the step never touches the picture; a re-armed loop starts it over.
    if (m_timer > 0.0f)
        compound->SetAnimationTime(m_timeDelay - m_timer);
    m_compound.Draw(GetPosition(), 0.0f);
}

void CTimerFireTask::DrawFrame()
{
    const std::int32_t index = GetFrameIndex();
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
    if (index < 0 || textures == nullptr)
        return;
    // Filled once, with one entry per name even if it is null, so a frame index fits both lists.
    if (m_frames.empty())
        for (const std::string &name : m_spriteList)
            m_frames.push_back(textures->GetSpriteInfoPtr("InGame", name));
    if (!m_pVisual)
        m_pVisual = std::make_unique<CSprite>(nullptr);
    // A clone copies m_frameIndex but not the sprite, so the null check gives a new sprite its
    // frame even when the index has not changed.
    if (index != m_frameIndex || m_pVisual->GetSpriteInfo() == nullptr)
    {
        m_frameIndex = index;
        m_pVisual->SetSpriteInfo(m_frames[static_cast<std::size_t>(index)], true);
    }
    m_pVisual->SetPosition(GetPosition().x, GetPosition().y);
    m_pVisual->Render(true);
}
