/*
 * Runs the lobby around a match as a chain of modules, one current at a time. Init builds the
 * rules, the shared lobby data, the net handler and the ledger, then starts the setup module;
 * Process drives the net handler and that module and swaps in the next one when it reports done.
 * When a module names no successor, Finish either enters the game or goes through LeaveLobby back
 * to the menu. Modules reach the screen's objects through raw pointers in m_moduleData, so what
 * these point to must outlive the module. The m_lobbyEnding flag ties quitting, disconnecting and
 * finishing together.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/InviteListener.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_WaitForOpponent.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/PowerInfoPopup.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEntryLedger.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <set>
#include <functional>

namespace
{
constexpr float kAlertPriority = -10.0f;
constexpr float kInfoAlertPriority = -11.0f;
// Under the lobby's own widgets, which the deck screen's layout takes in.
constexpr float kDeckScreenPriority = -1.0f;
constexpr const char *kLobbyTrack = "musicTowerSelect.mp3";
constexpr const char *kMenuTrack = "musicMain.mp3";
constexpr float kConfirmationPriority = -5.0f;
constexpr float kQuitAlertSeconds = 10.0f;
constexpr const char *kQuitTitle = "QUIT?";
// The single %i takes the entry cost. LobbyText checks a pattern against its arguments, so a
// changed conversion here must be matched by the argument QuitConfirmationText passes.
constexpr const char *kQuitMedallionsText = "Are you sure you want to quit the lobby? This will count as a loss and you "
                                            "will lose the %i Medallions you paid in for this Arena game!";
constexpr const char *kQuitEnergyText =
    "Are you sure you want to quit the lobby? This will cost you %i energy and count as a loss in your stats";
constexpr const char *kQuitPlainText = "Are you sure you want to quit the lobby?";
constexpr const char *kInvitedText = "%s has been invited to your game.";

// The room select's record after a match; it owns the match record it points to.
class SLobbyRoomSelectData : public SRoomSelectScreenData
{
public:
    SLobbyRoomSelectData() { matchData = &match; }
    // matchData points into the object itself, so a copied record would still point at the
    // source's match and dangle once the source is gone.
    SLobbyRoomSelectData(const SLobbyRoomSelectData &) = delete;
    SLobbyRoomSelectData &operator=(const SLobbyRoomSelectData &) = delete;

    SMatchMakingScreenData match;
};

// What the new menu opens its page with: the room select gets the match's mode, privacy and room and offers the
// towers the match may have brought; the play-mode page keeps a private match's privacy (practice is always
// private and does not count).
std::unique_ptr<IScreenData> MenuPageData(const std::string &subScreen, const SLobbyLeaveFacts &facts,
                                          std::int32_t roomIndex)
{
    // These names must match the sub-screens LeaveRoute picks when it opens a menu. A name without
    // a branch here, such as PlayWithFriendsScreen, gets null and its page opens without data.
    if (subScreen == CRoomSelectScreen::kName)
    {
        auto rooms = std::make_unique<SLobbyRoomSelectData>();
        rooms->showNewTowers = true;
        rooms->match.iGameMode = facts.gameMode;
        rooms->match.bPrivate = facts.isPrivate;
        rooms->match.iRoomIndex = roomIndex;
        return rooms;
    }
    if (subScreen == CSelectPlayScreen::kName)
    {
        const bool practice = facts.gameMode == eGameType_Training || facts.gameMode == eGameType_Sandbox;
        // A private match in an ordinary mode passes true; a private sandbox lobby passes false.
        return std::make_unique<SSelectPlayScreenData>(facts.isPrivate && !practice);
    }
    return nullptr;
}

// The text of a lobby message in the current language (the English text when the language has none), its
// conversions filled through the checked formatter.
std::string LobbyText(const CLoc *loc, const char *english, const std::vector<LocFormat::SArgument> &args)
{
    // A missing CLoc and an empty translation are treated alike: both leave pattern empty, and the
    // English text takes its place.
    std::string pattern = loc != nullptr ? loc->GetText(english) : std::string();
    if (pattern.empty())
        pattern = english;
    if (loc != nullptr)
        return loc->FormatChecked(english, pattern, args);
    // Without a CLoc the pattern is the English text itself. If its conversions don't fit the
    // arguments the result is an empty string, so formatting never runs on mismatched arguments.
    return LocFormat::FitsArguments(pattern, args) ? LocFormat::FormatArguments(pattern, args) : std::string();
}
} // namespace

CLobbyScreen::CLobbyScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CLobbyScreen::~CLobbyScreen()
{
    // The qualified call names this class's cleanup outright, as virtual dispatch no longer
    // reaches further in a destructor. Uninit can therefore run twice, and its null tests on the
    // module, the root and the event manager make the second run skip the recording stop and the
    // finished event.
    CLobbyScreen::Uninit();
}

void CLobbyScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A null record or one of another type fails the cast and leaves m_screenData with the values
    // it had. The copy matters because the lobby data is later given the address of this member,
    // not of the caller's record.
    if (const auto *screenData = dynamic_cast<const SLobbyScreenData *>(data))
        m_screenData = *screenData;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "map_preview_thumbs");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "championship_map_edges");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "chat_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "profile_edges");
    // The report button's face, and the rematch step's XP icons.
    StartUsingAsset(CAssetBag::eAssetType_Texture, "in_game_pop_ups");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "gift_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shop_towers");
    // The cards, clan, badge and flag pictures the steps show (the clan symbol's parts are in the clans sheet).
    for (const char *sheet : {"battle_cards", "clans_sheet", "reward_badges", "qx_open_badges", "championship_flags"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_22_grey_stroke", "verodizu_22_black_stroke", "verodizu_24",
                             "verodizu_24_black_stroke", "verodizu_30_grey_stroke", "verodizu_36", "verodizu_60_yellow"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);

    CGameSystemPointers *pointers = m_pSystemPointers;
    SLobbyRulesAndMaps rulesAndMaps = BuildLobbyRulesAndMaps(pointers, m_screenData.gameMode, m_screenData.roomIndex,
                                                             m_screenData.isPrivate, m_screenData.tournament);
    // m_rules is never null after this: when no rules can be built, default ones stand in. Code
    // further down reads m_rules->m_values without a test and depends on it.
    m_rules = rulesAndMaps.rules != nullptr ? std::move(rulesAndMaps.rules)
                                            : std::make_unique<CLobbyRules>(SLobbyRulesInfo {});
    CRoomDataList *rooms = pointers != nullptr ? pointers->m_pRoomList : nullptr;
    // The sign is tested before the cast, since -1 as an unsigned 32-bit value would be
    // 4294967295. With an index outside the list m_room keeps its default contents.
    if (rooms != nullptr && m_screenData.roomIndex >= 0 &&
        static_cast<std::uint32_t>(m_screenData.roomIndex) < rooms->GetCount())
    {
        if (const RoomInfo *room = rooms->GetInfo(static_cast<std::uint32_t>(m_screenData.roomIndex)))
            m_room = *room;
    }
    // Set after the room is copied, so the mode the screen was opened with wins over the one in
    // the room's own record.
    m_room.gameMode = m_screenData.gameMode;
    m_lobbyData = std::make_unique<SLobbyData>(&m_screenData, pointers != nullptr ? pointers->m_pPowerFactory : nullptr);
    // The links need the finished rules, and the local user id below comes from the lobby data, so
    // both have to exist before the handler is put together.
    SLobbyNetLinks links = CLobbyNetHandler::LinksOf(pointers, m_rules.get(), m_screenData.roomIndex,
                                                     m_screenData.isPrivate);
    links.localUserID = m_lobbyData->players[static_cast<std::size_t>(m_lobbyData->LocalIndex())].stats.QXID;
    // Without a live opponent the handler gets no queue, and it is told the same through its last
    // argument.
    if (!m_rules->m_values.hasLiveOpponent)
        links.queue = nullptr;
    // The handler keeps working with raw pointers to the lobby data and the room, both owned by
    // this screen, so it must be destroyed before them.
    m_netHandler = std::make_unique<CLobbyNetHandler>(std::move(links), m_lobbyData.get(), &m_room,
                                                      m_rules->m_values.hasLiveOpponent);
    // Seeding from the match id makes the sequence follow from the match: within one run the same
    // id gives the same seed. The seeding comes before the ledger is built because the ledger is
    // handed this generator.
    m_random.seed(static_cast<std::mt19937::result_type>(std::hash<std::string> {}(m_lobbyData->matchData.matchId)));
    m_ledger = std::make_unique<CLobbyEntryLedger>(SLobbyLedgerSystems::FromBundle(pointers), *m_lobbyData,
                                                   m_rules.get(), &m_room, m_random);
    // The layers must exist and all of m_moduleData must be filled before ConstructModule, as the
    // first module gets its access to the lobby from there.
    BuildLayers();
    m_moduleData.pointers = pointers;
    m_moduleData.lobbyScreen = this;
    m_moduleData.lobbyData = m_lobbyData.get();
    m_moduleData.lobbyRules = m_rules.get();
    m_moduleData.room = &m_room;
    m_moduleData.roomIndex = m_screenData.roomIndex;
    m_moduleData.netHandler = m_netHandler.get();
    m_moduleData.random = &m_random;
    m_module = CLobbyModule::ConstructModule(eLobbyState_None, eLobbyState_Setup, &m_moduleData);
    if (m_module != nullptr)
    {
        // The state is recorded before Enter, so whatever Enter calls already reads the new
        // module's state from the lobby data. Process keeps the same order at each later switch.
        m_lobbyData->SetLobbyState(m_module->GetLobbyState());
        m_module->Enter();
    }
    C_GameMusicManager::GetInstance()->PlayTrack(kLobbyTrack);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CEvent_ScreenChange(m_room.name));
}

void CLobbyScreen::BuildLayers()
{
    // The setup step fills and slides in the layers.
    m_root = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the root, so the object tree must not delete it as well. The four layers
    // are plain allocations under it, and Uninit frees them with DeleteChildren.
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

void CLobbyScreen::Uninit()
{
    // A module still present means the screen is going away without having passed through Finish
    // or LeaveLobby. LeaveLobby does the recording stop and the finished event itself and then
    // drops the module, so neither happens twice. After a game has started the module is gone too,
    // which lets a running recording carry on into the match.
    if (m_module != nullptr)
        StopRecording();
    if (m_module != nullptr && m_pEventManager != nullptr && m_lobbyData != nullptr)
        m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent(m_lobbyData->matchData, true));
    // The held button may sit in the layers deleted below, so the hold is dropped while the button
    // still exists.
    m_pending.Clear();
    // The module goes first because it holds pointers to the handler, the rules and the layers; it
    // is destroyed while all of them are still alive.
    m_module.reset();
    m_ledger.reset();
    m_netHandler.reset();
    if (m_root != nullptr)
    {
        m_root->DeleteChildren();
        m_root.reset();
    }
    // Resetting the record clears the pointers to the handler and layers just destroyed, so none
    // of them is left dangling.
    m_moduleData = SLobbyModuleData();
    CZorbsBaseScreen::Uninit();
}

void CLobbyScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    // The handler runs before the module, so the module works with what the network brought in
    // this same frame.
    if (m_netHandler != nullptr)
        m_netHandler->Process(time);
    if (m_root != nullptr)
        m_root->ProcessAll(time.elapsed);
    // A flashing button takes effect here rather than when it was pressed: ButtonPressed stores
    // it, and its action waits until the flash is over.
    if (CFlashingButton *pending = m_pending.GetButton(); pending != nullptr && !pending->IsFlashing())
    {
        // Cleared before the action runs, which frees the slot for whatever HandleButton sets off.
        // If the module stopped being active during the flash, the press is dropped.
        m_pending.Clear();
        if (m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active)
            HandleButton(pending);
    }
    // Each path through the body ends in a break, so a frame processes one module and makes at
    // most one switch. A new module is entered in this frame and gets its first Process in the
    // next.
    while (m_module != nullptr && !m_finished)
    {
        m_module->Process(time);
        if (m_module->GetStatus() != eLobbyModuleStatus_Done)
            break;
        // Read now because the module may be destroyed before Finish needs its state.
        const eLobbyState last = m_module->GetLobbyState();
        // The old module builds its successor, so it has to stay alive until the new one exists;
        // the move below then destroys it before the new one's Enter runs.
        std::unique_ptr<CLobbyModule> next = m_module->CreateNextModule();
        if (next == nullptr)
        {
            // Dropped before Finish so that Uninit, finding no module, won't stop a recording that
            // should continue into the match.
            m_module.reset();
            Finish(last);
            break;
        }
        m_module = std::move(next);
        m_lobbyData->SetLobbyState(m_module->GetLobbyState());
        m_module->Enter();
        break;
    }
}

void CLobbyScreen::Finish(eLobbyState lastState)
{
    // Set first, so the loop in Process never runs a module again, whether the game starts or the
    // lobby is left.
    m_finished = true;
    // Both conditions are needed: a lobby whose last state is StartGame is still left for the menu
    // if a quit or disconnect has set m_lobbyEnding in the meantime.
    if (lastState == eLobbyState_StartGame && !m_lobbyEnding)
    {
        // The energy held against quitting goes back before the match.
        if (m_ledger != nullptr)
            m_ledger->ReleaseHeldQuitEnergy(true);
        // A room for new players plays against the shipped recording; without a readable one the lobby is left.
        const bool started =
            m_room.roomTypes.count("NewPlayerGame") != 0
                ? EnterLobbyNewPlayerGame(m_pSystemPointers, *m_lobbyData, m_room, m_screenData.roomIndex,
                                          m_rules.get(), m_netHandler.get())
                : EnterLobbyGame(m_pSystemPointers, *m_lobbyData, m_room, m_screenData.roomIndex, m_rules.get(),
                                 m_netHandler.get());
        // A failed start falls through to LeaveLobby, so the player ends up in the menu instead of
        // in a lobby without a module. The held energy has already been released by then.
        if (started)
            return;
    }
    LeaveLobby();
}

// Depends on the passed facts alone and touches no member, so each outcome can be worked out from
// the record. LeaveLobby gathers the facts and carries out the route.
SLobbyLeaveRoute CLobbyScreen::LeaveRoute(const SLobbyLeaveFacts &facts)
{
    constexpr std::int32_t kTraining = 4;
    constexpr std::int32_t kSandbox = 5;
    const bool practice = facts.gameMode == kTraining || facts.gameMode == kSandbox;
    // The room select is skipped when there is nothing to choose: in a private match, or when the
    // mode offers exactly one room and it is free.
    const bool skipRoomSelect = facts.isPrivate || facts.singleFreeRoom;
    const bool privateGuest = facts.isPrivate && facts.localIsGuest && !practice;
    SLobbyLeaveRoute route;
    // Applies without an open menu and also after a match, even if a menu is there. A private
    // guest in mode 0 gets state 6 with PlayWithFriendsScreen, a public match with several rooms
    // gets state 11 with RoomSelectScreen, and the rest get state 6 with SelectPlayScreen.
    if (!facts.menuOpen || facts.postMatch)
    {
        route.openMenu = true;
        if (privateGuest)
        {
            route.menuState = 6;
            route.subScreen = "PlayWithFriendsScreen";
        }
        else if (!skipRoomSelect)
        {
            route.menuState = 11;
            route.subScreen = "RoomSelectScreen";
        }
        else
        {
            route.menuState = 6;
            route.subScreen = "SelectPlayScreen";
        }
        return route;
    }
    // Tested only for an open menu before a match, and it returns before the overlay is requested.
    if (facts.validTournament)
    {
        route.menuState = 11;
        route.subScreen = "Tournaments";
        return route;
    }
    route.showOverlay = true;
    if (!skipRoomSelect)
    {
        route.menuState = 11;
        // The clamp keeps the mode within 0 to 5 before the name lookup: 7 is read as 5 and -1 as
        // 0. The suffix turns the mode's name into the name LeaveLobby passes to the menu as its
        // pending button.
        route.subScreen = std::string(CLobbyNetHandler::GameModeName(std::clamp(facts.gameMode, 0, 5))) + "Mode";
    }
    else if (!facts.isPrivate || practice)
    {
        // Reached by a public lobby whose mode has one free room, and by private practice.
        route.menuState = 14;
        route.subScreen = "SelectPlayScreen";
    }
    else if (privateGuest)
    {
        route.menuState = 14;
        route.subScreen = "PlayWithFriendsScreen";
    }
    else
        route.menuState = 12;
    // A private host outside practice arrives here with state 12 and no sub-screen, so LeaveLobby
    // leaves the menu's pending button as it was.
    return route;
}

void CLobbyScreen::StartRecording()
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    CRecordingInterface *recorder = pointers != nullptr ? pointers->m_pScreenRecorder : nullptr;
    const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    // Recording needs the rules, the device and the player's own setting to agree. IsAvailable is
    // compared with exactly 1, so any other answer counts as unavailable.
    if (m_rules == nullptr || !m_rules->m_values.recordGame || recorder == nullptr ||
        recorder->IsAvailable() != 1 || profile == nullptr || !profile->IsRecordingOn())
        return;
    // The reset comes before the metadata, so the score and mode are attached to the new recording
    // and not wiped with the old one.
    recorder->ResetRecording();
    recorder->SetMetadata("battlescore", std::to_string(profile->GetBattleScore()));
    recorder->SetMetadata("gamemode", CLobbyNetHandler::GameModeName(m_room.gameMode));
    // The music stays suspended for as long as the recording runs; StopRecording resumes it, so
    // the two must remain a pair.
    if (C_GameMusicManager *music = C_GameMusicManager::GetInstance())
        music->Suspend();
    recorder->StartRecording();
}

void CLobbyScreen::StopRecording()
{
    CRecordingInterface *recorder = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr;
    // Returning when nothing is being recorded lets LeaveLobby and Uninit call this without
    // checking, and keeps Resume from running without a matching Suspend.
    if (recorder == nullptr || !recorder->IsRecording())
        return;
    if (C_GameMusicManager *music = C_GameMusicManager::GetInstance())
        music->Resume();
    recorder->StopRecording();
}

void CLobbyScreen::LeaveLobby()
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    CScreenManager *manager = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    CRoomDataList *rooms = pointers != nullptr ? pointers->m_pRoomList : nullptr;
    SLobbyLeaveFacts facts;
    if (rooms != nullptr)
    {
        // Brings the limited-time rooms up to date before the offered rooms are counted, since
        // that count decides whether the player sees the room select.
        rooms->ProcessLimitedTimeRooms();
        const bool club = pointers->m_pProfile != nullptr && pointers->m_pProfile->HasClubRoomEntryPremium();
        const std::vector<RoomInfo *> offered = rooms->GetRooms(m_room.gameMode, club, m_lobbyData->isPrivate);
        // Exactly one room costing nothing: two free rooms, or a single room with an entry cost,
        // still lead to the room select. Without a room list the fact keeps its default.
        facts.singleFreeRoom = offered.size() == 1 && offered.front()->entryCost == 0;
    }
    auto *menu = manager != nullptr ? dynamic_cast<CMainMenuScreen *>(manager->FindChildScreen(CMainMenuScreen::kName))
                                    : nullptr;
    facts.menuOpen = menu != nullptr;
    facts.postMatch = m_lobbyData->postMatch;
    facts.isPrivate = m_lobbyData->isPrivate;
    // The host sits at index 0 and the guest at index 1, so an opponent at 0 means the local
    // player is the guest.
    facts.localIsGuest = m_lobbyData->opponentIndex == 0;
    facts.gameMode = m_room.gameMode;
    facts.validTournament = m_lobbyData->tournament.IsValid();
    const SLobbyLeaveRoute route = LeaveRoute(facts);
    if (route.openMenu && manager != nullptr)
    {
        const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
        CZorbsBaseScreen *target = GetScreenForParadigm(CMainMenuScreen::kName, paradigm, pointers);
        CZorbsBaseScreen *transition = GetScreenForParadigm("TransitionScreen", paradigm, pointers);
        // Both screens are needed. If either is missing the other is deleted, no new menu is
        // opened, and the lobby still closes further down.
        if (target != nullptr && transition != nullptr)
        {
            // Allocated on the heap because the target screen uses it after this call has
            // returned, unlike transitionData, which lives on the stack. The targetTakesData and
            // bFreedByMenu flags settle who frees it, so it isn't deleted here.
            auto *data = new SMainMenuScreenData();
            data->eEntryState = route.menuState;
            data->sScreenName = route.subScreen;
            data->pScreenData = MenuPageData(route.subScreen, facts, m_screenData.roomIndex);
            data->bFreedByMenu = true;
            STransitionScreenData transitionData;
            transitionData.target = target;
            transitionData.targetData = data;
            transitionData.targetTakesData = true;
            manager->AddScreen(transition, &transitionData, 0, -20.0f);
        }
        else
        {
            delete target;
            delete transition;
        }
    }
    else if (menu != nullptr)
    {
        // Set before ChangeState, so the name is already in place when the menu switches. An empty
        // name must not overwrite what is there.
        if (!route.subScreen.empty())
            menu->m_sPendingButton = route.subScreen;
        menu->ChangeState(static_cast<CMainMenuScreen::eState>(route.menuState));
        if (route.showOverlay && m_pEventManager != nullptr)
        {
            // The last argument is the energy the overlay should add for the lobby's hold; it is
            // zero because the lobby is over.
            m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
            m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
        }
    }
    StopRecording();
    if (m_pEventManager != nullptr && m_lobbyData != nullptr)
        m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent(m_lobbyData->matchData, true));
    // With the module gone, Uninit repeats neither the recording stop nor the finished event
    // above, and Process has nothing left to run.
    m_module.reset();
    // This only marks the screen for closing; the lines after it still use its members.
    CBaseScreen::MarkForClose(this);
    C_GameMusicManager::GetInstance()->PlayTrack(kMenuTrack);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CEvent_ScreenChange("menu"));
}

void CLobbyScreen::HandleInput(const GameTime &time)
{
    // No input gets through while a pressed button is flashing, so a second press can't replace
    // the held one. An open invite screen or alert blocks the lobby beneath it in the same way.
    if (m_pending.IsHolding() || HasChild("PrivateGameInviteScreen") || HasChild(CAlertScreen::kName))
        return;
    // Without an active module the screen still processes its buttons itself, so presses go on
    // reaching ButtonPressed between modules.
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
    if (m_netHandler != nullptr && !privateHost)
        m_netHandler->SendGameFinished(0, false);
}

bool CLobbyScreen::HandleBackButton()
{
    // While one of these is open, the back press is not passed to the module. A new popup that
    // should block the lobby's back action has to be added to this list.
    for (const char *popup : {"PlayerStatsScreen", "RuleSetPopup", "PrivateGameInviteScreen", "PowerSelectPopup",
                              "BonusXpAdPopupScreen", "PowerInfoPopup"})
    {
        if (HasChild(popup))
            return false;
    }
    return m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active && m_module->HandleBackButton();
}

void CLobbyScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // Holding the button also blocks HandleInput until Process sees that the flash has ended
        // and runs the action.
        m_pending.Hold(flashing);
        return;
    }
    HandleButton(button);
}

void CLobbyScreen::HandleButton(CBaseButton *button)
{
    // The active module sees the button before the screen does, and its handler must leave the
    // button alive because the name is read afterwards. Both may react to the same press.
    if (m_module != nullptr && m_module->GetStatus() == eLobbyModuleStatus_Active)
        m_module->HandleButton(button);
    const std::string name = button->GetName();
    if (name == "ConfirmYes_Quit")
    {
        // The screen only records the decision. From here on ShowQuitAlert and ShowDisconnectAlert
        // return false, and Finish goes to the menu even from the StartGame state.
        m_lobbyEnding = true;
        return;
    }
    if (name == "CopyCodeToClipboard")
    {
        CCore::CopyToClipboard(BattleCode());
        return;
    }
    static constexpr std::size_t kAlertOkLength = 7; // "AlertOk"
    if (name.find("AlertOk") == std::string::npos)
        return;
    // This name comes from the "_Quit" suffix ShowQuitAlert passes on, so the two strings must
    // change together.
    if (name == "AlertOk_Quit")
    {
        if (m_module == nullptr)
            return;
        // A private host waiting for another opponent goes through QuitLobby(true) instead of
        // Exit().
        if (m_module->IsPrivateHostAwaitingNewOpponent())
            m_module->QuitLobby(true);
        else
            m_module->Exit();
        return;
    }
    // An alert tagged with a feature name marks the feature seen.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The tag is whatever follows the seven characters of "AlertOk": a plain "AlertOk" gives an
    // empty tag, and "AlertOk_DC" gives "_DC". The HasFeatureEntry test below keeps tags the
    // profile doesn't know from being marked.
    const std::string feature = name.size() > kAlertOkLength ? name.substr(kAlertOkLength) : std::string();
    if (profile != nullptr && !feature.empty() && profile->HasFeatureEntry(feature))
        profile->MarkFeatureSeen(feature);
}

void CLobbyScreen::InvitePlayer(const std::string &inviteeID, const std::string &inviteeName,
                                const std::vector<std::string> &otherIDs)
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    if (IsInternetSkipSet() || pointers == nullptr || m_lobbyData == nullptr)
        return;
    CMatchmakingBlueprint blueprint = Invites::LocalPrivateMatchBlueprint(pointers);
    // A negative index is raised to 0, as -1 cast to an unsigned 64-bit value would become an
    // enormous room number.
    blueprint.roomIndex = static_cast<std::uint64_t>(std::max(m_screenData.roomIndex, 0));
    blueprint.roomCRC = m_room.roomCRC;
    blueprint.roomName = m_room.name;
    blueprint.gameMode = m_room.gameMode;
    blueprint.isPrivateMatchCreator = true;
    // The set sends one invite per id even if the invitee is also among the other ids. Empty ids
    // are erased below, so a list of blanks sends nothing.
    std::set<std::string> ids(otherIDs.begin(), otherIDs.end());
    if (!inviteeID.empty())
        ids.insert(inviteeID);
    ids.erase(std::string());
    if (pointers->m_pMatchmakingManager != nullptr && !ids.empty())
        pointers->m_pMatchmakingManager->InvitePlayer(blueprint, ids, m_lobbyData->matchData.matchId);
    // The confirmation names one player, so inviting only the ids in otherIDs shows no alert.
    if (inviteeID.empty() || inviteeName.empty())
        return;
    // The name is the peer's: censored, and only ever an argument of the checked formatter.
    const std::string name = CProfanityFilter::GetCensored(pointers->m_pProfanityFilterConfig.get(), inviteeName);
    ShowInfoAlert("INVITED", LobbyText(pointers->m_pLoc, kInvitedText, {LocFormat::SArgument(name)}), "");
}

std::string CLobbyScreen::BattleCode() const
{
    if (m_lobbyData == nullptr)
        return std::string();
    const CMatchData &match = m_lobbyData->matchData;
    // The match's name is preferred and the id is the fallback. The result is what the copy button
    // puts on the clipboard.
    return !match.matchName.empty() ? match.matchName : match.matchId;
}

std::string CLobbyScreen::QuitConfirmationText(const CLoc *loc, std::int32_t lobbyState, std::int32_t entryCost,
                                               std::int32_t costToQuit)
{
    // Relies on the order of the lobby states: those numbered after WaitForOpponent are the ones
    // where quitting costs something.
    const bool pastWait = lobbyState > eLobbyState_WaitForOpponent;
    // The entry cost takes precedence over the energy cost. Past the wait, a cost of 50 gives the
    // Medallions text with 50, while a cost of 0 with costToQuit 3 gives the energy text with 3.
    // During the wait both are ignored and the plain question is shown.
    if (pastWait && entryCost != 0)
        return LobbyText(loc, kQuitMedallionsText, {LocFormat::SArgument(entryCost)});
    if (pastWait && costToQuit != 0)
        return LobbyText(loc, kQuitEnergyText, {LocFormat::SArgument(costToQuit)});
    return LobbyText(loc, kQuitPlainText, {});
}

// Takes over extra in every case: it is handed to the alert or deleted when no alert can be
// opened. The caller must not use or free it afterwards.
void CLobbyScreen::ShowAlert(const std::string &title, const std::string &text, const std::string &suffix,
                             bool delegate, float priority, CSprite *extra)
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *alert = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                   m_pSystemPointers);
    if (manager == nullptr || alert == nullptr)
    {
        delete alert;
        delete extra;
        return;
    }
    // An alert that reports back to the lobby replaces an open confirmation, so the player isn't
    // left answering a question that no longer applies. Alerts without a delegate leave it open.
    if (delegate)
    {
        if (CBaseScreen *confirmation = FindChildScreen(CConfirmationScreen::kName))
            CBaseScreen::MarkForClose(confirmation);
    }
    SAlertScreenData data(delegate ? this : nullptr, title, text);
    data.sButtonNameSuffix = suffix;
    data.pExtraObject = extra;
    // Only the quit alert closes by itself, after ten seconds, so a player who doesn't answer
    // isn't held in the lobby.
    if (suffix == "_Quit")
        data.fAutoCloseTime = kQuitAlertSeconds;
    manager->AddScreen(alert, &data, 0, priority);
}

bool CLobbyScreen::ShowQuitAlert(const std::string &title, const std::string &text, bool)
{
    // The flag works as a latch shared with ShowDisconnectAlert: whichever ending comes first
    // shows its alert, and later calls return false. A confirmed quit sets it as well, so no alert
    // follows that.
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
    m_lobbyEnding = true;
    // The two branches differ in kind, so the expression yields a temporary string, and binding it
    // to a const reference keeps it alive to the end of the method.
    const std::string &server = m_lobbyData != nullptr ? m_lobbyData->matchData.relayAddress : std::string();
    // The server line is added only when it was asked for and an address is known. The "_DC"
    // suffix keeps the OK button from matching "AlertOk_Quit", so the screen's own handler doesn't
    // exit the module for it.
    ShowAlert(title, showServerId && !server.empty() ? text + "\nServer ID: " + server : text, "_DC");
    return true;
}

void CLobbyScreen::ShowInfoAlert(const std::string &title, const std::string &text, const std::string &tag)
{
    ShowAlert(title, text, tag, false, kInfoAlertPriority);
}

void CLobbyScreen::ShowRewardAlert(const std::string &title, const std::string &text, const std::string &tag,
                                   std::uint64_t medallions)
{
    // The medal 15 points up, "You Earned:" to its left and the amount to its right.
    SSpriteInfo *medal = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "medal_icon")
                                                      : nullptr;
    auto *earned = new CSprite(medal);
    earned->SetPosition(0.0f, -15.0f);
    // Half the medal plus a gap of 6: a medal 40 wide gives 26, so the right-aligned label ends at
    // -26 and the left-aligned amount starts at 26. Without the sprite a fixed 16 keeps the two
    // texts apart.
    const float half = medal != nullptr ? medal->width * 0.5f + 6.0f : 16.0f;
    CTextObject *label = PopupParts::MakeText(m_pFontManager, "verodizu_24", "You Earned:", SPRITE_ALIGNMENT_RIGHT,
                                              SPRITE_ALIGNMENT_CENTRE);
    label->SetX(-half);
    earned->AddChild(label);
    CTextObject *amount = PopupParts::MakeText(m_pFontManager, "verodizu_30_grey_stroke", std::to_string(medallions),
                                               SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    amount->SetX(half);
    earned->AddChild(amount);
    // Ownership of the medal, with both texts attached to it, passes to ShowAlert here.
    ShowAlert(title, text, tag, false, kAlertPriority, earned);
}

bool CLobbyScreen::HasChild(const char *name) const
{
    return const_cast<CLobbyScreen *>(this)->FindChildScreen(name) != nullptr;
}

// Adds the popup to the screen manager, not to the lobby's own children. Callers pass the address
// of a local record, so the popup has to take what it needs before AddScreen returns.
void CLobbyScreen::AddPopup(const char *name, IScreenData *data, float priority)
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *popup = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (manager == nullptr || popup == nullptr)
    {
        delete popup;
        return;
    }
    manager->AddScreen(popup, data, 0, priority);
}

void CLobbyScreen::ShowPrivateGameInviteScreen()
{
    SPrivateGameInviteScreenData invite;
    if (m_lobbyData != nullptr)
        invite.matchData = m_lobbyData->matchData;
    AddPopup("PrivateGameInviteScreen", &invite, kAlertPriority);
}

void CLobbyScreen::ShowRuleSetPopup()
{
    SRuleSetPopupInfo info(m_room.name, false, false, m_lobbyData != nullptr && m_lobbyData->tournament.IsValid(),
                           m_room.gameMode == 3);
    AddPopup("RuleSetInfoScreen", &info, kAlertPriority);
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
    const std::string text = QuitConfirmationText(loc, state, m_room.entryCost, m_rules->m_values.costToQuit);
    SConfirmationScreenData data(this, nullptr, kQuitTitle, text);
    // Makes the accepting button "ConfirmYes_Quit", the name HandleButton looks for.
    data.sButtonNameSuffix = "_Quit";
    manager->AddScreen(confirmation, &data, 0, kConfirmationPriority);
}

void CLobbyScreen::ShowCellularDataWarning()
{
    SConfirmationScreenData data(this, nullptr, CEndGameScreen::kCellularTitle, CEndGameScreen::kCellularText);
    data.sYesText = "Proceed";
    data.sNoText = "Cancel";
    // The screen's own part of HandleButton has no case for this suffix; the answer is left to the
    // active module, which sees each button first.
    data.sButtonNameSuffix = "_Recording";
    AddPopup(CConfirmationScreen::kName, &data, kConfirmationPriority);
}

void CLobbyScreen::ShowVideoSharePopup()
{
    CRecordingInterface *recorder = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr;
    CRecordingPopup::Show(m_pSystemPointers, recorder, CRecordingPopup::kModeLastRecording, {});
}

void CLobbyScreen::ShowReportPlayerScreen()
{
    if (m_lobbyData == nullptr)
        return;
    SReportPlayerScreenData data;
    data.pButtonDelegate = this;
    // Any opponent index other than 0 is read as 1, so the lookup stays inside the two seats even
    // before an opponent has been assigned.
    data.reportedPlayer = m_lobbyData->players[m_lobbyData->opponentIndex == 0 ? 0 : 1];
    // A player without a playerId is reported under the QXID from the stats instead.
    if (data.reportedPlayer.playerId.empty())
        data.reportedPlayer.playerId = data.reportedPlayer.stats.QXID;
    data.matchId = m_lobbyData->matchData.matchId;
    data.bWonGame = m_lobbyData->winnerIndex == m_lobbyData->LocalIndex();
    AddPopup(CReportPlayerScreen::kName, &data, kAlertPriority);
}

// Works on a copy, so the stored stats keep the loss. A booked loss was counted in a total and in
// a per-mode count, and both are lowered: Losses 12 and LossesStandard 9 become 11 and 8, while
// the tournament counts stay as they are.
SPlayerStats CLobbyScreen::StatsWithoutProvisionalLoss(SPlayerStats stats, bool lossBooked, std::int32_t gameMode,
                                                       bool tournament)
{
    if (!lossBooked)
        return stats;
    // A count already at zero stays there instead of going below it.
    const auto takeOne = [](SPlayerStats::tCount &count) { count = count > 0 ? count - 1 : 0; };
    const bool card = gameMode == eGameType_CardBattle;
    if (tournament)
    {
        takeOne(stats.TournamentLosses);
        takeOne(card ? stats.TournamentLossesCard : stats.TournamentLossesStandard);
    }
    else
    {
        takeOne(stats.Losses);
        takeOne(card ? stats.LossesCard : stats.LossesStandard);
    }
    return stats;
}

void CLobbyScreen::ShowPlayerStats(std::int32_t player)
{
    if (m_lobbyData == nullptr || (player != 0 && player != 1))
        return;
    SPlayerStatsScreenData data;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The local player's numbers come from the profile, not from the lobby's copy. While the
    // ledger has a temporary loss on record it is taken out for display, so an unfinished match
    // doesn't show as lost.
    if (player == m_lobbyData->LocalIndex() && profile != nullptr)
    {
        const bool booked = m_ledger != nullptr && m_ledger->IsTemporaryLossRecorded();
        data.stats = StatsWithoutProvisionalLoss(profile->GetPlayerStats(false), booked, m_room.gameMode,
                                                 m_lobbyData->tournament.IsValid());
        data.isLocalPlayer = true;
    }
    else
        data.stats = m_lobbyData->players[player].stats;
    AddPopup("PlayerStatsScreen", &data, kAlertPriority);
}

void CLobbyScreen::ShowClubJoinPopup()
{
    SClubJoinPopupData data(this, std::string());
    AddPopup(CClubJoinPopup::kName, &data, kAlertPriority);
}

void CLobbyScreen::ShowBonusXpAdPopup(const BonusXpAdPopupScreenData &offer)
{
    // A child of the lobby (its back button waits for it); the popup copies the offer as it opens.
    CZorbsBaseScreen *popup = GetScreenForParadigm(BonusXpAdPopupScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (popup == nullptr)
        return;
    BonusXpAdPopupScreenData data = offer;
    AddScreen(popup, &data, 0, kAlertPriority);
}

void CLobbyScreen::ShowSharePopup()
{
    if (m_lobbyData == nullptr)
        return;
    CSharePopupData data;
    data.sTitle = "Share Replay";
    data.vBackButtonOffset = CVec2(20.0f, 0.0f);
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    data.shareInfo = ShareInfoFor(*m_lobbyData, m_room,
                                  ruleSets != nullptr && !m_room.ruleSet.empty() ? ruleSets->GetInfo(m_room.ruleSet) : nullptr);
    AddPopup(CSharePopup::kName, &data, kAlertPriority);
}

SShareInfo CLobbyScreen::ShareInfoFor(const SLobbyData &lobby, const RoomInfo &room, const SRuleSetInfo *rules)
{
    SShareInfo info;
    info.match_id = lobby.matchData.matchId;
    info.state = "finished";
    info.map = lobby.mapName;
    info.game_mode = CLobbyNetHandler::GameModeName(room.gameMode);
    // The rule set's own icon comes first, then one named after its first rule: with no display
    // icon and rules "A" and "B" the result is "rulesIcon_A". A rule set with neither gives an
    // empty name.
    if (rules != nullptr)
        info.rules_icon = !rules->displayIcon.empty() ? rules->displayIcon
                          : !rules->rules.empty()     ? "rulesIcon_" + rules->rules.front()
                                                      : std::string();
    if (lobby.tournament.IsValid())
        info.tournament_id = lobby.tournament.id;
    // Players are listed by seat, index 0 and then 1, regardless of which one is local.
    info.name_p1 = lobby.players[0].stats.Name;
    info.name_p2 = lobby.players[1].stats.Name;
    info.loadout_p1 = lobby.players[0].towerLoadout;
    info.loadout_p2 = lobby.players[1].towerLoadout;
    return info;
}

std::int32_t CLobbyScreen::GetMatchmakingState() const
{
    const CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    // -1 stands for having no matchmaking manager at all.
    return manager != nullptr ? static_cast<std::int32_t>(manager->GetState()) : -1;
}

bool CLobbyScreen::RematchCreate()
{
    CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    // A rematch may only start from the idle state, so a request already under way isn't
    // disturbed. The result says whether the request was passed on, not whether the rematch came
    // about.
    if (manager == nullptr || manager->GetState() != CMatchmakingManager::eIdle)
        return false;
    manager->RematchCreate();
    return true;
}

bool CLobbyScreen::RematchJoin(const std::string &matchId)
{
    CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    // Besides the idle test, the id must pass IsServerId before it is handed to matchmaking; a
    // rejected id returns false and changes nothing.
    if (manager == nullptr || manager->GetState() != CMatchmakingManager::eIdle || !RematchRules::IsServerId(matchId))
        return false;
    manager->RematchJoin(matchId);
    return true;
}

CBattleCardDeckScreen *CLobbyScreen::OpenDeckScreen(const SBattleCardDeckScreenData &data)
{
    auto *deck = dynamic_cast<CBattleCardDeckScreen *>(
        GetScreenForParadigm(CBattleCardDeckScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers));
    if (deck == nullptr)
        return nullptr;
    SBattleCardDeckScreenData copy = data;
    // Added as a child of the lobby, which is what lets HoldsDeckScreen find it again. The
    // returned pointer doesn't own the screen, so a caller that keeps it should ask
    // HoldsDeckScreen before using it.
    AddScreen(deck, &copy, 0, kDeckScreenPriority);
    return deck;
}

bool CLobbyScreen::HoldsDeckScreen(const CBattleCardDeckScreen *deck) const
{
    if (deck == nullptr)
        return false;
    // The passed pointer is only compared, never followed, so asking about a deck screen that has
    // since been deleted is allowed. One that is closing or closed counts as no longer held.
    for (const CBaseScreen *child : GetChildren())
        if (child == deck)
            return child->GetState() != eState_CloseRequested && child->GetState() != eState_Closed;
    return false;
}

void CLobbyScreen::CloseDeckScreen(CBattleCardDeckScreen *deck)
{
    // Does nothing for a null pointer, a screen that is gone or one already closing, so a repeated
    // call has no effect.
    if (HoldsDeckScreen(deck))
        CBaseScreen::MarkForClose(deck);
}

void CLobbyScreen::ClosePopups()
{
    for (const char *name : {"RuleSetPopup", "BattleCardDeckScreen"})
    {
        if (CBaseScreen *popup = FindChildScreen(name))
            CBaseScreen::MarkForClose(popup);
    }
}

bool CLobbyScreen::SpendEnergy(std::int32_t amount, const std::string &reason, bool refundable)
{
    // Without a ledger nothing is spent and the result is false, so the caller must not grant what
    // the energy was meant to pay for.
    return m_ledger != nullptr && m_ledger->SpendEnergy(amount, reason, refundable);
}

void CLobbyScreen::RefundLobbyEnergy(const std::string &reason)
{
    if (m_ledger != nullptr)
        m_ledger->RefundLobbyEnergy(reason);
}

void CLobbyScreen::ShowPowerSelectPopup(std::uint64_t category)
{
    if (m_lobbyData == nullptr || HasChild(CPowerSelectPopup::kName))
        return;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    SPowerSelectPopupData data;
    data.category = static_cast<std::uint32_t>(category);
    // Drops whatever the record starts with, so the popup lists exactly the local player's
    // loadout.
    data.powers.clear();
    for (std::uint64_t power : m_lobbyData->GetPlayerPowerLoadout(m_lobbyData->LocalIndex()))
        data.powers.push_back(static_cast<std::uint32_t>(power));
    // The rules name powers as text while the popup works with flags, so the power factory has to
    // translate them. Without it both lists keep their defaults.
    if (m_rules != nullptr && powers != nullptr)
    {
        for (const std::string &name : m_rules->m_values.forcedPowers)
            data.forcedPowers.push_back(static_cast<std::int32_t>(powers->StringToFlag(0, name)));
        for (const std::string &name : m_rules->m_values.bannedPowers)
            data.bannedPowers.push_back(powers->StringToFlag(0, name));
    }
    AddPopup(CPowerSelectPopup::kName, &data, kAlertPriority);
}

void CLobbyScreen::ShowBuyOneUseTowerPopup(std::uint64_t towerType)
{
    constexpr float kOverlayPriority = -11.0f;
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    if (screens == nullptr || m_pEventManager == nullptr || screens->FindChildScreen(CBuyOneUseTowerPopup::kName) != nullptr)
        return;
    // The overlay is opened before the events below are sent, so there is one to receive them.
    if (screens->FindChildScreen(CPlayerStatsOverlayScreen::kName) == nullptr)
        AddPopup(CPlayerStatsOverlayScreen::kName, nullptr, kOverlayPriority);
    // The overlay shows the energy the lobby holds back as the player's.
    const std::int32_t held = m_ledger != nullptr ? m_ledger->GetHeldQuitEnergy() - m_ledger->GetHeldQuitEnergyUsed() : 0;
    // With 5 held and 2 of it used, the overlay is told 3. The floor at zero keeps a negative
    // difference from turning into a huge unsigned amount.
    m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, static_cast<std::uint32_t>(std::max(0, held))));
    m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
    m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
    // The buy buttons are hidden while the popup is offered; LeaveLobby sends the matching show
    // event when it returns to an open menu.
    m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
    SBuyOneUseTowerPopupData data;
    data.towerType = towerType;
    AddPopup(CBuyOneUseTowerPopup::kName, &data, kAlertPriority);
}

void CLobbyScreen::ShowPowerInfoPopup(std::uint64_t power)
{
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    if (HasChild("PowerInfoPopup"))
        return;
    // Power 0 means none chosen, and the popup then gets a null info, as it does without a power
    // factory.
    SPowerInfoPopupData data(powers != nullptr && power != 0 ? powers->GetInfoForType(power) : nullptr);
    AddPopup("PowerInfoPopup", &data, kAlertPriority);
}

void CLobbyScreen::ShowFeatureIntro(const std::string &feature, std::uint32_t titleId, std::uint32_t textId)
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    // Shown only until the profile has the feature marked as seen. The feature's name travels as
    // the alert's suffix, which is how HandleButton can recognise it.
    if (profile == nullptr || profile->IsNewFeatureSeen(feature) || pointers->m_pLoc == nullptr)
        return;
    ShowInfoAlert(pointers->m_pLoc->GetText(titleId), pointers->m_pLoc->GetText(textId), feature);
}

std::int32_t CLobbyScreen::GetAvailableEnergy() const
{
    return m_ledger != nullptr ? m_ledger->GetAvailableEnergy() : 0;
}

bool CLobbyScreen::EnterLobby()
{
    // Without a ledger there is nothing to charge, so entry succeeds; SpendEnergy answers the
    // other way round.
    return m_ledger == nullptr || m_ledger->EnterLobby();
}

void CLobbyScreen::ApplyEarlyEnd(bool opponentLeft)
{
    if (m_ledger != nullptr)
        m_ledger->ApplyEarlyEnd(opponentLeft);
}

CLobbyRules *CLobbyScreen::ApplyHostRoom(CBasePositionableObject *titleText)
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    std::string lobbyName;
    if (pointers != nullptr && pointers->m_pRuleSetList != nullptr && !m_room.ruleSet.empty())
    {
        // The qualified call runs the base list's GetInfo, whatever the derived list declares
        // under that name. If the rule set isn't found, lobbyName stays empty and the title is
        // built from the mode.
        if (const SRuleSetInfo *ruleSet =
                pointers->m_pRuleSetList->CBaseDataList<SRuleSetInfo>::GetInfo(m_room.ruleSet, false))
            lobbyName = ruleSet->lobbyName;
    }
    // A null pointer or an object that isn't text skips the title, and the rules are still
    // rebuilt.
    if (auto *title = dynamic_cast<CTextObject *>(titleText))
        title->SetText(CLobbyModule_WaitForOpponent::RoomTitle(lobbyName, m_room.gameMode));
    // The rules are rebuilt from the room as the host's data changed it.
    SLobbyRulesAndMaps rulesAndMaps = BuildLobbyRulesAndMaps(pointers, m_screenData.gameMode, m_screenData.roomIndex,
                                                             m_screenData.isPrivate, m_screenData.tournament, &m_room);
    // On failure the previous rules stay in force and null tells the caller so; the title has
    // already changed by then.
    if (rulesAndMaps.rules == nullptr)
        return nullptr;
    // The move frees the old rules, so the module data is pointed at the new ones at once. Callers
    // must continue with the returned pointer, not one they kept from before.
    m_rules = std::move(rulesAndMaps.rules);
    m_moduleData.lobbyRules = m_rules.get();
    // The loadout was worked out under the old rules, so it is drawn up again and written both to
    // the player's record and to the lobby's power names. The two must stay in agreement.
    const SLocalPowerLoadout loadout = LobbyPowers::GetLocalPowerLoadout(pointers, m_rules.get(),
                                                                          m_lobbyData->matchData.matchId);
    const std::int32_t local = m_lobbyData->LocalIndex();
    SPlayerMatchInfo &localInfo = m_lobbyData->players[static_cast<std::size_t>(local)];
    localInfo.powerLoadout = loadout.names;
    localInfo.powersChanged = loadout.changed;
    m_lobbyData->SetPlayerPowerNames(local, loadout.names, pointers != nullptr ? pointers->m_pPowerFactory : nullptr);
    return m_rules.get();
}

void CLobbyScreen::LogLobbyDisconnect(const std::string &reason)
{
    // The cast drops any fraction, so the latency is logged as a whole number.
    CLobbyNetHandler::LogLobbyEvent("lobbyDisconnect",
                                    {{"avg_latency", std::to_string(static_cast<int>(GetAverageLatency()))},
                                     {"disconnect_reason", reason}});
}
