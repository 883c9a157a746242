#pragma once

#include "Game/UI/Screens/Match/TowerSelectionScreen.h"

class CColouredQuad;

// The tablet's tower picker: an invisible strip in the bottom corner on the panel's side holding the tower
// list over the abilities and companions, both along x; digits "1" to "9" pick towers in loadout order. No
// power buttons; it stays while the HUD lives.
class CTowerSelectionScreen_Tablet : public CTowerSelectionScreen
{
public:
    static constexpr float kPanelWidth = 216.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr float kPanelDrop = 35.0f;
    static constexpr float kListInset = 13.0f;

    explicit CTowerSelectionScreen_Tablet(CGameSystemPointers *bundle);
    ~CTowerSelectionScreen_Tablet() override;

    void Uninit() override;
    std::array<float, 4> GetStripArea() override;
    CDynamicScroller *CreateTowerStrip(const std::array<float, 4> &area) override;
    CDynamicScroller *CreateAbilityStrip() override;

    CColouredQuad *GetQuad() const { return m_quad; }

private:
    CColouredQuad *m_quad = nullptr; // the panel
};
