/*
 * Declares a recogniser whose flags take a touch from undecided to either accepted or rejected, a
 * verdict that holds until the touch ends or a new one begins.
 */
#pragma once

#include "Graphics/Objects/UIList/UIListController.h"
#include "Graphics/Objects/UIList/UIListListener_DragOff.h"
#include "Math/MathematicTypes/Vec2.h"

// Recognises one drag per touch that leaves the list close to a chosen direction.
class CUIListController_DragOff : public CUIListController<IUIListListener_DragOff>
{
public:
    CUIListController_DragOff(IBasePointers *pointers, float axisX, float axisY, float maxAngle, float minDistance);

    void HandleInput(CUIList *list, const GameTime &time) override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() override { return m_enabled; }

private:
    CVec2 m_dragAxis;
    float m_maxAngle; // degrees
    float m_minDistance;
    bool m_touchStartedInside = false;
    bool m_draggingOff = false;
    // Keeps a touch that first moved in the wrong direction from being accepted when it later
    // turns towards the axis.
    bool m_rejected = false;
    bool m_enabled = true;
};
