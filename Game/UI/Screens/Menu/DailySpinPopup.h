/*
 * Declares the popup screen that runs a prize wheel, holding the wheel data by value and the
 * on-screen objects by raw pointer. Two state values are kept side by side, one for what is shown
 * and one for the phase of the turning, and input, button and per-frame overrides share them with
 * the private helpers. Outside events arrive through three observer bases. The public getters only
 * read, so state changes stay inside the class.
 */
#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/DailySpinWheel.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <string>

class CColouredButton;
class CCompoundSprite;
class CCollectResourceContainer;
class CFlashingButton;
class CTextObject;
class CTransitioningObject;

// The daily prize wheel over the main menu: twelve prize sections, a "SPIN THE WHEEL" button while a spin is
// available, a countdown and an advert that hurries it while none is, and a prize card with "COLLECT" once the
// wheel stops. The spin's seed is saved before the wheel turns and cleared in the save that grants the prize, so
// a spin cut short (back, quitting) is resumed at the next opening on the same prize without using another spin.
class DailySpinPopup : public CPopupScreenBase,
                       public CObserver<ScreenResizedEvent>,
                       public CObserver<CAdRewardEvent>,
                       public CObserver<CAdWillNotShow>
{
public:
    static constexpr const char *kName = "DailySpinPopup";
    static constexpr const char *kFolder = "Assets/JSON/UILayout/Daily Spin/";
    static constexpr const char *kSheet = "daily_spin";
    // Well above 1, so this is not a 0-to-1 fraction and must not be passed where one is expected.
    static constexpr float kBackdropAlpha = 170.0f;
    static constexpr float kTopSpeed = 1000.0f;
    static constexpr float kFullSpeedTime = 5.0f;

    enum class VisualState : int
    {
        Unavailable = 0,
        Ready = 1,
        Spinning = 2,
        Prize = 3,
    };
    // Tracks the turning separately from VisualState; the numbers rise from rest through the
    // phases of a spin to the prize.
    enum class SpinnerState : int
    {
        Inactive = 0,
        SpinUp = 1,
        FullSpeed = 2,
        SlowDown = 3,
        Settle = 4,
        ShowPrize = 5,
    };

    explicit DailySpinPopup(CGameSystemPointers *bundle);
    ~DailySpinPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The event's pointer type selects the overload, one for each CObserver base; observing
    // another event takes both a new base and a new overload.
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CAdRewardEvent *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;

    VisualState GetVisualState() const { return m_visualState; }
    SpinnerState GetSpinnerState() const { return m_spinnerState; }
    bool IsSpinning() const { return m_spinning; }
    float GetAngle() const { return m_angle; }
    float GetStopAngle() const { return m_stopAngle; }
    std::uint32_t GetPrizeIndex() const { return m_prizeIndex; }
    // Refers to the popup's own member, so it must not outlive the popup. Prize pointers read
    // through it also go stale when the wheel is loaded again.
    const DailySpin::CWheel &GetWheel() const { return m_wheel; }
    CBasePositionableObject *GetSectionsRoot() const { return m_sectionsRoot; }
    CFlashingButton *GetActionButton() const { return m_actionButton; }
    int GetTitleBuilds() const { return m_titleBuilds; }

private:
    // One running transition: two end values, a length and the time spent so far.
    struct STween
    {
        TRANSITION_TYPE easing = eTransition_Linear;
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        float time = 0.0f;
        float Value() const;
        // Reaching the duration exactly counts as finished, so a default tween (time 0, duration
        // 0) is finished from the start.
        bool Finished() const { return time >= duration; }
    };

    void LoadSpinnerData();
    void CreateSpinnerSections();
    void CreateTitle(VisualState state, bool animate);
    void CreateActionButton(VisualState state, bool animate);
    void CreateLights(VisualState state);
    CBasePositionableObject *CreatePrizeCard();
    void SetVisualState(VisualState state, bool force, bool animate);
    void SetSpinnerState(SpinnerState state);
    void StartSpin();
    void ProcessSpinner(float dt);
    void GrantPrize();
    void ApplyAdReward();
    void HandleButton(CBaseButton *button);
    bool IsSpinAvailable() const;
    bool IsAdOffered() const;
    void SaveProfile();
    // The countdown's text of the whole seconds left; empty below one second.
    std::string WaitText(std::uint64_t ms) const;
    CTextObject *MakeText(const char *font, const std::string &text);
    CVec2 CornerPosition(CBasePositionableObject *object, bool right) const;

    DailySpin::CWheel m_wheel;
    CPendingFlashClick m_pending;
    // Every widget pointer starts null, so code that can run before the widgets are built has to
    // test it first.
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_actionButton = nullptr;
    CColouredButton *m_spinArea = nullptr;
    CBasePositionableObject *m_wheelRoot = nullptr;
    CBasePositionableObject *m_wheelObject = nullptr;
    CBasePositionableObject *m_sectionsRoot = nullptr;
    CCompoundSprite *m_spinner = nullptr;
    CCompoundSprite *m_lights = nullptr;
    CCompoundSprite *m_pointer = nullptr;
    CTextObject *m_countdownText = nullptr;
    CTransitioningObject *m_titleHolder = nullptr;
    CTransitioningObject *m_countdownHolder = nullptr;
    CTransitioningObject *m_backHolder = nullptr;
    CTransitioningObject *m_actionHolder = nullptr;
    CTransitioningObject *m_prizeHolder = nullptr;
    CCollectResourceContainer *m_collect = nullptr;
    // Stored on its own and not worked out from m_spinnerState, so code that changes one must
    // consider the other.
    bool m_spinning = false;
    float m_speed = 0.0f;
    float m_angle = 0.0f;
    float m_stopAngle = 0.0f;
    float m_previousRelativeAngle = 0.0f;
    std::int16_t m_pointerTicks = 0;
    float m_previousPointerTime = 0.0f;
    STween m_tween;
    // Zero is also one of the values DailySpin::Draw can give (0 to 2), so it does not mean "not
    // drawn yet".
    std::uint32_t m_settle = 0;
    SpinnerState m_spinnerState = SpinnerState::Inactive;
    VisualState m_visualState = VisualState::Unavailable;
    // Zero is a real wheel index as well as the starting value, so this field alone cannot tell
    // whether a prize has been drawn.
    std::uint32_t m_prizeIndex = 0;
    bool m_adRewardPending = false;
    bool m_resumeSpin = false;
    int m_titleBuilds = 0;
    std::string m_lastCountdown;
};
