// The disconnect pop-up over a match: reconnection attempts, the count of seconds left and the loss it decides.
#include "Game/UI/Screens/Match/DisconnectScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"

#include <limits>

namespace
{
// Builds and runs a modal pop-up shown while a player's connection is down. Init and RefreshUI lay
// out the box, and Process then drives each step: it checks the local deadline, updates the status
// and countdown, and acts on a finished button press. Network events and OnDisconnect change the
// message or end the match in between. Paths that lose the match go through ForceLoss, which posts
// the loss once. The disconnect helper supplies connection states and deadlines, and the widget
// pointers are null whenever no box is built.
constexpr const char *kDisconnectFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kDisconnectBox = "confirmation_box.json";
constexpr const char *kDisconnectOk = "ingame_ok_button.json";
constexpr const char *kDisconnectNo = "ingame_no_button.json";
// Serves both as the lookup key in the localisation tables and as the English pattern when they
// hold no text for it.
constexpr const char *kDisconnectTimeKey = "Time remaining: %u";
constexpr const char *kDisconnectSync = "sync...";
constexpr float kDisconnectBoxScale = 1.1f;
constexpr float kDisconnectButtonGap = 20.0f;
constexpr float kDisconnectMessageScale = 0.9f;
constexpr int kDisconnectGroup = 0;
constexpr unsigned kDisconnectBackEnds = 2;
constexpr std::uint32_t kDisconnectLossReason = 3;
// Player index 0 is the local side here and in m_who. The helper's connection calls take a bool
// instead, where false is local and true the opponent.
constexpr std::int32_t kDisconnectLocal = 0;

// The remaining seconds as an unsigned count, truncated, saturating at the largest value.
std::uint32_t DisconnectSeconds(float remaining)
{
    // The negated comparison also catches NaN, which compares false with everything, so it
    // saturates too. Converting a float beyond the unsigned range would be undefined, hence the
    // test before the cast. For example, 12.9 gives 12 and 5e9 gives 4294967295.
    if (!(remaining < static_cast<float>(std::numeric_limits<std::uint32_t>::max())))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(remaining);
}

// An empty string clears the label once connected, while null for an unlisted status tells
// UpdateStatus to leave the label as it is.
const char *DisconnectStatusText(eConnectionStatus status)
{
    switch (status)
    {
    case eConnectionStatus_NotConnected:
    case eConnectionStatus_Disconnected:
        return CDisconnectScreen::kWaitingText;
    case eConnectionStatus_Connecting:
        return "Reconnecting...";
    case eConnectionStatus_Connected:
        return "";
    case eConnectionStatus_ConnectionFailed:
        return "Failed to reconnect, retrying...";
    default:
        return nullptr;
    }
}
} // namespace

CDisconnectScreen::CDisconnectScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    if (CEventManager *events = bundle != nullptr ? bundle->m_pEventManager : nullptr)
    {
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(events);
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(events);
    }
}

// Each observer is unsubscribed from the manager it recorded itself, so this does not depend on
// the system pointers. The held press is dropped before the buttons are deregistered.
CDisconnectScreen::~CDisconnectScreen()
{
    using tReconnected = CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>;
    using tGone = CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>;
    tReconnected::Unsubscribe(tReconnected::GetSubscribedManager());
    tGone::Unsubscribe(tGone::GetSubscribedManager());
    m_pending.Clear();
    if (m_okButton != nullptr)
        RemoveButton(m_okButton);
    if (m_quitButton != nullptr)
        RemoveButton(m_quitButton);
}

// True when the loss is already decided, either forced or by the local player's disconnect limit.
// A true result also guarantees that the system pointers and the helper exist, which callers rely
// on when they use them unchecked.
bool CDisconnectScreen::IsLoseState() const
{
    const CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    return helper != nullptr && (helper->IsForcedLoss() || helper->HasExceededDisconnectLimit(kDisconnectLocal));
}

// Call only after IsLoseState returned true, since the helper is used without a check. When both
// causes hold, the forced text wins.
const char *CDisconnectScreen::LoseMessage() const
{
    const CDisconnectHelper *helper = m_pSystemPointers->m_pDisconnectHelper;
    return helper->IsForcedLoss() ? kForcedText : kLimitText;
}

void CDisconnectScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Data of another type, or null, leaves m_who at its earlier value. It has to be set before
    // RefreshUI, which picks the message by it.
    if (const auto *record = dynamic_cast<const SDisconnectScreenData *>(data))
        m_who = record->who;
    RefreshUI();
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    CDisconnectTracker *tracker = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectTracker : nullptr;
    if (IsLoseState())
    {
        // A forced loss alone logs nothing here; the event is sent only when the local limit was
        // exceeded.
        if (helper->HasExceededDisconnectLimit(kDisconnectLocal))
        {
            AnalyticsEventBuilder limit("disconnectLimitHit");
            limit.AddAnalyticsInt("limit", static_cast<int>(helper->GetSettings().disconnectLimit));
            QFAnalytics::Instance()->LogEvent(limit, true, kDisconnectGroup, kDisconnectBackEnds);
        }
        ForceLoss();
        if (tracker != nullptr)
            tracker->OnPlayerDisconnected("Lose");
    }
    else if (tracker != nullptr)
    {
        if (m_who != kDisconnectLocal)
            tracker->OnOpponentDisconnected("Wait for Reconnect");
        else
            tracker->OnPlayerDisconnected("Reconnecting");
    }
}

// Tears down whatever RefreshUI built and can run when nothing exists. The held press is cleared
// and the buttons are deregistered first, because deleting the box's children destroys the buttons
// they refer to.
void CDisconnectScreen::RemoveWidgets()
{
    m_pending.Clear();
    for (CFlashingButton **button : {&m_okButton, &m_quitButton})
        if (*button != nullptr)
            RemoveButton(*button);
    if (m_box != nullptr)
    {
        m_box->DeleteChildren();
        if (m_contentRoot)
            m_contentRoot->RemoveChild(m_box);
        delete m_box;
    }
    // The labels and buttons were children of the box and are gone with it. Null pointers make
    // UpdateTimeRemaining, UpdateStatus and OnDisconnect return early until a new box is built.
    m_box = nullptr;
    m_okButton = nullptr;
    m_quitButton = nullptr;
    m_timeText = nullptr;
    m_messageText = nullptr;
    m_statusText = nullptr;
}

// Rebuilds the whole box from the current state, so it serves both the first layout and a later
// refresh. Without a content root it stops after the teardown, leaving no widgets.
void CDisconnectScreen::RefreshUI()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    RemoveWidgets();
    if (!m_contentRoot)
        return;
    const bool lose = IsLoseState();
    SCompoundSprite *boxDefinition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kDisconnectFolder, kDisconnectBox) : nullptr;
    m_box = new CCompoundSprite(CVec2(), boxDefinition, nullptr);
    m_box->SetScale(kDisconnectBoxScale, kDisconnectBoxScale);
    m_contentRoot->AddChild(m_box);
    const float halfWidth = m_box->GetScaledWidth() * 0.5f;
    const float halfHeight = m_box->GetScaledHeight() * 0.5f;

    // Makes a button on one side of the box's lower edge: side 1 is right, -1 is left. With a half
    // width of 200 and a half button of 50, x is 200 - 50 + 20 = 170 or -170, so the button
    // reaches 20 past the box's edge.
    const auto makeButton = [this, halfWidth, halfHeight](const char *file, const char *name, float side,
                                                          const char *caption, float captionX)
    {
        CFlashingButton *button =
            PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kDisconnectFolder, file, name, this);
        m_box->AddChild(button);
        AddButton(button);
        const float halfButton = button->GetScaledWidth() * 0.5f;
        button->SetPosition(PopupParts::Snap(side * (halfWidth - halfButton + kDisconnectButtonGap)),
                            PopupParts::Snap(halfHeight));
        CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, caption,
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        label->SetPosition(captionX, 5.0f);
        button->AddChild(label);
        return button;
    };
    m_okButton = makeButton(kDisconnectOk, "Ok", 1.0f, "OK", -25.0f);
    m_quitButton = makeButton(kDisconnectNo, "Quit", -1.0f, "Quit", 25.0f);
    // Quit starts disabled; Process enables it when the helper reports that the opponent's quit
    // time has expired.
    m_quitButton->SetDisabled(true);

    m_timeText = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, "", SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE);
    m_timeText->SetPosition(0.0f, 20.0f);
    m_box->AddChild(m_timeText);
    m_statusText = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, kWaitingText, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE);
    m_statusText->SetPosition(0.0f, 35.0f);
    m_box->AddChild(m_statusText);
    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "DISCONNECTED!",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetPosition(0.0f, PopupParts::Snap(20.0f - halfHeight));
    m_box->AddChild(title);

    // The lose message does not depend on m_who, so the index is checked only outside the lose
    // state. An index above 1 still gets the opponent text below.
    if (!lose && m_who > 1)
        QXAssert(false, "Invalid player when trying to reconnect");
    m_messageText = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, "", SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    m_messageText->SetScale(kDisconnectMessageScale, kDisconnectMessageScale);
    m_messageText->SetWrapWidth(true, kDisconnectMessageScale * m_box->GetScaledWidth());
    m_box->AddChild(m_messageText);
    m_messageText->SetText(lose ? LoseMessage() : (m_who == kDisconnectLocal ? kLocalText : kOpponentText));
    // Has to follow the creation of both buttons and all three labels, as ApplyLoseState uses them
    // unchecked.
    ApplyLoseState(lose);
    RegisterText("time", m_timeText);
    RegisterText("message", m_messageText);
    RegisterText("status", m_statusText);
    UpdateTimeRemaining();
}

// Switches between waiting and lost. When lost, OK becomes usable, the countdown and status
// disappear and the message moves to the centre; while waiting, the message sits at -10 to leave
// room for the labels at 20 and 35.
void CDisconnectScreen::ApplyLoseState(bool lose)
{
    m_okButton->SetDisabled(!lose);
    m_timeText->SetShown(!lose);
    m_statusText->SetShown(!lose);
    m_messageText->SetPosition(0.0f, lose ? 0.0f : -10.0f);
}

void CDisconnectScreen::UpdateTimeRemaining()
{
    const CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    if (m_timeText == nullptr || helper == nullptr)
        return;
    const bool localConnected = helper->IsPlayerConnected(false);
    const bool remoteConnected = helper->IsPlayerConnected(true);
    if (localConnected && remoteConnected)
    {
        m_timeText->SetText(kDisconnectSync);
        return;
    }
    // The opponent's deadline counts only while the local player is connected. If both are down,
    // the local one is shown.
    const double deadline = localConnected ? helper->GetOpponentResumeDeadline() : helper->GetLocalResumeDeadline();
    // Subtracting as doubles before narrowing keeps precision when the running time is large. A
    // deadline of 100.0 at time 87.4 leaves 12.6, shown as 12.
    const auto remaining = static_cast<float>(deadline - helper->GetTotalRunningTime());
    // A passed deadline shows the sync text, which also keeps negative values away from the
    // unsigned conversion.
    if (remaining < 0.0f)
    {
        m_timeText->SetText(kDisconnectSync);
        return;
    }
    const std::uint32_t seconds = DisconnectSeconds(remaining);
    // The flag limits the report to one, since this runs on every open step and a saturated count
    // would otherwise log repeatedly.
    if (seconds == std::numeric_limits<std::uint32_t>::max() && !m_maxTimeReported)
    {
        m_maxTimeReported = true;
        AnalyticsEventBuilder error("dcMaxTimeError");
        error.AddAnalyticsInt("isLocalConnected", localConnected ? 1 : 0)
            .AddAnalyticsInt("isRemoteConected", remoteConnected ? 1 : 0)
            .AddAnalyticsInt("localDcCount", static_cast<int>(helper->GetDisconnectCount(0)))
            .AddAnalyticsInt("remoteDcCount", static_cast<int>(helper->GetDisconnectCount(1)));
        QFAnalytics::Instance()->LogEvent(error, true, kDisconnectGroup, kDisconnectBackEnds);
        QXAssert(false, "fTimeRemaining is max for some reason");
    }
    // The count goes as an int: the checked formatter prints it back under "%u".
    const std::vector<LocFormat::SArgument> args{LocFormat::SArgument(static_cast<int>(seconds))};
    // A table without the text shows the English one (an empty pattern would show nothing).
    const CLoc *loc = m_pSystemPointers->m_pLoc;
    // A null table also yields an empty string, so the choice below reaches loc only when it is
    // non-null.
    const std::string translated = loc != nullptr ? loc->GetText(kDisconnectTimeKey) : std::string();
    m_timeText->SetText(translated.empty() ? LocFormat::FormatArguments(kDisconnectTimeKey, args)
                                           : loc->FormatChecked(kDisconnectTimeKey, translated, args));
}

void CDisconnectScreen::UpdateStatus()
{
    const CLegacyNetworkQueue *queue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr;
    if (queue == nullptr || m_statusText == nullptr)
        return;
    if (const char *text = DisconnectStatusText(queue->GetConnectionStatus()))
        m_statusText->SetText(text);
}

// Init, OnDisconnect, a failed reconnection, an expired local deadline and the Quit button can all
// end up here, some of them in succession.
void CDisconnectScreen::ForceLoss()
{
    if (m_lossPosted || m_pSystemPointers == nullptr)
        return;
    // Set before the calls below, so a nested or later call cannot post a second loss.
    m_lossPosted = true;
    if (CLegacyNetworkQueue *queue = m_pSystemPointers->m_pNetworkQueue)
        queue->Disconnect(false);
    // A running game screen is resumed before the loss event is sent; without one, the event still
    // goes out.
    if (CScreenManager *manager = m_pSystemPointers->m_pScreenManager)
        if (auto *game = dynamic_cast<CGameScreen *>(manager->FindChildScreen("GameScreen")))
            game->ResumeGame();
    if (CEventManager *events = m_pSystemPointers->m_pEventManager)
        events->SendEvent(new CLostGameEvent(kDisconnectLossReason, 0, 0, std::string(), false));
}

// Handles another drop of the local player while the box is already built; other players are
// ignored. Either the waiting texts return, or the loss is posted at once with Quit disabled.
void CDisconnectScreen::OnDisconnect(std::int32_t who)
{
    if (who != kDisconnectLocal || m_okButton == nullptr)
        return;
    const bool lose = IsLoseState();
    ApplyLoseState(lose);
    m_messageText->SetText(lose ? LoseMessage() : kLocalText);
    CDisconnectTracker *tracker = m_pSystemPointers->m_pDisconnectTracker;
    if (!lose)
    {
        if (tracker != nullptr)
            tracker->OnPlayerDisconnected("Reconnecting");
        return;
    }
    // The helper needs no check here, because lose is true only when it exists.
    if (m_pSystemPointers->m_pDisconnectHelper->HasExceededDisconnectLimit(kDisconnectLocal))
    {
        AnalyticsEventBuilder limit("disconnectLimitHit");
        limit.AddAnalyticsInt("limit", 1);
        QFAnalytics::Instance()->LogEvent(limit, true, kDisconnectGroup, kDisconnectBackEnds);
    }
    m_quitButton->SetDisabled(true);
    ForceLoss();
    if (tracker != nullptr)
        tracker->OnPlayerDisconnected("Lose");
}

// Success 0 closes the pop-up and loses the match. Otherwise the local player is marked connected
// first, and what follows depends on whether the match waits to resume and on the opponent's
// recorded state.
void CDisconnectScreen::OnReconnectedMatch(const SReconnectedMatch &record)
{
    if (record.Success == 0)
    {
        SetPopupState(ePopup_Closing);
        ForceLoss();
        return;
    }
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    if (helper == nullptr)
        return;
    CDisconnectTracker *tracker = m_pSystemPointers->m_pDisconnectTracker;
    helper->OnPlayerConnected(false);
    if (record.WaitForResume != 0)
    {
        if (tracker != nullptr)
            tracker->OnPlayerConnected("Wait for Resume");
        // With the opponent already recorded as connected there is nobody left to wait for, so the
        // message stays unchanged.
        if (helper->IsPlayerConnected(true))
            return;
        helper->OnPlayerConnected(true);
        if (tracker != nullptr)
            tracker->OnOpponentConnected("Wait for Resume");
    }
    else
    {
        if (tracker != nullptr)
            tracker->OnPlayerConnected("Wait for Reconnect");
        // The match is not waiting to resume although the opponent was recorded as connected, so
        // the game screen is told that the opponent has disconnected.
        if (helper->IsPlayerConnected(true))
            if (CScreenManager *manager = m_pSystemPointers->m_pScreenManager)
                if (auto *game = dynamic_cast<CGameScreen *>(manager->FindChildScreen("GameScreen")))
                    game->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
    }
    if (m_messageText != nullptr)
        m_messageText->SetText(kOpponentText);
}

void CDisconnectScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *, bool &)
{
    OnOpponentDisconnectGone();
}

void CDisconnectScreen::HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *event, bool &)
{
    if (event != nullptr && event->GetRecord() != nullptr)
        OnReconnectedMatch(*event->GetRecord());
}

// The press is only held here. Process acts on it when m_pending hands the button back as
// finished.
void CDisconnectScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pending.Hold(flashing);
}

void CDisconnectScreen::HandleInput(const GameTime &)
{
    // No buttons are processed while a press is held, so a second press cannot interfere with the
    // first.
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

void CDisconnectScreen::OnAppBecomeActive()
{
    // RefreshUI starts using the sheet again, so the earlier use is released first to keep the two
    // balanced.
    StopUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    RefreshUI();
}

void CDisconnectScreen::Process(const GameTime &time)
{
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    if (GetPopupState() == ePopup_Open && helper != nullptr)
    {
        // Reaching the local deadline exactly already counts as expired: 0.0 seconds left closes
        // the pop-up and loses the match.
        if (!helper->IsPlayerConnected(false) &&
            helper->GetLocalResumeDeadline() - helper->GetTotalRunningTime() <= 0.0)
        {
            SetPopupState(ePopup_Closing);
            ForceLoss();
        }
        else
        {
            if (m_quitButton != nullptr)
                m_quitButton->SetDisabled(!helper->HasOpponentQuitTimeExpired());
            UpdateStatus();
        }
    }
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    if (m_closeRequested && GetPopupState() == ePopup_Open)
    {
        SetPopupState(ePopup_Closing);
        return;
    }
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        // OK and Quit both close the pop-up, but only Quit posts a loss. In the lose state, where
        // OK is enabled, the loss has already been posted.
        SetPopupState(ePopup_Closing);
        if (finished == m_quitButton)
            ForceLoss();
        return;
    }
    // The state is read again because the steps above may have closed the pop-up. The helper
    // advances before the label is updated, so the countdown uses its latest figures.
    if (GetPopupState() == ePopup_Open && helper != nullptr)
    {
        helper->Process(time);
        UpdateTimeRemaining();
    }
}
