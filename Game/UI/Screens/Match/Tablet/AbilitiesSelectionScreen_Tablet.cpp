/*
 * Keeps one background strip with two scrollers hung from it, agents and abilities, and leaves
 * filling, paging, tapping and dragging to the DeploymentBar helpers. Init looks up the sprite
 * frames and icon tables once, builds the widgets and ends with a zero-time Process, so both lists
 * are laid out before the first Draw. Afterwards Process refreshes the lists, HandleInput feeds
 * touches to the buttons and scrollers, and their callbacks come back through ButtonPressed,
 * OnItemTapped and OnItemDraggedOut. The agent scroll position lives at file level, so a later
 * screen resumes where the last one stood. Widget pointers are null before Init and after Uninit,
 * and the methods test for that.
 */
#include "Game/UI/Screens/Match/Tablet/AbilitiesSelectionScreen_Tablet.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kAstTouchMask = 0xF;
constexpr float kAstDragCone = 20.0f;
// The x of the ability strip while it is not paged; a paged strip stands at m_abilityX instead.
constexpr float kAstAbilityLeftX = 20.0f;

// Where the agent list was left, for the next tablet bar.
float g_astAgentPosition = 0.0f;
} // namespace

CAbilitiesSelectionScreen_Tablet::CAbilitiesSelectionScreen_Tablet(CGameSystemPointers *bundle)
      : CZorbsBaseScreen(DeploymentBar::kName, bundle)
{
}

// Repeats the clean-up of Uninit, so the widgets are also deleted when the screen is destroyed
// without it.
CAbilitiesSelectionScreen_Tablet::~CAbilitiesSelectionScreen_Tablet() { m_root.DeleteChildren(); }

void CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions() { g_astAgentPosition = 0.0f; }

void CAbilitiesSelectionScreen_Tablet::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kLargeFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kAgentFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kTabletFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, DeploymentBar::kSheet);
}

void CAbilitiesSelectionScreen_Tablet::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A null or differently typed record makes the cast yield null, and m_parent then keeps its
    // value; it is only handed on to the agent tap and drag helpers.
    if (const auto *record = dynamic_cast<SAbilitiesSelectionData *>(data))
        m_parent = record->parent;
    if (m_pTextureManager == nullptr)
        return;
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    m_boxFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kBox);
    m_redFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kRedBox);
    m_abilityBoxFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kAbilityBox);
    m_abilityRedFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kAbilityRedBox);
    // Looked up for its width alone, which the ability strip's position has to leave free.
    const SSpriteInfo *side = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "side_hud_bg");
    DeploymentBar::LoadIconTables(m_pSystemPointers, m_pFileIO, m_pTextureManager, m_agentIcons, m_abilityIcons);

    m_background = new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kBackground));
    m_background->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    // The sprite is aligned by its top left corner, so its height is taken off the screen height
    // to rest it on the bottom edge: 768 - 100 gives y = 668.
    m_background->SetPosition(0.0f, height - m_background->GetScaledHeight());
    m_root.AddChild(m_background);
    const float backWidth = m_background->GetScaledWidth();

    m_info = new CSpriteButton(m_pInput, DeploymentBar::kInfo,
                               m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "info_button"), true, 74.0f,
                               13.0f);
    m_info->AddDelegate({kAstTouchMask, eButtonEvent_Clicked, this});
    AddButton(m_info);
    m_background->AddChild(m_info);
    m_title =
        new CTextObject(NHudText::Font(m_pFontManager, DeploymentBar::kLargeFont), DeploymentBar::LocalText(m_pLoc, DeploymentBar::kSpecialAgentsKey, kTitle));
    m_title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_title->SetPosition(35.0f, 20.0f);
    m_title->SetColour(CRGBA(255, 234, 0, 255));
    m_background->AddChild(m_title);
    // Has to be paired with the UnregisterText in Uninit, which runs before the text object is
    // deleted.
    RegisterText(kTitleName, m_title);

    const float agentBoxWidth = m_boxFrame != nullptr ? m_boxFrame->width : 0.0f;
    const float agentBoxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    // One item every 1.3 box widths, rounded to whole units: a box 60 wide gives a pitch of 78 and
    // a list 9 * 78 = 702 wide, exactly one kAgentPage of items.
    const float agentPitch = std::round(agentBoxWidth * 1.3f);
    m_agentList = new CDynamicScroller(this, 0.0f, 0.0f, 9.0f * agentPitch, 1.1f * agentBoxHeight);
    m_agentList->SetPosition(0.5f * agentBoxWidth + 0.5f * backWidth - 5.0f, 22.0f);
    m_agentList->m_step = CVec2(agentPitch, 0.0f);
    m_agentList->m_spacing = agentPitch;
    m_agentList->m_snapToItems = true;
    m_agentList->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, 0.5f, 0.0f);
    // Set on this list only, since OnItemDraggedOut acts on agents and ignores abilities.
    m_agentList->m_sideDragDetection = true;
    m_agentList->m_sideDragAngle = kAstDragCone;
    m_agentList->AddDelegate(this);
    m_background->AddChild(m_agentList);

    const float abilityBoxWidth = m_abilityBoxFrame != nullptr ? m_abilityBoxFrame->width : 0.0f;
    const float abilityBoxHeight = m_abilityBoxFrame != nullptr ? m_abilityBoxFrame->height : 0.0f;
    m_abilityPitch = std::round(abilityBoxWidth * 1.3f);
    // The middle of the space left of the side panel, with a margin of 15 at both ends: a
    // background of 1024 and a panel of 200 give (1024 - 200 - 30) / 2 + 15 = 412, halfway between
    // 15 and 809.
    m_abilityX = (backWidth - (side != nullptr ? side->width : 0.0f) - 30.0f) * 0.5f + 15.0f;
    m_abilityList = new CDynamicScroller(this, 0.0f, 0.0f, kVisibleAbilities * m_abilityPitch, 1.1f * abilityBoxHeight);
    m_abilityList->SetPosition(m_abilityX, -15.0f);
    m_abilityList->m_step = CVec2(m_abilityPitch, 0.0f);
    m_abilityList->m_spacing = m_abilityPitch;
    // Stays off until BuildAbilityList has counted the items and decided whether the strip is
    // paged.
    m_abilityList->SetDragEnabled(false);
    m_abilityList->AddDelegate(this);
    m_background->AddChild(m_abilityList);
    m_abilityLeft =
        DeploymentBar::AddPageButton(*this, *m_abilityList, kAbilityLeft, "scroll_arrow_left", 0.0f, false, false);
    m_abilityRight =
        DeploymentBar::AddPageButton(*this, *m_abilityList, kAbilityRight, "scroll_arrow_right", 0.0f, true, false);

    // Forced because the list is new and empty, while m_ownedCache survives Uninit and could still
    // equal the current sum. The remembered position is set afterwards, on the filled list.
    BuildAgentList(true);
    m_agentList->SetScrollPosition(g_astAgentPosition);
    m_agentPrevious = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentPrevious,
                                                   "scroll_up_arrow", -90.0f, false, false);
    m_agentNext = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentNext, "scroll_down_arrow",
                                               -90.0f, true, false);
    // A pass with no elapsed time builds the ability strip, sets its page buttons and refreshes
    // the agent states without advancing any animation.
    GameTime still = g_GameTime;
    still.elapsed = 0.0f;
    Process(still);
}

void CAbilitiesSelectionScreen_Tablet::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // The pointers are cleared before the tree is deleted, so a later call finds null and not a
    // freed widget. The agent position and the owned cache are left as they are.
    m_agentPrevious = m_agentNext = m_abilityLeft = m_abilityRight = m_info = nullptr;
    UnregisterText(kTitleName);
    m_title = nullptr;
    m_agentList = m_abilityList = nullptr;
    m_background = nullptr;
    m_root.DeleteChildren();
}

void CAbilitiesSelectionScreen_Tablet::BuildAgentList(bool force)
{
    if (m_agentList == nullptr)
        return;
    std::int32_t owned = 0;
    for (const auto &entry : m_agentIcons)
        owned += DeploymentBar::OwnedAgents(m_pSystemPointers, entry.first);
    // The cache starts at -1, which no sum of counts equals. Using one of five owned agents takes
    // the sum to 4, and the next Process rebuilds the list.
    if (!force && owned == m_ownedCache)
        return;
    m_ownedCache = owned;
    DeploymentBar::DeleteAllItems(*m_agentList);
    DeploymentBar::BuildAgentItems(*m_agentList, m_pSystemPointers, m_agentIcons, m_pTextureManager,
                                   NHudText::Font(m_pFontManager, DeploymentBar::kTabletFont), false, true, true);
}

void CAbilitiesSelectionScreen_Tablet::BuildAbilityList()
{
    if (m_abilityList == nullptr)
        return;
    DeploymentBar::DeleteAllItems(*m_abilityList);
    DeploymentBar::BuildAbilityItems(*m_abilityList, m_pSystemPointers, m_abilityIcons, m_abilityBoxFrame,
                                     m_abilityRedFrame);
    const int n = m_abilityList->GetItemCount();
    // One item more than the visible count still goes without paging: 15 abilities lie in a fixed
    // strip, 16 turn paging on. Draw tests the same limit, so the two must change together.
    const bool paged = n > kVisibleAbilities + 1;
    const float y = m_abilityList->GetPosition().y;
    if (paged)
    {
        m_abilityList->SetPosition(m_abilityX, y);
        m_abilityList->SetWidth(kVisibleAbilities * m_abilityPitch);
        m_abilityList->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, 0.0f, 0.0f);
    }
    else
    {
        m_abilityList->SetPosition(kAstAbilityLeftX, y);
        // Twice the length of the items: 3 items at a pitch of 40 give a width of 240, and no
        // items give 0.
        m_abilityList->SetWidth(2.0f * static_cast<float>(n) * m_abilityPitch);
        m_abilityList->SetLayout(CDynamicScroller::eLayout_Free, 0.0f, 0.0f);
        // Drops any offset left from a time when the strip was paged, as neither dragging nor page
        // buttons could bring it back now.
        m_abilityList->SetScrollPosition(0.0f);
    }
    m_abilityList->SetDragEnabled(paged);
    for (CSpriteButton *page : {m_abilityLeft, m_abilityRight})
        if (page != nullptr)
        {
            if (paged)
                page->SetVisibleAndEnabled();
            else
                page->SetInvisibleAndDisabled();
        }
}

void CAbilitiesSelectionScreen_Tablet::Process(const GameTime &time)
{
    // Both lists are brought up to date before ProcessAll, so new items are processed in the frame
    // that creates them, and the agent states are refreshed last on the final set of items.
    BuildAbilityList();
    BuildAgentList(false);
    m_root.ProcessAll(time.elapsed);
    if (m_agentList != nullptr)
    {
        // Besides Init's read and the reset, this is the one place g_astAgentPosition is used, so
        // the helper is what keeps it current.
        DeploymentBar::ProcessPageButtons(*m_agentList, m_agentPrevious, m_agentNext, kAgentPage, g_astAgentPosition);
        DeploymentBar::RefreshAgentStates(*m_agentList, m_pSystemPointers, m_boxFrame, m_redFrame);
    }
}

void CAbilitiesSelectionScreen_Tablet::HandleInput(const GameTime &time)
{
    ProcessButtons(this);
    if (m_agentList != nullptr)
        m_agentList->HandleInput(time);
    if (m_abilityList != nullptr)
        m_abilityList->HandleInput(time);
}

void CAbilitiesSelectionScreen_Tablet::Draw()
{
    if (m_abilityList != nullptr)
    {
        const float box = m_abilityBoxFrame != nullptr ? m_abilityBoxFrame->width : 0.0f;
        if (m_abilityList->GetItemCount() > kVisibleAbilities + 1)
        {
            // The scrolling strip, half an item beyond its ends.
            const CVec2 corner = DeploymentBar::TopLeft(*m_abilityList);
            // With a corner at 50, a box of 40 and a strip 560 wide, the clip starts at 30 and is
            // 600 wide. The left edge is held at 0 so that it never starts off the screen.
            DeploymentBar::RenderClipped({m_abilityList}, std::max(0.0f, corner.x - 0.5f * box), corner.y,
                                         2.0f * m_abilityList->GetHalfWidth() + box,
                                         2.0f * m_abilityList->GetHalfHeight());
            DeploymentBar::RenderEach({m_abilityLeft, m_abilityRight});
        }
        else
        {
            // An unpaged strip needs no clipping, and its page buttons are hidden, so they are not
            // drawn here.
            m_abilityList->Render(true);
        }
    }
    DeploymentBar::RenderEach({m_title, m_info});
    if (m_agentList != nullptr)
    {
        // Clipped to the list's own bounds, which hides agents scrolled past either end; the
        // arrows are drawn afterwards, outside the clip.
        const CVec2 corner = DeploymentBar::TopLeft(*m_agentList);
        DeploymentBar::RenderClipped({m_agentList}, corner.x, corner.y, 2.0f * m_agentList->GetHalfWidth(),
                                     2.0f * m_agentList->GetHalfHeight());
    }
    DeploymentBar::RenderEach({m_agentPrevious, m_agentNext});
}

void CAbilitiesSelectionScreen_Tablet::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // Scroll positions fall as a list moves forward: from 0, the next button leads to -9 for
    // agents or -14 for abilities, and the previous button adds the same amount back. The last
    // case forces the rebuild, so it happens even when the owned sum equals the cache.
    if (button == m_info)
        DeploymentBar::ShowHelp(*this);
    else if ((button == m_agentPrevious || button == m_agentNext) && m_agentList != nullptr)
        m_agentList->SetScrollPosition(m_agentList->GetScrollPosition() +
                                       (button == m_agentPrevious ? kAgentPage : -kAgentPage));
    else if ((button == m_abilityLeft || button == m_abilityRight) && m_abilityList != nullptr)
        m_abilityList->SetScrollPosition(m_abilityList->GetScrollPosition() +
                                         (button == m_abilityLeft ? kVisibleAbilities : -kVisibleAbilities));
    else if (DeploymentBar::RebuildsAgentsOn(button->GetName()))
        BuildAgentList(true);
}

void CAbilitiesSelectionScreen_Tablet::OnItemTapped(CDynamicScroller *list, int index)
{
    // After Uninit both list members are null, so the extra null test keeps a null list from
    // matching one of them.
    if (list == m_abilityList && list != nullptr)
    {
        // Once the helper reports the tap as taken, the touches are cleared so that the same
        // finger is not read again as other input.
        if (DeploymentBar::TapAbility(m_pSystemPointers, *list, index) && m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
    else if (list == m_agentList && list != nullptr)
        DeploymentBar::TapAgent(m_pSystemPointers, m_parent, *list, index);
}

void CAbilitiesSelectionScreen_Tablet::OnItemDraggedOut(CDynamicScroller *list, int index)
{
    if (list == m_agentList && list != nullptr)
        DeploymentBar::DragAgent(m_pSystemPointers, m_parent, *list, index, BlockedAreas());
}

std::vector<PlacementScreen::tArea> CAbilitiesSelectionScreen_Tablet::BlockedAreas() const
{
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    const SSpriteInfo *back = m_pTextureManager != nullptr
                                  ? m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kBackground)
                                  : nullptr;
    const float g = back != nullptr ? back->height : 0.0f;
    // Each area is left, right, top, bottom. With a height of 768 and a strip of 100, the first
    // covers y 618 to 668, directly above the strip, and the second is the top left corner.
    // Without the background frame the first area drops to the bottom edge.
    return {{0.0f, 60.0f, height - 50.0f - g, height - g}, {0.0f, 50.0f, 0.0f, 40.0f}};
}
