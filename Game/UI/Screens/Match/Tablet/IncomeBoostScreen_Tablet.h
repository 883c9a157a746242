#pragma once

#include "Game/UI/Screens/Match/IncomeBoostScreen.h"

// The tablet's income boost panel: an invisible 204 x 65 strip in the bottom corner away from the panel's
// side, the caption "Income Boost" and the buttons of "IncomeBoostButtons.json" in a row. Kept for the match.
class CIncomeBoostScreen_Tablet : public CIncomeBoostScreen
{
public:
    static constexpr const char *kTitle = "Income Boost";
    static constexpr float kPanelWidth = 204.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr float kButtonStep = 51.0f;

    explicit CIncomeBoostScreen_Tablet(CGameSystemPointers *bundle);
    ~CIncomeBoostScreen_Tablet() override;

    void CreateLayout(const std::array<float, 4> &bounds) override;

    CBasePositionableObject *GetPanel() const { return m_panel; }

private:
    CBasePositionableObject *m_panel = nullptr; // in the root's tree
};
