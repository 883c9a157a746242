#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"

class CSprite;

// The phone's income boost popup: the HUD side background beside the boards with the caption, a close mark
// and one "Income" button per entry of "IncomeBoostButtons.json" from the top down, the floating texts beside
// them. It closes on a tap begun and ended outside its background, on Back and when the match is won, lost
// or disconnected.
class CIncomeBoostScreen_Phone : public CIncomeBoostScreen,
                                 public CObserver<CWonGameEvent>,
                                 public CObserver<CLostGameEvent>,
                                 public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kTitle = "Income\nBoost";
    static constexpr float kButtonStep = 56.0f;

    explicit CIncomeBoostScreen_Phone(CGameSystemPointers *bundle);
    ~CIncomeBoostScreen_Phone() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void CreateLayout(const std::array<float, 4> &bounds) override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    CSprite *GetBackground() const { return m_background; }

private:
    void CloseAndReset();
    bool IsClosing() const;

    CSprite *m_background = nullptr; // in the root's tree
};
