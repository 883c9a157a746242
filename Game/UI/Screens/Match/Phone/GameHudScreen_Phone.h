#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"

class CBasePositionableObject;
class CSpriteButton;

// The phone's HUD: the banner with the round and timer texts at the top centre, the "Towers" button and a second
// button ("Zorbs", or "Income" when the match sends no Zorbs) in the boards' bottom corners and a quit tab that
// slides up from the bottom edge. On a narrow phone each corner button opens and closes its panel; on a wide
// phone the tower panel is open from the start and the one visible corner button switches panels.
class CGameHudScreen_Phone : public CGameHudScreen, public CObserver<CWonGameEvent>, public CObserver<CLostGameEvent>
{
public:
    static constexpr const char *kTowersButton = "Towers";
    static constexpr const char *kZorbsButton = "Zorbs";
    static constexpr const char *kIncomeButton = "Income";
    static constexpr const char *kTabBody = "FakeButton";
    static constexpr const char *kQuitCaption = "Quit?";
    static constexpr float kTabSeconds = 0.15f;
    static constexpr float kDimmedAlpha = 0.25f;

    explicit CGameHudScreen_Phone(CGameSystemPointers *bundle);
    ~CGameHudScreen_Phone() override;

    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void ResetLayoutPanel() override;
    void RaiseAbilityBar(bool raised) override;
    void DisableMenuButton() override;
    void DisablePowerButtons() override;
    void HideLayoutExtras() override;
    void BuildLoadout(const std::vector<std::string> &powerNames) override;
    void ShowLayoutExtras() override;
    void MakeRoomForSecondPanel() override;

    CSpriteButton *GetQuitButton() const { return m_quit; }
    CSpriteButton *GetTowersButton() const { return m_towers; }
    CSpriteButton *GetSecondButton() const { return m_second; }
    CBasePositionableObject *GetQuitTab() const { return m_quitTab; }
    CBasePositionableObject *GetQuitAnchor() const { return m_quitAnchor; }
    // 0 in, 1 fully out.
    float GetTabValue() const { return m_tabValue; }
    bool IsWide() const { return m_wide; }
    float GetTabSlide() const { return m_tabSlide; }
    float GetAbilityRaise() const { return m_abilityRaise; }

private:
    void BuildCornerButtons();
    void SlideTab(bool out);
    bool IsTabSettled() const { return m_tabTarget == m_tabValue; }
    // The second panel's name: the sending panel, or the income boost panel when the match sends no Zorbs.
    bool SendsZorbs() const;
    const char *SecondPanel() const;
    void ToggleSecondPanel();
    void ShowButton(CSpriteButton *button, bool shown);

    CSpriteButton *m_quit = nullptr;
    CSpriteButton *m_towers = nullptr;
    CSpriteButton *m_second = nullptr;
    CBasePositionableObject *m_quitTab = nullptr;
    CBasePositionableObject *m_quitAnchor = nullptr;
    float m_tabValue = 0.0f;
    float m_tabTarget = 0.0f;
    float m_tabSlide = 45.0f;
    float m_abilityRaise = 0.0f;
    bool m_wide = false;
    bool m_buttonHandled = false;
};
