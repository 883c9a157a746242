#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/TempFolder.h"
#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Screens/BlankScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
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

std::vector<std::string> GoldenLines(const std::string &name)
{
    std::vector<std::string> lines;
    std::ifstream golden(std::string(QF_SOURCE_DIR) + "/tests/Data/Match/" + name + ".hashes");
    for (std::string line; std::getline(golden, line);)
        lines.push_back(line);
    return lines;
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
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.HasGraphics());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames));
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
