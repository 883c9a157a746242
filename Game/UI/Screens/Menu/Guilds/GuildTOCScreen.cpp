/*
 * Runs the clan terms popup, from asking for the player's country to opening the clan list. Init
 * builds the panel with a spinner and a disabled enter button; the form appears once the country
 * answer arrives as an event, because the answer sets the age on its labels. Clicks arrive in
 * ButtonPressed, may be held while the button flashes, and end in HandleButton. PressEnter checks
 * terms, age and session in turn, and after a sign-in the profile upload event runs it again.
 * EnterClans then saves the choices, adds the next screens to the parent and closes this one.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/UrlParts.h"
#include "Game/App/WebPopupInterface.h"
#include "Game/App/WebViewPopup.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Stands in both for codes outside the table and for null entries inside it, so a caller gets a
// readable text for every code.
constexpr const char *kTryAgainLater = "Please try again later";
// The table's index 0 is this code, so its 21 entries cover codes 2 to 22. A new message must go
// at index code - 2, and the entries before it must keep their places.
constexpr std::int32_t kFirstCode = 2;
// By code, from kFirstCode; null where the code has no text of its own.
constexpr std::array<const char *, 21> kErrorMessages {{
    "Could not reach server - please check your internet connection.",
    "You must be signed in to join clans",
    "You must be part of a clan to do this.",
    nullptr,
    nullptr,
    "You do not have permission to do that.",
    "Sorry, this feature is currently unavailable.",
    "Your clan info contained words or phrases that are not allowed. Please try again.",
    nullptr,
    "You do not have permission to do that.",
    "This clan is full.",
    "The clan does not exist.",
    nullptr,
    "This clan name is already in use. Please choose another name.",
    "You are already the leader of a clan.",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Cannot migrate clan while already in a Vorn 2 clan.",
    "Cannot migrate clan, name is already in use by a Vorn 2 clan.",
}};

constexpr const char *kSheet = "clans_sheet";
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kPanelFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kPanelFile = "clans_popup.json";
constexpr const char *kBackFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kBackFile = "quit_button_active.json";
constexpr const char *kTitleFont = "verodizu_30_black_stroke";
constexpr const char *kSmallFont = "verodizu_20";
constexpr const char *kBodyFont = "verodizu_24";
constexpr const char *kButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBoxOff = "clans_tick_box_off";
constexpr const char *kBoxOn = "clans_tick_box_on";
constexpr const char *kListScreen = "GuildListScreen";
constexpr const char *kSignInPopup = "SignInPopup";
constexpr const char *kPagesFolder = "appdocs/4";
constexpr float kChildPriority = -10.0f;
constexpr float kHowToPriority = -15.0f;
constexpr float kBlockerPriority = -20.0f;
constexpr float kAlertScale = 1.2f;
constexpr float kHowToPictureY = -38.0f;
constexpr std::uint32_t kHowToTitle = 136;
constexpr std::uint32_t kHowToText = 137;
constexpr std::uint32_t kUnderAgeTitle = 140;
constexpr std::uint32_t kUnderAgeText = 141;
constexpr std::uint32_t kSignInText = 162;
const CRGBA kLabelColour(143, 214, 255, 255);

const char *const kConsent = "I agree to the Terms of Service and consent to any information provided via chat to be "
                             "stored on servers located in the U.S. and other countries.";

// A missing session counts as closed. QXSessionStateOpen is the one state that passes here, while
// the LoginCompleted handler also accepts the new-user state.
bool SessionOpen()
{
    const QXSession *session = QXSession::Instance();
    return session != nullptr && session->GetState() == QXSessionStateOpen;
}

// A side of the page's view in pixels: most of the game's view, as the account pages have it.
std::uint16_t WebViewSide(const SScreenMetrics *metrics, bool width)
{
    constexpr float kScreenShare = 0.85f;
    // Without metrics the side is 0, not a guessed size.
    if (metrics == nullptr)
        return 0;
    const float logical = static_cast<float>(width ? metrics->logicalWidth : metrics->logicalHeight);
    // The share is cut to whole logical units before scaling: 375 units give 318.75, cut to 318,
    // which is 636 pixels at 2 pixels per unit. The clamp comes before the cast because converting
    // a float outside the 16-bit range is undefined.
    return static_cast<std::uint16_t>(
        std::clamp(std::trunc(logical * kScreenShare) * metrics->pixelsPerLogicalUnit, 0.0f, 65535.0f));
}

std::string Localised(const CLoc *loc, std::uint32_t id) { return loc != nullptr ? loc->GetText(id) : std::string(); }
} // namespace

std::string NGuild::ErrorCodeToMessage(std::int32_t code)
{
    // The range check comes before the subtraction and the cast, so a negative or too large code
    // cannot become an index. Code 22 is the last one looked up; 23 gets the general text.
    if (code < kFirstCode || code >= kFirstCode + static_cast<std::int32_t>(kErrorMessages.size()))
        return kTryAgainLater;
    // Code 12 gives index 10, the text for a full clan; code 5 gives index 3, a null entry, and so
    // the general text.
    const char *message = kErrorMessages[static_cast<std::size_t>(code - kFirstCode)];
    return message != nullptr ? message : kTryAgainLater;
}

// When the request failed, inEU is not looked at: the EU age applies wherever the player is.
int NGuild::AgeThresholdForCountry(const QXError *error, bool inEU)
{
    // No error object and an entirely blank one both mean success. A code of 0 is not enough,
    // since any text in type, reason or fix also counts as a failure.
    const bool answered =
        error == nullptr || (error->code == 0 && error->type.empty() && error->reason.empty() && error->fix.empty());
    if (!answered)
        return kYoungestOlderAgeInEU;
    return inEU ? kYoungestOlderAgeInEU : kYoungestOlderAgeElsewhere;
}

CGuildTOCScreen::CGuildTOCScreen(CGameSystemPointers *bundle)
    : CPopupScreenBase(kName, bundle), m_utilityModule(std::make_unique<QXModuleUtility>())
{
    AddFlags(eFlag_BlocksInput);
}

// Covers a screen destroyed without Uninit. After an Uninit this second Detach finds the button
// list already empty.
CGuildTOCScreen::~CGuildTOCScreen()
{
    Detach();
}

// The order matters: subscriptions end first so that no event reaches a screen losing its widgets,
// then the held click and the button registrations go while the buttons still exist, and the
// children are deleted last.
void CGuildTOCScreen::Detach()
{
    // Subscribing with null ends the subscription made in Init.
    CObserver<CountryResponse>::Subscribe(nullptr);
    CObserver<LoginCompleted>::Subscribe(nullptr);
    CObserver<ProfileUploadCompleted>::Subscribe(nullptr);
    m_pending.Clear();
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
}

void CGuildTOCScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Subscribed before the request is sent, so the answer finds a listener.
    CObserver<CountryResponse>::Subscribe(m_pEventManager);
    RequestCountry();
    // Fonts and sheets are claimed before the widgets below are built from them.
    for (const char *font : {kTitleFont, kSmallFont, kBodyFont, kButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kLobbySheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    CObserver<ProfileUploadCompleted>::Subscribe(m_pEventManager);

    const SScreenMetrics *metrics = GetScreenMetrics();
    // Without metrics the layout falls back to a 480 by 320 screen.
    const float screenW = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float screenH = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    m_panelRoot = new CBasePositionableObject();
    // Moves the origin to the screen's top left corner, so children of this root use plain screen
    // coordinates. On a 480 by 320 screen the root sits at (-240, -160) and the panel at (240,
    // 160), which puts the panel back on the content root's origin.
    m_panelRoot->SetPosition(-screenW * 0.5f, -screenH * 0.5f);
    m_contentRoot->AddChild(m_panelRoot);
    m_panel = AccountPopupParts::AddCompound(m_pTextureManager, *m_panelRoot, kPanelFolder, kPanelFile);
    m_panel->SetPosition(screenW * 0.5f, screenH * 0.5f);
    // Children of the panel are placed from its centre, so these halves mark its edges:
    // -m_halfHeight is the top and m_halfWidth the right side. They are read once, after the panel
    // is loaded, and BuildForm relies on them later.
    m_halfWidth = m_panel->GetScaledWidth() * 0.5f;
    m_halfHeight = m_panel->GetScaledHeight() * 0.5f;

    m_panel->AddChild(CreateNineSliceFrame(m_pTextureManager, kLobbySheet, "recess_blue", 0.0f, -17.0f,
                                           m_halfWidth * 2.0f - 20.0f, m_halfHeight * 2.0f - 105.0f));

    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, kTitleFont, "Clans Terms & Conditions");
    banner->SetY(10.0f - m_halfHeight);
    m_panel->AddChild(banner);
    RegisterText("title", banner->GetTitle());

    const auto sprite = [this](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
    };
    // The spinner shows while the country answer is awaited; BuildForm hides it together with the
    // status text.
    m_spinner = AccountPopupParts::AddSpinner(m_pTextureManager, *m_panel);
    m_spinner->SetY(-20.0f);
    m_statusText = AccountPopupParts::AddText(m_pFontManager, *m_panel, kBodyFont, "", SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE, 0.0f, 5.0f);

    // The button's own quad has zero alpha, so just its label is seen while the whole 100 by 20
    // area takes the click. The name serves both as the button's name for HandleButton and as the
    // key of its registered text.
    const auto pageButton = [this](const char *name, const char *label, float x) {
        auto *button = new CColouredButton(m_pInput, name, false, x, m_halfHeight - 17.0f, 100.0f, 20.0f);
        button->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
        m_panel->AddChild(button);
        AddOwnButton(button);
        RegisterText(name, AccountPopupParts::AddText(m_pFontManager, *button, kBodyFont, label,
                                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f));
    };
    pageButton(kTermsName, "Terms of Service", 60.0f - m_halfWidth);
    pageButton(kPrivacyName, "Privacy Policy", m_halfWidth - 55.0f);

    m_enterButton = new CSpriteChangeButton(m_pInput, kEnterName, sprite("clans_bottom_button"),
                                            sprite("clans_bottom_button_pressed"), sprite("clans_bottom_button_greyed"),
                                            PopupParts::kClickSound, false, 0.0f, m_halfHeight - 42.0f);
    m_enterButton->SetScale(1.4f, 1.0f);
    m_panel->AddChild(m_enterButton);
    AddOwnButton(m_enterButton);
    // Stays disabled until BuildForm, because before that there are no boxes to tick and
    // PressEnter could only refuse.
    m_enterButton->SetDisabled(true);
    CTextObject *enter = AccountPopupParts::AddText(m_pFontManager, *m_enterButton, kButtonFont, "ENTER CLANS",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f);
    enter->SetScale(0.714f, 1.0f);
    RegisterText(kEnterName, enter);

    // This screen is handed to the helper as the delegate, so the button is listed and added by
    // hand below; AddOwnButton would attach the delegate again.
    CFlashingButton *back =
        PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kBackFolder, kBackFile, kBackName, this);
    // The position is the button's centre, hence the half sizes: its left edge ends up 5 units
    // from the screen's left and its bottom edge 2 units above the screen's bottom.
    back->SetPosition(back->GetScaledWidth() * 0.5f + 5.0f, screenH - back->GetScaledHeight() * 0.5f - 2.0f);
    m_panelRoot->AddChild(back);
    m_buttons.push_back(back);
    AddButton(back);
    RegisterText(kBackName, AccountPopupParts::AddCaption(m_pFontManager, *back, kButtonFont, "BACK"));
}

// The entry in m_buttons does two jobs: ButtonPressed uses it to tell this screen's buttons from a
// popup's, and Detach uses it to unregister them. A button left out would be treated as foreign
// and never removed there.
void CGuildTOCScreen::AddOwnButton(CBaseButton *button)
{
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(button);
    AddButton(button);
}

void CGuildTOCScreen::Uninit()
{
    // Walks a copy of the map, because unregistering a text changes the map that would otherwise
    // be iterated.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    Detach();
    // Detach has deleted these widgets, so the pointers are cleared at once. The country handler
    // takes a null m_panel as the sign that there is nothing to build on.
    m_panelRoot = nullptr;
    m_panel = nullptr;
    m_spinner = nullptr;
    m_statusText = nullptr;
    m_enterButton = nullptr;
    m_olderBox = m_youngerBox = m_chatBox = nullptr;
    CPopupScreenBase::Uninit();
}

void CGuildTOCScreen::RequestCountry()
{
    ++m_countryRequests;
    CEventManager *events = m_pEventManager;
    // The callback captures the event manager and not this screen, so an answer arriving after the
    // screen has gone does not touch it; the answer reaches the screen through its subscription
    // instead.
    m_utilityModule->Country([events](const QXError *error, QXResponseUtilityCountry answer) {
        if (events != nullptr)
            events->SendEvent(new CountryResponse(answer.inEU, answer.country, error));
    });
}

void CGuildTOCScreen::HandleEvent(CountryResponse *event, bool &)
{
    // The form is built once: a second answer is dropped, and so is one that comes while there is
    // no panel.
    if (event == nullptr || m_formShown || m_panel == nullptr)
        return;
    // A failed request is logged but does not stop the form; the player goes on with the EU age
    // limit.
    if (event->pError != nullptr && event->pError->code != 0)
        QX_PRINT("The country request failed (code %d); the stricter age applies", event->pError->code);
    m_ageThreshold = NGuild::AgeThresholdForCountry(event->pError, event->bInEU);
    BuildForm();
}

// A box starts unticked, matching the flags' start. Its name is what HandleButton compares, so it
// must be one of the names handled there.
CSpriteButton *CGuildTOCScreen::AddBox(const std::string &name, float x, float y)
{
    auto *box = new CSpriteButton(m_pInput, name,
                                  m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kBoxOff)
                                                               : nullptr,
                                  false, x, y);
    m_panel->AddChild(box);
    AddOwnButton(box);
    return box;
}

void CGuildTOCScreen::BuildForm()
{
    // Set before anything is added, since this flag is what keeps the country handler from
    // building a second set of boxes.
    m_formShown = true;
    m_spinner->SetShown(false);
    m_statusText->SetShown(false);
    m_enterButton->SetDisabled(false);

    // Rows are given as distances from the panel's top edge: with a half height of 140, the first
    // row at 55 lies at y = -85.
    const float top = -m_halfHeight;
    const auto label = [this](const std::string &name, const std::string &text, const char *font,
                              SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical, float x, float y) {
        CTextObject *object =
            AccountPopupParts::AddText(m_pFontManager, *m_panel, font, text, horizontal, vertical, x, y);
        RegisterText(name, object);
        return object;
    };
    label("age", "Age:", kBodyFont, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, -70.0f, 55.0f + top)
        ->SetColour(kLabelColour);
    m_olderBox = AddBox(kOlderName, -50.0f, 55.0f + top);
    m_youngerBox = AddBox(kYoungerName, -50.0f, 78.0f + top);
    // The two labels share one number, so the ages meet without a gap or an overlap: a threshold
    // of 16 would read "16 or older" and "15 or younger".
    label(kOlderName, LocFormat::FormatArguments("%d or older", {m_ageThreshold}), kSmallFont, SPRITE_ALIGNMENT_LEFT,
          SPRITE_ALIGNMENT_CENTRE, -30.0f, 55.0f + top);
    label(kYoungerName, LocFormat::FormatArguments("%d or younger", {m_ageThreshold - 1}), kSmallFont,
          SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, -30.0f, 78.0f + top);
    label("terms", "Terms &\nConditions:", kBodyFont, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP, -70.0f,
          100.0f + top)
        ->SetColour(kLabelColour);
    // The box sits 10 units below the top of the consent text, which is aligned by its top, so it
    // lines up with the text's beginning and not with its middle.
    m_chatBox = AddBox(kChatName, -50.0f, 110.0f + top);
    CTextObject *consent =
        label(kChatName, kConsent, kSmallFont, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, -30.0f, 100.0f + top);
    consent->SetScale(0.8f, 0.8f);
    consent->SetWrapWidth(true, m_halfWidth + 70.0f);
}

// Changes the picture alone; the tick itself lives in the caller's flag. With no box or no texture
// manager the call does nothing.
void CGuildTOCScreen::ShowBox(CSpriteButton *box, bool on)
{
    if (box != nullptr && m_pTextureManager != nullptr)
        box->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kSheet, on ? kBoxOn : kBoxOff), true);
}

void CGuildTOCScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Updated before the check below, so a page that ends during this update is cleaned up in the
    // same frame.
    if (m_webPopup)
        m_webPopup->Update(static_cast<float>(time.elapsed));
    // The page was closed (or never shown): back to the form. The shade may have timed out already.
    if (m_webPopup && !m_webPopup->IsBlocking())
    {
        CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
        if (manager != nullptr && manager->FindChildScreen(CQXLoginInputBlockingScreen::kName) != nullptr)
            CQXLoginInputBlockingScreen::CloseOpenBlocker(manager);
        // Dropping the popup makes the next ShowWebPage create a fresh one.
        m_webPopup.reset();
    }
}

void CGuildTOCScreen::HandleInput(const GameTime &)
{
    if (m_webPopup && m_webPopup->IsBlocking())
        return;
    // Returning here also leaves a held click where it is: it is neither advanced nor lost while
    // the popup is not fully open, and after entry it is never acted on.
    if (GetPopupState() != ePopup_Open || m_entered)
        return;
    // A held button comes out here once its flash has finished, and its action then runs from the
    // input step instead of from inside the button's callback.
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
        HandleButton(finished->GetName());
}

bool CGuildTOCScreen::HandleBackButton()
{
    // With a page open the back key leads back to the form.
    if (m_webPopup && m_webPopup->IsBlocking())
    {
        // The popup is only told to close; Process removes the shade and frees it once it no
        // longer blocks. Returning true keeps the key from closing this screen as well.
        m_webPopup->Close();
        return true;
    }
    SetPopupState(ePopup_Closing);
    return true;
}

void CGuildTOCScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // A popup's answer (its own flashing button) is acted on at once; only this screen's buttons are held.
    const bool own = std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end();
    // The ownership test comes first, so a button of another popup is never stored in m_pending,
    // where it could outlast that popup. When HoldUntilFlashed takes the button, HandleInput
    // finishes the click later.
    if (!own || !PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
}

// One dispatch by name serves this screen's buttons, the under-age alert's answer and the sign-in
// popup's cloud button. Once the player has entered, every name is ignored.
void CGuildTOCScreen::HandleButton(const std::string &name)
{
    if (m_entered)
        return;
    if (name == kChatName)
    {
        m_termsAccepted = !m_termsAccepted;
        ShowBox(m_chatBox, m_termsAccepted);
    }
    else if (name == kOlderName || name == kYoungerName)
    {
        // The two ages exclude each other, but a ticked box can be cleared again. With older
        // ticked, pressing younger leaves younger alone ticked; pressing it once more leaves
        // neither, which PressEnter refuses.
        if (name == kOlderName)
        {
            m_younger = false;
            m_older = !m_older;
        }
        else
        {
            m_older = false;
            m_younger = !m_younger;
        }
        ShowBox(m_olderBox, m_older);
        ShowBox(m_youngerBox, m_younger);
    }
    else if (name == kEnterName)
        PressEnter();
    else if (name == kUnderAgeOk)
        EnterClans();
    else if (name == kCloudName)
    {
        // The origin is the middle of the screen, for example (240, 160) on 480 by 320, and is set
        // before the session opens. With no connection this step is skipped, but OpenSession is
        // still called.
        if (m_pApp != nullptr && m_pApp->GetConnectivity() != 0)
        {
            const SScreenMetrics *metrics = GetScreenMetrics();
            if (QXSession *session = QXSession::Instance(); session != nullptr && metrics != nullptr)
                session->SetUIOrigin(static_cast<std::uint16_t>(metrics->logicalWidth / 2),
                                     static_cast<std::uint16_t>(metrics->logicalHeight / 2));
        }
        AccountSignIn::OpenSession(m_pSystemPointers);
    }
    else if (name == kTermsName || name == kPrivacyName)
        ShowWebPage(PageURL(name == kTermsName ? kTermsPage : kPrivacyPage));
    else if (name == kBackName)
        SetPopupState(ePopup_Closing);
}

void CGuildTOCScreen::OpenChildAlert(const std::string &title, const std::string &text)
{
    // The delegate is null, so the answer to this alert does not come back to the screen. The data
    // is a local, so the alert must take what it needs before AddScreen returns.
    SAlertScreenData alert(nullptr, title, text);
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, kChildPriority);
}

// The checks stop at the first one that fails, so the player sees one message at a time. All of
// them run again on each call, because the upload event calls this too, after the form may have
// changed.
void CGuildTOCScreen::PressEnter()
{
    if (!m_termsAccepted)
    {
        OpenChildAlert("MUST ACCEPT TERMS", "You must accept the terms and conditions to enter clans.");
        return;
    }
    if (!m_older && !m_younger)
    {
        OpenChildAlert("MUST CHOOSE AGE", "You must select your age to enter clans.");
        return;
    }
    // The ticks stay as they are while the sign-in popup is up, so the later run passes the first
    // two checks without new input.
    if (!SessionOpen())
    {
        OpenSignIn();
        return;
    }
    if (m_older)
    {
        EnterClans();
        return;
    }
    // A younger player is not turned away: this notice comes first, and its answer leads to
    // EnterClans. This screen is the delegate so that the answer arrives in ButtonPressed.
    SAlertScreenData alert(this, Localised(m_pLoc, kUnderAgeTitle), Localised(m_pLoc, kUnderAgeText));
    alert.fScale = kAlertScale;
    alert.sButtonNameSuffix = "_UnderAge";
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, kChildPriority);
}

void CGuildTOCScreen::OpenSignIn()
{
    SSignInPopupData data;
    data.sTitle = "SIGN IN";
    data.sText = Localised(m_pLoc, kSignInText);
    data.sButtonText = "SIGN IN";
    data.bShowWeeklyBadges = false;
    // The popup stays up when its cloud button is pressed; the LoginCompleted handler closes it
    // after a successful sign-in.
    data.bCloseOnCloudButton = false;
    data.sOrigin = kName;
    data.pCloudButtonDelegate = this;
    // The flag is set only if the popup really opened. Without it the upload handler ignores the
    // event, so unrelated profile uploads do not press Enter for the player.
    if (AccountSignIn::OpenSignInPopup(m_pSystemPointers, m_signInData, std::move(data)))
        m_awaitingSignIn = true;
}

void CGuildTOCScreen::EnterClans()
{
    if (m_entered)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Checked before m_entered is set, so a missing profile leaves the form usable for another
    // try.
    if (profile == nullptr)
        return;
    m_entered = true;
    // The terms are passed once, whatever the age; only the chat waits for an older player.
    profile->SetAcceptedGuildTOC(true);
    // Only the older box turns the chat on; a younger player enters with it off.
    profile->SetChatEnabled(m_older);
    profile->Save(m_pFileIO, nullptr);

    // The next screens go on the parent because this one is about to close and could not keep them
    // as its children.
    CBaseScreen *parent = GetParent();
    if (parent != nullptr)
    {
        if (CZorbsBaseScreen *list = GetScreenForParadigm(kListScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            parent->AddScreen(list, nullptr, 0, kChildPriority);
        SAlertScreenData howTo(nullptr, Localised(m_pLoc, kHowToTitle), Localised(m_pLoc, kHowToText));
        howTo.fScale = kAlertScale;
        if (m_pTextureManager != nullptr)
        {
            // The picture is a raw allocation with no owner until an alert adopts it, which is why
            // the branch without an alert screen deletes it.
            howTo.pExtraObject = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "how_to"));
            // Between the alert's title and its message.
            howTo.pExtraObject->SetPosition(0.0f, kHowToPictureY);
        }
        if (CZorbsBaseScreen *alert =
                GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            parent->AddScreen(alert, &howTo, 0, kHowToPriority); // the alert adopts the picture in its Init
        else
            delete howTo.pExtraObject;
    }
    // Closes even when there was no parent to take the list, as the acceptance is already stored
    // in the profile.
    SetPopupState(ePopup_Closing);
}

std::string CGuildTOCScreen::PageURL(const std::string &page)
{
    // ShowWebPage reads the environment in the same way, with 0 when there is no session, so the
    // address is built and recognised for the same environment.
    const QXSession *session = QXSession::Instance();
    const int environment = session != nullptr ? session->GetEnvironment() : 0;
    return QXEndpoints::BuildStorageURL(environment, kPagesFolder, "appdocs", page);
}

// True means the page was shown in a popup or handed to the system's browser with success; false
// means no page opened.
bool CGuildTOCScreen::ShowWebPage(const std::string &url)
{
    if (m_pApp == nullptr || m_pApp->GetConnectivity() == 0)
        return false;
    const QXSession *session = QXSession::Instance();
    const int environment = session != nullptr ? session->GetEnvironment() : 0;
    // Without a session no address counts as the game's own, so the page must then pass the
    // allowed hosts check. A refusal happens before a popup or shade exists, leaving nothing to
    // undo.
    const bool ownDocument = session != nullptr && QXEndpoints::IsAppDocumentURL(url, environment);
    if (!ownDocument && !IsAllowedHttpsURL(url, GetAllowedPageHosts()))
    {
        QX_PRINT("The clan terms page is not an https address on an allowed host; nothing opens");
        return false;
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (!m_webPopup)
        m_webPopup = C_WebPopupInterface::Create();
    // The game's own documents open in the engine's web view, over the game.
    if (!m_webPopup && ownDocument)
        m_webPopup = CWebViewPopup::Create(environment, WebViewSide(metrics, true), WebViewSide(metrics, false));
    // Without a web view (a headless run, no display) the page opens in the system's browser, and the form stays.
    if (!m_webPopup)
        return CCore::OpenURL(url);
    CBlockingScreenData shade(1.0f, 1.0f);
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    // The shade goes on the screen manager and not on this screen, so Process must look for it
    // there when lifting it.
    if (manager != nullptr)
        if (CZorbsBaseScreen *blocker = GetScreenForParadigm(CQXLoginInputBlockingScreen::kName,
                                                             GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            manager->AddScreen(blocker, &shade, 0, kBlockerPriority);
    // The page is placed by the middle of the logical screen, or at (0, 0) without metrics.
    if (m_webPopup->Show(url, metrics != nullptr ? static_cast<float>(metrics->logicalWidth) / 2.0f : 0.0f,
                         metrics != nullptr ? static_cast<float>(metrics->logicalHeight) / 2.0f : 0.0f))
        return true;
    // Not shown: the next Process lifts the shade and drops the popup.
    return false;
}

void CGuildTOCScreen::HandleEvent(LoginCompleted *event, bool &)
{
    // Any other state leaves the sign-in popup open, so the player can try again there.
    if (event == nullptr || (event->m_State != QXSessionStateOpen && event->m_State != QXSessionStateOpenNewUser))
        return;
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    // This handler only closes the popup; entering waits for the profile upload. The popup is
    // looked up afresh because the player may have closed it already.
    if (manager != nullptr)
        if (CBaseScreen *popup = manager->FindChildScreen(kSignInPopup))
            CBaseScreen::MarkForClose(popup);
}

void CGuildTOCScreen::HandleEvent(ProfileUploadCompleted *event, bool &)
{
    // After the sign-in the profile goes up: once it is up the player is in, and Enter runs again. A failed
    // upload leaves the player to press Enter, so a sign-in that did not take cannot reopen its popup in a loop.
    if (event == nullptr || event->m_Error.code != 0 || !m_awaitingSignIn)
        return;
    // An alert is already waiting for an answer, so another must not be stacked on it. The
    // awaiting flag stays set, and a later upload can still continue.
    if (FindChildScreen(CAlertScreen::kName) != nullptr)
        return;
    // Cleared before PressEnter, which may open the sign-in popup and set the flag again; clearing
    // it afterwards would wipe that new value.
    m_awaitingSignIn = false;
    PressEnter();
}
