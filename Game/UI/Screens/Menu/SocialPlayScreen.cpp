/*
 * Builds the page's two sliding buttons and turns a press into a target that is acted on once the
 * page has slid out. ButtonPressed sends the tournaments button through PressTournaments, which
 * may show an alert or the sign-in popup instead, the store button through CloseToScreen, and the
 * rest to HoldPress. The choice travels in m_sTarget, with data for the next screen in
 * m_pNextScreenData, and ActOnTarget uses both to drive the main menu. CloseToScreen is public, so
 * other code can leave the page by the same path.
 */
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr float kBorrowedGroupY = 50.0f;
// Energy from which Back also sends CHideEarnEnergyEvent. The limit itself counts: 5 sends it, 4
// does not.
constexpr std::uint64_t kEnergyForEarnButton = 5;
}

CSocialPlayScreen::CSocialPlayScreen(CGameSystemPointers *bundle) : CMenuHubPage(kName, bundle) {}

void CSocialPlayScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    BorrowMenuGroups(kBorrowedGroupY, kBorrowedGroupY);
    const int step = Parts::RowStep();
    const int width = Parts::ScreenWidth();
    const int height = Parts::ScreenHeight();
    const float y0 = static_cast<float>(height / 2 - 5);
    const float half = static_cast<float>(width / 2);

    CFlashingButton *tournaments = CreateButton("Tournaments", "TOURNAMENTS", Parts::kLeftButton, false,
                                                   std::string(), half - Parts::kColumnOffset, y0);
    Parts::AddButtonIcon(m_pTextureManager, tournaments, "lobby_screen", "tournament_icon", true, 0.6f, 0.6f);
    CFlashingButton *friends = CreateButton("PlayWithFriends", "PLAY WITH FRIENDS", Parts::kRightButton, false,
                                               std::string(), half + Parts::kColumnOffset, y0 + static_cast<float>(step));
    Parts::AddButtonIcon(m_pTextureManager, friends, "lobby_screen", "play_with_friends_icon", false);

    CreateBackButton();

    AddStoreCorner();

    const auto &slides = m_slides.Get();
    // With exactly two slides both move down by half a row. The halving is done on ints, so a step
    // of 45 gives 22.
    const float drop = slides.size() == 2 ? static_cast<float>(step / 2) : 0.0f;
    for (std::size_t k = 0; k < slides.size(); ++k)
    {
        const float w = static_cast<float>(width);
        // Parity picks the side, so the order of m_slides matters: even slides start a full screen
        // width left of the left column, odd ones as far right of the right column. At width 480
        // and column offset c that is x = -240 - c and 720 + c.
        slides[k].button->SetX(k % 2 == 0 ? half - w - Parts::kColumnOffset : half + w + Parts::kColumnOffset);
        slides[k].button->MoveY(drop);
    }
    FinishInit();
}

void CSocialPlayScreen::ActOnTarget()
{
    // Every target needs the menu as parent; without it nothing opens and m_pNextScreenData stays
    // where it is.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == "Tournaments")
        menu->OpenSubScreen("TournamentsMenuScreen", nullptr);
    else if (m_sTarget == "PlayWithFriends")
        menu->OpenSubScreen("PlayWithFriendsScreen", nullptr);
    else if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
    else if (m_sTarget == "SelectPlayScreen")
    {
        menu->OpenSubScreen("SelectPlayScreen", std::move(m_pNextScreenData));
        // Set after OpenSubScreen, so that this state is the one left standing whatever opening
        // the screen does to it.
        menu->ChangeState(CMainMenuScreen::eSubScreenInPlace);
    }
    else if (m_sTarget == "Back")
    {
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (m_pEventManager != nullptr)
        {
            // Without a profile the energy is unknown and this event is left out; the medallions
            // event below goes out either way.
            if (profile != nullptr && profile->GetEnergy() >= kEnergyForEarnButton)
                m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
            m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        }
    }
}

// Sets m_sTarget only if the tournaments can be entered now. Every other path puts a screen on top
// and leaves the target alone, which is how ButtonPressed tells the outcomes apart.
void CSocialPlayScreen::PressTournaments()
{
    const int session = static_cast<int>(QXSession::Instance()->GetState());
    // The data passed in is a local of PressTournaments, so its pointer must not be used after
    // that function returns. A screen that cannot be added is deleted here, since nobody else has
    // it; deleting null does nothing.
    const auto openOnTop = [this](const std::string &name, IScreenData *data) {
        CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (screen != nullptr && m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(screen, data, 0, -10.0f);
        else
            delete screen;
    };
    if (session == 1 || session == 2)
    {
        CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
        SAlertScreenData alert;
        // The order of the tests matters: the list is searched only once it exists and is
        // initialised. Failing any of the three leads to the refresh and the alert with texts 285
        // and 286.
        if (rooms != nullptr && rooms->IsInitialised() && rooms->FindRoom(kTournamentRoom) != nullptr)
        {
            if (Tournament::Settings::enabled)
            {
                m_sTarget = "Tournaments";
                return;
            }
            alert.sTitle = Tournament::Settings::tournaments_disabled_title;
            alert.sText = Tournament::Settings::tournaments_disabled_message;
        }
        else
        {
            QXSKUSettings::Instance().Refresh(0);
            alert.sTitle = m_pLoc != nullptr ? m_pLoc->GetText(285) : std::string();
            alert.sText = m_pLoc != nullptr ? m_pLoc->GetText(286) : std::string();
        }
        openOnTop(CAlertScreen::kName, &alert);
        return;
    }
    SSignInPopupData popup;
    // The menu itself hears the popup's cloud button. If it is not found the delegate stays null,
    // which the popup data allows.
    if (m_pScreenManager != nullptr)
        popup.pCloudButtonDelegate = dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindChildScreen(CMainMenuScreen::kName));
    popup.sTitle = m_pLoc != nullptr ? m_pLoc->GetText(253) : std::string();
    popup.sText = m_pLoc != nullptr ? m_pLoc->GetText(254) : std::string();
    popup.sButtonText = "SIGN IN";
    popup.bShowWeeklyBadges = false;
    popup.sOrigin = "Tournaments";
    openOnTop("SignInPopup", &popup);
}

void CSocialPlayScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    const std::string &name = button->GetName();
    if (name == "Tournaments")
    {
        PressTournaments();
        // The press is held as pending only when PressTournaments has accepted it; after an alert
        // or the sign-in popup the page stays usable.
        if (m_sTarget == "Tournaments")
            m_pPendingButton = dynamic_cast<CFlashingButton *>(button);
        return;
    }
    if (button == m_pStoreButton)
    {
        std::unique_ptr<IScreenData> store = std::make_unique<SStoreScreenData>();
        // If the page is not idle the call refuses and leaves the data in the local pointer, which
        // frees it on return.
        CloseToScreen("StoreScreen", store);
        return;
    }
    HoldPress(button);
}

bool CSocialPlayScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // A refusal comes before anything is touched, so on false the caller still owns its data. On
    // true the data has moved into the page and the caller's pointer is empty.
    if (m_ePageState != ePageIdle || (screenName != "StoreScreen" && screenName != "SelectPlayScreen"))
        return false;
    m_pNextScreenData.reset();
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    if (screenName == "StoreScreen")
    {
        // Tells the store to come back to this page. Data that is null or of another type fails
        // the cast and is passed on unchanged.
        if (auto *store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()))
        {
            store->sReturnScreen.clear();
            store->sReturnButton = kFactoryName;
        }
        StartTransitionOut("Store");
    }
    else
        StartTransitionOut("SelectPlayScreen");
    return true;
}

