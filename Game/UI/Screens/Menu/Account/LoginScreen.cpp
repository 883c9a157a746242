/*
 * Shows a dialog for creating an account, signing in or going back, and drives the login session
 * from it. A click is held in m_pending until its button has flashed; HandleInput then takes it
 * and passes it to HandleButton, which opens the session or closes the screen. A create press also
 * shows the wait layer, which blocks the buttons and the back button until a LoginCompleted event
 * hides it. That event closes the screen on an open session, or makes a second attempt if
 * m_createPending is still set.
 */
#include "Game/UI/Screens/Menu/Account/LoginScreen.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr float kLoginBackdropAlpha = 200.0f;
// The part of a social button's face its round mark takes at the right end: 11 units of radius, its middle 22
// units in from the end.
constexpr float kSocialMarkRoom = 33.0f;
constexpr const char *kConnectTitle = "Connect to Tavrock";
constexpr const char *kConnectBody =
    "Connecting to Tavrock allows you to use private match, data backup, and leaderboard features.";

// The clamp comes before the cast because converting a float outside the 16-bit range is
// undefined: -5 becomes 0 and 70000 becomes 65535. Fractions are cut, so 12.7 becomes 12.
std::uint16_t LoginOriginCoordinate(float value)
{
    return static_cast<std::uint16_t>(std::clamp(value, 0.0f, 65535.0f));
}
}

CLoginScreen::CLoginScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kLoginBackdropAlpha;
}

CLoginScreen::~CLoginScreen()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    m_pending.Clear();
    // Uninit sets these pointers to null, so after it this loop does nothing. It matters when the
    // screen is destroyed without Uninit.
    for (CFlashingButton *button : m_buttons)
        if (button != nullptr)
            RemoveButton(button);
}

void CLoginScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, AccountPopupParts::kButtonSheet);
    m_dialog = AccountPopupParts::AddCompound(m_pTextureManager, *m_contentRoot, AccountPopupParts::kDialogFolder,
                                              AccountPopupParts::kDialogFile);
    const float w2 = m_dialog->GetScaledWidth() * 0.5f;
    const float h2 = m_dialog->GetScaledHeight() * 0.5f;
    struct SLoginButton
    {
        const char *name;
        const char *folder;
        const char *file;
        const char *label;
        float labelX;
        // Centred on the face left of its round mark, else at labelX.
        bool centred;
    };
    // The order counts: the loop below picks each x by index, not by name, so moving a row moves
    // its button.
    const SLoginButton layout[3] = {
        {kCreateName, "Assets/JSON/UILayout/Lobby Screen/", "socialnet_button.json", "CREATE", 0.0f, true},
        {kSignInName, "Assets/JSON/UILayout/Lobby Screen/", "socialnet_button.json", "SIGN IN", 0.0f, true},
        {kBackName, "Assets/JSON/UILayout/Main Menu/", "back_button.json", "BACK", 22.0f, false},
    };
    for (int i = 0; i < 3; ++i)
    {
        CFlashingButton *button = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, layout[i].folder,
                                                                 layout[i].file, layout[i].name, this);
        m_dialog->AddChild(button);
        AddButton(button);
        const float b2 = button->GetScaledWidth() * 0.5f;
        // The outer buttons stick out 20 units past the dialog's sides. With w2 200 and b2 50,
        // create sits at x 170 and reaches 220, back sits at -170 and reaches -220, and sign-in
        // stays in the middle.
        const float x = i == 0 ? w2 - b2 + 20.0f : i == 1 ? 0.0f : b2 - w2 - 20.0f;
        button->SetPosition(PopupParts::Snap(x), PopupParts::Snap(h2));
        CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *button, PopupParts::kTitleFont,
                                                        layout[i].label, SPRITE_ALIGNMENT_CENTRE,
                                                        SPRITE_ALIGNMENT_BOTTOM, layout[i].labelX, 5.0f);
        if (layout[i].centred)
            PopupParts::CentreCaption(*label, *button, PopupParts::kCaptionMargin, kSocialMarkRoom);
        RegisterText(layout[i].name, label);
        m_buttons[i] = button;
    }
    RegisterText("title", AccountPopupParts::AddText(m_pFontManager, *m_dialog, PopupParts::kTitleFont, kConnectTitle,
                                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, 0.0f,
                                                     PopupParts::Snap(17.0f - h2)));
    CTextObject *body = AccountPopupParts::AddText(m_pFontManager, *m_dialog, PopupParts::kBodyFont, kConnectBody,
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 15.0f);
    body->SetWrapWidth(true, 0.8f * m_dialog->GetScaledWidth());
    body->SetColour(CRGBA(255, 255, 255, 255));
    RegisterText("body", body);

    const SScreenMetrics *metrics = GetScreenMetrics();
    // The shade and the spinner share this parent, so one SetShown call switches both. It starts
    // hidden, and only a create press shows it.
    m_waitLayer = new CBasePositionableObject();
    m_contentRoot->AddChild(m_waitLayer);
    auto *shade = new CColouredQuad(0.0f, 0.0f, static_cast<float>(metrics->fullLogicalWidth),
                                    static_cast<float>(metrics->logicalHeight));
    shade->SetColourRGBA(0, 0, 0, 150, CColouredQuad::kAllCorners);
    m_waitLayer->AddChild(shade);
    AccountPopupParts::AddSpinner(m_pTextureManager, *m_waitLayer);
    m_waitLayer->SetShown(false);
    // Subscribed last, when the layer that HandleEvent hides already exists.
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
}

void CLoginScreen::Uninit()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    m_pending.Clear();
    // The loop takes each pointer by reference so that the null written below reaches the array.
    // The name is read for UnregisterText before the button is removed.
    for (CFlashingButton *&button : m_buttons)
    {
        if (button != nullptr)
        {
            UnregisterText(button->GetName());
            RemoveButton(button);
        }
        button = nullptr;
    }
    UnregisterText("title");
    UnregisterText("body");
    m_dialog = nullptr;
    m_waitLayer = nullptr;
    CPopupScreenBase::Uninit();
}

bool CLoginScreen::IsWaitShown() const
{
    return m_waitLayer != nullptr && m_waitLayer->IsShown();
}

void CLoginScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

// The order is the rule here. While the wait layer shows, nothing is taken. A press whose flash
// has ended is acted on next and ends the frame's input, since it may have closed the screen or
// shown the wait layer. New presses are polled only when none is held, so two can't overlap.
void CLoginScreen::HandleInput(const GameTime &)
{
    if (IsWaitShown())
        return;
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        HandleButton(finished);
        return;
    }
    if (!m_pending.IsHolding())
        ProcessButtons(this);
}

bool CLoginScreen::HandleBackButton()
{
    if (!IsWaitShown())
        SetPopupState(ePopup_Closing);
    // True is returned even during a wait, when the press changes nothing.
    return true;
}

void CLoginScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // When the button is not held for a flash, the press is acted on at once; otherwise
    // HandleInput picks it up later.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void CLoginScreen::SetOriginFrom(CBaseButton *button)
{
    // A button that is not a positionable object leaves the session's origin unchanged.
    auto *placed = dynamic_cast<CBasePositionableObject *>(button);
    if (placed == nullptr)
        return;
    const CVec3 at = placed->GetWorldPosition();
    QXSession::Instance()->SetUIOrigin(LoginOriginCoordinate(at.x), LoginOriginCoordinate(at.y));
}

void CLoginScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    if (button->GetName() == kCreateName)
    {
        // The flag and the wait layer are set before Open, so a completion that arrives during the
        // call already finds them. Sign-in sets neither, so the dialog keeps taking input during
        // that attempt.
        m_createPending = true;
        m_waitLayer->SetShown(true);
        SetOriginFrom(button);
        QXSession::Instance()->Open(false, true, false);
    }
    else if (button->GetName() == kSignInName)
    {
        SetOriginFrom(button);
        QXSession::Instance()->Open(true, true, false);
    }
    else
        SetPopupState(ePopup_Closing);
}

// A create attempt that ends without an open session is followed by one attempt with the arguments
// of the sign-in button. The flag is cleared before that Open, so if it fails too, the next event
// finds false and the dialog simply stays up with its buttons usable. A failed sign-in press ends
// the same way, without a second attempt.
void CLoginScreen::HandleEvent(LoginCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    if (m_waitLayer != nullptr)
        m_waitLayer->SetShown(false);
    if (event->m_State == QXSessionStateOpen)
    {
        m_createPending = false;
        SetPopupState(ePopup_Closing);
        return;
    }
    if (m_createPending)
    {
        m_createPending = false;
        QXSession::Instance()->Open(true, true, false);
    }
}
