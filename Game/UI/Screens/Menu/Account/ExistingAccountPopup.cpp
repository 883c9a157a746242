/*
 * Presents an account found for this device, with its name, score and providers, and lets the
 * player sign in, decline or change account. Init copies the account data into members, subscribes
 * to LoginCompleted and builds the layout. Three layers in one place hold the question, the
 * spinner and the error, and ShowWaiting and ShowError swap them. ButtonPressed logs a press, then
 * closes the popup, starts a sign-in or sends a menu event. The outcome arrives later in
 * HandleEvent, which closes the popup or shows the error. The subscription ends before the layers
 * are let go.
 */
#include "Game/UI/Screens/Menu/Account/ExistingAccountPopup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXLoginService.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
constexpr float kExistingBackdropAlpha = 230.0f;
constexpr float kBlockerPriority = -20.0f;
constexpr const char *kGreyFont = "verodizu_30_grey_stroke";
constexpr float kWrapWidth = 275.0f;

// Pairs of a localisation key and an English wording, resolved through PopupParts::LocalText while
// the layout is built.
constexpr PopupParts::SLocalText kTitleText{"LOC_EXISTING_ACCOUNT_TITLE", "ACCOUNT FOUND"};
constexpr PopupParts::SLocalText kFirstText{"LOC_EXISTING_ACCOUNT_TEXT_1", "This device is linked to the account"};
constexpr PopupParts::SLocalText kSecondText{"LOC_EXISTING_ACCOUNT_TEXT_2", "Sign in to it now?"};
constexpr PopupParts::SLocalText kUsingText{"LOC_EXISTING_ACCOUNT_USING", "using"};
constexpr PopupParts::SLocalText kErrorText{"LOC_EXISTING_ACCOUNT_ERROR", "Could not sign in. Please try again."};
constexpr PopupParts::SLocalText kYesText{"LOC_GENERIC_YES", "Yes"};
constexpr PopupParts::SLocalText kNoText{"LOC_GENERIC_NO", "No"};
constexpr PopupParts::SLocalText kChangeText{"LOC_EXISTING_ACCOUNT_CHANGE_ACCOUNT", "Change"};
}

CExistingAccountPopup::CExistingAccountPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kExistingBackdropAlpha;
}

// Uninit empties m_buttons, so the loop has work only if the popup is destroyed without it; the
// unsubscribing covers the same case.
CExistingAccountPopup::~CExistingAccountPopup()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    for (CSpriteChangeButton *button : m_buttons)
        RemoveButton(button);
}

void CExistingAccountPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kGreyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, AccountPopupParts::kButtonSheet);
    SPlayerStats stats;
    // Data of another type, or none, leaves the provider, user and stats at their defaults, and
    // the popup is built all the same.
    if (const auto *record = dynamic_cast<const SExistingAccountPopupData *>(data))
    {
        // Holds a provider name or, where that is empty, the user ID, which is why
        // SignInToFoundAccount tries to read it in two ways.
        m_provider = record->provider.empty() ? record->userID : record->provider;
        m_user = record->user;
        stats = record->stats;
    }
    // The subscription starts before the layers exist, so HandleEvent tests m_textLayer before it
    // shows an error.
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    BuildLayout(stats);
}

void CExistingAccountPopup::Uninit()
{
    // Cut off first, so that no login result arrives while buttons, texts and layers are being
    // taken away.
    CObserver<LoginCompleted>::Subscribe(nullptr);
    for (CSpriteChangeButton *button : m_buttons)
        RemoveButton(button);
    // Emptied so that the destructor does not remove the same buttons again.
    m_buttons.clear();
    // Loops over a copy, as UnregisterText works on the screen's own collection of names.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    m_textLayer = m_spinnerLayer = m_errorLayer = nullptr;
    CPopupScreenBase::Uninit();
}

// Places a wrapped text relative to the given parent, or to the content root when that is null.
// Registering it by name is what lets Uninit find it again, so each text needs a name of its own.
CTextObject *CExistingAccountPopup::AddText(const std::string &name, const std::string &text, const std::string &font,
                                            bool left, CBasePositionableObject *parent, float x, float y, float scale)
{
    CBasePositionableObject &under = parent != nullptr ? *parent : *m_contentRoot;
    CTextObject *object = AccountPopupParts::AddText(m_pFontManager, under, font, text,
                                                     left ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_CENTRE,
                                                     SPRITE_ALIGNMENT_CENTRE, x, y);
    object->SetWrapWidth(true, kWrapWidth);
    object->SetScale(scale, scale);
    RegisterText(name, object);
    return object;
}

// Adds nothing and returns false when the sheet lacks the sprite, so callers can try a name made
// up from data. As with texts, a null parent means the content root.
bool CExistingAccountPopup::AddIcon(const std::string &sprite, CBasePositionableObject *parent, float x, float y,
                                    float scale)
{
    if (m_pTextureManager == nullptr || !m_pTextureManager->HasSprite(AccountPopupParts::kButtonSheet, sprite))
        return false;
    auto *icon = new CSprite(m_pTextureManager->GetSpriteInfoPtr(AccountPopupParts::kButtonSheet, sprite));
    icon->SetPosition(x, y);
    icon->SetScale(scale, scale);
    (parent != nullptr ? parent : m_contentRoot.get())->AddChild(icon);
    return true;
}

CSpriteChangeButton *CExistingAccountPopup::AddAnswerButton(const std::string &name, const std::string &label,
                                                      const std::vector<std::string> &icons, float x, float y)
{
    CTextObject *text = nullptr;
    CSpriteChangeButton *button = AccountPopupParts::AddLabelledButton(
        m_pInput, m_pTextureManager, m_pFontManager, *this, *m_contentRoot, name, "unlock_button_lobby",
        "unlock_button_lobby_pressed", label, x, y, &text);
    text->SetY(-5.0f);
    text->SetWrapWidth(true, button->GetScaledWidth() - 5.0f);
    RegisterText(name, text);
    // With icons the label shrinks and moves left, which frees the right side of the button for
    // them.
    if (!icons.empty())
    {
        text->SetScale(0.75f, 0.75f);
        text->SetX(-25.0f);
        // Centres the row on x = 33 with 26 between neighbours: one icon sits at 33, two at 20 and
        // 46, three at 7, 33 and 59.
        const float middle = (static_cast<float>(icons.size()) - 1.0f) * 0.5f;
        for (std::size_t i = 0; i < icons.size(); ++i)
            AddIcon(icons[i], button, (static_cast<float>(i) - middle) * 26.0f + 33.0f, -1.0f, 0.58f);
    }
    // Kept so that Uninit and the destructor can call RemoveButton; no code here deletes through
    // these pointers.
    m_buttons.push_back(button);
    return button;
}

void CExistingAccountPopup::BuildLayout(const SPlayerStats &stats)
{
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    AccountPopupParts::AddCompound(m_pTextureManager, *m_contentRoot, AccountPopupParts::kDialogFolder,
                                   "existing_account_popup.json");
    const boost::shared_ptr<CFont> grey = m_pFontManager != nullptr ? m_pFontManager->GetFont(kGreyFont) : boost::shared_ptr<CFont>();
    auto *score = new CValueDisplay(static_cast<std::int64_t>(stats.Battlescore), grey, m_pSystemPointers, 1, 1, 0, "", "", false);
    score->SetPosition(-50.0f, -25.0f);
    m_contentRoot->AddChild(score);
    // Pointers to the three members let one loop create them. The first starts shown, so the popup
    // opens on the question. All must exist before the spinner and texts below are put into them.
    CPoppingObject **layers[3] = {&m_textLayer, &m_spinnerLayer, &m_errorLayer};
    for (int i = 0; i < 3; ++i)
    {
        auto *layer = new CPoppingObject(m_pSystemPointers, i == 0 ? ePoppingState_Shown : ePoppingState_Hidden,
                                         static_cast<TRANSITION_TYPE>(6), static_cast<TRANSITION_TYPE>(0), 0.2f);
        // Children are placed relative to their layer, so "text2" and "error", at y = 0 there,
        // both appear at 60 under the content root.
        layer->SetPosition(0.0f, 60.0f);
        m_contentRoot->AddChild(layer);
        *layers[i] = layer;
    }
    AccountPopupParts::AddSpinner(m_pTextureManager, *m_spinnerLayer);

    AddText("title", PopupParts::LocalText(loc, kTitleText), PopupParts::kTitleFont, false, nullptr, 0.0f, -120.0f, 1.35f);
    AddText("text1", PopupParts::LocalText(loc, kFirstText), kGreyFont, true, nullptr, -135.0f, -75.0f, 1.0f);
    AddText("text2", PopupParts::LocalText(loc, kSecondText), kGreyFont, true, m_textLayer, -135.0f, 0.0f, 1.0f);
    AddText("using", PopupParts::LocalText(loc, kUsingText), kGreyFont, true, nullptr, -10.0f, 10.0f, 1.0f);
    AddText("name", "\"" + stats.Name + "\"", kGreyFont, true, nullptr, 20.0f, -30.0f, 1.0f);
    AddText("error", PopupParts::LocalText(loc, kErrorText), kGreyFont, true, m_errorLayer, -135.0f, 0.0f, 1.0f)
        ->SetColour(CRGBA(233, 0, 0, 255));

    AddIcon("join_game_icon", nullptr, -90.0f, -5.0f, 1.1f);
    // Counts the listed providers except "sn", whether or not a logo was found. The first gets x =
    // 60 and the second 100; one without a sprite leaves its place empty and is not recorded in
    // m_logos.
    int placed = 0;
    for (const std::string &provider : m_user.providersAvailable)
    {
        if (provider == "sn")
            continue;
        const std::string sprite = provider + "_logo_icon";
        if (AddIcon(sprite, nullptr, 60.0f + 40.0f * static_cast<float>(placed), 15.0f, 0.85f))
            m_logos.push_back(sprite);
        ++placed;
    }
    AddAnswerButton(kYesName, PopupParts::LocalText(loc, kYesText), {}, -150.0f, 110.0f);
    AddAnswerButton(kNoName, PopupParts::LocalText(loc, kNoText), {}, 0.0f, 110.0f);
    AddAnswerButton(kChangeName, PopupParts::LocalText(loc, kChangeText), {"vyrel_logo_icon"}, 150.0f, 110.0f);
}

void CExistingAccountPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CExistingAccountPopup::HandleInput(const GameTime &)
{
    // Presses are ignored while the popup opens or closes, so an answer cannot be given twice
    // during the closing animation.
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

bool CExistingAccountPopup::HandleBackButton()
{
    // With a child screen open the key is not used here. Otherwise it closes the popup as the No
    // button does, but without the analytics event.
    if (!GetChildren().empty())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

// Both other layers are popped out, so the caller need not know which one was showing. They leave
// without delay and the new one waits kLayerDelay, as all of them share one place. The layer
// pointers are not tested, so this may run only between BuildLayout and Uninit.
void CExistingAccountPopup::ShowWaiting()
{
    m_textLayer->PopOut(0.0f);
    m_errorLayer->PopOut(0.0f);
    m_spinnerLayer->PopIn(kLayerDelay);
}

// Works like ShowWaiting and has the same precondition; HandleEvent checks it before calling.
void CExistingAccountPopup::ShowError()
{
    m_textLayer->PopOut(0.0f);
    m_spinnerLayer->PopOut(0.0f);
    m_errorLayer->PopIn(kLayerDelay);
}

void CExistingAccountPopup::SignInToFoundAccount()
{
    // Reads m_provider as an ID first and as a name only if that fails. When neither is known, the
    // error is shown and no session is opened.
    eQXLoginService service = LoginServiceFromID(m_provider);
    if (service == eQXLoginService_None)
        service = LoginServiceFromString(m_provider);
    if (service == eQXLoginService_None)
    {
        QX_PRINT("The found account's login service is not known: no sign-in started");
        ShowError();
        return;
    }
    // The result is not awaited here: LoginCompleted brings it to HandleEvent, and the spinner
    // shows until then.
    QXSession::Instance()->OpenWithService(service, 0, true, false);
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    if (CZorbsBaseScreen *blocker = GetScreenForParadigm("QXLoginInputBlockingScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
    {
        // The blocker goes to the screen manager and not among this popup's children, which
        // HandleBackButton looks at. Without a manager nothing takes the screen over, so it is
        // deleted to avoid a leak.
        if (screens != nullptr)
            screens->AddScreen(blocker, nullptr, 0, kBlockerPriority);
        else
            delete blocker;
    }
    ShowWaiting();
}

void CExistingAccountPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    // Logged before the name is compared, so declining is recorded as well as the two answers that
    // go on to a sign-in.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("existingAccountPopupShown")
                                          .AddAnalyticsString("buttonPressed", name)
                                          .AddAnalyticsString("providerID", m_provider)
                                          .AddAnalyticsString("accountID", m_user.qxapiID),
                                      true, 0, 2);
    if (name == kNoName)
        SetPopupState(ePopup_Closing);
    else if (name == kYesName)
        SignInToFoundAccount();
    else if (name == kChangeName)
    {
        // No session is opened from here; the event stands in for a press of the "CloudConnect"
        // menu button, and a later LoginCompleted settles the popup just as it does after Yes.
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CSimulateMenuButtonPressEvent("CloudConnect", ""));
        // Needs the bundle, the app and a connection. If one is missing the error is shown at
        // once, instead of a spinner waiting for a login that cannot succeed.
        const bool online = m_pSystemPointers != nullptr && m_pSystemPointers->m_pApp != nullptr &&
                            m_pSystemPointers->m_pApp->GetConnectivity() != 0;
        if (online)
            ShowWaiting();
        else
            ShowError();
    }
}

void CExistingAccountPopup::HandleEvent(LoginCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    // A new user counts as signed in too. What started the login is not checked, so one begun
    // elsewhere also closes the popup.
    if (event->m_State == QXSessionStateOpen || event->m_State == QXSessionStateOpenNewUser)
    {
        SetPopupState(ePopup_Closing);
        return;
    }
    // Any other state is a failure, shown only while the popup is open and its layers exist: a
    // closing popup keeps its look, and ShowError uses the layer pointers unchecked.
    if (m_textLayer != nullptr && GetPopupState() == ePopup_Open)
        ShowError();
}
