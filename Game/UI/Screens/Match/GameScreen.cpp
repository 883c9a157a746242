/*
 * Runs one match from the packet that opens it to its end, whether played, played against a
 * recorded ghost, or watched. The Build functions turn streams and metadata into a packet,
 * OpenBehindTransition hands it on, and Init leads through BuildMatch, StartMatch and
 * CreateControllers in that order. Process then turns frame time into fixed steps of kStepSeconds,
 * in which due rounds start, both games update and their controllers act, while Draw places the
 * simulation's boards on the display. Bundles, games and controllers are held per side in arrays
 * indexed 0 and 1, and a local side of -1 means that neither side is played here. Round starts
 * wait in m_roundSchedule until their time comes. Teardown runs from the screens down to the side
 * bundles, because the upper layers hold raw pointers into the lower ones.
 */
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Definitions/Settings/AnalyticsSettings.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Graphics/Render/RenderSystem.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/GameProfile.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/ModeFactory.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/CommandQueueGameController.h"
#include "Game/Match/Side/GameController.h"
#include "Game/Match/Side/GhostGameController.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/SandboxHud.h"
#include "Game/UI/Screens/Match/CardBattleTutorialOverlay.h"
#include "Input/Input.h"
#include "Game/UI/Screens/Match/TutorialOverlayScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerTargetScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace
{
constexpr std::uint32_t kTowerSeedModulus = 2147483647u;
// Kept 64 bits wide on purpose of the product in ReseedTowers: 16807 times a value just below
// 2147483647 is about 3.6e13, which a 32-bit multiplication would wrap before the modulus is
// taken.
constexpr std::uint64_t kTowerSeedMultiplier = 16807u;
constexpr std::int32_t kRoundLimitReason = 5;
constexpr std::int32_t kGhostWinKind = 5;
constexpr float kBackgroundColour[4] = {100.0f / 255.0f, 149.0f / 255.0f, 237.0f / 255.0f, 1.0f};
// The position in this table is the game type number: GameTypeFromString searches it and
// GameTypeName indexes it. Reordering it renumbers the types, and "CardBattle" has to stay at
// index 3 to agree with kCardBattleType.
constexpr const char *kGameTypeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr std::uint32_t kCardBattleType = 3;
// In logical units. Init also falls back on this width and the height below when there are no
// screen metrics.
constexpr float kNarrowBoardsWidth = 480.0f;
constexpr float kNarrowBoardsHeight = 320.0f;
// A forced starting hand takes deck entries 0 to 4, and entry 5 is then the next card; see
// ChooseStartingHand.
constexpr std::size_t kHandSize = 5;
constexpr const char *kTutorialNextCard = "9";
constexpr const char *kPrivateModeFile = "Modes/Private.mode";
constexpr const char *kGhostModeFile = "Modes/Ghost.mode";
constexpr Tournament::EMatchupState::Enum kTournamentMapPlaying = Tournament::EMatchupState::TMS_InGame;
constexpr float kHudPriority = -2.0f;
constexpr int kRoundStartedGroup = 2;
constexpr int kQuitGroup = 0;
constexpr const char *kPauseOverlay = "BlankScreen";
constexpr const char *kNewRoundSound = "NEW_ROUND";
constexpr unsigned kRoundStartedBackEnds = 2;
constexpr const char *kReplayStatsWallet = "replay_stats";
constexpr const char *kReplayViewsCurrency = "views";

// Names an entry may turn into a file name: letters, digits and underscores only.
bool IsShippedName(const std::string &name)
{
    // The names end up inside file paths, so dots, slashes and spaces are refused: "Arena" passes,
    // "../Arena" does not. The empty test is needed because all_of is true for an empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The mode files of an entry, or empty (logged) when one is neither shipped nor served.
std::vector<std::string> GameScreenEntryModes(const SMatchMetadata &metadata, const CGameScreen::SEntryCatalog &catalog,
                                              bool privateMatch, bool ghost)
{
    // The two base files come first, then the mode, then its rules, then at most one extra. Mode
    // Arena with a rule Fast in a ghost match gives Default, Medium, Modes/Arena.mode,
    // Modes/Fast.mode and Modes/Ghost.mode.
    std::vector<std::string> files {"Default/Default.mode", "Difficulty/Medium.mode"};
    std::vector<std::string> names {metadata.match_game_mode_string};
    names.insert(names.end(), metadata.rules.begin(), metadata.rules.end());
    for (const std::string &name : names)
    {
        const std::string file = "Modes/" + name + ".mode";
        // One refused name drops the whole list, and the caller recognises the refusal by the
        // empty result. A catalog without a hasModeFile callback therefore refuses any entry,
        // since the mode's own name is checked in the first pass.
        if (!IsShippedName(name) || !catalog.hasModeFile || !catalog.hasModeFile(file))
        {
            QX_PRINT("Match entry refused: the mode '%s' is not shipped", name.c_str());
            return {};
        }
        files.push_back(file);
    }
    // Ghost wins over private: a ghost match whose stream carries the private flag gets the ghost
    // file and not the private one.
    if (ghost)
        files.emplace_back(kGhostModeFile);
    else if (privateMatch)
        files.emplace_back(kPrivateModeFile);
    return files;
}

bool GameScreenEntryMapShipped(const std::string &map, const CGameScreen::SEntryCatalog &catalog)
{
    // The character test comes first, so hasMap is asked about plain names only. An unset callback
    // counts as a missing map.
    if (IsShippedName(map) && catalog.hasMap && catalog.hasMap(map))
        return true;
    QX_PRINT("Match entry refused: the map '%s' is not shipped", map.c_str());
    return false;
}

std::int32_t GameTypeFromString(const std::string &name)
{
    // The comparison is exact, including case. A name that is not in the table falls through to 0,
    // the number of "Assault", so an unlisted mode is handled as that type instead of being
    // refused.
    for (std::int32_t type = 0; type < static_cast<std::int32_t>(std::size(kGameTypeNames)); ++type)
        if (name == kGameTypeNames[type])
            return type;
    return 0;
}

// A player record from a stream's hand-shake record, its farmer declaration and the metadata's player.
SPlayerMatchInfo GameScreenEntryPlayer(const Replays::CSpectateClient &client, const SPlayerMetadata &meta)
{
    const SSendingPlayerInfo &streamed = client.GetPlayerInfo();
    SPlayerMatchInfo player;
    // The streamed name wins and the metadata's fills in when it is empty. The text0 field below
    // keeps the streamed name as it came, even when that is empty.
    player.stats.Name = streamed.PlayerName.empty() ? meta.name : streamed.PlayerName;
    player.text0 = streamed.PlayerName;
    player.text1 = streamed.ClanID;
    // The player's account is the hand-shake record's session user (its other id is the analytics one, which
    // devices leave empty); another device's text, kept only when it reads as a user id.
    const std::string &account = !streamed.SessionUserID.empty() ? streamed.SessionUserID : streamed.UserID;
    player.playerId = NPlayerStats::IsValidUserID(account) ? account : std::string();
    // CountReplayView credits a view to this id and skips players whose id is empty, so an account
    // that failed the check above gets none.
    player.stats.QXID = player.playerId;
    player.decalName = streamed.ZorbDecal;
    player.projectileSkin = streamed.ProjectileSkin;
    player.projectileSkins = streamed.ActiveTowerSkins;
    player.towerLoadout = meta.loadout;
    player.powerLoadout = meta.powers;
    player.farmInventory = client.GetFarmerDeclaration();
    // The metadata holds cards as numbers, while DealSideCards looks cards up by name, so 12
    // becomes "12".
    for (const std::uint32_t card : meta.hand)
        player.deck.push_back(std::to_string(card));
    return player;
}

// What both entries put in a packet from the first stream and the metadata; null (logged) when a name is not
// shipped.
std::unique_ptr<SGameScreenPacket> GameScreenEntryPacket(const std::string &matchId,
                                                         const Replays::tSpectateClients &clients,
                                                         const SMatchMetadata &metadata,
                                                         const CGameScreen::SEntryCatalog &catalog, bool ghost)
{
    // Reads the first stream without a null test: both callers check the shared pointer before
    // they dereference it for this call.
    const Replays::CSpectateClient &first = clients[0];
    const std::string &map = first.GetPlayerInfo().MapName.empty() ? metadata.map : first.GetPlayerInfo().MapName;
    const bool privateMatch = first.GetPlayerInfo().RequestFlag != 0;
    std::vector<std::string> modes = GameScreenEntryModes(metadata, catalog, privateMatch, ghost);
    // Both checks run before the packet is allocated, and each logs its own reason. The map is not
    // looked at when the mode files were already refused.
    if (modes.empty() || !GameScreenEntryMapShipped(map, catalog))
        return nullptr;
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->gameModeFiles = std::move(modes);
    packet->mapName = map;
    packet->gameType = GameTypeFromString(metadata.match_game_mode_string);
    packet->gameMode = packet->gameType;
    packet->privateMatch = privateMatch;
    packet->startRound = metadata.starting_round;
    packet->startMoney = metadata.starting_money;
    packet->roomValue = first.GetRoomIndex();
    packet->matchData.matchId = matchId;
    packet->matchData.relayAddress = metadata.relay_server_ip;
    packet->matchData.relayPort = metadata.relay_server_port;
    packet->metadata = metadata;
    return packet;
}
} // namespace

CGameScreen::CGameScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kScreenName, bundle)
{
    // The match takes the counter's old value and the profile keeps the next one: a counter at 7
    // makes this game 7 and leaves 8 for the match after it.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        m_gameId = m_pSystemPointers->m_pProfile->m_levels.LatestGameID++;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pDisconnectHelper != nullptr)
        m_pSystemPointers->m_pDisconnectHelper->Reset();
    // The assignment takes place once ReadServerValues has returned, so an exception on the way
    // leaves the whole set of defaults in place rather than a half-read one.
    try
    {
        m_serverValues = ReadServerValues(QXSKUSettings::Instance().GetSetting("settings", false));
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Match screen settings unreadable (%s): defaults kept", error.what());
    }
    // An entry with an empty name is still an entry: GetRoomDisplayName returns "" for
    // "CardBattle_Private", whereas a room missing from the table shows under its raw name.
    m_roomDisplayNames = {
        {"Assault_ClassicNoPowers", "Old School"},
        {"Current_Tournament", "Tournament"},
        {"CardBattle_Private", ""},
    };
    const std::pair<const char *, const char *> holidays[] = {
        {"Holiday_Easter_1", "Spring Meadow"},       {"Holiday_Easter_2", "Chocolate box"},
        {"Holiday_Halloween_1", "Haunted House"},    {"Holiday_Halloween_2", "Frankenzorb's Laboratory"},
        {"Holiday_Xmas_1", "North Pole"},            {"Holiday_Xmas_2", "Winter Wonderland"},
    };
    for (const auto &[room, name] : holidays)
    {
        m_roomDisplayNames[room] = name;
        // Each holiday room is entered twice, so "Holiday_Xmas_1" and "CardBattle_Holiday_Xmas_1"
        // both show as "North Pole".
        m_roomDisplayNames[std::string("CardBattle_") + room] = name;
    }
}

CGameScreen::SServerValues CGameScreen::ReadServerValues(const json_spirit::mValue &settings)
{
    // Starts from the struct's own defaults and overwrites a value only when the settings hold a
    // usable one, so a missing or mistyped section changes nothing.
    SServerValues values;
    // Returns a pointer into the caller's settings, valid as long as those live, or null when the
    // root or the named entry is not an object. The type tests come before get_obj because
    // json_spirit throws when a value is read as the wrong type.
    const auto section = [&settings](const char *name) -> const json_spirit::mObject * {
        if (settings.type() != json_spirit::obj_type)
            return nullptr;
        const auto found = settings.get_obj().find(name);
        return found != settings.get_obj().end() && found->second.type() == json_spirit::obj_type
                   ? &found->second.get_obj()
                   : nullptr;
    };
    // Accepts integers and reals that are finite and not negative, and leaves out untouched when
    // it returns false, which is how a default survives a bad entry. The value 12 is read as 12.0,
    // the string "12" is refused.
    const auto number = [](const json_spirit::mValue &value, float &out) {
        if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
            return false;
        const double read = value.get_real();
        if (!std::isfinite(read) || read < 0.0)
            return false;
        out = static_cast<float>(read);
        return true;
    };
    if (const json_spirit::mObject *network = section("network"))
    {
        const auto list = network->find("duration_update_thresholds");
        if (list != network->end() && list->second.type() == json_spirit::array_type)
        {
            std::vector<float> thresholds;
            for (const json_spirit::mValue &entry : list->second.get_array())
            {
                float threshold = 0.0f;
                if (number(entry, threshold))
                    thresholds.push_back(threshold);
                else
                    QX_PRINT("Match duration threshold that is no number of seconds skipped");
            }
            // A list with no usable entry keeps the default thresholds; a partly usable one
            // replaces them without its bad entries, so [60, "x", 120] becomes 60 and 120. The
            // order is kept as served, and RunDurationThresholds works through it in that order.
            if (!thresholds.empty())
                values.durationThresholds = std::move(thresholds);
        }
    }
    if (const json_spirit::mObject *matchmaking = section("matchmaking"))
    {
        const auto wait = matchmaking->find("wait_timer_reset_threshold");
        // A missing key is silent. A present but unusable one is logged, and number has then left
        // the default in place.
        if (wait != matchmaking->end() && !number(wait->second, values.waitTimerResetThreshold))
            QX_PRINT("Wait timer reset threshold that is no number of seconds ignored");
    }
    return values;
}

std::string CGameScreen::GetRoomDisplayName(const std::string &room) const
{
    const auto found = m_roomDisplayNames.find(room);
    return found != m_roomDisplayNames.end() ? found->second : room;
}

std::string CGameScreen::GameTypeName(std::uint32_t type, bool challenge)
{
    const std::uint32_t last = static_cast<std::uint32_t>(std::size(kGameTypeNames)) - 1;
    // Out-of-range types are clamped to the last name: type 9 gives "Sandbox". A negative type
    // cast to unsigned by the caller is a huge number and ends there too.
    const std::string name = kGameTypeNames[std::min(type, last)];
    return challenge ? "Challenge_" + name : name;
}

CGameScreen::SBoardLayout CGameScreen::ComputeBoardLayout(float width, float height, bool widescreenPhone,
                                                          bool cardBattle, std::int32_t localSide, float stripWidth)
{
    SBoardLayout layout;
    if (widescreenPhone && !cardBattle && IsSide(localSide))
    {
        // Rectangles here are {left, right, low y, high y}. With a width of 568 and a strip of 50,
        // half is min(480, 518) / 2 = 240. Local side 0 puts the strip on the left and the boards
        // at 50 to 290 and 290 to 530; local side 1 starts at 568 - 50 - 480 = 38, which leaves
        // the strip's 50 units free on the right.
        const float half = std::min(kNarrowBoardsWidth, width - stripWidth) / 2.0f;
        const float left = localSide == 0 ? stripWidth : width - stripWidth - 2.0f * half;
        layout.boards[0] = {left, left + half, 0.0f, height};
        layout.boards[1] = {left + half, left + 2.0f * half, 0.0f, height};
    }
    else
    {
        // Boards centred on the display at a fixed height of 320. A width of 1024 gives 272 to 512
        // and 512 to 752; a width of 400 is narrower than 480 and is split into 0 to 200 and 200
        // to 400.
        const float shared = std::min(width, kNarrowBoardsWidth);
        layout.boards[0] = {width / 2.0f - shared / 2.0f, width / 2.0f, 0.0f, kNarrowBoardsHeight};
        layout.boards[1] = {width / 2.0f, width / 2.0f + shared / 2.0f, 0.0f, kNarrowBoardsHeight};
    }
    // The smallest rectangle around both boards. ComputeBoardView fits the simulation's field into
    // it.
    layout.playField = {std::min(layout.boards[0][0], layout.boards[1][0]),
                        std::max(layout.boards[0][1], layout.boards[1][1]),
                        std::min(layout.boards[0][2], layout.boards[1][2]),
                        std::max(layout.boards[0][3], layout.boards[1][3])};
    return layout;
}

CGameScreen::SBoardLayout CGameScreen::SimulationLayout()
{
    // Nothing here depends on the display, so board coordinates mean the same on both devices
    // whatever their screens; ComputeBoardView makes up the difference when drawing.
    const float width = static_cast<float>(SimulationMetrics::kLogicalWidth);
    const float height = static_cast<float>(SimulationMetrics::kLogicalHeight);
    SBoardLayout layout;
    layout.boards[0] = {0.0f, width / 2.0f, 0.0f, height};
    layout.boards[1] = {width / 2.0f, width, 0.0f, height};
    layout.playField = {0.0f, width, 0.0f, height};
    return layout;
}

CGameScreen::SBoardView CGameScreen::ComputeBoardView(const SBoardLayout &display)
{
    const std::array<float, 4> &from = SimulationLayout().playField;
    const std::array<float, 4> &to = display.playField;
    const float fromWidth = from[1] - from[0];
    const float fromHeight = from[3] - from[2];
    const float toWidth = to[1] - to[0];
    const float toHeight = to[3] - to[2];
    SBoardView view;
    // A field without area would divide by zero below or give a scale of zero, so such a layout
    // gets the default view instead.
    if (fromWidth <= 0.0f || fromHeight <= 0.0f || toWidth <= 0.0f || toHeight <= 0.0f)
        return view;
    // One scale for both axes keeps the boards' proportions, and the offset centres what is left
    // over. If the simulation field were 480 by 320 at the origin and the display field 50 to 530
    // by 0 to 360, the ratios would be 1 and 1.125, the scale 1 and the offset (50, 20).
    view.scale = std::min(toWidth / fromWidth, toHeight / fromHeight);
    view.offset = CVec2(to[0] + (toWidth - fromWidth * view.scale) / 2.0f - from[0] * view.scale,
                        to[2] + (toHeight - fromHeight * view.scale) / 2.0f - from[2] * view.scale);
    return view;
}

std::array<float, 4> CGameScreen::SBoardView::RectToScreen(const std::array<float, 4> &board) const
{
    // The corners pair index 0 with 2 and index 1 with 3, because a rectangle stores both x values
    // before both y values. Two corners are enough since the view scales and shifts but does not
    // rotate; RectToBoard works the same way backwards.
    const CVec2 low = ToScreen(CVec2(board[0], board[2]));
    const CVec2 high = ToScreen(CVec2(board[1], board[3]));
    return {low.x, high.x, low.y, high.y};
}

std::array<float, 4> CGameScreen::SBoardView::RectToBoard(const std::array<float, 4> &screen) const
{
    const CVec2 low = ToBoard(CVec2(screen[0], screen[2]));
    const CVec2 high = ToBoard(CVec2(screen[1], screen[3]));
    return {low.x, high.x, low.y, high.y};
}

const CGameScreen *CGameScreen::FindOpen(const CBaseScreen *from)
{
    // Null is an ordinary result: no starting screen, no manager, or no open match screen of that
    // name. The static conversions below then return their input unchanged.
    CScreenManager *screens = from != nullptr ? from->m_pScreenManager : nullptr;
    return screens != nullptr ? dynamic_cast<const CGameScreen *>(screens->FindChildScreen(kScreenName)) : nullptr;
}

CVec2 CGameScreen::BoardToScreen(const CBaseScreen *from, CVec2 board)
{
    // With no match open, board and screen coordinates are taken as equal, so callers need no test
    // of their own. The other three static conversions follow the same rule.
    const CGameScreen *match = FindOpen(from);
    return match != nullptr ? match->BoardToScreen(board) : board;
}

CVec2 CGameScreen::ScreenToBoard(const CBaseScreen *from, CVec2 screen)
{
    const CGameScreen *match = FindOpen(from);
    return match != nullptr ? match->ScreenToBoard(screen) : screen;
}

std::array<float, 4> CGameScreen::BoardRectToScreen(const CBaseScreen *from, const std::array<float, 4> &board)
{
    const CGameScreen *match = FindOpen(from);
    return match != nullptr ? match->BoardRectToScreen(board) : board;
}

std::array<float, 4> CGameScreen::ScreenRectToBoard(const CBaseScreen *from, const std::array<float, 4> &screen)
{
    const CGameScreen *match = FindOpen(from);
    return match != nullptr ? match->m_view.RectToBoard(screen) : screen;
}

bool CGameScreen::BeginBoardDraw(const CBaseScreen *from)
{
    // The match screen passes itself from Draw, which the cast catches without a search by name;
    // other screens find the match through their manager.
    const CGameScreen *match = dynamic_cast<const CGameScreen *>(from);
    if (match == nullptr)
        match = FindOpen(from);
    // False means that nothing was pushed. The result has to reach EndBoardDraw, which pops on
    // true only, so that pushes and pops stay paired.
    if (match == nullptr || match->m_view.IsIdentity())
        return false;
    PushDrawTransform(match->m_view.offset.x, match->m_view.offset.y, match->m_view.scale);
    return true;
}

void CGameScreen::EndBoardDraw(bool began)
{
    if (began)
        PopDrawTransform();
}

std::array<CGameScreen::eControllerKind, 2> CGameScreen::ChooseControllers(std::int32_t localSide,
                                                                           const std::string &commandList,
                                                                           bool ghostMatch)
{
    // Without a local side both sides are played from received records, whatever the command list
    // or the ghost flag say.
    if (!IsSide(localSide))
        return {eControllerKind::Network, eControllerKind::Network};
    std::array<eControllerKind, 2> kinds {};
    kinds[localSide] = eControllerKind::Player;
    // A command list takes precedence over the ghost flag. With local side 1 in a ghost match
    // without a list the result is {Ghost, Player}.
    kinds[1 - localSide] = !commandList.empty() ? eControllerKind::CommandList
                           : ghostMatch         ? eControllerKind::Ghost
                                                : eControllerKind::Network;
    return kinds;
}

void CGameScreen::ApplyGhostRules(const SGameScreenPacket &packet, CGameRules *localRules, CGameRules *opponentRules)
{
    // Written to both sides even when the option is off, so the packet's choice replaces whatever
    // cooldown the mode files had set: kGhostPowerCooldown or 0.
    const float cooldown = packet.ghostPowerCooldown ? kGhostPowerCooldown : 0.0f;
    for (CGameRules *rules : {localRules, opponentRules})
        if (rules != nullptr)
            rules->m_values.powerGlobalCooldown = cooldown;
    // The rules flag that follows the pause between rounds.
    if (localRules != nullptr)
        localRules->m_values.canSendZorbs = packet.ghostRuleFlag;
}

CGameScreen::SStartingHand CGameScreen::ChooseStartingHand(const std::vector<std::string> &deck,
                                                           bool forceStartingHand, bool tutorial)
{
    SStartingHand hand;
    if (!forceStartingHand)
        return hand;
    // The min keeps the end iterator inside a short deck. A deck A to G deals A to E with F next;
    // a deck of three deals those three and names no next card.
    hand.hand.assign(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(std::min(kHandSize, deck.size())));
    if (tutorial)
    {
        // The tutorial names its card only when the deck holds it; otherwise nextCard stays empty
        // and no card is forced.
        if (std::find(deck.begin(), deck.end(), kTutorialNextCard) != deck.end())
            hand.nextCard = kTutorialNextCard;
    }
    else if (deck.size() > kHandSize)
    {
        hand.nextCard = deck[kHandSize];
    }
    return hand;
}

std::string CGameScreen::RulePopupKey(const SRuleSetInfo &ruleSet)
{
    // The key HasSeenFeature is asked for in Activate, so changing its form makes rules that were
    // already shown count as new.
    return ruleSet.name + "_" + ruleSet.displayName;
}

bool CGameScreen::ShouldQueueRulePopup(const SRuleSetInfo *ruleSet, bool tutorial,
                                       const std::function<bool(const std::string &key)> &seen)
{
    if (ruleSet == nullptr || tutorial || ruleSet->rules.empty())
        return false;
    // Without a seen callback the rules count as unseen and the pop-up is queued.
    return !(seen && seen(RulePopupKey(*ruleSet)));
}

std::unique_ptr<SGameScreenPacket> CGameScreen::BuildSpectatePacket(const std::string &matchId,
                                                                    Replays::tSharedSpectateClients clients,
                                                                    const SMatchMetadata &metadata,
                                                                    Tournament::tSharedTourPublicData tournament,
                                                                    const SEntryCatalog &catalog)
{
    if (clients == nullptr)
    {
        QX_PRINT("Match entry refused: no streams");
        return nullptr;
    }
    std::unique_ptr<SGameScreenPacket> packet = GameScreenEntryPacket(matchId, *clients, metadata, catalog, false);
    if (packet == nullptr)
        return nullptr;
    // SetLocalSide turns this into the local side -1, so both sides get bundles of their own and
    // controllers that listen to the streams.
    packet->sideIndex = -1;
    packet->onlineMatch = true;
    if (tournament != nullptr)
    {
        // The packet holds its own copy of the tournament, so the change of state below does not
        // reach the shared data.
        packet->tournament = Tournament::STournamentData(*tournament);
        if (packet->tournament.state.state == Tournament::ETournamentState::WaitingForStartTime)
            packet->tournament.state.state = Tournament::ETournamentState::Pending;
    }
    else
    {
        packet->tournament.id = metadata.tournament_id;
    }
    // True when the id and the data disagree: an id without valid data, or valid data without an
    // id. It is logged and the packet is still returned.
    if (packet->tournament.id.empty() == packet->tournament.IsValid())
        QX_PRINT("Tournament data only partially valid, have we setup something wrong?");
    for (std::size_t side = 0; side < 2; ++side)
    {
        packet->players[side] = GameScreenEntryPlayer((*clients)[side], metadata.players[side]);
        // Decks survive only for type 3, "CardBattle"; DealCards deals a watched match from these
        // lists.
        if (packet->gameType != static_cast<std::int32_t>(kCardBattleType))
            packet->players[side].deck.clear();
    }
    // Moved last, because the loop above still reads both streams through this pointer.
    packet->spectateClients = std::move(clients);
    return packet;
}

std::unique_ptr<SGameScreenPacket>
CGameScreen::BuildGhostPacket(const std::string &matchId, Replays::tSharedSpectateClients clients,
                              const SMatchMetadata &metadata, const SEntryCatalog &catalog,
                              const SGhostLocalPlayer &local, std::uint32_t targetRound, std::int32_t localLives,
                              std::int32_t opponentLives, std::int32_t challengeReward,
                              std::array<std::uint8_t, 2> options)
{
    if (clients == nullptr)
    {
        QX_PRINT("Match entry refused: no streams");
        return nullptr;
    }
    std::unique_ptr<SGameScreenPacket> packet = GameScreenEntryPacket(matchId, *clients, metadata, catalog, true);
    if (packet == nullptr)
        return nullptr;
    // The local player takes side 0 and the recording plays side 1, which matches ProcessGhost
    // feeding stream 1. Marking the match as not online lets it start and show without waiting for
    // another device.
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->targetRound = targetRound;
    packet->localStartingLives = localLives;
    packet->opponentStartingLives = opponentLives;
    packet->challengeReward = challengeReward;
    packet->ghostPowerCooldown = options[0] != 0;
    packet->ghostRuleFlag = options[1] != 0;
    packet->tournament.id = metadata.tournament_id;
    if (catalog.bestRuleSet)
        packet->roomRules = catalog.bestRuleSet(metadata.rules);

    // The local player plays the recorded first player's towers with its own skins, statistics and farms.
    SPlayerMatchInfo &mine = packet->players[0];
    mine = GameScreenEntryPlayer((*clients)[0], metadata.players[0]);
    // From here the device's own player replaces parts of the recorded record. The tower and power
    // loadouts and the deck are not overwritten and stay those of the recording.
    mine.stats = local.stats;
    mine.projectileSkin = local.projectileSkin;
    mine.projectileSkins = local.skins;
    mine.farmInventory = local.farmInventory;
    SPlayerMatchInfo &ghost = packet->players[1];
    ghost = GameScreenEntryPlayer((*clients)[1], metadata.players[1]);
    ghost.stats.Name = kGhostOpponentName;
    ghost.stats.QXID.clear();
    for (std::string *name : {&ghost.text0, &ghost.text1, &ghost.text2, &ghost.playerId})
        *name = kGhostOpponentName;
    // DeclareMatchInfo brings a side's farm inventory to these counts, so the ghost ends up with
    // none to place.
    ghost.farmInventory = {0, 0};
    if (packet->gameType != static_cast<std::int32_t>(kCardBattleType))
        for (SPlayerMatchInfo &player : packet->players)
            player.deck.clear();
    packet->spectateClients = std::move(clients);
    return packet;
}

CGameScreen::SEntryCatalog CGameScreen::MakeCatalog(CGameSystemPointers *bundle)
{
    // The callbacks hold plain pointers into the bundle, so a catalog must not be kept longer than
    // the bundle. The Enter functions use it within a single call.
    SEntryCatalog catalog;
    CBaseFileIO *files = bundle != nullptr ? bundle->m_pFileIO : nullptr;
    CRuleSetDataList *ruleSets = bundle != nullptr ? bundle->m_pRuleSetList : nullptr;
    // The mode factories take the server's rules of a base name in place of the file, so a served rule needs
    // no file.
    catalog.hasModeFile = [files, ruleSets](const std::string &file) {
        if (ModeName::FindServerRules(ruleSets, ModeName::BaseName(file)) != nullptr)
            return true;
        return files != nullptr && files->FileExists(std::string(kGameModeFolder) + file, files->m_assetPolicy);
    };
    CTrackList *tracks = bundle != nullptr ? bundle->m_pTrackList : nullptr;
    catalog.hasMap = [tracks](const std::string &map) { return tracks != nullptr && tracks->HasTrack(map); };
    catalog.bestRuleSet = [ruleSets](const std::vector<std::string> &tags) {
        // Building a set drops duplicate tags and their order before the search. No match, or no
        // rule set list, gives an empty name.
        const SRuleSetInfo *best =
            ruleSets != nullptr ? ruleSets->FindBestMatch(std::set<std::string>(tags.begin(), tags.end())) : nullptr;
        return best != nullptr ? best->name : std::string();
    };
    return catalog;
}

bool CGameScreen::OpenBehindTransition(std::unique_ptr<SGameScreenPacket> packet, CGameSystemPointers *bundle)
{
    CScreenManager *manager = bundle != nullptr ? bundle->m_pScreenManager : nullptr;
    // A refused entry arrives as a null packet and leaves here as false. When the manager is the
    // one missing, the unique_ptr frees the packet on return.
    if (packet == nullptr || manager == nullptr)
        return false;
    if (CBaseScreen *open = manager->FindChildScreen(kScreenName))
        CBaseScreen::MarkForClose(open);
    const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
    auto *match = dynamic_cast<CGameScreen *>(GetScreenForParadigm("GameScreen", paradigm, bundle));
    CZorbsBaseScreen *transition = GetScreenForParadigm("TransitionScreen", paradigm, bundle);
    if (match == nullptr || transition == nullptr)
    {
        // Either pointer may be null, which delete accepts; the screen that was created is freed,
        // and the packet still belongs to the unique_ptr.
        delete match;
        delete transition;
        return false;
    }
    STransitionScreenData data;
    data.target = match;
    // Released only once both screens exist. From here the packet travels as a raw pointer until
    // the match screen's Init wraps it in a unique_ptr again.
    data.targetData = packet.release();
    data.targetTakesData = true;
    data.loader = match;
    manager->AddScreen(transition, &data, 0, -20.0f);
    return true;
}

bool CGameScreen::EnterSpectateGame(const std::string &matchId, Replays::tSharedSpectateClients clients,
                                    SMatchMetadata metadata, Tournament::tSharedTourPublicData tournament,
                                    CGameSystemPointers *bundle)
{
    // Refused data and missing screens come back the same way, as false; the log tells refusals of
    // data apart.
    return OpenBehindTransition(
        BuildSpectatePacket(matchId, std::move(clients), metadata, std::move(tournament), MakeCatalog(bundle)), bundle);
}

bool CGameScreen::EnterGhostGame(const std::string &matchId, Replays::tSharedSpectateClients clients,
                                 SMatchMetadata metadata, CGameSystemPointers *bundle, std::uint32_t targetRound,
                                 std::int32_t localLives, std::int32_t opponentLives, std::int32_t challengeReward,
                                 std::array<std::uint8_t, 2> options)
{
    CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    // Without a profile the ghost match is entered with a default local player rather than
    // refused.
    const SGhostLocalPlayer local = profile != nullptr ? GhostLocalPlayer(*profile) : SGhostLocalPlayer();
    return OpenBehindTransition(BuildGhostPacket(matchId, std::move(clients), metadata, MakeCatalog(bundle), local,
                                                 targetRound, localLives, opponentLives, challengeReward, options),
                                bundle);
}

CGameScreen::SGhostLocalPlayer CGameScreen::GhostLocalPlayer(const CPlayerProfileV1 &profile)
{
    SGhostLocalPlayer local;
    local.stats = profile.GetPlayerStats(false);
    local.stats.Name = profile.GetDisplayName();
    local.projectileSkin = profile.m_unlocks.ProjectileSkin;
    local.skins = profile.m_unlocks.ProjectileSkinUnlocks;
    // The order of the pair matters: index 0 is the Raziri farmer and index 1 the Davo Zovere, as
    // DeclareMatchInfo reads them.
    local.farmInventory = {profile.GetTowerInventoryCount(FlagNames::TowerType::kRaziriFarmer),
                           profile.GetTowerInventoryCount(FlagNames::TowerType::kDavoZovere)};
    return local;
}

void CGameScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    m_defaultTower = std::make_unique<CBaseTower>(m_defaultTowerIds);
    CZorbSpawningScreen::ResetRememberedChoices();
    // This screen owns data from here on. A match packet is freed by the unique_ptr at the end of
    // Init, while data of another type makes the cast fail and is deleted by hand below.
    std::unique_ptr<SGameScreenPacket> packet(dynamic_cast<SGameScreenPacket *>(data));
    if (packet == nullptr)
    {
        if (data != nullptr)
            delete data;
        QX_PRINT("Match screen opened without a match packet");
        return;
    }
    // A copy, so the packet outlasts Init: the HUD data and the games are later given pointers
    // into this member.
    m_packet = *packet;
    RequestMapSheet();
    SetLocalSide(m_packet.sideIndex);
    if (const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
        m_newPlayerAtStart = profile->m_levels.VornCore == 0 && profile->m_levels.Wins == 0;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : kNarrowBoardsWidth;
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : kNarrowBoardsHeight;
    // A wide phone keeps the HUD's side strip beside the boards.
    const SSpriteInfo *strip =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(CGameHudScreen::kSheet,
                                                                           CGameHudScreen::kStripSprite)
                                     : nullptr;
    // A missing texture manager or strip sprite counts as a strip of width 0, which lets the
    // boards reach the display's edge.
    m_layout = ComputeBoardLayout(width, height, IsWidescreenPhone(),
                                  m_packet.gameType == static_cast<std::int32_t>(kCardBattleType), m_packet.sideIndex,
                                  strip != nullptr ? strip->width : 0.0f);
    // The match is simulated in the same boards on every device; the display's are where it is drawn.
    m_view = ComputeBoardView(m_layout);
    // Without a tower factory no bundles, games or HUD are made; the screen still opens with its
    // overlays and subscriptions.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTowerFactory != nullptr)
        BuildMatch();
    CreateOverlays();
    if (IsSpectating())
    {
        CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
        CObserver<CStopSpectatingEvent>::Subscribe(events);
        CObserver<CChangeSimulationSpeedEvent>::Subscribe(events);
    }
    // A tournament match being played is reported as such.
    if (!IsSpectating() && m_packet.tournament.IsValid())
        Tournament::NotifyMapState(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr, 0,
                                   m_packet.tournament, m_packet.matchData.matchId, kTournamentMapPlaying);
    // The rest concerns someone playing: profile clocks, saving, the bank and the opening
    // analytics. A watched match stops here.
    if (IsSpectating() || m_pSystemPointers == nullptr)
        return;
    if (const CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile)
    {
        m_startLocalMS = profile->GetLocalTimeMS();
        m_startServerMS = profile->ServerNowMS();
    }
    if (CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile; profile != nullptr && profile->IsSavable())
        profile->SaveIfDirty(m_pSystemPointers->m_pFileIO, nullptr);
    if (CBankData *bank = m_pSystemPointers->m_pBankData[0])
        bank->Refresh(m_pSystemPointers->m_pEventManager);
    // The match's own copy: the settings keep their list for the next match.
    m_checkRounds = Analytics::Settings::round_time_check;
    DisableSandboxAnalytics();
    SendOpeningAnalytics();
}

CGameScreen::~CGameScreen()
{
    SelectSandboxAnalytics();
    // The HUD, its panels and strips read the side bundles and games: they go while those still live.
    for (CBaseScreen *child : GetChildren())
    {
        RemoveChild(child);
        delete child;
    }
    // Controllers were given pointers to the games by SetController, so they go first.
    for (std::unique_ptr<CGameController> &controller : m_controllers)
        controller.reset();
    for (std::unique_ptr<CGame> &game : m_games)
        game.reset();
    // The power factories hold a pointer to m_powerMatch, a member of this screen. The local side
    // uses the screen's own bundle, which lives on after the match, so the pointer has to be
    // cleared.
    for (CGameSystemPointers *bundle : m_bundles)
        if (bundle != nullptr && bundle->m_pPowerFactory != nullptr)
            bundle->m_pPowerFactory->SetMatch(nullptr);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // ReleaseSideSkin finds the factories through m_bundles, so it has to run before SetBundle
        // empties the slot.
        ReleaseSideSkin(side);
        SetBundle(side, nullptr);
    }
    DeleteSideBundles();
}

CGameSystemPointers *CGameScreen::CreateSideSystemPointers()
{
    CGameSystemPointers *shared = m_pSystemPointers;
    if (shared == nullptr)
        return nullptr;
    // Starts as a copy of the shared engine pointers and then gets an event manager of its own, so
    // that this side's events do not reach listeners of the other side.
    IBasePointers engine(*shared);
    engine.m_pEventManager = new CEventManager();
    auto *profile = new CPlayerProfileV1();
    profile->SetFileName(kSideProfileFile);
    auto *rounds = new CRoundFactory();
    // The bundle receives only a raw pointer to the gifting manager. This vector owns it and has
    // to keep it until the bundle is gone.
    m_sideGifting.push_back(std::make_unique<CGiftingManager>());
    auto *towerManager = new CTowerManager();
    // The side's towers act on the records its controller applies.
    towerManager->SetRemote(true);
    // Managers are new and the tower, weapon, zorb and power factories are clones, so skins, tasks
    // and seeds of this side leave the local player's factories alone. Data lists are shared by
    // pointer. A factory the shared bundle lacks stays null here as well.
    auto bundle = std::make_unique<CGameSystemPointers>(
        engine, profile, nullptr, new CZorbManager(), new CWeaponTaskManager(), towerManager, new CRoundManager(),
        new CPathManager(), new CAircraftManager(), new CManualWeaponManager(), shared->m_pMatchmakingManager,
        shared->m_pTowerFactory != nullptr ? shared->m_pTowerFactory->Clone(nullptr) : nullptr,
        shared->m_pWeaponFactory != nullptr ? shared->m_pWeaponFactory->Clone(nullptr, true) : nullptr,
        shared->m_pZorbFactory != nullptr ? shared->m_pZorbFactory->Clone(nullptr) : nullptr,
        shared->m_pZorbSetFactory,
        shared->m_pPowerFactory != nullptr ? shared->m_pPowerFactory->Clone(nullptr) : nullptr, rounds,
        shared->m_pUpgradeFactory != nullptr ? new CUpgradeFactory() : nullptr, nullptr, shared->m_pRoomList,
        shared->m_pRuleSetList, nullptr, m_sideGifting.back().get(), new CPremiumItemsManager(),
        new CDisconnectTracker(), new CDisconnectHelper(), new CChatSystemManager(nullptr), new Replays::CReplayManager(),
        new CTournamentSearch());
    // The round and zorb factories need the finished bundle, so they are equipped after it has
    // been built around them.
    rounds->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    if (bundle->m_pZorbFactory != nullptr)
        bundle->m_pZorbFactory->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    bundle->m_pTrackList = shared->m_pTrackList;
    bundle->m_pBattleCardList = shared->m_pBattleCardList;
    bundle->m_pProjectileSkinList = shared->m_pProjectileSkinList;
    bundle->m_pTowerSkinList = shared->m_pTowerSkinList;
    bundle->m_pProfileSkinList = shared->m_pProfileSkinList;
    m_sideBundles.push_back(std::move(bundle));
    // Ownership stays with m_sideBundles. The returned address remains good when the vector grows,
    // because only the unique_ptr moves.
    return m_sideBundles.back().get();
}

void CGameScreen::DeleteSideBundles()
{
    for (std::unique_ptr<CGameSystemPointers> &bundle : m_sideBundles)
    {
        // The shared systems stay the screen bundle's.
        bundle->m_pZorbSetFactory = nullptr;
        bundle->m_pRoomList = nullptr;
        bundle->m_pRuleSetList = nullptr;
        bundle->m_pTrackList = nullptr;
        bundle->m_pBattleCardList = nullptr;
        bundle->m_pProjectileSkinList = nullptr;
        bundle->m_pTowerSkinList = nullptr;
        bundle->m_pProfileSkinList = nullptr;
        bundle.reset();
    }
    m_sideBundles.clear();
    // Cleared after the bundles, which hold raw pointers to these managers.
    m_sideGifting.clear();
}

void CGameScreen::BuildMatch()
{
    const std::int32_t local = m_matchSides.localSide;
    std::array<CGameSystemPointers *, 2> bundles {};
    // The local side plays on the screen's own bundle, with the real profile. While watching,
    // local is -1 and both sides get fresh bundles.
    for (std::int32_t side = 0; side < 2; ++side)
        bundles[side] = side == local ? m_pSystemPointers : CreateSideSystemPointers();
    if (IsSide(local))
        SetUpSide(local, bundles[local]);
    for (std::int32_t side = 0; side < 2; ++side)
        if (side != local)
            SetUpSide(side, bundles[side]);
    m_matchStarted = StartMatch(m_packet, local, m_simulationLayout.boards, MatchSeeds());
    // A failed start is logged and nothing more: the controllers and the HUD are still created for
    // the games that exist.
    if (!m_matchStarted)
        QX_PRINT("Match on map '%s' did not start", m_packet.mapName.c_str());
    CreateControllers();
}

void CGameScreen::CreateControllers()
{
    // A saved single-player game does not survive the start of a match.
    if (CBaseFileIO *files = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr)
        if (files->FileExists(kSavedGameFile, files->m_documentPolicy))
            files->FileDelete(kSavedGameFile, files->m_documentPolicy);
    const std::int32_t local = m_matchSides.localSide;
    // While watching there is no local bundle, so side 0's rules stand for the match. ScreenRules
    // makes the same choice.
    CGameSystemPointers *screenBundle = m_bundles[IsSide(local) ? local : 0];
    const CGameRules *rules = screenBundle != nullptr ? screenBundle->m_pGameRules : nullptr;
    m_controllerKinds = ChooseControllers(local, rules != nullptr ? rules->m_values.useGameController : std::string(),
                                          m_ghostMatch);
    Replays::tSpectateClients *streams = m_packet.spectateClients.get();
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // The local side already has its player controller from StartMatch, and a side without a
        // game needs none.
        if (side == local || m_games[side] == nullptr)
            continue;
        CEventManager *stream = streams != nullptr ? (*streams)[static_cast<std::size_t>(side)].GetEventManager()
                                                   : nullptr;
        CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
        std::unique_ptr<CGameController> controller;
        switch (m_controllerKinds[side])
        {
        case eControllerKind::CommandList:
            // Reading rules here without a test is sound, because ChooseControllers returns this
            // kind only for a non-empty command list, and without rules the list passed to it was
            // empty.
            controller = std::make_unique<CCommandQueueGameController>(side, this, rules->m_values.useGameController);
            break;
        case eControllerKind::Ghost:
        {
            auto ghost = std::make_unique<CGhostGameController>(side, this);
            if (IsSide(local) && m_bundles[local] != nullptr)
                ghost->SubscribeLifeVampire(m_bundles[local]->m_pEventManager);
            // The ghost acts on the events of its recorded stream, not on those of the network.
            events = stream;
            controller = std::move(ghost);
            break;
        }
        default:
            // No other device reports on the built-in opponent of a match on this device.
            if (IsSide(local) && !m_packet.onlineMatch)
                controller = std::make_unique<CBuiltInOpponentGameController>(side, this);
            else
                controller = std::make_unique<CNetworkGameController>(side, this);
            // While watching, each side listens to its own stream. In a played match the
            // opponent's records come through the screen bundle's event manager.
            if (!IsSide(local))
                events = stream;
            break;
        }
        // The controller gets its game before it is subscribed, so a record that arrives at once
        // finds the game set.
        SetController(side, std::move(controller));
        m_controllers[side]->Subscribe(events);
    }
    StartLoading();
    DealCards();
    PrepareMatchAudio();
    OpenHud();
}

bool CGameScreen::TakesClubEntry(const RoomInfo *room, bool tournament, bool ghost, bool premium)
{
    // An entry is spent on an ordinary club room match. A tournament, a ghost match or a holder of
    // the premium pass leaves the count alone, and so does a match without a known room.
    return room != nullptr && room->IsClubRoom() && !tournament && !ghost && !premium;
}

void CGameScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    C_GameMusicManager::GetInstance()->m_fullLevel = 1.0f;
    if (IsSpectating() || m_pSystemPointers == nullptr)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const RoomInfo *room = MatchRoom();
    if (profile != nullptr &&
        TakesClubEntry(room, m_packet.tournament.IsValid(), m_ghostMatch, profile->HasClubRoomEntryPremium()))
    {
        // A failed withdrawal does not stop the match; m_clubEntryTaken records whether an entry
        // was really taken.
        m_clubEntryTaken = profile->UseClubEntry();
        if (!m_clubEntryTaken)
            QX_PRINT("Club room match started without a club entry left");
    }
    // Saved after the club entry was used, so the reduced count is on disk even if the match never
    // finishes.
    if (profile != nullptr && profile->IsSavable())
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    CRuleSetDataList *ruleSets = m_pSystemPointers->m_pRuleSetList;
    const SRuleSetInfo *ruleSet = ruleSets != nullptr ? ruleSets->GetInfo(m_packet.roomRules) : nullptr;
    const CGameRules *rules = ScreenRules();
    const auto seen = [profile](const std::string &key) { return profile != nullptr && profile->HasSeenFeature(key); };
    // ruleSet can be read in the next line because ShouldQueueRulePopup returns false for null.
    if (ShouldQueueRulePopup(ruleSet, rules != nullptr && rules->m_values.loadTutorialScreens, seen))
        QueuePopUp(new CRuleInfoDisplayEvent(ruleSet->displayInfo, false));
}

void CGameScreen::PrepareMatchAudio()
{
    C_GameSFXManager::GetInstance()->PreLoadAll(eSFXFiles_Game, true);
    // Each side's map music, and its Zorbs' and towers' sounds looked up.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        if (m_games[side] != nullptr)
            m_games[side]->LoadAudio();
        if (m_bundles[side] != nullptr && m_bundles[side]->m_pTowerManager != nullptr)
            m_bundles[side]->m_pTowerManager->LoadSounds();
    }
}

void CGameScreen::CreateOverlays()
{
    for (std::size_t side = 0; side < 2; ++side)
    {
        const std::array<float, 4> &board = m_simulationLayout.boards[side];
        auto overlay = std::make_unique<CColouredQuad>(0.0f, 0.0f, board[1] - board[0], board[3] - board[2]);
        // The last number is the opacity: the overlay starts as fully transparent red and shows
        // nothing until a caller of GetSideOverlay changes its colour.
        overlay->SetColourRGBA(255, 0, 0, 0, CColouredQuad::kAllCorners);
        // The position is the centre of the board, rounded to a whole unit: 0 to 240 gives 120,
        // and 0 to 241 gives floor(120.5 + 0.5) = 121.
        overlay->SetPosition(std::floor((board[0] + board[1]) / 2.0f + 0.5f),
                             std::floor((board[2] + board[3]) / 2.0f + 0.5f));
        m_sideOverlays[side] = std::move(overlay);
    }
    CTextureManager *textures = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTextureManager : nullptr;
    if (m_packet.hideNoEntryArea || textures == nullptr)
        return;
    SCompoundSprite *definition = textures->LoadCompound(kNoEntryLayoutFolder, kNoEntryLayout);
    if (definition == nullptr)
    {
        QX_PRINT("No-entry area layout '%s' did not load", kNoEntryLayout);
        return;
    }
    // Covers the half the local player cannot build on: side 0 when side 1 is local, otherwise
    // side 1, which is also the choice while watching.
    const CColouredQuad &under = *m_sideOverlays[m_matchSides.localSide == 1 ? 0 : 1];
    m_noEntryArea = std::make_unique<CCompoundSprite>(under.GetPosition(), definition, nullptr);
}

CColouredQuad *CGameScreen::GetSideOverlay(std::int32_t side) const
{
    return IsSide(side) ? m_sideOverlays[side].get() : nullptr;
}

void CGameScreen::DealSideCards(std::int32_t side, const std::vector<std::string> &deck, const SStartingHand &hand)
{
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    CGameProfile *profile = m_games[side] != nullptr ? m_games[side]->GetGameProfile() : nullptr;
    if (cards == nullptr || profile == nullptr)
        return;
    const auto find = [cards](const std::string &name) -> const SBattleCardInfo * {
        return name.empty() ? nullptr : cards->GetInfo(name, false);
    };
    profile->m_drawPile.clear();
    // Names the card list does not know are skipped, so the pile can be shorter than the deck.
    for (const std::string &name : deck)
        if (const SBattleCardInfo *card = find(name))
            profile->m_drawPile.push_back(card);
    std::vector<const SBattleCardInfo *> startingHand;
    for (const std::string &name : hand.hand)
        if (const SBattleCardInfo *card = find(name))
            startingHand.push_back(card);
    const CGameRules *rules = m_bundles[side] != nullptr ? m_bundles[side]->m_pGameRules : nullptr;
    // A side without rules has its deck shuffled. An empty starting hand and a null next card
    // leave the choice to the deck.
    profile->DrawHandFromDeck(startingHand, find(hand.nextCard), rules == nullptr || rules->m_values.shuffleDeckBeforeDraw);
    // The forced card comes next once; later draws are the deck's.
    profile->m_forcedNextCard = nullptr;
}

void CGameScreen::DealCards()
{
    if (IsSpectating())
    {
        // A watched match goes by the packet's type, a played one by the useCards rule below. The
        // decks dealt here come from the metadata, with no forced hand.
        if (m_packet.gameType != static_cast<std::int32_t>(kCardBattleType))
            return;
        for (std::int32_t side = 0; side < 2; ++side)
            DealSideCards(side, m_packet.players[static_cast<std::size_t>(side)].deck, {});
        return;
    }
    const std::int32_t local = m_matchSides.localSide;
    const CGameRules *rules = m_bundles[local] != nullptr ? m_bundles[local]->m_pGameRules : nullptr;
    if (rules == nullptr || !rules->m_values.useCards)
        return;
    std::vector<std::string> deck;
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    // False without a profile, and also when the current index points past the decks: index 0 with
    // no decks is not below 0.
    const bool ownDeck = profile != nullptr && profile->GetCurrentDeckIndex() < profile->GetNumDecks();
    const std::vector<std::string> &imposed = m_packet.players[static_cast<std::size_t>(local)].deck;
    // A deck the lobby dealt for a room that imposes one is played as dealt. No custom list is kept: a
    // custom-deck match plays the default deck, as does a profile without decks.
    if (!imposed.empty())
    {
        deck = imposed;
    }
    else if (!ownDeck || rules->m_values.useDefaultDeck || rules->m_values.useCustomDeck)
    {
        if (cards != nullptr)
            deck = cards->GetStartingCards();
    }
    else
    {
        deck = profile->GetDeck(static_cast<std::int32_t>(profile->GetCurrentDeckIndex()));
    }
    DealSideCards(local, deck,
                  ChooseStartingHand(deck, rules->m_values.forceStartingHand, rules->m_values.loadTutorialScreens));
}

void CGameScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, CGameHudScreen::kSheet);
    // The boards' towers, shots, effects, props and Zorbs.
    for (const char *sheet : {"towers", "InGame", "props", "zorbs"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CGameScreen::RequestMapSheet()
{
    // The sheet named after the map holds its boards and weather; a screen never initialised has no bag.
    if (GetAssetBag() != nullptr && !m_packet.mapName.empty())
        StartUsingAsset(CAssetBag::eAssetType_Texture, m_packet.mapName);
}

void CGameScreen::OpenHud()
{
    if (IsSpectating())
    {
        // The data lives on the stack, but the pointers in it lead to members of this screen,
        // which remain for as long as the HUD is its child.
        SSpectatorHudData spectator;
        spectator.gameScreen = this;
        spectator.packet = &m_packet;
        for (std::size_t side = 0; side < 2; ++side)
        {
            spectator.bundles[side] = m_bundles[side];
            spectator.games[side] = m_games[side].get();
        }
        if (CZorbsBaseScreen *hud =
                GetScreenForParadigm(CSpectatorHudScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            AddScreen(hud, &spectator, eAdd_CloseOthers, kHudPriority);
        return;
    }
    SGameHudData data;
    data.gameScreen = this;
    data.packet = &m_packet;
    for (std::size_t side = 0; side < 2; ++side)
    {
        data.bundles[side] = m_bundles[side];
        data.games[side] = m_games[side].get();
    }
    data.localSide = m_matchSides.localSide;
    const CGameRules *rules = ScreenRules();
    const bool cardTutorial = rules != nullptr && rules->m_values.loadTutorialScreens && rules->m_values.useCards &&
                              IsSide(m_matchSides.localSide);
    // The card tutorial plays the hand through a simulated input, which outlives every screen and button
    // that listens to it.
    static CInput s_cardTutorialInput;
    // The input is static and keeps its state between matches, so touches left by an earlier
    // tutorial are cleared before the new one reads it.
    if (cardTutorial)
        s_cardTutorialInput.ResetTouches();
    data.tutorialInput = cardTutorial ? &s_cardTutorialInput : nullptr;
    CZorbsBaseScreen *hud = GetScreenForParadigm(CGameHudScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (hud != nullptr)
    {
        AddScreen(hud, &data, eAdd_CloseOthers, kHudPriority);
        // Does nothing unless the rules ask for tutorial screens without cards; the card tutorial
        // has its own overlay below.
        OpenTutorialOverlay(hud);
    }
    if (hud != nullptr && cardTutorial)
    {
        CardBattleTutorialOverlayData card;
        card.gameScreen = this;
        card.hud = dynamic_cast<CGameHudScreen *>(hud);
        card.tutorialInput = &s_cardTutorialInput;
        // The index is valid because cardTutorial already required a local side of 0 or 1.
        card.opponentGame = m_games[static_cast<std::size_t>(1 - m_matchSides.localSide)].get();
        AddScreen(new CardBattleTutorialOverlay(m_bundles[m_matchSides.localSide]), &card, 0,
                  CardBattleTutorialOverlay::kPriority);
    }
    if (!IsSandbox())
        return;
    // The sandbox panel over the opponent's half, on side 1 (the local side of a sandbox match).
    SSandboxHudData sandbox;
    sandbox.gameHud = dynamic_cast<CGameHudScreen *>(hud);
    sandbox.side0 = m_bundles[0];
    sandbox.side1 = m_bundles[1];
    // Taken from the display layout and not from the simulation's, since the panel is a screen of
    // its own and is not drawn under the board transform.
    sandbox.area = m_layout.boards[0];
    if (CZorbsBaseScreen *panel = GetScreenForParadigm(CSandboxHud::kName, GetDeviceUserInterfaceParadigm(), m_bundles[1]))
        AddScreen(panel, &sandbox, 0, kSandboxHudPriority);
}

void CGameScreen::OpenTutorialOverlay(CBaseScreen *hud)
{
    const CGameRules *rules = ScreenRules();
    const std::int32_t local = m_matchSides.localSide;
    // Called from OpenHud and again from StartGame. The flag set below makes the first successful
    // call the only one, and a call that comes before the HUD exists leaves the flag clear for the
    // next.
    if (hud == nullptr || m_tutorialOverlayOpened || rules == nullptr || !rules->m_values.loadTutorialScreens ||
        rules->m_values.useCards || !IsSide(local))
        return;
    m_tutorialOverlayOpened = true;
    STutorialOverlayScreenData data;
    data.opponent = m_bundles[1 - local];
    hud->AddScreen(new CTutorialOverlayScreen(m_bundles[local]), &data, 0, CTutorialOverlayScreen::kPriority);
    // The lesson starts with the first tip.
    QueuePopUp(new CTipPopupEvent(1u << 0, {}, nullptr));
}

void CGameScreen::HandleEvent(CTipPopupEvent *event, bool &)
{
    // Queues a new event with the same contents, because the received one belongs to the event
    // system.
    if (event != nullptr)
        QueuePopUp(new CTipPopupEvent(event->m_tipMask, event->m_revealTimes, event->m_callback));
}

void CGameScreen::SetUpSide(std::int32_t side, CGameSystemPointers *bundle)
{
    if (!IsSide(side) || bundle == nullptr)
        return;
    const SPlayerMatchInfo &player = m_packet.players[static_cast<std::size_t>(side)];
    // The name goes into a side bundle's own profile only. Both tests keep the opponent's name out
    // of the real player's profile.
    if (side != m_matchSides.localSide && bundle->m_pProfile != nullptr && bundle != m_pSystemPointers)
        bundle->m_pProfile->m_social.PlayerName = player.stats.Name;
    // The player's projectile skin with the skins it owns merged in, for the side's weapons and towers.
    if (CProjectileSkinDataList *skins = bundle->m_pProjectileSkinList)
    {
        const SProjectileSkinInfo *base =
            player.projectileSkin.empty() ? nullptr : skins->GetInfo(player.projectileSkin, false);
        if (base == nullptr && !player.projectileSkin.empty())
            QX_PRINT("Unknown projectile skin '%s' of side %d: its skin list alone applies",
                     player.projectileSkin.c_str(), side);
        // The factories must drop the old combined record before the reset below frees it.
        ReleaseSideSkin(side);
        m_combinedSkins[static_cast<std::size_t>(side)].reset(
            skins->BuildCombinedSkinData(base, player.projectileSkins));
        // This screen owns the combined record and the factories receive a raw pointer, which is
        // why ReleaseSideSkin has to take it back before the record goes.
        const SProjectileSkinInfo *combined = m_combinedSkins[static_cast<std::size_t>(side)].get();
        if (bundle->m_pWeaponFactory != nullptr)
            bundle->m_pWeaponFactory->SetProjectileSkin(combined);
        if (bundle->m_pTowerFactory != nullptr)
            bundle->m_pTowerFactory->ApplySkin(combined, side);
    }
    SetBundle(side, bundle);
}

void CGameScreen::ReleaseSideSkin(std::int32_t side)
{
    const std::size_t index = static_cast<std::size_t>(side);
    if (m_combinedSkins[index] == nullptr)
        return;
    // The factories let go of the record before it goes.
    if (CGameSystemPointers *bundle = m_bundles[index])
    {
        // The pointers are compared so that a skin someone else has put into the factory since
        // stays in place; the tower factory is treated alike.
        if (bundle->m_pWeaponFactory != nullptr && bundle->m_pWeaponFactory->GetProjectileSkin() == m_combinedSkins[index].get())
            bundle->m_pWeaponFactory->ClearProjectileSkin();
        if (bundle->m_pTowerFactory != nullptr && bundle->m_pTowerFactory->GetActiveSkin() == m_combinedSkins[index].get())
            bundle->m_pTowerFactory->RemoveSkin();
    }
    m_combinedSkins[index].reset();
}

void CGameScreen::SetBundle(std::int32_t side, CGameSystemPointers *bundle)
{
    if (!IsSide(side))
        return;
    if (m_bundles[side] != nullptr)
    {
        // The old bundle is fully detached before the new one is linked. Attaching the same bundle
        // again works, as the match link is set once more below, but its hooks stay empty until
        // StartMatch fills them.
        m_bundles[side]->m_taskSide.match = nullptr;
        // The hooks reach this screen, which the bundle may outlive.
        m_bundles[side]->m_taskSide.pickTowerTarget = nullptr;
        m_bundles[side]->m_taskSide.pickRedeployPlace = nullptr;
        m_bundles[side]->m_taskSide.closeScreen = nullptr;
    }
    m_bundles[side] = bundle;
    m_matchSides.sides[side] = nullptr;
    if (bundle == nullptr)
        return;
    // The link runs both ways: the bundle's side reaches the match, and the match reaches both
    // sides.
    bundle->m_taskSide.sideIndex = side;
    bundle->m_taskSide.match = &m_matchSides;
    m_matchSides.sides[side] = &bundle->m_taskSide;
}

void CGameScreen::SetLocalSide(std::int32_t side)
{
    // Any index other than 0 or 1 becomes -1, so later code has one value to test for a match
    // nobody plays here.
    m_matchSides.localSide = IsSide(side) ? side : -1;
}

void CGameScreen::SetGame(std::int32_t side, std::unique_ptr<CGame> game)
{
    if (IsSide(side))
        m_games[side] = std::move(game);
}

void CGameScreen::SetController(std::int32_t side, std::unique_ptr<CGameController> controller)
{
    if (!IsSide(side))
        return;
    m_controllers[side] = std::move(controller);
    // The game is passed as it is now, so games have to be set before controllers; StartMatch and
    // CreateControllers keep that order.
    if (m_controllers[side] != nullptr)
        m_controllers[side]->SetGame(m_games[side].get());
}

CGameSystemPointers *CGameScreen::GetBundle(std::int32_t side) const
{
    return IsSide(side) ? m_bundles[side] : nullptr;
}

CGame *CGameScreen::GetGame(std::int32_t side) const
{
    return IsSide(side) ? m_games[side].get() : nullptr;
}

CGameController *CGameScreen::GetController(std::int32_t side) const
{
    return IsSide(side) ? m_controllers[side].get() : nullptr;
}

bool CGameScreen::StartMatch(const SGameScreenPacket &packet, std::int32_t localSide,
                             const std::array<std::array<float, 4>, 2> &boards, tSeedSource seeds)
{
    // BuildMatch passes m_packet itself, which makes this an assignment to itself; other callers
    // replace the packet here.
    m_packet = packet;
    RequestMapSheet();
    SetLocalSide(localSide);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // Clears what an earlier start left, again with the controller before the game it points
        // to. A side without a bundle stays without both.
        m_controllers[side].reset();
        m_games[side].reset();
        if (m_bundles[side] == nullptr)
            continue;
        // Until a network controller says the side is played on the other device.
        m_bundles[side]->m_taskSide.decidedOnPeer = false;
        m_bundles[side]->m_taskSide.lastPlayerDamageId = 0;
        // 0 for the local player's side and 1 for one played from records. While watching
        // localSide is -1, so both sides are remote.
        const std::int32_t remote = side == m_matchSides.localSide ? 0 : 1;
        // The opponent's towers and aircraft act on its records, not on this device's input.
        for (CTowerManager *towers : {m_bundles[side]->m_pTowerManager,
                                      static_cast<CTowerManager *>(m_bundles[side]->m_pAircraftManager)})
            if (towers != nullptr)
                towers->SetRemote(remote != 0);
        m_games[side] = std::make_unique<CGame>(m_bundles[side], remote, &m_packet.players[side]);
        // The game is initialised from a private copy, so that the side index and board set here
        // do not change m_packet, which describes the whole match.
        SGameScreenPacket copy(m_packet);
        copy.sideIndex = side;
        copy.boardRect = boards[side];
        m_games[side]->Init(copy);
        m_games[side]->SetSeedSource(seeds);
    }
    if (m_games[0] != nullptr || m_games[1] != nullptr)
    {
        // Both tracks generate the same rounds: one draw seeds both.
        CGame &first = m_games[0] != nullptr ? *m_games[0] : *m_games[1];
        // Drawn from the first game that exists and given to both factories, because seeds drawn
        // separately would give the two tracks different rounds.
        const std::uint32_t roundSeed = first.DrawSeed(eSeedKind::RoundFactory);
        for (CGameSystemPointers *bundle : m_bundles)
            if (bundle != nullptr && bundle->m_pRoundFactory != nullptr)
                bundle->m_pRoundFactory->SetSeed(roundSeed);
    }
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CGameSystemPointers *bundle = m_bundles[side];
        // A side without a bundle gets an empty entry, which also wipes one left from an earlier
        // match.
        m_powerMatch.sides[side] =
            bundle != nullptr ? SPowerTargetSide {bundle, &bundle->GetTaskSide(), bundle->m_pTowerFactory,
                                                  bundle->m_pTowerManager, bundle->m_pZorbManager, boards[side]}
                              : SPowerTargetSide {};
    }
    // The HUD over the match shows each power played (its banner) from the match's own events.
    m_powerMatch.displayEventManager = m_pEventManager;
    for (CGameSystemPointers *bundle : m_bundles)
        if (bundle != nullptr && bundle->m_pPowerFactory != nullptr)
            bundle->m_pPowerFactory->SetMatch(&m_powerMatch);
    // The local player picks an overclocked tower on the target screen; the opponent's choice comes in its record.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CGameSystemPointers *bundle = m_bundles[side];
        if (bundle == nullptr)
            continue;
        // Cleared on both sides before the local one is set, so a restart with another local side
        // leaves no hook on the side that is now remote.
        bundle->m_taskSide.pickTowerTarget = nullptr;
        bundle->m_taskSide.pickRedeployPlace = nullptr;
        bundle->m_taskSide.closeScreen = nullptr;
        if (side == m_matchSides.localSide)
        {
            if (CGame *game = m_games[side].get())
                game->SetPanelActionSink([this](const SPanelAction &action) { return ApplyPanelAction(action); });
            // The hooks capture this screen and the bundle by pointer; SetBundle clears them when
            // the bundle is detached.
            bundle->m_taskSide.pickTowerTarget = [this, bundle](CWeaponTask &task, const char *prompt) {
                CTowerTargetScreen::OpenForOverclock(FindChildScreen(CGameHudScreen::kName), bundle, task, prompt);
            };
            bundle->m_taskSide.pickRedeployPlace = [this, bundle](CWeaponTask &task) {
                CInGameTowerSelectionScreen::OpenForRedeploy(FindChildScreen(CGameHudScreen::kName), bundle,
                                                             task.GetTower(), task.m_pWeapon);
            };
            bundle->m_taskSide.closeScreen = [this](const char *name) {
                CBaseScreen *root = m_pScreenManager;
                // Looks among this screen's children first and then from the screen manager, so a
                // panel opened outside the match screen is found as well.
                CBaseScreen *open = FindChildScreen(name);
                if (open == nullptr && root != nullptr)
                    open = root->FindChildScreen(name);
                if (open != nullptr)
                    MarkForClose(open);
            };
        }
    }
    bool started = true;
    // The loop goes on after a failure, so both games are started even when the first one reports
    // false.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && !game->StartGame())
            started = false;
    const std::int32_t local = m_matchSides.localSide;
    // A ghost match: the recorded opponent's lives and cooldowns as the challenge sets them.
    CGameSystemPointers *rulesBundle = m_bundles[IsSide(local) ? local : 0];
    m_ghostMatch = rulesBundle != nullptr && rulesBundle->m_pGameRules != nullptr &&
                   rulesBundle->m_pGameRules->m_values.ghostModeGame;
    if (m_ghostMatch && IsSide(local))
    {
        m_targetRound = m_packet.targetRound;
        // The challenge sets both sides' lives.
        const std::array<std::int32_t, 2> lives {m_packet.localStartingLives, m_packet.opponentStartingLives};
        // The packet orders lives as local then opponent, not by side: with local side 1, side 0
        // gets the opponent's number.
        for (std::int32_t side = 0; side < 2; ++side)
            if (CGameProfile *profile = m_games[side] != nullptr ? m_games[side]->GetGameProfile() : nullptr)
                profile->m_lives = lives[side == local ? 0 : 1];
        ApplyGhostRules(m_packet, m_bundles[local]->m_pGameRules,
                        m_bundles[1 - local] != nullptr ? m_bundles[1 - local]->m_pGameRules : nullptr);
    }
    CGameSystemPointers *screenSide = m_bundles[IsSide(local) ? local : 0];
    CEventManager *events = screenSide != nullptr ? screenSide->m_pEventManager : nullptr;
    CObserver<CLostGameEvent>::Subscribe(IsSide(local) ? events : nullptr);
    CObserver<CWonGameEvent>::Subscribe(IsSide(local) ? events : nullptr);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    // The local side's statistics; pop-ups handed over by other screens.
    CEventManager *statistics = IsSide(local) ? events : nullptr;
    CObserver<CZorbPoppedEvent>::Subscribe(statistics);
    CObserver<CTowerBoostFiredEvent>::Subscribe(statistics);
    CObserver<CZorbBoostFiredEvent>::Subscribe(statistics);
    CObserver<CTowerSpawnedEvent>::Subscribe(statistics);
    CObserver<CPowerPlayedEvent>::Subscribe(statistics);
    CObserver<CQueueGamePopup>::Subscribe(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : events);
    CObserver<CTipPopupEvent>::Subscribe(statistics);
    // Escapes on the opponent's board (side 0's while watching) count its leaked lives.
    const std::int32_t leaking = IsSide(local) ? 1 - local : 0;
    CObserver<CZorbEscapedEvent>::Subscribe(m_bundles[leaking] != nullptr ? m_bundles[leaking]->m_pEventManager
                                                                         : nullptr);
    // The local side's controller is made here. CreateControllers later skips this side and leaves
    // it alone.
    if (IsSide(local) && m_games[local] != nullptr)
        SetController(local, std::make_unique<CPlayerGameController>());
    return started;
}

void CGameScreen::SendRecord(const SNetworkEventData &record)
{
    // A sender set from outside takes the place of the network queue. With neither, the record is
    // dropped without a message, as in a match with no connection at all.
    if (m_sendRecord)
        m_sendRecord(record);
    else if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        SendNetworkEvent(record, m_pSystemPointers->m_pNetworkQueue);
}

bool CGameScreen::IsConnected() const
{
    if (m_isConnected)
        return m_isConnected();
    return m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr &&
           m_pSystemPointers->m_pNetworkQueue->IsConnected();
}

bool CGameScreen::HasMatchConnection() const
{
    // Tells whether there is a connection that could be lost. Process asks this beside
    // IsConnected, since IsConnected alone is false for a match that has no queue and would report
    // a disconnect there.
    return m_isConnected || (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr);
}

bool CGameScreen::IsLoaded()
{
    const CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    return towers == nullptr || !towers->IsWarmingUp();
}

void CGameScreen::StartLoading()
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(events);
}

bool CGameScreen::IsReadyToReveal()
{
    // Asked repeatedly until it returns true. A watched match has nobody to wait for and only
    // fills the farm inventories.
    if (IsSpectating())
    {
        DeclareMatchInfo();
        return true;
    }
    // The first call reports this device as loaded, once, and switches the transition screen to
    // waiting.
    if (!m_loadedSent)
    {
        SendLoaded();
        CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
        if (auto *loading = manager != nullptr ? dynamic_cast<CTransitionScreen *>(
                                                     manager->FindChildScreen(CTransitionScreen::kName))
                                               : nullptr)
            loading->SetWaiting(true);
    }
    if (IsInternetSkipSet() || !m_packet.onlineMatch || m_opponentLoaded)
        return true;
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    // The match is shown even though the connection is down, with a forced loss set on the helper,
    // rather than holding the player on the loading screen.
    if (!IsConnected())
    {
        if (helper != nullptr)
            helper->SetForcedLoss(true);
        QX_PRINT("Match connection down before the match showed: revealed as a loss");
        return true;
    }
    if (helper == nullptr)
        return false;
    if (!helper->IsPlayerConnected(true))
        return true;
    // An opponent that neither loads nor drops counts as gone after the reconnect window.
    const double now = helper->GetTotalRunningTime();
    // A negative time means the wait has not begun. If the window were 30 seconds and the first
    // call came at 12.0, the match would be revealed from 42.0 on.
    if (m_revealAskedAt < 0.0)
        m_revealAskedAt = now;
    if (now - m_revealAskedAt >= static_cast<double>(helper->GetSettings().disconnectTimer))
    {
        QX_PRINT("The opponent never reported loaded: counted gone");
        return true;
    }
    return false;
}

void CGameScreen::SendLoaded()
{
    SOpponentLoaded loaded;
    // Tells the other device whether its own loaded record had already arrived here when this one
    // was sent.
    loaded.HeardOpponent = m_opponentLoaded ? 1 : 0;
    SendRecord(loaded);
    m_loadedSent = true;
    DeclareMatchInfo();
}

void CGameScreen::DeclareMatchInfo()
{
    // Each side's farmers to place, from its player's record.
    for (std::size_t side = 0; side < 2; ++side)
        if (CGameProfile *profile = m_games[side] != nullptr ? m_games[side]->GetGameProfile() : nullptr)
        {
            const std::array<std::int32_t, 2> &counts = m_packet.players[side].farmInventory;
            const std::uint64_t types[2] = {FlagNames::TowerType::kRaziriFarmer, FlagNames::TowerType::kDavoZovere};
            // Adds the difference, not the count, so repeated calls settle on the same number:
            // with 3 wanted and 1 held it adds 2, and the next call adds 0.
            for (std::size_t farm = 0; farm < 2; ++farm)
                profile->AddInventoryTower(types[farm], counts[farm] - profile->GetInventoryTowerCount(types[farm]));
        }
    // The inventories above are brought up to date on each call, while what follows is sent once.
    // A watcher sets the flag but sends nothing.
    if (m_matchInfoDeclared)
        return;
    m_matchInfoDeclared = true;
    if (IsSpectating())
        return;
    const SPlayerMatchInfo &local = m_packet.players[static_cast<std::size_t>(m_matchSides.localSide)];
    auto *update = new MatchmakingEvents::CUpdateMatchEvent();
    update->m_map = m_packet.mapName;
    // A card match publishes the hand the player holds, not the tower loadout it does not play.
    const CGameRules *matchRules = ScreenRules();
    const CGameProfile *own = LocalGame() != nullptr ? LocalGame()->GetGameProfile() : nullptr;
    if (matchRules == nullptr || !matchRules->m_values.useCards)
        update->m_loadout = local.towerLoadout;
    else if (own != nullptr)
        for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
            if (const SBattleCardInfo *card = own->GetHandCard(slot))
                update->m_hand.push_back(card->name);
    update->m_powers = local.powerLoadout;
    update->m_prestige = std::numeric_limits<std::int64_t>::max();
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    if (const SRuleSetInfo *rules = ruleSets != nullptr ? ruleSets->GetInfo(m_packet.roomRules) : nullptr)
    {
        update->m_rules = rules->rules;
        // Without an icon of its own the rule set borrows one named after its first rule; with
        // neither, the name stays empty.
        update->m_rulesIcon = !rules->displayIcon.empty() ? rules->displayIcon
                              : rules->rules.empty()      ? std::string()
                                                          : "rulesIcon_" + rules->rules.front();
    }
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        update->m_name = m_pSystemPointers->m_pProfile->GetDisplayName();
    // The event manager takes the event over; without one nothing else would free it, so it is
    // deleted here.
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(update);
    else
        delete update;

    // These two records go to the opponent's device, while the event above goes out through the
    // local event manager.
    SOpponentDeclaredLoadout loadout;
    loadout.TowerLoadout = local.towerLoadout;
    loadout.PowerLoadout = local.powerLoadout;
    SendRecord(loadout);
    SOpponentDeclaredRaziriFarmers farmers;
    farmers.InventoryCountA = local.farmInventory[0];
    farmers.InventoryCountB = local.farmInventory[1];
    SendRecord(farmers);
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &)
{
    // The sender is the side opposite the local one. An event that carries no record still counts
    // as the opponent having loaded, so a missing body cannot hold up the start.
    if (const SOpponentLoaded *record = event != nullptr ? event->GetRecord() : nullptr)
        HandleOpponentLoaded(m_matchSides.localSide == 1 ? 0 : 1, *record);
    else
        m_opponentLoaded = true;
}

// ---- The frame loop ----

bool CGameScreen::IsSandbox() const
{
    const CGameRules *rules = ScreenRules();
    return rules != nullptr && rules->m_values.sandboxGame == 1;
}

bool CGameScreen::IsSchedulingDevice() const
{
    // One device decides when rounds start, that of side 0. In a ghost match there is no second
    // device, so this one decides whichever side it plays.
    return m_matchSides.localSide == 0 || m_ghostMatch;
}

const CGameRules *CGameScreen::ScreenRules() const
{
    const CGameSystemPointers *bundle = m_bundles[IsSide(m_matchSides.localSide) ? m_matchSides.localSide : 0];
    return bundle != nullptr ? bundle->m_pGameRules : nullptr;
}

CGame *CGameScreen::LocalGame() const
{
    return m_games[IsSide(m_matchSides.localSide) ? m_matchSides.localSide : 0].get();
}

tSeedSource CGameScreen::MatchSeeds() const
{
    if (m_seedSource)
        return m_seedSource;
    // Both devices draw the same first seeds from the match's id until the host's seed arrives.
    std::uint32_t seed = 2166136261u;
    // The same id gives the same seed on both devices, since the arithmetic is unsigned and wraps
    // at 32 bits everywhere. The function returned below adds the number of the kind, so different
    // kinds get different seeds.
    for (const char c : m_packet.matchData.matchId)
        seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return [seed](eSeedKind kind) { return seed + static_cast<std::uint32_t>(kind); };
}

double CGameScreen::LocalClock() const
{
    const CGame *game = LocalGame();
    const CGameProfile *profile = game != nullptr ? game->GetGameProfile() : nullptr;
    return profile != nullptr ? profile->m_matchClock : 0.0;
}

void CGameScreen::Process(const GameTime &time)
{
    m_stepsLastFrame = 0;
    // Collected here and spent in Draw, so frame time still reaches the effects when several
    // Process calls come between two draws.
    m_effectSeconds += time.elapsed;
    if (IsSpectating())
    {
        ProcessSpectating(time);
        ProcessPopUps();
        return;
    }
    // Runs before the stepping below, so the recorded events for this frame are in place first. It
    // also starts the game itself, after which the branch below goes straight to stepping. A
    // sandbox match steps without StartGame.
    if (m_ghostMatch)
        ProcessGhost(time);
    if (!m_started && !IsSandbox())
    {
        // An online match waits for the opponent's loaded record; no step runs in the frame that starts it.
        if (m_opponentLoaded || IsInternetSkipSet() || !m_packet.onlineMatch)
            StartGame();
    }
    else
    {
        for (std::unique_ptr<CGameController> &controller : m_controllers)
            if (controller != nullptr)
                controller->FrameUpdate(time);
        // A start time of 0 means not yet taken: the first frame that steps becomes the origin of
        // m_elapsedTime.
        if (m_startTime == 0.0)
            m_startTime = time.total;
        m_elapsedTime = time.total - m_startTime;
        // Both factors change how much match time a frame yields, not the length of a step, so the
        // simulation computes the same at any speed.
        m_accumulator += time.elapsed * m_simulationSpeed * m_syncFactor;
        RunPauseCountdown(time.elapsed);
        // After a long frame the match falls behind rather than catching up in a burst.
        m_accumulator = std::min(m_accumulator, static_cast<float>(kMaxStepsPerFrame) * kStepSeconds);
        // If a step were 0.02 seconds, 0.05 accumulated would run two steps and keep 0.01 for the
        // next frame.
        while (m_accumulator >= kStepSeconds)
        {
            GameTime step(time);
            step.elapsed = kStepSeconds;
            // Due rounds start before the step that belongs to them, and the limit is checked
            // after it against the clock the step has moved on.
            ProcessRoundSchedule(step);
            Step(step);
            ProcessRoundLimit();
            m_accumulator -= kStepSeconds;
            ++m_stepsLastFrame;
        }
        // Repeated subtraction leaves tiny float remainders; dropping them keeps them from adding
        // up over a match.
        if (m_accumulator < kRestDropped)
            m_accumulator = 0.0f;
        RunDurationThresholds(time.elapsed);
    }
    // The match connection dropped (the relay gone, the dead-man switch): the local player's disconnect, once
    // until it counts as connected again.
    if (m_packet.onlineMatch && !IsInternetSkipSet() && (m_games[0] == nullptr || !m_games[0]->IsMatchOver()) &&
        HasMatchConnection() && !IsConnected())
        OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Local);
    // Done after the steps, so no power is released while the games are still updating.
    for (CGameSystemPointers *bundle : m_bundles)
        if (bundle != nullptr && bundle->m_pPowerFactory != nullptr)
            bundle->m_pPowerFactory->ReleaseFinishedPowers();
    ProcessPopUps();
}

void CGameScreen::RunDurationThresholds(float seconds)
{
    const std::vector<float> &thresholds = m_serverValues.durationThresholds;
    // A match over has reported its length as it ended (FinishMatch): a later report would lengthen it by the
    // time spent on its end.
    const CGame *local = LocalGame();
    // Only the device of side 0 reports, so a match between two devices is not reported twice.
    if (m_matchSides.localSide != 0 || m_nextDurationThreshold >= thresholds.size() ||
        (local != nullptr && local->IsMatchOver()))
        return;
    m_durationClock += seconds;
    // One threshold at most per frame.
    if (m_durationClock >= thresholds[m_nextDurationThreshold])
    {
        // With thresholds 60 and 120, a clock at 61 sends the first report and moves on to the
        // second. A frame that jumps past both sends the second one a frame later.
        PostMatchDurationUpdate();
        ++m_nextDurationThreshold;
    }
}

void CGameScreen::PostMatchDurationUpdate()
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (events == nullptr)
        return;
    // The event takes whole milliseconds, so 12.345 seconds goes out as 12345. The clamp keeps a
    // negative clock from turning into a huge unsigned number.
    const double clock = std::max(0.0, LocalClock());
    events->SendEvent(new MatchmakingEvents::CSetMatchDurationEvent(static_cast<std::uint64_t>(clock * 1000.0)));
}

void CGameScreen::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event != nullptr && event->m_zorb != nullptr)
        m_opponentLivesLeaked += event->m_zorb->GetLeakDamage();
}

void CGameScreen::Step(const GameTime &step)
{
    ++m_stepCount;
    m_runningStep = true;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // A paused game does not update, but its controller is still stepped below, so records can
        // be handled during a pause. Side 0 goes before side 1 in each step.
        if (CGame *game = m_games[side].get(); game != nullptr && !game->IsPaused())
            game->Update(step.elapsed);
        if (m_controllers[side] != nullptr)
            m_controllers[side]->StepUpdate(step);
    }
    m_runningStep = false;
    // Called after both sides have finished, so an observer sees the state of a whole step; the
    // first step is number 1.
    if (m_stepObserver)
        m_stepObserver(m_stepCount);
}

void CGameScreen::EndWatchedMatchOutOfLives()
{
    if (!IsSpectating())
        return;
    // A side's own device reports its lives: at 0 it has lost, whether or not the relay's word on it follows in
    // the stream (a replay stored before the relay kept it, or a stream cut short).
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const CGame *game = m_games[side].get();
        const CGameProfile *profile = game != nullptr ? game->GetGameProfile() : nullptr;
        // Stops at the first side found without lives, so one defeat is reported per call. A side
        // whose match is over is passed over, which keeps the same defeat from being handled
        // again.
        if (profile != nullptr && !game->IsMatchOver() && profile->m_lives <= 0)
        {
            HandleOpponentDied(side);
            return;
        }
    }
}

void CGameScreen::StartGame()
{
    m_started = true;
    // A second chance for the tutorial overlay, for a HUD that was added after OpenHud ran; it
    // does nothing if the overlay is already there.
    OpenTutorialOverlay(FindChildScreen(CGameHudScreen::kName));
    const CGameRules *rules = ScreenRules();
    const CGameSystemPointers *first = m_bundles[0];
    // The first round goes through the schedule like later ones: with the round number at 0 it
    // enters round 1, due after the rules' initial delay.
    if (rules != nullptr && first != nullptr && first->m_pRoundManager != nullptr)
        ScheduleRoundStart({static_cast<float>(rules->m_values.initialRoundDelay), 0.0f,
                            first->m_pRoundManager->m_roundNumber + 1});
    // An ad prompt left from the menus is not shown once the match has begun.
    if (!IsSpectating() && m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr)
        m_pSystemPointers->m_pAdHandler->ClearPendingPrompt();
}

void CGameScreen::RunPauseCountdown(float seconds)
{
    // Zero or less means that no countdown runs. With 0.5 left, a frame of 0.6 seconds brings it
    // to -0.1, which is set to -1 and resumes the game once.
    if (m_pauseCountdown <= 0.0f)
        return;
    m_pauseCountdown -= seconds;
    if (m_pauseCountdown <= 0.0f)
    {
        m_pauseCountdown = -1.0f;
        ResumeGame();
    }
}

void CGameScreen::PauseGame()
{
    // If either side is already paused the call changes nothing, neither the music level nor the
    // other side's state.
    for (const std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && game->IsPaused())
            return;
    C_GameMusicManager::GetInstance()->m_fullLevel = kPausedMusicLevel;
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->SetPaused(true);
}

void CGameScreen::ResumeGame()
{
    // The pause overlay under the HUD goes with the pause.
    if (CBaseScreen *hud = FindChildScreen(CGameHudScreen::kName))
        if (CBaseScreen *overlay = hud->FindChildScreen(kPauseOverlay))
            CBaseScreen::MarkForClose(overlay);
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->SetPaused(false);
    C_GameMusicManager::GetInstance()->m_fullLevel = 1.0f;
}

void CGameScreen::Draw()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    CColouredQuad background(0.0f, 0.0f, width, height);
    background.SetColourF(kBackgroundColour[0], kBackgroundColour[1], kBackgroundColour[2], kBackgroundColour[3],
                          CColouredQuad::kAllCorners);
    background.SetPosition(width / 2.0f, height / 2.0f);
    background.Render(true);
    // The boards are drawn in their simulation coordinates, placed on the display once for all of them.
    const bool moved = BeginBoardDraw(this);
    // A layer of side 1 covers the same layer of side 0 and lies below side 0's next. Above the ground layer a
    // side draws only over its own board's width, the display's whole height.
    const float top = m_view.ToBoard(CVec2(0.0f, 0.0f)).y;
    const float bottom = m_view.ToBoard(CVec2(0.0f, height)).y;
    for (std::int32_t layer = 0; layer < CGame::kDrawLayers; ++layer)
        for (std::unique_ptr<CGame> &game : m_games)
        {
            if (game == nullptr)
                continue;
            // The ground layer is drawn without clipping, so it may reach over the board's edge;
            // the layers above it are cut to their own board.
            if (layer == 0)
            {
                game->Draw(layer);
                continue;
            }
            const std::array<float, 4> board = game->GetBoardRect();
            PushScissorRect(board[0], top, board[1] - board[0], bottom - top);
            game->Draw(layer);
            PopScissorRect();
        }
    // Bursts and smoke advance with the frame's time once, however often the frame is drawn.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->UpdateEffects(m_effectSeconds);
    m_effectSeconds = 0.0f;
    // The towers the local player is placing lie over both boards.
    if (const CGameSystemPointers *local = GetBundle(m_matchSides.localSide);
        local != nullptr && local->m_pTowerManager != nullptr)
        local->m_pTowerManager->DrawBeginPlaced();
    if (m_noEntryArea != nullptr)
    {
        const std::array<float, 4> &board = m_simulationLayout.boards[m_matchSides.localSide == 1 ? 0 : 1];
        // The display's whole height over the board.
        PushScissorRect(board[0], top, board[1] - board[0], bottom - top);
        m_noEntryArea->Render(true);
        PopScissorRect();
    }
    for (std::unique_ptr<CColouredQuad> &overlay : m_sideOverlays)
        if (overlay != nullptr)
            overlay->Render(true);
    // Has to receive the value BeginBoardDraw returned, as nothing was pushed when the view is the
    // identity.
    EndBoardDraw(moved);
}

// ---- Rounds ----

void CGameScreen::ScheduleRoundStart(const SRoundStart &entry)
{
    // Compares the time left, not the full delay. A queued start with delay 10 and 4 elapsed has 6
    // left: a new entry for that round with 8 left is dropped, one with 3 left is added beside it.
    // The slower entry is discarded later, once its round has started.
    for (SRoundStart &queued : m_roundSchedule)
        if (queued.round == entry.round && entry.delay - entry.elapsed > queued.delay - queued.elapsed)
        {
            // The later start is dropped, not the seed it brought.
            if (entry.hasSeed)
            {
                queued.hasSeed = true;
                queued.seed = entry.seed;
            }
            return;
        }
    m_roundSchedule.push_back(entry);
}

void CGameScreen::ProcessRoundSchedule(const GameTime &step)
{
    // Taken before the pause test, as AnnounceRound counts the announced start from this clock.
    if (m_bundles[IsSide(m_matchSides.localSide) ? m_matchSides.localSide : 0] != nullptr)
        m_scheduleClock = LocalClock();
    // While a game is paused or over the entries do not age, so their delays continue where they
    // stopped.
    for (const std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && (game->IsPaused() || game->IsMatchOver()))
            return;
    if (m_roundSchedule.empty() || m_bundles[0] == nullptr || m_bundles[0]->m_pRoundManager == nullptr)
        return;
    const std::int32_t current = m_bundles[0]->m_pRoundManager->m_roundNumber;
    // The match clock before this step's update, as the host announced the start.
    const double clock = LocalClock();
    bool due = false;
    std::vector<SRoundStart> kept;
    for (SRoundStart &entry : m_roundSchedule)
    {
        entry.elapsed += step.elapsed;
        // Entries for rounds already running or past are dropped here, which clears duplicates of
        // a round that started early.
        if (entry.round <= current)
            continue;
        // An announced start is met by the step nearest to it: the half step absorbs rounding.
        // With a step of 0.02 and a start at 10.00, a clock of 9.991 is due and one of 9.98 is
        // not. Entries without a start clock go by their own delay.
        const bool reached = entry.startClock >= 0.0 ? clock + static_cast<double>(step.elapsed) / 2.0 >= entry.startClock
                                                     : entry.elapsed >= entry.delay;
        if (reached)
            due = true;
        else
            kept.push_back(entry);
    }
    // Swapped before the round starts, because StartNextRound adds the next entry to
    // m_roundSchedule and a later swap would throw it away. Several entries due at once start a
    // single round.
    m_roundSchedule.swap(kept);
    if (due)
        StartNextRound();
}

void CGameScreen::StartNextRound()
{
    CGameSystemPointers *first = m_bundles[0];
    if (first == nullptr || first->m_pRoundManager == nullptr)
        return;
    // Both devices reseed in the step the round starts, so both copies of a tower draw alike from here.
    ReseedTowers();
    first->m_pRoundManager->StartNextRound();
    // Side 1's own round manager is advanced only when the no-entry area is hidden; otherwise side
    // 0's alone moves on here.
    if (m_packet.hideNoEntryArea && m_bundles[1] != nullptr && m_bundles[1]->m_pRoundManager != nullptr)
        m_bundles[1]->m_pRoundManager->StartNextRound();
    if (IsSchedulingDevice())
    {
        const CRoundManager &rounds = *m_bundles[m_matchSides.localSide == 1 ? 1 : 0]->m_pRoundManager;
        const std::int32_t current = rounds.m_roundNumber;
        // A latest start, so play goes on even if the round never ends. With a round length of 30
        // in round 5 it is 30 + 10 + 5 = 45 seconds for round 6. When the round ends, an earlier
        // start is announced and ScheduleRoundStart lets it take the lead.
        AnnounceRound(rounds.GetRoundLength() + 10.0f + static_cast<float>(current), current + 1);
    }
    else
        BoundAnnouncedStarts();
    m_secondStart = !m_packet.hideNoEntryArea;
    m_roundEnded = false;
    m_opponentRoundDone = false;
    if (IsSpectating())
        return;
    CGame *local = LocalGame();
    CGameProfile *profile = local != nullptr ? local->GetGameProfile() : nullptr;
    const std::int32_t round = m_bundles[m_matchSides.localSide]->m_pRoundManager->m_roundNumber;
    // Rounds at or above the cutoff are not logged, which bounds the number of these events per
    // match.
    if (profile == nullptr || round >= Analytics::Settings::round_started_event_cutoff)
        return;
    AnalyticsEventBuilder event("roundStarted");
    event.AddAnalyticsString("start_game_timestamp", profile->m_matchStartTime)
        .AddAnalyticsString("game_mode", GameTypeName(static_cast<std::uint32_t>(m_packet.gameType), m_ghostMatch))
        .AddAnalyticsInt("private_match", m_packet.privateMatch ? 1 : 0)
        .AddAnalyticsInt("round", round)
        .AddAnalyticsInt("lives", profile->m_lives)
        .AddAnalyticsInt("money", static_cast<int>(profile->m_money))
        .AddAnalyticsInt("towerCount",
                         static_cast<int>(m_bundles[m_matchSides.localSide]->m_pTowerManager->GetObjects().size()))
        .AddAnalyticsString("ruleset", m_packet.roomRules)
        .AddAnalyticsInt("income", static_cast<int>(profile->GetIncome()));
    QFAnalytics::Instance()->LogEvent(event, true, kRoundStartedGroup, kRoundStartedBackEnds);
}

void CGameScreen::BoundAnnouncedStarts()
{
    const CRoundManager *rounds = m_bundles[0] != nullptr ? m_bundles[0]->m_pRoundManager : nullptr;
    if (rounds == nullptr)
        return;
    const std::int32_t next = rounds->m_roundNumber + 1;
    // Adds the next round's number where the scheduling device adds the current one, so the bound
    // lies one second behind that device's own latest start: 30 + 10 + 6 = 46 seconds against 45
    // in round 5. A regular announcement is left as it is.
    const double latest =
        LocalClock() + static_cast<double>(rounds->GetRoundLength()) + 10.0 + static_cast<double>(next);
    for (SRoundStart &entry : m_roundSchedule)
    {
        if (entry.round != next)
            continue;
        if (entry.startClock > latest)
        {
            // The delay shrinks by the same amount as the start clock, so the time left, which
            // ScheduleRoundStart compares, agrees with the new start.
            entry.delay -= static_cast<float>(entry.startClock - latest);
            entry.startClock = latest;
        }
        if (!entry.hasSeed)
            continue;
        // The seed is for the round after the one just started, so it is applied now rather than
        // on arrival, when it would still have affected the current round. The flag is cleared so
        // that it is set once.
        for (CGameSystemPointers *bundle : m_bundles)
            if (bundle != nullptr && bundle->m_pRoundFactory != nullptr)
                bundle->m_pRoundFactory->SetSeed(entry.seed);
        entry.hasSeed = false;
    }
}

void CGameScreen::AnnounceRound(float delay, std::int32_t round)
{
    // The round starts in the step whose accumulated delay reaches the delay: that step's match clock is the
    // start the other device is told, so both start the round in the same step.
    float elapsed = 0.0f;
    std::int32_t steps = 0;
    // Counts steps by adding, exactly as ProcessRoundSchedule does, so float rounding falls the
    // same way in both; a division could come out one step off. With a step of 0.25 a delay of 1.1
    // takes five steps, so the announced start is 1.25 after the clock.
    while (elapsed < delay)
    {
        elapsed += kStepSeconds;
        ++steps;
    }
    ScheduleRoundStart({delay, 0.0f, round});
    const std::int32_t local = m_matchSides.localSide == 1 ? 1 : 0;
    CRoundFactory *own = m_bundles[local] != nullptr ? m_bundles[local]->m_pRoundFactory : nullptr;
    CRoundFactory *other = m_bundles[1 - local] != nullptr ? m_bundles[1 - local]->m_pRoundFactory : nullptr;
    if (own == nullptr)
        return;
    // Both tracks continue from the same seed, and the record below carries it to the other device
    // so that it generates the same round.
    const std::uint32_t seed = static_cast<std::uint32_t>(own->GetSeed());
    if (other != nullptr)
        other->SetSeed(seed);
    // A watcher keeps the schedule and the seed for its own playback and sends nothing.
    if (IsSpectating())
        return;
    SHostStartingARound start;
    start.RandSeed = seed;
    start.Round = round;
    // Counted from the clock of the last schedule pass: an entry added now, in that pass, in the step after it
    // or between steps, first counts down in the next pass, so it falls due in the pass whose clock this is.
    start.StartTime = m_scheduleClock + static_cast<double>(steps) * static_cast<double>(kStepSeconds);
    SendRecord(start);
}

void CGameScreen::ReseedTowers()
{
    // The sequence starts from 1 at every round start, so nothing has to be sent: towers get
    // 16807, then 282475249, and so on.
    std::uint64_t x = 1;
    const auto reseed = [&x](CBaseTower &tower) {
        x = x * kTowerSeedMultiplier % kTowerSeedModulus;
        tower.SetSeed(x < 2 ? 1u : static_cast<std::uint32_t>(x));
    };
    for (CGameSystemPointers *bundle : m_bundles)
    {
        if (bundle == nullptr || bundle->m_pTowerManager == nullptr)
            continue;
        // The order decides who gets which seed: side 0's towers, then side 1's, with a tower's
        // sub-towers right after it. Both devices have to hold their towers in the same order.
        // Null entries use up no number.
        for (CBaseTower *tower : bundle->m_pTowerManager->GetObjects())
        {
            if (tower == nullptr)
                continue;
            reseed(*tower);
            for (CBaseTower *sub : tower->m_subTowers)
                if (sub != nullptr)
                    reseed(*sub);
        }
    }
}

float CGameScreen::SyncFactorFor(double ahead)
{
    // Written as a negation so that a NaN also gives the normal speed.
    if (!(ahead > kSyncAhead))
        return 1.0f;
    // Being ahead slows the match with the square of the lead: one second gives 1 - 0.25 = 0.75,
    // two seconds or more give 0, which kLeastSyncFactor lifts to the slowest allowed speed.
    const double capped = std::min(ahead, 2.0);
    return static_cast<float>(std::max(static_cast<double>(kLeastSyncFactor), 1.0 - 0.25 * capped * capped));
}

void CGameScreen::SetRoundLimitLives(std::int32_t side, std::int32_t lives)
{
    if (IsSide(side))
        m_roundLimitLives[side] = lives;
}

void CGameScreen::ProcessRoundLimit()
{
    CGame *local = LocalGame();
    if (m_roundLimitTime > 0.0 && local != nullptr)
    {
        // Rounded down to whole seconds and compared with the last one shown, so the countdown
        // posts once per second and not once per step: 29.4 left counts as 29.
        const double remaining = std::floor(m_roundLimitTime - LocalClock());
        if (remaining < m_roundLimitShown)
        {
            m_roundLimitShown = remaining;
            CEventManager *events = local->GetSide() != nullptr ? local->GetSide()->m_pEventManager : nullptr;
            if (remaining > 0.0 && events != nullptr)
                events->SendEvent(new CSuddenDeathEvent(std::to_string(static_cast<std::int64_t>(remaining))));
            else if (remaining == 0.0 && !m_roundLimitReported && !IsSpectating())
            {
                const std::int32_t side = m_matchSides.localSide;
                // At zero the local lives are fixed and reported once. The result is decided below
                // when both sides' numbers are known.
                m_roundLimitLives[side] = local->GetGameProfile()->m_lives;
                SOpponentRoundLimitHit hit;
                hit.Lives = m_roundLimitLives[side];
                SendRecord(hit);
                m_roundLimitReported = true;
                // A recorded or scripted opponent sends no report: its side's lives count as it stands.
                const eControllerKind opponent = m_controllerKinds[1 - side];
                if ((opponent == eControllerKind::Ghost || opponent == eControllerKind::CommandList) &&
                    m_games[1 - side] != nullptr)
                    m_roundLimitLives[1 - side] = m_games[1 - side]->GetGameProfile()->m_lives;
            }
        }
    }
    // -1 stands for a side that has not reported, so nothing is decided until both have.
    if (m_roundLimitLives[0] == -1 || m_roundLimitLives[1] == -1 || local == nullptr)
        return;
    const std::uint32_t start =
        local->GetSetup() != nullptr ? static_cast<std::uint32_t>(local->GetSetup()->health) : 0u;
    if (!IsSpectating() && !m_roundLimitDefeatPosted)
    {
        const std::int32_t side = m_matchSides.localSide;
        const auto mine = static_cast<std::uint32_t>(m_roundLimitLives[side]);
        const auto theirs = static_cast<std::uint32_t>(m_roundLimitLives[1 - side]);
        // Losing takes fewer lives than the opponent and fewer than at the start. With a start of
        // 150, 80 against 120 loses, while 160 against 200 does not and goes on to the comparison
        // below. The side ahead posts nothing here.
        if (mine < theirs && mine < start)
        {
            m_roundLimitDefeatPosted = true;
            if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
                events->SendEvent(new CLostGameEvent(kRoundLimitReason, 0, 0, std::string(), false));
            return;
        }
    }
    // Lives above the starting amount do not count, so 160 and 200 with a start of 150 are both
    // 150 and tie.
    const std::uint32_t a = std::min(static_cast<std::uint32_t>(m_roundLimitLives[0]), start);
    const std::uint32_t b = std::min(static_cast<std::uint32_t>(m_roundLimitLives[1]), start);
    if (a != b || m_roundLimitLives[0] < 1)
        return;
    // On a tie lives can no longer be gained, and the local side is brought down to a single life,
    // so the next leak decides the match.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && game->GetGameProfile() != nullptr)
            game->GetGameProfile()->m_lifeGainMultiplier = 0.0f;
    if (!IsSpectating() && local->GetGameProfile()->m_lives > 1)
        local->LoseLives(static_cast<std::uint32_t>(local->GetGameProfile()->m_lives - 1), "suddenDeath");
    if (CEventManager *events = local->GetSide() != nullptr ? local->GetSide()->m_pEventManager : nullptr)
        events->SendEvent(new CSuddenDeathEvent(kSuddenDeathTie));
    // Back to unreported, so the tie is handled once and not again in the next step.
    m_roundLimitLives = {-1, -1};
}

void CGameScreen::HandleEvent(CRoundStartedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // A target of 0 is no target.
    if (m_ghostMatch && m_targetRound > 0 && static_cast<std::int64_t>(event->m_roundNumber) > m_targetRound)
        if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
            events->SendEvent(new CWonGameEvent(kGhostWinKind, 0, 0, 0));
    PlayGameSound(C_GameSFXManager::GetSoundIndex(kNewRoundSound));
    const CGameRules *rules = ScreenRules();
    const std::int32_t suddenDeath = rules != nullptr ? rules->m_values.suddenDeathRound : -1;
    // A negative setting switches the limit off. With 20 configured, the countdown begins as round
    // 21 starts.
    if (suddenDeath >= 0 && event->m_roundNumber == suddenDeath + 1)
    {
        m_roundLimitShown = static_cast<double>(kRoundLimitCountdown);
        m_roundLimitTime = LocalClock() + static_cast<double>(kRoundLimitCountdown);
    }
}

void CGameScreen::HandleEvent(CRoundEndedEvent *, bool &)
{
    const std::int32_t local = m_matchSides.localSide;
    // Side 1 reports the end of its round to the device that schedules.
    if (local == 1 && m_bundles[1] != nullptr)
    {
        SOpponentRoundComplete complete;
        complete.Round = m_bundles[1]->m_pRoundManager->m_roundNumber;
        SendRecord(complete);
    }
    m_roundEnded = true;
    // In a ghost match the next start stays the one StartNextRound has already announced; only
    // side 0 of a match between two sides announces an earlier one here.
    if (m_ghostMatch || local != 0 || m_bundles[0] == nullptr)
        return;
    const std::int32_t next = m_bundles[0]->m_pRoundManager->m_roundNumber + 1;
    // Both announcements are for the same round. Whichever leaves less time starts it, and the
    // other is dropped by the schedule.
    AnnounceRound(kRoundEndDelay, next);
    if (m_secondStart)
        AnnounceRound(kSecondStartDelay, next);
}

// ---- Watching and ghost playback ----

CGameScreen::SSpectateSpeed CGameScreen::ComputeSpectateSpeed(const SSpectateState &in)
{
    using Replays::Settings;
    // Works on the given state alone: it first picks the time playback should reach, then derives
    // a speed from the distance to it. Negative markers in the input mean that there is no such
    // message.
    SSpectateSpeed out;
    const bool disconnect = in.disconnectMarker >= 0.0f;
    float target = 0.0f;
    if (!in.endReached)
    {
        // While held, playback heads for the disconnect if there is one, else for a point
        // spectate_lead_time behind the data, so that some stays in reserve.
        if (in.hold)
            target = disconnect ? in.disconnectMarker : in.available - Settings::spectate_lead_time;
        else if (in.resumeMarker >= 0.0f &&
                 in.playback < std::max(in.available, in.resumeMarker) - Settings::spectate_lead_time)
            target = std::max(in.available, in.resumeMarker) - Settings::spectate_lead_time;
        else
            target = in.playback + in.advance;
    }
    else
    {
        target = in.available;
        // With the end known and nothing holding playback back, it jumps to the end; a hold or a
        // resume still to come has to be played out first.
        if (!in.hold && in.resumeMarker < 0.0f)
        {
            out.jumpToEnd = true;
            target = in.endTime;
        }
    }
    const float playback = out.jumpToEnd ? in.endTime : in.playback;
    const float lead = target - playback;
    float speed = 1.0f;
    // The target is reached or passed, so playback stops until more data arrives.
    if (lead <= 0.0f)
    {
        speed = 0.0f;
        out.state = "stall_stop";
        out.showCatchingUp = in.hold && !in.catchingUpShown;
    }
    else
    {
        const float leadTime = in.endReached ? Settings::game_end_lead_time : Settings::spectate_lead_time;
        // Speeds up when the data held beyond the reserve exceeds fast_threshold. If the reserve
        // were 5 and the threshold 10, data up to 100 with playback at 60 would leave 35 and run
        // at max_speed.
        if ((in.available - leadTime) - playback > Settings::fast_threshold)
        {
            speed = Settings::max_speed;
            out.state = "fast";
            out.showCatchingUp =
                !in.catchingUpShown && lead > Settings::fast_threshold * Settings::catching_up_fudge;
        }
        else
        {
            const bool normal = in.endReached || lead > Settings::slow_threshold || disconnect;
            // Near the target the speed falls with the distance: with a slow_threshold of 2, a
            // lead of 1 gives 0.5. After the end, or before a known disconnect, there is nothing
            // to save up for and the speed stays 1.
            speed = normal ? 1.0f : std::min(lead / Settings::slow_threshold, 1.0f);
            out.state = normal ? "normal" : "slow";
            out.caughtUp = in.catchingUpShown;
        }
    }
    // Keeps one frame from running past the target. For a disconnect, a lead of 0.01 in a frame of
    // 0.02 gives speed 0.5, which lands exactly on it; otherwise stall_fraction leaves a part of
    // the lead unspent.
    if (!in.endReached && in.frameStep > 0.0f && lead < in.frameStep * speed)
    {
        speed = disconnect ? lead / in.frameStep : Settings::stall_fraction * lead / in.frameStep;
        out.state = disconnect ? "reach_disconnect" : "stall_slow";
    }
    out.speed = std::clamp(speed, 0.0f, Settings::max_speed);
    // Limited a second time, so a very long frame cannot move playback by more than
    // max_delta_time.
    out.advance = std::min(out.speed * in.frameStep, Settings::max_delta_time);
    return out;
}

void CGameScreen::ProcessSpectating(const GameTime &time)
{
    Replays::tSpectateClients *streams = m_packet.spectateClients.get();
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (!m_started)
    {
        StartGame();
        return;
    }
    // A live match whose relay connection is gone gets nothing more: the watcher is told and leaves through the
    // disconnect handling.
    if (streams != nullptr && (*streams)[0].IsRecorded() == 0 && !m_endReached && !IsConnected())
        OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Local);
    // Based on the speed found in the previous frame and capped at one second, so a long stall
    // does not skip a stretch of the match. A live match replaces it below with the newly computed
    // advance.
    float advance = std::min(time.elapsed * m_spectateSpeed * m_simulationSpeed, 1.0f);
    const CGame *first = m_games[0].get();
    if (first == nullptr || first->IsMatchOver())
    {
        m_spectateSpeed = 1.0f;
        // The catching-up notice is taken down when the match ends while it still shows.
        if (m_catchingUpShown && events != nullptr)
            events->SendEvent(new CSpectatorCaughtUpEvent());
        m_catchingUpShown = false;
    }
    else if (streams != nullptr && (*streams)[0].IsRecorded() == 0)
    {
        // A live match paces itself by what the two streams hold.
        Replays::CSpectateClient &a = (*streams)[0];
        Replays::CSpectateClient &b = (*streams)[1];
        if (!m_endReached)
        {
            // When one stream has ended and the other has not, both are marked ended, since the
            // match cannot go on with one side's data.
            if (a.HasEnded() != b.HasEnded())
            {
                a.MarkEnded();
                b.MarkEnded();
            }
            // Both end delays have to elapse, and the later of the two end times counts, so
            // neither side's last records are cut off.
            if (a.EndDelayElapsed() && b.EndDelayElapsed())
            {
                m_endReached = true;
                m_endTime = std::max(a.GetEndTime(), b.GetEndTime());
            }
        }
        SSpectateState state;
        state.playback = m_playbackTime;
        // Playback may go only as far as the stream with less data, otherwise one side would run
        // ahead without its records.
        state.available = std::min(a.GetLastQueuedTime(), b.GetLastQueuedTime());
        state.advance = advance;
        state.frameStep = time.elapsed;
        state.hold = m_playersConnected[0] && m_playersConnected[1];
        // The earliest disconnect of the two streams is the one playback meets first.
        for (Replays::CSpectateClient *stream : {&a, &b})
            if (float at = 0.0f; stream->FindMessageTime(eNET_OpponentDisconnected, at) &&
                                 (state.disconnectMarker < 0.0f || at < state.disconnectMarker))
                state.disconnectMarker = at;
        // A resume counts only when it comes before the disconnect found above; of those the
        // earliest is kept.
        for (Replays::CSpectateClient *stream : {&a, &b})
            if (float at = 0.0f; stream->FindMessageTime(eNET_DisconnectHostResume, at) &&
                                 (state.disconnectMarker < 0.0f || at < state.disconnectMarker) &&
                                 (state.resumeMarker < 0.0f || at < state.resumeMarker))
                state.resumeMarker = at;
        state.endReached = m_endReached;
        state.endTime = m_endTime;
        state.catchingUpShown = m_catchingUpShown;
        const SSpectateSpeed speed = ComputeSpectateSpeed(state);
        if (speed.jumpToEnd)
        {
            // Moving to the end also lifts a pause, which would otherwise keep the games from
            // updating through the remaining steps.
            m_playbackTime = m_endTime;
            ResumeGame();
        }
        if (speed.showCatchingUp && events != nullptr)
            events->SendEvent(new CSpectatorCatchingUpEvent(true));
        if (speed.caughtUp && events != nullptr)
            events->SendEvent(new CSpectatorCaughtUpEvent());
        // Remembers that the notice is up, so it is sent once and not every frame, until the
        // caught-up event takes it down.
        m_catchingUpShown = (m_catchingUpShown || speed.showCatchingUp) && !speed.caughtUp;
        m_spectateSpeed = speed.speed;
        m_spectateState = speed.state;
        advance = speed.advance;
    }
    if (m_spectateFrameObserver)
        m_spectateFrameObserver(time.elapsed, advance);
    // The clock moves first, so the streams are processed up to the new time before the steps
    // below use their records.
    m_playbackTime += advance;
    RunPauseCountdown(advance);
    if (streams != nullptr)
        for (Replays::CSpectateClient &stream : *streams)
            stream.Process(time.elapsed, m_playbackTime);
    // Both sides step together, one step of each at a time, so that every step of the match is counted (and
    // hashed) whole; the frame's playback bounds the work, not a step cap.
    for (float &accumulator : m_sideAccumulators)
        accumulator += advance;
    // Testing side 0 is enough: both accumulators receive the same advance and lose the same
    // amount in each pass.
    while (m_sideAccumulators[0] >= kStepSeconds)
    {
        GameTime step(time);
        step.elapsed = kStepSeconds;
        ProcessRoundSchedule(step);
        ++m_stepCount;
        for (std::int32_t side = 0; side < 2; ++side)
        {
            CGame *game = m_games[side].get();
            if (game != nullptr && !game->IsPaused())
                game->Update(step.elapsed);
            // Unlike in a played match, a controller is not stepped once its game is over, so
            // records that follow the result are not applied.
            if (m_controllers[side] != nullptr && game != nullptr && !game->IsMatchOver())
                m_controllers[side]->StepUpdate(step);
            m_sideAccumulators[side] -= kStepSeconds;
        }
        EndWatchedMatchOutOfLives();
        ++m_stepsLastFrame;
        if (m_stepObserver)
            m_stepObserver(m_stepCount);
    }
    // Checked once per frame here, after the steps, and not once per step as in a played match.
    ProcessRoundLimit();
    for (float &accumulator : m_sideAccumulators)
        if (accumulator < kRestDropped)
            accumulator = 0.0f;
    // Counts real time and not playback time, and stands still while the viewer has paused; fast
    // playback does not make the view count sooner.
    if (m_simulationSpeed > 0.0f)
        m_watchTime += time.elapsed;
    if (!m_viewCounted && m_watchTime > kViewCountSeconds)
    {
        m_viewCounted = true;
        CountReplayView();
    }
}

void CGameScreen::ProcessGhost(const GameTime &time)
{
    // With the match over the recording is no longer fed, so the ghost stops where the result was
    // decided.
    for (const std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && game->IsMatchOver())
            return;
    if (!m_started)
    {
        StartGame();
        // Stamps the start into the local profile; the analytics events read it as the match's
        // timestamp.
        if (CGame *local = LocalGame(); local != nullptr && local->GetGameProfile() != nullptr)
            local->GetGameProfile()->StampStartTime();
        return;
    }
    const float advance = std::min(time.elapsed * m_spectateSpeed * m_simulationSpeed, 1.0f);
    m_playbackTime += advance;
    RunPauseCountdown(advance);
    // Stream 1 alone is played, the opponent's recording. Side 0's stream was used for the packet,
    // and the local player acts in its place.
    if (Replays::tSpectateClients *streams = m_packet.spectateClients.get())
        (*streams)[1].Process(time.elapsed, m_playbackTime);
}

void CGameScreen::CountReplayView()
{
    // Each known player's own counter of views.
    if (CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr)
        for (const SPlayerMatchInfo &player : m_packet.players)
            if (!player.stats.QXID.empty())
                bank->AddCurrency(player.stats.QXID, kReplayStatsWallet, kReplayViewsCurrency, 1, true);
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pMatchmakingManager != nullptr)
        m_pSystemPointers->m_pMatchmakingManager->ViewMatch(m_packet.matchData.matchId);
    if (!m_packet.metadata.tournament_id.empty())
        Tournament::ModifyTournamentViews(m_packet.metadata.tournament_id, 1);
}

void CGameScreen::HandleEvent(CChangeSimulationSpeedEvent *event, bool &)
{
    // A played match ignores the event, so its speed cannot be changed this way.
    if (event != nullptr && IsSpectating())
        m_simulationSpeed = event->m_speed;
}

bool CGameScreen::IsLikedMatch() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return false;
    const std::vector<std::string> &liked = profile->m_social.LikedReplayMatchIDs;
    return std::find(liked.begin(), liked.end(), m_packet.matchData.matchId) != liked.end();
}

void CGameScreen::HandleEvent(CStopSpectatingEvent *event, bool &)
{
    if (event == nullptr || !IsSpectating())
        return;
    // A reason other than 0 ends the playback but keeps the screen open, for a result to be shown;
    // 0 leaves.
    const bool stays = event->m_reason != 0;
    // Staying to the end counts as a view even before kViewCountSeconds have passed. Leaving early
    // does not, and the flag keeps a view from counting twice.
    if (!m_viewCounted && stays)
    {
        m_viewCounted = true;
        CountReplayView();
    }
    // Read before EndMatch runs below, so it tells whether the match had ended by itself or was
    // cut short by the viewer.
    const bool finished = m_games[0] != nullptr && m_games[0]->IsMatchOver();
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
    if (stays)
        return;
    // With an exit screen the way out closes the match once that screen opens (the records it reads live as
    // long as the match screen); without one the match screen just closes.
    if (event->m_screen.empty())
        CBaseScreen::MarkForClose(this);
    // The games were ended but not destroyed, so their profile can still be read for the event.
    const CGameProfile *profile = m_games[0] != nullptr ? m_games[0]->GetGameProfile() : nullptr;
    const Replays::tSpectateClients *streams = m_packet.spectateClients.get();
    AnalyticsEventBuilder quit("VTVQuitMatch");
    quit.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : std::string())
        .AddAnalyticsString("matchID", m_packet.matchData.matchId)
        .AddAnalyticsInt("gameTime", profile != nullptr ? static_cast<int>(profile->m_matchClock) : 0)
        .AddAnalyticsInt("currentRound", m_bundles[0] != nullptr ? m_bundles[0]->m_pRoundManager->m_roundNumber : 0)
        .AddAnalyticsInt("finished", finished ? 1 : 0)
        .AddAnalyticsInt("likedMatch", IsLikedMatch() ? 1 : 0)
        .AddAnalyticsInt("viewedMatch", m_viewCounted ? 1 : 0)
        .AddAnalyticsString("type", streams != nullptr && (*streams)[0].IsRecorded() != 0 ? "replay" : "live")
        .AddAnalyticsUInt64("sessionMatches", Replays::WatchStatics().sessionMatches);
    QFAnalytics::Instance()->LogEvent(quit, true, kQuitGroup, kRoundStartedBackEnds);
    // The exit screen: the tournament the match was watched from, the browser where the player left it, else
    // the menu.
    if (event->m_screen == CSpectatorHudScreen::kTournament)
        ReturnToMenu(false, true);
    else if (event->m_screen == Replays::CReplaySelectScreen::kName)
        ReturnToMenu(false, false);
    else if (!event->m_screen.empty())
        ReturnToMenu(true, false);
}
