#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>

class CGameSystemPointers;
class CPoppingObject;
class CTextObject;

// One player's speech bubble: shows a canned phrase (a text in a bubble, or an animated face in a round
// bubble) for kHoldSeconds; a new phrase replaces the shown one at once. Mirroring turns the bubble towards
// the other side or downwards; the text and the face stay upright. Main thread only.
class CCannedChatMessageDisplay : public CBasePositionableObject
{
public:
    static constexpr float kHoldSeconds = 5.0f;

    CCannedChatMessageDisplay(CGameSystemPointers *pointers, bool mirrorX, bool mirrorY);
    ~CCannedChatMessageDisplay() override;

    void ShowMessage(std::uint32_t packIndex, std::uint32_t messageIndex);
    void SetEnabled(bool enabled);
    void Process(const float &dt) override;

    CPoppingObject *GetPopper() const { return m_popper; }
    // The text of the shown text phrase, or null.
    CTextObject *GetText() const { return m_text; }
    float GetHideTimer() const { return m_hideTimer; }

private:
    CGameSystemPointers *m_pointers = nullptr;
    CPoppingObject *m_popper = nullptr;
    CTextObject *m_text = nullptr;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
    bool m_enabled = true;
    float m_hideTimer = -1.0f;
};
