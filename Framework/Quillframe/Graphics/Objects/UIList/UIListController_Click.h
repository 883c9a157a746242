#pragma once

#include "Graphics/Objects/UIList/UIListController.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"

// Turns touch 0 on a list into press, hold, release and click calls.
class CUIListController_Click : public CUIListController<IUIListListener_Click>
{
public:
    CUIListController_Click(IBasePointers *pointers, bool reportDrags, float dragThreshold);

    void HandleInput(CUIList *list, const GameTime &time) override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() override { return m_enabled; }

private:
    // With it, a drag beyond the threshold is reported and suppresses the click.
    bool m_reportDrags;
    bool m_pressed = false;
    bool m_dragged = false;
    float m_dragThreshold; // logical units
    bool m_enabled = true;
};
