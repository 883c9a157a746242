/*
 * Builds the HUD widgets for the side played on this device, steps and draws them, and turns
 * touches on the card hand into card plays. The constructor hangs the widgets below one root and
 * registers the hand's buttons with the HUD, and the destructor undoes that registration before
 * the widgets go. Button events enter through ButtonPressed, which opens the hand, selects a card
 * or passes the selected one to PlayCard, and that opens the placement screen. The match data is
 * held by reference and read again on each play, so it must outlive this object.
 */
#include "Game/Screens/Generic/Game/GameHudWidgets.h"

#include "Game/Factories/GameRules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/CardHandHolder.h"
#include "Game/Objects/UI/Game/CashDisplay.h"
#include "Game/Objects/UI/Game/LiveStatsDisplay.h"
#include "Game/Objects/UI/Game/RoundStartDisplay.h"
#include "Game/Objects/UI/HudEffects.h"
#include "Game/Objects/UI/ZorbSpawnQueue.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"

#include <array>
#include <cmath>

namespace
{
constexpr float kHudPlacementPriority = -2.0f;
constexpr float kHudSpyEdge = 15.0f;
constexpr float kHudSpyY = 40.0f;
constexpr float kHudSpyFaceCamY = 100.0f;
} // namespace

CGameHudWidgets::CGameHudWidgets(CGameHudScreen &hud, const SGameHudData &data)
    : m_hud(hud), m_data(data), m_root(std::make_unique<CBasePositionableObject>())
{
    // Made before the early returns below, because Process and Draw use it unchecked. With no
    // local side (-1) or no profile, the effects are all there is and the other widget pointers
    // stay null.
    m_effects = new NHud::HudEffectDisplay(hud.m_pTransitions, hud.m_pEventManager);
    const std::int32_t local = data.localSide;
    if (local != 0 && local != 1)
        return;
    CGameSystemPointers *own = data.bundles[static_cast<std::size_t>(local)];
    CGame *opponent = data.games[static_cast<std::size_t>(1 - local)];
    if (own == nullptr || own->m_pGameProfile == nullptr)
        return;
    const std::array<float, 4> &area = hud.GetPanelArea();
    // Rounding keeps widgets on whole units: an area from 0 to 241 has its middle at 120.5, which
    // becomes 121.
    const float centreX = std::round((area[0] + area[1]) / 2.0f);

    m_cash = new CCashDisplay(own, hud.m_pEventManager, 0, false);
    m_cash->SetPosition(std::round(area[0] + 40.0f), std::round(area[2] + 18.0f));
    m_root->AddChild(m_cash);
    m_liveStats = new CLiveStatsDisplay(own, 1, 255);
    m_liveStats->SetPosition(std::round(area[0] + 30.0f), std::round(area[2] + 58.0f));
    m_root->AddChild(m_liveStats);
    m_roundBanner = new CRoundStartDisplay(own);
    // A limit of 0 or less leaves the banner's own m_roundLimit as it was.
    if (own->m_pGameRules != nullptr && own->m_pGameRules->m_values.suddenDeathRound > 0)
        m_roundBanner->m_roundLimit = own->m_pGameRules->m_values.suddenDeathRound;
    m_roundBanner->SetPosition(centreX, std::round((area[2] + area[3]) / 2.0f));
    m_root->AddChild(m_roundBanner);
    if (opponent != nullptr)
    {
        // The second argument is the game the Zorbs are headed for: the opponent's here, the local
        // side's own for the spy strip below.
        m_sentQueue = new ZorbSpawnQueue(own, opponent);
        m_sentQueue->SetPosition(std::round(area[1] - 22.0f), std::round(area[2] + 60.0f));
        m_root->AddChild(m_sentQueue);
    }
    CGame *ownGame = data.games[static_cast<std::size_t>(local)];
    if (data.packet != nullptr && data.packet->spyUsed && ownGame != nullptr)
    {
        // At the far edge of the opponent's half, lower when the face camera takes the corner.
        const std::array<float, 4> &bounds = hud.GetBoardBounds();
        const bool faceCam = own->m_pProfile != nullptr && own->m_pProfile->IsFaceCamCommentaryOn();
        m_spyQueue = new ZorbSpawnQueue(own, ownGame);
        // Side 1 plays on the right, so its opponent's outer edge is the minimum x. With bounds
        // from 80 to 560 the strip sits at x 95 for side 1 and at 545 for side 0.
        m_spyQueue->SetPosition(std::round(local == 1 ? bounds[0] + kHudSpyEdge : bounds[1] - kHudSpyEdge),
                                faceCam ? kHudSpyFaceCamY : kHudSpyY);
        m_root->AddChild(m_spyQueue);
    }
    if (own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCards)
    {
        // Slots start out null and are filled from the profile; PlayCard checks for a null card
        // again before it uses one.
        std::array<const SBattleCardInfo *, CardHandHolder::kSlotCount> cards {};
        for (std::size_t i = 0; i < cards.size(); ++i)
            cards[i] = own->m_pGameProfile->GetHandCard(i);
        CGameSystemPointers *opponentSide = opponent != nullptr ? opponent->GetSide() : nullptr;
        m_hand = new CardHandHolder(own, opponentSide != nullptr ? opponentSide->m_pRoundManager : nullptr,
                                    hud.m_pTextureManager, hud.GetInputInUse() != nullptr ? hud.GetInputInUse() : hud.m_pInput, &hud, cards,
                                    own->m_pGameProfile->GetNextCard(), static_cast<std::uint8_t>(local));
        m_hand->SetPosition(centreX, std::round(area[3] - 20.0f));
        m_root->AddChild(m_hand);
        for (CBaseButton *button : m_hand->GetButtons())
            hud.AddButton(button);
        hud.SetCardHand(m_hand);
    }
}

CGameHudWidgets::~CGameHudWidgets()
{
    // The HUD's pointer to the hand and its buttons are withdrawn while the hand still exists,
    // since the button list is read from it; deleting the root's children has to come after.
    if (m_hand != nullptr)
        m_hud.SetCardHand(nullptr);
    for (CBaseButton *button : m_hand != nullptr ? m_hand->GetButtons() : std::vector<CBaseButton *>())
        m_hud.RemoveButton(button);
    m_root->DeleteChildren();
    // The effect display was never added to the root, so it needs its own delete.
    delete m_effects;
}

void CGameHudWidgets::Process(float dt)
{
    m_root->ProcessAll(dt);
    m_effects->Process(dt);
}

void CGameHudWidgets::Draw()
{
    m_root->Render(true);
    m_effects->Render(true);
}

void CGameHudWidgets::PlayCard(CBaseButton *card)
{
    // Needs a hand, which ButtonPressed has checked. The slot test comes first in the condition
    // below because a negative index cast to size_t would become a huge one.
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
    data.handPosition = m_hand->GetCardPosition(static_cast<std::size_t>(slot));
    data.card = m_hand->GetCard(static_cast<std::size_t>(slot));
    data.opponentGame = m_data.games[static_cast<std::size_t>(1 - local)];
    data.hand = m_hand;
    data.handSlot = slot;
    // Reached only once the placement screen exists, so a failed lookup leaves the hand open and
    // its buttons working.
    m_hand->DisableButtons();
    m_hand->Close();
    m_hud.AddPanel(screen, &data, kHudPlacementPriority);
}

bool CGameHudWidgets::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (m_hand == nullptr || button == nullptr)
        return false;
    const std::string &name = button->GetName();
    // Without a touch the point is a default CVec2, and the hit tests below run on that.
    const CVec2 at = info.touch != nullptr ? info.touch->current : CVec2();
    if (name == CardHandHolder::kToggleButtonName)
    {
        // Only a click closes the hand, but every event of this button counts as handled.
        if (info.event == eButtonEvent_Clicked)
            m_hand->Close();
        return true;
    }
    if (name == CardHandHolder::kHolderButtonName)
    {
        // Read before Open() changes it: a touch on a closed hand only opens it, and a card can be
        // selected only by a touch that finds it already open.
        const bool wasOpen = m_hand->IsOpen();
        m_hand->Open();
        if (wasOpen)
            m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        return true;
    }
    if (name != CardHandHolder::kCardButtonName)
        return false;
    switch (info.event)
    {
    case eButtonEvent_Pressed:
    {
        const bool wasOpen = m_hand->IsOpen();
        m_hand->Open();
        if (wasOpen)
            m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        break;
    }
    // Sliding a finger across an open hand moves the selection to the card under it; a closed hand
    // ignores the movement.
    case eButtonEvent_MovedInside:
        if (m_hand->IsOpen())
        {
            m_hand->Open();
            m_hand->SelectCard(m_hand->FindCardAt(at.x, at.y));
        }
        break;
    case eButtonEvent_Clicked:
        // The release must land on the selected card, so letting go elsewhere plays nothing.
        if (m_hand->GetSelected() != nullptr && m_hand->IsOnSelectedCard(at))
            PlayCard(m_hand->GetSelected());
        break;
    case eButtonEvent_DraggedOut:
        // The drag is judged from where the touch began to where it is now, so unlike a click it
        // cannot be handled without a touch.
        if (info.touch != nullptr && m_hand->GetSelected() != nullptr &&
            m_hand->IsDragOut(info.touch->start, info.touch->current, m_hand->GetSelected()))
            PlayCard(m_hand->GetSelected());
        break;
    default:
        break;
    }
    return true;
}
