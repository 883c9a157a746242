/*
 * Starts matches that run on this device against a built-in opponent, from a room named in the
 * room list. The name is looked up first, the room's record is turned into a match packet, and the
 * packet goes to the match screen behind a transition. When either the lookup or the opening
 * fails, an alert opens on the root and the caller gets false. Starting the main tutorial also
 * resets its progress in the profile before taking this path.
 */
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ModeFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <array>

namespace
{
// Indexed by the room's game mode, so the order matters. The constant below is the last valid
// index, 5 for six names, and has to change with the list.
constexpr const char *kTutorialModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr std::int32_t kLastTutorialMode = 5;
constexpr const char *kTutorialMap = "park";
// Both sides bring the same loadout: three towers and three powers, by their type flags.
constexpr std::array<std::uint64_t, 3> kTutorialTowers = {2, 4, 64};
constexpr std::array<std::uint64_t, 3> kTutorialPowers = {10, 38, 24};
// The built-in opponent of the tutorials.
constexpr const char *kTutorialOpponentName = "Sergeant Raziri";
constexpr const char *kTutorialOpponentID = "tavrock";
constexpr SPlayerStats::tCount kTutorialOpponentWins = 86;
constexpr SPlayerStats::tCount kTutorialOpponentBattleScore = 860;
// The progress bits of the tutorial in the seen-tips word; the bits above them (the tutorial-played bit among
// them) stay when the tutorial starts again.
constexpr std::int32_t kTutorialProgressBits = 0x07FFFFFF;
// The alert of a local match that cannot start.
constexpr const char *kLocalMatchAlertTitle = "MATCH UNAVAILABLE";
constexpr const char *kMissingRoomText = "This match cannot start: its room is missing.";
constexpr const char *kUnopenedMatchText = "This match could not be opened.";
constexpr float kLocalMatchAlertPriority = -10.0f;

const char *TutorialModeName(std::int32_t gameMode)
{
    // The clamp keeps the index inside the table: mode -1 gives "Assault" and mode 9 gives
    // "Sandbox".
    return kTutorialModeNames[std::clamp(gameMode, 0, kLastTutorialMode)];
}

// "Modes/<name>.mode", or nothing for an empty name or one that could leave the mode folder.
void AppendRuleMode(std::vector<std::string> &files, const std::string &name)
{
    if (name.empty())
        return;
    // An empty result means the name was refused. Just that rule is left out; the rest of the list
    // is still built.
    const std::string file = ModeName::FromRuleName(name);
    if (file.empty())
    {
        QX_PRINT("Mode name '%s' is not a plain name; left out of the tutorial", name.c_str());
        return;
    }
    files.push_back(file);
}

// Finds the room by address, not by content, so the caller must pass the list's own record. A
// copy, or a missing list, gives 0, which is also the index of the first record.
std::int32_t RoomIndexOf(const CRoomDataList *rooms, const RoomInfo &room)
{
    if (rooms == nullptr)
        return 0;
    for (std::uint32_t index = 0; index < rooms->GetCount(); ++index)
        if (rooms->RecordAt(index) == &room)
            return static_cast<std::int32_t>(index);
    return 0;
}
} // namespace

// Fills a packet that the caller then owns. A null bundle or a missing list or factory does not
// stop it: the parts that depend on them fall back to index 0, no rule-set files or empty loadout
// names.
std::unique_ptr<SGameScreenPacket> BuildLocalGamePacket(CGameSystemPointers *pointers, const RoomInfo &room)
{
    auto packet = std::make_unique<SGameScreenPacket>();
    // Played on this device against the built-in opponent: no connection, no disconnect handling.
    packet->onlineMatch = false;
    packet->gameMode = room.gameMode;
    packet->gameType = room.gameMode;
    packet->matchData.gameMode = room.gameMode;
    packet->matchData.roomCheck = room.roomCRC;
    packet->roomValue = RoomIndexOf(pointers != nullptr ? pointers->m_pRoomList : nullptr, room);
    packet->matchData.roomIndex = packet->roomValue;
    packet->roomRules = room.ruleSet;
    // The list begins with the defaults, the difficulty and the mode; the rule set's files and
    // then the room's additional ones are appended below. Game mode 2 makes the third entry
    // "Modes/Arena.mode".
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode",
                             std::string("Modes/") + TutorialModeName(room.gameMode) + ".mode"};
    CRuleSetDataList *ruleSets = pointers != nullptr ? pointers->m_pRuleSetList : nullptr;
    // The qualified call runs the base list's lookup itself, whatever the derived list declares
    // under that name. An unknown rule set comes back null and is handled next.
    const SRuleSetInfo *ruleSet =
        ruleSets != nullptr ? ruleSets->CBaseDataList<SRuleSetInfo>::GetInfo(room.ruleSet, false) : nullptr;
    // The default rules stand in just when a list exists but lacks the name. With no list at all,
    // ruleSet stays null and no rule-set file is added.
    if (ruleSet == nullptr && ruleSets != nullptr)
    {
        QX_PRINT("Rule set could not be found (%s) just using default!", room.ruleSet.c_str());
        ruleSet = ruleSets->GetDefaultRules();
    }
    if (ruleSet != nullptr)
        for (const std::string &rule : ruleSet->rules)
            AppendRuleMode(packet->gameModeFiles, rule);
    for (const std::string &extra : room.additionalRuleNames)
        AppendRuleMode(packet->gameModeFiles, extra);
    packet->additionalRules = room.additionalRules;
    packet->mapName = kTutorialMap;
    packet->sideIndex = 0;

    CTowerFactory *towers = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    CPowerFactory *powers = pointers != nullptr ? pointers->m_pPowerFactory : nullptr;
    // Without a factory an empty string takes the place of each name, so both sides still get
    // three tower and three power entries.
    for (SPlayerMatchInfo &player : packet->players)
    {
        for (const std::uint64_t tower : kTutorialTowers)
            player.towerLoadout.push_back(
                towers != nullptr ? towers->FlagToString(FlagNames::kTowerTable_TowerType, tower) : std::string());
        for (const std::uint64_t power : kTutorialPowers)
            player.powerLoadout.push_back(
                powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerName, power) : std::string());
    }
    // The packet's own side is 0, so entry 1 is the opponent.
    SPlayerMatchInfo &opponent = packet->players[1];
    opponent.stats.Name = kTutorialOpponentName;
    opponent.stats.QXID = kTutorialOpponentID;
    opponent.playerId = kTutorialOpponentID;
    opponent.stats.Wins = kTutorialOpponentWins;
    opponent.stats.Losses = 0;
    opponent.stats.Battlescore = kTutorialOpponentBattleScore;
    return packet;
}

// Returns the transition screen that covers the opening match. Null means that the match was not
// opened or that no transition screen was found, and StartLocalRoom treats both as a failure.
CBaseScreen *start_local_game(CGameSystemPointers *pointers, const RoomInfo &room)
{
    CScreenManager *manager = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    // The manager is tested first: without one no packet is built, and past that test the bundle
    // is known to be non-null.
    if (manager == nullptr || !CGameScreen::OpenBehindTransition(BuildLocalGamePacket(pointers, room), pointers))
    {
        QX_PRINT("The match of room '%s' could not be opened", room.name.c_str());
        return nullptr;
    }
    return manager->FindChildScreen(CTransitionScreen::kName);
}

// Progress is cleared before the room is looked up, so it stays cleared even if the match then
// fails to start.
bool CMainMenuScreen::StartTutorial()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
    {
        // Clears the low 27 bits and keeps the rest: 0x08000005 becomes 0x08000000.
        profile->m_unlocks.TipsSeen &= ~kTutorialProgressBits;
        // A save refused within the same second is made by the next one (the match screen's at the latest).
        profile->MarkDirty();
        if (m_pFileIO != nullptr)
            profile->Save(m_pFileIO, nullptr);
    }
    return StartLocalRoom("Tutorial");
}

bool CMainMenuScreen::StartCardBattleTutorial() { return StartLocalRoom("CardBattleTutorial"); }

// Answers whether the room exists, and opens the alert itself when it does not, so callers need no
// message of their own. True also proves that the bundle and its room list are non-null.
bool CMainMenuScreen::CheckLocalRoom(const std::string &roomName)
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    if (rooms != nullptr && rooms->FindRoom(roomName) != nullptr)
        return true;
    QX_PRINT("The room '%s' is missing; its match does not start", roomName.c_str());
    OpenOnRoot(CAlertScreen::kName, std::make_unique<SAlertScreenData>(nullptr, kLocalMatchAlertTitle, kMissingRoomText),
               kLocalMatchAlertPriority);
    return false;
}

bool CMainMenuScreen::StartLocalRoom(const std::string &roomName)
{
    if (!CheckLocalRoom(roomName))
        return false;
    // These pointers need no test here because CheckLocalRoom has just passed. The record is
    // handed on by reference, since RoomIndexOf compares its address.
    if (start_local_game(m_pSystemPointers, *m_pSystemPointers->m_pRoomList->FindRoom(roomName)) != nullptr)
        return true;
    OpenOnRoot(CAlertScreen::kName,
               std::make_unique<SAlertScreenData>(nullptr, kLocalMatchAlertTitle, kUnopenedMatchText), kLocalMatchAlertPriority);
    return false;
}
