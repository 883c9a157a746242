#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/TempFolder.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace MatchDrawingLaunchTestDetail
{
constexpr int kMenuFrames = 100000;
constexpr std::uint64_t kDrawnStepLimit = 60ull * 60ull * 30ull;

// A blank screen over the menu that runs the fixture match a frame of whole steps at a time and draws its
// match screen in the application's frame, so the match is drawn by the engine into the GL context.
class CMatchHolderScreen : public CBlankScreen
{
public:
    CMatchHolderScreen(CHeadlessMatch &match, std::int32_t stepsPerFrame)
        : CBlankScreen(nullptr), m_match(match), m_stepsPerFrame(stepsPerFrame)
    {
    }
    void Process(const GameTime &time) override
    {
        CBlankScreen::Process(time);
        if (m_running && !m_match.IsOver() && m_match.GetStepCount() < kDrawnStepLimit)
            m_match.RunFrame(m_stepsPerFrame);
    }
    void Draw() override
    {
        CBlankScreen::Draw();
        m_match.GetScreen().Draw();
    }

    bool m_running = false;

private:
    CHeadlessMatch &m_match;
    std::int32_t m_stepsPerFrame;
};

// The application launched with its GL context and its main menu running.
bool AtTheMenuWithGraphics(CUIDriver &driver)
{
    return driver.Launch() && driver.HasGraphics() && driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames);
}

std::vector<std::string> GoldenLines(const std::string &name)
{
    std::vector<std::string> lines;
    std::ifstream golden(std::string(QF_SOURCE_DIR) + "/tests/Data/Match/" + name + ".hashes");
    for (std::string line; std::getline(golden, line);)
        lines.push_back(line);
    return lines;
}

// A blank screen over the menu that draws, once shown, the towers a player is placing with their range
// circles, as the match screen draws them over the boards.
class CPreviewHolderScreen : public CBlankScreen
{
public:
    CPreviewHolderScreen() : CBlankScreen(nullptr) {}
    ~CPreviewHolderScreen() override { m_towers.m_beginPlaced.clear(); }
    void Add(const CVec2 &at, const CRGBA &tint)
    {
        auto tower = std::make_unique<CBaseTower>(m_towers.GetTowerIds());
        tower->SetPosition(at);
        tower->m_beingPlaced = true;
        tower->m_properties.useDefaultRangeCircle = true;
        tower->m_properties.defaultRangeSize = 50.0f;
        tower->SetTint(tint);
        m_towers.m_beginPlaced.push_back(tower.get());
        m_owned.push_back(std::move(tower));
    }
    void Draw() override
    {
        CBlankScreen::Draw();
        // An opaque board colour under the circles, so that darkening shows.
        const SScreenMetrics *metrics = GetScreenMetrics();
        const auto width = static_cast<float>(metrics->logicalWidth);
        const auto height = static_cast<float>(metrics->logicalHeight);
        CColouredQuad board(0.0f, 0.0f, width, height);
        board.SetColourF(0.4f, 0.6f, 0.9f, 1.0f, CColouredQuad::kAllCorners);
        board.SetPosition(width / 2.0f, height / 2.0f);
        board.Render(true);
        if (m_shown)
            m_towers.DrawBeginPlaced();
    }

    bool m_shown = false;

private:
    CTowerManager m_towers;
    std::vector<std::unique_ptr<CBaseTower>> m_owned;
};

// Where the side's live projectiles are.
std::vector<CVec2> ProjectilePositions(const CGameSystemPointers &side)
{
    std::vector<CVec2> at;
    for (CWeaponTask *task : side.m_pWeaponTaskManager->GetObjects())
        if (const auto *projectile = dynamic_cast<const CProjectile *>(task))
            at.push_back(projectile->GetPosition());
    return at;
}

// Over the picture's pixel, the circle's colour blended at its alpha by the circle's two fans (its body and
// its rim's inner edge both cover the centre).
std::array<int, 3> Blended(const std::array<int, 3> &under, const CRGBA &colour)
{
    const float keep = std::pow(1.0f - static_cast<float>(colour.a) / 255.0f, 2.0f);
    const std::array<float, 3> over {static_cast<float>(colour.r), static_cast<float>(colour.g),
                                     static_cast<float>(colour.b)};
    std::array<int, 3> out {};
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = static_cast<int>(std::lround(static_cast<float>(under[i]) * keep + over[i] * (1.0f - keep)));
    return out;
}
} // namespace MatchDrawingLaunchTestDetail

// The fixture match drawn every frame by the running application into the surfaceless GL context, at one and
// at six steps a frame, hashes as its golden file (which the match makes without any graphics).
TEST(MatchDrawingLaunch, TheFixtureMatchDrawnWithGLHashesAsItsGoldenFileAtOneAndSixStepsAFrame)
{
    using namespace MatchDrawingLaunchTestDetail;
    const std::vector<std::string> golden = GoldenLines("command_list");
    ASSERT_FALSE(golden.empty());
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    CUIDriver driver;
    ASSERT_TRUE(AtTheMenuWithGraphics(driver));
    for (const std::int32_t stepsPerFrame : {1, 6})
    {
        SCOPED_TRACE(stepsPerFrame);
        const CTempFolder scratch("zg_drawn_match");
        CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start);
        std::vector<std::string> run;
        match.SetStepObserver([&run](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            run.push_back(FormatStepHashes(step, sides));
        });
        CTextureManager *textures = match.GetScreen().GetGame(0)->GetSide()->m_pTextureManager;
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        for (const char *sheet : {"towers", "InGame"})
        {
            textures->StartUsingTexture(sheet);
            textures->LoadTexture(sheet, eTextureLoadMethod_Now);
            EXPECT_TRUE(textures->IsTextureLoaded(sheet)) << sheet;
        }
        auto *holder = new CMatchHolderScreen(match, stepsPerFrame);
        driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));
        holder->m_running = true;
        const bool over = driver.RunUntil([&match] { return match.IsOver(); }, static_cast<int>(kDrawnStepLimit));
        holder->m_running = false;
        EXPECT_TRUE(over);
        // The frame that ends the match still runs its remaining steps.
        ASSERT_GE(run.size(), golden.size());
        EXPECT_LT(run.size() - golden.size(), static_cast<std::size_t>(stepsPerFrame));
        run.resize(golden.size());
        for (std::size_t i = 0; i < golden.size(); ++i)
            ASSERT_EQ(run[i], golden[i]) << "first differing step " << i + 1;
        CBaseScreen::MarkForClose(holder);
        ASSERT_TRUE(driver.RunUntil([&driver] { return driver.FindScreen("BlankScreen") == nullptr; }, kMenuFrames));
    }
}

// A preview's range circle is darkened on a spot the tower may take and reddened on a refused one: drawn into
// the GL context over a board colour, its centre is the board's pixel blended with that tint, and a pixel
// beyond the circle is the board's own.
TEST(MatchDrawingLaunch, APreviewsRangeCircleIsDarkenedOnAValidSpotAndReddenedOnARefusedOne)
{
    using namespace MatchDrawingLaunchTestDetail;
    const CRGBA valid(0, 0, 0, 64);
    const CRGBA refused(255, 0, 0, 64);
    const std::array<CVec2, 2> centres {CVec2(150.0f, 160.0f), CVec2(420.0f, 160.0f)};
    const CVec2 beyond(285.0f, 160.0f);
    CUIDriver driver;
    ASSERT_TRUE(AtTheMenuWithGraphics(driver));
    auto *holder = new CPreviewHolderScreen();
    holder->Add(centres[0], valid);
    holder->Add(centres[1], refused);
    driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));
    driver.RunFrames(2);
    const std::string before = driver.SaveScreenshot("preview_range_under.png");
    ASSERT_FALSE(before.empty());
    holder->m_shown = true;
    driver.RunFrames(2);
    const std::string after = driver.SaveScreenshot("preview_range_circles.png");
    ASSERT_FALSE(after.empty());

    const struct
    {
        CVec2 at;
        CRGBA tint;
    } circles[] = {{centres[0], valid}, {centres[1], refused}};
    for (const auto &circle : circles)
    {
        const std::array<int, 3> under = ScreenshotPixelAt(before, circle.at);
        const std::array<int, 3> expected = Blended(under, circle.tint);
        const std::array<int, 3> drawn = ScreenshotPixelAt(after, circle.at);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(drawn[i], expected[i], 4) << "channel " << i << " at x " << circle.at.x;
    }
    // Darkened: every channel falls; reddened: red rises (or stays at full), green and blue fall.
    const std::array<int, 3> validUnder = ScreenshotPixelAt(before, centres[0]);
    const std::array<int, 3> validDrawn = ScreenshotPixelAt(after, centres[0]);
    const std::array<int, 3> refusedUnder = ScreenshotPixelAt(before, centres[1]);
    const std::array<int, 3> refusedDrawn = ScreenshotPixelAt(after, centres[1]);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(validDrawn[i], validUnder[i]) << "channel " << i;
    EXPECT_GE(refusedDrawn[0], refusedUnder[0]);
    EXPECT_LT(refusedDrawn[1], refusedUnder[1]);
    EXPECT_LT(refusedDrawn[2], refusedUnder[2]);
    EXPECT_EQ(ScreenshotPixelAt(after, beyond), ScreenshotPixelAt(before, beyond));
}

// The fixture match drawn by the application, with the match screen's own board sheets uploaded by the render
// thread: at step 600 (two towers, no shot in flight) and at step 990 (two projectiles in flight), every
// tower's place and a live projectile's are drawn over what the board showed there at the first step, when
// neither was on it; so too where the wide phone's display shows the boards.
TEST(MatchDrawingLaunch, TheFixtureMatchAtSteps600And990ShowsItsTowersAndItsProjectiles)
{
    using namespace MatchDrawingLaunchTestDetail;
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    CUIDriver driver;
    ASSERT_TRUE(AtTheMenuWithGraphics(driver));
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    // Shown where the simulation has the boards, then as the launched wide phone lays them out beside the HUD
    // strip: the match screen's view places every board object.
    for (const bool deviceDisplay : {false, true})
    {
        SCOPED_TRACE(deviceDisplay ? "device display" : "simulation display");
        start.deviceDisplay = deviceDisplay;
        const std::string prefix = deviceDisplay ? "fixture_match_device_step_" : "fixture_match_step_";
        const CTempFolder scratch("zg_drawn_picture");
        CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr, textures);
        ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
        EXPECT_EQ(match.GetScreen().GetBoardView().IsIdentity(), !deviceDisplay);
        ASSERT_TRUE(driver.RunUntil(
            [textures] { return textures->IsTextureLoaded("towers") && textures->IsTextureLoaded("InGame"); },
            kMenuFrames));
        auto *holder = new CMatchHolderScreen(match, 1);
        driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kMenuFrames));

        const auto runTo = [&](std::uint64_t step) {
            holder->m_running = true;
            driver.RunUntil([&match, step] { return match.GetStepCount() >= step; }, static_cast<int>(kDrawnStepLimit));
            holder->m_running = false;
            driver.RunFrames(2);
            return match.GetStepCount() == step;
        };
        ASSERT_TRUE(runTo(1));
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const CGameSystemPointers &bundle = *match.GetScreen().GetBundle(side);
            ASSERT_TRUE(bundle.m_pTowerManager->GetObjects().empty()) << side;
            ASSERT_TRUE(ProjectilePositions(bundle).empty()) << side;
        }
        const std::string first = driver.SaveScreenshot(prefix + "1.png");
        ASSERT_FALSE(first.empty());

        const struct
        {
            std::uint64_t step;
            const char *file;
            std::size_t projectiles;
        } pictures[] = {{600, "600.png", 0}, {990, "990.png", 1}};
        for (const auto &shot : pictures)
        {
            SCOPED_TRACE(shot.step);
            ASSERT_TRUE(runTo(shot.step));
            const std::string picture = driver.SaveScreenshot(prefix + shot.file);
            ASSERT_FALSE(picture.empty());
            // A board point is drawn where the match screen's view shows it.
            const auto drawnAt = [&](const CVec2 &onBoard) {
                const CVec2 at = match.GetScreen().BoardToScreen(onBoard);
                const std::array<int, 3> now = ScreenshotPixelAt(picture, at);
                return now[0] != -1 && now != ScreenshotPixelAt(first, at);
            };
            std::size_t towers = 0;
            std::size_t projectiles = 0;
            std::size_t drawnProjectiles = 0;
            for (std::int32_t side = 0; side < 2; ++side)
            {
                const CGameSystemPointers &bundle = *match.GetScreen().GetBundle(side);
                for (const CBaseTower *tower : bundle.m_pTowerManager->GetObjects())
                {
                    ++towers;
                    EXPECT_TRUE(drawnAt(tower->GetPosition()))
                        << "tower at " << tower->GetPosition().x << ", " << tower->GetPosition().y;
                }
                for (const CVec2 &at : ProjectilePositions(bundle))
                {
                    ++projectiles;
                    drawnProjectiles += drawnAt(at) ? 1 : 0;
                }
            }
            EXPECT_EQ(towers, 2u);
            EXPECT_EQ(projectiles, shot.projectiles);
            // A shot may fly over the board's own props: at least one shows.
            EXPECT_GE(drawnProjectiles, std::min<std::size_t>(shot.projectiles, 1));
        }
        CBaseScreen::MarkForClose(holder);
        ASSERT_TRUE(driver.RunUntil([&driver] { return driver.FindScreen("BlankScreen") == nullptr; }, kMenuFrames));
    }
}
