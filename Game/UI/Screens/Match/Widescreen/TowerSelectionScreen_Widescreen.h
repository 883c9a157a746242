#pragma once

#include "Game/UI/Screens/Match/TowerSelectionScreen.h"

class CSprite;
class CTextObject;

// The wide phone's tower picker: a side panel at the screen's edge with the caption "Towers", the tower list
// towards the centre, abilities and companions outside it and up to three power buttons. The HUD opens and
// closes it as the player switches panels; it never closes itself. A spectator's lists stay empty, the tower
// list centred.
class CTowerSelectionScreen_Widescreen : public CTowerSelectionScreen
{
public:
    static constexpr const char *kCaption = "Towers";

    explicit CTowerSelectionScreen_Widescreen(CGameSystemPointers *bundle);
    ~CTowerSelectionScreen_Widescreen() override;

    void HandleInput(const GameTime &time) override;
    std::array<float, 4> GetStripArea() override;
    CDynamicScroller *CreateTowerStrip(const std::array<float, 4> &area) override;
    CDynamicScroller *CreateAbilityStrip() override;
    void OnStripItemDragged(CDynamicScroller *strip, int index) override;

    CSprite *GetBackground() const { return m_background; }
    CBasePositionableObject *GetPanel() const { return m_panel; }

private:
    CSprite *m_background = nullptr; // the panel's
};
