/*
 * Flies a projectile that stays joined by a line to its launch point. FireAt stores that point and
 * the target, Process keeps the graphic turned along the line, and OnMovementFinished passes the
 * target to the child tasks. Hits on the way only use up pierce and start nothing here.
 */
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"

namespace
{
// A harpoon points along its line; its graphic sits this far off the line.
constexpr float kFireAngleOffset = 135.0f;
// Process overwrites the angle that FireAt set, so this offset applies from the first step on and
// the other one only until then.
constexpr float kLineAngleOffset = 180.0f;
} // namespace

CWeaponTask *CHarpoon::Clone() const
{
    // The layers and sub-task filter of a harpoon that read no definition.
    static const CHarpoon kFresh;
    // The copy constructor hands on just the projectile base, so the clone starts without a line,
    // and its launch point and target have to be assigned below.
    auto *clone = new CHarpoon(*this);
    clone->m_subtaskFilter = kFresh.m_subtaskFilter;
    clone->m_drawLayers = kFresh.m_drawLayers;
    clone->m_numPersists = m_numPersists;
    clone->m_collisionType = m_collisionType;
    clone->m_terminateOnZeroPersists = m_terminateOnZeroPersists;
    clone->m_removeOnRoundEnd = m_removeOnRoundEnd;
    clone->m_radius = m_radius;
    clone->m_hasSpreadAngle = m_hasSpreadAngle;
    clone->m_spreadAngle = m_spreadAngle;
    clone->m_lastPosition = m_lastPosition;
    clone->m_direction = m_direction;
    clone->m_spinRate = m_spinRate;
    clone->m_hasLimitedDuration = m_hasLimitedDuration;
    clone->m_limitedDuration = m_limitedDuration;
    clone->m_graphicName = m_graphicName;
    clone->m_spriteFile = m_spriteFile;
    clone->m_launchPoint = m_launchPoint;
    clone->m_harpoonTarget = m_harpoonTarget;
    return clone;
}

void CHarpoon::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    CProjectile::FireAt(target, position, direction);
    // Read back after the base call, not taken from the argument, so the line begins where the
    // harpoon really is.
    m_launchPoint = GetPosition();
    m_harpoonTarget = target;
    m_angle = DirectionDegrees(direction) + kFireAngleOffset;
    if (target == nullptr)
        Terminate();
}

void CHarpoon::Draw()
{
    constexpr float kLineHalfWidth = 1.0f;
    if (m_pLine == nullptr)
    {
        m_pLine = std::make_unique<CThickLines>(CVec2(), CRGBA(0, 0, 0, 255));
        CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
        // Looked up once, when the line is made. Without textures or the sprite, the line is still
        // drawn but gets no texture here.
        if (SSpriteInfo *flare = textures != nullptr ? textures->GetSpriteInfoPtr("InGame", "laser_flare") : nullptr)
        {
            m_pLine->m_spriteInfo = flare;
            m_pLine->SetTexture(flare->texture);
        }
    }
    // Rebuilt on every draw because the far end moves with the harpoon.
    m_pLine->ClearPoints();
    m_pLine->AddPoint(m_launchPoint, kLineHalfWidth);
    m_pLine->AddPoint(GetPosition(), kLineHalfWidth);
    m_pLine->BuildVertices();
    m_pLine->UpdateWorldMatrix(true);
    m_pLine->Render(false);
    CProjectile::Draw();
}

void CHarpoon::Process(const float &dt)
{
    CProjectile::Process(dt);
    // Has to follow the base call, so that the angle is taken from this step's position.
    m_angle = DirectionDegrees(GetPosition() - m_launchPoint) + kLineAngleOffset;
}

void CHarpoon::OnCollision(CZorb *zorb)
{
    if (zorb == nullptr || m_numPersists == 0)
        return;
    SpendPierce(zorb, false);
}

void CHarpoon::ForgetZorb(const CZorb &zorb)
{
    CProjectile::ForgetZorb(zorb);
    // GetZorbReference exposes m_harpoonTarget in this class, so the projectile's own m_target is
    // cleared separately.
    if (m_target == &zorb)
        m_target = nullptr;
}

void CHarpoon::OnMovementFinished()
{
    // The target can be lost during the flight, and the child tasks need its position, so the
    // harpoon ends instead. With a target, this method starts the children and leaves the harpoon
    // running.
    if (m_harpoonTarget == nullptr)
    {
        Terminate();
        return;
    }
    StartChildTasks(m_harpoonTarget, m_harpoonTarget->GetPosition(), m_direction);
}
