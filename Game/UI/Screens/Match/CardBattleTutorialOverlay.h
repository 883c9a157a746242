#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFlashingButton;
class CGame;
class CGameHudScreen;
class CGameScreen;
class CInput;
class CPoppingObject;
class CSprite;
class CTextObject;
struct SBattleCardInfo;

// What the card battle tutorial opens with (nothing owned).
class CardBattleTutorialOverlayData : public IScreenData
{
public:
    CGameScreen *gameScreen = nullptr;
    CGameHudScreen *hud = nullptr;
    // The simulated touch input the HUD and its card hand listen to.
    CInput *tutorialInput = nullptr;
    CGame *opponentGame = nullptr;
};

// The card battle tutorial ("CardBattleTutorialOverlay"): captions over the match while a simulated finger
// plays the first card of the hand onto the own board, the opponent's board and the bin, through the HUD's
// simulated input. After the last caption the script loops (money topped up, own towers gone, the opponent's
// queue emptied) and "GOT IT!" pops in; it loses the match as a quit, which leaves it.
class CardBattleTutorialOverlay : public CZorbsBaseScreen,
                                  public CObserver<CWonGameEvent>,
                                  public CObserver<CLostGameEvent>
{
public:
    static constexpr const char *kName = "CardBattleTutorialOverlay";
    static constexpr const char *kSeenFlag = "card_battle_tutorial";
    static constexpr const char *kButtonName = "Quit";
    static constexpr const char *kCaptionText = "Caption";
    static constexpr float kPriority = -20.0f;
    static constexpr std::uint32_t kLoopMoney = 650;
    static constexpr std::uint32_t kQuitReason = 2;

    struct SAction
    {
        float duration = 0.0f;
        std::array<CVec2, 4> points; // p0 .. p3, screen coordinates
    };
    struct SStep
    {
        float wait = 0.0f;
        float runTime = 0.0f;
        std::string caption;
        std::int64_t action = -1;
        std::int64_t next = 0;
        std::string forcedCard;
    };

    explicit CardBattleTutorialOverlay(CGameSystemPointers *bundle);
    ~CardBattleTutorialOverlay() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;

    void HandleButton(const std::string &name);
    // The point of the cubic curve at x (0 to 1), by repeated linear interpolation.
    static CVec2 CurvePoint(const SAction &action, float x);

    const std::vector<SAction> &GetActions() const { return m_actions; }
    const std::vector<SStep> &GetSteps() const { return m_steps; }
    std::int64_t GetStepIndex() const { return m_stepIndex; }
    float GetWaitTimer() const { return m_waitTimer; }
    CFlashingButton *GetButton() const { return m_button; }
    CPoppingObject *GetButtonPop() const { return m_buttonPop; }
    CSprite *GetHand() const { return m_hand; }
    CTextObject *GetCaption() const { return m_caption; }

private:
    void ShowCaption();
    void UpdateHand();
    void StartStep();
    void EndStep();
    void Submit(std::int32_t kind, std::uint32_t amount, const std::string &name);
    void MarkSeen();
    void Leave();

    CGameScreen *m_match = nullptr;
    CGameHudScreen *m_hud = nullptr;
    CInput *m_tutorialInput = nullptr;
    CGame *m_opponent = nullptr;
    CBasePositionableObject m_root;
    CSprite *m_hand = nullptr;
    CPoppingObject *m_buttonPop = nullptr;
    CFlashingButton *m_button = nullptr;
    CPendingFlashClick m_pending;
    CTextObject *m_caption = nullptr;
    std::vector<SAction> m_actions;
    std::vector<SStep> m_steps;
    float m_runTime = 0.0f;
    float m_waitTimer = -1.0f;
    std::int64_t m_stepIndex = 0;
    bool m_touching = false;
};
