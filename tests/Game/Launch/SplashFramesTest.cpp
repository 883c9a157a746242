#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Screens/QFSplashScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Desktop/Audio/DesktopMusicManager.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace SplashFramesTestDetail
{
constexpr int kSplashLoadFrames = 100000;
constexpr int kSplashFrameLimit = 600;

// The colour at the picture's centre, or -1s when it cannot be read.
std::vector<int> SplashCentre(const std::string &path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (path.empty() || !png_image_begin_read_from_file(&image, path.c_str()))
        return {-1, -1, -1};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// The definition files shipped in a folder of the program's assets, in name order.
std::vector<std::string> ShippedDefinitions(const std::string &folder, const std::string &extension)
{
    std::vector<std::string> names;
    for (const auto &file : std::filesystem::directory_iterator(std::string(QF_SOURCE_DIR) + "/" + folder))
        if (file.path().extension() == extension)
            names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names a factory's cache holds, in name order.
template <class Factory>
std::vector<std::string> CachedNames(const Factory &factory)
{
    // The warm-up thread may be adding to the tower cache.
    const std::lock_guard lock(factory.GetLock());
    std::vector<std::string> names;
    for (const auto &[name, record] : factory.GetCache()->records)
        names.push_back(name);
    return names;
}

// What one splash frame left behind.
struct SSplashFrame
{
    int phase = 0;
    float timer = 0.0f;
    int overlayAlpha = 0;
    float animationTime = 0.0f;
    int schwings = 0;
    int menus = 0;
    int splashState = -1;
};

class CSplashFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_GameSFXManager::GetInstance()->SetPlayObserver(
            [this](std::int32_t id) { m_schwings += id == C_GameSFXManager::GetSoundIndex("SCHWING"); });
    }
    void TearDown() override { C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr); }

    int CountMenus()
    {
        int count = 0;
        for (CBaseScreen *screen : m_driver.GetGame().m_pScreenManager->GetChildren())
            count += screen != nullptr && screen->GetName() == "MainMenuScreen";
        return count;
    }

    SSplashFrame Step()
    {
        m_driver.RunFrames(1);
        return Read();
    }

    SSplashFrame Read()
    {
        SSplashFrame frame;
        frame.schwings = m_schwings;
        frame.menus = CountMenus();
        if (auto *splash = dynamic_cast<CQFSplashScreen *>(m_driver.FindScreen("QFSplashScreen")))
        {
            frame.phase = splash->GetPhase();
            frame.timer = splash->GetPhaseTimer();
            frame.overlayAlpha = splash->GetOverlay()->GetColour(0).a;
            if (CCompoundSprite *layout = splash->GetLayout(); layout != nullptr && layout->GetAnimation())
                frame.animationTime = layout->GetAnimation()->GetTime();
            frame.splashState = splash->GetState();
        }
        return frame;
    }

    CUIDriver m_driver;
    int m_schwings = 0;
};

TEST_F(CSplashFramesTest, FrameByFrameFromBlackToTheMainMenu)
{
    ASSERT_TRUE(m_driver.Launch());
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("QFSplashScreen", kSplashLoadFrames));
    const float dt = 1.0f / 60.0f;

    // The first frame advances nothing: black, timer still 0.
    SSplashFrame frame = Step();
    EXPECT_EQ(frame.phase, 0);
    EXPECT_FLOAT_EQ(frame.timer, 0.0f);
    EXPECT_EQ(frame.overlayAlpha, 255);
    frame = Step();
    EXPECT_NEAR(frame.timer, dt, 1e-6f);
    EXPECT_LT(frame.overlayAlpha, 255);

    std::vector<SSplashFrame> frames;
    int framesRun = 2;
    std::string logoPicture;
    std::string blackPicture;
    while (CountMenus() == 0 && framesRun < kSplashFrameLimit)
    {
        // 0.6 s after the splash's first frame the logo shows at the centre.
        if (framesRun == 37 && m_driver.HasGraphics())
        {
            logoPicture = m_driver.SaveScreenshot("splash_at_0_6s.png");
            ++framesRun;
            frames.push_back(Read());
            continue;
        }
        const SSplashFrame &last = frames.empty() ? frame : frames.back();
        // Faded out, before the hand-over: the screen is black.
        if (last.phase == 6 && last.timer > 0.5f && blackPicture.empty() && m_driver.HasGraphics())
        {
            blackPicture = m_driver.SaveScreenshot("splash_faded_out.png");
            ++framesRun;
            frames.push_back(Read());
            continue;
        }
        frames.push_back(Step());
        ++framesRun;
    }
    ASSERT_EQ(CountMenus(), 1);

    // "SCHWING" once, in the frame in which the logo animation passed 0.8 s.
    int schwingFrame = -1;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].schwings == 1 && schwingFrame < 0)
            schwingFrame = static_cast<int>(i);
    ASSERT_GE(schwingFrame, 1);
    EXPECT_EQ(frames[schwingFrame].phase, 3);
    EXPECT_GT(frames[schwingFrame].animationTime, CQFSplashScreen::kSchwingSeconds);
    EXPECT_EQ(frames.back().schwings, 1);

    // The main menu came with add flag 1: the splash is on its way out in the same frame.
    EXPECT_NE(frames.back().splashState, CBaseScreen::eState_Running);
    m_driver.RunFrames(5);
    EXPECT_EQ(CountMenus(), 1);
    EXPECT_EQ(m_schwings, 1);
    EXPECT_EQ(m_driver.FindScreen("QFSplashScreen"), nullptr);

    if (m_driver.HasGraphics())
    {
        const std::vector<int> logo = SplashCentre(logoPicture);
        // The logo's bright warm core, not the black of the overlay.
        EXPECT_GT(logo[0], 200) << logo[0] << " " << logo[1] << " " << logo[2];
        EXPECT_GT(logo[0] + logo[1] + logo[2], 450);
        const std::vector<int> black = SplashCentre(blackPicture);
        for (int channel : black)
            EXPECT_LT(channel, 16) << black[0] << " " << black[1] << " " << black[2];
    }
}

TEST_F(CSplashFramesTest, TheSplashStartsTheWarmUpAndTheMainTrack)
{
    ASSERT_TRUE(m_driver.Launch());
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kSplashLoadFrames));
    CTowerFactory *towers = m_driver.GetGame().GetSystemPointers()->m_pTowerFactory;
    ASSERT_NE(towers, nullptr);
    EXPECT_TRUE(towers->HasWarmUpThread());

    // The game names the track by another platform's file; the shipped Ogg file of that base name plays.
    C_GameMusicManager *music = C_GameMusicManager::GetInstance();
    ASSERT_TRUE(m_driver.RunUntil([&] { return music->GetCurrentTrack() == "musicMain.mp3"; }, 120));
    auto *desktopMusic = dynamic_cast<CDesktopMusicManager *>(m_driver.GetGame().m_pMusicManager);
    ASSERT_NE(desktopMusic, nullptr);
    EXPECT_TRUE(desktopMusic->IsTrackLoaded("musicMain.mp3"));

    // Every test stops and joins the thread (the driver does so when it goes, too).
    m_driver.StopWarmUp();
    EXPECT_FALSE(towers->HasWarmUpThread());
    EXPECT_FALSE(towers->IsWarmingUp());
}

// Before the main menu opens every shipped Zorb, Zorb set, tower and power is cached, whatever was asked for
// so far: the Zorbs and Zorb sets in the first start-up step, the towers and powers in the second.
TEST_F(CSplashFramesTest, TheSplashPreloadsEveryShippedDefinitionOfTheFourListedFolders)
{
    ASSERT_TRUE(m_driver.Launch());
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("QFSplashScreen", kSplashLoadFrames));
    CGameSystemPointers *bundle = m_driver.GetGame().GetSystemPointers();
    ASSERT_NE(bundle, nullptr);
    SSplashFrame frame = Read();
    for (int framesRun = 0; frame.phase < 2 && framesRun < kSplashFrameLimit; ++framesRun)
        frame = Step();
    ASSERT_EQ(frame.phase, 2);
    EXPECT_EQ(CachedNames(*bundle->m_pZorbFactory), ShippedDefinitions("Assets/JSON/ZorbDefinitions", ".zorb"));
    EXPECT_EQ(CachedNames(*bundle->m_pZorbSetFactory),
              ShippedDefinitions("Assets/JSON/ZorbSetDefinitions", ".zorbset"));
    EXPECT_FALSE(bundle->m_pTowerFactory->HasWarmUpThread());

    ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kSplashLoadFrames));
    EXPECT_EQ(CachedNames(*bundle->m_pTowerFactory), ShippedDefinitions("Assets/JSON/TowerDefinitions", ".tower"));
    const std::vector<std::string> powers = ShippedDefinitions("Assets/JSON/PowerDefinitions", ".power");
    EXPECT_EQ(powers.size(), 9u);
    std::vector<std::string> cachedPowers;
    for (const auto &[name, info] : bundle->m_pPowerFactory->GetCachedPowers())
        cachedPowers.push_back(name);
    EXPECT_EQ(cachedPowers, powers);
    m_driver.StopWarmUp();
}
}
