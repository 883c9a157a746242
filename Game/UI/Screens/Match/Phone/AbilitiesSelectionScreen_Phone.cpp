/*
 * Runs a sliding panel with two scrolling rows as a small state machine around m_slide (0 below
 * the screen, 1 at rest) and m_slideDirection. Init builds the widgets under m_root with the panel
 * out of sight, the first Activate starts the slide in, and Process moves it and closes the screen
 * after a slide out. Input is handled only while the panel is held still; button, tap and drag
 * callbacks then pass the work to DeploymentBar and may start the slide out. The scroll positions
 * live in file-level variables, so they outlast the screen.
 */
#include "Game/UI/Screens/Match/Phone/AbilitiesSelectionScreen_Phone.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Maps/Map.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Screens/Match/GameScreen.h"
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
constexpr std::uint32_t kAspTouchMask = 0xF;
constexpr float kAspDragCone = 20.0f;
constexpr std::uint32_t kAspTouchEnded = 8;
const CRGBA kAspTitleColour{255, 234, 0, 255};

// Where the lists were left, for the next phone bar.
float g_aspAgentPosition = 0.0f;
float g_aspAbilityPosition = 0.0f;

// Does not limit t itself; Process clamps m_slide to 0..1 before it calls this.
float AspLerp(float from, float to, float t) { return from + (to - from) * t; }
} // namespace

CAbilitiesSelectionScreen_Phone::CAbilitiesSelectionScreen_Phone(CGameSystemPointers *bundle)
      : CZorbsBaseScreen(DeploymentBar::kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CAbilitiesSelectionScreen_Phone::~CAbilitiesSelectionScreen_Phone()
{
    // Counterpart of the three Subscribe calls in Init, which pass the event manager.
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(nullptr);
    // After Uninit nothing is left under m_root; this covers a screen destroyed without it.
    m_root.DeleteChildren();
}

void CAbilitiesSelectionScreen_Phone::ResetRememberedPositions()
{
    g_aspAgentPosition = 0.0f;
    g_aspAbilityPosition = 0.0f;
}

void CAbilitiesSelectionScreen_Phone::RequestAssets()
{
    // Init looks up its sprites in this sheet and asks for these fonts by the same names, so a new
    // sheet or font used there belongs here too.
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kLargeFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, DeploymentBar::kAgentFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, DeploymentBar::kSheet);
}

void CAbilitiesSelectionScreen_Phone::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data that is null or of another type leaves m_parent as it was; the parent is what board
    // taps and agent placement are passed to.
    if (const auto *record = dynamic_cast<SAbilitiesSelectionData *>(data))
        m_parent = record->parent;
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
    // Without textures no widget exists, which is why the other methods test their pointers before
    // use.
    if (m_pTextureManager == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = static_cast<float>(metrics->logicalHeight);
    m_boxFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kBox);
    m_redFrame = m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, DeploymentBar::kRedBox);
    const float boxWidth = m_boxFrame != nullptr ? m_boxFrame->width : 0.0f;
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    // Distance between item centres, also the unit of the list width: a box 50 wide gives a pitch
    // of 65 and lists 455 wide, room for seven items.
    const float pitch = std::round(boxWidth * 1.3f);

    m_background = new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, kBackground));
    // Starts a full screen height below the bottom edge, the same place Process computes for
    // m_slide 0.
    m_background->SetPosition(static_cast<float>(metrics->logicalWidth / 2), 2.0f * height);
    m_root.AddChild(m_background);
    // Children are placed from the panel's centre, so minus these halves is its left or top edge.
    const float backHalfW = m_background->GetScaledWidth() * 0.5f;
    const float backHalfH = m_background->GetScaledHeight() * 0.5f;

    m_close = new CSpriteButton(
        m_pInput, kClose, m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "close_button"), true, 0.0f, 0.0f);
    // Sits on top of the panel's left corner, outside its rectangle: with a panel of 400 by 200
    // and a button of 40 by 40 the centre is at (-180, -120), and the button's lower edge meets
    // the panel's upper one.
    m_close->SetPosition(m_close->GetScaledWidth() * 0.5f - backHalfW, -backHalfH - m_close->GetScaledHeight() * 0.5f);
    m_close->AddDelegate({kAspTouchMask, eButtonEvent_Clicked, this});
    AddButton(m_close);
    m_background->AddChild(m_close);
    m_info = new CSpriteButton(m_pInput, DeploymentBar::kInfo,
                               m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "play_pause_bg_button"), true,
                               0.0f, 0.0f);
    // Relative to the close button, its parent: half of each width plus a gap of 5.
    m_info->SetPosition(m_close->GetScaledWidth() * 0.5f + m_info->GetScaledWidth() * 0.5f + 5.0f, 0.0f);
    m_info->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "info_icon")));
    m_info->AddDelegate({kAspTouchMask, eButtonEvent_Clicked, this});
    AddButton(m_info);
    m_close->AddChild(m_info);

    const boost::shared_ptr<CFont> titleFont = NHudText::Font(m_pFontManager, DeploymentBar::kLargeFont);
    auto *agentsBox = new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "tower_name_box"));
    m_agentsBox = agentsBox;
    agentsBox->SetPosition(std::trunc(0.7f * agentsBox->GetScaledWidth()) - backHalfW,
                           -std::trunc(0.55f * agentsBox->GetScaledHeight()));
    m_background->AddChild(agentsBox);
    auto *abilitiesBox = new CSprite(m_pTextureManager->GetSpriteInfoPtr(DeploymentBar::kSheet, "tower_name_box"));
    // The box is a child of the agents box, so the parent's y is taken off to get a height
    // measured on the panel. With a panel 200 high and an agents box 40 high the parent is at -22
    // and this offset is 67, which puts the box at 45.
    abilitiesBox->SetPosition(0.0f, std::trunc(0.225f * m_background->GetScaledHeight()) - agentsBox->GetPosition().y);
    agentsBox->AddChild(abilitiesBox);
    m_agentsText = new CTextObject(titleFont, DeploymentBar::LocalText(m_pLoc, DeploymentBar::kAgentsKey, "Agents"));
    m_agentsText->SetColour(kAspTitleColour);
    agentsBox->AddChild(m_agentsText);
    // The key must match the one Uninit unregisters.
    RegisterText("Agents", m_agentsText);
    m_abilitiesText = new CTextObject(titleFont, DeploymentBar::LocalText(m_pLoc, DeploymentBar::kAbilitiesKey, "Abilities"));
    m_abilitiesText->SetColour(kAspTitleColour);
    abilitiesBox->AddChild(m_abilitiesText);
    RegisterText("Abilities", m_abilitiesText);

    const float listHeight = 1.1f * boxHeight;
    const float rowY = std::trunc(0.25f * m_background->GetScaledHeight());
    m_agentList = new CDynamicScroller(this, 0.0f, 0.0f, 7.0f * pitch, listHeight);
    // The agents' row lies a quarter of the panel's height above its centre, the abilities' row as
    // far below it.
    m_agentList->SetPosition(std::trunc(boxWidth), -rowY);
    m_abilityList = new CDynamicScroller(this, 0.0f, 0.0f, 7.0f * pitch, listHeight);
    m_abilityList->SetPosition(std::trunc(boxWidth), rowY);
    for (CDynamicScroller *list : {m_agentList, m_abilityList})
    {
        list->m_step = CVec2(pitch, 0.0f);
        list->m_spacing = pitch;
        list->m_snapToItems = true;
        // Seven whole items in view: positions from 4 - n to -3.
        list->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, kListMargin, 0.0f);
        list->AddDelegate(this);
        m_background->AddChild(list);
    }
    // Only the agents' row detects a sideways drag; OnItemDraggedOut acts on no other list.
    m_agentList->m_sideDragDetection = true;
    m_agentList->m_sideDragAngle = kAspDragCone;
    // The index order matters: 0 and 2 page the agents, 1 and 3 the abilities, and both Process
    // and ButtonPressed rely on it.
    m_pages[0] = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentPrevious,
                                              "scroll_arrow_left_small", 0.0f, false, false);
    m_pages[1] = DeploymentBar::AddPageButton(*this, *m_abilityList, DeploymentBar::kAbilityPrevious,
                                              "scroll_arrow_left_small", 0.0f, false, false);
    m_pages[2] = DeploymentBar::AddPageButton(*this, *m_agentList, DeploymentBar::kAgentNext,
                                              "scroll_arrow_right_small", 0.0f, true, false);
    m_pages[3] = DeploymentBar::AddPageButton(*this, *m_abilityList, DeploymentBar::kAbilityNext,
                                              "scroll_arrow_right_small", 0.0f, true, false);

    // The icon tables and the two box frames must be ready before the build calls below, which
    // pass them to the items.
    DeploymentBar::LoadIconTables(m_pSystemPointers, m_pFileIO, m_pTextureManager, m_agentIcons, m_abilityIcons);
    BuildAgentList();
    BuildAbilityList();
    // Restored once the items exist and before the Process call below, which hands the same
    // variables to ProcessPageButtons.
    m_agentList->SetScrollPosition(g_aspAgentPosition);
    m_abilityList->SetScrollPosition(g_aspAbilityPosition);
    m_slide = 0.0f;
    m_slideDirection = 0;
    // One pass with no elapsed time sets up the page buttons and agent states before the first
    // real frame, without moving the panel.
    GameTime still = g_GameTime;
    still.elapsed = 0.0f;
    Process(still);
}

void CAbilitiesSelectionScreen_Phone::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // These pointers do not own the widgets, which hang under m_root. They are cleared and the
    // texts unregistered before DeleteChildren, so nothing here keeps a pointer to a deleted
    // object.
    for (CSpriteButton *&page : m_pages)
        page = nullptr;
    m_agentList = m_abilityList = nullptr;
    m_close = m_info = nullptr;
    m_agentsBox = nullptr;
    m_background = nullptr;
    UnregisterText("Agents");
    UnregisterText("Abilities");
    m_agentsText = m_abilitiesText = nullptr;
    m_root.DeleteChildren();
}

void CAbilitiesSelectionScreen_Phone::Activate()
{
    CZorbsBaseScreen::Activate();
    // Only the first activation starts the slide in; a later one leaves the panel where it is.
    if (!m_activated)
    {
        m_activated = true;
        m_slideDirection = 1;
    }
}

void CAbilitiesSelectionScreen_Phone::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    // Closes at once, without the slide out.
    MarkForClose(this);
}

void CAbilitiesSelectionScreen_Phone::BuildAgentList()
{
    if (m_agentList == nullptr)
        return;
    DeploymentBar::BuildAgentItems(*m_agentList, m_pSystemPointers, m_agentIcons, m_pTextureManager,
                                   NHudText::Font(m_pFontManager, DeploymentBar::kAgentFont), true, false, false);
}

void CAbilitiesSelectionScreen_Phone::RebuildAgentList()
{
    if (m_agentList == nullptr)
        return;
    // The old items go first, so that the build starts from an empty list and no agent is listed
    // twice.
    DeploymentBar::DeleteAllItems(*m_agentList);
    BuildAgentList();
}

void CAbilitiesSelectionScreen_Phone::BuildAbilityList()
{
    if (m_abilityList == nullptr || m_pTextureManager == nullptr)
        return;
    DeploymentBar::BuildAbilityItems(*m_abilityList, m_pSystemPointers, m_abilityIcons, m_boxFrame, m_redFrame);
}

void CAbilitiesSelectionScreen_Phone::PageList(CDynamicScroller *list, bool next)
{
    // A page is six items, one fewer than the seven in view.
    if (list != nullptr)
        list->SetScrollPosition(DeploymentBar::PageTarget(*list, kPageSize, next));
}

void CAbilitiesSelectionScreen_Phone::Process(const GameTime &time)
{
    m_root.ProcessAll(time.elapsed);
    if (m_agentList != nullptr)
        DeploymentBar::ProcessPageButtons(*m_agentList, m_pages[0], m_pages[2], kPageSize, g_aspAgentPosition);
    if (m_abilityList != nullptr)
        DeploymentBar::ProcessPageButtons(*m_abilityList, m_pages[1], m_pages[3], kPageSize, g_aspAbilityPosition);
    // Done on every pass, so the agents' boxes follow the match without an event for each change.
    if (m_agentList != nullptr)
        DeploymentBar::RefreshAgentStates(*m_agentList, m_pSystemPointers, m_boxFrame, m_redFrame);
    if (m_background == nullptr)
        return;
    CBaseScreen *screens = m_pScreenManager;
    CBaseScreen *popup = screens != nullptr ? screens->FindScreen(kSpecialAgentPopup) : nullptr;
    // The popup is looked at only while the panel is held; a slide under way finishes first.
    if (m_slideDirection == 0)
    {
        // Makes room while that popup loads and comes back once it has closed (or already gone).
        if (popup != nullptr && popup->GetState() == eState_Loading && m_slide > 0.5f)
        {
            m_slideDirection = -1;
            m_steppedAside = true;
        }
        else if (m_slide < 0.5f && (popup != nullptr ? popup->GetState() == eState_Closed : m_steppedAside))
        {
            m_slideDirection = 1;
            m_steppedAside = false;
        }
        if (m_slideDirection == 0)
            return;
    }
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // A full slide takes 0.2 seconds: a frame of 0.05 adds or takes 0.25, so four frames do it.
    // The clamp makes the end values exact for the tests below.
    m_slide = std::clamp(m_slide + static_cast<float>(m_slideDirection) * time.elapsed / kSlideSeconds, 0.0f, 1.0f);
    // The panel's lower edge rests on the screen's bottom. On a screen 640 high a panel 300 high
    // rests at 490 and starts at 1280, so m_slide 0.5 puts it at 885.
    const float rest = height - m_background->GetScaledHeight() * 0.5f;
    m_background->SetPosition(m_background->GetPosition().x, AspLerp(2.0f * height, rest, m_slide));
    if ((m_slideDirection > 0 && m_slide >= 1.0f) || (m_slideDirection < 0 && m_slide <= 0.0f))
    {
        m_slideDirection = 0;
        // The height test tells the two ends apart: at rest the centre is above the bottom edge,
        // after a slide out it is a screen height below it. A panel that only stepped aside must
        // stay open to come back, so m_steppedAside prevents the close.
        if (popup == nullptr && !m_steppedAside && m_background->GetPosition().y > height)
            MarkForClose(this);
    }
}

bool CAbilitiesSelectionScreen_Phone::HitsPanel(const CVec2 &point) const
{
    // The close and info buttons stand outside the background's rectangle and need their own
    // tests, or a tap on them would count as one on the board.
    for (CSprite *part : {m_background, static_cast<CSprite *>(m_info), static_cast<CSprite *>(m_close)})
        if (part != nullptr && part->HitTest(point, 1.0f))
            return true;
    return false;
}

void CAbilitiesSelectionScreen_Phone::HandleInput(const GameTime &time)
{
    // Ignores buttons, lists and board taps alike while the panel moves.
    if (m_slideDirection != 0)
        return;
    ProcessButtons(this);
    if (m_agentList != nullptr)
        m_agentList->HandleInput(time);
    if (m_abilityList != nullptr)
        m_abilityList->HandleInput(time);
    // The state is read after the buttons and lists have had their turn, so a screen already
    // closed by then leaves the touch alone.
    if (m_pInput == nullptr || !m_pInput->IsTouchInState(0, kAspTouchEnded) || GetState() == eState_Closed ||
        GetState() == eState_Uninitialised)
        return;
    const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 end = m_pInput->GetTouchPos(0, CInput::eTouchValue_Current);
    // Both ends of the touch must miss the panel; a drag from a list onto the board, or from the
    // board onto the panel, is not a tap outside.
    if (HitsPanel(start) || HitsPanel(end))
        return;
    // A tap on the board collects what lies there, or selects, and the panel makes way.
    if (DeploymentBar::HandTapToBoard(m_parent, m_pSystemPointers, start, end))
        m_pInput->ResetTouches();
    // The panel leaves whether or not the board took the tap; only a taken tap resets the touches.
    SlideOut();
}

void CAbilitiesSelectionScreen_Phone::Draw()
{
    if (m_background == nullptr || m_agentList == nullptr)
        return;
    // Drawn back to front: panel, titles and close button, clipped lists, then the page buttons
    // over the lists.
    m_background->Render(false);
    // The close button carries the info button; the name boxes carry their texts.
    DeploymentBar::RenderEach({m_close, m_agentsBox});
    const CVec2 corner = DeploymentBar::TopLeft(*m_agentList);
    // One clip rectangle serves both lists. It starts at the agents' corner and is as high as the
    // whole panel, because the abilities' row lies half a panel height further down.
    DeploymentBar::RenderClipped({m_agentList, m_abilityList}, corner.x, corner.y, 2.0f * m_agentList->GetHalfWidth(),
                                 m_background->GetScaledHeight());
    DeploymentBar::RenderEach({m_pages[0], m_pages[1], m_pages[2], m_pages[3]});
}

// Only sets the direction; Process does the moving and the closing. Called during the slide in, it
// turns back from the current position: from 0.4 the way out takes 0.08 seconds.
void CAbilitiesSelectionScreen_Phone::SlideOut() { m_slideDirection = -1; }

void CAbilitiesSelectionScreen_Phone::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == m_close)
        SlideOut();
    else if (button == m_info)
        DeploymentBar::ShowHelp(*this);
    else if (button == m_pages[0] || button == m_pages[2])
        PageList(m_agentList, button == m_pages[2]);
    else if (button == m_pages[1] || button == m_pages[3])
        PageList(m_abilityList, button == m_pages[3]);
}

void CAbilitiesSelectionScreen_Phone::OnItemTapped(CDynamicScroller *list, int index)
{
    // Needed before the comparisons: after Uninit both members are null, so a null list would
    // match and be dereferenced.
    if (list == nullptr)
        return;
    // An ability tap leaves the bar open, while an agent tap that TapAgent accepts closes it at
    // once, without a slide.
    if (list == m_abilityList)
        DeploymentBar::TapAbility(m_pSystemPointers, *list, index);
    else if (list == m_agentList && DeploymentBar::TapAgent(m_pSystemPointers, m_parent, *list, index))
        MarkForClose(this);
}

void CAbilitiesSelectionScreen_Phone::OnItemDraggedOut(CDynamicScroller *list, int index)
{
    // A drag that DragAgent accepts slides the panel away, so the screen lives on until the slide
    // ends.
    if (list == m_agentList && list != nullptr &&
        DeploymentBar::DragAgent(m_pSystemPointers, m_parent, *list, index, BlockedAreas()))
        SlideOut();
}

std::vector<PlacementScreen::tArea> CAbilitiesSelectionScreen_Phone::BlockedAreas() const
{
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // Without a map the corners are those of the whole logical screen.
    float left = 0.0f;
    float right = static_cast<float>(GetScreenMetrics()->logicalWidth);
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pMap != nullptr)
    {
        // Where the display shows the board, as the other forms' rectangles are.
        const std::array<float, 4> shown = CGameScreen::BoardRectToScreen(this, m_pSystemPointers->m_pMap->GetBoard());
        left = shown[0];
        right = shown[1];
    }
    // Each entry is left, right, top, bottom, with y growing downwards. For a board from 0 to 960
    // on a screen 640 high the first is 0 to 60 by 590 to 640, the bottom left corner, and the
    // third is 905 to 960 by 0 to 80, the top right one.
    return {{left, left + 60.0f, height - 50.0f, height},
            {right - 60.0f, right, height - 50.0f, height},
            {right - 55.0f, right, 0.0f, 80.0f},
            {left, left + 50.0f, 0.0f, 60.0f}};
}

// The end of a round neither closes the bar nor rebuilds a list.
void CAbilitiesSelectionScreen_Phone::HandleEvent(CRoundEndedEvent *, bool &) {}

void CAbilitiesSelectionScreen_Phone::HandleEvent(CLostGameEvent *, bool &) { SlideOut(); }

// Rebuilds the whole row, since the list shows the agents the player owns; the abilities stay
// untouched.
void CAbilitiesSelectionScreen_Phone::HandleEvent(CTowerPurchaseAgentEvent *, bool &) { RebuildAgentList(); }
