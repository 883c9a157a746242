#pragma once

#include "Game/UI/Screens/Match/DeploymentBar.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <array>

class CDynamicScroller;
class CSprite;
class CSpriteButton;
class CTextObject;

// The tablet's agents and abilities bar: a strip along the bottom edge kept for the match. Its ability strip
// is rebuilt every frame and scrolls with page buttons only past 15 abilities; its agent list is rebuilt when
// the sum of owned agents changes (or on "ConfirmYes"). Main thread only.
class CAbilitiesSelectionScreen_Tablet : public CZorbsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char *kBackground = "lower_hud_bg";
    static constexpr const char *kAbilityBox = "abilities_thumb_box";
    static constexpr const char *kAbilityRedBox = "abilities_thumb_box_red";
    static constexpr const char *kAbilityLeft = "AbilityLeft";
    static constexpr const char *kAbilityRight = "AbilityRight";
    static constexpr int kVisibleAbilities = 14;
    static constexpr int kAgentPage = 9;
    static constexpr const char *kTitle = "Special\nAgents";
    static constexpr const char *kTitleName = "SpecialAgents";

    explicit CAbilitiesSelectionScreen_Tablet(CGameSystemPointers *bundle);
    ~CAbilitiesSelectionScreen_Tablet() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void OnItemTapped(CDynamicScroller *list, int index) override;
    void OnItemDraggedOut(CDynamicScroller *list, int index) override;

    // Rebuilds the agent list unless the owned-agent sum equals the cache (force: always).
    void BuildAgentList(bool force);
    // Every ability item again, then the strip's layout for their number.
    void BuildAbilityList();
    std::vector<PlacementScreen::tArea> BlockedAreas() const;

    CDynamicScroller *GetAgentList() const { return m_agentList; }
    CDynamicScroller *GetAbilityList() const { return m_abilityList; }
    CSpriteButton *GetAbilityPageButton(bool next) const { return next ? m_abilityRight : m_abilityLeft; }
    std::int32_t GetOwnedAgentCache() const { return m_ownedCache; }
    // The remembered agent position back to 0 (tests).
    static void ResetRememberedPositions();

private:
    CBaseScreen *m_parent = nullptr;
    CBasePositionableObject m_root;
    CSprite *m_background = nullptr;
    CSpriteButton *m_info = nullptr;
    CTextObject *m_title = nullptr; // "Special\nAgents"
    CDynamicScroller *m_agentList = nullptr;
    CDynamicScroller *m_abilityList = nullptr;
    CSpriteButton *m_agentPrevious = nullptr;
    CSpriteButton *m_agentNext = nullptr;
    CSpriteButton *m_abilityLeft = nullptr;
    CSpriteButton *m_abilityRight = nullptr;
    SSpriteInfo *m_boxFrame = nullptr;
    SSpriteInfo *m_redFrame = nullptr;
    SSpriteInfo *m_abilityBoxFrame = nullptr;
    SSpriteInfo *m_abilityRedFrame = nullptr;
    float m_abilityPitch = 0.0f;
    float m_abilityX = 0.0f;
    DeploymentBar::tAgentIcons m_agentIcons;
    DeploymentBar::tAbilityIcons m_abilityIcons;
    std::int32_t m_ownedCache = -1;
};
