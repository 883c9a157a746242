#pragma once

#include "Game/UI/Screens/Match/GameHudScreen.h"

#include <cstdint>

class CBaseButton;
class CColouredButton;
class CTextObject;

// The tablet's HUD: the banner with the round text and the power buttons at the top centre, the lower strip
// along the bottom edge with the timer and a "Quit" text button; the tower panel and the send (or income) panel
// open once with the HUD and stay. The power buttons answer the keys '5', '6' and '7'.
class CGameHudScreen_Tablet : public CGameHudScreen
{
public:
    static constexpr char kPowerKeys[3] = {'5', '6', '7'};

    explicit CGameHudScreen_Tablet(CGameSystemPointers *bundle);
    ~CGameHudScreen_Tablet() override;

    void Init(IScreenData *data) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void DisableMenuButton() override;
    void DisablePowerButtons() override;
    void BuildLoadout(const std::vector<std::string> &powerNames) override;
    void ProcessPowerButtons() override;

    // The first power button of that type, or null.
    CPowerButton *FindPowerButton(std::uint64_t powerType) const;
    CBaseButton *GetQuitButton() const;
    // The slot (0..2) whose key last went down, or -1.
    std::int32_t GetLastKeyedSlot() const { return m_lastKeyedSlot; }

private:
    // The quit button is 1.25 times its caption's height and answers within twice its own; the caption's size
    // is known once its font has loaded.
    void FitQuitButton();

    CColouredButton *m_quit = nullptr;
    CTextObject *m_quitCaption = nullptr;
    std::int32_t m_lastKeyedSlot = -1;
};
