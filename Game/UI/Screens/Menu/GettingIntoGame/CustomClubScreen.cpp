/*
 * Builds the record of a private custom match and sends it to matchmaking. Init copies the
 * caller's record into m_data and settles its room and flags; the rules editor, added as a child
 * screen, writes its choices back through SetRules. A button that leaves the page starts the exit
 * in ActOnPress, and ActOnTarget later picks the next screen from m_sTarget. While the editor is
 * open, this page neither draws nor takes input, and Back is blocked.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/TextObject.h"

#include <cmath>

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr float kRulesPopupPriority = -10.0f;
// Menu pages a custom match may have been chosen from; Back from anywhere else goes to the hub.
constexpr const char *kMenuPages[] = {"PlayWithFriendsScreen", "SelectPlayScreen", "TrainingScreen",
                                      "SocialPlayScreen"};

const char *OnOff(bool on) { return on ? "ON" : "OFF"; }
}

CCustomClubScreen::CCustomClubScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle) {}

std::vector<std::string> CCustomClubScreen::DescribeRules(const SCustomClubAdvancedRules &rules)
{
    // The order here is the order of the lines on the page. Money is rounded to a whole number, so
    // 1000.0f reads "Starting money: 1000" without decimals.
    return {std::string("Global power cooldown: ") + OnOff(rules.globalPowerCooldown),
            std::string("4th towers: ") + OnOff(rules.fourthTierTowers),
            "Starting round: " + std::to_string(rules.startingRound),
            "Starting money: " + std::to_string(static_cast<long>(std::lround(rules.startingMoney)))};
}

void CCustomClubScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    // The menu lends its record only while the page is open: the page keeps its own copy.
    if (const auto *given = dynamic_cast<const SMatchMakingScreenData *>(data))
        m_data = *given;
    // Only an empty room ID falls back to the custom room; one given by the caller is kept.
    if (m_data.sRoomID.empty())
        m_data.sRoomID = kRoomID;
    // Set after the copy so that they override the caller's record: one that came in as a join by
    // code still leaves here as a new private match.
    m_data.bPrivate = true;
    m_data.bJoinByCode = false;
    // The index and game mode are taken from the room itself so that they agree with its ID.
    // Without a room list, or with an ID it doesn't hold, both stay as the record had them.
    if (CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr)
        if (const RoomInfo *room = rooms->FindRoom(m_data.sRoomID))
        {
            m_data.iRoomIndex = static_cast<std::int32_t>(room->listPosition);
            m_data.iGameMode = room->gameMode;
        }

    const int step = Parts::RowStep();
    const float half = static_cast<float>(Parts::ScreenWidth() / 2);
    // Everything is placed from this height. With a screen height of 768 and a row step of 100,
    // the create button is at 379, the rules button one step lower at 479 and the rules text 1.6
    // steps higher at 219.
    const float y0 = static_cast<float>(Parts::ScreenHeight() / 2 - 5);
    CFlashingButton *create = CreateButton(kCreateButton, "CREATE MATCH", Parts::kLeftButton, false, std::string(),
                                           half - Parts::kColumnOffset, y0);
    Parts::AddButtonIcon(m_pTextureManager, create, "lobby_screen", "play_with_friends_icon", true);
    CFlashingButton *rules = CreateButton(kRulesButton, "ADVANCED RULES", Parts::kRightButton, false, std::string(),
                                          half + Parts::kColumnOffset, y0 + static_cast<float>(step));
    Parts::AddButtonIcon(m_pTextureManager, rules, "lobby_screen", "play_icon", false);
    CreateBackButton();

    m_pRulesText = PopupParts::MakeText(m_pFontManager, Parts::kSmallFont, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_BOTTOM);
    m_pRulesText->SetPosition(half, y0 - static_cast<float>(step) * 1.6f);
    m_Root.AddChild(m_pRulesText);
    RegisterText(kRulesText, m_pRulesText);
    // Needs both the text object and the finished m_data, so it comes after them; the text was
    // created empty.
    ShowRules();
    FinishInit();
}

void CCustomClubScreen::Uninit()
{
    // The name and the pointer are dropped before the base class cleans up. With the pointer null,
    // a late SetRules still stores the rules but touches no text.
    UnregisterText(kRulesText);
    m_pRulesText = nullptr;
    CMenuSlidingPage::Uninit();
}

void CCustomClubScreen::ShowRules()
{
    if (m_pRulesText == nullptr)
        return;
    std::string text;
    // The break goes before each line except the first, so four lines get three breaks and none
    // trails at the end.
    for (const std::string &line : DescribeRules(m_data.advancedRules))
        text += (text.empty() ? "" : "\n") + line;
    m_pRulesText->SetText(text);
}

void CCustomClubScreen::SetRules(const SCustomClubAdvancedRules &rules)
{
    // Stored first, since ShowRules reads the rules back from m_data; the create button sends the
    // same copy.
    m_data.advancedRules = rules;
    ShowRules();
}

// Asked of the child screens each time, so there is no separate flag to keep in step when the
// editor closes.
bool CCustomClubScreen::IsRulesOpen() { return FindChildScreen(kRulesScreen) != nullptr; }

void CCustomClubScreen::HandleInput(const GameTime &time)
{
    // The rules editor takes the input while it is open.
    if (!IsRulesOpen())
        CMenuSlidingPage::HandleInput(time);
}

void CCustomClubScreen::Draw()
{
    // The editor stands in the page's place while it is open.
    if (!IsRulesOpen())
        CMenuSlidingPage::Draw();
}

bool CCustomClubScreen::IsBackBlocked()
{
    // A parent that is not the main menu counts as having no popup open.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    return IsRulesOpen() || (menu != nullptr && menu->IsMenuPopupOpen());
}

void CCustomClubScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    HoldPress(button);
}

void CCustomClubScreen::ActOnPress(CFlashingButton *button)
{
    // Every button but the rules one leaves the page, Back included, and its name is passed on as
    // the target.
    if (button->GetName() != kRulesButton)
    {
        StartTransitionOut(button->GetName());
        return;
    }
    m_sTarget.clear();
    // A local that ends with this function; the editor copies the rules out of it in its Init.
    SCustomClubAdvancedRulesData rules;
    rules.rules = m_data.advancedRules;
    if (CZorbsBaseScreen *popup =
            GetScreenForParadigm(kRulesScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(popup, &rules, 0, kRulesPopupPriority);
}

void CCustomClubScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == kCreateButton)
    {
        // The back screen is changed in a copy only. Matchmaking then returns to this page, while
        // m_data still names the page that Back from here leads to.
        auto data = std::make_unique<SMatchMakingScreenData>(m_data);
        data->sBackScreen = kName;
        MenuShortcuts::OpenSubScreen("VeLOMatchmakingScreen", CMainMenuScreen::eDarkenToSubScreen, std::move(data));
        return;
    }
    if (m_sTarget.empty())
        return;
    // The text is compared, not the pointer. With "TrainingScreen" as the back screen, that name
    // becomes the menu's pending button before the state changes, so it is in place when the new
    // state starts.
    for (const char *page : kMenuPages)
        if (m_data.sBackScreen == page)
        {
            menu->m_sPendingButton = page;
            menu->ChangeState(CMainMenuScreen::eReturnToPending);
            return;
        }
    // The hub is reached in two ways: a page opened in place brings the menu in with its intro
    // slide, any other state takes the ordinary return.
    menu->ChangeState(menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace ? CMainMenuScreen::eIntroSlideIn
                                                                                 : CMainMenuScreen::eReturnToMenu);
}

bool CCustomClubScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    (void)screenName;
    (void)data;
    return false;
}
