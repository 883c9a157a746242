#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/Match/DeploymentBar.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <array>

class CDynamicScroller;
class CSprite;
class CSpriteButton;

// The widescreen phone's agents and abilities bar: two columns in the HUD strip at the right edge, the
// player's agents with a trailing add-agent item and the side's abilities, kept for the match and rebuilt as
// towers, abilities and agents come and go. Main thread only.
class CAbilitiesSelectionScreen_Phone5 : public CZorbsBaseScreen,
                                         public CDynamicScrollerDelegate,
                                         public CObserver<CTowerAddedManualWeaponEvent>,
                                         public CObserver<CTowerRemovedEvent>,
                                         public CObserver<CTowerRemovedManualWeaponEvent>,
                                         public CObserver<CTowerSpawnedEvent>,
                                         public CObserver<CTowerPurchaseAgentEvent>
{
public:
    static constexpr const char *kHud = "iphone5_placeholder_hud";
    static constexpr int kPageSize = 5;

    explicit CAbilitiesSelectionScreen_Phone5(CGameSystemPointers *bundle);
    ~CAbilitiesSelectionScreen_Phone5() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void OnItemTapped(CDynamicScroller *list, int index) override;
    void OnItemDraggedOut(CDynamicScroller *list, int index) override;
    void HandleEvent(CTowerAddedManualWeaponEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerPurchaseAgentEvent *event, bool &stop) override;

    // Every agent item again, the add-agent item last.
    void BuildAgentList();
    // Every ability item again.
    void BuildAbilityList();
    std::vector<PlacementScreen::tArea> BlockedAreas() const;

    CDynamicScroller *GetAgentList() const { return m_agentList; }
    CDynamicScroller *GetAbilityList() const { return m_abilityList; }
    // 0 agents previous, 1 abilities previous, 2 agents next, 3 abilities next.
    CSpriteButton *GetPageButton(std::size_t which) const { return which < m_pages.size() ? m_pages[which] : nullptr; }
    // The remembered scroll positions back to 0 (tests).
    static void ResetRememberedPositions();

private:
    CBaseScreen *m_parent = nullptr;
    CBasePositionableObject m_root;
    CSprite *m_hud = nullptr;
    CSpriteButton *m_info = nullptr;
    std::array<CSprite *, 2> m_headers{}; // the agents and abilities header boxes
    CDynamicScroller *m_agentList = nullptr;
    CDynamicScroller *m_abilityList = nullptr;
    std::array<CSpriteButton *, 4> m_pages{}; // agents previous, abilities previous, agents next, abilities next
    SSpriteInfo *m_boxFrame = nullptr;
    SSpriteInfo *m_redFrame = nullptr;
    DeploymentBar::tAgentIcons m_agentIcons;
    DeploymentBar::tAbilityIcons m_abilityIcons;
};
