/*
 * Runs the screen where players gather before an open starts: a sliding panel with the player
 * list, prizes and round times, a token balance below it, and a forward button that switches
 * between JOIN and QUIT. Process drives the states from waiting for the open's view, through the
 * opening slide, to running. Manager updates and join or leave results meet in
 * OnOpenManagerUpdated, which marks the player columns stale and redraws the texts and the forward
 * button. Joining goes from Forward to a confirmation popup, then PayIn, then ProcessPayIn, which
 * must get the charge record saved before it spends tokens and sends the join request.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>

namespace OpenStagingLayout
{
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBodyFont = "verodizu_24";
constexpr const char *kRowFont = "verodizu_22_black_stroke";
constexpr const char *kJoinFolder = "Assets/JSON/UILayout/QX Open/";
constexpr const char *kJoinCompound = "join_qx_open_button.json";
constexpr const char *kQuitFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kQuitCompound = "leave_button.json";
// In strftime terms this gives weekday, month, day, 24-hour time and zone, such as "Sat Mar 07
// 18:30 UTC".
constexpr const char *kTimePattern = "%a %b %d %H:%M %Z";
// Tested as a bit in a prize's type, so a prize with other bits set as well still counts as a
// badge.
constexpr std::uint32_t kBadgePrizeType = 4096;
constexpr std::uint32_t kBadgeDisplayType = 3;
constexpr float kListWidth = 300.0f;
constexpr float kListHeight = 180.0f;
// Ten rows of 18 make 180, exactly the list's height, so a full column fits without vertical
// scrolling.
constexpr float kRowHeight = 18.0f;
// A pay-in whose profile save never runs is given up after this much frame time.
constexpr float kPayInSaveLimit = 10.0f;

float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }

float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }

// The server time is signed. A negative value is raised to 0 before the cast, since -1 turned into
// an unsigned number would be a time in the very far future.
std::uint64_t ServerNow()
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
}

// Accepts a null quad and hands the colour back whether or not it was applied.
CRGBA Quad(CColouredQuad *quad, const CRGBA &colour)
{
    if (quad != nullptr)
        quad->SetColour(colour, CColouredQuad::kAllCorners);
    return colour;
}
} // namespace OpenStagingLayout

// The label may be null; the row then shows just its background. The index is the row's place
// within its own column, and its parity picks the stripe colour. The colours are copied in, so a
// later change to the screen's colours does not reach rows that already exist.
COpenPlayerListItem::COpenPlayerListItem(CTextObject *label, const SColours &colours, std::uint32_t index)
      : CUIListItem(kWidth, kHeight), m_label(label), m_colours(colours), m_index(index)
{
    m_background = new CColouredQuad(0.0f, 0.0f, kWidth, kHeight);
    m_background->SetColourRGBA(60, 85, 130, 255, CColouredQuad::kAllCorners);
    AddChild(m_background);
    if (m_label != nullptr)
    {
        // A list item's origin is its centre.
        m_label->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        // Half the width to the left of the centre is the row's left edge, so the text starts 3
        // units inside it. SetLabel takes the same 3 units off the width it allows.
        m_label->SetPosition(3.0f - kWidth / 2.0f, 0.0f);
        m_label->SetScale(0.85f, 0.85f);
        AddChild(m_label);
    }
    RefreshLook();
}

// The flags have to be stored before RefreshLook, which reads them. The look is refreshed even
// when the text is unchanged, because SetLabel returns early in that case while the local or
// removed state may still have changed.
void COpenPlayerListItem::SetPlayer(const std::string &id, const std::string &label, bool local, bool removed)
{
    m_playerId = id;
    m_local = local;
    m_removed = removed;
    SetLabel(label);
    RefreshLook();
}

// Compares with the full text, not with the shortened one on show, so a refresh with the same name
// skips the measuring. A name that was cut would otherwise differ from its label every time and be
// measured again.
void COpenPlayerListItem::SetLabel(const std::string &text)
{
    if (m_label == nullptr || text == m_fullLabel)
        return;
    m_fullLabel = text;
    CTextObject *label = m_label;
    // Measuring writes each candidate into the visible label and rebuilds its vertices, because
    // the width depends on the font and the scale. The label is left holding whichever candidate
    // was tried last, so the chosen text must be set again afterwards.
    const auto measure = [label](const std::string &candidate)
    {
        label->SetText(candidate);
        label->RefreshVertices();
        return label->GetScaledWidth();
    };
    m_label->SetText(TournamentOpenRules::CutToWidth(text, kWidth - 3.0f, measure));
}

// Removed wins over everything: such a row loses both its stripe and the local player's text
// colour. Otherwise rows 0, 2, 4 take the even colour and 1, 3, 5 the odd one, and the local flag
// affects the text alone.
void COpenPlayerListItem::RefreshLook()
{
    if (m_removed)
    {
        OpenStagingLayout::Quad(m_background, m_colours.removedBackground);
        if (m_label != nullptr)
            m_label->SetColour(m_colours.removedText);
        return;
    }
    OpenStagingLayout::Quad(m_background, m_index % 2 == 0 ? m_colours.even : m_colours.odd);
    if (m_label != nullptr)
        m_label->SetColour(m_local ? m_colours.local : CRGBA(255, 255, 255, 255));
}

// The nested list is built when its column first comes into view, so rows can still be null here.
void CTourPlayerColumnListItem::Update(const GameTime &time)
{
    CUIListItem::Update(time);
    if (rows != nullptr)
        rows->Update(time, true);
}

// Asks for a fresh bank balance as soon as the screen is made, ahead of Init. A missing bundle or
// bank is tolerated.
CTournamentOpenSubScreen_StagingArea::CTournamentOpenSubScreen_StagingArea(CGameSystemPointers *bundle)
      : CTournamentOpenSubScreen_Base(kName, bundle)
{
    CBankData *bank = bundle != nullptr ? bundle->m_pBankData[0] : nullptr;
    if (bank != nullptr)
        bank->Refresh(bundle->m_pEventManager);
}

// The children go first, so the list lets go of its share of the scroller before the last share is
// released here.
CTournamentOpenSubScreen_StagingArea::~CTournamentOpenSubScreen_StagingArea()
{
    m_root.DeleteChildren();
    m_scroller.reset();
}

void CTournamentOpenSubScreen_StagingArea::RequestAssets()
{
    CTournamentOpenSubScreen_Base::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Texture, "qx_open_badges");
}

// The order matters: the colours and the capacity are read from the manager before BuildPanel,
// because the column layout is computed from the capacity, and the bars and player rows take their
// colours when they are built. The screen then stays in eSub_Waiting until Process sees the view
// loaded.
void CTournamentOpenSubScreen_StagingArea::Init(IScreenData *data)
{
    CTournamentOpenSubScreen_Base::Init(data);
    if (!IsUsable())
        return;
    StartUsingAsset(CAssetBag::eAssetType_Texture, GetThemeSheet());
    m_targetCopy = m_pHost->GetTargetScreen();
    if (m_pEventManager != nullptr)
    {
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::JoinOpenResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveOpenResultEvent>::Subscribe(m_pEventManager);
    }
    const TournamentSeason::SSeason &season = m_openManager->GetCurrentSeason();
    m_colours.even = season.list_colour_0;
    m_colours.odd = season.list_colour_1;
    m_colours.local = season.brackets_local_winner_line_colour;
    m_capacity = TournamentOpenRules::Capacity(m_openManager->GetCurrentOpen().stages);
    BuildPanel();
    BuildTokensBar();
    UpdateVisualisation();
    m_subState = eSub_Waiting;
    m_pHost->RequestServiceUpdate();
}

// Positions are relative to the panel's centre, so left and top are negative halves of its size.
// The scroller, the arrows and the right part are all placed from the list's left edge and top, so
// moving the list moves them too.
void CTournamentOpenSubScreen_StagingArea::BuildPanel()
{
    m_panel = BuildSlidingPanel(m_root, kPanelWidth, kPanelHeight);
    const float left = -kPanelWidth / 2.0f;
    const float top = -kPanelHeight / 2.0f;
    if (m_pTextureManager != nullptr)
    {
        const std::string folder = GetThemeLayoutFolder() + "UI/";
        for (const bool right : {false, true})
        {
            SCompoundSprite *layout = m_pTextureManager->LoadCompound(folder, right ? "qx_open_panel_bg_02.json"
                                                                                    : "qx_open_panel_bg_01.json");
            // A missing layout costs just that half of the background; the rest of the panel is
            // still built.
            if (layout == nullptr)
                continue;
            auto *half = new CCompoundSprite(CVec2(), layout, nullptr);
            // The right half is drawn mirrored through a scale of -1, which can make its scaled
            // width negative; fabs keeps the half width usable for both sides. For a half 200
            // wide, the left one is centred 105 in from the panel's left edge and the right one
            // 105 in from its right edge.
            half->SetScale(right ? -1.0f : 1.0f, 1.0f);
            const float halfWidth = std::fabs(half->GetScaledWidth()) / 2.0f;
            half->SetPosition(right ? kPanelWidth / 2.0f - 5.0f - halfWidth : left + 5.0f + halfWidth,
                              top + 6.0f + std::fabs(half->GetScaledHeight()) / 2.0f);
            m_panel->AddChild(half);
        }
    }

    m_titleText = AddText(m_panel, OpenStagingLayout::kTitleFont,
                          StringHelper::Format("TAVROCK OPEN %d", m_openManager->GetCurrentOpen().index + 1), 0.0f,
                          top + 8.0f, 1.25f);
    RegisterText("title", m_titleText);

    // The players: the waiting line, the columns of ten and the arrows.
    const float playersX = left + 170.0f;
    const float playersTop = top + 50.0f;
    m_waitingText =
        AddText(m_panel, OpenStagingLayout::kTitleFont, "x/x PLAYERS WAITING...", playersX, playersTop - 8.0f, 0.8f);
    RegisterText("players_waiting", m_waitingText);
    const float listLeft = playersX - OpenStagingLayout::kListWidth / 2.0f;
    const float listTop = playersTop + 13.0f;
    // Each cell of this list is a whole column of players, as tall as the list itself, laid out in
    // a single row that scrolls sideways. The clip rectangle hides the columns outside the 300 by
    // 180 area.
    m_columnList = new CUIList(this, listLeft, listTop, OpenStagingLayout::kListWidth, OpenStagingLayout::kListHeight);
    m_columnList->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_columnList->m_fillOrder = 1;
    m_columnList->m_rows = 1;
    m_columnList->m_cellWidth = kColumnWidth;
    m_columnList->m_cellHeight = OpenStagingLayout::kListHeight;
    m_columnList->SetClipRect(true, 0.0f, 0.0f, OpenStagingLayout::kListWidth, OpenStagingLayout::kListHeight);
    m_panel->AddChild(m_columnList);
    const TournamentOpenRules::SColumnLayout layout = TournamentOpenRules::ColumnLayout(m_capacity);
    // The columns start out empty. RefreshPlayerColumns gives each one its rows the first time it
    // is in view, so a large open does not create every row up front.
    for (std::uint32_t c = 0; c < layout.columns; ++c)
        m_columnList->AddItem(new CTourPlayerColumnListItem(kColumnWidth, OpenStagingLayout::kListHeight));
    // The spacer is a plain list item, so the dynamic casts to a column give null for it and the
    // refresh passes over it. It still takes up a cell and counts in GetItemCount, and so in the
    // scroll limits.
    if (layout.spacer)
        m_columnList->AddItem(new CUIListItem(kColumnWidth, OpenStagingLayout::kListHeight));
    m_columnList->Relayout();
    // The list and this screen share ownership of the scroller. Both shares have to go before it
    // is destroyed, which Uninit and the destructor see to.
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, true, false));
    m_scroller->m_snapToCells = true;
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 40.0f, 0.0f);
    // Up to three items fit side by side in the list, so there is nothing to scroll to.
    m_scroller->m_locked = layout.items <= 3;
    m_columnList->AddController(m_scroller);
    // The middle item at the list's centre.
    m_scroller->SetOffset(-(static_cast<float>(layout.startItem) - 1.0f) * kColumnWidth, 0.0f);
    m_scroller->OnListChanged(m_columnList);
    m_scroller->AddListener(this);

    // Without a texture manager there are no arrows and both pointers stay null, which is why
    // OnScrollOffsetChanged checks them.
    if (m_pTextureManager != nullptr)
    {
        const std::string sheet = GetThemeSheet();
        for (const bool right : {false, true})
        {
            // HandleButton recognises the arrows by these names, so a change here needs the same
            // change there.
            auto *arrow =
                new CSpriteButton(m_pInput, right ? "scroll_right" : "scroll_left",
                                  m_pTextureManager->GetSpriteInfoPtr(sheet, right ? "right_arrow" : "left_arrow"),
                                  true, right ? listLeft + OpenStagingLayout::kListWidth + 8.0f : listLeft - 8.0f,
                                  listTop + OpenStagingLayout::kListHeight / 2.0f);
            arrow->AddDelegate({0xF, eButtonEvent_Clicked, this});
            m_panel->AddChild(arrow);
            AddButton(arrow);
            // Kept so that Uninit can take the arrows off the screen's button list before the
            // panel that holds them is deleted.
            m_buttons.push_back(arrow);
            (right ? m_rightArrow : m_leftArrow) = arrow;
        }
    }

    // The right part: prizes and stages.
    const float rightLeft = listLeft + OpenStagingLayout::kListWidth + 20.0f;
    // The list starts 20 units in from the panel's left edge and is 300 wide, and a gap of 20
    // follows. With 6 units left free at the right edge, this part gets the panel width minus 346.
    const float rightWidth = kPanelWidth / 2.0f - rightLeft - 6.0f;
    const float rightCentre = rightLeft + rightWidth / 2.0f;
    BuildPrizes(rightCentre, top + 42.0f);
    BuildStages(rightCentre, top + 161.0f, rightWidth - 10.0f);
}

// Puts the badges in two columns, with the tier's name under each. One tier can give several
// badges, and a tier without any takes up no place.
void CTournamentOpenSubScreen_StagingArea::BuildPrizes(float centreX, float top)
{
    AddText(m_panel, OpenStagingLayout::kTitleFont, "PRIZES", centreX, top, 0.8f);
    std::uint32_t entry = 0;
    const std::vector<TournamentSeason::SPrizeTier> &tiers = m_openManager->GetCurrentOpen().prizeTiers;
    for (std::uint32_t tier = 0; tier < tiers.size(); ++tier)
    {
        for (const SPrizeInfo &prize : m_openManager->GetPrizesForTier(tier))
        {
            if ((prize.type & OpenStagingLayout::kBadgePrizeType) == 0)
                continue;
            SBadgeWinData badge;
            badge.id = prize.name;
            badge.type = "qx_open";
            CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(
                badge, m_pSystemPointers,
                m_pFontManager != nullptr ? m_pFontManager->GetFont(OpenStagingLayout::kBodyFont) : nullptr,
                OpenStagingLayout::kBadgeDisplayType, 0, std::string(), false);
            // A badge that cannot be displayed raises the assert and is passed over. The entry
            // counter does not move, so the next badge takes its place and leaves no hole.
            if (display == nullptr)
            {
                QXAssert(false, "bad badge");
                continue;
            }
            // Entry 0 stands 27.5 left of the centre and entry 1 27.5 right of it. Entry 2 is back
            // on the left, 46 lower, because entry / 2 is an integer division.
            const float x = centreX + (static_cast<float>(entry % 2) - 0.5f) * 55.0f;
            const float y = top + 32.0f + static_cast<float>(entry / 2) * 46.0f;
            display->SetPosition(x, y);
            display->SetScale(0.6f, 0.6f);
            m_panel->AddChild(display);
            AddText(m_panel, OpenStagingLayout::kTitleFont, StringHelper::ToUpper(tiers[tier].name), x, y + 16.0f,
                    0.5f);
            ++entry;
        }
    }
}

// Just the frame is built here: three touching bars with fixed names. The time texts start empty
// and are filled by UpdateVisualisation, which matches them by index to the manager's stage start
// times.
void CTournamentOpenSubScreen_StagingArea::BuildStages(float centreX, float top, float width)
{
    AddText(m_panel, OpenStagingLayout::kTitleFont, "ROUNDS", centreX, top - 8.0f, 0.8f);
    const char *names[3] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // The bars begin at 10, 32 and 54 below top. Each is 22 high, so adding 11 gives the
        // centre that the quad needs.
        const float barTop = top + 10.0f + 22.0f * static_cast<float>(i);
        // A quad stands centred on its position.
        auto *bar = new CColouredQuad(centreX, barTop + 11.0f, width, 22.0f);
        OpenStagingLayout::Quad(bar, i == 1 ? m_colours.odd : m_colours.even);
        m_panel->AddChild(bar);
        AddText(m_panel, OpenStagingLayout::kTitleFont, names[i], centreX, barTop - 2.0f, 0.65f);
        m_stageTexts[i] = AddText(m_panel, OpenStagingLayout::kBodyFont, std::string(), centreX, barTop + 10.0f, 0.75f);
        RegisterText("stage_" + std::to_string(i), m_stageTexts[i]);
    }
}

// The bar hangs on the root rather than on the panel, so it does not slide with it. It stays
// hidden until the opening has finished, and eSub_Closing hides it again.
void CTournamentOpenSubScreen_StagingArea::BuildTokensBar()
{
    m_tokensBar = new CBasePositionableObject();
    m_tokensBar->SetPosition(std::floor(OpenStagingLayout::Width() / 2.0f), OpenStagingLayout::Height() - 25.0f);
    m_tokensBar->SetShown(false);
    m_root.AddChild(m_tokensBar);
    m_tokensLabel = PopupParts::MakeText(m_pFontManager, OpenStagingLayout::kBodyFont,
                                         "You have: ", SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_tokensBar->AddChild(m_tokensLabel);
    m_tokensValue = new CValueDisplay(
        0, m_pFontManager != nullptr ? m_pFontManager->GetFont(OpenStagingLayout::kBodyFont) : nullptr,
        m_pSystemPointers, 0, 1, 15, "", "", false);
    m_tokensBar->AddChild(m_tokensValue);
    LayoutTokensBar();
}

// Runs every frame, since the balance gets wider or narrower as its digits change. It returns
// early until all three parts exist.
void CTournamentOpenSubScreen_StagingArea::LayoutTokensBar()
{
    if (m_tokensBar == nullptr || m_tokensLabel == nullptr || m_tokensValue == nullptr)
        return;
    const float label = m_tokensLabel->GetScaledWidth();
    const float value = m_tokensValue->GetScaledWidth();
    // "You have: " and the value centred together on the screen.
    const float shift = (label - value) / 2.0f;
    // The label is right-aligned and the value is placed by its centre. With a label 80 wide and a
    // value 20 wide, shift is 30: the label runs from -54 to 26 and the value from 30 to 50,
    // leaving a gap of 4.
    m_tokensLabel->SetPosition(shift - 4.0f, 0.0f);
    m_tokensValue->SetPosition(shift + value / 2.0f, 0.0f);
}

// Without a bank the balance reads as 0.
std::int32_t CTournamentOpenSubScreen_StagingArea::GetTokens() const
{
    CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr;
    return bank != nullptr
               ? bank->GetCurrency(CTournamentOpenManager::kOpenWallet, CTournamentOpenManager::kOpenCurrency)
               : 0;
}

// The arrows are removed from the button list while they still exist; DeleteChildren then destroys
// them with the panel. Clearing the raw pointers afterwards matters because later calls, such as
// OnOpenManagerUpdated, use null to tell that there is nothing left to refresh.
void CTournamentOpenSubScreen_StagingArea::Uninit()
{
    CZorbsBaseScreen::Uninit();
    for (CSpriteButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    m_root.DeleteChildren();
    // The list held the other share of the scroller, which reports to this screen.
    m_scroller.reset();
    m_panel = m_tokensBar = nullptr;
    m_columnList = nullptr;
    m_waitingText = m_titleText = m_tokensLabel = nullptr;
    m_tokensValue = nullptr;
    m_leftArrow = m_rightArrow = nullptr;
    m_stageTexts = {};
    m_pPendingButton = nullptr;
}

void CTournamentOpenSubScreen_StagingArea::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pHost != nullptr)
        m_pHost->ShowBackButton(false, false);
}

// Animations advance first, then the screen checks that it can still be used. Everything below
// that check relies on the open manager, so it must not move above it.
void CTournamentOpenSubScreen_StagingArea::Process(const GameTime &time)
{
    CBaseScreen::Process(time);
    const float dt = time.elapsed;
    m_root.ProcessAll(dt);
    m_transitions->Update(dt);
    m_helper->Process(time);
    if (CloseWhenUnusable())
        return;
    switch (m_subState)
    {
    // The slide starts once the view has loaded, and the visible columns are refreshed in the same
    // frame so that the panel comes in with its players.
    case eSub_Waiting:
        if (m_openManager->IsViewLoaded())
        {
            m_subState = eSub_Opening;
            m_nextSubState = eSub_Running;
            m_helper->Start(m_openingGroup, 1.0f);
            RefreshPlayerColumns();
        }
        break;
    case eSub_Opening:
        // The balance appears and the touches are cleared in the frame the slide ends, so a touch
        // held over from the animation is not carried into the running state.
        if (!m_helper->IsGroupRunning(m_openingGroup))
        {
            if (m_tokensBar != nullptr)
                m_tokensBar->SetShown(true);
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_subState = m_nextSubState;
        }
        break;
    case eSub_Closing:
        if (m_tokensBar != nullptr)
            m_tokensBar->SetShown(false);
        if (!m_helper->IsGroupRunning(m_closingGroup) && m_pInput != nullptr)
            m_pInput->ResetTouches();
        break;
    default:
        break;
    }
    ProcessPayIn(dt);
    // The flag is set by Forward, which has hidden the button by then. If the alert could not be
    // opened at all, no such child is found and the next pass here brings the button back just the
    // same.
    if (m_tokensAlertOpen && (m_pHost == nullptr || m_pHost->FindChildScreen(CAlertScreen::kName) == nullptr))
    {
        // The alert closed: the way in shows again.
        m_tokensAlertOpen = false;
        if (m_pHost != nullptr && m_subState == eSub_Running)
            m_pHost->ShowForwardButton(false, false);
    }
    if (m_tokensValue != nullptr)
        m_tokensValue->SetValue(GetTokens());
    LayoutTokensBar();
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        // The pointer is cleared before the handler runs, so one tap is handled once, and a button
        // set pending by the handler would not be wiped.
        CFlashingButton *button = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleButton(button);
    }
}

// Buttons work in each state while the screen is usable, but the list can be dragged only when
// running.
void CTournamentOpenSubScreen_StagingArea::HandleInput(const GameTime &time)
{
    if (!IsUsable())
        return;
    ProcessButtons(this);
    if (m_subState == eSub_Running && m_columnList != nullptr)
        m_columnList->Update(time, true);
}

void CTournamentOpenSubScreen_StagingArea::Draw() { m_root.Render(true); }

// Marks every column stale but refreshes just those in view. The others keep the mark and are
// brought up to date when scrolling reveals them.
void CTournamentOpenSubScreen_StagingArea::OnOpenManagerUpdated()
{
    if (!IsUsable() || m_columnList == nullptr)
        return;
    for (CUIListItem *item : m_columnList->GetItems())
        if (auto *column = dynamic_cast<CTourPlayerColumnListItem *>(item))
            column->needsRefresh = true;
    UpdateVisualisation();
}

void CTournamentOpenSubScreen_StagingArea::UpdateVisualisation()
{
    CTournamentOpenSubScreen_Base::UpdateVisualisation();
    if (!IsUsable())
        return;
    const std::uint64_t now = OpenStagingLayout::ServerNow();
    // This list can be shorter than the three stage texts. A missing entry is treated as start
    // time 0 and shows "-".
    const std::vector<std::uint64_t> starts = m_openManager->GetStageStartTimes();
    for (std::size_t i = 0; i < m_stageTexts.size(); ++i)
    {
        if (m_stageTexts[i] == nullptr)
            continue;
        const std::uint64_t start = i < starts.size() ? starts[i] : 0;
        // A stage without its tournament yet has no time to show.
        m_stageTexts[i]->SetText(
            start == 0 ? std::string("-")
                       : TournamentTime::GetTimeText(m_pLoc, start, now,
                                                     Tournament::Settings::qxopen_show_countdown_time_seconds,
                                                     OpenStagingLayout::kTimePattern, true));
    }
    if (m_waitingText != nullptr)
        m_waitingText->SetText(StringHelper::Format("%d/%d PLAYERS WAITING...",
                                                    static_cast<int>(m_openManager->GetOpenView().playerInfo.size()),
                                                    static_cast<int>(m_capacity)));
    RefreshPlayerColumns();
    UpdateForwardButton();
}

// Gives null both for an index past the end and for the spacer, so a caller has one check to make.
CTourPlayerColumnListItem *CTournamentOpenSubScreen_StagingArea::GetColumn(std::uint32_t column) const
{
    if (m_columnList == nullptr || column >= static_cast<std::uint32_t>(m_columnList->GetItemCount()))
        return nullptr;
    return dynamic_cast<CTourPlayerColumnListItem *>(m_columnList->GetItem(static_cast<int>(column)));
}

// Two separate steps for a column in view: its rows are built once, then filled whenever the
// column is marked stale. A column that was never in view has neither.
void CTournamentOpenSubScreen_StagingArea::RefreshPlayerColumns()
{
    if (m_columnList == nullptr)
        return;
    for (int i = 0; i < m_columnList->GetItemCount(); ++i)
    {
        auto *column = dynamic_cast<CTourPlayerColumnListItem *>(m_columnList->GetItem(i));
        if (column == nullptr || !IsColumnInView(static_cast<std::uint32_t>(i)))
            continue;
        if (column->rows == nullptr)
        {
            column->rows = BuildPlayerColumn(static_cast<std::uint32_t>(i));
            column->AddChild(column->rows);
        }
        if (column->needsRefresh)
            RefreshPlayerColumn(static_cast<std::uint32_t>(i));
    }
}

// Creates the full number of rows even in a last column that is not full, and hides those beyond
// the open's capacity. RefreshPlayerColumn can therefore fill every row by index without asking
// how many are visible.
CUIList *CTournamentOpenSubScreen_StagingArea::BuildPlayerColumn(std::uint32_t column)
{
    // From the column item's centre to its top-left corner.
    auto *rows = new CUIList(this, 1.0f - kColumnWidth / 2.0f, -OpenStagingLayout::kListHeight / 2.0f, kColumnWidth,
                             OpenStagingLayout::kListHeight);
    rows->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    rows->m_fillOrder = 0;
    rows->m_columns = 1;
    rows->m_cellWidth = kColumnWidth;
    rows->m_cellHeight = OpenStagingLayout::kRowHeight;
    rows->m_drawOutsideArea = true;
    const std::uint32_t visible = TournamentOpenRules::VisibleRows(m_capacity, column);
    for (std::uint32_t i = 0; i < TournamentOpenRules::kRowsPerColumn; ++i)
    {
        CTextObject *label = PopupParts::MakeText(m_pFontManager, OpenStagingLayout::kRowFont, std::string(),
                                                  SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        auto *row = new COpenPlayerListItem(label, m_colours, i);
        row->SetShown(i < visible);
        rows->AddItem(row);
    }
    rows->Relayout();
    return rows;
}

// Returns false when the column is missing or has no rows yet. The stale mark is then left alone,
// so the data is still filled in once the rows exist.
bool CTournamentOpenSubScreen_StagingArea::RefreshPlayerColumn(std::uint32_t column)
{
    CTourPlayerColumnListItem *item = GetColumn(column);
    if (item == nullptr || item->rows == nullptr)
        return false;
    const std::vector<std::string> ids = m_openManager->GetOpenView().players;
    const std::map<std::string, Tournament::SOpenPlayerInfo> players = m_openManager->GetOpenView().playerInfo;
    const std::array<TournamentOpenRules::SRow, TournamentOpenRules::kRowsPerColumn> rows =
        TournamentOpenRules::ColumnRows(ids, players, column, SignedInPlayer());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        if (auto *row = dynamic_cast<COpenPlayerListItem *>(item->rows->GetItem(static_cast<int>(i))))
            row->SetPlayer(rows[i].id, rows[i].label, rows[i].local, rows[i].removed);
    item->needsRefresh = false;
    return true;
}

bool CTournamentOpenSubScreen_StagingArea::IsColumnInView(std::uint32_t column) const
{
    if (!m_scroller)
        return false;
    // A column only touching the list's edge is out of view.
    const float left = static_cast<float>(column) * kColumnWidth + m_scroller->GetOffset().x;
    // With columns 100 wide and an offset of -100, column 1 starts at 0 and is in view. Column 0
    // ends at 0 and column 4 starts at 300, so both are out; the half unit absorbs rounding in the
    // offset.
    return left < OpenStagingLayout::kListWidth - 0.5f && left + kColumnWidth > 0.5f;
}

// Measures the scroll in columns from the starting position, where the result is 0. With a start
// item of 4 the list opens at -3 columns; scrolled fully back to offset 0 it gives 3, and
// scrolling towards later columns gives negative values.
float CTournamentOpenSubScreen_StagingArea::GetScrollItems() const
{
    if (!m_scroller || m_columnList == nullptr)
        return 0.0f;
    const float start = static_cast<float>(TournamentOpenRules::ColumnLayout(m_capacity).startItem);
    return m_scroller->GetOffset().x / kColumnWidth + (start - 1.0f);
}

// Positive items move the content right and show earlier columns. With 7 items the lowest offset
// is -4 columns, as three stay visible: from -3 columns, a step of -3 would reach -6 and is held
// at -4. With three items or fewer the range shrinks to 0.
void CTournamentOpenSubScreen_StagingArea::ScrollByItems(float items)
{
    if (!m_scroller || m_columnList == nullptr)
        return;
    const float count = static_cast<float>(m_columnList->GetItemCount());
    const float lowest = -std::max(0.0f, count - 3.0f) * kColumnWidth;
    const float target = std::clamp(m_scroller->GetOffset().x + items * kColumnWidth, lowest, 0.0f);
    m_scroller->ScrollTo(target, 0.0f, 0.25f, false);
}

void CTournamentOpenSubScreen_StagingArea::OnScrollOffsetChanged(CUIList *list, float x, float y)
{
    (void)list;
    (void)x;
    (void)y;
    if (m_columnList == nullptr)
        return;
    // The arrows' strength follows the distance from the starting position, and the same factor
    // goes to all four colour components.
    const auto [left, right] =
        TournamentOpenRules::ArrowScales(static_cast<std::uint32_t>(m_columnList->GetItemCount()), GetScrollItems());
    const float leftScale[4] = {left, left, left, left};
    const float rightScale[4] = {right, right, right, right};
    if (m_leftArrow != nullptr)
        m_leftArrow->SetColourScale(leftScale);
    if (m_rightArrow != nullptr)
        m_rightArrow->SetColourScale(rightScale);
    // Scrolling may have brought in a column that has no rows yet or is stale, so the visible ones
    // are refreshed here too.
    RefreshPlayerColumns();
}

std::string CTournamentOpenSubScreen_StagingArea::SignedInPlayer() const
{
    return QXSession::Instance()->GetUserID().qxapiID;
}

// Looked up afresh on each call, so the price and percentage follow the server's clock. Forward
// and PayIn both take a percent of 0 to mean that no entry can be bought now.
TournamentSeason::SStagedEntry CTournamentOpenSubScreen_StagingArea::CurrentWindow() const
{
    return m_openManager != nullptr ? m_openManager->GetCurrentEntry(OpenStagingLayout::ServerNow())
                                    : TournamentSeason::SStagedEntry();
}

// Changes the button's look and price, not whether it is shown; the callers show or hide it
// themselves.
void CTournamentOpenSubScreen_StagingArea::ShowJoinLook()
{
    if (m_pHost != nullptr)
        m_pHost->SetForwardButtonLook(OpenStagingLayout::kJoinFolder, OpenStagingLayout::kJoinCompound, "JOIN",
                                      std::to_string(CurrentWindow().cost));
}

void CTournamentOpenSubScreen_StagingArea::ShowQuitLook()
{
    if (m_pHost != nullptr)
        m_pHost->SetForwardButtonLook(OpenStagingLayout::kQuitFolder, OpenStagingLayout::kQuitCompound, "QUIT",
                                      std::string());
}

// Does nothing while a pay-in waits for its save. The player is not in the view yet at that point,
// so an update from the manager would otherwise put JOIN back over the QUIT look set by PayIn.
void CTournamentOpenSubScreen_StagingArea::UpdateForwardButton()
{
    if (m_pHost == nullptr || m_payIn.active)
        return;
    const Tournament::SOpenViewData &view = m_openManager->GetOpenView();
    const auto found = view.playerInfo.find(SignedInPlayer());
    // An entry with an empty user id does not count as a record of the player, and the status is
    // then passed as 0.
    const bool record = found != view.playerInfo.end() && !found->second.userID.empty();
    const TournamentSeason::SStagedEntry window = CurrentWindow();
    const TournamentOpenRules::EForward look =
        TournamentOpenRules::ForwardLook(record, record ? found->second.status : 0, view.playerInfo.size(),
                                         view.maximumPlayers, static_cast<std::uint32_t>(std::max(window.percent, 0)));
    switch (look)
    {
    case TournamentOpenRules::EForward::eJoinShown:
        ShowJoinLook();
        m_pHost->ShowForwardButton(false, false);
        break;
    case TournamentOpenRules::EForward::eJoinHidden:
        ShowJoinLook();
        m_pHost->HideForwardButton(false, false);
        break;
    case TournamentOpenRules::EForward::eHidden:
        m_pHost->HideForwardButton(false, false);
        break;
    case TournamentOpenRules::EForward::eQuitShown:
        ShowQuitLook();
        m_pHost->ShowForwardButton(false, false);
        break;
    }
}

// The id goes along twice, once as a key such as LOC_ID_321 and once to fetch the text itself.
// Without a localiser the result is empty.
std::string CTournamentOpenSubScreen_StagingArea::FormatText(std::uint32_t id,
                                                             const std::vector<LocFormat::SArgument> &args) const
{
    if (m_pLoc == nullptr)
        return {};
    return m_pLoc->FormatChecked(("LOC_ID_" + std::to_string(id)).c_str(), m_pLoc->GetText(id), args);
}

// Does nothing when there is no parent or the alert screen cannot be made, and does not report
// that to the caller.
void CTournamentOpenSubScreen_StagingArea::OpenAlert(std::uint32_t title, const std::string &message)
{
    CBaseScreen *parent = GetParent();
    CZorbsBaseScreen *alert =
        parent != nullptr
            ? GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
            : nullptr;
    if (alert == nullptr)
        return;
    SAlertScreenData data(nullptr, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(), message);
    parent->AddScreen(alert, &data, 0, kPopupPriority);
}

// The suffix ends up in the names of the popup's buttons: "_Entry" makes its yes button
// "ConfirmYes_Entry", which HandleButton looks for. That is how one popup type serves both joining
// and leaving.
void CTournamentOpenSubScreen_StagingArea::OpenConfirmation(std::uint32_t title, const std::string &message,
                                                            const std::string &suffix)
{
    CBaseScreen *parent = GetParent();
    CZorbsBaseScreen *popup =
        parent != nullptr
            ? GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
            : nullptr;
    if (popup == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(), message);
    data.sButtonNameSuffix = suffix;
    parent->AddScreen(popup, &data, 0, kPopupPriority);
}

// The button is hidden first, and each way out has its own route to bring it back: HandleButton
// when a popup is answered with no, Process when a token alert closes, and the pay-in or join
// result after a yes. With no entry window it stays hidden until the next UpdateForwardButton.
void CTournamentOpenSubScreen_StagingArea::Forward()
{
    if (!IsUsable())
        return;
    const bool joined = m_openManager->GetOpenView().playerInfo.count(SignedInPlayer()) != 0;
    m_pHost->HideForwardButton(false, false);
    if (joined)
    {
        OpenConfirmation(330, m_pLoc != nullptr ? m_pLoc->GetText(331) : std::string(), "_Leave");
        return;
    }
    const TournamentSeason::SStagedEntry window = CurrentWindow();
    if (window.percent == 0)
        return;
    // The cost is checked before the player is asked, so the confirmation is offered only for an
    // entry they can pay. PayIn checks again, because the window or the balance may change while
    // the popup is open.
    switch (TournamentOpenRules::CheckCost(GetTokens(), window.cost))
    {
    case TournamentOpenRules::ECost::eTooLarge:
        QX_PRINT("Open entry cost %llu is above what open tokens can hold; entry refused",
                 static_cast<unsigned long long>(window.cost));
        OpenAlert(324, m_pLoc != nullptr ? m_pLoc->GetText(325) : std::string());
        m_tokensAlertOpen = true;
        break;
    case TournamentOpenRules::ECost::eTooFew:
        OpenAlert(318, m_pLoc != nullptr ? m_pLoc->GetText(319) : std::string());
        m_tokensAlertOpen = true;
        break;
    case TournamentOpenRules::ECost::eAffordable:
        OpenConfirmation(320, FormatText(321, {LocFormat::SArgument(static_cast<int>(window.cost))}), "_Entry");
        break;
    }
}

void CTournamentOpenSubScreen_StagingArea::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    m_lastButtonName = button->GetName();
    // A popup's answer comes after its own flash; the popup's button goes with the popup.
    const bool answer = m_lastButtonName.rfind("Confirm", 0) == 0 || m_lastButtonName.rfind("Alert", 0) == 0;
    // A flashing button is only remembered here, and Process acts on it once the flash is over. A
    // second tap before then replaces the first.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button); flashing != nullptr && !answer)
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Picks the action by the button's name alone; a null button gives an empty name and matches
// nothing. Answering no to either popup shows the forward button that Forward had hidden.
void CTournamentOpenSubScreen_StagingArea::HandleButton(CBaseButton *button)
{
    const std::string name = button != nullptr ? button->GetName() : std::string();
    if (name == "scroll_left")
        ScrollByItems(3.0f);
    else if (name == "scroll_right")
        ScrollByItems(-3.0f);
    else if (name == "ConfirmYes_Entry")
        PayIn();
    else if (name == "ConfirmYes_Leave")
        Leave();
    else if ((name == "ConfirmNo_Entry" || name == "ConfirmNo_Leave") && m_pHost != nullptr)
        m_pHost->ShowForwardButton(false, false);
}

// Checks everything again, then takes a snapshot of the purchase and files the charge. No tokens
// are spent here; that is left to ProcessPayIn. A pay-in already under way makes a second call
// return, so a repeated yes cannot charge twice.
void CTournamentOpenSubScreen_StagingArea::PayIn()
{
    if (!IsUsable() || m_payIn.active)
        return;
    const TournamentSeason::SStagedEntry window = CurrentWindow();
    if (window.percent == 0)
    {
        QXAssert(false, "Currenty entry is zero");
        return;
    }
    const std::int32_t previous = GetTokens();
    const TournamentOpenRules::ECost check = TournamentOpenRules::CheckCost(previous, window.cost);
    if (check == TournamentOpenRules::ECost::eTooLarge)
    {
        QX_PRINT("Open entry cost %llu is above what open tokens can hold; entry refused",
                 static_cast<unsigned long long>(window.cost));
        return;
    }
    if (check == TournamentOpenRules::ECost::eTooFew)
    {
        QXAssert(false, "Not enough tokens, but this should have been caught already...");
        return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    if (profile == nullptr || m_pSystemPointers->m_pBankData[0] == nullptr)
        return;
    const TournamentSeason::SSeasonStage &open = m_openManager->GetCurrentOpen();
    // All the values are fixed at this moment, because the save may need several frames and the
    // current window can change meanwhile. The price agreed to, its percentage and its start time
    // therefore stay together through to the join request.
    m_payIn = SPayIn();
    m_payIn.active = true;
    m_payIn.openId = open.id;
    m_payIn.seasonId = open.seasonId;
    m_payIn.windowStart = window.startTime;
    m_payIn.cost = static_cast<std::int32_t>(window.cost);
    m_payIn.previous = previous;
    m_payIn.percent = static_cast<std::uint64_t>(std::max(window.percent, 0));
    m_payIn.rank = TournamentOpenRules::JoinRank(m_openManager->GetOpenView().maximumPlayers,
                                                 m_openManager->GetOpenView().players.size());
    // The charge is on file before anything is spent: a failed join is refunded from it, once.
    profile->RecordOpenEntryCharge(m_payIn.openId, m_payIn.windowStart, window.cost);
    profile->MarkDirty();
    ShowQuitLook();
    // The first attempt is made at once with no time added, so when the save succeeds the whole
    // pay-in finishes within this call.
    ProcessPayIn(0.0f);
}

// Called by PayIn and then every frame while a pay-in is active. It ends in one of two ways: the
// charge is saved and the tokens are spent, or 10 seconds of frame time pass and the join is given
// up with the balance untouched.
void CTournamentOpenSubScreen_StagingArea::ProcessPayIn(float dt)
{
    if (!m_payIn.active)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    CBankData *bank = m_pSystemPointers->m_pBankData[0];
    m_payIn.waited += dt;
    // The charge's save does not wait for the wall-clock second another save ran in; one that does not run
    // (saving disabled, no file access) is tried again each frame until the limit.
    const bool saved = profile != nullptr && profile->SaveAtOnce(m_pSystemPointers->m_pFileIO, nullptr);
    if (!saved && m_payIn.waited < OpenStagingLayout::kPayInSaveLimit)
        return;
    // Cleared before either outcome, so the spending below runs at most once for each pay-in.
    m_payIn.active = false;
    // A save that ran is not enough; its write must also have succeeded. The order of the tests
    // matters: saved is false for a null profile, so the profile is not read in that case.
    if (!saved || profile->HasLastWriteFailed() || bank == nullptr)
    {
        QX_PRINT("Open entry: the charge record could not be saved; nothing was spent");
        ShowJoinLook();
        if (m_pHost != nullptr)
            m_pHost->ShowForwardButton(false, false);
        OpenAlert(324, m_pLoc != nullptr ? m_pLoc->GetText(325) : std::string());
        return;
    }
    // Worked out from the snapshot: 10 tokens before and a cost of 3 leave 7. The same number goes
    // to the analytics event and to the bank, which is given the new balance rather than the
    // difference.
    const std::int32_t remaining = m_payIn.previous - m_payIn.cost;
    AnalyticsEventBuilder event("CurrencySpend");
    event.AddAnalyticsString("Currency", "OpenTokens")
        .AddAnalyticsString("Description", "Bought into open")
        .AddAnalyticsInt("Cost", m_payIn.cost)
        .AddAnalyticsInt("Remaining", remaining)
        .AddAnalyticsInt("Previous", m_payIn.previous);
    QFAnalytics::Instance()->LogEvent(event, true, 1, 2);
    bank->SetCurrency(bank->GetAccountHolder(), CTournamentOpenManager::kOpenWallet,
                      CTournamentOpenManager::kOpenCurrency, remaining, true);
    // Sent last, once the charge is on file and the balance is lowered. The answer arrives later
    // as a JoinOpenResultEvent.
    Tournament::JoinOpen(m_pEventManager, {m_payIn.seasonId, m_payIn.openId}, m_payIn.rank, m_payIn.percent,
                         m_payIn.windowStart);
}

// Sends the leave request and then cleans up locally without waiting for the answer. The active
// tournament is left only if the service's context holds an id, and this happens before the reset.
void CTournamentOpenSubScreen_StagingArea::Leave()
{
    if (!IsUsable())
        return;
    Tournament::LeaveOpen(m_pEventManager,
                          {m_openManager->GetCurrentOpen().seasonId, m_openManager->GetCurrentOpen().id});
    if (Tournament::CService *service = m_pSystemPointers->m_pTournamentService)
    {
        if (!service->GetOpenContext().publicData->id.empty())
            service->LeaveActiveOpenTournament();
        service->ResetOpenTournament(true);
    }
}

void CTournamentOpenSubScreen_StagingArea::HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
}

// There are three outcomes. An error puts JOIN back and shows the same alert as a failed save. A
// refusal without an error shows its own alert and leaves the button to the refresh below. A
// success shows QUIT, resets the service's open tournament and tells the player when the first
// stage starts.
void CTournamentOpenSubScreen_StagingArea::HandleEvent(Tournament::JoinOpenResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || !IsUsable())
        return;
    if (event->m_error != nullptr)
    {
        ShowJoinLook();
        m_pHost->ShowForwardButton(false, false);
        OpenAlert(324, m_pLoc != nullptr ? m_pLoc->GetText(325) : std::string());
    }
    else if (!event->m_success)
        OpenAlert(326, m_pLoc != nullptr ? m_pLoc->GetText(327) : std::string());
    else
    {
        ShowQuitLook();
        m_pHost->ShowForwardButton(false, false);
        if (Tournament::CService *service = m_pSystemPointers->m_pTournamentService)
            service->ResetOpenTournament(true);
        const std::vector<TournamentSeason::SStageInfo> &stages = m_openManager->GetCurrentOpen().stages;
        // An open without stages passes 0 as its start time, since front() on an empty vector is
        // undefined.
        const std::string when = TournamentTime::GetTimeText(
            m_pLoc, stages.empty() ? 0 : stages.front().startTime, OpenStagingLayout::ServerNow(),
            Tournament::Settings::qxopen_show_countdown_time_seconds, OpenStagingLayout::kTimePattern, false);
        OpenAlert(322, FormatText(323, {LocFormat::SArgument(when)}));
    }
    // Runs after all three outcomes, so the player list and the forward button end up matching the
    // manager's view, even where a branch above has just set the button.
    OnOpenManagerUpdated();
}

// The result itself is not read. The list and the button are redrawn from the manager's current
// view, whether or not leaving succeeded.
void CTournamentOpenSubScreen_StagingArea::HandleEvent(Tournament::LeaveOpenResultEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    OnOpenManagerUpdated();
}
