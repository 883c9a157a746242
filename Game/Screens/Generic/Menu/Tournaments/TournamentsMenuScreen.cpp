/*
 * Builds the tournaments hub and turns its presses into navigation of the main menu. Init offers a
 * single tournament button, whose name depends on whether the service has a regular tournament
 * set. That name is the thread through the file: ActOnPress tests it to refuse creation, and
 * ActOnTarget compares m_sTarget with the same strings to pick the screen to open. The store
 * button takes a path of its own through CloseToScreen.
 */
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Objects/UI/StoreButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/MenuShortcuts.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace TournamentsHubParts
{
namespace Parts = MenuSubScreenParts;
// Where the menu's side groups stand while the hub is up.
constexpr float kBorrowedClansY = 50.0f;
constexpr float kBorrowedDailySpinY = -13.0f;
constexpr float kBorrowedHallOfFameY = 42.0f;
}
using namespace TournamentsHubParts;

CTournamentsMenuScreen::CTournamentsMenuScreen(CGameSystemPointers *bundle) : CMenuHubPage(kName, bundle) {}

void CTournamentsMenuScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    BorrowMenuGroups(kBorrowedClansY, kBorrowedDailySpinY);
    BorrowHallOfFameGroup(kBorrowedHallOfFameY);
    // On a screen 320 high the button's y is 320 / 2 - 5 = 155.
    const float half = static_cast<float>(Parts::ScreenWidth() / 2);
    const float y = static_cast<float>(Parts::ScreenHeight() / 2 - 5);
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    // Without a service the hub behaves as if there were no tournament and offers creation. The
    // choice is made once, here, and isn't revisited while the hub is up.
    const bool inTournament = service != nullptr && service->GetRegularContext().IsSet();
    CFlashingButton *button =
        inTournament ? CreateButton("CurrentTournament", "MY TOURNAMENT", Parts::kLeftButton, false, std::string(),
                                    half - Parts::kColumnOffset, y)
                     : CreateButton("CreateTournament", "CREATE TOURNAMENT", Parts::kLeftButton, false, std::string(),
                                    half - Parts::kColumnOffset, y);
    Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", "tournament_icon", true, 0.6f, 0.6f);
    CreateBackButton();
    AddStoreCorner();
    // Each slide starts one full screen width left of its column: at a width of 480 that is 240 -
    // 480 - kColumnOffset, against a resting x of 240 - kColumnOffset.
    for (const auto &slide : m_slides.Get())
        slide.button->SetX(half - static_cast<float>(Parts::ScreenWidth()) - Parts::kColumnOffset);
    FinishInit();
}

void CTournamentsMenuScreen::ShowAlert(const std::string &title, const std::string &text)
{
    CZorbsBaseScreen *alert = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (alert == nullptr || m_pScreenManager == nullptr)
    {
        // The alert is still owned here, as no manager has taken it. When the alert itself is what
        // is missing, deleting null does nothing.
        delete alert;
        return;
    }
    SAlertScreenData data(nullptr, title, text);
    m_pScreenManager->AddScreen(alert, &data, 0, -10.0f);
}

void CTournamentsMenuScreen::ActOnPress(CFlashingButton *button)
{
    // Checked at the press, not in Init, so the button is shown even with creation off. Returning
    // before the base handler keeps the hub in place under the alert. "CurrentTournament" is not
    // held back by this setting.
    if (button->GetName() == "CreateTournament" && !Tournament::Settings::creation_enabled)
    {
        ShowAlert(Tournament::Settings::creation_disabled_title, Tournament::Settings::creation_disabled_message);
        return;
    }
    CMenuHubPage::ActOnPress(button);
}

void CTournamentsMenuScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    // The null check matters: a null button would otherwise match a store button that was never
    // made.
    if (button != nullptr && button == static_cast<CBaseButton *>(m_pStoreButton))
    {
        std::unique_ptr<IScreenData> store = std::make_unique<SStoreScreenData>();
        CloseToScreen("StoreScreen", store);
        return;
    }
    HoldPress(button);
}

bool CTournamentsMenuScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    return CloseToStore(screenName, data, "TournamentsMenu");
}

void CTournamentsMenuScreen::ActOnTarget()
{
    // Every target is carried out by the main menu, so under any other parent nothing happens.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    // Both names open the same screen and return to this hub. For "CreateTournament" publicData
    // stays at its default, which asks the screen for a new tournament; "CurrentTournament" fills
    // it from the service's context. The "Store" branch gives away m_pNextScreenData, and an
    // unknown target is ignored.
    if (m_sTarget == "CreateTournament" || m_sTarget == "CurrentTournament")
    {
        auto data = std::make_unique<STournamentScreenData>();
        data->returnScreen = kName;
        if (m_sTarget == "CurrentTournament" && service != nullptr)
            data->publicData = *service->GetRegularContext().publicData;
        menu->OpenSubScreen(CTournamentScreen::kName, std::move(data));
    }
    else if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
    else if (m_sTarget == "Back")
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
}
