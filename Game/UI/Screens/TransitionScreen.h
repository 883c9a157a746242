#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <memory>

class CCompoundSprite;
class CSpinner;
class CSprite;
struct SSpriteInfo;
struct GameTime;

// Prepares something while the loading screen covers the display (the match screen, for one). Not owned by
// the loading screen.
class ITransitionLoader
{
public:
    virtual ~ITransitionLoader() = default;
    virtual bool IsLoaded() = 0;
    virtual bool IsReadyToReveal() { return true; }
    virtual void Update(const GameTime &time) { (void)time; }
    // The last call the loading screen makes; an implementation may delete itself here.
    virtual void OnTransitionEnded() {}
    virtual void StartLoading() = 0;
};

// What the loading screen opens and how: copied by the screen at Init.
class STransitionScreenData : public IScreenData
{
public:
    // Created by the caller through the factory and not yet added; the loading screen adds it beside itself
    // (and deletes it if it goes before adding it). May be null.
    CZorbsBaseScreen *target = nullptr;
    IScreenData *targetData = nullptr;
    // The target frees targetData once it is added (the match screen does); until then the loading screen
    // does, so the data is freed once even when the loading screen goes before adding the target.
    bool targetTakesData = false;
    float priority = 0.0f;
    ITransitionLoader *loader = nullptr;
    // Every other child of the loading screen's parent is marked for close when the target is added.
    bool closeOthers = true;
    int addFlags = 0;
};

// The loading screen (factory name "TransitionScreen", registered "LoadingScreen"): plays its intro, lets a
// loader work, adds the target beside itself, waits until the target runs, plays the reveal and closes. No
// screen below it gets input while it is up.
class CTransitionScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "LoadingScreen";
    static constexpr const char *kSheet = "loading_screen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLayoutFile = "loading_screen.json";
    static constexpr float kRestSeconds = 0.2f;
    static constexpr float kLoadingSeconds = 0.25f;
    static constexpr float kLongFrameSeconds = 1.0f;

    explicit CTransitionScreen(CGameSystemPointers *bundle);
    ~CTransitionScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    // The waiting display ("waiting" and its dots) or the loading one; nothing when the mode is unchanged.
    void SetWaiting(bool waiting);

    int GetPhase() const { return m_phase; }
    float GetPhaseTimer() const { return m_phaseTimer; }
    bool IsWaiting() const { return m_waiting; }
    CCompoundSprite *GetLayout() const { return m_layout.get(); }
    CSpinner *GetWheel() const { return m_wheel; }
    CSprite *GetText() const { return m_text; }
    const STransitionScreenData &GetData() const { return m_data; }

private:
    void PhaseStep(float dt);
    void OpenTarget();
    bool IsTargetRunning() const;
    SSpriteInfo *Sprite(const char *name) const;

    std::unique_ptr<CCompoundSprite> m_layout;
    int m_phase = 0;
    float m_phaseTimer = 0.0f;
    STransitionScreenData m_data;
    CSpinner *m_wheel = nullptr;
    CSprite *m_text = nullptr;
    bool m_waiting = false;
    bool m_targetAdded = false;
    bool m_closing = false;
};
