#pragma once

#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Graphics/Objects/ThickLines.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>

// "Harpoon": a projectile tied by a line to where it was fired from. Touching Zorbs only spends its pierce;
// when its movement ends it starts all its sub-tasks at the Zorb it was fired at (with "ReturnToSender",
// once it has dragged that Zorb home). The line is drawn from the launch point to the harpoon.
class CHarpoon : public CProjectile
{
public:
    CHarpoon() = default;

    // Copies less than a projectile's clone: the pierce and collision settings, radius, spread, flight,
    // spin, duration, launch point and target. The rest (the status filter, growth, tower removal, forced
    // pierce, target-only and cut-off collisions, orientation, fixed angle, animation, pierce graphics,
    // sub-task positions and filter, draw layer) keeps its default.
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    void OnCollision(CZorb *zorb) override;
    void OnMovementFinished() override;
    CZorb *GetTarget() const override { return m_harpoonTarget; }
    CZorb **GetZorbReference() override { return &m_harpoonTarget; }
    // Both the harpoon's and the projectile's reference.
    void ForgetZorb(const CZorb &zorb) override;
    // The line from the launch point to the harpoon, then the harpoon.
    void Draw() override;
    const CThickLines *GetLine() const { return m_pLine.get(); }

    CVec2 m_launchPoint;
    CZorb *m_harpoonTarget = nullptr; // not owned; the Zorb it was fired at

protected:
    CHarpoon(const CHarpoon &other) : CProjectile(other) {}

private:
    std::unique_ptr<CThickLines> m_pLine; // decoration, made on the first draw
};
