/*
 * Builds, draws and steers the match widgets that hang under one root: live figures, round banner,
 * wave queues and, in a card match, the hand. Input reaches the hand by two paths, button events
 * through ButtonPressed and the raw touch through HandleHandInput, and both open the fan, select
 * cards and swap the rules button for the bin. Playing a card collects what the placement screen
 * needs, puts the hand away and adds that screen; ReturnHand brings the hand back. The HUD holds
 * plain pointers to the hand and its buttons, so the destructor withdraws them before the root
 * deletes its children.
 */
#include "Game/UI/Screens/Match/GameHudWidgets.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/Match/LiveStatsDisplay.h"
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float kHudPlacementPriority = -2.0f;
constexpr float kHudSpyEdge = 15.0f;
constexpr float kHudSpyY = 40.0f;
constexpr float kHudSpyFaceCamY = 100.0f;
constexpr float kCardPanelTime = 0.2f;
constexpr float kHudLiveStatsInset = 10.0f;
constexpr float kHudLiveStatsY = 28.0f;
constexpr float kHudSentQueueY = 90.0f;

// The phone's card panel slides in from the local side's edge by its width as it pops in.
void SlideCardPanel(CPoppingObject *panel, float t, float from)
{
    panel->SetX(std::round(from * panel->GetWidth() * (1.0f - t)));
}

// SetApply is given a function of panel and t alone, so each direction has its own wrapper that
// fixes the sign.
void SlideCardPanelFromLeft(CPoppingObject *panel, float t)
{
    SlideCardPanel(panel, t, -1.0f);
}

void SlideCardPanelFromRight(CPoppingObject *panel, float t)
{
    SlideCardPanel(panel, t, 1.0f);
}
} // namespace

// Creates whatever the match data allows. Without a valid local side, its pointers or its profile,
// the root stays empty and the other methods see a null hand.
CGameHudWidgets::CGameHudWidgets(CGameHudScreen &hud, const SGameHudData &data)
    : m_hud(hud), m_data(data), m_root(std::make_unique<CBasePositionableObject>())
{
    // Made before the early returns, because Process and Draw use it without a null test.
    m_effects = new NHud::HudEffectDisplay(hud.m_pTransitions, hud.m_pEventManager);
    const std::int32_t local = data.localSide;
    if (local != 0 && local != 1)
        return;
    CGameSystemPointers *own = data.bundles[static_cast<std::size_t>(local)];
    CGame *opponent = data.games[static_cast<std::size_t>(1 - local)];
    if (own == nullptr || own->m_pGameProfile == nullptr)
        return;
    const float centreX = hud.BoardCentreX();

    const std::array<float, 4> &bounds = hud.GetBoardBounds();
    // The audience figures of a live match at the top corner of the local side's far end.
    if (hud.HasLiveOpponent())
    {
        m_liveStats = new CLiveStatsDisplay(own, local == 0 ? 2 : 1, 255);
        m_liveStats->SetPosition(std::round(local == 0 ? bounds[1] - kHudLiveStatsInset : bounds[0] + kHudLiveStatsInset),
                                 kHudLiveStatsY);
        m_root->AddChild(m_liveStats);
    }
    m_roundBanner = new CRoundStartDisplay(own);
    // A sudden death round of 0 or less leaves the banner's own limit alone.
    if (own->m_pGameRules != nullptr && own->m_pGameRules->m_values.suddenDeathRound > 0)
        m_roundBanner->m_roundLimit = own->m_pGameRules->m_values.suddenDeathRound;
    // Over the middle of the local board (in a sandbox the right one): between the boards the strip of sent
    // waves stands, and the banner would run under its boxes.
    const bool sandbox = own->m_pGameRules != nullptr && own->m_pGameRules->m_values.sandboxGame == 1;
    const std::array<float, 4> &board = hud.GetPanelArea();
    // With bounds from 0 to 960 and the centre at 480, a sandbox banner stands at 480 + 240 = 720,
    // the middle of the right board. Otherwise it is centred on the panel area: 0 to 480 gives
    // 240.
    const float bannerX = sandbox ? centreX + (bounds[1] - bounds[0]) / 4.0f : (board[0] + board[1]) / 2.0f;
    m_roundBanner->SetPosition(std::round(bannerX), std::round((bounds[2] + bounds[3]) * 0.4f));
    m_root->AddChild(m_roundBanner);
    if (opponent != nullptr)
    {
        m_sentQueue = new ZorbSpawnQueue(own, opponent);
        m_sentQueue->SetPosition(centreX, kHudSentQueueY);
        m_root->AddChild(m_sentQueue);
    }
    CGame *ownGame = data.games[static_cast<std::size_t>(local)];
    if (data.packet != nullptr && data.packet->spyUsed && ownGame != nullptr)
    {
        // At the far edge of the opponent's half, lower when the face camera takes the corner.
        const bool faceCam = own->m_pProfile != nullptr && own->m_pProfile->IsFaceCamCommentaryOn();
        // Built like the sent queue but on the local side's own game, and just when the packet
        // says a spy was used.
        m_spyQueue = new ZorbSpawnQueue(own, ownGame);
        m_spyQueue->SetPosition(std::round(local == 1 ? bounds[0] + kHudSpyEdge : bounds[1] - kHudSpyEdge),
                                faceCam ? kHudSpyFaceCamY : kHudSpyY);
        m_root->AddChild(m_spyQueue);
    }
    if (own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCards)
        BuildHand(own, opponent, local);
}

// Makes the hand, places it and registers its buttons with the HUD. The caller has already checked
// own and its profile; the opponent may be null, and then the hand gets no opposing side or round
// manager.
void CGameHudWidgets::BuildHand(CGameSystemPointers *own, CGame *opponent, std::int32_t local)
{
    std::array<const SBattleCardInfo *, CardHandHolder::kSlotCount> cards {};
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i] = own->m_pGameProfile->GetHandCard(i);
    CGameSystemPointers *opponentSide = opponent != nullptr ? opponent->GetSide() : nullptr;
    // Falls back on the HUD's default input when none is in use yet.
    CInput *input = m_hud.GetInputInUse() != nullptr ? m_hud.GetInputInUse() : m_hud.m_pInput;
    m_hand = new CardHandHolder(own, opponentSide != nullptr ? opponentSide->m_pRoundManager : nullptr,
                                m_hud.m_pTextureManager, input, &m_hud, cards, own->m_pGameProfile->GetNextCard(),
                                static_cast<std::uint8_t>(local));
    // Inside the outer board edge of the local half, at the bottom.
    const std::array<float, 4> &bounds = m_hud.GetBoardBounds();
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    const float screenHeight = static_cast<float>(metrics->logicalHeight);
    // A board that reaches the window's edge or past it would take the hand's outer end with it: the hand keeps
    // inside the window's usable width.
    const float reach = m_hand->GetOuterReach() + kCardWindowMargin;
    // Takes whichever limit lies further inside. In a window 960 wide with no safe area inset and
    // a reach of 100, side 1's hand can stand no further right than 860, even if its board ends at
    // 1000.
    const float x = local == 1 ? std::min(bounds[1] - kCardInset,
                                          static_cast<float>(metrics->logicalWidth) - metrics->safeAreaInsets[1] - reach)
                               : std::max(bounds[0] + kCardInset, metrics->safeAreaInsets[0] + reach);
    m_cardContainer = new CBasePositionableObject();
    // On a phone the height is measured from the board's bottom or the screen's, whichever is
    // higher up. On a tablet it is always the screen's.
    m_cardContainer->SetPosition(std::round(x), std::round(tablet ? screenHeight - kTabletCardLift
                                                                  : std::min(bounds[3], screenHeight) - kPhoneCardLift));
    m_root->AddChild(m_cardContainer);
    if (tablet)
    {
        // The hand leaves its container for the root, where the container put it.
        m_cardContainer->AddChild(m_hand);
        // Read while the container is still the parent. After SetParent the container's offset
        // would be missing and the hand would jump.
        const CVec3 at = m_hand->GetAccumulatedPosition();
        m_hand->SetParent(m_root.get());
        m_hand->SetPosition(at.x, at.y);
    }
    else
    {
        m_cardPanel = new CPoppingObject(m_hud.m_pTransitions, ePoppingState_Shown, eTransition_BackOut,
                                         eTransition_QuadOut, kCardPanelTime);
        // The slide distance is a multiple of the panel's width, so without this the panel would
        // not travel by the width of the hand.
        m_cardPanel->SetWidth(m_hand->m_width);
        m_cardContainer->AddChild(m_cardPanel);
        ResetPanelSlide();
        m_cardPanel->SetState(ePoppingState_Shown);
        m_cardPanel->AddChild(m_hand);
    }
    // The destructor removes these same buttons again, so the two loops have to stay in step.
    for (CBaseButton *button : m_hand->GetButtons())
        m_hud.AddButton(button);
    m_hud.SetCardHand(m_hand);
}

// Called before the pops in this class, so that the panel slides towards the local side's edge
// whatever function it was last given. Tablets have no panel, and there it does nothing.
void CGameHudWidgets::ResetPanelSlide()
{
    if (m_cardPanel != nullptr)
        m_cardPanel->SetApply(m_data.localSide == 1 ? &SlideCardPanelFromRight : &SlideCardPanelFromLeft);
}

// Gives a card's position as it is with the panel at rest. During a slide the panel's offset is
// taken off again: a card seen at -150 with the panel at -200 is reported at 50. Without a hand
// the result is a default vector.
CVec2 CGameHudWidgets::GetCardPosition(std::size_t slot) const
{
    if (m_hand == nullptr)
        return CVec2();
    const CVec2 at = m_hand->GetCardPosition(slot);
    if (m_cardPanel == nullptr || m_cardPanel->GetState() == ePoppingState_Shown)
        return at;
    return CVec2(at.x - m_cardPanel->GetPosition().x, at.y);
}

// Slides the rules button out and the bin in while the hand is in use. HandleHandInput reverses
// this once the touch has left the cards.
void CGameHudWidgets::OfferBin()
{
    if (CPoppingObject *slider = m_hud.GetRulesSlider())
        slider->PopOut();
    if (CPoppingObject *bin = m_hud.GetBin())
        bin->PopIn();
}

// Follows the raw touch on each input step, which covers hovering and leaving the hand, for which
// no button event is handled here.
void CGameHudWidgets::HandleHandInput(CInput *input)
{
    if (m_hand == nullptr || input == nullptr)
        return;
    const bool hovering = input->IsTouchInState(0, CInput::eTouchState_Hovering);
    const bool held = input->IsTouchInState(0, CInput::eTouchState_Down);
    const CVec2 hover = input->GetTouchPos(0, CInput::eTouchValue_Hover);
    const CVec2 current = input->GetTouchPos(0, CInput::eTouchValue_Current);
    if (hovering && (m_hand->HitTest(hover) || m_hand->HitTestCards(hover)))
    {
        if (CPoppingObject *slider = m_hud.GetRulesSlider())
            slider->PopOut();
        // The card is chosen before Open is called, so the hover that opens the fan selects
        // nothing and a later step picks the card.
        if (m_hand->IsOpen())
            m_hand->SelectCard(m_hand->FindCardAt(hover.x, hover.y));
        m_hand->Open();
        if (CPoppingObject *bin = m_hud.GetBin())
            bin->PopIn();
    }
    else if (!held || !(m_hand->HitTest(current) || m_hand->HitTestCards(current)))
    {
        // A finger still on a card keeps it: its drag out of the fan plays it.
        m_hand->SelectCard(nullptr);
        if (CPoppingObject *bin = m_hud.GetBin())
            bin->PopOut();
        if (CPoppingObject *slider = m_hud.GetRulesSlider())
            slider->PopIn();
    }
    // Tests where the new touch began, so a touch started outside closes the fan, while one that
    // began on the hand and moved away does not.
    if (m_hand->IsOpen() && input->IsTouchInState(0, CInput::eTouchState_Began) &&
        !m_hand->HitTest(input->GetTouchPos(0, CInput::eTouchValue_Start)))
        m_hand->Close();
}

// Acts on a panel that is fully shown or fully hidden. A press in the middle of a slide closes the
// fan and leaves the slide to finish. The hand must exist, which ButtonPressed has checked.
void CGameHudWidgets::ToggleCardPanel()
{
    m_hand->Close();
    if (m_cardPanel == nullptr)
        return;
    if (m_cardPanel->GetState() == ePoppingState_Shown)
    {
        ResetPanelSlide();
        m_cardPanel->PopOut();
        // Cards that have slid away must not take touches; the other branch enables them again
        // before the panel comes in.
        m_hand->DisableButtons();
    }
    else if (m_cardPanel->GetState() == ePoppingState_Hidden)
    {
        m_hand->EnableButtons();
        m_hand->ShowCardButtons();
        ResetPanelSlide();
        m_cardPanel->PopIn();
    }
}

// The counterpart of PlayCard: makes the cards usable and visible again and slides the phone panel
// back in. On a tablet the buttons are all there is to restore.
void CGameHudWidgets::ReturnHand()
{
    if (m_hand == nullptr)
        return;
    m_hand->EnableButtons();
    m_hand->ShowCardButtons();
    if (m_cardPanel == nullptr)
        return;
    ResetPanelSlide();
    m_cardPanel->PopIn();
}

CCashDisplay *CGameHudWidgets::GetCash() const
{
    return m_hud.GetCashDisplay();
}

// The hand is below the root, so everything the HUD holds of it is withdrawn before DeleteChildren
// runs. Doing it later would ask a deleted hand for its buttons.
CGameHudWidgets::~CGameHudWidgets()
{
    if (m_hand != nullptr)
        m_hud.SetCardHand(nullptr);
    for (CBaseButton *button : m_hand != nullptr ? m_hand->GetButtons() : std::vector<CBaseButton *>())
        m_hud.RemoveButton(button);
    m_root->DeleteChildren();
    // The effects are not a child of the root and need their own delete.
    delete m_effects;
}

void CGameHudWidgets::Process(float dt)
{
    m_root->ProcessAll(dt);
    m_effects->Process(dt);
}

// The effects come last and so are drawn over the widgets.
void CGameHudWidgets::Draw()
{
    m_root->Render(true);
    m_effects->Render(true);
}

// Hands a card to the placement screen, after a tap or a drag. It gives up before touching the
// hand if the slot is empty, there is no local side or no screen is available, so a failed attempt
// leaves the cards usable.
void CGameHudWidgets::PlayCard(CBaseButton *card, bool tapped)
{
    const std::int32_t slot = m_hand->GetCardIndex(card);
    const std::int32_t local = m_data.localSide;
    if (slot < 0 || m_hand->GetCard(static_cast<std::size_t>(slot)) == nullptr || (local != 0 && local != 1))
        return;
    CGameSystemPointers *own = m_data.bundles[static_cast<std::size_t>(local)];
    CZorbsBaseScreen *screen = GetScreenForParadigm(BattleCardPlacementScreen::kName, GetDeviceUserInterfaceParadigm(), own);
    if (screen == nullptr)
        return;
    BattleCardPlacementScreenData data;
    data.input = m_hud.GetInputInUse() != nullptr ? m_hud.GetInputInUse() : m_hud.m_pInput;
    // Position and angle are read before the hand closes and the panel slides out, so the
    // placement screen gets the card where the player saw it.
    data.handPosition = m_hand->GetCardPosition(static_cast<std::size_t>(slot));
    data.card = m_hand->GetCard(static_cast<std::size_t>(slot));
    data.opponentGame = m_data.games[static_cast<std::size_t>(1 - local)];
    data.hand = m_hand;
    data.handPanel = m_cardPanel;
    data.trashPanel = m_hud.GetBin();
    data.trashBin = m_hud.GetBinSprite();
    data.handSlot = slot;
    data.inputMode = tapped ? 1 : 0;
    if (const CBasePositionableObject *button = m_hand->GetCardButton(static_cast<std::size_t>(slot)))
        data.handAngle = button->GetAngle();
    // The buttons stay disabled while the card is being placed; ReturnHand enables them again.
    m_hand->DisableButtons();
    m_hand->Close();
    if (m_cardPanel != nullptr)
    {
        ResetPanelSlide();
        m_cardPanel->PopOut();
    }
    m_hud.AddPanel(screen, &data, kHudPlacementPriority);
}

// Returns true for a button of the hand even when the event changes nothing. The HUD then marks
// the touch as used, so it does not fall through to the board.
bool CGameHudWidgets::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (m_hand == nullptr || button == nullptr)
        return false;
    const std::string &name = button->GetName();
    const CVec2 at = info.touch != nullptr ? info.touch->current : CVec2();
    if (name == CardHandHolder::kToggleButtonName)
    {
        if (info.event == eButtonEvent_Clicked)
            ToggleCardPanel();
        return true;
    }
    if (name == CardHandHolder::kHolderButtonName)
    {
        // Over a card the holder stands back, and the card's own button decides what the touch
        // does.
        if (m_hand->HitTestCards(at))
            return true;
        const bool wasOpen = m_hand->IsOpen();
        if (wasOpen)
            m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        m_hand->Open();
        OfferBin();
        return true;
    }
    if (name != CardHandHolder::kCardButtonName)
        return false;
    switch (info.event)
    {
    case eButtonEvent_Pressed:
    {
        // Remembered before Open changes it. A press on a closed hand opens the fan without
        // selecting, so a quick first tap does not play a card the player has hardly seen.
        const bool wasOpen = m_hand->IsOpen();
        m_hand->Open();
        OfferBin();
        if (wasOpen)
            m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        break;
    }
    case eButtonEvent_MovedInside:
        if (m_hand->IsOpen())
        {
            m_hand->Open();
            // A finger pulling the selected card out of the fan keeps it, even over a neighbour's button.
            const bool pullingOut = info.touch != nullptr && m_hand->GetSelected() != nullptr &&
                                    m_hand->IsDragOut(info.touch->start, info.touch->current, m_hand->GetSelected());
            if (!pullingOut)
                m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        }
        break;
    case eButtonEvent_Clicked:
        // Playing by tap needs a selected card and a release on that same card. Letting go over a
        // neighbour plays nothing.
        if (m_hand->GetSelected() != nullptr && m_hand->IsOnSelectedCard(at))
            PlayCard(m_hand->GetSelected(), true);
        break;
    case eButtonEvent_DraggedOut:
        // Leaving the button is not enough: the path from start to current must count as a drag
        // out of the fan for the selected card.
        if (info.touch != nullptr && m_hand->GetSelected() != nullptr &&
            m_hand->IsDragOut(info.touch->start, info.touch->current, m_hand->GetSelected()))
            PlayCard(m_hand->GetSelected(), false);
        break;
    default:
        break;
    }
    return true;
}
