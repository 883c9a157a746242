/*
 * Builds and runs a bar of two vertical lists, agents on the left and abilities on the right, in a
 * strip at the right edge of the screen. Init hangs the sprites, buttons and lists on m_root,
 * fills the lists and subscribes to five tower events, whose handlers rebuild one or both lists
 * from scratch. Process moves the tree and then updates the page buttons and agent states, while
 * Draw renders the pieces one by one. Taps and drags come back through the scroller delegate and
 * go on to DeploymentBar. The scroll positions live in file-level variables, so they outlast a
 * single screen object.
 */
#include "Game/UI/Screens/Match/Widescreen/AbilitiesSelectionScreen_Phone5.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>

namespace
{
constexpr std::uint32_t kAswTouchMask = 0xF;
constexpr float kAswDragCone = 20.0f;
constexpr float kAswListMargin = -1.5f;

// Where the lists were left, for the next widescreen bar.
float g_aswAgentPosition = 0.0f;
float g_aswAbilityPosition = 0.0f;
} // namespace

CAbilitiesSelectionScreen_Phone5::CAbilitiesSelectionScreen_Phone5(CGameSystemPointers *bundle)
      : CZorbsBaseScreen(DeploymentBar::kName, bundle)
{
}

CAbilitiesSelectionScreen_Phone5::~CAbilitiesSelectionScreen_Phone5()
{
    // The subscriptions last beyond Uninit and end here. A tower event arriving in between finds
    // null list pointers, and the build methods return at once.
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(nullptr);
    m_root.DeleteChildren();
}

void CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions()
{
    g_aswAgentPosition = 0.0f;
    g_aswAbilityPosition = 0.0f;
}

void CAbilitiesSelectionScreen_Phone5::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kLargeFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kAgentFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, DeploymentBar::kSheet);
}

void CAbilitiesSelectionScreen_Phone5::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A null record, or one of another type, makes the cast give null and leaves m_parent as it
    // was.
    if (const auto *record = dynamic_cast<SAbilitiesSelectionData *>(data))
        m_parent = record->parent;
    // Without textures nothing is built or subscribed. The null checks in Process, HandleInput and
    // Draw rely on the members still being null in that case.
    if (m_pTextureManager == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    m_boxFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kBox);
    m_redFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kRedBox);
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    // The distance between items, on whole units: a box 40 high gives 54, and a list of five items
    // is then 270 high. Without the box frame it is 0.
    const float pitch = std::round(boxHeight * 1.35f);

    m_hud = new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kHud));
    const float hudWidth = m_hud->GetScaledWidth();
    const float hudHalfH = m_hud->GetScaledHeight() * 0.5f;
    // Positions are centres, so half the sprite's size is taken off to make the strip touch the
    // right and bottom edges.
    m_hud->SetPosition(width - hudWidth * 0.5f, height - hudHalfH);
    m_root.AddChild(m_hud);

    m_info = new CSpriteButton(m_pInput, DeploymentBar::kInfo,
                               m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "play_pause_bg_button"), true,
                               0.0f, 0.0f);
    // Stands left of the strip, a tenth of its own size away from the strip and from the bottom
    // edge: at 40 wide its centre is 24 left of the strip.
    m_info->SetPosition(width - hudWidth - m_info->GetScaledWidth() / 10.0f - m_info->GetScaledWidth() * 0.5f,
                        height - m_info->GetScaledHeight() / 10.0f - m_info->GetScaledHeight() * 0.5f);
    m_info->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "info_icon")));
    m_info->AddDelegate({kAswTouchMask, eButtonEvent_Clicked, this});
    AddButton(m_info);
    m_root.AddChild(m_info);

    // Offsets from the strip's centre, as the headers are its children. A strip 120 wide gives -24
    // and 30; the lists below use the same two factors to stand under their headers.
    const std::array<std::pair<float, const char *>, 2> headers = {
        {{-std::trunc(0.2f * hudWidth), "agents_icon"}, {0.25f * hudWidth, "abilities_icon"}}};
    for (std::size_t i = 0; i < headers.size(); ++i)
    {
        const auto &[x, icon] = headers[i];
        auto *box = new CSprite(m_boxFrame);
        m_headers[i] = box;
        // The strip's top is at -hudHalfH. A box 40 high is centred 22 below it, which leaves a
        // gap of 2.
        box->SetPosition(x, std::trunc(0.55f * box->GetScaledHeight()) - hudHalfH);
        box->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, icon)));
        m_hud->AddChild(box);
    }

    // Five pitches high, matching kPageSize, so one press of a page button moves by one full view.
    m_agentList = new CDynamicScroller(this, 0.0f, 0.0f, pitch, 5.0f * pitch);
    m_agentList->SetPosition(-std::trunc(0.2f * hudWidth), 0.5f * pitch);
    m_abilityList = new CDynamicScroller(this, 0.0f, 0.0f, pitch, 5.0f * pitch);
    m_abilityList->SetPosition(std::trunc(0.25f * hudWidth), 0.5f * pitch);
    for (CDynamicScroller *list : {m_agentList, m_abilityList})
    {
        list->m_step = CVec2(0.0f, pitch);
        list->m_spacing = pitch;
        list->m_snapToItems = true;
        // The bounds measure the list's width (one item) across: this margin makes them -2 (items 0 to 4
        // shown) and 3 - n (the last five shown).
        list->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, kAswListMargin, 0.0f);
        list->AddDelegate(this);
        m_hud->AddChild(list);
    }
    // Sideways drags are detected on the agent list alone, the one list that OnItemDraggedOut acts
    // on.
    m_agentList->m_sideDragDetection = true;
    m_agentList->m_sideDragAngle = kAswDragCone;
    // Process and ButtonPressed pair these by index, 0 with 2 for agents and 1 with 3 for
    // abilities, so the order must not change.
    m_pages[0] = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentPrevious,
                                              "scroll_arrow_left_small", 90.0f, false, true);
    m_pages[1] = DeploymentBar::AddPageButton(*this, *m_abilityList, DeploymentBar::kAbilityPrevious,
                                              "scroll_arrow_left_small", 90.0f, false, true);
    m_pages[2] = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentNext,
                                              "scroll_arrow_right_small", 90.0f, true, true);
    m_pages[3] = DeploymentBar::AddPageButton(*this, *m_abilityList, DeploymentBar::kAbilityNext,
                                              "scroll_arrow_right_small", 90.0f, true, true);

    // Must come before the two builds, which hand these icon tables to the item builders.
    DeploymentBar::LoadIconTables(m_pSystemPointers, m_pFileIO, m_pTextureManager, m_agentIcons, m_abilityIcons);
    BuildAgentList();
    BuildAbilityList();
    // Restored once the items exist, and before Process below passes the same variables to the
    // page buttons.
    m_agentList->SetScrollPosition(g_aswAgentPosition);
    m_abilityList->SetScrollPosition(g_aswAbilityPosition);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
    // A pass over a copy of the clock with no time elapsed brings page buttons and agent states up
    // to date before the first Draw, without advancing any animation or touching the global clock.
    GameTime still = g_GameTime;
    still.elapsed = 0.0f;
    Process(still);
}

void CAbilitiesSelectionScreen_Phone5::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // These pointers do not own anything: the objects belong to m_root's tree, deleted last.
    // Clearing them first turns later calls into no-ops.
    for (CSpriteButton *&page : m_pages)
        page = nullptr;
    m_agentList = m_abilityList = nullptr;
    m_info = nullptr;
    m_headers = {};
    m_hud = nullptr;
    m_root.DeleteChildren();
}

void CAbilitiesSelectionScreen_Phone5::BuildAgentList()
{
    if (m_agentList == nullptr)
        return;
    // The list is emptied and refilled as a whole, so item indices from before a rebuild no longer
    // hold.
    DeploymentBar::DeleteAllItems(*m_agentList);
    DeploymentBar::BuildAgentItems(*m_agentList, m_pSystemPointers, m_agentIcons, m_pTextureManager,
                                   NHudText::Font(m_pFontManager, DeploymentBar::kAgentFont), false, true, false);
}

void CAbilitiesSelectionScreen_Phone5::BuildAbilityList()
{
    if (m_abilityList == nullptr)
        return;
    DeploymentBar::DeleteAllItems(*m_abilityList);
    DeploymentBar::BuildAbilityItems(*m_abilityList, m_pSystemPointers, m_abilityIcons, m_boxFrame, m_redFrame);
}

void CAbilitiesSelectionScreen_Phone5::Process(const GameTime &time)
{
    // The lists move first, so the page buttons are worked out from this frame's scroll positions.
    m_root.ProcessAll(time.elapsed);
    if (m_agentList != nullptr)
        DeploymentBar::ProcessPageButtons(*m_agentList, m_pages[0], m_pages[2], kPageSize, g_aswAgentPosition);
    if (m_abilityList != nullptr)
        DeploymentBar::ProcessPageButtons(*m_abilityList, m_pages[1], m_pages[3], kPageSize, g_aswAbilityPosition);
    // Agent states are refreshed every frame, which is why the box frames are passed here; ability
    // items receive theirs when they are built.
    if (m_agentList != nullptr)
        DeploymentBar::RefreshAgentStates(*m_agentList, m_pSystemPointers, m_boxFrame, m_redFrame);
}

void CAbilitiesSelectionScreen_Phone5::HandleInput(const GameTime &time)
{
    ProcessButtons(this);
    if (m_agentList != nullptr)
        m_agentList->HandleInput(time);
    if (m_abilityList != nullptr)
        m_abilityList->HandleInput(time);
}

void CAbilitiesSelectionScreen_Phone5::Draw()
{
    // Either pointer is null before a full Init and after Uninit.
    if (m_hud == nullptr || m_agentList == nullptr)
        return;
    m_hud->Render(false);
    // The tree is not rendered as a whole because the lists need clipping. The page buttons come
    // last and so lie on top of the items.
    DeploymentBar::RenderEach({m_info, m_headers[0], m_headers[1]});
    const CVec2 corner = DeploymentBar::TopLeft(*m_agentList);
    // One rectangle serves both lists, as they share their height and vertical position: it starts
    // at the agent list's corner and is as wide as the strip.
    DeploymentBar::RenderClipped({m_agentList, m_abilityList}, corner.x, corner.y, m_hud->GetScaledWidth(),
                                 2.0f * m_agentList->GetHalfHeight());
    DeploymentBar::RenderEach({m_pages[0], m_pages[1], m_pages[2], m_pages[3]});
}

void CAbilitiesSelectionScreen_Phone5::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // The bar's own buttons are told apart by address; a button of another origin is judged by its
    // name and may ask for the agents to be rebuilt.
    if (button == m_info)
        DeploymentBar::ShowHelp(*this);
    else if ((button == m_pages[0] || button == m_pages[2]) && m_agentList != nullptr)
        m_agentList->SetScrollPosition(DeploymentBar::PageTarget(*m_agentList, kPageSize, button == m_pages[2]));
    else if ((button == m_pages[1] || button == m_pages[3]) && m_abilityList != nullptr)
        m_abilityList->SetScrollPosition(DeploymentBar::PageTarget(*m_abilityList, kPageSize, button == m_pages[3]));
    else if (button != nullptr && DeploymentBar::RebuildsAgentsOn(button->GetName()))
        BuildAgentList();
}

void CAbilitiesSelectionScreen_Phone5::OnItemTapped(CDynamicScroller *list, int index)
{
    // The null test matters after Uninit, when the member is null and would equal a null argument.
    if (list == m_abilityList && list != nullptr)
        DeploymentBar::TapAbility(m_pSystemPointers, *list, index);
    else if (list == m_agentList && list != nullptr)
        DeploymentBar::TapAgent(m_pSystemPointers, m_parent, *list, index);
}

void CAbilitiesSelectionScreen_Phone5::OnItemDraggedOut(CDynamicScroller *list, int index)
{
    // The blocked areas are worked out anew for this drag and handed over with it.
    if (list == m_agentList && list != nullptr)
        DeploymentBar::DragAgent(m_pSystemPointers, m_parent, *list, index, BlockedAreas());
}

std::vector<PlacementScreen::tArea> CAbilitiesSelectionScreen_Phone5::BlockedAreas() const
{
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    const float hudWidth = m_hud != nullptr ? m_hud->GetScaledWidth() : 0.0f;
    const float d = static_cast<float>(GetScreenMetrics()->logicalWidth) - hudWidth;
    // Each area is left, right, top, bottom. On a 568 by 320 screen with a strip 100 wide, d is
    // 468: the strip blocks 468 to 568 over the full height, and the bottom left corner blocks 0
    // to 60 by 270 to 320.
    return {{0.0f, 60.0f, height - 50.0f, height},
            {d - 60.0f, d, height - 50.0f, height},
            {d, d + hudWidth, 0.0f, height},
            {d - 55.0f, d, 0.0f, 80.0f},
            {0.0f, 50.0f, 0.0f, 60.0f}};
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerAddedManualWeaponEvent *, bool &)
{
    // The one event that changes both columns; the other handlers rebuild a single list.
    BuildAgentList();
    BuildAbilityList();
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerRemovedEvent *, bool &) { BuildAbilityList(); }

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerRemovedManualWeaponEvent *, bool &) { BuildAbilityList(); }

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerSpawnedEvent *, bool &) { BuildAgentList(); }

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerPurchaseAgentEvent *, bool &) { BuildAgentList(); }
