#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/Match/InGamePrompt.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <string>

class CBaseTower;
class COverclockTowerTask;
class CWeapon;
class CWeaponTask;

// What opens the tower target screen.
class STowerTargetScreenData : public IScreenData
{
public:
    CBaseTower *tower = nullptr; // the asking weapon's tower
    CWeapon *weapon = nullptr;   // whose cooldown the choice governs; may be null
    COverclockTowerTask *targetRecord = nullptr; // gets the chosen tower's position; may be null
    bool resetCooldown = false;
    bool forPower = false; // abandoned while the player's powers are disabled
    std::string prompt;
    CGameSystemPointers *side = nullptr; // whose towers may be chosen; null: the screen's own
};

// The modal prompt for choosing one tower: darkens the display, waits for one touch, picks the tower nearest
// to where it began (within 65 units) and reports it with a CPickedTowerTargetEvent, then closes. A result,
// a disconnect or the background closes it without an event.
class CTowerTargetScreen : public CZorbsBaseScreen,
                           public CObserver<CWonGameEvent>,
                           public CObserver<CLostGameEvent>,
                           public CObserver<CDisconnectGameEvent>,
                           public CObserver<CDisableUIFeatureEvent>,
                           public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr const char *kName = "TowerTargetScreen";
    static constexpr float kPickRadius = 65.0f;
    static constexpr float kHudPriority = -5.0f;

    explicit CTowerTargetScreen(CGameSystemPointers *bundle);
    ~CTowerTargetScreen() override;

    // Opens the screen for an overclock task under the HUD: the task is the target record, its weapon's
    // cooldown is reset; false when there is no HUD or the task is no overclock.
    static bool OpenForOverclock(CBaseScreen *hud, CGameSystemPointers *side, CWeaponTask &task, const char *prompt);

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void OnAppEnterBackground() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;
    void HandleEvent(CDisableUIFeatureEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    // The tower within the pick radius nearest to the point, the first found on ties; null when none.
    static CBaseTower *PickTower(CGameSystemPointers *side, const CVec2 &point);

    bool IsDone() const { return m_done; }
    CTextObject *GetPrompt() const { return m_prompt.GetText(); }

private:
    CEventManager *Events() const;
    void Choose(CBaseTower *tower);
    void CloseWithoutChoice();
    // Closes and resets the touches without an event.
    void CloseQuietly();
    void Subscribe(CEventManager *events);
    // An action on the asking tower's waiting overclock, played through the side's match.
    SPanelAction OverclockAction(SPanelAction::eKind kind) const;
    void SubmitOverclock(const SPanelAction &action);

    STowerTargetScreenData m_data;
    CGameSystemPointers *m_side = nullptr;
    CInGamePrompt m_prompt;
    float m_boardCentreX = 0.0f;
    bool m_done = false;
    CBaseTower *m_chosen = nullptr;
    bool m_cooldownPending = false;
};
