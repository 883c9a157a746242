#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/UI/Screens/Match/DeploymentBar.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <array>

class CDynamicScroller;
class CSprite;
class CSpriteButton;
class CTextObject;

// The phone's agents and abilities bar: a panel that slides up from the bottom edge with a row of the
// player's agents (dragged onto the board, or tapped into place when auto-placed and a round runs) and a row
// of the side's abilities (tapped to fire during a round). It slides out on its close button, a tap outside
// it, a drag-out or a lost match, and closes once it is below the screen. Main thread only.
class CAbilitiesSelectionScreen_Phone : public CZorbsBaseScreen,
                                        public CDynamicScrollerDelegate,
                                        public CObserver<CRoundEndedEvent>,
                                        public CObserver<CLostGameEvent>,
                                        public CObserver<CTowerPurchaseAgentEvent>
{
public:
    static constexpr const char *kClose = "Close";
    // The panel: as wide as the phone's screen and two item rows high.
    static constexpr const char *kBackground = "deployment_bar_bg";
    static constexpr int kPageSize = 6;
    static constexpr float kListMargin = -3.0f;
    static constexpr float kSlideSeconds = 0.2f;
    // The popup the panel steps aside for while it is open.
    static constexpr const char *kSpecialAgentPopup = "SpecialAgentPopup";

    explicit CAbilitiesSelectionScreen_Phone(CGameSystemPointers *bundle);
    ~CAbilitiesSelectionScreen_Phone() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void OnAppEnterBackground() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void OnItemTapped(CDynamicScroller *list, int index) override;
    void OnItemDraggedOut(CDynamicScroller *list, int index) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CTowerPurchaseAgentEvent *event, bool &stop) override;

    // Starts the slide back below the screen.
    void SlideOut();
    // Deletes every agent item and lists the owned agents again.
    void RebuildAgentList();
    // The rectangles a drag-out placement refuses: the HUD's corner controls.
    std::vector<PlacementScreen::tArea> BlockedAreas() const;

    CDynamicScroller *GetAgentList() const { return m_agentList; }
    CDynamicScroller *GetAbilityList() const { return m_abilityList; }
    float GetSlide() const { return m_slide; }
    bool IsSlideHeld() const { return m_slideDirection == 0; }
    // The remembered scroll positions back to 0 (tests).
    static void ResetRememberedPositions();

private:
    void BuildAgentList();
    void BuildAbilityList();
    void PageList(CDynamicScroller *list, bool next);
    // True when the point hits the background or the info button.
    bool HitsPanel(const CVec2 &point) const;

    CBaseScreen *m_parent = nullptr;
    CBasePositionableObject m_root;
    CSprite *m_background = nullptr;
    CSpriteButton *m_close = nullptr;
    CSpriteButton *m_info = nullptr;
    CSprite *m_agentsBox = nullptr; // carries the abilities box
    CTextObject *m_agentsText = nullptr;
    CTextObject *m_abilitiesText = nullptr;
    CDynamicScroller *m_agentList = nullptr;
    CDynamicScroller *m_abilityList = nullptr;
    std::array<CSpriteButton *, 4> m_pages{}; // agents previous, abilities previous, agents next, abilities next
    SSpriteInfo *m_boxFrame = nullptr;
    SSpriteInfo *m_redFrame = nullptr;
    DeploymentBar::tAgentIcons m_agentIcons;
    DeploymentBar::tAbilityIcons m_abilityIcons;
    float m_slide = 0.0f;
    std::int32_t m_slideDirection = 0; // +1 in, -1 out, 0 held
    bool m_activated = false;
    bool m_steppedAside = false; // slid out for the special agent popup, back once it closes
};
