#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

class CSprite;

// The phone's sending panel: a popup on the HUD side background inside the play area (against its left edge
// for side +1, its right edge for side -1) with up to three power buttons, the "Camo" and "Regen" toggles, a
// close mark and a vertical strip of set rows, two sets a row, paged by "PrevPage" and "NextPage". It blocks
// the input of the screens below and closes itself on a tap begun and ended outside its background, on Back
// and when the match is won, lost or disconnected.
class CZorbSpawningScreen_Phone : public CZorbSpawningScreen,
                                  public CObserver<CWonGameEvent>,
                                  public CObserver<CLostGameEvent>,
                                  public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kClose = "close_button";
    static constexpr float kPowerRow = 59.0f;

    explicit CZorbSpawningScreen_Phone(CGameSystemPointers *bundle);
    ~CZorbSpawningScreen_Phone() override;

    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;
    using CZorbSpawningScreen::HandleEvent;

    CSprite *GetBackground() const { return m_background; }

protected:
    void CreateLayout() override;
    CDynamicScroller *CreateScroller() override;

private:
    bool IsClosing() const;
    void ClosePopup();

    CSprite *m_background = nullptr;
};
