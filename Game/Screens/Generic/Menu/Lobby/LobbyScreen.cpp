/*
 * Runs the lobby as a chain of modules, one alive at a time, over state that the screen owns. Init
 * builds the rules, room copy, lobby data, net handler, ledger and layers in the order they depend
 * on each other, then enters the setup step. Process steps the current module and swaps in its
 * successor when it is Done; when there is none, Finish opens the match or goes back. The modules
 * reach the shared objects through raw pointers in the module data, so teardown starts with the
 * module. m_lobbyEnding marks a lobby that must not start a match any more and limits the closing
 * alerts to one.
 */
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Factories/LobbyRules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyEnterGame.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyEntryLedger.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyMapList.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Screens/Generic/Menu/PopupParts.h"
#include "Game/Screens/Screens.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <functional>

namespace
{
constexpr float kAlertPriority = -10.0f;
constexpr float kConfirmationPriority = -5.0f;
constexpr float kQuitAlertSeconds = 10.0f;
constexpr const char *kQuitTitle = "QUIT?";
constexpr const char *kQuitMedallionsText = "Are you sure you want to quit the lobby? This will count as a loss and you "
                                            "will lose the %i Medallions you paid in for this Arena game!";
constexpr const char *kQuitEnergyText =
    "Are you sure you want to quit the lobby? This will cost you %i energy and count as a loss in your stats";
constexpr const char *kQuitPlainText = "Are you sure you want to quit the lobby?";
} // namespace

CLobbyScreen::CLobbyScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Also cleans up when nobody called Uninit before. After an earlier call the pointers tested here
// are empty, so this class's own part has nothing left to free.
CLobbyScreen::~CLobbyScreen()
{
    CLobbyScreen::Uninit();
}

void CLobbyScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data of another type, or null, leaves m_screenData as it was. The data is copied, so the
    // caller's object isn't needed afterwards.
    if (const auto *screenData = dynamic_cast<const SLobbyScreenData *>(data))
        m_screenData = *screenData;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "map_preview_thumbs");
    StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_24_black_stroke");

    CGameSystemPointers *pointers = m_pSystemPointers;
    SLobbyRulesAndMaps rulesAndMaps = BuildLobbyRulesAndMaps(pointers, m_screenData.gameMode, m_screenData.roomIndex,
                                                             m_screenData.isPrivate, m_screenData.tournament);
    // Default rules stand in when none could be built, so m_rules is never null after Init; the
    // code below and ShowQuitConfirmation use it without a test.
    m_rules = rulesAndMaps.rules != nullptr ? std::move(rulesAndMaps.rules)
                                            : std::make_unique<CLobbyRules>(SLobbyRulesInfo {});
    CRoomDataList *rooms = pointers != nullptr ? pointers->m_pRoomList : nullptr;
    // The sign is tested before the cast, because -1 would turn into 4294967295.
    if (rooms != nullptr && m_screenData.roomIndex >= 0 &&
        static_cast<std::uint32_t>(m_screenData.roomIndex) < rooms->GetCount())
    {
        // A copy, so changes to m_room don't reach the room list.
        if (const RoomInfo *room = rooms->GetInfo(static_cast<std::uint32_t>(m_screenData.roomIndex)))
            m_room = *room;
    }
    // The mode the screen was opened with overrides the one in the room's own data.
    m_room.gameMode = m_screenData.gameMode;
    m_lobbyData = std::make_unique<SLobbyData>(&m_screenData, pointers != nullptr ? pointers->m_pPowerFactory : nullptr);
    SLobbyNetLinks links = CLobbyNetHandler::LinksOf(pointers, m_rules.get(), m_screenData.roomIndex,
                                                     m_screenData.isPrivate);
    // Needs the lobby data built above. The links are completed here because they are moved into
    // the handler below.
    links.localUserID = m_lobbyData->players[static_cast<std::size_t>(m_lobbyData->LocalIndex())].stats.QXID;
    // Without a live opponent the handler gets no queue.
    if (!m_rules->m_values.hasLiveOpponent)
        links.queue = nullptr;
    m_netHandler = std::make_unique<CLobbyNetHandler>(std::move(links), m_lobbyData.get(), &m_room,
                                                      m_rules->m_values.hasLiveOpponent);
    // The seed comes from the match id, so within one run of the program the same id gives the
    // same random sequence. The ledger and the modules share this generator, so each draw shifts
    // what the others get.
    m_random.seed(static_cast<std::mt19937::result_type>(std::hash<std::string> {}(m_lobbyData->matchData.matchId)));
    m_ledger = std::make_unique<CLobbyEntryLedger>(SLobbyLedgerSystems::FromBundle(pointers), *m_lobbyData,
                                                   m_rules.get(), &m_room, m_random);
    BuildLayers();
    // These are plain pointers to members of this screen; they stay valid only until Uninit.
    m_moduleData.pointers = pointers;
    m_moduleData.lobbyScreen = this;
    m_moduleData.lobbyData = m_lobbyData.get();
    m_moduleData.lobbyRules = m_rules.get();
    m_moduleData.room = &m_room;
    m_moduleData.roomIndex = m_screenData.roomIndex;
    m_moduleData.netHandler = m_netHandler.get();
    m_moduleData.random = &m_random;
    m_module = CLobbyModule::ConstructModule(eLobbyState_None, eLobbyState_Setup, &m_moduleData);
    // As in Process, a module is entered only once m_module holds it.
    if (m_module != nullptr)
        m_module->Enter();
}

void CLobbyScreen::BuildLayers()
{
    // The setup step fills and slides in the layers.
    m_root = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the root, so the tree must not delete it as well. The layers are the
    // opposite case: created with new and freed through the root's DeleteChildren.
    m_root->SetOwnedByTree(false);
    auto layer = [&]() {
        auto *object = new CBasePositionableObject();
        m_root->AddChild(object);
        return object;
    };
    m_moduleData.topLayer = layer();
    m_moduleData.bottomLayer = layer();
    m_moduleData.leftLayer = layer();
    m_moduleData.rightLayer = layer();
}

// The order matters. A module's destructor may still use the layers and this screen, as the
// waiting step does to remove its button, so it goes first. The ledger and the net handler follow
// while the lobby data, rules and room they point to still exist. Clearing the module data last
// drops the pointers to the deleted layers and texts.
void CLobbyScreen::Uninit()
{
    m_module.reset();
    m_ledger.reset();
    m_netHandler.reset();
    if (m_root != nullptr)
    {
        m_root->DeleteChildren();
        m_root.reset();
    }
    m_moduleData = SLobbyModuleData();
    CZorbsBaseScreen::Uninit();
}

void CLobbyScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (m_netHandler != nullptr)
        m_netHandler->Process(time);
    if (m_root != nullptr)
        m_root->ProcessAll(time.elapsed);
    // Each path through the body ends in a break, so there is at most one change of module per
    // frame, and a new module gets its first Process in the next frame.
    while (m_module != nullptr && !m_finished)
    {
        m_module->Process(time);
        if (m_module->GetStatus() != eLobbyModuleStatus_Done)
            break;
        // Read now, because the module is destroyed before Finish needs its state.
        const eLobbyState last = m_module->GetLobbyState();
        std::unique_ptr<CLobbyModule> next = m_module->CreateNextModule();
        if (next == nullptr)
        {
            m_module.reset();
            Finish(last);
            break;
        }
        // The old module is destroyed by this assignment, after its successor was created from it
        // but before the successor's Enter, so its cleanup can't undo what Enter sets up.
        m_module = std::move(next);
        m_module->Enter();
        break;
    }
}

void CLobbyScreen::Finish(eLobbyState lastState)
{
    // Set first, so Process runs no further module whichever way the lobby ends.
    m_finished = true;
    if (lastState == eLobbyState_StartGame && !m_lobbyEnding)
    {
        // The energy held against quitting goes back before the match.
        if (m_ledger != nullptr)
            m_ledger->ReleaseHeldQuitEnergy(true);
        // When the match screen can't be opened, control falls through to LeaveLobby and the
        // player isn't left in a finished lobby.
        if (EnterLobbyGame(m_pSystemPointers, *m_lobbyData, m_room, m_screenData.roomIndex, m_rules.get(),
                           m_netHandler.get()))
            return;
    }
    LeaveLobby();
}

void CLobbyScreen::LeaveLobby()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    // An empty return screen means the main menu.
    const std::string target = m_screenData.returnScreen.empty() ? "MainMenuScreen" : m_screenData.returnScreen;
    // The target is added only if it isn't open yet, so going back doesn't stack a second copy.
    // This screen closes either way.
    if (manager != nullptr && manager->FindChildScreen(target) == nullptr)
    {
        if (CZorbsBaseScreen *screen = GetScreenForParadigm(target, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            manager->AddScreen(screen, nullptr, 0, 0.0f);
    }
    CBaseScreen::MarkForClose(this);
}

void CLobbyScreen::HandleInput(const GameTime &time)
{
    // While no module is Active, such as during a slide, the screen handles the buttons itself, so
    // popups can still be answered.
    if (m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active)
        m_module->HandleInput(time);
    else
        ProcessModuleButtons(time);
}

void CLobbyScreen::ProcessModuleButtons(const GameTime &)
{
    IButtonDelegate::ProcessButtons(this);
}

void CLobbyScreen::Draw()
{
    if (m_root != nullptr)
        m_root->Render(true);
}

void CLobbyScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    // A private host keeps its room for the guest; everyone else leaves the relay.
    const bool privateHost = m_lobbyData != nullptr && m_lobbyData->isPrivate && m_lobbyData->opponentIndex == 1;
    // Mode 0 closes the connection without a message. It also uses up the lobby's single request,
    // so a later one with mode 1 is ignored.
    if (m_netHandler != nullptr && !privateHost)
        m_netHandler->SendGameFinished(0, false);
}

bool CLobbyScreen::HandleBackButton()
{
    return m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active && m_module->HandleBackButton();
}

void CLobbyScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // The module sees the button before the screen changes m_lobbyEnding, so its own quit handling
    // still runs with the old value.
    if (m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active)
        m_module->HandleButton(button);
    const std::string &name = button->GetName();
    // From here on Finish goes back instead of starting the match, even if the last state is
    // StartGame.
    if (name == "ConfirmYes_Quit")
        m_lobbyEnding = true;
    else if (name == "AlertOk_Quit" && m_module != nullptr)
    {
        // A private host who may get another opponent quits through QuitLobby(true); otherwise the
        // current step simply exits.
        if (m_module->IsPrivateHostAwaitingNewOpponent())
            m_module->QuitLobby(true);
        else
            m_module->Exit();
    }
}

std::string CLobbyScreen::QuitConfirmationText(const CLoc *loc, std::int32_t lobbyState, std::int32_t entryCost,
                                               std::int32_t costToQuit)
{
    // Relies on the order of the lobby states: up to and including the wait for the opponent,
    // quitting costs nothing and the plain text is used.
    const bool pastWait = lobbyState > eLobbyState_WaitForOpponent;
    const char *pattern = kQuitPlainText;
    std::int32_t value = 0;
    // The entry cost goes before the energy: past the wait, an entry cost of 50 with a quit cost
    // of 3 names 50 Medallions, and an entry cost of 0 names 3 energy.
    if (pastWait && entryCost != 0)
    {
        pattern = kQuitMedallionsText;
        value = entryCost;
    }
    else if (pastWait && costToQuit != 0)
    {
        pattern = kQuitEnergyText;
        value = costToQuit;
    }
    // Compares pointers, not text, which works because pattern is only ever set from these
    // constants. The plain text has no placeholder and skips the formatting.
    if (pattern == kQuitPlainText)
        return loc != nullptr ? loc->GetText(pattern) : std::string(pattern);
    const std::string localized = loc != nullptr ? loc->GetText(pattern) : std::string(pattern);
    return loc != nullptr ? loc->FormatChecked(pattern, localized, {LocFormat::SArgument(value)})
                          : LocFormat::FormatArguments(pattern, {LocFormat::SArgument(value)});
}

void CLobbyScreen::ShowAlert(const std::string &title, const std::string &text, const std::string &suffix)
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *alert = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                   m_pSystemPointers);
    if (manager == nullptr || alert == nullptr)
    {
        // The alert may exist without a manager to take it, so it is freed here; deleting null
        // does nothing.
        delete alert;
        return;
    }
    // An open quit question is closed, so it doesn't stay open together with the alert.
    if (CBaseScreen *confirmation = FindChildScreen(CConfirmationScreen::kName))
        CBaseScreen::MarkForClose(confirmation);
    SAlertScreenData data(this, title, text);
    // The suffix ends up in the button's name and decides who reacts: "_Quit" is handled in
    // ButtonPressed, "_DC" in the waiting step.
    data.sButtonNameSuffix = suffix;
    // Only the quit alert closes by itself, after 10 seconds.
    if (suffix == "_Quit")
        data.fAutoCloseTime = kQuitAlertSeconds;
    manager->AddScreen(alert, &data, 0, kAlertPriority);
}

bool CLobbyScreen::ShowQuitAlert(const std::string &title, const std::string &text, bool)
{
    // The first closing alert wins: once the lobby is ending, this and ShowDisconnectAlert return
    // false and show nothing.
    if (m_lobbyEnding)
        return false;
    m_lobbyEnding = true;
    ShowAlert(title, text, "_Quit");
    return true;
}

bool CLobbyScreen::ShowDisconnectAlert(const std::string &title, const std::string &text, bool showServerId)
{
    if (m_lobbyEnding)
        return false;
    // Set before the alert is shown, so callers that report the same loss every frame open just
    // one.
    m_lobbyEnding = true;
    const std::string &server = m_lobbyData != nullptr ? m_lobbyData->matchData.relayAddress : std::string();
    // The server line is added only on request and when a relay address is known; otherwise the
    // text stays as given.
    ShowAlert(title, showServerId && !server.empty() ? text + "\nServer ID: " + server : text, "_DC");
    return true;
}

void CLobbyScreen::ShowInfoAlert(const std::string &title, const std::string &text, const std::string &tag)
{
    // Doesn't mark the lobby as ending and has no guard against repeats, so the caller must see to
    // it that it asks only once.
    ShowAlert(title, text, tag);
}

void CLobbyScreen::ShowQuitConfirmation()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *confirmation = GetScreenForParadigm(CConfirmationScreen::kName,
                                                          GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (manager == nullptr || confirmation == nullptr)
    {
        delete confirmation;
        return;
    }
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    const std::int32_t state = m_lobbyData != nullptr ? m_lobbyData->lobbyState : eLobbyState_None;
    // The price comes from the room and the rules, and the state decides whether it is mentioned
    // at all.
    const std::string text = QuitConfirmationText(loc, state, m_room.entryCost, m_rules->m_values.costToQuit);
    SConfirmationScreenData data(this, nullptr, kQuitTitle, text);
    // Gives the yes button the name "ConfirmYes_Quit", which ButtonPressed and the modules look
    // for.
    data.sButtonNameSuffix = "_Quit";
    manager->AddScreen(confirmation, &data, 0, kConfirmationPriority);
}

void CLobbyScreen::ClosePopups()
{
    for (const char *name : {CAlertScreen::kName, CConfirmationScreen::kName})
    {
        // Popups that aren't open are skipped, so this can be called at any time; the waiting step
        // does so whenever it exits.
        if (CBaseScreen *popup = FindChildScreen(name))
            CBaseScreen::MarkForClose(popup);
    }
}

void CLobbyScreen::EnterLobby()
{
    // The ledger exists only between Init and Uninit; outside that the call does nothing.
    if (m_ledger != nullptr)
        m_ledger->EnterLobby();
}

void CLobbyScreen::ApplyEarlyEnd(bool opponentLeft)
{
    if (m_ledger != nullptr)
        m_ledger->ApplyEarlyEnd(opponentLeft);
}

void CLobbyScreen::ApplyHostRoom() {}

void CLobbyScreen::LogLobbyDisconnect(const std::string &reason)
{
    // Only writes the reason to the debug output; the caller keeps it from repeating.
    QX_PRINT("lobbyDisconnect: %s", reason.c_str());
}
