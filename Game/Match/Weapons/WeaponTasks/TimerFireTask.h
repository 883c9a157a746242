#pragma once

#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSprite;
class CZorb;
struct SSpriteInfo;

// "TimerFire": starts its sub-tasks at its position when its fuse has burnt down, again after each delay
// while loops are left, then ends. While it waits it shows its countdown: the compound sprite it names, posed
// at the time the fuse has burnt, else a frame of its sprite list.
class CTimerFireTask : public CWeaponTask
{
public:
    CTimerFireTask();
    ~CTimerFireTask() override;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    void Draw() override;
    CZorb *GetTarget() const override { return m_target; }
    CZorb **GetZorbReference() override { return &m_target; }

    // The countdown frame for the time left: from the last frame down to the first as the fuse burns;
    // -1 without frames.
    std::int32_t GetFrameIndex() const;
    // The compound countdown once drawn; null before.
    const CSprite *GetCompoundPicture() const { return m_compound.Peek(); }

    float m_timeDelay = 1.0f; // seconds: the fuse, and the period of a loop
    std::string m_compoundSprite; // a compound of the tower sprites; wins over the sprite list
    bool m_loops = false;
    float m_initialTime = 0.0f; // seconds to the first firing
    std::vector<std::string> m_spriteList; // sprites of the texture "InGame"
    std::int32_t m_numLoops = 0;
    std::int32_t m_loopsLeft = 0;

    // In a match.
    float m_timer = 0.0f;
    CVec2 m_direction;
    CZorb *m_target = nullptr; // never set: the children start without a target
    std::int32_t m_frameIndex = -1;

protected:
    CTimerFireTask(const CTimerFireTask &other);

private:
    void DrawFrame();
    void DrawCompound();

    // The countdown pictures, made at the first draw; drawing only.
    std::unique_ptr<CSprite> m_pVisual;
    std::vector<SSpriteInfo *> m_frames;
    CTaskPicture m_compound;
};
