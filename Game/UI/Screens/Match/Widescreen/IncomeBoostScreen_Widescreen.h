#pragma once

#include "Game/UI/Screens/Match/IncomeBoostScreen.h"

class CSprite;

// The wide phone's income boost panel: the HUD side background at the screen edge of the panel's side
// (mirrored at the right), the caption and the buttons of "IncomeBoostButtons.json" from the top down. The
// HUD opens and closes it; it never closes itself.
class CIncomeBoostScreen_Widescreen : public CIncomeBoostScreen
{
public:
    static constexpr const char *kTitle = "Income\nBoost";
    static constexpr float kButtonStep = 56.0f;

    explicit CIncomeBoostScreen_Widescreen(CGameSystemPointers *bundle);
    ~CIncomeBoostScreen_Widescreen() override;

    void CreateLayout(const std::array<float, 4> &bounds) override;

    CBasePositionableObject *GetPanel() const { return m_panel; }
    CSprite *GetBackground() const { return m_background; }

private:
    CBasePositionableObject *m_panel = nullptr; // in the root's tree
    CSprite *m_background = nullptr;           // the panel's
};
