#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"

class CSprite;

// The phone's tower picker: a popup on the HUD side background beside the play area, the tower list inside,
// the abilities and companions outside it, up to three power buttons and a close mark. It blocks the input of
// the screens below, and closes itself on a tap begun and ended outside its background (which still reaches
// the board), on Back, when a tower is dragged out, when a placement ends and when the match is won, lost or
// disconnected.
class CTowerSelectionScreen_Phone : public CTowerSelectionScreen,
                                    public CObserver<CWonGameEvent>,
                                    public CObserver<CLostGameEvent>,
                                    public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kClose = "close_button";
    static constexpr const char *kEnergyBar = "energy_bar_bg";

    explicit CTowerSelectionScreen_Phone(CGameSystemPointers *bundle);
    ~CTowerSelectionScreen_Phone() override;

    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    std::array<float, 4> GetStripArea() override;
    CDynamicScroller *CreateTowerStrip(const std::array<float, 4> &area) override;
    CDynamicScroller *CreateAbilityStrip() override;
    void OnStripItemDragged(CDynamicScroller *strip, int index) override;
    void HandleEvent(CTowerPlacementDone *event, bool &stop) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    // While a power from the popup is placed: neither drawn nor taking input.
    void Hide();
    bool IsDrawEnabled() const { return m_drawEnabled; }
    CSprite *GetBackground() const { return m_background; }

private:
    bool IsClosing() const;
    // Marks the popup for closing unless it closes already.
    void ClosePopup();

    CSprite *m_background = nullptr; // the panel's
    bool m_drawEnabled = true;
    bool m_inputEnabled = true;
};
