/*
 * Plays the start-up screen as a chain of phases in Process: fade in, first loading step, logo
 * animation, second loading step, an idle frame, then fade to black and the opening of the main
 * menu. Each loading step has a phase of its own, so no frame runs both. Init builds the layout
 * and overlay and prepares sound and music; without a layout the phases still move on. Two globals
 * outlive the screen object, so the zero first step and the sound happen once until ResetRunFlags.
 */
#include "Game/UI/Screens/QFSplashScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/HintsAndTips.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/StartUp/UserContextSwitch.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <exception>

namespace
{
// Shared by every splash screen of the run.
bool g_splashHasProcessed = false;
bool g_splashPlayedSchwing = false;

constexpr float kOverlayWidth = 1000.0f;
// For an animation of 2 s the play target is 1.9999, just before its end.
constexpr float kPlayToMargin = 0.0001f;
// Counts frames after the fade to black; the menu opens on the fourth.
constexpr int kHandOverFrame = 4;

// Lets the fades use twice the time without bounds of their own: at 0.7 s the raw 1.4 becomes 1.
float SplashClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
}

CQFSplashScreen::CQFSplashScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CQFSplashScreen::~CQFSplashScreen() = default;

void CQFSplashScreen::ResetRunFlags()
{
    g_splashHasProcessed = false;
    g_splashPlayedSchwing = false;
}

// Turns true when the sound is asked for, not when it has finished.
bool CQFSplashScreen::HasPlayedSchwing()
{
    return g_splashPlayedSchwing;
}

void CQFSplashScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
}

void CQFSplashScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    // These are whole-number halves, so a width of 1025 gives 512; Process then moves both objects
    // to the exact half, 512.5.
    const float centreX = static_cast<float>(metrics->logicalWidth / 2);
    const float centreY = static_cast<float>(metrics->logicalHeight / 2);
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
            m_layout = std::make_unique<CCompoundSprite>(CVec2(centreX, centreY), definition, nullptr);
    m_overlay = std::make_unique<CColouredQuad>(centreX, centreY, kOverlayWidth,
                                                static_cast<float>(metrics->logicalHeight));
    m_overlay->SetColourF(0.0f, 0.0f, 0.0f, 1.0f, CColouredQuad::kAllCorners);

    // The cast gives null when the app is of another class, and the managers then get null in
    // place of the addresses of the settings.
    CZorbsXR9Game *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    C_GameSFXManager *sounds = C_GameSFXManager::GetInstance();
    sounds->Init(m_pSoundManager, m_pFileIO, game != nullptr ? &game->m_bSoundEffectsOn : nullptr);
    sounds->PreLoadAll(eSFXFiles_Global, true);
    sounds->PreLoadAll(eSFXFiles_Menu, true);
    // The music pauses while an advert shows.
    C_AdManager *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdManager : nullptr;
    C_GameMusicManager::GetInstance()->Init(m_pMusicManager, game != nullptr ? &game->m_bMusicOn : nullptr, false,
                                            ads != nullptr ? ads->GetListeners() : nullptr);
    m_phase = 0;
    m_timer = 0.0f;
}

void CQFSplashScreen::Activate()
{
    CBaseScreen::Activate();
    m_timer = 0.0f;
}

void CQFSplashScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    m_layout.reset();
    m_overlay.reset();
    RequestTextureUnload(kPictureName);
}

void CQFSplashScreen::Draw()
{
    // Once the black frames are being counted the overlay covers the picture, so the layout is no
    // longer drawn.
    if (m_layout && m_frameCount == 0)
        m_layout->Render(true);
    if (m_overlay)
        m_overlay->Render(true);
}

void CQFSplashScreen::StartUpStepA()
{
    // Every listed definition is in the caches before anything lists them (lobby draws, power trees, the
    // sandbox), so that what a device shows never depends on what it happened to ask for first.
    if (m_pSystemPointers != nullptr)
    {
        if (m_pSystemPointers->m_pZorbFactory != nullptr)
            m_pSystemPointers->m_pZorbFactory->LoadCacheList();
        if (m_pSystemPointers->m_pZorbSetFactory != nullptr)
            m_pSystemPointers->m_pZorbSetFactory->LoadCacheList();
    }
    CZorbsXR9Game *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    // The factories are filled by this point; only the sound settings need the game object.
    if (game == nullptr)
        return;
    C_GameMusicManager::GetInstance()->SetMusicEnabled(game->m_bMusicOn);
    C_GameSFXManager::GetInstance()->SetEnabled(game->m_bSoundEffectsOn);
}

void CQFSplashScreen::StartUpStepB()
{
    // The towers are read here, before the warm-up thread builds them; the powers after it has started.
    if (m_pSystemPointers != nullptr)
    {
        if (m_pSystemPointers->m_pTowerFactory != nullptr)
        {
            m_pSystemPointers->m_pTowerFactory->LoadCacheList();
            m_pSystemPointers->m_pTowerFactory->StartWarmUp();
        }
        if (m_pSystemPointers->m_pPowerFactory != nullptr)
            m_pSystemPointers->m_pPowerFactory->LoadCacheList();
    }
    C_GameMusicManager::GetInstance()->PlayTrack("musicMain.mp3");
    // A content error of the texts is logged; the game goes on with what was read.
    CHintsAndTips *texts = CHintsAndTips::Instance();
    texts->m_pSystemPointers = m_pSystemPointers;
    try
    {
        // Errors derived from std::exception end here; anything else thrown would pass on through
        // Process.
        texts->Load();
    }
    catch (const std::exception &error)
    {
        QX_PRINT("The hints and tips of '%s' are not all read: %s", CHintsAndTips::kFileName, error.what());
    }
}

void CQFSplashScreen::OpenMainMenu()
{
    // Set before the menu is made, so the hand-over counts as done even when no menu comes back.
    m_mainMenuOpened = true;
    CZorbsBaseScreen *menu =
        GetScreenForParadigm("MainMenuScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    // The menu takes its own reference to the context switch while it initialises.
    SMainMenuScreenData data;
    data.pEntryTask = std::make_shared<UserContextSwitch>(m_pSystemPointers);
    // AddScreen gets the address of a local, which is gone once this method returns. Without a
    // screen manager nobody takes the menu, so it is deleted here; deleting null does nothing.
    if (menu != nullptr && m_pScreenManager != nullptr)
        m_pScreenManager->AddScreen(menu, &data, eAdd_CloseOthers, 0.0f);
    else
        delete menu;
}

void CQFSplashScreen::Process(const GameTime &time)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float centreX = static_cast<float>(metrics->logicalWidth) * 0.5f;
    const float centreY = static_cast<float>(metrics->logicalHeight) * 0.5f;
    if (m_layout)
        m_layout->SetPosition(centreX, centreY);
    if (m_overlay)
        m_overlay->SetPosition(centreX, centreY);

    // The first frame after loading carries the whole loading time.
    GameTime step = time;
    if (!g_splashHasProcessed)
    {
        step.elapsed = 0.0f;
        g_splashHasProcessed = true;
    }
    const float dt = step.elapsed;
    if (m_layout)
        m_layout->ProcessAll(dt);
    // Null without a layout; phases 2 and 3 then pass in one frame each, with no sound.
    CAnimationSystem *animation = m_layout ? m_layout->GetAnimation() : nullptr;

    switch (m_phase)
    {
    case 0:
        m_timer += dt;
        // The overlay is opaque at 0, half clear at 0.25 s and fully clear at 0.5 s, which is
        // kFadeSeconds.
        if (m_overlay)
            m_overlay->SetAlphaF(1.0f - SplashClamp01(2.0f * m_timer), CColouredQuad::kAllCorners);
        if (m_timer >= kFadeSeconds)
            m_phase = 1;
        break;
    case 1:
        StartUpStepA();
        m_phase = 2;
        break;
    case 2:
        if (animation != nullptr)
            animation->PlayTo(animation->GetLength() - kPlayToMargin);
        m_phase = 3;
        break;
    case 3:
        // The phase lasts until the animation reports that it has stopped.
        if (animation != nullptr && animation->GetState() != CAnimationSystem::eState_Stopped)
        {
            // The flag is raised on the first frame past 0.8 s, so later frames, and later splash
            // screens of the same run, stay silent.
            if (animation->GetTime() > kSchwingSeconds && !g_splashPlayedSchwing)
            {
                g_splashPlayedSchwing = true;
                C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("SCHWING"));
            }
            break;
        }
        m_phase = 4;
        // The fade-out reuses the timer of the fade-in, so it has to start again from zero.
        m_timer = 0.0f;
        break;
    case 4:
        StartUpStepB();
        m_phase = 5;
        break;
    // The elapsed time of this frame can contain the work of StartUpStepB. It is spent here
    // without being added to m_timer, which keeps the fade-out from jumping ahead.
    case 5:
        m_phase = 6;
        break;
    default:
        // The alpha comes from the time before this frame's step, so the first frame of the
        // fade-out is still clear.
        if (m_overlay)
            m_overlay->SetAlphaF(SplashClamp01(2.0f * m_timer), CColouredQuad::kAllCorners);
        // Past 0.5 s the alpha has reached 1, so each counted frame is black. The count runs on
        // after the fourth, but the equality test lets OpenMainMenu run on that one only.
        if (m_timer > kFadeSeconds)
        {
            ++m_frameCount;
            if (m_frameCount == kHandOverFrame && !m_mainMenuOpened)
                OpenMainMenu();
        }
        m_timer += dt;
        break;
    }
}
