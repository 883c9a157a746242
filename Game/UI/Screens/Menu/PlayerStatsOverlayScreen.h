#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/Transitions/Transition.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <random>
#include <memory>
#include <string>

class CCompoundSpriteButton;
class CExplodedTextObject;
class CFilledArc;
class CFont;
class CSprite;
class CSpriteButton;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CScreenManager;

// Moves the battle score row back into place (true) or up out of view.
class CShowOverlayVorncore : public IEvent
{
public:
    explicit CShowOverlayVorncore(bool show) : bShow(show) {}
    bool bShow;
};

// The same for the open tokens row.
class CShowOverlayOpenTokens : public IEvent
{
public:
    explicit CShowOverlayOpenTokens(bool show) : bShow(show) {}
    bool bShow;
};

// Slide the overlay's earn buttons in or out; show or hide its buy shortcuts.
class CShowEarnEnergyEvent : public IEvent
{
};
class CHideEarnEnergyEvent : public IEvent
{
};
class CShowEarnMedallionsEvent : public IEvent
{
};
class CHideEarnMedallionsEvent : public IEvent
{
};
class CHideBuyInGameCurrencyButtonsEvent : public IEvent
{
};

enum eOverlaySlideState : int
{
    eOverlaySlidingIn = 0,
    eOverlayShown = 1,
    eOverlayHidden = 2,
};

// The counting rules of the overlay's counters, one step each.
namespace OverlayCounting
{
// Energy, medallions and tokens: by one while less than ten away, else by a tenth of the distance.
std::uint64_t StepTowards(std::uint64_t shown, std::uint64_t source);
std::int64_t StepTowardsSigned(std::int64_t shown, std::int64_t source);
// Battle score: by a tenth of the distance plus one.
std::uint64_t StepScoreTowards(std::uint64_t shown, std::uint64_t source);
// The recharge dial's sweep in degrees: empty at full energy, unsynchronised time, a recharge time in the
// future or a zero interval; full past one interval.
float RechargeSweep(std::uint64_t energy, std::uint64_t maxEnergy, bool synced, std::int64_t nowSeconds,
                    std::uint64_t lastRechargeSeconds, std::uint64_t rechargeSeconds);
}

// The strip at the top of the main menu with the player's currencies: energy over its maximum with a recharge
// dial, medallions, and the battle score alternating with the open-tournament tokens; the buy shortcuts on the
// energy and medallion counters and the two earn buttons that offer a rewarded advertisement.
class CPlayerStatsOverlayScreen : public CZorbsBaseScreen,
                                  public CObserver<CVornCoreUpdated>,
                                  public CObserver<CEnergyUpdated>,
                                  public CObserver<CMedallionsUpdated>,
                                  public CObserver<CShowEarnEnergyEvent>,
                                  public CObserver<CHideEarnEnergyEvent>,
                                  public CObserver<CShowEarnMedallionsEvent>,
                                  public CObserver<CHideEarnMedallionsEvent>,
                                  public CObserver<CAcceptedServerSaveEvent>,
                                  public CObserver<CInitialProfileLoadEvent>,
                                  public CObserver<CShowPlayerStatsOverlay>,
                                  public CObserver<CShowOverlayVorncore>,
                                  public CObserver<CShowOverlayOpenTokens>,
                                  public CObserver<ScreenResizedEvent>,
                                  public CObserver<CShowBuyInGameCurrencyButtonsEvent>,
                                  public CObserver<CHideBuyInGameCurrencyButtonsEvent>
{
public:
    static constexpr const char *kName = "PlayerStatsOverlayScreen";
    static constexpr const char *kFont = "verodizu_30_grey_stroke";
    // The named texts tests read.
    static constexpr const char *kEnergyText = "EnergyText";
    static constexpr const char *kMedallionsText = "MedallionsText";
    static constexpr const char *kScoreText = "ScoreText";
    static constexpr const char *kOpenTokensText = "OpenTokensText";
    // The pulsing labels of the earn buttons, in slot order.
    static constexpr const char *kPulsingTextNames[4] = {"EarnEnergyFree", "EarnMedallionsFree", "EarnEnergyReward",
                                                         "EarnMedallionsReward"};
    static constexpr float kCountStep = 0.05f;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kRowSeconds = 0.2f;
    static constexpr float kEarnSlideSeconds = 0.2f;

    explicit CPlayerStatsOverlayScreen(CGameSystemPointers *bundle);
    ~CPlayerStatsOverlayScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void SetSlideState(eOverlaySlideState state);
    eOverlaySlideState GetSlideState() const { return m_eSlideState; }
    // The battle score row's move-out request.
    void SlideIn();
    // The battle score row's move-back request.
    void SlideOut();

    void HandleEvent(CVornCoreUpdated *event, bool &stop) override;
    void HandleEvent(CEnergyUpdated *event, bool &stop) override;
    void HandleEvent(CMedallionsUpdated *event, bool &stop) override;
    void HandleEvent(CShowEarnEnergyEvent *event, bool &stop) override;
    void HandleEvent(CHideEarnEnergyEvent *event, bool &stop) override;
    void HandleEvent(CShowEarnMedallionsEvent *event, bool &stop) override;
    void HandleEvent(CHideEarnMedallionsEvent *event, bool &stop) override;
    void HandleEvent(CAcceptedServerSaveEvent *event, bool &stop) override;
    void HandleEvent(CInitialProfileLoadEvent *event, bool &stop) override;
    void HandleEvent(CShowPlayerStatsOverlay *event, bool &stop) override;
    void HandleEvent(CShowOverlayVorncore *event, bool &stop) override;
    void HandleEvent(CShowOverlayOpenTokens *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CShowBuyInGameCurrencyButtonsEvent *event, bool &stop) override;
    void HandleEvent(CHideBuyInGameCurrencyButtonsEvent *event, bool &stop) override;

    // Server time in milliseconds and whether it is synchronised; the web API's unless a test sets another.
    using tServerClock = std::function<std::int64_t()>;
    using tServerSynced = std::function<bool()>;
    void SetServerClock(tServerClock clock, tServerSynced synced);
    bool m_bInputEnabled = true;
    // Turns the buttons of the overlay open under the manager on or off (nothing when none is open).
    static void SetButtonsEnabled(CScreenManager *manager, bool enabled);

    // For tests and the screens that look at it.
    const CFilledArc *GetRechargeDialOuter() const { return m_pRechargeDialOuter; }
    const CFilledArc *GetRechargeDialInner() const { return m_pRechargeDialInner; }
    float GetRootY() const { return m_Root.GetPosition().y; }
    const CCompoundSpriteButton *GetEnergyButton() const { return m_pEnergyButton; }
    float GetScoreRowY() const;
    float GetEarnEnergyX() const;
    float GetEarnMedallionsX() const;
    bool IsStorePending() const { return m_bStorePending; }
    // A pulsing label (slots: energy "FREE", medallions "FREE", energy reward, medallions reward); null when empty.
    const CExplodedTextObject *GetPulsingText(int slot) const { return m_pulsing[slot].text; }
    bool IsPulsing(int slot) const;
    // Seeds the generator of the labels' first-pulse delays (decoration only).
    static void SeedDecoration(std::uint32_t seed) { s_decoration.seed(seed); }

private:
    struct SPulsingText
    {
        CExplodedTextObject *text = nullptr;
        int group = -1;
    };
    struct SRow
    {
        float progress = -1.0f;
        float rate = -1.0f;
        bool home = true;
    };
    void UpdateEnergyText();
    void UpdateMedallionsText();
    void UpdateScoreText();
    void UpdateOpenTokensText();
    void UpdateDial();
    void ProcessRow(SRow &row, CTextObject *text, float dt);
    static void RequestRow(SRow &row, bool moveOut);
    void ShowBuyButtons(bool medallions, bool energy);
    void OpenStore(bool energy);
    void SlideEarnButton(TRANS_ID transition, bool in, bool guarded);
    void OpenEarnConfirmation(bool energy);
    void PlaceAnchoredButtons();
    void TakeSourceValues();
    int NewGroupId();
    float DecorationDelay(float from, float to);
    int AddLetterPulseCells(CExplodedTextObject *text, float cycle, float delay, float pulse, float normal, float big);
    SPulsingText CreatePulsingText(CBasePositionableObject *parent, const std::string &text, const CRGBA &colour,
                                   bool paused, float x, float y, float scale, float cycle, float delay);
    void ClearPulsingText(int slot);
    void RefreshFreeEnergyReward(float delay);
    void RefreshFreeMedallionsReward(float delay);
    void RefreshReward(int slot, int multiplier, CBasePositionableObject *anchor, const CRGBA &colour, float x,
                       float delay);
    bool AdsAllowed() const;
    std::uint64_t SourceOpenTokens() const;
    void SetRowIconPlace(CTextObject *text, CSprite *icon);
    CTextObject *MakeText(CBasePositionableObject *parent, float x, float y);

    CBasePositionableObject m_Root;
    eOverlaySlideState m_eSlideState = eOverlaySlidingIn;
    TRANS_ID m_iSlideTransition = -1;
    boost::shared_ptr<CFont> m_font;
    CBasePositionableObject *m_pBar = nullptr;
    CTextObject *m_pScoreText = nullptr;
    CSprite *m_pPointsIcon = nullptr;
    CTextObject *m_pOpenTokensText = nullptr;
    CSprite *m_pTokenIcon = nullptr;
    CTextObject *m_pEnergyText = nullptr;
    CFilledArc *m_pRechargeDialInner = nullptr;
    CFilledArc *m_pRechargeDialOuter = nullptr;
    CTextObject *m_pMedallionsText = nullptr;
    CBasePositionableObject *m_pEarnEnergyContainer = nullptr;
    CSpriteButton *m_pEarnEnergyButton = nullptr;
    TRANS_ID m_iEarnEnergyTransition = -1;
    CBasePositionableObject *m_pEarnMedallionsContainer = nullptr;
    CSpriteButton *m_pEarnMedallionsButton = nullptr;
    TRANS_ID m_iEarnMedallionsTransition = -1;

    std::uint64_t m_uShownEnergy = 0;
    float m_fEnergyTimer = 0.0f;
    std::uint64_t m_uEnergyOffset = 0;
    std::uint64_t m_uShownMedallions = 0;
    float m_fMedallionsTimer = 0.0f;
    std::uint64_t m_uMedallionsOffset = 0;
    std::uint64_t m_uShownScore = 0;
    float m_fScoreTimer = 0.0f;
    std::int64_t m_iShownOpenTokens = 0;
    float m_fOpenTokensTimer = 0.0f;
    SRow m_scoreRow;
    SRow m_openTokensRow;

    std::unique_ptr<CTransitions> m_pTransitions;
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    int m_iAlternateGroup = -1;
    int m_iLastGroup = -1;
    SPulsingText m_pulsing[4];
    int m_iFreeMedallionsMultiplier = 1;
    int m_iFreeEnergyMultiplier = 1;
    CBasePositionableObject *m_pEnergyTextAnchor = nullptr;
    CBasePositionableObject *m_pMedallionsTextAnchor = nullptr;
    static std::mt19937 s_decoration;

    CSpriteButton *m_pMedallionsButton = nullptr;
    CSprite *m_pMedallionsPlus = nullptr;
    CCompoundSpriteButton *m_pEnergyButton = nullptr;
    CSprite *m_pEnergyPlus = nullptr;
    bool m_bRefreshAll = false;
    bool m_bStorePending = false;

    tServerClock m_serverClock;
    tServerSynced m_serverSynced;
};
