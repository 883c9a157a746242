#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

class CColouredQuad;
class LoginCompleted;

// How the login blocker shades the display: the alpha of the whole shade and of its outer edges.
class CBlockingScreenData : public IScreenData
{
public:
    CBlockingScreenData() = default;
    CBlockingScreenData(float centre, float edge) : fCentreAlpha(centre), fEdgeAlpha(edge) {}
    float fCentreAlpha = 0.0f;
    float fEdgeAlpha = 0.5f;
};

// Covers the display while an account login runs: two shades grow in from three times their size, hold, and
// go out again after LoginCompleted (2 s, restarted by a later one), after an explicit close by its opener
// (the last half second), or after the time-out of the profile settings with a log line. It owns no buttons,
// takes no input and keeps the back key and every touch from the screens below; closing clears all touches.
class CQXLoginInputBlockingScreen : public CZorbsBaseScreen, public CObserver<LoginCompleted>
{
public:
    static constexpr const char *kName = "QXLoginInputBlockingScreen";
    static constexpr float kOpeningSeconds = 0.5f;
    static constexpr float kClosingSeconds = 2.0f;
    static constexpr float kStartScale = 3.0f;

    explicit CQXLoginInputBlockingScreen(CGameSystemPointers *bundle);
    ~CQXLoginInputBlockingScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void HandleEvent(LoginCompleted *event, bool &stop) override;

    // Starts the closing move of the blocker that is a child of the screen (or of the screen manager); false
    // when there is none. For openers whose work ends without a login.
    static bool CloseOpenBlocker(CBaseScreen *parent);
    // The shades go out over the last half second.
    void CloseWithoutLogin();

    bool IsClosing() const { return m_closing; }
    float GetScale() const { return m_root.GetScale().x; }
    float GetTimer() const { return m_timer; }
    float GetCentreAlpha() const { return m_centreAlpha; }
    float GetEdgeAlpha() const { return m_edgeAlpha; }
    CColouredQuad *GetUpperShade() const { return m_upper; }
    CColouredQuad *GetLowerShade() const { return m_lower; }

private:
    void Finish();

    float m_timer = kOpeningSeconds;
    // Time up without any close, for the time-out.
    float m_openFor = 0.0f;
    bool m_closing = false;
    bool m_finished = false;
    float m_centreAlpha = 0.0f;
    float m_edgeAlpha = 0.5f;
    CBasePositionableObject m_root;
    CColouredQuad *m_upper = nullptr;
    CColouredQuad *m_lower = nullptr;
};
