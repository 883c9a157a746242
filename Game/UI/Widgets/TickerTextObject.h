#pragma once

#include "Graphics/Font/TextObject.h"

#include <cstdint>

enum eTickerPhase : std::int32_t
{
    eTickerPhase_StartEnters = 1,
    eTickerPhase_Scrolling = 2,
    eTickerPhase_EndInWindow = 4,
    eTickerPhase_EndLeft = 8,
};

// One line of text scrolling sideways through a fixed-width window and wrapping round with a gap, with optional
// pauses at its phase changes (flags 1, 2, 4, 8: the phase entered). Drawn clipped to the window.
class CTickerTextObject : public CTextObject
{
public:
    CTickerTextObject(const boost::shared_ptr<CFont> &font, const std::string &text, const float *windowWidth,
                      const float *speed);
    ~CTickerTextObject() override;

    void Process(const float &dt) override;
    void Render(bool withChildren) override;

    // Settings, set by owners after construction.
    float m_windowWidth;
    float m_speed;
    float m_gap = 50.0f;
    float m_pauseTime = 2.0f;
    std::uint8_t m_pauseFlags = 0;
    bool m_onlyWhenTooWide = false;
    bool m_scrolling = true;

    float GetOffset() const { return m_offset; }
    float GetPauseLeft() const { return m_pauseLeft; }
    std::int32_t GetPhase() const { return m_phase; }

private:
    void EnterPhase(std::int32_t phase);

    float m_offset = 0.0f;
    float m_pauseLeft = 0.0f;
    std::int32_t m_phase = eTickerPhase_Scrolling;
};
