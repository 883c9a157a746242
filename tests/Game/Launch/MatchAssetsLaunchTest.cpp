#include "Game/Launch/EndGameWalk.h"
#include "Game/Launch/LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/MissingAssets.h"
#include "Support/LogCapture.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/TempFolder.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/StatusEffects/GlueStatusEffect.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Utilities/Misc/AssetBag.h"
#include "servers/GameDocuments.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace MatchAssetsLaunchTestDetail
{
constexpr int kMenuFrames = 100000;
constexpr std::uint64_t kStepLimit = 60ull * 60ull * 30ull;

// A blank screen over the menu that runs a match a frame of steps at a time and draws its match screen in the
// application's frame.
class CMaDrawnMatchScreen : public CBlankScreen
{
public:
    explicit CMaDrawnMatchScreen(CHeadlessMatch &match) : CBlankScreen(nullptr), m_match(match) {}
    void Process(const GameTime &time) override
    {
        CBlankScreen::Process(time);
        if (m_running && !m_match.IsOver() && m_match.GetStepCount() < kStepLimit)
            m_match.RunFrame(6);
    }
    void Draw() override
    {
        CBlankScreen::Draw();
        m_match.GetScreen().Draw();
    }

    bool m_running = false;

private:
    CHeadlessMatch &m_match;
};

bool MaAtTheMenu(CUIDriver &driver)
{
    return driver.Launch() && driver.HasGraphics() && driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames);
}

// The sheets a drawn match needs (the map's with the towers, shots, props and Zorbs), used by a bag of the test's
// own before the match asks for them: the texture manager counts a sheet loaded once its load is asked for, and a
// bag that is not the sheet's first user would take that for loaded. Drawn before its sheets are in, a board
// shows whatever texture the renderer last bound.
std::unique_ptr<CAssetBag> MaUseSheets(CUIDriver &driver, const std::string &map)
{
    auto bag = std::make_unique<CAssetBag>(driver.GetGame().GetSystemPointers(), "MatchAssetsLaunch");
    for (const std::string &sheet : {std::string("towers"), std::string("InGame"), std::string("props"),
                                     std::string("zorbs"), map})
        bag->StartUsing(CAssetBag::eAssetType_Texture, sheet);
    return bag;
}

// Three free build spots per map (offsets from the board's centre, clear of the track, water and props).
struct SMaMap
{
    const char *name;
    std::array<std::array<float, 2>, 3> spots;
};
const SMaMap kMaps[] = {
    {"Meadow", {{{-100.0f, -130.0f}, {-46.0f, -130.0f}, {-52.0f, -76.0f}}}},
    {"park", {{{-52.0f, -130.0f}, {-52.0f, -76.0f}, {2.0f, -70.0f}}}},
    {"Harbour", {{{-40.0f, -22.0f}, {26.0f, -22.0f}, {74.0f, -4.0f}}}},
    {"Canyon", {{{26.0f, -130.0f}, {-52.0f, -94.0f}, {56.0f, -82.0f}}}},
    {"Lagoon", {{{86.0f, -82.0f}, {-64.0f, 68.0f}, {-10.0f, 68.0f}}}},
};
const char *const kMaTowers[] = {"RodaReraru", "ZadiDaviv", "GooSprayer"};

// Frames of a match (six steps each) in which the goo sprayer, once Zorbs walk, has glued one of them.
constexpr int kMaGlueFrames = 600;

// Frames of a match played before it is left: rounds start, Zorbs walk and the HUD counts.
constexpr int kMaPlayedFrames = 900;

// The shipped servers' settings, with their "Rooms" replaced by the JSON array when one is given; empty when
// they do not read.
std::string MaShippedSettings(const std::string &rooms = std::string())
{
    json_spirit::mValue document;
    json_spirit::mValue replacement;
    if (!json_spirit::read(GameDocuments::kSettings, document) ||
        (!rooms.empty() && !json_spirit::read(rooms, replacement)))
        return std::string();
    json_spirit::mValue *value = &document;
    for (const char *key : {"settings", "settings", "Rooms"})
    {
        if (value->type() != json_spirit::obj_type || value->get_obj().count(key) == 0)
            return std::string();
        value = &value->get_obj().at(key);
    }
    if (!rooms.empty())
        *value = replacement;
    return json_spirit::write(document);
}

// The shipped servers' rooms (their settings' "Rooms") as JSON text; empty when the settings do not read.
std::string MaShippedRooms()
{
    json_spirit::mValue document;
    if (!json_spirit::read(MaShippedSettings(), document))
        return std::string();
    return json_spirit::write(document.get_obj().at("settings").get_obj().at("settings").get_obj().at("Rooms"));
}

// The picture of the next frame, saved when the program draws.
void MaPicture(CUIDriver &driver, const std::string &file)
{
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot(file).empty()) << file;
    }
}

// The match played for a while, then left by the HUD's QUIT: its end screen, pictured; null when it did not
// come.
CEndGameScreen *MaPlayAndSurrender(EndGameWalk::SMenuMatch &play, const std::string &name)
{
    CUIDriver &driver = play.Driver();
    driver.RunFrames(kMaPlayedFrames);
    MaPicture(driver, "asset_log_" + name + "_match.png");
    if (!play.Surrender())
        return nullptr;
    CEndGameScreen *end = play.EndScreen();
    if (end != nullptr)
    {
        driver.RunFrames(60);
        MaPicture(driver, "asset_log_" + name + "_end.png");
    }
    return end;
}

// Rooms as the shipped Bronze and CardArena, their lobbies without a live opponent (the match is against the
// built-in opponent, on this device) and with a short clock, so that its last seconds tick and it runs out.
const char *const kMaWalkRooms = R"([
    {"name": "Bronze", "gameMode": "Assault", "entryCost": 0, "payout": 20, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
     "AdditionalRules": {"Rules": {}, "LobbyRules": {"HasLiveOpponent": false, "Countdown": 8}}},
    {"name": "CardArena", "gameMode": "CardBattle", "entryCost": 0, "payout": 30, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
     "AdditionalRules": {"Rules": {}, "LobbyRules": {"HasLiveOpponent": false, "Countdown": 8}}}])";
} // namespace MatchAssetsLaunchTestDetail

// The program launched to its menu, then the fixture match played to its end and drawn every frame: no line
// of a missing texture, sprite, layout, font or music track, and no doubled sprite id, is logged.
TEST(MatchAssetsLaunch, ALaunchAndAWholeDrawnMatchLogNoMissingAsset)
{
    using namespace MatchAssetsLaunchTestDetail;
    CLogCapture log;
    CUIDriver driver;
    ASSERT_TRUE(MaAtTheMenu(driver));
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    start.deviceDisplay = true;
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    const CTempFolder scratch("zg_asset_log_match");
    const std::unique_ptr<CAssetBag> sheets = MaUseSheets(driver, start.mapName);
    CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr, textures);
    ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
    ASSERT_TRUE(driver.RunUntil([&sheets] { return sheets->AreAllLoaded(); }, kMenuFrames));
    auto *holder = new CMaDrawnMatchScreen(match);
    driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));
    holder->m_running = true;
    EXPECT_TRUE(driver.RunUntil([&match] { return match.IsOver(); }, static_cast<int>(kStepLimit)));
    holder->m_running = false;
    EXPECT_FALSE(driver.SaveScreenshot("asset_log_match_end.png").empty());
    CBaseScreen::MarkForClose(holder);
    ASSERT_TRUE(driver.RunUntil([&driver] { return driver.FindScreen("BlankScreen") == nullptr; }, kMenuFrames));
    // The harness's match screen has no font manager, no data archive (where the HUD's icon list is packed) and
    // no chat packs of its own: the program's are checked by the walks below.
    EXPECT_EQ(MissingAssets::Lines(log, {"Font not found?", "AbilityIcons.json", "Can't find chat pack"}), "");
}

// On each map of the track list, a match at round 3 with towers of three types on the local board and Zorbs
// walking both boards' tracks: the picture is saved, every tower and Zorb is drawn over what the board showed
// there before the match began, and the board itself is drawn (the track, not the screen's plain colour). The
// goo sprayer glues Zorbs, and neither the glue's pictures nor anything else the board draws is logged missing.
TEST(MatchAssetsLaunch, EveryMapAtRoundThreeShowsItsTrackItsZorbsAndItsTowers)
{
    using namespace MatchAssetsLaunchTestDetail;
    CLogCapture log;
    CUIDriver driver;
    ASSERT_TRUE(MaAtTheMenu(driver));
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    for (const SMaMap &map : kMaps)
    {
        SCOPED_TRACE(map.name);
        SMatchStart start;
        ASSERT_TRUE(MatchFixture("command_list", start));
        start.mapName = map.name;
        start.deviceDisplay = true;
        start.towers = {kMaTowers[0], kMaTowers[1], kMaTowers[2]};
        const CTempFolder scratch("zg_map_picture");
        const std::unique_ptr<CAssetBag> sheets = MaUseSheets(driver, map.name);
        CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr, textures);
        ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
        ASSERT_TRUE(driver.RunUntil([&sheets] { return sheets->AreAllLoaded(); }, kMenuFrames));
        // The board ships as a JPNG: a JPEG of its colours with a PNG of its alpha.
        ASSERT_NE(textures->GetTexture(map.name), nullptr);
        EXPECT_EQ(textures->GetTexture(map.name)->GetType(), eTextureType_JPNG);
        for (std::size_t i = 0; i < 3; ++i)
        {
            SLocalCommand build;
            build.step = 30 + 30 * i;
            build.action = "build";
            build.tower = kMaTowers[i];
            build.x = map.spots[i][0];
            build.y = map.spots[i][1];
            match.QueueCommand(build);
        }
        auto *holder = new CMaDrawnMatchScreen(match);
        driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));
        // Drawn before its first step, the match screen's boards and props have no frames yet and show the sheet
        // the renderer bound last (the font's) in their place; the first tower is built at step 30.
        ASSERT_EQ(match.RunFrame(1), 1);
        driver.RunFrames(2);
        const std::string before = driver.SaveScreenshot(std::string("map_") + map.name + "_start.png");
        ASSERT_FALSE(before.empty());
        const CGameScreen &screen = match.GetScreen();
        // A map's own towers (the harbour's) stand there from the start.
        const std::vector<CBaseTower *> preset = screen.GetBundle(0)->m_pTowerManager->GetObjects();

        const auto round = [&screen] { return screen.GetBundle(0)->m_pGameProfile->m_round; };
        holder->m_running = true;
        ASSERT_TRUE(driver.RunUntil([&] { return match.IsOver() || round() >= 3; }, static_cast<int>(kStepLimit)));
        for (std::int32_t side = 0; side < 2; ++side)
            EXPECT_TRUE(match.QueueWave(side, "RedGroup1")) << side;
        const auto walking = [&screen](std::int32_t side) {
            return screen.GetBundle(side)->m_pZorbManager->GetObjects().size();
        };
        // Whether a Zorb of the local board has been glued so far (its glue picture was looked up then).
        bool glued = false;
        const auto watchGlue = [&] {
            for (const CZorb *zorb : screen.GetBundle(0)->m_pZorbManager->GetObjects())
                glued = glued || zorb->HasStatusEffect(CGlueStatusEffect::kGlue);
            return glued;
        };
        driver.RunUntil(
            [&] {
                watchGlue();
                return match.IsOver() || (walking(0) >= 3 && walking(1) >= 3);
            },
            static_cast<int>(kStepLimit));
        driver.RunUntil([&] { return watchGlue() || match.IsOver(); }, kMaGlueFrames);
        EXPECT_TRUE(glued) << "the goo sprayer glued no Zorb";
        driver.RunFrames(20);
        holder->m_running = false;
        driver.RunFrames(2);
        const std::string picture = driver.SaveScreenshot(std::string("map_") + map.name + "_round_3.png");
        ASSERT_FALSE(picture.empty());

        const auto drawnOver = [&](const CVec2 &onBoard) {
            const CVec2 at = screen.BoardToScreen(onBoard);
            const std::array<int, 3> now = ScreenshotPixelAt(picture, at);
            return now[0] != -1 && now != ScreenshotPixelAt(before, at);
        };
        std::set<std::uint64_t> types;
        for (const CBaseTower *tower : screen.GetBundle(0)->m_pTowerManager->GetObjects())
        {
            types.insert(tower->m_properties.type);
            if (std::find(preset.begin(), preset.end(), tower) == preset.end())
            {
                EXPECT_TRUE(drawnOver(tower->GetPosition())) << tower->m_properties.type;
            }
        }
        EXPECT_EQ(types.size(), 3u);
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SCOPED_TRACE(side);
            std::size_t drawn = 0;
            for (CZorb *zorb : screen.GetBundle(side)->m_pZorbManager->GetObjects())
                drawn += drawnOver(zorb->GetPosition()) ? 1 : 0;
            EXPECT_GE(walking(side), 1u);
            EXPECT_GE(drawn, 1u);
        }
        CBaseScreen::MarkForClose(holder);
        ASSERT_TRUE(driver.RunUntil([&driver] { return driver.FindScreen("BlankScreen") == nullptr; }, kMenuFrames));
    }
    // As in the whole drawn match above: the harness's match screen has no font manager, data archive or chat
    // packs of its own.
    EXPECT_EQ(MissingAssets::Lines(log, {"Font not found?", "AbilityIcons.json", "Can't find chat pack"}), "");
}

// From the idle menu by taps, an assault room's and a card room's lobby, each to its match (the assault player
// taps Ready, the card player lets the lobby's clock run out), the match played for a while and surrendered,
// its end screen, and HOME back to the menu: no line of a missing asset, sound or chat pack is logged on the way.
TEST(MatchAssetsLaunch, TheLobbiesTheirMatchesAndTheEndScreensLogNoMissingAsset)
{
    using namespace MatchAssetsLaunchTestDetail;
    const struct
    {
        const char *name;
        const char *mode;
        const char *room;
        bool ready; // taps Ready, else waits for the lobby's clock
    } walks[] = {{"assault", "AssaultMode", "Bronze", true}, {"card_battle", "CardBattleMode", "CardArena", false}};
    for (const auto &walk : walks)
    {
        SCOPED_TRACE(walk.name);
        EndGameWalk::SMenuMatch play;
        // The servers' settings as shipped, but for the rooms.
        const std::string settings = MaShippedSettings(kMaWalkRooms);
        ASSERT_FALSE(settings.empty());
        play.idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
        ASSERT_TRUE(play.Reach());
        CUIDriver &driver = play.Driver();
        MenuTaps::SFoundMatch found;
        found.matchId = std::string("ASSETS_") + walk.name;
        CLobbyScreen *lobby = MenuTaps::WalkToLobby(play.idle, walk.mode, kMaWalkRooms, walk.room, found);
        ASSERT_NE(lobby, nullptr);
        driver.RunFrames(60);
        MaPicture(driver, std::string("asset_log_") + walk.name + "_lobby.png");
        if (walk.ready)
        {
            // The lobby's steps before the loadout run on their own; there the dice fill the loadout, as a player
            // in a hurry does, and Ready ends the step.
            for (const char *button : {"Randomise", "Ready"})
            {
                SCOPED_TRACE(button);
                ASSERT_TRUE(play.idle.run.RunUntil([&] {
                    CVec2 centre;
                    const CBaseButton *widget = driver.FindButton("LobbyScreen", button);
                    return widget != nullptr && widget->GetWorldCentre(centre);
                }));
                ASSERT_TRUE(MenuTaps::TapWhenStill(driver, "LobbyScreen", button));
                driver.RunFrames(30);
            }
        }
        ASSERT_TRUE(play.FollowToMatch());
        const CGameRules *rules = play.match->GetBundle(0)->m_pGameRules;
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->m_values.useCards, std::string(walk.mode) == "CardBattleMode");
        CEndGameScreen *end = MaPlayAndSurrender(play, walk.name);
        ASSERT_NE(end, nullptr);
        ASSERT_TRUE(play.LeaveHome(*end));
        EXPECT_EQ(MissingAssets::Lines(play.idle.log), "");
    }
}

// A tournament match as a tournament's lobby opens it, in the shipped tournament room with its extra rules: the
// HUD takes the room's championship pieces, and no line of a missing asset or of a bad rules layer is logged
// while it is played, surrendered and its end screen shown.
TEST(MatchAssetsLaunch, ATournamentMatchDrawsItsChampionshipHudAndLogsNoMissingAsset)
{
    using namespace MatchAssetsLaunchTestDetail;
    EndGameWalk::SMenuMatch play;
    play.idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_TRUE(play.Reach());
    CGameSystemPointers *bundle = play.Bundle();
    ASSERT_TRUE(LobbyLaunch::UseRooms(bundle, MaShippedRooms()));
    const RoomInfo *room = bundle->m_pRoomList->FindRoom("Current_Tournament");
    ASSERT_NE(room, nullptr);
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Harbour";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    packet->roomValue = static_cast<std::int32_t>(room->listPosition);
    packet->additionalRules = room->additionalRules;
    packet->players[0].stats.Name = "Ada";
    packet->players[1].stats.Name = "Bo";
    packet->players[0].towerLoadout = {"ZadiDaviv"};
    packet->tournament.id = "assets-cup";
    packet->tournament.creator = "assets-creator";
    packet->tournament.rules.maxPlayers = 4;
    packet->tournament.rules.minPlayers = 2;
    packet->tournament.rules.mapsPerGame = 1;
    ASSERT_TRUE(packet->tournament.IsValid());
    ASSERT_TRUE(CGameScreen::OpenBehindTransition(std::move(packet), bundle));
    ASSERT_TRUE(play.FollowToMatch());
    const auto *hud = dynamic_cast<const CGameHudScreen *>(play.Driver().FindScreen(CGameHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsCustomHud());
    EXPECT_EQ(hud->GetLayoutIndex(), room->imageIndex);
    ASSERT_NE(MaPlayAndSurrender(play, "tournament"), nullptr);
    EXPECT_EQ(MissingAssets::Lines(play.idle.log), "");
}
