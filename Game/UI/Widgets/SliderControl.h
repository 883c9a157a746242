#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CInput;
class CSprite;
class CTextObject;
struct SSpriteInfo;

// A horizontal slider with evenly spaced steps: the track is the control's own sprite, the knob a child of it
// that jumps to the step nearest a touch or drag (a drag that began on the slider is followed past its ends). It is its own delegate: whoever owns it calls its
// ProcessButtons each frame (or registers it with a delegate that processes it). Users read GetValue when they
// need it; the slider sends nothing. Main thread only.
class CSliderControl : public CSpriteButton, public IButtonDelegate
{
public:
    // margin grows the touch area beyond the track on every side; inset is kept free at each end of the track.
    CSliderControl(CInput *input, const CVec2 &position, SSpriteInfo *track, SSpriteInfo *knob, const CVec2 &margin,
                   float inset);
    ~CSliderControl() override;

    // At least 2 steps; the knob and the label are refreshed even when the step stays.
    void SetRange(std::uint32_t steps, float min, float max);
    // Clamped to the last step; the same step changes nothing.
    void SetIndex(std::uint32_t index);
    std::uint32_t GetIndex() const { return m_Index; }
    std::uint32_t GetSteps() const { return m_Steps; }
    float GetValue() const;
    // Not owned; null detaches. Shows the value with two decimals, trailing zeros stripped ("0.5", "1").
    void SetLabel(CTextObject *label);
    CSprite *GetKnob() const { return m_Knob; }

    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

private:
    float UsableWidth() const;
    void ApplyIndex(std::uint32_t index);
    void WriteLabel();

    CSprite *m_Knob = nullptr; // a child of the track, owned by the slider (not by the tree)
    CTextObject *m_Label = nullptr;
    float m_Inset = 0.0f;
    float m_Min = 0.0f;
    float m_Max = 1.0f;
    std::uint32_t m_Steps = 11;
    std::uint32_t m_Index = 0;
    // The touch that last pressed the slider (its slot and start), followed outside the touch area.
    std::int32_t m_DragTouch = -1;
    CVec2 m_DragStart;
};
