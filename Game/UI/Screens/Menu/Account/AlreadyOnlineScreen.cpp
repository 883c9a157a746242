/*
 * Repeats an online check on a countdown until the account is free for this session. Process
 * drives it: m_remaining runs down from m_limit, is -1 while an answer is awaited, and is set back
 * to m_limit by whichever path ends the check. CheckOnline turns back at once without a network,
 * otherwise it sends the request, and OnCheckOnlineCompleted closes the popup or lets the next
 * round begin. m_alive ties the callback to the screen's life and has to go before the request
 * module. The back button opens a quit question whose answer returns through ButtonPressed.
 */
#include "Game/UI/Screens/Menu/Account/AlreadyOnlineScreen.h"

#include "BaseApplication/AppClass.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Input/Input.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <cstdio>

namespace
{
constexpr const char *kOnlineTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kOnlineBodyFont = "verodizu_24";
constexpr float kOnlineConfirmationPriority = -10.0f;
constexpr const char *kOnlineConfirmQuit = "ConfirmYesQuit";

// A function-local static is built on first use, so the hook can be set at any time, even during
// static initialisation. All screens share it.
CAlreadyOnlineScreen::tOnlineCheck &OnlineCheck()
{
    static CAlreadyOnlineScreen::tOnlineCheck check;
    return check;
}
} // namespace

// m_alive holds the screen's address and does not own the screen; what matters is whether a
// weak_ptr to it can still be locked. The limit is read here as well, so that GetRemaining and
// GetLimit are meaningful before Init.
CAlreadyOnlineScreen::CAlreadyOnlineScreen(CGameSystemPointers *bundle)
    : CPopupScreenBase(kName, bundle), m_alive(std::make_shared<CAlreadyOnlineScreen *>(this))
{
    AddFlags(eFlag_BlocksInput);
    m_limit = m_remaining = GetRetryTimerLimit();
}

// Members are destroyed in reverse order of declaration, so m_alive goes before m_userModule, as
// in Uninit: an answer given while the module is torn down finds a dead handle.
CAlreadyOnlineScreen::~CAlreadyOnlineScreen() = default;

void CAlreadyOnlineScreen::SetOnlineCheck(tOnlineCheck check) { OnlineCheck() = std::move(check); }

float CAlreadyOnlineScreen::GetRetryTimerLimit()
{
    float seconds = 0.0f;
    std::string error;
    if (!CZorbsXR9Game::ReadAlwaysOnlineSetting(QXSKUSettings::Instance().GetSettings(), "check_timer_seconds", seconds,
                                                error))
    {
        if (!error.empty())
            QX_PRINT("f32 (anonymous namespace)::get_retry_timer_limit(): %s", error.c_str());
        // Drops whatever a failed read may have left behind, so that the default applies.
        seconds = 0.0f;
    }
    // A setting of 30 gives 30 seconds, while 0 or -5 gives 10, so checks cannot follow one
    // another without a pause.
    return seconds > 0.0f ? seconds : kDefaultRetrySeconds;
}

void CAlreadyOnlineScreen::SetTexts()
{
    // A missing app object counts as no connection. The choice is made anew on each call, so the
    // message can change between rounds as the network comes and goes.
    const bool connected = m_pApp != nullptr && m_pApp->GetConnectivity() != 0;
    if (m_title != nullptr)
        m_title->SetText(connected ? "ALREADY ONLINE!" : "NOT CONNECTED!");
    if (m_body != nullptr)
        m_body->SetText(connected ? "You appear to be signed in on another device. Please close Zorbs TD Vorn on the "
                                    "other device to proceed."
                                  : "Unable to detect an internet connection, please connect to a network and try "
                                    "again.");
}

void CAlreadyOnlineScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    for (const char *font : {kOnlineTitleFont, kOnlineBodyFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, AccountPopupParts::kButtonSheet);
    CCompoundSprite *dialog = AccountPopupParts::AddCompound(m_pTextureManager, *m_contentRoot,
                                                             AccountPopupParts::kDialogFolder,
                                                             AccountPopupParts::kDialogFile);
    const float w = dialog->GetScaledWidth();
    const float h2 = dialog->GetScaledHeight() * 0.5f;
    m_title = AccountPopupParts::AddText(m_pFontManager, *dialog, kOnlineTitleFont, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_TOP, 0.0f, 17.0f - h2);
    // Starting at -0.4 w and wrapping at 0.8 w leaves a tenth of the width free on both sides:
    // with w = 400 the text runs from -160 to 160.
    m_body = AccountPopupParts::AddText(m_pFontManager, *dialog, kOnlineBodyFont, std::string(), SPRITE_ALIGNMENT_LEFT,
                                        SPRITE_ALIGNMENT_CENTRE, -0.4f * w, 5.0f);
    m_body->SetWrapWidth(true, 0.8f * w);
    m_body->SetColour(CRGBA(255, 255, 255, 255));
    // Fills the title and body created empty above, so it has to come after both.
    SetTexts();
    m_limit = m_remaining = GetRetryTimerLimit();
    char retry[48];
    std::snprintf(retry, sizeof(retry), "Retrying in %d", static_cast<int>(m_remaining));
    m_retry = AccountPopupParts::AddText(m_pFontManager, *dialog, kOnlineBodyFont, retry, SPRITE_ALIGNMENT_LEFT,
                                         SPRITE_ALIGNMENT_CENTRE, -35.0f, h2 - 24.0f);
    m_spinner = AccountPopupParts::AddSpinner(m_pTextureManager, *m_retry);
    m_spinner->SetPosition(80.0f, 0.0f);
    m_spinner->SetScale(0.5f, 0.5f);
    // Stays hidden while the countdown runs; Process shows it while an answer is awaited.
    m_spinner->SetShown(false);
    RegisterText(kTitleTextName, m_title);
    RegisterText(kBodyTextName, m_body);
    RegisterText(kRetryTextName, m_retry);
    // The account plays elsewhere: this copy of the profile must not be applied.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->MarkInvalid("CAlreadyOnlineScreen::Init()");
}

void CAlreadyOnlineScreen::Uninit()
{
    // A pending check's answer must find nothing: its module goes and the handle dies.
    m_alive.reset();
    m_userModule.reset();
    for (const char *name : {kTitleTextName, kBodyTextName, kRetryTextName})
        UnregisterText(name);
    // Process, SetTexts and OnCheckOnlineCompleted test these for null, so nothing touches the
    // texts after this point.
    m_title = m_body = m_retry = nullptr;
    m_spinner = nullptr;
    CPopupScreenBase::Uninit();
}

void CAlreadyOnlineScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Once the popup is closing the countdown stops, so no further check is sent.
    if (m_retry == nullptr || GetPopupState() == ePopup_Closing)
        return;
    if (m_spinner != nullptr)
        m_spinner->SetShown(m_remaining < 0.0f);
    // A negative value means an answer is awaited: time stands still and no second check starts
    // here until m_remaining is set again.
    if (m_remaining < 0.0f)
    {
        m_retry->SetText("Retrying...");
        return;
    }
    char retry[48];
    // The cast cuts off the fraction, so 9.98 shows as 9 and the last second shows as 0.
    std::snprintf(retry, sizeof(retry), "Retrying in %d", static_cast<int>(m_remaining));
    m_retry->SetText(retry);
    m_remaining -= static_cast<float>(time.elapsed);
    if (m_remaining <= 0.0f)
    {
        // Set before the call, because CheckOnline can put m_remaining back to m_limit itself,
        // without a network or when a hook answers at once. The other order would overwrite that
        // and leave the screen waiting forever.
        m_remaining = -1.0f;
        CheckOnline();
    }
}

void CAlreadyOnlineScreen::CheckOnline()
{
    if (m_pApp == nullptr || m_pApp->GetConnectivity() == 0)
    {
        // No request goes out, so no answer will restart the countdown; it has to be done here.
        SetTexts();
        m_remaining = m_limit;
        return;
    }
    std::weak_ptr<CAlreadyOnlineScreen *> alive = m_alive;
    auto answer = [alive](const QXError *error, const QXResponseUserOnlineCheck &response) {
        if (const std::shared_ptr<CAlreadyOnlineScreen *> screen = alive.lock())
            (*screen)->OnCheckOnlineCompleted(error, response);
    };
    if (OnlineCheck())
    {
        OnlineCheck()(answer);
        return;
    }
    // Created on the first check and kept for later ones until Uninit.
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    QXMessageUserOnlineCheck request;
    request.qxapiID = QXSession::Instance()->GetUserID().qxapiID;
    m_userModule->CheckOnline(request, answer);
}

void CAlreadyOnlineScreen::OnCheckOnlineCompleted(const QXError *error, const QXResponseUserOnlineCheck &response)
{
    // Restarted before the result is examined, so an error and a session elsewhere both lead to
    // another round. On success it has no effect, as Process stops for a closing popup.
    m_remaining = m_limit;
    if (error != nullptr)
    {
        QX_PRINT("Failed to check if we're online: Code: %d\nType: %s\nReason: %s\nFix: %s", error->code,
                 error->type.c_str(), error->reason.c_str(), error->fix.c_str());
        return;
    }
    // The account is free when no session is reported or when the reported one is this session;
    // without the second test the player's own session would lock them out.
    if (!response.online.hasSession || response.online.sessionID == QXSession::Instance()->GetSessionID())
    {
        // MarkOnline belongs to the game class, so another kind of app skips it and the popup
        // still closes.
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->MarkOnline();
        if (m_retry != nullptr)
            m_retry->SetShown(false);
        SetPopupState(ePopup_Closing);
        return;
    }
    // Another session holds the account. The network may have returned since the texts were last
    // set, so they are chosen again.
    SetTexts();
}

void CAlreadyOnlineScreen::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

bool CAlreadyOnlineScreen::HandleBackButton()
{
    SConfirmationScreenData question;
    question.pButtonDelegate = this;
    question.sTitle = "Quit Zorbs TD Vorn";
    question.sText = "Are you sure you want to leave the game?";
    // HandleButton recognises the yes answer by a name that ends in this suffix, "ConfirmYesQuit".
    question.sButtonNameSuffix = kQuitAction;
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &question, 0, kOnlineConfirmationPriority);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    return true;
}

void CAlreadyOnlineScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    HandleButton(button->GetName());
}

void CAlreadyOnlineScreen::HandleButton(const std::string &name)
{
    if (name == kQuitAction)
        HandleBackButton();
    else if (name == kOnlineConfirmQuit)
        QX_PRINT("Quit requested from the already-online screen; this platform does not quit from here");
}
