#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <memory>

class CColouredQuad;
class CCompoundSprite;

// The first screen of every launch: fades the animated company logo in from black, plays it with the
// "SCHWING" sound (once per run), does the rest of the start-up work in two one-frame steps around the
// animation, fades to black and hands over to the main menu. It cannot be skipped.
class CQFSplashScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "QFSplashScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/ScreenDefinitions/TavroSplashScreen/";
    static constexpr const char *kLayoutFile = "tavro_splash.json";
    static constexpr const char *kPictureName = "zuvo_splash";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kSchwingSeconds = 0.8f;

    explicit CQFSplashScreen(CGameSystemPointers *bundle);
    ~CQFSplashScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &) override {}
    void Draw() override;

    int GetPhase() const { return m_phase; }
    float GetPhaseTimer() const { return m_timer; }
    CColouredQuad *GetOverlay() const { return m_overlay.get(); }
    bool HasOpenedMainMenu() const { return m_mainMenuOpened; }
    CCompoundSprite *GetLayout() const { return m_layout.get(); }
    // A new launch in the same process (tests): the first splash frame runs with a zero step again and the
    // "SCHWING" sound may play again.
    static void ResetRunFlags();
    static bool HasPlayedSchwing();

private:
    void StartUpStepA();
    void StartUpStepB();
    void OpenMainMenu();

    int m_phase = 0;
    float m_timer = 0.0f;
    int m_frameCount = 0;
    std::unique_ptr<CCompoundSprite> m_layout;
    std::unique_ptr<CColouredQuad> m_overlay;
    bool m_mainMenuOpened = false;
};
