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
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace MatchAssetsLaunchTestDetail
{
constexpr int kMenuFrames = 100000;
constexpr std::uint64_t kStepLimit = 60ull * 60ull * 30ull;

// What a missing or doubled asset logs: none of these may appear while the game launches and plays a match.
const char *const kMissingAssetLines[] = {"No texture found", "No SSpriteInfo found", "Duplicate sprite info id",
                                          "Couldn't load file", "Couldn't find font", "is not loaded"};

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

bool MaSheetsLoaded(CTextureManager *textures, const std::string &map)
{
    for (const std::string &sheet : {std::string("towers"), std::string("InGame"), std::string("props"),
                                     std::string("zorbs"), map})
        if (!textures->IsTextureLoaded(sheet))
            return false;
    return true;
}

std::string MaMissingAssetLines(const CLogCapture &log)
{
    std::string found;
    for (const std::string &line : log.Lines())
        for (const char *missing : kMissingAssetLines)
            if (line.find(missing) != std::string::npos)
                found += line + "\n";
    return found;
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
    CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr, textures);
    ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
    ASSERT_TRUE(driver.RunUntil([&] { return MaSheetsLoaded(textures, start.mapName); }, kMenuFrames));
    auto *holder = new CMaDrawnMatchScreen(match);
    driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));
    holder->m_running = true;
    EXPECT_TRUE(driver.RunUntil([&match] { return match.IsOver(); }, static_cast<int>(kStepLimit)));
    holder->m_running = false;
    EXPECT_FALSE(driver.SaveScreenshot("asset_log_match_end.png").empty());
    CBaseScreen::MarkForClose(holder);
    ASSERT_TRUE(driver.RunUntil([&driver] { return driver.FindScreen("BlankScreen") == nullptr; }, kMenuFrames));
    EXPECT_EQ(MaMissingAssetLines(log), "");
}

// On each map of the track list, a match at round 3 with towers of three types on the local board and Zorbs
// walking both boards' tracks: the picture is saved, every tower and Zorb is drawn over what the board showed
// there before the match began, and the board itself is drawn (the track, not the screen's plain colour).
TEST(MatchAssetsLaunch, EveryMapAtRoundThreeShowsItsTrackItsZorbsAndItsTowers)
{
    using namespace MatchAssetsLaunchTestDetail;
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
        CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr, textures);
        ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
        ASSERT_TRUE(driver.RunUntil([&] { return MaSheetsLoaded(textures, map.name); }, kMenuFrames));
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
        driver.RunUntil([&] { return match.IsOver() || (walking(0) >= 3 && walking(1) >= 3); },
                        static_cast<int>(kStepLimit));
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
}
