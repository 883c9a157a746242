/*
 * Builds a confirmation popup from a box, two or three flashing buttons, a title and a message,
 * then turns button presses into actions. A press goes through ButtonPressed, which either hands
 * it to the pending click or runs HandleButton at once; a held press reaches the same HandleButton
 * from Process when its flash is over. Buttons are told apart by name, and those names also key
 * their labels in the text registry. The third button exists only under a condition checked in
 * Init, so code that touches it tests the pointer first. Its sign-in is answered later by the
 * LoginCompleted handler.
 */
#include "Game/UI/Screens/Match/TutorialQuitConfirmationScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Networking/QXAPI/QXSession.h"

#include <cmath>

namespace
{
const CRGBA kQuitTitleColour(255, 222, 0, 255);
// Distance by which the outer edges of YES and NO stand out past the sides of the box.
constexpr float kQuitButtonReach = 40.0f;
constexpr float kQuitTitleDrop = 10.0f;
constexpr float kQuitTextWidth = 0.9f;
constexpr float kAlertPriority = -10.0f;
constexpr float kBlockingPriority = -20.0f;
constexpr const char *kBlockingScreen = "QXLoginInputBlockingScreen";
} // namespace

CTutorialQuitConfirmationScreen::CTutorialQuitConfirmationScreen(CGameSystemPointers *bundle)
    : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// Covers destruction without a prior Uninit; after Uninit the three pointers are null and the loop
// does nothing.
CTutorialQuitConfirmationScreen::~CTutorialQuitConfirmationScreen()
{
    m_pending.Clear();
    for (CFlashingButton *button : {m_yes, m_no, m_playedBefore})
        if (button != nullptr)
            RemoveButton(button);
}

const char *CTutorialQuitConfirmationScreen::MessageFor(std::uint64_t played, std::uint64_t battleScore)
{
    return played != 0 || battleScore != 0 ? kReturningText : kNewPlayerText;
}

// The button becomes a child of the box and is added to the screen's input list, which is why
// teardown has to remove it there. The label is registered under the button's own name, so Uninit
// can unregister it with the same constant.
CFlashingButton *CTutorialQuitConfirmationScreen::MakeButton(const char *layout, const char *name, const char *label,
                                                             const CVec2 &labelAt)
{
    CFlashingButton *button =
        PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kLayoutFolder, layout, name, this);
    m_box->AddChild(button);
    AddButton(button);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, label, SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_BOTTOM);
    text->SetColour(kQuitTitleColour);
    text->SetPosition(labelAt);
    button->AddChild(text);
    RegisterText(name, text);
    return button;
}

void CTutorialQuitConfirmationScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);

    SCompoundSprite *box =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kBoxLayout) : nullptr;
    m_box = new CCompoundSprite(CVec2(), box, nullptr);
    m_contentRoot->AddChild(m_box);
    // Measured after the box has joined the content root, so the accumulated scale includes its
    // parents. The half sizes place the buttons and title relative to the box's centre.
    const CVec2 scale = m_box->GetAccumulatedScale();
    const float hw = m_box->GetWidth() * 0.5f * scale.x;
    const float hh = m_box->GetHeight() * 0.5f * scale.y;
    const float width = m_box->GetWidth() * scale.x;

    m_yes = MakeButton(kYesLayout, kYes, "YES", CVec2(-25.0f, 5.0f));
    // With a half width of 200 and a button 100 wide, the centre lands at 200 - 50 + 40 = 190
    // before snapping; NO mirrors this at -190.
    m_yes->SetPosition(PopupParts::Snap(hw - m_yes->GetScaledWidth() * 0.5f + kQuitButtonReach), PopupParts::Snap(hh));
    const float yesInsets[4] = {-24.0f, 0.0f, 0.0f, -5.0f};
    m_yes->SetHitRect(yesInsets);

    m_no = MakeButton(kNoLayout, kNo, "NO", CVec2(25.0f, 5.0f));
    m_no->SetPosition(PopupParts::Snap(m_no->GetScaledWidth() * 0.5f - hw - kQuitButtonReach), PopupParts::Snap(hh));
    const float noInsets[4] = {0.0f, -24.0f, 0.0f, -5.0f};
    m_no->SetHitRect(noInsets);

    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool played =
        profile != nullptr && (static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) & kPlayedBit) != 0;
    // Offered only while the session is not open and the profile lacks the played bit; a missing
    // profile counts as not played. Otherwise m_playedBefore stays null.
    if (QXSession::Instance()->GetState() != QXSessionStateOpen && !played)
    {
        m_playedBefore = MakeButton(kPlayedBeforeLayout, kPlayedBefore, "I'VE PLAYED BEFORE", CVec2(0.0f, 42.0f));
        m_playedBefore->SetPosition(0.0f, PopupParts::Snap(hh));
        const float insets[4] = {-24.0f, -24.0f, 0.0f, 0.0f};
        m_playedBefore->SetHitRect(insets);
    }

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, kTitle, SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_TOP);
    title->SetColour(kQuitTitleColour);
    title->SetPosition(0.0f, PopupParts::Snap(kQuitTitleDrop - hh));
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    // Without a profile both counts are 0, which selects the new player text.
    const char *text = MessageFor(profile != nullptr ? profile->m_levels.Played : 0,
                                  profile != nullptr ? profile->GetBattleScore() : 0);
    CTextObject *message =
        PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, text, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    // Wrapping at 0.9 of the box width and starting at -0.45 keeps the left-aligned block centred:
    // a box 400 wide gives text from -180 to 180.
    message->SetWrapWidth(true, kQuitTextWidth * width);
    message->SetPosition(-0.45f * width, 0.0f);
    m_contentRoot->AddChild(message);
    RegisterText("message", message);

    CObserver<LoginCompleted>::Subscribe(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr);
}

void CTutorialQuitConfirmationScreen::Uninit()
{
    // The pending click can refer to one of the buttons removed below, so it is dropped first.
    m_pending.Clear();
    CObserver<LoginCompleted>::Subscribe(nullptr);
    for (const char *name : {kYes, kNo, kPlayedBefore, "title", "message"})
        UnregisterText(name);
    for (CFlashingButton *button : {m_yes, m_no, m_playedBefore})
        if (button != nullptr)
            RemoveButton(button);
    // Nulling these keeps the destructor from removing the same buttons a second time.
    m_yes = m_no = m_playedBefore = nullptr;
    m_box = nullptr;
    CPopupScreenBase::Uninit();
}

void CTutorialQuitConfirmationScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished->GetName());
}

void CTutorialQuitConfirmationScreen::HandleInput(const GameTime &)
{
    // Input waits until the popup is fully open, and stops while a pressed button is still
    // flashing, so a second choice cannot overtake the first.
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    // A confirm key press uses up this frame's input, so no button is processed along with it.
    if (m_yes != nullptr && m_yes->CheckHotkey(PopupParts::kConfirmKey))
        return;
    ProcessButtons(this);
}

bool CTutorialQuitConfirmationScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return false;
    // Closes just as NO does, without sending an event.
    SetPopupState(ePopup_Closing);
    return true;
}

void CTutorialQuitConfirmationScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // A false result means the press is not being held, so its action runs now instead of from
    // Process.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CTutorialQuitConfirmationScreen::HandleButton(const std::string &name)
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (name == kNo)
    {
        SetPopupState(ePopup_Closing);
    }
    else if (name == kYes)
    {
        // The popup starts closing before the event goes out, so handlers that leave the match
        // find it already on its way out.
        SetPopupState(ePopup_Closing);
        if (events != nullptr)
            events->SendEvent(new CLostGameEvent(kQuitReason, 0, 0, std::string(), false));
    }
    else if (name == kPlayedBefore && m_playedBefore != nullptr)
    {
        CVec3 at = m_playedBefore->GetWorldPosition();
        // Negative coordinates are raised to 0 before the unsigned cast, which could not represent
        // them: -3.4 becomes 0, while 120.6 becomes 121.
        QXSession::Instance()->SetUIOrigin(static_cast<std::uint16_t>(std::max(0.0f, std::round(at.x))),
                                           static_cast<std::uint16_t>(std::max(0.0f, std::round(at.y))));
        CScreenManager *screens = m_pScreenManager;
        const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
        // With no connectivity only the alert is shown: the return skips the sign-in, and this
        // popup stays open for another try.
        if (m_pApp != nullptr && m_pApp->GetConnectivity() == 0)
        {
            SAlertScreenData alert(this, kOfflineTitle, kOfflineText);
            alert.bInGame = true;
            alert.eTextAlignment = 1;
            alert.fTextWidth = 0.9f;
            // A screen that was created but cannot be added for lack of a screen manager is
            // deleted here; deleting null does nothing.
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, paradigm, m_pSystemPointers);
                screen != nullptr && screens != nullptr)
                screens->AddScreen(screen, &alert, 0, kAlertPriority);
            else
                delete screen;
            return;
        }
        // Put up before the session is opened, with a lower priority value than the alert uses.
        if (CZorbsBaseScreen *blocking = GetScreenForParadigm(kBlockingScreen, paradigm, m_pSystemPointers);
            blocking != nullptr && screens != nullptr)
            screens->AddScreen(blocking, nullptr, 0, kBlockingPriority);
        else
            delete blocking;
        QXSession::Instance()->Open(true, true, false);
        // An origin that is already set is kept.
        if (CMainMenuScreen::GetSignInOrigin().empty())
            CMainMenuScreen::SetSignInOrigin(kSignInOrigin);
    }
}

void CTutorialQuitConfirmationScreen::HandleEvent(LoginCompleted *event, bool &)
{
    // States other than 1 and 2 leave the popup as it is, and so does a login that completes when
    // this popup never offered the button.
    if (event == nullptr || m_playedBefore == nullptr || (event->m_State != 1 && event->m_State != 2))
        return;
    m_playedBefore->SetShown(false);
    m_playedBefore->SetDisabled(true);
    if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
        game->ReturnToMainMenu();
    // Set even when the application is not a CZorbsXR9Game and the return to the menu was skipped.
    MainMenuFlags::afterSignInPending = true;
}
