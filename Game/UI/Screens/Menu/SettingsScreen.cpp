/*
 * Runs the settings page of the menu: a grid of icon buttons and a Back button that slide in, act
 * on presses and slide out again. Init builds the controls from the profile, the music and sound
 * managers and the recorder. Presses then arrive at HandleButton, directly or through ActOnPress,
 * which changes a switch, saves the profile and shows a toast, or opens another screen. Leaving
 * goes through StartTransitionOut with a target name, and ActOnTarget does the actual hand-over
 * for that name. Login is asynchronous: a notification request without an open session opens the
 * sign-in popup, and the request continues in a queued action once LoginCompleted arrives. Two
 * transitions, slide and toast, are held as indices where -1 means none.
 */
#include "Game/UI/Screens/Menu/SettingsScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/LoginHelper.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FilledArc.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/IconButton.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/RecordingInterface.h"

namespace
{
namespace Parts = MenuSubScreenParts;

constexpr const char *kSettingsToastFont = "verodizu_24_black_stroke";
constexpr int kSettingsKeyMode = 1;
// The open value is compared both with the QXSession state and with the state carried by
// LoginCompleted. The new user value is checked for the event only, where it also counts as a
// successful login.
constexpr int kSettingsSessionOpen = 1;
constexpr int kSettingsSessionNewUser = 2;
constexpr std::int32_t kSettingsPromptCount = 3;

// The capture modes of the capture button.
enum eCaptureMode
{
    // The numbers matter, not just the names: a mode is used as the icon index of the capture
    // button, as the index into kCaptureToasts, and as a counter that ToggleCapture advances with
    // (mode + 1) % 4. Off has to stay last, because the search for a supported mode stops there.
    eCaptureOn = 0,
    eCaptureAudio = 1,
    eCaptureFaceCam = 2,
    eCaptureOff = 3,
};

// Indexed by eCaptureMode, so it needs one entry per mode, in the same order.
constexpr const char *kCaptureToasts[] = {"Video capture enabled", "Capture with audio commentary enabled",
                                          "Capture with video commentary enabled", "Video capture disabled"};

// The back button's place, shared by every settings screen.
SAnchoredPosition s_settingsBackPosition;

// Yields 0 when there is no app, so callers can pass the result on without a check of their own.
std::int64_t AppVersionNumber(CApp *app) { return app != nullptr ? app->GetVersion().GetValue() : 0; }
}

// Sets the opacity of a whole subtree. Objects that are neither sprite, text nor arc are left
// alone themselves, but their children are still visited, so plain holders pass the alpha on.
// Expects alpha from 0 to 1, since the arc branch converts it to a byte.
void SetTreeAlpha(CBasePositionableObject *object, float alpha)
{
    if (object == nullptr)
        return;
    if (auto *sprite = dynamic_cast<CSprite *>(object))
    {
        // A sprite's colour tint is put back to white as well, so a coloured tint on a sprite in
        // the tree does not outlive this call.
        sprite->m_tint[0] = sprite->m_tint[1] = sprite->m_tint[2] = 1.0f;
        sprite->m_tint[3] = alpha;
        sprite->UpdateColour();
    }
    else if (auto *text = dynamic_cast<CTextObject *>(object))
        text->SetAlpha(alpha);
    else if (auto *arc = dynamic_cast<CFilledArc *>(object))
    {
        CRGBA colour = arc->GetColour();
        // The fraction is cut off: alpha 0.5 gives 127.5 and is stored as 127.
        colour.a = static_cast<std::uint8_t>(alpha * 255.0f);
        arc->SetColour(colour);
    }
    for (CBasePositionableObject &child : object->GetChildren())
        SetTreeAlpha(&child, alpha);
}

CSettingsScreen::CSettingsScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle) {}

// Covers a screen destroyed with live transitions. After Uninit both indices are -1, so nothing is
// deleted twice.
CSettingsScreen::~CSettingsScreen()
{
    if (m_pTransitions != nullptr)
    {
        if (m_iToastTransition >= 0)
            m_pTransitions->DeleteTransition(m_iToastTransition);
        if (m_iSlideTransition >= 0)
            m_pTransitions->DeleteTransition(m_iSlideTransition);
    }
}

void CSettingsScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, Parts::kLabelFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kSettingsToastFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

// May be null, either without system pointers or without a recorder.
CRecordingInterface *CSettingsScreen::Recorder() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr;
}

// Creates a grid button and returns it so the caller can set its icon or cycling. An empty sprites
// list means a single icon taken from sprite; otherwise sprite is ignored and the list gives the
// icons in index order. m_pGridHolder has to exist before the first call.
CIconButton *CSettingsScreen::AddIconButton(const std::string &name, const std::string &sheet,
                                            const std::string &sprite, const std::vector<std::string> &sprites)
{
    CTextureManager *textures = m_pTextureManager;
    const auto frame = [textures](const std::string &sheetName, const std::string &spriteName) -> SSpriteInfo * {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheetName, spriteName) : nullptr;
    };
    std::vector<SSpriteInfo *> icons;
    if (sprites.empty())
        icons.push_back(frame(sheet, sprite));
    for (const std::string &each : sprites)
        icons.push_back(frame(sheet, each));
    auto *button = new CIconButton(m_pInput, name, frame("lobby_screen", "round_button"), icons,
                                   frame("lobby_screen", "button_tab_shine"), frame("lobby_screen", "yellow_button_flash"),
                                   true, 0.0f, 0.0f, Parts::kClickSound);
    if (CSprite *shine = button->GetShineSprite())
        shine->SetAlphaF(Parts::kShineAlpha, CSprite::kAllCorners);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    m_pGridHolder->AddChild(button);
    // The order of insertion is the order on screen, because LayOutGrid places the buttons by
    // their index here.
    m_vGrid.push_back(button);
    return button;
}

void CSettingsScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    CObserver<CAcceptedServerSaveEvent>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    const int width = Parts::ScreenWidth();
    const int height = Parts::ScreenHeight();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);

    CTextObject *backLabel = nullptr;
    m_pBackButton = Parts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, &m_Root, "Back", "BACK",
                                      Parts::kBackButton, true, 0.0f, 0.0f, std::string(), backLabel);
    RegisterText("Back", backLabel);
    AddButton(m_pBackButton);
    // Kept in a file-wide variable as an anchored position rather than pixels, so the
    // ScreenResizedEvent handler can resolve it again after the screen size has changed.
    s_settingsBackPosition = Parts::BottomLeft(*m_pBackButton, 5.0f);
    m_backPosition = s_settingsBackPosition;
    m_pBackButton->SetPosition(m_backPosition.Resolve());
    // The button moves under a holder of its own. StepSlides shifts the holder's X, while the
    // button's position stays the anchored one, so a resize during a slide does not disturb the
    // slide offset.
    m_Root.RemoveChild(m_pBackButton);
    m_pBackHolder = new CBasePositionableObject();
    m_Root.AddChild(m_pBackHolder);
    m_pBackHolder->AddChild(m_pBackButton);
    m_pGridHolder = new CBasePositionableObject();
    // Everything in the grid is placed relative to the middle of the screen: Y is fixed here, and
    // X comes to rest at half the width in StepSlides.
    m_pGridHolder->SetY(static_cast<float>(height / 2));
    m_Root.AddChild(m_pGridHolder);

    const bool musicOn = C_GameMusicManager::GetInstance()->IsMusicEnabled();
    // Icon 0 stands for on and 1 for off, although only one sprite is supplied. The capture button
    // follows the same pattern, with off as 3 after its three sprites.
    AddIconButton("Music", "shared_sheet", "music_icon", {})->SetIcon(musicOn ? 0 : 1);
    const bool sfxOn = C_GameSFXManager::GetInstance()->IsEnabled();
    AddIconButton("SFX", "shared_sheet", "sound_icon", {})->SetIcon(sfxOn ? 0 : 1);
    if (CNotificationManager::Instance()->GetPlatformModule() != nullptr && game != nullptr &&
        game->GetPushNoteRegistration())
        AddIconButton("Notifications", "shared_sheet", "energy_notification", {})->m_cyclesIcons = false;
    CRecordingInterface *recorder = Recorder();
    CIconButton *capture = nullptr;
    if (recorder != nullptr && recorder->IsAvailable() == 1)
    {
        capture = AddIconButton("Recording", "lobby_screen", "",
                                {"recording_icon", "recording_audio_icon", "recording_facecam_icon"});
        // Picks the icon from the saved switches, limited to what the device supports. Recording
        // switched off wins over everything, then face cam, then audio. With audio saved but not
        // supported, plain capture is shown. Without a profile the icon is plain capture too.
        int state = eCaptureOn;
        if (profile != nullptr && !profile->IsRecordingOn())
            state = eCaptureOff;
        else if (profile != nullptr && profile->IsFaceCamCommentaryOn() && recorder->IsFaceCamSupported())
            state = eCaptureFaceCam;
        else if (profile != nullptr && profile->IsAudioCommentaryOn())
            state = recorder->IsAudioCommentarySupported() ? eCaptureAudio : eCaptureOn;
        capture->SetIcon(state);
    }
    AddIconButton("Achievements", "shared_sheet", "achievements_icon", {})->m_cyclesIcons = false;
    if (profile != nullptr && profile->IsConsentCollected())
        AddIconButton("CMP_Popup", "shared_sheet", "padlock", {})->m_cyclesIcons = false;

    // A non-null capture implies a non-null recorder, since the button is only made with one. The
    // videos button is not put into m_vGrid, so LayOutGrid leaves it where it is placed here.
    if (capture != nullptr && recorder->HasRecording())
    {
        CTextObject *videoLabel = nullptr;
        CFlashingButton *videos = PopupParts::MakeFlashingButton(
            m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Lobby Screen/", "recording_button.json", "Videos", this);
        AddButton(videos);
        m_pGridHolder->AddChild(videos);
        // The coordinates are relative to the grid holder, hence half the width for the right edge
        // and the subtraction of the holder's Y. With a screen height of 800, a holder Y of 400
        // and a button height of 100, Y is 800 - 400 - 100 + 2 = 302, which is 702 on the screen.
        videos->SetPosition(PopupParts::Snap(static_cast<float>(width / 2) - videos->GetScaledWidth() - 5.0f),
                            PopupParts::Snap(static_cast<float>(height) - m_pGridHolder->GetPosition().y -
                                             videos->GetScaledHeight() + 2.0f));
        videoLabel = PopupParts::MakeText(m_pFontManager, Parts::kLabelFont, "SAVE/SHARE\nVIDEO",
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        videoLabel->SetPosition(0.0f, -30.0f);
        videoLabel->SetScale(0.75f, 0.75f);
        videos->AddChild(videoLabel);
    }
    LayOutGrid();

    const float iconHeight = m_vGrid.empty() ? 0.0f : m_vGrid.front()->GetScaledHeight();
    // The toast sits 60 below the icon height, measured from the screen middle: icons 100 high
    // give 160 below it. An empty grid gives just 60.
    const float toastBase = m_vGrid.empty() ? 60.0f : iconHeight + 60.0f;
    if (m_pTransitions != nullptr)
    {
        // Runs from 1 (off screen) to 0 (at rest). It is left pending here, and StartSlidesIn
        // starts it.
        m_iSlideTransition =
            m_pTransitions->AddTransitionEx(kSettingsKeyMode, eTransition_QuadIn, 0, true, 1.0f, 0.0f, Parts::kSlideSeconds);
        m_pTransitions->SetPending(m_iSlideTransition);
    }
    // The same place StepSlides computes for the value 1: with a width of 1000, 500 + 1000 = 1500.
    // The grid is therefore off screen before the slide starts.
    m_pGridHolder->SetX(static_cast<float>(width + width / 2));

    m_pToastText = PopupParts::MakeText(m_pFontManager, kSettingsToastFont, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pToastText->SetPosition(static_cast<float>(width / 2), toastBase + static_cast<float>(height / 2));
    m_pToastText->SetAlpha(0.0f);
    m_Root.AddChild(m_pToastText);
    RegisterText(kToastTextName, m_pToastText);

    std::string version;
    if (game != nullptr)
        GetVersionLabel(game, version, true);
    CTextObject *versionText =
        PopupParts::MakeText(m_pFontManager, kSettingsToastFont, version, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    versionText->SetPosition(PopupParts::Snap(static_cast<float>(width) - 4.0f),
                             PopupParts::Snap(static_cast<float>(height) - 4.0f));
    versionText->SetScale(0.8f, 0.8f);
    m_Root.AddChild(versionText);
    RegisterText(kVersionTextName, versionText);
    if (m_pTextureManager != nullptr)
    {
        auto *copyright = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "copyright_notice"));
        copyright->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        copyright->SetPosition(-40.0f - versionText->GetScaledWidth(), 3.0f);
        versionText->AddChild(copyright);
    }

    // One pass with zero elapsed time applies the per-frame state at once without using up any of
    // the notification cooldown.
    GameTime still;
    still.elapsed = 0.0f;
    Process(still);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CHideTitleEvent());
}

// Places the grid in rows of three around the holder's origin, taking the first button's size for
// all of them. Full rows start one step left of the centre, and a shorter last row is centred by
// the number of buttons left.
void CSettingsScreen::LayOutGrid()
{
    if (m_vGrid.empty())
        return;
    const float w = m_vGrid.front()->GetScaledWidth();
    const float h = m_vGrid.front()->GetScaledHeight();
    float x = -(w + 10.0f);
    float y = -50.0f;
    int inRow = 0;
    for (std::size_t i = 0; i < m_vGrid.size(); ++i)
    {
        m_vGrid[i]->SetPosition(x, y);
        ++inRow;
        if (inRow < 3)
        {
            x += w + 6.0f;
            continue;
        }
        inRow = 0;
        const auto left = static_cast<int>(m_vGrid.size() - i - 1);
        y = static_cast<float>(static_cast<int>(y + h + 10.0f));
        // For five buttons 100 by 100, the first row is at X -110, -4 and 102 with Y -50. Two are
        // left, so the next row starts at (2 * 0.5 - 0.5) * -110 = -55 with Y -50 + 100 + 10 = 60,
        // and the fifth button lands at 51. A single leftover button gets X 0.
        x = (static_cast<float>(std::min(left, 3)) * 0.5f - 0.5f) * -(w + 10.0f);
    }
}

void CSettingsScreen::Uninit()
{
    UnregisterText(kToastTextName);
    UnregisterText(kVersionTextName);
    UnregisterText("Back");
    CMenuSlidingPage::Uninit();
    // These are plain pointers to buttons that hang under the grid holder, so the list only
    // forgets them and deletes nothing.
    m_vGrid.clear();
    m_pToastText = nullptr;
    m_pGridHolder = nullptr;
    if (m_pTransitions != nullptr)
    {
        if (m_iToastTransition >= 0)
            m_pTransitions->DeleteTransition(m_iToastTransition);
        if (m_iSlideTransition >= 0)
            m_pTransitions->DeleteTransition(m_iSlideTransition);
    }
    // Resetting the indices keeps the destructor from deleting the same transitions again, and
    // makes ShowToast and the slide methods treat them as absent.
    m_iToastTransition = -1;
    m_iSlideTransition = -1;
}

// Depends on Init having left the slide transition pending. Without a transition nothing starts,
// and StepSlides reports the slide as finished.
void CSettingsScreen::StartSlidesIn()
{
    if (m_pTransitions != nullptr && m_iSlideTransition >= 0)
        m_pTransitions->StartIfPending(m_iSlideTransition);
}

void CSettingsScreen::StartSlidesOut()
{
    if (m_pTransitions == nullptr || m_iSlideTransition < 0)
        return;
    // Reuses the transition of the slide in with its values swapped, 0 to 1, so StepSlides needs
    // no notion of direction.
    m_pTransitions->ResetTransitionEx(m_iSlideTransition, kSettingsKeyMode, eTransition_QuadIn, 0, true, 0.0f, 1.0f,
                                      Parts::kSlideSeconds);
    m_pTransitions->RestartTransition(m_iSlideTransition);
    m_pTransitions->StartIfPending(m_iSlideTransition);
    // Adds no time, but brings the transition up to date before StepSlides next reads its value
    // and its finished flag.
    m_pTransitions->UpdateTransition(m_iSlideTransition, 0.0f);
}

// Turns the slide value into positions and returns whether the slide is over. At 0 both holders
// are at rest; at 1 the grid is one screen width to the right and the Back holder one to the left.
// A missing transition counts as value 0 and finished, so the page cannot get stuck waiting for
// it.
bool CSettingsScreen::StepSlides()
{
    const float width = static_cast<float>(Parts::ScreenWidth());
    const float v =
        m_pTransitions != nullptr && m_iSlideTransition >= 0 ? m_pTransitions->GetValue(m_iSlideTransition) : 0.0f;
    if (m_pGridHolder != nullptr)
        m_pGridHolder->SetX(static_cast<float>(static_cast<int>(width) / 2) + width * v);
    if (m_pBackHolder != nullptr)
        m_pBackHolder->SetX(-width * v);
    return m_pTransitions == nullptr || m_iSlideTransition < 0 || m_pTransitions->IsFinished(m_iSlideTransition);
}

void CSettingsScreen::ActOnPress(CFlashingButton *button) { HandleButton(button); }

void CSettingsScreen::Process(const GameTime &time)
{
    CMenuSlidingPage::Process(time);
    // Done only while the page is idle, so alphas set during the slides are not overwritten.
    if (GetPageState() == ePageIdle)
        SetTreeAlpha(&m_Root, 1.0f);
    // Has to follow the tree pass above: the toast is a child of m_Root, and its fade would
    // otherwise be reset to full opacity each idle frame.
    if (m_pToastText != nullptr && m_pTransitions != nullptr && m_iToastTransition >= 0)
        m_pToastText->SetAlpha(m_pTransitions->GetValue(m_iToastTransition));
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Copies a registration reported by the notification manager into the profile. The check of
    // the profile's own flag means the save happens once per change and not every frame.
    if (profile != nullptr && CNotificationManager::Instance()->IsPushRegistered() && !profile->IsPushNotesRegistered())
    {
        profile->SetPushNotesRegistered(true);
        SaveProfile();
    }
    // Counts down without a floor, so it goes below zero once the time is used up.
    m_fNotificationCooldown -= time.elapsed;
}

// The page closes after this.
void CSettingsScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    // HandleButton stores every pressed name in m_sTarget, but only these two lead anywhere. For
    // Store the screen data kept by CloseToScreen is moved out, leaving m_pNextScreenData empty.
    if (m_sTarget == "Back")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    }
    else if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
}

// A popup of the menu or the achievements keep the back key.
bool CSettingsScreen::IsBackBlocked()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu != nullptr && menu->IsMenuPopupOpen())
        return true;
    return m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen("AchievementScreen") != nullptr;
}

// A flashing button is only remembered here; its action reaches HandleButton later through
// ActOnPress. Other buttons act at once.
void CSettingsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Gives null when the button was not built, which is normal for those Init adds conditionally,
// such as Recording or Notifications.
CIconButton *CSettingsScreen::FindIconButton(const std::string &name) const
{
    for (CIconButton *button : m_vGrid)
        if (button->GetName() == name)
            return button;
    return nullptr;
}

void CSettingsScreen::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

void CSettingsScreen::HandleButton(CBaseButton *button)
{
    const std::string name = button->GetName();
    m_sTarget = name;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (name == "Music")
    {
        // The manager's current state decides the new value. Profile, game and manager each hold
        // the switch, so all three are written before the save to keep them in agreement. The
        // sound effects branch works the same way.
        const bool on = !C_GameMusicManager::GetInstance()->IsMusicEnabled();
        if (profile != nullptr)
            profile->SetMusicOn(on);
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->m_bMusicOn = on;
        C_GameMusicManager::GetInstance()->SetMusicEnabled(on);
        SaveProfile();
        ShowToast(on ? "Music enabled" : "Music disabled");
    }
    else if (name == "SFX")
    {
        const bool on = !C_GameSFXManager::GetInstance()->IsEnabled();
        if (profile != nullptr)
            profile->SetSFXOn(on);
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->m_bSoundEffectsOn = on;
        C_GameSFXManager::GetInstance()->SetEnabled(on);
        SaveProfile();
        ShowToast(on ? "Sound effects enabled" : "Sound effects disabled");
    }
    else if (name == "Notifications")
        ToggleNotifications();
    else if (name == "Recording")
        ToggleCapture(dynamic_cast<CIconButton *>(button));
    else if (name == "Achievements")
    {
        if (auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent()))
            if (CZorbsBaseScreen *screen =
                    GetScreenForParadigm("AchievementScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                menu->AddScreen(screen, nullptr, 0, -10.0f);
    }
    else if (name == "CMP_Popup")
    {
        C_AdManager *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdManager : nullptr;
        // Without an ad manager the press does nothing and logs nothing; the message is only for a
        // consent popup that was asked for and refused.
        if (ads != nullptr && !ads->ShowConsentUI(true))
            QX_PRINT("Failed to show consent request popup.");
    }
    else if (name == "Back")
        StartTransitionOut(name);
    else if (name == "Videos")
        CRecordingPopup::Show(m_pSystemPointers, Recorder(), CRecordingPopup::kModeLastRecording,
                              {"shared_sheet", "lobby_screen"});
    else if (name == "CloudConnect")
        PressCloudConnect();
}

// Audio and face cam need their own support and an available recorder as well. Off is possible
// even without a recorder, so some mode can always be chosen.
bool CSettingsScreen::IsCaptureModeSupported(int mode, const CRecordingInterface *recorder)
{
    if (mode == eCaptureAudio && (recorder == nullptr || !recorder->IsAudioCommentarySupported()))
        return false;
    if (mode == eCaptureFaceCam && (recorder == nullptr || !recorder->IsFaceCamSupported()))
        return false;
    if (mode == eCaptureOff)
        return true;
    return recorder != nullptr && recorder->IsAvailable() == 1;
}

// Steps to the next capture mode in the order on, audio, face cam, off, and then on again, passing
// over modes the device lacks. The current mode is worked out from the profile's switches, not
// from the icon.
void CSettingsScreen::ToggleCapture(CIconButton *button)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CRecordingInterface *recorder = Recorder();
    const bool enabled = profile != nullptr && profile->IsRecordingOn();
    const bool audio = profile != nullptr && profile->IsAudioCommentaryOn();
    const bool faceCam = profile != nullptr && profile->IsFaceCamCommentaryOn();
    int mode = eCaptureOn;
    if (enabled)
    {
        // A saved commentary mode only counts as current if it is supported; otherwise recording
        // is treated as plain and the step goes to audio.
        if (faceCam && recorder != nullptr && recorder->IsFaceCamSupported())
            mode = eCaptureOff;
        else if (audio && recorder != nullptr && recorder->IsAudioCommentarySupported())
            mode = eCaptureFaceCam;
        else
            mode = eCaptureAudio;
    }
    bool on = false;
    if (mode != eCaptureOff)
    {
        // The assignment in the condition is intended: on ends up true only for a supported
        // recording mode. Example: audio is active and face cam is missing, so mode 2 fails,
        // becomes 3, and the loop breaks with on still false, which switches recording off. The
        // break is needed because IsCaptureModeSupported returns true for off, which would set on.
        while (!(on = IsCaptureModeSupported(mode, recorder)))
        {
            mode = (mode + 1) % 4;
            if (mode == eCaptureOff)
                break;
        }
    }
    if (profile != nullptr)
    {
        profile->SetRecordingOn(on);
        // At most one commentary switch is set at a time, and off clears both, so the next press
        // starts again from plain capture.
        profile->SetAudioCommentaryOn(mode == eCaptureAudio);
        profile->SetFaceCamCommentaryOn(mode == eCaptureFaceCam);
    }
    SaveProfile();
    if (recorder != nullptr)
    {
        recorder->SetAudioCommentaryEnabled(mode == eCaptureAudio);
        recorder->SetFaceCamEnabled(mode == eCaptureFaceCam);
    }
    if (button != nullptr)
        button->SetIcon(mode);
    ShowToast(kCaptureToasts[mode]);
}

// With an open session the remote notifications are requested right away and an alert is shown.
// Otherwise the sign-in popup opens and m_bAwaitingLogin records that the LoginCompleted handler
// has to carry on with the request.
void CSettingsScreen::ToggleNotifications()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notes = CNotificationManager::Instance();
    notes->SetPushRegistered(profile != nullptr && profile->IsPushNotesRegistered());
    if (static_cast<int>(QXSession::Instance()->GetState()) == kSettingsSessionOpen)
    {
        if (ClearsPushRegistration(m_fNotificationCooldown))
        {
            if (profile != nullptr)
                profile->SetPushNotesRegistered(false);
            m_fNotificationCooldown = kNotificationCooldown;
        }
        notes->RequestRemoteNotifications(AppVersionNumber(m_pApp), {});
        if (profile != nullptr)
            profile->SetPushNotePromptCount(kSettingsPromptCount);
        CLoc *loc = m_pLoc;
        ShowAlert(loc != nullptr ? loc->GetText(48) : "", loc != nullptr ? loc->GetText(49) : "", "");
    }
    else
    {
        SSignInPopupData popup;
        popup.pCloudButtonDelegate = this;
        popup.sTitle = "SIGN IN";
        popup.sText = "If you want to enable notifications, you'll need to sign in to Tavrock.\n\nIt only takes a "
                      "moment and also backs up your data and unlocks weekly leaderboards!";
        popup.sButtonText = "SIGN IN";
        popup.bShowWeeklyBadges = false;
        // The popup stays open while the login runs; the LoginCompleted handler closes it on
        // success.
        popup.bCloseOnCloudButton = false;
        popup.sOrigin = kName;
        // The popup data is a local variable, so the pointer passed on is valid only until this
        // block ends.
        if (CZorbsBaseScreen *screen = GetScreenForParadigm("SignInPopup", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
            screen != nullptr && m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(screen, &popup, 0, -10.0f);
        m_bAwaitingLogin = true;
    }
    SaveProfile();
}

void CSettingsScreen::PressCloudConnect() { AccountSignIn::OpenSession(m_pSystemPointers); }

// Handles successful logins only. The popup is closed even if the login was not started from the
// notifications button, but the notification request is queued only when it was.
void CSettingsScreen::HandleEvent(LoginCompleted *event, bool &stop)
{
    (void)stop;
    if (event->m_State != kSettingsSessionOpen && event->m_State != kSettingsSessionNewUser)
        return;
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *popup = m_pScreenManager->FindChildScreen("SignInPopup"))
            MarkForClose(popup);
    if (!m_bAwaitingLogin)
        return;
    // Cleared before queueing, so a second LoginCompleted does not queue the request again.
    m_bAwaitingLogin = false;
    CGameSystemPointers *systems = m_pSystemPointers;
    // Read now and captured by value, because the queued action has no screen to get the app from.
    const std::int64_t version = AppVersionNumber(m_pApp);
    // Runs after the login's profile upload, maybe after this screen has closed: it holds no screen.
    auto action = [systems, version](SPostLoginData data) { RunPostLoginNotifications(systems, version, data); };
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new QueuePostLoginActionEvent(action));
}

void CSettingsScreen::RunPostLoginNotifications(CGameSystemPointers *systems, std::int64_t version,
                                                SPostLoginData data)
{
    if (data.m_ChoseServerSave)
    {
        // The cloud copy replaced this device's switches: the player is asked again.
        if (systems != nullptr && systems->m_pAdHandler != nullptr)
            systems->m_pAdHandler->ShowNotificationsPrompt();
        return;
    }
    // Reached only when the login did not end with the server save being taken, so the request
    // made before signing in still stands.
    CNotificationManager::Instance()->RequestRemoteNotifications(version, {});
    if (systems != nullptr && systems->m_pProfile != nullptr)
        systems->m_pProfile->SetPushNotePromptCount(kSettingsPromptCount);
}

void CSettingsScreen::HandleEvent(CAcceptedServerSaveEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // The page was built from the old profile's switches, so it closes to the menu instead of
    // going on showing them.
    StartTransitionOut("Back");
}

void CSettingsScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    m_backPosition = s_settingsBackPosition;
    if (m_pBackButton != nullptr)
        m_pBackButton->SetPosition(m_backPosition.Resolve());
}

// Accepts a request to leave for the store, and only while the page is idle. On false the caller
// still owns data; on true it has been moved into m_pNextScreenData, where it waits until
// ActOnTarget runs.
bool CSettingsScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (GetPageState() != ePageIdle || screenName != "StoreScreen")
        return false;
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    if (auto *store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()))
    {
        // Makes the store lead back here: the return button names this screen and any return
        // screen set before is dropped.
        store->sReturnScreen.clear();
        store->sReturnButton = kName;
    }
    StartTransitionOut("Store");
    return true;
}

// Shows a text that fades in, holds and fades out. A new toast replaces the running one at once.
void CSettingsScreen::ShowToast(const std::string &text)
{
    if (m_pTransitions == nullptr || m_pToastText == nullptr)
        return;
    // Read before the old transition is deleted, so the new fade carries on from the alpha on
    // screen. A toast interrupted at 0.6 rises from 0.6 to 1 instead of flickering through 0.
    const float from = m_iToastTransition >= 0 ? m_pTransitions->GetValue(m_iToastTransition) : 0.0f;
    m_pToastText->SetText(text);
    if (m_iToastTransition >= 0)
        m_pTransitions->DeleteTransition(m_iToastTransition);
    m_iToastTransition =
        m_pTransitions->AddTransitionEx(kSettingsKeyMode, eTransition_QuadIn, 0, true, from, 1.0f, kToastInSeconds);
    m_pTransitions->AddKey(m_iToastTransition, eTransition_Linear, 1.0f, 1.0f, kToastHoldSeconds);
    m_pTransitions->AddKey(m_iToastTransition, eTransition_QuadOut, 1.0f, 0.0f, kToastOutSeconds);
}

// The alert data lives on the stack and is valid only during the AddScreen call. If no screen can
// be made for the current interface paradigm, nothing is shown.
void CSettingsScreen::ShowAlert(const std::string &title, const std::string &text, const std::string &suffix)
{
    SAlertScreenData alert;
    alert.sTitle = title;
    alert.sText = text;
    alert.sButtonNameSuffix = suffix;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, -11.0f);
}
