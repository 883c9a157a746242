/*
 * Runs a looping, scripted lesson over a card match by sending a simulated finger's touches to the
 * HUD's input. Init captures board and card positions and builds the widgets under m_root and the
 * script in m_steps and m_actions. Process takes a step through waiting, running and ending, with
 * m_waitTimer and m_runTime marking the phase, and EndStep moves on to the step's next index. The
 * exit button works once the script has looped; it sends a lost-game event, which this screen also
 * observes and answers by leaving the match.
 */
#include "Game/UI/Screens/Match/CardBattleTutorialOverlay.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kCardTutorialFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kCardCaptionFont = "verodizu_24_black_stroke";
constexpr const char *kCardHudSheet = "in_game_hud";
constexpr const char *kCardPopUpSheet = "in_game_pop_ups";
constexpr const char *kCardHandSprite = "tutorial_hand";
constexpr const char *kCardBannerSprite = "blue_player_panel_edge_mid";
constexpr const char *kCardButtonFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kCardButtonLayout = "ingame_ok_button.json";
constexpr const char *kCardActiveAction = "CardTutorial.ActiveAction";
constexpr const char *kCardLooped = "CardTutorial.Looped";
constexpr float kCardPopSeconds = 0.2f;
constexpr float kCardCaptionDelay = 2.0f;
constexpr float kCardCaptionSlide = -100.0f;
const CRGBA kCardLabelColour(255, 222, 0, 255);
// The simulated finger's touch.
int g_cardTutorialTouch = 0;

// Turns the pop value into a slide instead of a zoom: 0 puts the banner at y -100, 0.5 at -50 and
// 1 at its resting 0. Scale stays at 1 so the text keeps its size.
void SlideCaption(CPoppingObject *object, float value)
{
    object->SetScale(1.0f, 1.0f);
    object->SetPosition(0.0f, kCardCaptionSlide * (1.0f - value));
}

CVec2 CardLerp(const CVec2 &a, const CVec2 &b, float x) { return a + (b - a) * x; }

// A board is two x edges followed by two y edges, so {100, 500, 50, 650} has its centre at (300,
// 350).
CVec2 CardBoardCentre(const std::array<float, 4> &board)
{
    return {(board[0] + board[1]) * 0.5f, (board[2] + board[3]) * 0.5f};
}
} // namespace

CardBattleTutorialOverlay::CardBattleTutorialOverlay(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Works with or without an earlier Uninit, which leaves m_button null and m_root empty. The button
// is taken off the screen before DeleteChildren frees it.
CardBattleTutorialOverlay::~CardBattleTutorialOverlay()
{
    m_pending.Clear();
    if (m_button != nullptr)
        RemoveButton(m_button);
    m_root.DeleteChildren();
}

void CardBattleTutorialOverlay::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kCardTutorialFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kCardCaptionFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kCardHudSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kCardPopUpSheet);
}

void CardBattleTutorialOverlay::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    // A null or different record leaves the pointers unset, so later code tests the match, HUD and
    // input before using them.
    if (const auto *record = dynamic_cast<const CardBattleTutorialOverlayData *>(data))
    {
        m_match = record->gameScreen;
        m_hud = record->hud;
        m_tutorialInput = record->tutorialInput;
        m_opponent = record->opponentGame;
    }
    if (m_hud != nullptr)
    {
        m_hud->m_enabledButton = "BattleCard";
        m_hud->DisableMenuButton();
        m_hud->DisablePowerButtons();
    }
    const std::int32_t local =
        m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr
            ? static_cast<std::int32_t>(m_pSystemPointers->m_pGameProfile->m_sideIndex)
            : 0;
    // Without a match, or with a side index other than 0 or 1, these stay zero: paths are then
    // aimed from the origin and the banner is not stretched.
    std::array<float, 4> own {};
    std::array<float, 4> opponent {};
    float central = 0.0f;
    if (m_match != nullptr && (local == 0 || local == 1))
    {
        const CGameScreen::SBoardLayout &layout = m_match->GetBoardLayout();
        own = layout.boards[static_cast<std::size_t>(local)];
        opponent = layout.boards[static_cast<std::size_t>(1 - local)];
        central = layout.playField[1] - layout.playField[0];
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 0.0f;

    // The caption banner, sliding down from above the screen.
    auto *banner = new CBasePositionableObject();
    banner->SetPosition(std::floor(width / 2.0f), 0.0f);
    m_root.AddChild(banner);
    auto *slide = new CPoppingObject(m_pSystemPointers, ePoppingState_Shown, eTransition_BackOut,
                                     eTransition_QuadOut, kCardPopSeconds);
    slide->SetApply(SlideCaption);
    banner->AddChild(slide);
    if (SSpriteInfo *edge = m_pTextureManager != nullptr
                                ? m_pTextureManager->GetSpriteInfoPtr(kCardPopUpSheet, kCardBannerSprite)
                                : nullptr)
    {
        auto *strip = new CSprite(edge);
        strip->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        // Stretches the strip over the play field: 600 across a sprite 20 wide gives a scale of
        // 30. The tests avoid a division by zero.
        if (strip->GetWidth() > 0.0f && central > 0.0f)
            strip->SetScaleX(central / strip->GetWidth());
        slide->AddChild(strip);
    }
    m_caption = PopupParts::MakeText(m_pFontManager, kCardCaptionFont, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_TOP);
    m_caption->SetPosition(0.0f, 15.0f);
    slide->AddChild(m_caption);
    RegisterText(kCaptionText, m_caption);
    // The object was built as shown, so it has to be hidden before PopIn can bring it in. Its two
    // second delay falls inside the first step's five second wait.
    slide->SetState(ePoppingState_Hidden);
    slide->PopIn(kCardCaptionDelay);

    // "GOT IT!", hidden and disabled until the script first loops.
    m_buttonPop = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                     kCardPopSeconds);
    m_buttonPop->SetPosition(opponent[1] - 75.0f, opponent[3] - 35.0f);
    m_root.AddChild(m_buttonPop);
    m_button = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kCardButtonFolder, kCardButtonLayout,
                                              kButtonName, this);
    m_buttonPop->AddChild(m_button);
    AddButton(m_button);
    // While it is disabled HandleBackButton declines too, so back does not quit from here before
    // the first loop.
    m_button->SetDisabled(true);
    CTextObject *label = PopupParts::MakeText(m_pFontManager, kCardTutorialFont, "GOT IT!", SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_BOTTOM);
    label->SetColour(kCardLabelColour);
    label->SetPosition(-25.0f, 5.0f);
    m_button->AddChild(label);
    RegisterText(kButtonName, label);

    SSpriteInfo *hand =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kCardHudSheet, kCardHandSprite) : nullptr;
    m_hand = new CSprite(hand);
    m_hand->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_hand->SetShown(false);
    m_root.AddChild(m_hand);

    const CVec2 card = m_hud != nullptr ? m_hud->GetCardSlotPosition(0) : CVec2();
    CVec2 bin;
    if (m_hud != nullptr && m_hud->GetBin() != nullptr)
    {
        const CVec3 at = m_hud->GetBin()->GetAccumulatedPosition();
        bin = CVec2(at.x, at.y);
    }
    const CVec2 ownCentre = CardBoardCentre(own);
    const CVec2 opponentCentre = CardBoardCentre(opponent);
    // The second point lifts the finger above the card and the third shapes its approach to the
    // target. Each action is shorter than its step's run time, 1.0 of 1.5 seconds or 0.75 of 3.0,
    // so the finger rests on the target before letting go.
    m_actions = {
        {1.0f, {card, card + CVec2(0.0f, -100.0f), ownCentre, ownCentre + CVec2(35.0f, 60.0f)}},
        {1.0f, {card, card + CVec2(0.0f, -250.0f), opponentCentre + CVec2(-40.0f, 50.0f), opponentCentre}},
        {0.75f, {card, card + CVec2(0.0f, -100.0f), bin + CVec2(0.0f, -70.0f), bin}},
    };
    const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
    const std::int64_t binCost = rules != nullptr ? rules->m_values.cardTrashCost : 0;
    const std::string trash = LocFormat::FormatArguments("(5/5) Drop unwanted cards into the trash - this costs $%d.",
                                                         {LocFormat::SArgument::Signed(binCost)});
    // Order: wait, run time, caption, action index (-1 for none), next step, forced card. The last
    // step's next is 2, so the two welcome captions play once and steps 2 to 6 repeat. Action and
    // next are plain indices and need renumbering when a row is inserted.
    m_steps = {
        {5.0f, 0.0f, "Welcome to Card Vorn!", -1, 1, "9"},
        {3.0f, 0.0f, "Here's how to play.", -1, 2, "9"},
        {3.0f, 1.5f, "(1/5) Play cards on your side to place a tower.", 0, 3, "1"},
        {3.0f, 1.5f, "(2/5) Play cards on your opponent's side to send Zorbs.", 1, 4, "0"},
        {3.0f, 1.5f, "(3/5) Sending Zorbs will increase your income.", -1, 5, "0"},
        {3.0f, 1.5f, "(4/5) Sending powerful Zorbs will decrease your income.", -1, 6, "0"},
        {3.0f, 3.0f, trash, 2, 2, "9"},
    };
    m_stepIndex = 0;
    m_runTime = 0.0f;
    m_waitTimer = m_steps[0].wait;
    QFAnalytics::Instance()->SetCustomValue(kCardActiveAction, std::to_string(m_stepIndex));
    ShowCaption();
    UpdateHand();
}

// Whatever refers to a widget is released before DeleteChildren frees it: the pending click, the
// registered texts and the button entry. The nulled pointers keep the destructor from removing the
// button again.
void CardBattleTutorialOverlay::Uninit()
{
    CZorbsBaseScreen::Uninit();
    QFAnalytics::Instance()->SetCustomValue(kCardActiveAction, std::string());
    m_pending.Clear();
    UnregisterText(kCaptionText);
    UnregisterText(kButtonName);
    if (m_button != nullptr)
        RemoveButton(m_button);
    m_root.DeleteChildren();
    m_button = nullptr;
    m_buttonPop = nullptr;
    m_hand = nullptr;
    m_caption = nullptr;
}

void CardBattleTutorialOverlay::ShowCaption()
{
    if (m_caption != nullptr && m_stepIndex >= 0 && static_cast<std::size_t>(m_stepIndex) < m_steps.size())
        m_caption->SetText(m_steps[static_cast<std::size_t>(m_stepIndex)].caption);
}

// With y values 0, -100, -70 and 0 at x 0.5, the first pass gives -50, -85 and -35, the second
// -67.5 and -60, and the result is -63.75. The curve meets points 0 and 3 but is only pulled
// towards the middle two.
CVec2 CardBattleTutorialOverlay::CurvePoint(const SAction &action, float x)
{
    const CVec2 a = CardLerp(action.points[0], action.points[1], x);
    const CVec2 b = CardLerp(action.points[1], action.points[2], x);
    const CVec2 c = CardLerp(action.points[2], action.points[3], x);
    return CardLerp(CardLerp(a, b, x), CardLerp(b, c, x), x);
}

void CardBattleTutorialOverlay::UpdateHand()
{
    if (m_hand == nullptr || m_tutorialInput == nullptr || m_stepIndex < 0 ||
        static_cast<std::size_t>(m_stepIndex) >= m_steps.size())
        return;
    const SStep &step = m_steps[static_cast<std::size_t>(m_stepIndex)];
    if (step.action < 0 || static_cast<std::size_t>(step.action) >= m_actions.size())
        return;
    const SAction &action = m_actions[static_cast<std::size_t>(step.action)];
    // Once the action's time is up the finger stays at the end: 1.3 seconds into a 1.0 second
    // action gives 1. A zero duration skips the division and goes straight there.
    const float x = action.duration > 0.0f ? std::clamp(m_runTime / action.duration, 0.0f, 1.0f) : 1.0f;
    const CVec2 at = CurvePoint(action, x);
    if (m_touching)
        m_tutorialInput->TouchMoved(0, &g_cardTutorialTouch, 0, at.x, at.y, 1.0f);
    m_hand->SetPosition(at);
}

void CardBattleTutorialOverlay::Submit(std::int32_t kind, std::uint32_t amount, const std::string &name)
{
    SPanelAction action;
    action.kind = static_cast<SPanelAction::eKind>(kind);
    // towerId doubles as the amount: the loop action carries its money in it, while a forced card
    // sends 0 and uses the name.
    action.towerId = amount;
    action.name = name;
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    sides.opponent = m_opponent;
    sides.localSide = m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr
                          ? static_cast<std::int32_t>(m_pSystemPointers->m_pGameProfile->m_sideIndex)
                          : 0;
    SubmitPanelAction(sides, action);
}

void CardBattleTutorialOverlay::StartStep()
{
    const SStep &step = m_steps[static_cast<std::size_t>(m_stepIndex)];
    // A negative timer marks the running phase, since Process counts down only from zero or more.
    m_waitTimer = -1.0f;
    Submit(static_cast<std::int32_t>(SPanelAction::eKind::TutorialForceCard), 0, step.forcedCard);
    if (step.action >= 0 && static_cast<std::size_t>(step.action) < m_actions.size() && m_tutorialInput != nullptr)
    {
        const CVec2 start = m_actions[static_cast<std::size_t>(step.action)].points[0];
        // The variable's address identifies the finger, so began, moved and ended must all pass
        // the same one.
        m_tutorialInput->TouchBegan(0, &g_cardTutorialTouch, 0, start.x, start.y, 1.0f);
        m_touching = true;
        if (m_hand != nullptr)
            m_hand->SetShown(true);
        UpdateHand();
        return;
    }
    if (m_hand != nullptr)
        m_hand->SetShown(false);
}

void CardBattleTutorialOverlay::EndStep()
{
    const SStep &ended = m_steps[static_cast<std::size_t>(m_stepIndex)];
    if (ended.action >= 0 && static_cast<std::size_t>(ended.action) < m_actions.size() && m_tutorialInput != nullptr)
    {
        const CVec2 end = m_actions[static_cast<std::size_t>(ended.action)].points[3];
        // Lifts the finger at the path's exact end, even if no frame had landed there, so the drop
        // is on target.
        m_tutorialInput->TouchEnded(0, &g_cardTutorialTouch, 0, end.x, end.y);
        m_touching = false;
    }
    const std::int64_t previous = m_stepIndex;
    m_runTime = 0.0f;
    m_stepIndex = ended.next;
    QFAnalytics::Instance()->SetCustomValue(kCardActiveAction, std::to_string(m_stepIndex));
    ShowCaption();
    const SStep &next = m_steps[static_cast<std::size_t>(m_stepIndex)];
    m_waitTimer = next.wait;
    // Going to the same or an earlier step, such as 6 to 2, means a loop. This branch runs on each
    // loop, so the money is sent again each time.
    if (m_stepIndex <= previous)
    {
        QFAnalytics::Instance()->SetCustomValue(kCardLooped, "YES");
        Submit(static_cast<std::int32_t>(SPanelAction::eKind::TutorialLoop), kLoopMoney, std::string());
        const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
        // The lock time is added to the step's own wait: 2 and 3 seconds would hold the next drag
        // back for 5.
        m_waitTimer = (rules != nullptr ? rules->m_values.cardTrashLockDurationSecs : 0.0f) + next.wait;
        if (m_buttonPop != nullptr)
            m_buttonPop->PopIn();
        if (m_button != nullptr)
            m_button->SetDisabled(false);
    }
    if (m_hand != nullptr)
        m_hand->SetShown(false);
}

// A frame does one thing, waiting, starting, running or ending, and leftover time is not carried
// over. The caption is set when the previous step ends, so a wait of 3 and a run of 1.5 seconds
// show it for about 4.5.
void CardBattleTutorialOverlay::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    if (m_tutorialInput != nullptr)
        m_tutorialInput->EndFrame();
    m_root.ProcessAll(dt);
    if (m_steps.empty() || m_stepIndex < 0 || static_cast<std::size_t>(m_stepIndex) >= m_steps.size())
        return;
    if (m_waitTimer >= 0.0f)
    {
        m_waitTimer -= dt;
        if (m_waitTimer > 0.0f)
            return;
        StartStep();
        return;
    }
    // Tested before adding, so a step with run time 0 still runs for one frame and ends on the
    // next.
    if (m_runTime <= m_steps[static_cast<std::size_t>(m_stepIndex)].runTime)
    {
        m_runTime += dt;
        UpdateHand();
        return;
    }
    EndStep();
}

void CardBattleTutorialOverlay::HandleInput(const GameTime &)
{
    // A press held for its flash is acted on when that finishes; new presses are not processed
    // until then.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        HandleButton(finished->GetName());
        return;
    }
    if (!m_pending.IsHolding())
        ProcessButtons(this);
}

void CardBattleTutorialOverlay::Draw() { m_root.Render(true); }

bool CardBattleTutorialOverlay::HandleBackButton()
{
    if (m_button == nullptr || m_button->IsDisabled())
        return false;
    SButtonCB record = PopupParts::ClickRecord();
    ButtonPressed(m_button, record);
    return true;
}

void CardBattleTutorialOverlay::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && !PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
}

void CardBattleTutorialOverlay::HandleButton(const std::string &name)
{
    if (name != kButtonName || m_pSystemPointers == nullptr || m_pSystemPointers->m_pEventManager == nullptr)
        return;
    // Goes through the event rather than calling Leave, so other observers hear of the loss;
    // reason 2 brings it back to this screen's own handler, which leaves.
    m_pSystemPointers->m_pEventManager->SendEvent(new CLostGameEvent(kQuitReason, 0, 0, std::string(), false));
}

void CardBattleTutorialOverlay::MarkSeen()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->SetFeatureSeen(kSeenFlag, 1);
    profile->MarkDirty();
    if (profile->IsSavable())
        profile->SaveIfDirty(m_pSystemPointers->m_pFileIO, nullptr);
}

void CardBattleTutorialOverlay::Leave()
{
    if (m_match != nullptr)
        m_match->ReturnToMenu(false, false);
}

void CardBattleTutorialOverlay::HandleEvent(CWonGameEvent *, bool &)
{
    // MarkSeen still reads members after Leave, so ReturnToMenu must not destroy this screen
    // before the handler returns.
    Leave();
    MarkSeen();
}

void CardBattleTutorialOverlay::HandleEvent(CLostGameEvent *event, bool &)
{
    // Other reasons do not leave the match from here, but the tutorial is marked as seen whatever
    // the reason.
    if (event != nullptr && (event->m_reason == 2 || event->m_reason == 4))
        Leave();
    MarkSeen();
}
