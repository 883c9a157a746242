#pragma once

#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

class CSprite;

// The wide phone's sending panel: a side panel at the screen edge (the left for side -1, the right, mirrored, for
// side +1) with the caption "Spawn Zorbs", up to three power buttons, the toggles and the paged strip of set rows.
// The HUD opens and closes it as the player switches panels; it never closes itself nor takes Back.
class CZorbSpawningScreen_Widescreen : public CZorbSpawningScreen
{
public:
    static constexpr const char *kCaption = "Spawn Zorbs";
    static constexpr float kPowerRow = 53.0f;

    explicit CZorbSpawningScreen_Widescreen(CGameSystemPointers *bundle);
    ~CZorbSpawningScreen_Widescreen() override;

    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    CBasePositionableObject *GetPanel() const { return m_panel; }
    CSprite *GetBackground() const { return m_background; }

protected:
    void CreateLayout() override;
    CDynamicScroller *CreateScroller() override;

private:
    CBasePositionableObject *m_panel = nullptr;
    CSprite *m_background = nullptr;
    CVec2 m_panelHalf;
};
