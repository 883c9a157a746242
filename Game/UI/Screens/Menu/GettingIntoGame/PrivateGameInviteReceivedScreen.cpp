/*
 * Asks the player about one invitation and sends exactly one accepted or declined event for it if
 * there is an event manager. Init copies the invitation and builds the question, whose answer
 * object calls back into Accept or Decline. HoldsAnswer can keep a yes from counting while
 * medallions are offered. The m_answered flag is shared by all of these and closes the matter
 * after the first answer.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Store/MedallionBuyPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

namespace
{
constexpr float kMismatchPriority = -10.0f;
constexpr const char *kMedallionProduct = "HandfulMedallions";

// The question's answers reach the screen that asked.
class CInviteAnswer : public IConfirmationResultAction
{
public:
    explicit CInviteAnswer(CPrivateGameInviteReceivedScreen &screen) : m_screen(screen) {}
    void OnYes() override { m_screen.Accept(); }
    void OnNo() override { m_screen.Decline(); }

private:
    // Held by reference, so no answer may be delivered after the screen is destroyed.
    CPrivateGameInviteReceivedScreen &m_screen;
};
}

CPrivateGameInviteReceivedScreen::CPrivateGameInviteReceivedScreen(CGameSystemPointers *bundle)
      : CConfirmationScreen(kName, bundle)
{
}

std::string CPrivateGameInviteReceivedScreen::InviteText(const std::string &inviter, const std::string &room)
{
    return inviter + " invites you to a private match in " + room + ".";
}

void CPrivateGameInviteReceivedScreen::Init(IScreenData *data)
{
    // Null here covers both missing data and data of another type.
    const auto *given = dynamic_cast<const SPrivateGameInviteReceivedData *>(data);
    if (given == nullptr)
    {
        QX_PRINT("Invalid data provided to PrivateGameInviteReceivedScreen");
        CConfirmationScreen::Init(nullptr);
        // Marked as answered before closing, so that a late Accept or Decline sends no event for
        // an invitation that was never filled in.
        m_answered = true;
        MarkForClose(this);
        return;
    }
    // Copied because the answer comes long after Init, when the caller's data may be gone.
    m_data = *given;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    const RoomInfo *room = rooms != nullptr ? rooms->GetRoomByCRC(m_data.invite.roomCRC) : nullptr;
    // The inviter's name is the peer's: censored and shown as it is.
    const std::string inviter = CProfanityFilter::GetCensored(
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr,
        m_data.invite.inviterStats.Name);
    // A room the list does not know still gives a full sentence, ending in "in a room." instead of
    // the room's name.
    SConfirmationScreenData question(nullptr, new CInviteAnswer(*this), kTitle,
                                     InviteText(inviter, room != nullptr ? room->name : std::string("a room")));
    question.sYesText = "ACCEPT";
    question.sNoText = "DECLINE";
    question.eStyle = eConfirmationStyle_MainMenu;
    CConfirmationScreen::Init(&question);
}

bool CPrivateGameInviteReceivedScreen::OfferMedallions()
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    const RoomInfo *room = rooms != nullptr ? rooms->GetRoomByCRC(m_data.invite.roomCRC) : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The cost is tested for being positive before the cast, since -1 would become the largest
    // 64-bit number and a free room would ask for medallions. At a cost of 50, a player holding 50
    // passes and one holding 49 gets the offer.
    if (room == nullptr || profile == nullptr || room->entryCost <= 0 ||
        profile->GetMedallions() >= static_cast<std::uint64_t>(room->entryCost))
        return false;
    SMedallionBuyPopupData product(kMedallionProduct);
    CZorbsBaseScreen *popup = GetScreenForParadigm(CMedallionBuyPopup::kName, GetDeviceUserInterfaceParadigm(),
                                                   m_pSystemPointers);
    // Without a popup the answer is not held back, so the acceptance goes ahead.
    if (popup == nullptr)
        return false;
    AddScreen(popup, &product, 0, kMedallionOfferPriority);
    return true;
}

// OfferMedallions stands last in the condition because it opens a popup as a side effect. The
// tests before it keep a no, a repeated answer or an invitation from another version from opening
// it.
bool CPrivateGameInviteReceivedScreen::HoldsAnswer(CBaseButton *button)
{
    // An entry the player cannot pay sells medallions first; ACCEPT may be tapped again once they are bought.
    return !m_answered && button != nullptr && button->GetName().find(kYesPrefix) != std::string::npos &&
           m_data.invite.matchmakingVersion == GetGameVersionString() && OfferMedallions();
}

void CPrivateGameInviteReceivedScreen::Accept()
{
    if (m_answered)
        return;
    // Set before any event is sent, so a handler that calls back into Accept or Decline finds the
    // invitation already answered.
    m_answered = true;
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // The versions must be equal as text: "1.10" and "1.10.0" count as different.
    if (m_data.invite.matchmakingVersion == GetGameVersionString())
    {
        if (events != nullptr)
            events->SendEvent(new MatchmakingEvents::CPrivateInviteAcceptedEvent(m_data.invite));
        return;
    }
    CScreenManager *screens = m_pScreenManager;
    SAlertScreenData alert(nullptr, kMismatchTitle, kMismatchText);
    // The alert goes to the screen manager and not under this question, unlike the medallion
    // popup. If there is no manager to take the created screen it is deleted here, and deleting
    // null does nothing.
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        screen != nullptr && screens != nullptr)
        screens->AddScreen(screen, &alert, 0, kMismatchPriority);
    else
        delete screen;
    // Sent whether or not the alert could be shown, so the mismatch still ends in a decline.
    if (events != nullptr)
        events->SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(m_data.invite));
}

void CPrivateGameInviteReceivedScreen::Decline()
{
    // A decline that follows an acceptance is ignored, so the two events cannot both be sent for
    // one invitation.
    if (m_answered)
        return;
    m_answered = true;
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(m_data.invite));
}
