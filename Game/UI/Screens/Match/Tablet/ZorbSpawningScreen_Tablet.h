#pragma once

#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

class CColouredQuad;

// The tablet's sending panel: an invisible 216 x 65 panel at the bottom of the screen (the left end for side
// +1, the right end for side -1) holding a horizontal strip of set columns, two sets a column, paged by
// "PrevPage" and "NextPage", with the "Camo" and "Regen" toggles one above the other at its right end. No
// power buttons; the tablet HUD keeps it for the whole match.
class CZorbSpawningScreen_Tablet : public CZorbSpawningScreen
{
public:
    static constexpr float kPanelWidth = 216.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr float kPanelDrop = 35.0f;

    explicit CZorbSpawningScreen_Tablet(CGameSystemPointers *bundle);

    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    CColouredQuad *GetPanel() const { return m_quad; }

protected:
    void CreateLayout() override;
    CDynamicScroller *CreateScroller() override;

private:
    CColouredQuad *m_quad = nullptr;
};
