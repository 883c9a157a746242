#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>

class CColouredQuad;
class CGameSystemPointers;
class CTextObject;

// A bar whose x scale follows a target: it grows at a fixed rate and drops at once.
class CScaledBar : public CBasePositionableObject
{
public:
    explicit CScaledBar(float growthRate) : m_growthRate(growthRate) {}
    ~CScaledBar() override;

    void Process(const float &dt) override;

    float m_targetScale = 1.0f;
    float m_growthRate; // scale units per second
};

// One side's lives: a green fill inside a frame with the count, flashing red when a Zorb escapes.
class CHealthBar : public CBasePositionableObject, public CObserver<CZorbEscapedEvent>
{
public:
    static constexpr float kFlashSeconds = 0.2f;

    // Layout 1 anchors the fill on the left (the left-hand player), 2 on the right.
    CHealthBar(CGameSystemPointers *side, std::int32_t layout, float fillWidth, float maximumLives);
    ~CHealthBar() override;

    void Process(const float &dt) override;
    // The fill (and its bolts) is stepped by Process; the rest of the tree does not move.
    void ProcessAll(const float &dt) override { Process(dt); }
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    // Two bolts along the fill (the spectator HUD).
    void AddLightning();

    CScaledBar *GetFillBar() const { return m_fillBar; }
    CColouredQuad *GetFillQuad() const { return m_fillQuad; }
    CTextObject *GetLivesText() const { return m_livesText; }
    float GetFlashTime() const { return m_flashTime; }
    // The fill turns red and back to green over the flash time.
    void Flash() { m_flashTime = kFlashSeconds; }

private:
    CGameSystemPointers *m_side;
    float m_maximumLives;
    CScaledBar *m_fillBar = nullptr;
    CColouredQuad *m_fillQuad = nullptr;
    float m_flashTime = 0.0f;
    CTextObject *m_livesText = nullptr;
};
