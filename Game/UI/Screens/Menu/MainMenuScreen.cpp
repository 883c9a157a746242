/*
 * Runs the front-end menu as a state machine: Init builds the display tree and its transitions,
 * ChangeState starts what a state needs, and ProcessState polls each frame until that state's
 * tasks, clip or transitions end. A tap passes from ButtonPressed to HandleButton, which stores
 * the hit button's name and starts a slide; when the slide ends, ActOnHitButton or the slide-out
 * case opens the matching screen. Records for opened screens are lent as raw pointers and kept in
 * a list until the screen has closed. Popups requested by event wait in a queue that opens one at
 * a time while no other menu popup is open. A few process-wide flags and two replaceable handlers
 * are shared by successive menus.
 */
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/MainMenuButtonRules.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Game/App/StartUp/UserContextSwitch.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/UrlParts.h"
#include "Game/App/WebPopupInterface.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/LogBuffer.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <random>

namespace
{
// Process-wide: they outlive the menu.
bool s_bGameCenterPromptShown = false;
// Set when ProcessGiftQueue asks for the gift screen and read once the gift list is empty, so the
// upload and save that follow a round of gifts happen a single time and not on each frame with an
// empty list.
bool s_bGiftScreenRequested = false;
constexpr const char *kMenuGiftScreen = "GiftScreen";
// These two are references to the flags in MainMenuFlags, not copies: a write through either name
// is seen by both.
bool &s_bCloudBackupPending = MainMenuFlags::cloudBackupPending;
bool &s_bInitialProfileLoaded = MainMenuFlags::initialProfileLoaded;
// Empty by default; OpenAllowedURL then falls back to CCore::OpenURL.
CMainMenuScreen::tURLOpener s_urlOpener;
// Empty by default; the confirmed quit then only prints its log line and the game goes on running.
std::function<void()> s_quitHandler;

constexpr const char *kCaptionFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kSmallFont = "verodizu_20_black_stroke";
constexpr const char *kAccountFont = "verodizu_30_grey_stroke";
constexpr const char *kClickSound = "TAP";
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kSharedSheet = "shared_sheet";
constexpr const char *kMenuSheet = "main_menu";
constexpr int kAllCorners = CSprite::kAllCorners;
// ArmTransition picks one of these two durations by comparing the id with the main transition, so
// a button slide takes 0.2 and the slide of the whole content 0.5, before any delay.
constexpr float kButtonSlideDuration = 0.2f;
constexpr float kMainSlideDuration = 0.5f;
// Key modes of the menu's transitions (stored with the key, not read by the pool).
constexpr int kButtonKeyMode = 2;
constexpr int kMainKeyMode = 3;
// Distance of a button container from the screen centre when its slide value is 0.
// PlaceButtonsBySlide and PutButtonsOut both use it, so a change moves the resting place and the
// parked place together.
constexpr float kButtonGapFromCentre = 23.0f;
// Used only for the first placement while building. Once transitions exist, PutButtonsOut and
// PlaceButtonsBySlide overwrite that x with positions based on kButtonGapFromCentre.
constexpr float kButtonBuildGap = 25.0f;
// The two angles bound the arc of the clouds: BuildTree draws the start angles from this range and
// UpdateClouds wraps a cloud from one end to the other.
constexpr float kCloudMinAngle = -10.0f;
constexpr float kCloudMaxAngle = 70.0f;
constexpr int kCloudCount = 5;
constexpr float kIntroZoomFrom = 2.0f;
constexpr float kCloudIntroScale = 10.0f;
// Played clips and clips that are jumped to their end both stop this far short of the clip's
// length, so a menu that skips the intro shows the same last pose as one that played it.
constexpr float kAnimationEndMargin = 0.0001f;
constexpr float kSubScreenPriority = CMainMenuScreen::kSubScreenPriority;
constexpr float kPopupPriority = -10.0f;
constexpr float kBlockerPriority = -20.0f;
constexpr float kTitleOverlayPriority = -3.0f;
constexpr float kCurrencyOverlayPriority = -5.0f;
// Covering the menu moves the content down by the logical height less this amount: with a height
// of 320 the content ends at y 310. JumpToState and PlaceCoverLayout must agree on it, or a return
// would start with a jump.
constexpr float kCoverRemainder = 10.0f;
// Multiplies the slide value before clamping, so the info bar is fully transparent once the slide
// has reached 1/20, or 0.05, and stays so for the rest of the way.
constexpr float kInfoBarFadeSpeed = 20.0f;
// Session states of the web API.
constexpr int kSessionOpen = 1;
// Used when the fade-in ends: a session in this state skips the analytics report that any other
// state except the open one produces.
constexpr int kSessionClosedLoginFailed = 7;

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Does not clamp t: a value outside 0 to 1 extrapolates past a or b. Callers that need a bounded
// result, such as the overlay's alpha, use Clamp01 instead.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The menu's popups: any of them open below the menu holds the popup queue.
const char *const kMenuPopupNames[] = {
    "QXLoginInputBlockingScreen", "InputBlockScreen", "ConfirmationScreen", "AlertScreen", "EventsPanelPopup",
    "PlayerStatsScreen", "CrossPromoPopUp", "SaveDataScreen", "SignInPopup", "LinkAccountPopup",
    "AchievementScreen", "PrivateGameInviteReceivedScreen", "LeaderboardRewardScreen",
    "GuildWarChestRewardScreen", "AlreadyOnlineScreen", "BadgeDebugScreen",
};

// Gives null both for a null pointer and for a record of another type, so Init can treat either
// case as opening the menu without instructions.
SMainMenuScreenData *AsMenuData(IScreenData *data)
{
    return dynamic_cast<SMainMenuScreenData *>(data);
}
} // namespace

// Two parties receive a way back to this object here: the ad handler gets the pointer and the
// shortcut gets a lambda that captures it. The destructor has to undo both.
CMainMenuScreen::CMainMenuScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    if (bundle != nullptr && bundle->m_pAdHandler != nullptr)
        bundle->m_pAdHandler->SetMenuScreen(this);
    // The popups over the menu open its sub-screens through it.
    MenuShortcuts::SetOpenSubScreen([this](const std::string &hitButton, int state, std::unique_ptr<IScreenData> data) {
        // The record and the name are stored before the state change because ActOnHitButton, which
        // consumes them, may run inside ChangeState as well as some frames later. Passing no
        // record drops one left from an earlier request.
        m_pSubScreenData = std::move(data);
        m_sHitButton = hitButton;
        m_sHitButtonParam.clear();
        ChangeState(static_cast<eState>(state));
    });
    // Unlike the lambda above, this one captures nothing and works on the menu it is given.
    MenuShortcuts::SetOpenStore(
        [](CMainMenuScreen &menu, std::unique_ptr<SStoreScreenData> data) { menu.OpenStore(std::move(data)); });
}

// Works whether or not Uninit ran first. Uninit leaves the transition list empty and the main id
// at -1, so nothing is deleted from the pool twice. The ad handler's pointer is cleared only if it
// still names this menu, which keeps the registration of a menu built in the meantime.
CMainMenuScreen::~CMainMenuScreen()
{
    // The ad handler must not reach a menu that is gone.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr &&
        m_pSystemPointers->m_pAdHandler->GetMenuScreen() == this)
        m_pSystemPointers->m_pAdHandler->SetMenuScreen(nullptr);
    // The sub-screen callback holds this object's address, so it has to go before the object does.
    MenuShortcuts::SetOpenSubScreen(nullptr);
    MenuShortcuts::SetOpenStore(nullptr);
    CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
    CObserver<CDiscardMenuPopupsEvent>::Subscribe(nullptr);
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
    SubscribeAccountEvents(nullptr);
    m_RootObject.DeleteChildren();
    if (m_pTransitions != nullptr)
    {
        for (const SButtonTransition &entry : m_vButtonTransitions)
            m_pTransitions->DeleteTransition(entry.id);
        if (m_iMainTransition >= 0)
            m_pTransitions->DeleteTransition(m_iMainTransition);
    }
}

// Puts process-wide state back to its start values, which destroying a menu does not do. The URL
// opener and the quit handler are not touched here.
void CMainMenuScreen::ResetProcessFlags()
{
    s_bGameCenterPromptShown = false;
    s_bGiftScreenRequested = false;
    ResetAccountFlags();
}

// --- Init and the display tree ---------------------------------------------------------------------

void CMainMenuScreen::Init(IScreenData *data)
{
    // The order matters below: fonts and sheets are requested before the tree uses them, the tree
    // exists before the fade quad is sized from its info bar, and the record is applied last
    // because it opens screens over the finished menu.
    CZorbsBaseScreen::Init(data);
    SMainMenuScreenData *record = AsMenuData(data);
    if (record != nullptr)
    {
        // The task is started here but advanced in ProcessState while the menu waits for it;
        // without a task that state moves on to the fade-in at its first frame.
        m_pEntryTask = record->pEntryTask;
        if (m_pEntryTask)
            m_pEntryTask->Start();
    }

    for (const char *font : {"verodizu_30_yellow_grey_stroke", "verodizu_24", "verodizu_36", "verodizu_24_black_stroke",
                             "verodizu_30_black_stroke", "verodizu_20_black_stroke", "verodizu_30_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kSharedSheet, kMenuSheet, kLobbySheet, "championship", "qx_open_badges"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    CObserver<COpenMenuPopupEvent>::Subscribe(m_pEventManager);
    CObserver<CDiscardMenuPopupsEvent>::Subscribe(m_pEventManager);
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(m_pEventManager);
    // These helpers take a reference to the menu, so they must not outlive it. Uninit unsubscribes
    // this one and destroys the invites and tournament helpers.
    m_pWatchRequests = std::make_unique<CMainMenuWatchRequests>(*this);
    m_pWatchRequests->Subscribe(m_pEventManager);
    m_pInvites = std::make_unique<CMainMenuInvites>(*this, m_pSystemPointers);
    m_pTournamentEvents = std::make_unique<CMainMenuTournamentEvents>(*this);
    m_pTournamentEvents->Subscribe(m_pEventManager);
    SubscribeAccountEvents(m_pEventManager);

    BuildTree();

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // The info bar is stretched for wide screens and can be wider than the logical width, so the
    // black quad takes the larger of the two. With a bar of 640 on a width of 480 the quad is 640
    // wide.
    const float barWidth = m_pInfoBar != nullptr ? m_pInfoBar->GetScaledWidth() : width;
    m_pFadeQuad = new CColouredQuad(width / 2.0f, height / 2.0f, std::max(barWidth, width), height);
    m_pFadeQuad->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pFadeQuad->SetColourRGBA(0, 0, 0, 255, CColouredQuad::kAllCorners);
    m_RootObject.AddChild(m_pFadeQuad);
    m_fFadeTime = 0.0f;

    if (m_pTransitions != nullptr)
    {
        // Value 0 stands for the uncovered menu and 1 for the content slid down under a screen. It
        // is parked as pending, to be started by ArmTransition or, failing that, by
        // PlaceCoverLayout.
        m_iMainTransition =
            m_pTransitions->AddTransitionEx(kMainKeyMode, eTransition_QuadInOut, 0, true, 0.0f, 1.0f, kMainSlideDuration);
        m_pTransitions->SetPending(m_iMainTransition);
    }
    // Runs after the tree is built because it walks the list of button transitions, and it
    // replaces the build positions, so the buttons start beyond the sides and slide in.
    PutButtonsOut();

    OpenOverlay("TitleOverlayScreen", kTitleOverlayPriority);
    OpenOverlay("PlayerStatsOverlayScreen", kCurrencyOverlayPriority);

    if (record != nullptr)
    {
        if (!record->sScreenName.empty())
        {
            // The private flag is read before the next statement moves the record away; afterwards
            // pScreenData is empty. The flag stays with the menu, since a mode chosen later on
            // needs it to list the right rooms.
            if (auto *selectPlay = dynamic_cast<SSelectPlayScreenData *>(record->pScreenData.get()))
                m_bPrivateSelectPlay = selectPlay->bPrivate;
            OpenChild(record->sScreenName, std::move(record->pScreenData), kSubScreenPriority);
        }
        // The range test relies on the declaration order of the states. A value outside it leaves
        // the menu in its initial state instead of casting an unknown number to a state.
        if (record->eEntryState >= eWaitForEntryTask && record->eEntryState <= eReturnToPending)
            JumpToState(static_cast<eState>(record->eEntryState));
        // The record arrives as a raw pointer, and this flag tells whether the menu owns it. It
        // has to be the last use, because the name, the inner record and the entry state are read
        // from it above.
        if (record->bFreedByMenu)
            delete record;
    }
    ResetLatencyData();
}

// Without a texture manager the sprite is made from a null definition instead of failing, which is
// why callers test GetAnimation() before they stop or play the clip.
CCompoundSprite *CMainMenuScreen::MakeCompound(const std::string &folder, const std::string &file)
{
    SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file) : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// Creates the badge stopped and hidden; whoever decides that there is something new has to show
// it. With a null parent the badge is returned unattached and the caller must give it an owner.
CCompoundSprite *CMainMenuScreen::MakeBadge(CBasePositionableObject *parent, float x, float y)
{
    CCompoundSprite *badge = MakeCompound(kBadgeFolder, "notification_animation.json");
    if (CAnimationSystem *animation = badge->GetAnimation())
        animation->Stop();
    badge->SetShown(false);
    badge->SetPosition(x, y);
    if (parent != nullptr)
        parent->AddChild(badge);
    return badge;
}

CTextObject *CMainMenuScreen::MakeText(const std::string &font, const std::string &text)
{
    return PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

// Creates the button at the origin, makes the menu its click delegate and adds it to the menu's
// button list. The caller still has to position it and attach it to a group. ButtonPressed looks
// through the same list to tell the menu's own buttons from those of popups.
CSpriteChangeButton *CMainMenuScreen::MakeSideButton(const std::string &name, const std::string &sheet,
                                                     const std::string &sprite)
{
    SSpriteInfo *frame = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, sprite) : nullptr;
    auto *button = new CSpriteChangeButton(m_pInput, name, frame, kClickSound, true, 0.0f, 0.0f);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    return button;
}

// Children are attached from back to front of the scene: sky, clouds, loading group, info bar,
// foreground, dark overlay, then the groups and buttons. Everything hangs below m_pContent, so
// moving that one object down carries the whole menu when a screen covers it.
void CMainMenuScreen::BuildTree()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const bool phone = metrics->deviceClass == SScreenMetrics::kDevicePhone;

    m_pContent = new CBasePositionableObject();
    m_RootObject.AddChild(m_pContent);

    CCompoundSprite *sky = MakeCompound(kLayoutFolder, "shared_bg_sky.json");
    if (CAnimationSystem *animation = sky->GetAnimation())
        animation->Stop();
    sky->SetPosition(width / 2.0f, height / 2.0f);
    m_pContent->AddChild(sky);

    m_pCloudLayer = new CBasePositionableObject();
    // The layer's origin is the hub of a large wheel. At scale 1 the first cloud hangs 985 above
    // it, at y 1050 - 985 = 65 when its pivot is at angle 0, and the fifth 1105 above it, at y
    // -55. Turning a pivot therefore moves its cloud along a wide, flat arc.
    m_pCloudLayer->SetPosition(-100.0f, 1050.0f);
    m_pCloudLayer->SetScale(kCloudIntroScale, kCloudIntroScale);
    m_pContent->AddChild(m_pCloudLayer);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<float> angle(kCloudMinAngle, kCloudMaxAngle);
    std::uniform_real_distribution<float> speed(2.0f / 3.0f, 4.0f / 3.0f);
    std::uniform_int_distribution<int> pick(1, 3);
    // Drawn once for the whole sky, so all clouds drift the same way; only the speed, from 2/3 to
    // 4/3 of an angle unit per second, differs between them.
    const float direction = (random() & 1u) != 0 ? -1.0f : 1.0f;
    for (int i = 0; i < kCloudCount; ++i)
    {
        auto *pivot = new CBasePositionableObject();
        pivot->SetAngle(angle(random));
        const std::string sprite = "cloud_0" + std::to_string(pick(random));
        auto *cloud = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kMenuSheet, sprite)
                                                               : nullptr);
        cloud->SetPosition(0.0f, -985.0f - 30.0f * static_cast<float>(i));
        pivot->AddChild(cloud);
        m_pCloudLayer->AddChild(pivot);
        m_vClouds.push_back({pivot, speed(random) * direction});
    }

    m_pLoadingGroup = new CBasePositionableObject();
    m_pLoadingGroup->SetPosition(width / 2.0f, height / 2.0f + 30.0f);
    // ChangeState hides this group on each change of state and shows it again for the start-up
    // tasks, so it is visible in that state only.
    m_pLoadingGroup->SetShown(false);
    m_pContent->AddChild(m_pLoadingGroup);
    m_pLoadingSpinner = new CSpinner(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "loading_wheel") : nullptr);
    m_pLoadingGroup->AddChild(m_pLoadingSpinner);
    m_pLoadingText = MakeText(kCaptionFont, kSignInText);
    m_pLoadingText->SetPosition(0.0f, 30.0f);
    m_pLoadingGroup->AddChild(m_pLoadingText);
    // Registered under a fixed name; Uninit has to take the name out again before the tree, and
    // this text with it, is deleted.
    RegisterText(kLoadingTextName, m_pLoadingText);

    m_pInfoBar = MakeCompound(kLayoutFolder, "info_bar_bg.json");
    SSpriteInfo *curve =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "info_bar_bg_curve") : nullptr;
    // The bar spans at least a 16:9 screen of this height. With height 320 and full width 640 the
    // length is max(568.9, 640) = 640, and a curve sprite 100 wide, used twice, gives the scale
    // 640 / 200 = 3.2. A missing or zero-width curve keeps the sprite's own scale and avoids a
    // division by zero.
    const float barLength = std::max(1.7778f * height, static_cast<float>(metrics->fullLogicalWidth));
    if (curve != nullptr && curve->width > 0.0f)
        m_pInfoBar->SetScaleX(barLength / (2.0f * curve->width));
    m_pInfoBar->SetPosition(width / 2.0f, phone ? height / 2.0f + 5.0f : height / 2.0f - 27.0f);
    m_pContent->AddChild(m_pInfoBar);

    m_pForeground = MakeCompound(kLayoutFolder, "shared_bg_foreground.json");
    m_pForeground->SetScaleX(1.02f);
    if (CAnimationSystem *animation = m_pForeground->GetAnimation())
    {
        // Holds the clip at its first frame until the intro plays it; the end of this clip is what
        // moves the menu on from the zoom.
        animation->SetTime(0.0f, true);
        animation->Stop();
    }
    m_pForeground->SetPosition(width / 2.0f, height / 2.0f);
    m_pContent->AddChild(m_pForeground);

    m_pDarkOverlay = MakeCompound(kLayoutFolder, "shared_bg_dark_overlay.json");
    m_pDarkOverlay->SetPosition(width / 2.0f, height / 2.0f);
    m_pDarkOverlay->SetShown(false);
    m_pContent->AddChild(m_pDarkOverlay);

    m_pBottomGroup = new CBasePositionableObject();
    // The groups start off screen, at the places PlaceEdgeGroups gives for the value 1, so the
    // first slide-in begins without a jump.
    m_pBottomGroup->SetY(height);
    m_pNewsGroup = new CBasePositionableObject();
    m_pNewsGroup->SetX(-width);
    m_pDailySpinGroup = new CBasePositionableObject();
    m_pClansGroup = new CBasePositionableObject();
    m_pLeaderboardsGroup = new CBasePositionableObject();
    m_pHallOfFameGroup = new CBasePositionableObject();
    for (CBasePositionableObject *group : {m_pDailySpinGroup, m_pClansGroup, m_pLeaderboardsGroup, m_pHallOfFameGroup})
        group->SetX(width);
    for (CBasePositionableObject *group :
         {m_pBottomGroup, m_pNewsGroup, m_pDailySpinGroup, m_pClansGroup, m_pLeaderboardsGroup, m_pHallOfFameGroup})
        m_pContent->AddChild(group);

    // Both builders attach to groups or content made above, so they cannot run earlier.
    BuildEdgeButtons();
    BuildBigButtons();

    // Kept by a smart pointer of the menu and not attached to the tree here, so the countdown text
    // has an owner of its own while nothing displays it.
    m_pLeaderboardCountdownText.reset(PopupParts::MakeText(m_pFontManager, kSmallFont, "", SPRITE_ALIGNMENT_RIGHT,
                                                           SPRITE_ALIGNMENT_TOP));
    m_pLeaderboardCountdownText->SetScale(0.8f, 0.8f);
    m_pLeaderboardCountdownText->SetPosition(27.0f, 24.0f);
}

// Positions are resolved against the screen's edges and then used inside the groups, so they are
// true screen positions only while a group stands at 0. Sliding a group moves its buttons without
// placing them anew.
void CMainMenuScreen::BuildEdgeButtons()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = static_cast<float>(metrics->logicalHeight);
    const bool narrow = metrics->logicalWidth < metrics->widescreenThreshold;
    const auto place = [](CBasePositionableObject *object, std::uint8_t anchors, float x, float y) {
        object->SetPosition(SAnchoredPosition(anchors, CVec2(x, y)).Resolve());
    };
    constexpr std::uint8_t kLeft = SAnchoredPosition::kLeft;
    constexpr std::uint8_t kRight = SAnchoredPosition::kRight;
    constexpr std::uint8_t kBottom = SAnchoredPosition::kHighEdge;

    SetupCloudConnectButton();

    SSpriteInfo *storeFrame =
        m_pTextureManager != nullptr
            ? m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, narrow ? "tutorial_store_button_small" : "tutorial_store_button")
            : nullptr;
    m_pStoreButton = new CStoreButton(m_pSystemPointers, m_pInput, "Store", storeFrame, kClickSound, true, 0.0f, 0.0f);
    // Follows the same width test that chose the smaller frame above, so the button's layout and
    // its picture agree.
    m_pStoreButton->m_compact = narrow;
    m_pStoreButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_pStoreButton);
    m_pStoreButton->UpdatePromoBadge(true);
    // The position is the button's centre, so half its size is added to the margin of 2: a button
    // of 100 by 60 lies 52 in from the right edge and 32 up from the bottom.
    place(m_pStoreButton, kRight | kBottom, -2.0f - m_pStoreButton->GetScaledWidth() / 2.0f,
          -2.0f - m_pStoreButton->GetScaledHeight() / 2.0f);
    m_pBottomGroup->AddChild(m_pStoreButton);

    const auto iconBox = [&](const std::string &name, const std::string &icon, float iconX, float iconY) {
        CSpriteChangeButton *button = MakeSideButton(name, kSharedSheet, "sound_white_bg_box");
        auto *child = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, icon)
                                                               : nullptr);
        child->SetPosition(iconX, iconY);
        button->AddChild(child);
        m_pBottomGroup->AddChild(button);
        return button;
    };
    m_pSettingsButton = iconBox("Settings", "settings_icon", 0.0f, 0.0f);
    const float boxWidth = m_pSettingsButton->GetScaledWidth();
    // Both boxes are placed by their centres with gaps of 6. For a box 40 wide the centres are 26
    // and 72, so the first covers 6 to 46 and the second 52 to 92. Only the left edge is anchored;
    // the height is worked out by hand.
    place(m_pSettingsButton, kLeft, boxWidth / 2.0f + 6.0f, height - 73.0f);
    // The change log is a web page: without the platform's web popup there is no button for it.
    if (C_WebPopupInterface::IsAvailable())
    {
        m_pChangeLogButton = iconBox("ChangeLog", "patch_notes_icon", 1.0f, -2.0f);
        place(m_pChangeLogButton, kLeft, boxWidth / 2.0f + 6.0f + boxWidth + 6.0f, height - 73.0f);
    }

    // Builds a button for the right edge: icon at its left end, caption beside it, fromBottom as a
    // negative offset up from the bottom edge. The label offset is corrected by 28 and -2, so an
    // offset of (-28, 2) puts the caption at (0, 0) and (-25, 7) puts it at (3, 5).
    const auto sideButton = [&](const std::string &name, const std::string &icon, const std::string &iconSheet,
                                float iconScale, const std::string &label, float labelScale, const CVec2 &labelOffset,
                                CBasePositionableObject *group, float fromBottom) {
        CSpriteChangeButton *button = MakeSideButton(name, kLobbySheet, "side_button");
        const float halfWidth = button->GetScaledWidth() / 2.0f;
        auto *iconSprite = new CSprite(
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(iconSheet, icon) : nullptr);
        iconSprite->SetScale(iconScale, iconScale);
        iconSprite->SetPosition(-halfWidth + 20.0f, 0.0f);
        button->AddChild(iconSprite);
        CTextObject *text = MakeText(kCaptionFont, label);
        text->SetScale(labelScale, labelScale);
        text->SetPosition(labelOffset.x + 28.0f, labelOffset.y - 2.0f);
        button->AddChild(text);
        place(button, kRight | kBottom, -2.0f - halfWidth, fromBottom);
        group->AddChild(button);
        return button;
    };
    m_pLeaderboardsButton = sideButton("Leaderboards", "weekly_icon", kLobbySheet, 1.0f, "WEEKLY\nBOARDS", 0.85f,
                                       CVec2(-28.0f, 2.0f), m_pLeaderboardsGroup, -70.0f);
    m_pLeaderboardsBadge = MakeBadge(m_pLeaderboardsButton, -1.0f, -1.0f);
    m_pClansButton = sideButton("Guilds", "clans_icon", kLobbySheet, 1.0f, "CLANS", 1.0f, CVec2(-25.0f, 7.0f),
                                m_pClansGroup, -125.0f);
    m_pClansBadge = MakeBadge(m_pClansButton, -1.0f, -1.0f);

    m_pNewsButton = MakeSideButton("EventsPanel", kLobbySheet, "news_button");
    CTextObject *news = MakeText(kCaptionFont, "NEWS");
    news->SetPosition(0.0f, 7.0f);
    m_pNewsButton->AddChild(news);
    place(m_pNewsButton, kLeft | kBottom, m_pNewsButton->GetScaledWidth() / 2.0f + 2.0f, -125.0f);
    m_pNewsGroup->AddChild(m_pNewsButton);
    m_pNewsBadge = MakeBadge(m_pNewsButton, 0.0f, -15.0f);

    SCompoundSprite *spin =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kSpinFolder, "vorn_spin_button.json") : nullptr;
    // This button is made from a compound and not from a single frame, because ProcessDailySpin
    // swaps the compound when a spin becomes ready.
    m_pDailySpinButton = new CCompoundSpriteButton(m_pInput, "DailySpin", spin, true, 0.0f, 0.0f);
    m_pDailySpinButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_pDailySpinButton);
    auto *stopwatch = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "lobby_stopwatch") : nullptr);
    stopwatch->SetScale(0.5f, 0.5f);
    stopwatch->SetPosition(-23.0f, 1.0f);
    m_pDailySpinButton->AddChild(stopwatch);
    // The text is a start value only; ProcessDailySpin replaces it with the ready text or the time
    // left.
    m_pDailySpinTimerText = MakeText(kSmallFont, "0");
    m_pDailySpinTimerText->SetPosition(-13.0f, 5.0f);
    m_pDailySpinButton->AddChild(m_pDailySpinTimerText);
    RegisterText(kSpinTextName, m_pDailySpinTimerText);
    place(m_pDailySpinButton, kRight | kBottom, -1.0f - m_pDailySpinButton->GetScaledWidth() / 2.0f, -180.0f);
    m_pDailySpinGroup->AddChild(m_pDailySpinButton);

    m_pHallOfFameButton = sideButton("OpenHallOfFame", "qx_open_icon", "qx_open_badges", 0.7f, "HALL OF\nFAME", 0.75f,
                                     CVec2(0.0f, 5.0f), m_pHallOfFameGroup, -180.0f);
}

// May be called again when the tutorial has been completed: the button is created and placed once,
// while its icon and caption are deleted and built anew on each call. It needs the bottom group,
// which receives the button the first time.
void CMainMenuScreen::SetupCloudConnectButton()
{
    if (m_pCloudConnectButton == nullptr)
    {
        m_pCloudConnectButton = MakeSideButton("CloudConnect", kSharedSheet, "velo_button");
        m_pCloudConnectButton->SetPosition(SAnchoredPosition(SAnchoredPosition::kLeft | SAnchoredPosition::kHighEdge,
                                                             CVec2(m_pCloudConnectButton->GetScaledWidth() / 2.0f + 2.0f,
                                                                   -2.0f - m_pCloudConnectButton->GetScaledHeight() / 2.0f))
                                               .Resolve());
        m_pBottomGroup->AddChild(m_pCloudConnectButton);
    }
    m_pCloudConnectButton->DeleteChildren();
    const float buttonWidth = m_pCloudConnectButton->GetScaledWidth();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    auto *icon = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "velo_icon")
                                                          : nullptr);
    icon->SetPosition(-buttonWidth / 2.0f + icon->GetScaledWidth() / 2.0f + 4.0f, 0.0f);
    m_pCloudConnectButton->AddChild(icon);
    const bool tutorialDone = profile != nullptr && profile->IsTutorialComplete();
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kAccountFont, tutorialDone ? "BACK UP DATA" : "I've played before",
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.8f, 0.8f);
    // The wrap width is given before scaling, hence the division. A button of 150 with an icon of
    // 30 leaves 150 - 30 - 9 = 111; wrapping at 111 / 0.8 = 138.75 fills exactly 111 once the text
    // is scaled to 0.8. The caption is shifted by half the icon's width to centre it in the room
    // beside it.
    const float textRoom = buttonWidth - icon->GetScaledWidth() - 9.0f;
    text->SetWrapWidth(true, textRoom / 0.8f);
    text->SetPosition(icon->GetScaledWidth() / 2.0f, 0.0f);
    m_pCloudConnectButton->AddChild(text);
}

// Creates the large buttons in a zigzag: sides alternate and each sits lower than the one before.
// The list is first filled with names and captions and then replaced by the entries that were
// really built, so later walks over m_vMenuButtons find entries with their objects set.
void CMainMenuScreen::BuildBigButtons()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const bool narrow = metrics->logicalWidth < metrics->widescreenThreshold;
    float scale = 0.75f;
    float y = height / 2.0f - 13.0f;
    float gap = 0.0f;
    if (metrics->deviceClass == SScreenMetrics::kDeviceTablet)
    {
        scale = 0.9f;
        y = height / 2.0f - 5.0f;
        gap = 3.0f;
    }
    else if (metrics->deviceClass == SScreenMetrics::kDevicePhone)
    {
        scale = narrow ? 0.75f : 0.8f;
    }

    m_vMenuButtons.clear();
    m_vMenuButtons.push_back({"QuickPlay", "QUICK PLAY", "play_icon"});
    const bool promotion = Vorn2CrossPromo::Settings::loaded && Vorn2CrossPromo::Settings::show_button;
    // The promotion goes in second place and pushes the later buttons to the opposite side.
    // Without it the sides run QuickPlay left, SocialPlay right, VornTV left, powers right; with
    // it the powers button is fifth and lands on the left.
    if (promotion)
        m_vMenuButtons.push_back({"Vorn2CrossPromo",
                                  Vorn2CrossPromo::Settings::button_text.empty() ? "PLAY VORN 2"
                                                                                 : Vorn2CrossPromo::Settings::button_text,
                                  "vorn_2_icon"});
    m_vMenuButtons.push_back({"SocialPlay", "SOCIAL PLAY", "play_with_friends_icon"});
    m_vMenuButtons.push_back({"VornTV", "VORN TV", "vorn_tv_icon"});
    m_vMenuButtons.push_back({"PowersTowersZorbsMenu", "POWERS & TOWERS", "towers_powers_icon"});

    std::vector<SMenuButtonDef> built;
    bool left = true;
    // Each definition is a copy on purpose: the pointers are filled into the copy, which is stored
    // in the new list, so an entry whose compound fails leaves no half-filled record behind.
    for (SMenuButtonDef definition : m_vMenuButtons)
    {
        const bool thisLeft = left;
        // Flipped before the compound is looked up, so a skipped button still uses up its side.
        left = !left;
        const char *side = thisLeft ? "_left.json" : "_right.json";
        const bool arena = definition.sName == "PowersTowersZorbsMenu" ||
                           (definition.sName == "Vorn2CrossPromo" && Vorn2CrossPromo::Settings::highlight_button);
        SCompoundSprite *compound = nullptr;
        if (m_pTextureManager != nullptr)
        {
            // The highlighted look is optional: if its compound cannot be loaded, the ordinary
            // button art is tried before the button is given up.
            if (arena)
                compound = m_pTextureManager->LoadCompound(kLayoutFolder, std::string("arena_button") + side);
            if (compound == nullptr)
                compound = m_pTextureManager->LoadCompound(kLayoutFolder, std::string("main_menu_button") + side);
        }
        if (compound == nullptr)
        {
            const std::string report = "Skipping button " + definition.sName + " because its compound could not be found";
            QXAssert(false, report.c_str());
            continue;
        }
        auto *container = new CBasePositionableObject();
        // The scale sits on the container and so covers the button with its icon, shine and
        // caption. The row step below has to multiply the button's height by the same factor.
        container->SetScale(scale, scale);
        const float containerX = thisLeft ? width / 2.0f - kButtonBuildGap : width / 2.0f + kButtonBuildGap;
        container->SetPosition(containerX, y);
        m_pContent->AddChild(container);

        auto *button = new CFlashingButton(m_pInput, definition.sName, compound, true, kClickSound, 0.0f, 0.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        container->AddChild(button);
        const float iconX = thisLeft ? -91.5f : 89.0f;
        SSpriteInfo *iconFrame =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, definition.sSprite) : nullptr;
        auto *icon = new CSprite(iconFrame);
        icon->SetPosition(iconX, -1.0f);
        icon->SetScale(definition.fIconScale, definition.fIconScale);
        button->AddChild(icon);
        auto *shine = new CSprite(
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "button_tab_shine") : nullptr);
        shine->SetPosition(iconX, -1.0f);
        button->AddChild(shine);
        CTextObject *caption = PopupParts::MakeText(m_pFontManager, kCaptionFont, definition.sCaption,
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        MenuSubScreenParts::CentreOnFace(*caption);
        button->AddChild(caption);
        RegisterText("caption_" + definition.sName, caption);

        definition.pContainer = container;
        definition.pButton = button;
        definition.pIconSprite = icon;
        definition.pCaption = caption;
        built.push_back(definition);
        if (m_pTransitions != nullptr)
        {
            const TRANS_ID id = m_pTransitions->AddTransitionEx(kButtonKeyMode, eTransition_QuadIn, 0, true, 0.0f, 1.0f,
                                                                kButtonSlideDuration);
            // Kept in build order. PutButtonsOut and PlaceButtonsBySlide derive the side from the
            // index, even for left and odd for right, so this list must not be sorted or filled in
            // another order.
            m_vButtonTransitions.push_back({id, container});
        }
        // On a tablet a button 60 high at scale 0.9 moves the next one down by 3 + 54 = 57.
        y += gap + button->GetScaledHeight() * scale;
    }
    // Has to come before the badges are made: FindMenuButton searches this member, and only the
    // new entries carry button pointers.
    m_vMenuButtons = std::move(built);
    if (m_pTransitions != nullptr)
        for (const SButtonTransition &entry : m_vButtonTransitions)
            m_pTransitions->SetPending(entry.id);

    if (SMenuButtonDef *tv = FindMenuButton("VornTV"))
        m_pVornTVBadge = MakeBadge(tv->pButton, -90.0f, -1.0f);
    if (SMenuButtonDef *powers = FindMenuButton("PowersTowersZorbsMenu"))
    {
        // The powers button is on the left when the promotion precedes it and on the right
        // otherwise, and the badge goes to the matching end.
        const bool onLeft = FindMenuButton("Vorn2CrossPromo") != nullptr;
        m_pPowersTowersBadge = MakeBadge(powers->pButton, onLeft ? -90.0f : 90.0f, -1.0f);
        m_pPowersTowersNewBadge = MakeBadge(powers->pButton, 0.0f, -2.0f);
        // Set in a second step because the badge's own width is needed first: for a button 180
        // wide and a badge 40 wide, x is 90 - 40 - 6 = 44.
        m_pPowersTowersNewBadge->SetX(powers->pButton->GetScaledWidth() / 2.0f -
                                      m_pPowersTowersNewBadge->GetScaledWidth() - 6.0f);
    }
}

// Returns a pointer into the vector, so it must not be kept across a change to m_vMenuButtons.
// Null means the button is not in the list, either because it was not offered or because its art
// could not be loaded.
CMainMenuScreen::SMenuButtonDef *CMainMenuScreen::FindMenuButton(const std::string &name)
{
    for (SMenuButtonDef &definition : m_vMenuButtons)
        if (definition.sName == name)
            return &definition;
    return nullptr;
}

// Names are unregistered before the tree is deleted, and the caption names come from
// m_vMenuButtons, so that list is cleared only afterwards. The raw pointers into the tree are then
// reset, because methods such as ProcessDailySpin and SetLoadingText test them for null before
// use.
void CMainMenuScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
    CObserver<CDiscardMenuPopupsEvent>::Subscribe(nullptr);
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
    if (m_pWatchRequests)
        m_pWatchRequests->Subscribe(nullptr);
    m_pInvites.reset();
    m_pTournamentEvents.reset();
    SubscribeAccountEvents(nullptr);
    UnregisterText(kLoadingTextName);
    UnregisterText(kSpinTextName);
    for (const SMenuButtonDef &definition : m_vMenuButtons)
        UnregisterText("caption_" + definition.sName);
    m_vMenuButtons.clear();
    m_pFlashingButton = nullptr;
    m_RootObject.DeleteChildren();
    m_vOfflineButtons.clear();
    m_pLoadingText = nullptr;
    m_pDailySpinTimerText = nullptr;
    m_pDailySpinButton = nullptr;
    m_pChallengeButton = nullptr;
    m_pChallengeTimerBg = nullptr;
    m_pChallengeTimerText = nullptr;
    if (m_pTransitions != nullptr)
    {
        for (const SButtonTransition &entry : m_vButtonTransitions)
            m_pTransitions->DeleteTransition(entry.id);
        if (m_iMainTransition >= 0)
            m_pTransitions->DeleteTransition(m_iMainTransition);
    }
    // Emptying the list and setting the id to -1 marks the pool entries as gone: the destructor
    // and ArmTransition, IsFinished and ValueOf all treat a negative id as no transition.
    m_vButtonTransitions.clear();
    m_iMainTransition = -1;
}

// The offline choices are fitted before rendering, and only during the start-up tasks, so a change
// of layout takes effect in the same frame.
void CMainMenuScreen::Draw()
{
    if (m_eState == eStartupTasks)
        FitOfflineChoicesToCover();
    m_RootObject.Render(true);
}

// --- States ------------------------------------------------------------------------------------------

void CMainMenuScreen::ResetTouches()
{
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

// Rewinds a transition and runs it between the given values, with curve, key and duration chosen
// by whether it is the main one. The delay is set last, after the reset and restart, and a delay
// of 0 sets none. A missing pool or a negative id makes it do nothing.
void CMainMenuScreen::ArmTransition(TRANS_ID id, float from, float to, float delay)
{
    if (m_pTransitions == nullptr || id < 0)
        return;
    m_pTransitions->ResetTransitionEx(id, id == m_iMainTransition ? kMainKeyMode : kButtonKeyMode,
                                      id == m_iMainTransition ? eTransition_QuadInOut : eTransition_QuadIn, 0, true,
                                      from, to, id == m_iMainTransition ? kMainSlideDuration : kButtonSlideDuration);
    m_pTransitions->RestartTransition(id);
    m_pTransitions->StartIfPending(id);
    if (delay > 0.0f)
        m_pTransitions->SetDelay(id, 1, delay);
}

// A transition that does not exist counts as finished. The states wait on this answer, so a menu
// without a transition pool passes through them instead of hanging in a slide.
bool CMainMenuScreen::IsFinished(TRANS_ID id) const
{
    return m_pTransitions == nullptr || id < 0 || m_pTransitions->IsFinished(id);
}

// Also true for an empty list, for the same reason: a menu with no buttons must still be able to
// leave a sliding state.
bool CMainMenuScreen::AllButtonTransitionsFinished() const
{
    return std::all_of(m_vButtonTransitions.begin(), m_vButtonTransitions.end(),
                       [this](const SButtonTransition &entry) { return IsFinished(entry.id); });
}

// A missing transition reads as 0, which the placing methods take as uncovered and in place.
float CMainMenuScreen::ValueOf(TRANS_ID id) const
{
    return m_pTransitions != nullptr && id >= 0 ? m_pTransitions->GetValue(id) : 0.0f;
}

// Records the new state, then starts its transitions, events and clips; ProcessState watches them
// end. The member is set before the work below because one case acts on a button at once and calls
// this method again from inside.
void CMainMenuScreen::ChangeState(eState state)
{
    // Asking for the current state is ignored, and HandleButton relies on this: it passes m_eState
    // to ActOnHitButton to show the tutorial prompt without leaving the state. Switching to a
    // pending screen is exempt, since one such request may follow another. Waiting for the entry
    // task can be reached through JumpToState but not from here.
    if (state == eWaitForEntryTask || (state == m_eState && m_eState != eSwitchToPending))
        return;
    // The end of darkening or sliding down under a screen over the menu: the menu has taken no touch since it
    // began and the screen over it may already be taking taps, so a press on that screen is kept.
    const bool stillCovered =
        state == eSubScreenOverMenu && (m_eState == eDarkenToSubScreen || m_eState == eSlideDownToSubScreen);
    m_eState = state;
    m_vStateHistory.push_back(state);
    if (!stillCovered)
        ResetTouches();
    // Once per menu, for whoever reads the log (the run scripts, a player's report): the buttons a player has.
    if (state == eIdle && !m_bIdleLogged)
    {
        m_bIdleLogged = true;
        std::string shown;
        for (const SMenuButtonDef &button : m_vMenuButtons)
            if (button.pButton != nullptr && button.pButton->IsShownInHierarchy())
                shown += (shown.empty() ? "" : ", ") + button.sName;
        QX_PRINT("The main menu is idle with its buttons %s", shown.c_str());
    }
    if (m_pLoadingGroup != nullptr)
        m_pLoadingGroup->SetShown(false);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Staggers the buttons by 0.05 each. With a first delay of 0.65, four buttons start at 0.65,
    // 0.70, 0.75 and 0.80, and the last one arrives 0.2 later, at 1.0.
    const auto buttonsTo = [this](float from, float to, float firstDelay) {
        for (std::size_t i = 0; i < m_vButtonTransitions.size(); ++i)
            ArmTransition(m_vButtonTransitions[i].id, from, to, firstDelay + 0.05f * static_cast<float>(i));
    };
    const auto cloudScale = [this](float scale) {
        if (m_pCloudLayer != nullptr)
            m_pCloudLayer->SetScale(scale, scale);
    };
    // Can show the badge but not hide it; ProcessIdle sets it both ways once the menu is idle.
    const auto showNewBadge = [this, profile] {
        if (m_pPowersTowersNewBadge != nullptr && profile != nullptr && profile->HasNewPowersAndTowers())
            m_pPowersTowersNewBadge->SetShown(true);
    };
    switch (state)
    {
    case eStartupTasks:
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CShowTitleEvent());
        if (m_pLoadingGroup != nullptr)
            m_pLoadingGroup->SetShown(true);
        // The text also turns the wheel back on, which an earlier status without waiting may have
        // hidden.
        SetLoadingText(kLoadingText);
        StartStartupTasks();
        break;
    case eIntroZoom:
        cloudScale(kCloudIntroScale);
        if (m_pForeground != nullptr && m_pForeground->GetAnimation() != nullptr)
        {
            CAnimationSystem *animation = m_pForeground->GetAnimation();
            animation->SetTime(0.0f, true);
            // ProcessState watches for this clip to stop before it starts the slide-in, and
            // meanwhile scales the cloud layer by the clip's progress.
            animation->PlayTo(animation->GetLength() - kAnimationEndMargin, true);
        }
        break;
    case eIntroSlideIn:
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CShowTitleEvent());
        cloudScale(1.0f);
        // The main transition serves as a timer here, since the slide-in places the buttons and
        // groups by the button transitions. It ends at 0.7, and the state is left only when it and
        // all buttons are finished.
        ArmTransition(m_iMainTransition, 0.0f, 1.0f, 0.2f);
        buttonsTo(1.0f, 0.0f, 0.65f);
        break;
    case eSlideOutToSubScreen:
        buttonsTo(0.0f, 1.0f, 0.0f);
        break;
    case eIdle:
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CEvent_ScreenChange("menu"));
        cloudScale(1.0f);
        if (m_pDarkOverlay != nullptr)
            m_pDarkOverlay->SetShown(false);
        // Entering idle is a regular save point: changes made in a sub-screen or a match reach the
        // file when the menu comes to rest.
        if (profile != nullptr && m_pFileIO != nullptr)
            profile->SaveIfDirty(m_pFileIO, nullptr);
        // The starter pack on sale when its prompt is due, and after a match one prompt of the ad handler's
        // chooser (the popups come through the popup queue).
        if (C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
        {
            // Without a synchronised server clock the handler is told so and receives 0 as the
            // time, so the device's own clock is not used in its place.
            const QXManager *web = QXManager::Instance();
            const bool synced = web != nullptr && web->IsServerTimeSynced();
            ads->OnMenuIdle(profile, synced, synced ? web->GetServerTime() : 0);
        }
        break;
    case eSlideDownToSubScreen:
    case eDarkenToSubScreen:
        cloudScale(1.0f);
        if (m_pDarkOverlay != nullptr)
        {
            // Shown at alpha 0 so that it does not flash at full strength before PlaceCoverLayout
            // fades it in with the main transition.
            m_pDarkOverlay->SetShown(true);
            m_pDarkOverlay->SetAlphaF(0.0f, kAllCorners);
        }
        ArmTransition(m_iMainTransition, 0.0f, 1.0f, 0.2f);
        // Darkening leaves the button slides alone, which is why ProcessState waits for the main
        // transition alone in that state and for the buttons too when sliding down.
        if (state == eSlideDownToSubScreen)
            buttonsTo(0.0f, 1.0f, 0.0f);
        break;
    case eSwitchToPending:
        // The menu is already covered, so the pending button is acted on at once, with no slide.
        // The pending name is cleared before acting because ActOnHitButton changes the state again
        // before it returns.
        m_sHitButton = m_sPendingButton;
        m_sHitButtonParam.clear();
        m_sPendingButton.clear();
        ActOnHitButton(eSubScreenOverMenu);
        break;
    case eReturnToMenu:
    case eReturnAndAct:
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CShowTitleEvent());
        showNewBadge();
        cloudScale(1.0f);
        // Runs the cover backwards from 1 to 0 in 0.5. The buttons start at 0.45, so they come in
        // just as the content arrives. When the menu returns only to act on a button they are not
        // brought back, as another screen takes over.
        ArmTransition(m_iMainTransition, 1.0f, 0.0f, 0.0f);
        if (state == eReturnToMenu)
            buttonsTo(1.0f, 0.0f, 0.45f);
        break;
    case eReturnToPending:
        // Only the name is taken over here; ProcessState acts on it when the main transition has
        // ended, unlike the switch above, which acts immediately.
        m_sHitButton = m_sPendingButton;
        m_sHitButtonParam.clear();
        m_sPendingButton.clear();
        showNewBadge();
        cloudScale(1.0f);
        ArmTransition(m_iMainTransition, 1.0f, 0.0f, 0.0f);
        buttonsTo(1.0f, 0.0f, 0.45f);
        break;
    default:
        break;
    }
}

// Parks each container beyond its side, at half the width plus or minus the width and 25 more. For
// a width of 480 that is 240 - 505 = -265 on the left and 745 on the right.
void CMainMenuScreen::PutButtonsOut()
{
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    for (std::size_t i = 0; i < m_vButtonTransitions.size(); ++i)
    {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        if (m_vButtonTransitions[i].pContainer != nullptr)
            m_vButtonTransitions[i].pContainer->SetX(width / 2.0f + side * (width + kButtonGapFromCentre + 2.0f));
    }
}

// Sets up a state for a menu that opens in it, without the animation that normally leads there. It
// bypasses ChangeState, so no event is sent and no startup work begins; it has to place by hand
// what the skipped transitions would have left behind. States without a case below keep the layout
// made by Init, including the black quad of the fade-in.
void CMainMenuScreen::JumpToState(eState state)
{
    m_eState = state;
    m_vStateHistory.push_back(state);
    ResetTouches();
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // Puts overlay, info bar and content at one end of the cover slide, matching what
    // PlaceCoverLayout computes for 1 when covered and 0 when not. The black quad is removed in
    // both cases because the fade-in, which would clear it, is skipped.
    const auto settle = [this, height](bool covered) {
        if (m_pDarkOverlay != nullptr)
        {
            m_pDarkOverlay->SetShown(covered);
            m_pDarkOverlay->SetAlphaF(covered ? 1.0f : 0.0f, kAllCorners);
        }
        if (m_pInfoBar != nullptr)
            m_pInfoBar->SetAlphaF(covered ? 0.0f : 1.0f, kAllCorners);
        if (m_pContent != nullptr)
            m_pContent->SetY(covered ? height - kCoverRemainder : 0.0f);
        if (m_pFadeQuad != nullptr)
        {
            m_pFadeQuad->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
            m_pFadeQuad->SetShown(false);
        }
    };
    CAnimationSystem *foreground = m_pForeground != nullptr ? m_pForeground->GetAnimation() : nullptr;
    switch (state)
    {
    case eSubScreenOverMenu:
    case eSwitchToPending:
        settle(true);
        if (foreground != nullptr)
            foreground->SetTime(foreground->GetLength() - kAnimationEndMargin, true);
        if (state == eSubScreenOverMenu)
        {
            // The groups are set in place while the content is out of view, so that on the way
            // back they ride up with the content and only the large buttons slide in from the
            // sides.
            PutButtonsOut();
            PlaceEdgeGroups(0.0f);
        }
        break;
    case eSubScreenInPlace:
    case eIntroZoom:
        settle(false);
        if (foreground != nullptr)
        {
            foreground->SetTime(0.0f, true);
            foreground->PlayTo(foreground->GetLength() - kAnimationEndMargin, true);
        }
        PutButtonsOut();
        // Running from 1 to 1 changes nothing on screen but makes the stored value 1, so a method
        // that reads it places the buttons outside and not at their resting place.
        if (state == eSubScreenInPlace)
            for (const SButtonTransition &entry : m_vButtonTransitions)
                ArmTransition(entry.id, 1.0f, 1.0f, 0.0f);
        break;
    default:
        break;
    }
}

// Builds the tasks once: a second call while they run does nothing. ProcessState drops the list
// when it has finished, after which a new one can be built.
void CMainMenuScreen::StartStartupTasks()
{
    if (m_pStartupTasks)
        return;
    m_pStartupTasks = vital_tasks::BuildStartupTasks(m_pSystemPointers);
    m_pStartupTasks->Start();
}

bool CMainMenuScreen::IsLoadingSpinnerShown() const
{
    return m_pLoadingSpinner != nullptr && m_pLoadingSpinner->IsShownInHierarchy();
}

// Each new text restarts the count of quiet seconds, so a start-up that keeps reporting progress
// does not count as stalled. Passing false for waiting hides the wheel, for a message that stands
// still until the player acts.
void CMainMenuScreen::SetLoadingText(const std::string &text, bool waiting)
{
    m_fStartUpQuietSeconds = 0.0f;
    m_sStatusText = text;
    m_vStatusHistory.push_back(text);
    if (m_pLoadingText != nullptr)
        m_pLoadingText->SetText(text);
    if (m_pLoadingSpinner != nullptr)
        m_pLoadingSpinner->SetShown(waiting);
}

// --- Opening screens ---------------------------------------------------------------------------------

void CMainMenuScreen::OpenChild(const std::string &name, std::unique_ptr<IScreenData> data, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr)
        return;
    AddScreen(screen, data.get(), 0, priority);
    if (data)
        m_vLentData.push_back({GetRegisteredScreenName(name), false, std::move(data)});
}

void CMainMenuScreen::OpenSubScreen(const std::string &name, std::unique_ptr<IScreenData> data)
{
    OpenChild(name, std::move(data), kSubScreenPriority);
}

void CMainMenuScreen::OpenOnRoot(const std::string &name, std::unique_ptr<IScreenData> data, float priority)
{
    OpenOnRootKept(name, std::move(data), priority);
}

// Opens a screen beside the menu under the screen manager, and marks its record so that the later
// search looks there and not among the menu's children. With no manager to take the screen it is
// deleted here. The returned pointer is for access only and must not be deleted by the caller.
CBaseScreen *CMainMenuScreen::OpenOnRootKept(const std::string &name, std::unique_ptr<IScreenData> data, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr || m_pScreenManager == nullptr)
    {
        delete screen;
        return nullptr;
    }
    m_pScreenManager->AddScreen(screen, data.get(), 0, priority);
    if (data)
        m_vLentData.push_back({GetRegisteredScreenName(name), true, std::move(data)});
    return screen;
}

void CMainMenuScreen::OpenOverlay(const std::string &name, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    // A stand-in would cover the menu with its name panel.
    if (dynamic_cast<CStandInScreen *>(screen) != nullptr)
    {
        QX_PRINT("The overlay '%s' is not built yet; the menu shows without it", name.c_str());
        delete screen;
        return;
    }
    if (screen == nullptr)
        return;
    // Uses the name the created screen reports, which need not equal the one requested. Overlays
    // receive no record, so nothing has to be kept for them.
    m_vOverlayNames.push_back(screen->GetName());
    AddScreen(screen, nullptr, 0, priority);
}

bool CMainMenuScreen::IsOpenInRoot(const std::string &name) const
{
    return m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(GetRegisteredScreenName(name)) != nullptr;
}

// Frees a lent record once no screen of its name is found where it was opened. The match is by
// name, so if two records were lent under one name, both stay until the last such screen has
// closed. Process calls this at the end of each frame, after the steps that open popups.
void CMainMenuScreen::ReleaseClosedScreenData()
{
    const auto closed = [this](const SLentData &lent) {
        CBaseScreen *found = lent.bOnRoot ? (m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(lent.sScreenName)
                                                                         : nullptr)
                                          : FindChildScreen(lent.sScreenName);
        return found == nullptr;
    };
    m_vLentData.erase(std::remove_if(m_vLentData.begin(), m_vLentData.end(), closed), m_vLentData.end());
}

// Answers false without a profile, so a player whose data is not there is treated as new.
bool CMainMenuScreen::IsTutorialComplete() const
{
    return m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr &&
           m_pSystemPointers->m_pProfile->IsTutorialComplete();
}

bool CMainMenuScreen::IsCardBattleTutorialDue() const
{
    // Card battles are learned first: the card battle tutorial until its match has been played.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Answers false without a profile, the opposite default to IsTutorialComplete: card battles
    // are then not diverted into a tutorial.
    return profile != nullptr && !profile->HasSeenFeature("card_battle_tutorial");
}

void CMainMenuScreen::ShowTournamentTutorialPrompt()
{
    auto data = std::make_unique<SConfirmationScreenData>();
    data->pButtonDelegate = this;
    if (m_pLoc != nullptr)
    {
        data->sTitle = m_pLoc->GetText(283);
        data->sText = m_pLoc->GetText(284);
    }
    // The suffix makes the dialog's answers arrive as ConfirmYes_PlayTutorial and
    // ConfirmNo_PlayTutorial, the names HandleButton tests for. Changing one side without the
    // other would leave the answers without effect.
    data->sButtonNameSuffix = "_PlayTutorial";
    data->fScale = 1.3f;
    OpenOnRoot(CConfirmationScreen::kName, std::move(data), kPopupPriority);
}

// Opens what the stored button stands for and then moves to the given state. It runs at the end of
// a slide, or directly when the menu is already covered. Branches that open a screen with
// m_pSubScreenData hand the record over, so it serves one screen only. An unknown name is logged
// and the state still changes, so the menu does not stick in the slide.
void CMainMenuScreen::ActOnHitButton(eState next)
{
    const std::string hit = m_sHitButton;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    bool wait = false;
    // A local match that did not start sends the menu back to idle instead of waiting for it.
    bool started = true;
    const auto open = [this](const std::string &name, std::unique_ptr<IScreenData> data) {
        OpenChild(name, std::move(data), kSubScreenPriority);
    };
    if (hit == "QuickPlay")
    {
        // With the tutorial complete nothing is opened in this branch: that tap takes the
        // slide-out path, where ProcessState opens the play selection itself.
        if (!IsTutorialComplete())
        {
            m_sHitButton = "Tutorial";
            m_sHitButtonParam.clear();
            started = StartTutorial();
        }
    }
    else if (hit == "TournamentsMenu")
    {
        m_pSubScreenData.reset();
        open("TournamentsMenuScreen", nullptr);
    }
    else if (hit == "Tournaments")
    {
        open("TournamentScreen", std::move(m_pSubScreenData));
    }
    else if (hit == "SocialPlay")
    {
        const bool promptSeen = profile != nullptr && profile->HasFeatureEntry("Tournaments_TutorialPrompt") &&
                                profile->IsNewFeatureSeen("Tournaments_TutorialPrompt");
        if (!IsTutorialComplete() && !promptSeen)
        {
            // Creates the entry with the value 0, meaning not yet seen, so the prompt comes back
            // until it has been answered; the answers write 1.
            if (profile != nullptr)
                profile->SetFeatureSeen("Tournaments_TutorialPrompt", 0);
            ShowTournamentTutorialPrompt();
        }
        else
        {
            m_pSubScreenData.reset();
            open("SocialPlayScreen", nullptr);
        }
    }
    else if (hit == "CardBattleMode" && IsCardBattleTutorialDue())
    {
        // This branch stands before the general one for the modes, which also lists CardBattleMode
        // and would otherwise lead a new player straight to matchmaking.
        m_sHitButton = "CardBattleTutorial";
        m_sHitButtonParam.clear();
        started = StartCardBattleTutorial();
    }
    else if (hit == "AssaultMode" || hit == "DefenseMode" || hit == "ArenaMode" || hit == "CustomClub" ||
             hit == "CheckInvites" || hit == "CardBattleMode")
    {
        // A false result means that an ad prompt or a running ad holds the battle back. The hit
        // button is then kept, where other paths clear it.
        wait = !ActOnModePath();
    }
    else if (hit == "Tutorial")
    {
        started = StartTutorial();
    }
    else if (hit == "CardBattleTutorial")
    {
        started = StartCardBattleTutorial();
    }
    else if (hit == "Leaderboards")
        open("LeaderboardScreen", std::move(m_pSubScreenData));
    else if (hit == "OpenHallOfFame")
        open("TournamentOpenHallOfFameScreen", std::move(m_pSubScreenData));
    else if (hit == "VornTV")
    {
        // Without a pending record the browser opens on its first category and filter.
        std::unique_ptr<IScreenData> data = std::move(m_pSubScreenData);
        if (data == nullptr)
            data = std::make_unique<Replays::CReplaySelectScreenData>();
        open("ReplaySelectScreen", std::move(data));
    }
    else if (hit == "PowersTowersZorbsMenu")
        open("PowersTowersZorbsMenuScreen", nullptr);
    else if (hit == "Powers")
        open("PowersManagementScreen", std::move(m_pSubScreenData));
    else if (hit == "Towers" || hit == "TowerDeepLink")
        open("TowersShopScreen", std::move(m_pSubScreenData));
    else if (hit == "Zorbs")
        open("DecalShopScreen", nullptr);
    else if (hit == "Deck")
        open("BattleCardDeckScreen", nullptr);
    else if (hit == "Store")
        open("StoreScreen", std::move(m_pSubScreenData));
    else if (hit == "VeLOMatchmakingScreen")
        open("VeLOMatchmakingScreen", std::move(m_pSubScreenData));
    else if (hit == "SelectPlayScreen" || hit == "SelectPlayScreen_Private")
        open("SelectPlayScreen", std::make_unique<SSelectPlayScreenData>(hit == "SelectPlayScreen_Private" ||
                                                                         m_bPrivateSelectPlay));
    else if (hit == "PlayWithFriendsScreen")
        open("PlayWithFriendsScreen", nullptr);
    else if (hit == "TrainingScreen")
        open("TrainingScreen", std::move(m_pSubScreenData));
    else if (hit == "SettingsScreen")
        open("SettingsScreen", nullptr);
    else if (hit == "SocialPlayScreen")
        open("SocialPlayScreen", nullptr);
    else if (!hit.empty())
        QX_PRINT("Unhandled hit button: '%s'.", hit.c_str());

    // A record no branch took is discarded here, so it cannot turn up in the next screen that is
    // opened.
    m_pSubScreenData.reset();
    if ((m_eState == eReturnAndAct || m_eState == eReturnToPending) && m_pDarkOverlay != nullptr)
        m_pDarkOverlay->SetShown(false);
    if (!started)
        next = eReturnToMenu;
    ChangeState(next);
    if (!wait)
    {
        m_sHitButton.clear();
        m_sHitButtonParam.clear();
    }
}

// Opens the next screen on the way to a match: the room list, or the match screen itself when the
// room is already clear. It returns false if an ad prompt has to be answered first, and the caller
// then keeps the button.
bool CMainMenuScreen::ActOnModePath()
{
    // The pre-battle ad prompt holds the hit button until it is answered.
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    // The second test covers a prompt that was already answered with yes: ShowPreBattleAdPrompt
    // then returns false, but the battle still has to wait while the ad plays.
    if (ShowPreBattleAdPrompt() || (m_bAdPromptShown && ads != nullptr && ads->IsShowingAd()))
        return false;
    std::unique_ptr<SMatchMakingScreenData> data;
    // A prepared matchmaking record is taken over whole, with its mode and room. The type is
    // tested before release(), so a record of another type stays with its owner and is dropped
    // later by ActOnHitButton.
    if (dynamic_cast<SMatchMakingScreenData *>(m_pSubScreenData.get()) != nullptr)
        data.reset(static_cast<SMatchMakingScreenData *>(m_pSubScreenData.release()));
    else
    {
        data = std::make_unique<SMatchMakingScreenData>();
        std::string typeName = m_sHitButton;
        // Strips Mode from the end only: in AssaultMode it is found at 7, and 7 + 4 equals the
        // length of 11, which leaves Assault. CustomClub and CheckInvites contain no such ending
        // and are passed on unchanged.
        const std::size_t mode = typeName.rfind("Mode");
        if (mode != std::string::npos && mode + 4 == typeName.size())
            typeName.erase(mode);
        eGameType type = static_cast<eGameType>(0);
        GameTypeFromString(typeName, type);
        data->iGameMode = static_cast<std::int32_t>(type);
        data->sBackScreen = "SelectPlayScreen";
        // Modes 4 and 5 are private whatever way the player came; other modes are so only after a
        // private play selection.
        data->bPrivate = m_bPrivateSelectPlay || data->iGameMode == 4 || data->iGameMode == 5;
        // Checking for invitations waits for a match joined elsewhere.
        data->bJoinByCode = m_sHitButton == "CheckInvites";
        data->sRoomID = MainMenuButtonRules::MatchRoomFor(m_sHitButton, m_sHitButtonParam);
    }
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // Done before the lists are read below, since the choice of a single room depends on what is
    // listed at this moment.
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms();
    bool straight = false;
    // When exactly one room is on offer, the choice is made for the player. A single room with
    // entry cost 0 gives straight = true; with a cost of 100 the room is filled in but straight
    // stays false, and MatchScreenFor gets to know the difference. Card battles and records that
    // already name a room skip this.
    if (m_sHitButton != "CardBattleMode" && data->sRoomID.empty() && rooms != nullptr)
    {
        CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
        const bool club = profile != nullptr && profile->HasClubRoomEntryPremium();
        const std::vector<RoomInfo *> listed = rooms->GetRooms(data->iGameMode, club, m_bPrivateSelectPlay);
        // A club room the player is no member of goes through the rooms, which offer the club or a free entry.
        if (listed.size() == 1 && listed.front() != nullptr && (club || !listed.front()->IsClubRoom()))
        {
            data->sRoomID = listed.front()->name;
            const std::vector<RoomInfo *> all = rooms->GetAllVisibleRooms();
            const auto at = std::find(all.begin(), all.end(), listed.front());
            // The index refers to the list of all visible rooms and not to the filtered one; a
            // room that is not in it gets 0.
            data->iRoomIndex = at != all.end() ? static_cast<std::int32_t>(at - all.begin()) : 0;
            straight = listed.front()->entryCost == 0;
        }
    }
    OpenChild(MainMenuButtonRules::MatchScreenFor(m_sHitButton, straight), std::move(data), kSubScreenPriority);
    return true;
}

// --- Buttons -----------------------------------------------------------------------------------------

void CMainMenuScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // Only the menu's own buttons wait for their flash: a popup's button goes with its popup.
    auto *flashing = dynamic_cast<CFlashingButton *>(button);
    const bool own = std::find(GetButtons().begin(), GetButtons().end(), button) != GetButtons().end();
    if (MainMenuButtonRules::WaitsForFlash(flashing != nullptr, own, m_eState == eIdle))
    {
        // Only remembers the button. ProcessIdle handles it when the flash has ended, and until
        // then HandleInput and the popup queue stand still, so no second tap or popup gets in
        // between.
        m_pFlashingButton = flashing;
        return;
    }
    HandleButton(button->GetName(), "");
}

// Turns a button's name into a state change or a screen. Taps arrive from ButtonPressed or, after
// a flash, from ProcessIdle. Most branches that lead to a screen only store the name and start a
// slide; the screen opens when the slide has finished.
void CMainMenuScreen::HandleButton(const std::string &name, const std::string &parameter)
{
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    // A button that reaches the menu while an ad still counts as showing is taken as proof that
    // the ad is over, so the handler is told and does not go on waiting.
    if (ads != nullptr && ads->IsShowingAd())
        ads->ReportAdEndedWithoutNotification();
    // Evaluated from left to right and stopped at the first helper that takes the button, so a
    // name claimed there does not reach the branches below.
    if (HandleAccountButton(name) || HandleOfferButton(name, parameter) || HandleOfflineButton(name))
        return;
    const auto hit = [&] {
        m_sHitButton = name;
        m_sHitButtonParam = parameter;
    };
    if (name == "QuickPlay")
    {
        // The tutorial's room is looked up before the menu slides away: without it the menu stays idle.
        if (!IsTutorialComplete() && !CheckLocalRoom("Tutorial"))
            return;
        hit();
        // The two slides end differently: sliding out opens the play selection with the buttons
        // gone sideways, while sliding down covers the menu and ends in ActOnHitButton, which
        // starts the tutorial match.
        ChangeState(IsTutorialComplete() ? eSlideOutToSubScreen : eSlideDownToSubScreen);
    }
    else if (name == "Tournaments" || name == "SocialPlay")
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        const bool seen = profile != nullptr && profile->HasFeatureEntry("Tournaments_TutorialPrompt") &&
                          profile->IsNewFeatureSeen("Tournaments_TutorialPrompt");
        // A player who has finished the tutorial does not need the prompt, so it is marked as seen
        // without being shown.
        if (IsTutorialComplete() && !seen && profile != nullptr)
            profile->SetFeatureSeen("Tournaments_TutorialPrompt", 1);
        hit();
        if (seen || IsTutorialComplete())
            ChangeState(eSlideOutToSubScreen);
        else
            ActOnHitButton(m_eState);
    }
    else if (name == "Leaderboards" || name == "Store" || name == "Towers" || name == "Zorbs" || name == "Deck")
    {
        hit();
        ChangeState(eSlideDownToSubScreen);
    }
    else if (name == "Settings")
    {
        // Stores the name only. ProcessIdle starts the slide when it finds this name, so a press
        // made outside the idle state waits until the menu is idle again.
        m_sHitButton = "Settings";
    }
    else if (name == "PowersTowersZorbsMenu")
    {
        hit();
        ChangeState(eSlideOutToSubScreen);
    }
    else if (name == "ArenaMode" || name == "AssaultMode" || name == "DefenseMode" || name == "CardBattleMode" ||
             name == "CustomClub")
    {
        // The local room is checked before the menu darkens, so a missing room leaves the menu
        // usable.
        if (name == "CardBattleMode" && IsCardBattleTutorialDue() && !CheckLocalRoom("CardBattleTutorial"))
            return;
        ChangeState(eDarkenToSubScreen);
        hit();
    }
    else if (name == "RoomSelect")
    {
        m_bPrivateSelectPlay = false;
        CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
        RoomInfo *room = rooms != nullptr ? rooms->FindRoom(parameter) : nullptr;
        // The mode is derived from the room so that the path is the same as for a tap on a mode: a
        // room of the type Assault gives AssaultMode. An unknown room falls back to AssaultMode,
        // while its name is still passed on as the parameter.
        m_sHitButton = room != nullptr ? GameTypeToString(static_cast<eGameType>(room->gameMode)) + "Mode" : "AssaultMode";
        m_sHitButtonParam = parameter;
        ChangeState(eDarkenToSubScreen);
    }
    else if (name == "Quit")
    {
        HandleBackButton();
    }
    else if (name == "ConfirmYes_PlayTutorial")
    {
        if (!CheckLocalRoom("Tutorial"))
            return;
        ChangeState(eSlideDownToSubScreen);
        MarkFeatureSeenAndSave("Tournaments_TutorialPrompt");
        // The slide-down acts on this hit button: starting here as well would start the match twice.
        m_sHitButton = "Tutorial";
        m_sHitButtonParam.clear();
    }
    else if (name == "ConfirmNo_PlayTutorial")
    {
        // The prompt is marked as seen first, because the SocialPlay branch called next checks
        // that mark to slide out instead of prompting again. The ChangeState after it then asks
        // for the state already reached and is ignored.
        MarkFeatureSeenAndSave("Tournaments_TutorialPrompt");
        HandleButton("SocialPlay", "");
        ChangeState(eSlideOutToSubScreen);
    }
    else if (name == "OpenHallOfFame")
    {
        // Only the tournaments hub leads there; it keeps the record when it accepts.
        CBaseScreen *hub = m_pScreenManager != nullptr
                               ? m_pScreenManager->FindChildScreen(GetRegisteredScreenName("TournamentsMenuScreen"))
                               : nullptr;
        auto *subScreen = dynamic_cast<CMainMenuSubScreen *>(hub);
        if (MainMenuButtonRules::LeadsToHallOfFame(subScreen != nullptr))
        {
            // The hub names the way back when it accepts.
            std::unique_ptr<IScreenData> data = std::make_unique<STournamentOpenHallOfFameScreenData>();
            if (!subScreen->CloseToScreen("TournamentOpenHallOfFameScreen", data))
                QX_PRINT("The tournaments screen did not lead on to the hall of fame");
        }
    }
    else if (name == "EventsPanel")
    {
        OpenOnRoot("EventsPanelPopup", nullptr, kBlockerPriority);
    }
    else if (name == "DailySpin")
    {
        // The name is noted although the popup did not come from the queue: IsMenuPopupOpen looks
        // for it, so queued popups wait until the spin has been closed.
        m_sOpenQueuedPopup = "DailySpinPopup";
        OpenChild("DailySpinPopup", nullptr, kMenuChildPopupPriority);
    }
    else if (name == "Achievements")
    {
        OpenOnRoot("AchievementScreen", nullptr, kPopupPriority);
    }
    else if (name == "AD")
    {
        CRewardedAdPopup::Show(m_pSystemPointers, "interstitial", "none", "none");
    }
    else if (name == "Recording")
    {
        CRecordingPopup::Show(m_pSystemPointers, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr,
                              0, {});
    }
    else if (MainMenuButtonRules::AnnouncesFreeEntryAccepted(name))
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->QueueEvent(new CAdRewardPopupAcceptedEvent());
    }
    else if (name == "Guilds")
    {
        OpenGuilds();
    }
    else if (name == "VornTV")
    {
        if (Replays::Settings::frontend_enabled)
        {
            hit();
            ChangeState(eSlideDownToSubScreen);
        }
        else
            ShowAlertOnRoot(190, 191);
    }
    else if (name == "OpenURL")
    {
        OpenAllowedURL(parameter);
    }
    else if (name == "CrossPromo" || name == "Vorn2CrossPromo")
    {
        const bool sibling = name == "Vorn2CrossPromo";
        // The sibling game's link comes from its settings, the other target from a member of the
        // menu. The click is logged in both cases, before the address is checked, so the event
        // counts taps and not opened pages.
        const std::string target = sibling ? Vorn2CrossPromo::Settings::GetPromoLink() : m_sCrossPromoTarget;
        AnalyticsEventBuilder event(sibling ? "Vorn2CrossPromoClick" : "CrossPromoClick");
        event.AddAnalyticsInt("clicked", 1);
        if (!sibling)
            event.AddAnalyticsString("type", "small");
        event.AddAnalyticsString("URL", target);
        QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
        if (!sibling || Vorn2CrossPromo::Settings::loaded)
            OpenAllowedURL(target);
    }
    else if (name == "ConfirmYesUpdate")
    {
        OpenAllowedURL(GetStorePageAddress());
    }
    else if (name == "VeLOLogin")
    {
        const MainMenuButtonRules::eSignInStep step = MainMenuButtonRules::SignInStep(
            IsConnected(), static_cast<int>(QXSession::Instance()->GetState()) == kSessionOpen);
        if (step == MainMenuButtonRules::eSignInStep::Nothing)
            return;
        // The blocking screen goes up before the session is asked to do anything, so the menu
        // takes no input while the sign-in is under way.
        OpenOnRoot("QXLoginInputBlockingScreen", nullptr, kBlockerPriority);
        if (step == MainMenuButtonRules::eSignInStep::ShowSessionView)
            QXSession::Instance()->ShowUI();
        else
        {
            QXSession::Instance()->Open(true, true, false);
            // Remembered beyond this menu: the next intro slide-in to finish shows the backup
            // alert when it finds the flag set.
            s_bCloudBackupPending = true;
        }
    }
    else if (name == "ConfirmYesQuit")
    {
        QX_PRINT("The player chose to leave the game");
        if (s_quitHandler)
            s_quitHandler();
    }
}

// Without an application object the device counts as offline.
bool CMainMenuScreen::IsConnected() const
{
    return m_pApp != nullptr && m_pApp->GetConnectivity() != eREACH_NotReachable;
}

// Offers an ad before a battle and returns true if the battle has to wait for the answer. Once it
// has been shown, m_bAdPromptShown makes further calls return false, so the same battle can go on
// after the prompt.
bool CMainMenuScreen::ShowPreBattleAdPrompt()
{
    if (m_bAdPromptShown)
        return false;
    m_bResumeAfterAd = false;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (ads != nullptr && ads->HasPendingRewardPrompt())
    {
        // Cleared before the permission is checked, so a prompt whose ad is not allowed is used up
        // and does not come back at the next battle.
        ads->ClearPendingPrompt();
        if (ads->IsAdAllowed("medallions"))
        {
            CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
            // Decides which reward is offered: with 3 of 5 energy the player is offered energy,
            // with 5 of 5 medallions.
            const bool energyLow = profile != nullptr && profile->GetEnergy() < profile->GetMaxEnergy();
            OpenAdvertOffer(energyLow,
                            energyLow ? "Get some free energy before your next battle!\nWatch this short Ad"
                                      : "Get some free medallions before your next battle!\nWatch this short Ad");
            m_bAdPromptShown = true;
        }
    }
    return m_bAdPromptShown;
}

// Picks one of three screens: the clan's own page if the profile names a clan, the list of clans
// if the terms were accepted, and the terms otherwise, which is also the case without a profile.
// The chosen name is noted so that the popup queue waits for it to close.
void CMainMenuScreen::OpenGuilds()
{
    if (!NGuild::SSettings::IsEnabled())
    {
        ShowAlertOnRoot(156, 157);
        return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string clan = profile != nullptr ? profile->GetFrontQueuedID() : std::string();
    std::unique_ptr<IScreenData> data;
    std::string screen = "GuildTOCScreen";
    if (!clan.empty())
    {
        auto info = std::make_unique<SGuildInfoScreenData>();
        info->sGuildInfo.sGuildID = clan;
        data = std::move(info);
        screen = "GuildInfoScreen";
    }
    else if (profile != nullptr && profile->HasAcceptedGuildTOC())
        screen = "GuildListScreen";
    m_sOpenQueuedPopup = screen;
    OpenChild(screen, std::move(data), kMenuChildPopupPriority);
}

// Writes the profile at once instead of waiting for the save on entering idle, so an answered
// prompt stays answered even if the game ends before that.
void CMainMenuScreen::MarkFeatureSeenAndSave(const std::string &feature)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->SetFeatureSeen(feature, 1);
    if (m_pFileIO != nullptr)
        profile->Save(m_pFileIO, nullptr);
}

void CMainMenuScreen::ShowAlertOnRoot(std::uint32_t titleID, std::uint32_t textID)
{
    const std::string title = m_pLoc != nullptr ? m_pLoc->GetText(titleID) : std::string();
    const std::string text = m_pLoc != nullptr ? m_pLoc->GetText(textID) : std::string();
    OpenOnRoot(CAlertScreen::kName, std::make_unique<SAlertScreenData>(nullptr, title, text), kPopupPriority);
}

// The way out for the addresses HandleButton opens. An empty address is refused silently, one that
// fails the rule is refused with a log line that does not print it, and otherwise the result is
// that of the opener in use.
bool CMainMenuScreen::OpenAllowedURL(const std::string &url)
{
    if (url.empty())
        return false;
    if (!MainMenuButtonRules::OpensPageAddress(url, GetAllowedPageHosts()))
    {
        QX_PRINT("The address is not an https address on an allowed host; nothing opens");
        return false;
    }
    return s_urlOpener ? s_urlOpener(url) : CCore::OpenURL(url);
}

bool CMainMenuScreen::IsInitialProfileLoaded()
{
    return s_bInitialProfileLoaded;
}

// An empty function restores the platform's own way of opening a page. The setting is process-wide
// and outlives the menu.
void CMainMenuScreen::SetURLOpener(tURLOpener opener)
{
    s_urlOpener = std::move(opener);
}

void CMainMenuScreen::SetQuitHandler(std::function<void()> handler)
{
    s_quitHandler = std::move(handler);
}

// Returns true when it has used the press to ask about leaving, and false when the caller should
// treat it as not handled. It refuses during slides, during a flash and while a popup is open; the
// confirmation is itself one of those popups, so a second press does not stack another.
bool CMainMenuScreen::HandleBackButton()
{
    if ((m_eState != eIdle && m_eState != eStartupTasks) || m_pFlashingButton != nullptr || IsMenuPopupOpen())
        return false;
    auto data = std::make_unique<SConfirmationScreenData>();
    data->pButtonDelegate = this;
    data->sTitle = "Quit Zorbs TD Vorn";
    data->sText = "Are you sure you want to leave the game?";
    // Yields the name ConfirmYesQuit for the positive answer, which HandleButton passes to the
    // quit handler.
    data->sButtonNameSuffix = "Quit";
    OpenChild(CConfirmationScreen::kName, std::move(data), kPopupPriority);
    ResetTouches();
    return true;
}

// Buttons respond only while the menu is at rest. The quit confirmation is a child of the menu, so
// it is looked for here to keep taps on it from also reaching the buttons beneath. During the
// start-up tasks a separate handler serves the offline choices.
void CMainMenuScreen::HandleInput(const GameTime &)
{
    if (m_pFlashingButton != nullptr)
        return;
    if (m_eState == eSubScreenInPlace || m_eState == eIdle)
    {
        if (FindChildScreen(CConfirmationScreen::kName) == nullptr && !(m_pWebPopup && m_pWebPopup->IsBlocking()))
            IButtonDelegate::ProcessButtons(this);
    }
    else if (m_eState == eStartupTasks)
        HandleStartUpInput();
}

// --- Popups --------------------------------------------------------------------------------------------

bool CMainMenuScreen::IsMenuPopupOpen()
{
    if (m_pWebPopup && m_pWebPopup->IsBlocking())
        return true;
    CBaseScreen *root = m_pScreenManager;
    const auto open = [this, root](const std::string &name) {
        const std::string registered = GetRegisteredScreenName(name);
        return FindChildScreen(registered) != nullptr || (root != nullptr && root->FindChildScreen(registered) != nullptr);
    };
    for (const char *name : kMenuPopupNames)
        if (open(name))
            return true;
    if (!m_sOpenQueuedPopup.empty() && open(m_sOpenQueuedPopup))
        return true;
    m_sOpenQueuedPopup.clear();
    return false;
}

bool CMainMenuScreen::IsPopupQueued(const std::string &name) const
{
    return std::any_of(m_vQueuedPopups.begin(), m_vQueuedPopups.end(),
                       [&name](const std::unique_ptr<COpenMenuPopupEvent> &queued) { return queued->sScreenName == name; });
}

// Splits the queue in two and keeps the order in both parts. An empty name matches every entry,
// and entries marked to be kept are taken only if includeKept is set. From a queue of A, B, A,
// taking A returns both A entries and leaves B. The caller owns the result; ignoring it destroys
// those popups with their records.
std::vector<std::unique_ptr<COpenMenuPopupEvent>> CMainMenuScreen::TakeQueuedPopupsByName(const std::string &name,
                                                                                        bool includeKept)
{
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> taken;
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> kept;
    for (std::unique_ptr<COpenMenuPopupEvent> &queued : m_vQueuedPopups)
    {
        const bool matches = name.empty() || queued->sScreenName == name;
        if (matches && (includeKept || !queued->bKeepOnDiscard))
            taken.push_back(std::move(queued));
        else
            kept.push_back(std::move(queued));
    }
    m_vQueuedPopups = std::move(kept);
    return taken;
}

std::vector<std::unique_ptr<COpenMenuPopupEvent>> CMainMenuScreen::TakeQueuedPopups(bool includeKept)
{
    return TakeQueuedPopupsByName("", includeKept);
}

void CMainMenuScreen::HandleEvent(COpenMenuPopupEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // A unique popup is refused if it is already waiting or is the one last opened from the queue.
    // The event's record is then not touched and goes away with the event.
    if (event->bUnique && (IsPopupQueued(event->sScreenName) || event->sScreenName == m_sOpenQueuedPopup))
        return;
    // A new entry is made because the event itself is only lent for the call; its screen record is
    // moved over, which leaves the event without one.
    auto record = std::make_unique<COpenMenuPopupEvent>(event->sScreenName, event->iDepth, nullptr, event->bUnique,
                                                        event->bKeepOnDiscard);
    record->pScreenData = std::move(event->pScreenData);
    m_vQueuedPopups.push_back(std::move(record));
}

void CMainMenuScreen::HandleEvent(CDiscardMenuPopupsEvent *event, bool &)
{
    // The returned list is dropped on the spot, which is what deletes the discarded popups.
    if (event != nullptr)
        TakeQueuedPopupsByName(event->sScreenName, event->bForce);
}

void CMainMenuScreen::HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // A key takes precedence and the plain text serves as its fallback; without a key the text is
    // shown as sent.
    SetLoadingText(event->m_key.empty() ? event->m_text : LocText(event->m_key.c_str(), event->m_text),
                   event->m_waiting);
    if (event->m_waiting)
        HideOfflineChoices();
    else
        ShowOfflineChoices(event->m_retry);
}

void CMainMenuScreen::ProcessPopupQueue()
{
    // Called for its side effect alone: it clears the name of a closed popup even when nothing is
    // queued, so a unique popup of that name can be requested again.
    if (!m_sOpenQueuedPopup.empty())
        IsMenuPopupOpen();
    if (m_vQueuedPopups.empty() || m_pFlashingButton != nullptr || IsMenuPopupOpen())
        return;
    // Takes one entry per call, the oldest first. The entry is moved out and erased before the
    // screen opens, so the queue no longer holds it when the new screen starts to run.
    std::unique_ptr<COpenMenuPopupEvent> next = std::move(m_vQueuedPopups.front());
    m_vQueuedPopups.erase(m_vQueuedPopups.begin());
    OpenOnRoot(next->sScreenName, std::move(next->pScreenData), static_cast<float>(next->iDepth));
    m_sOpenQueuedPopup = next->sScreenName;
}

// --- Frame processing ---------------------------------------------------------------------------------

void CMainMenuScreen::UpdateClouds(float dt)
{
    for (SCloud &cloud : m_vClouds)
    {
        float angle = cloud.pPivot->GetAngle() + dt * cloud.fSpeed;
        if (angle < kCloudMinAngle)
            angle = kCloudMaxAngle;
        else if (angle > kCloudMaxAngle)
            angle = kCloudMinAngle;
        cloud.pPivot->SetAngle(angle);
    }
}

// Places the groups for a slide value, 0 being in place and 1 off screen. With a width of 480 and
// a value of 0.5 the news group is at -240 and the clans group at 240.
void CMainMenuScreen::PlaceEdgeGroups(float v)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    if (m_pBottomGroup != nullptr)
        m_pBottomGroup->SetY(Lerp(0.0f, height, v));
    if (m_pNewsGroup != nullptr)
        m_pNewsGroup->SetX(Lerp(0.0f, -width, v));
    if (m_pClansGroup != nullptr)
        m_pClansGroup->SetPosition(Lerp(0.0f, width, v), 0.0f);
    if (m_pLeaderboardsGroup != nullptr)
        m_pLeaderboardsGroup->SetX(Lerp(0.0f, width, v));
}

// Maps the slide value to a distance from the centre. With a width of 480, value 0 gives 240 - 23
// = 217 on the left and 263 on the right, and value 1 gives -263 and 743. The centre comes from an
// integer division, so an odd width such as 481 is rounded down to 240.
void CMainMenuScreen::PlaceButtonsBySlide()
{
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float centre = static_cast<float>(GetScreenMetrics()->logicalWidth / 2);
    for (std::size_t i = 0; i < m_vButtonTransitions.size(); ++i)
    {
        const float v = ValueOf(m_vButtonTransitions[i].id);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        if (m_vButtonTransitions[i].pContainer != nullptr)
            m_vButtonTransitions[i].pContainer->SetX(centre + (v * width + kButtonGapFromCentre) * side);
    }
}

// Draws one frame of covering or uncovering the menu. Everything is computed from the main
// transition's value and not from the previous frame, so the same code serves both directions.
void CMainMenuScreen::PlaceCoverLayout()
{
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    if (m_pTransitions != nullptr && m_iMainTransition >= 0 && m_pTransitions->IsPending(m_iMainTransition))
        m_pTransitions->StartIfPending(m_iMainTransition);
    const float v = ValueOf(m_iMainTransition);
    if (m_pDarkOverlay != nullptr)
        m_pDarkOverlay->SetAlphaF(Clamp01(v), kAllCorners);
    if (m_pInfoBar != nullptr)
        m_pInfoBar->SetAlphaF(1.0f - Clamp01(kInfoBarFadeSpeed * v), kAllCorners);
    if (m_pContent != nullptr)
        m_pContent->SetY(Lerp(0.0f, height - kCoverRemainder, v));
    PlaceButtonsBySlide();
    // When the menu comes back, the edge groups stand in place and rise with the content, which is
    // their parent. On the way to a pending screen they are held off screen, because that screen
    // opens in place and the menu's edge buttons are not wanted beside it.
    if (m_eState == eReturnToMenu || m_eState == eReturnAndAct)
        PlaceEdgeGroups(0.0f);
    else if (m_eState == eReturnToPending)
    {
        if (m_pBottomGroup != nullptr)
            m_pBottomGroup->SetY(height);
        if (m_pNewsGroup != nullptr)
            m_pNewsGroup->SetX(-width);
        if (m_pClansGroup != nullptr)
            m_pClansGroup->SetX(width);
        if (m_pLeaderboardsGroup != nullptr)
            m_pLeaderboardsGroup->SetX(width);
    }
}

// One frame of the menu. The scene is advanced before ProcessState reads its clips, popups follow
// the state so that they see its latest value, and lent records are freed last. Comparisons such
// as m_eState > eStartupTasks depend on the declaration order of the states.
void CMainMenuScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    m_RootObject.ProcessAll(dt);
    UpdateClouds(dt);
    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Paid purchases are granted while the menu runs, once the profile they go into is loaded.
    if (m_eState > eStartupTasks && game != nullptr && profile != nullptr && profile->IsLoaded())
        game->ProcessPurchaseQueue();
    ProcessState(dt);

    // Both follow a network queue that the game replaced.
    if (m_pSystemPointers != nullptr)
    {
        m_pNetworkQueue = m_pSystemPointers->m_pNetworkQueue;
        if (m_pScreenManager != nullptr)
            m_pScreenManager->m_pNetworkQueue = m_pSystemPointers->m_pNetworkQueue;
    }
    if (m_pInvites)
        m_pInvites->ProcessFrame();
    // The gift inbox is read while the session is open; the gifts wait in the profile's gift queue.
    if (m_eState > eStartupTasks && m_pSystemPointers != nullptr && m_pSystemPointers->m_pGiftingManager != nullptr &&
        static_cast<int>(QXSession::Instance()->GetState()) == kSessionOpen)
    {
        m_pSystemPointers->m_pGiftingManager->Update(time);
        ProcessGiftQueue();
    }
    // Popups open while the menu is at rest or while the room selection lies over it; during
    // slides they stay queued.
    if (m_eState == eSubScreenInPlace || m_eState == eIdle || IsOpenInRoot("RoomSelectScreen"))
        ProcessPopupQueue();
    if ((m_eState == eSubScreenInPlace || m_eState == eIdle) && m_bAllowPrompts && game != nullptr)
        game->ProcessLoginHelper();
    UpdateNewsBadge();
    UpdateChallengeButton();
    if (m_pWatchRequests)
        m_pWatchRequests->Process();
    ProcessDailySpin();
    ReleaseClosedScreenData();
}

// Relies on the caller having checked m_pSystemPointers. The request goes through the popup queue:
// the event adds the gift screen, ProcessPopupQueue opens it, and this method asks again as long
// as gifts remain after it has closed.
void CMainMenuScreen::ProcessGiftQueue()
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    if (profile == nullptr || m_pEventManager == nullptr)
        return;
    // One gift screen at a time, always for the first gift; it saves the profile after each gift it hands out.
    if (!profile->GetPendingGifts().empty())
    {
        if (!IsMenuPopupOpen() && !IsPopupQueued(kMenuGiftScreen))
        {
            // The last two arguments make the popup unique and keep it through an ordinary
            // discard, so waiting gifts are not lost when other popups are cleared; a forced
            // discard still removes it.
            m_pEventManager->SendEvent(new COpenMenuPopupEvent(kMenuGiftScreen, -10, nullptr, true, true));
            s_bGiftScreenRequested = true;
        }
        return;
    }
    if (s_bGiftScreenRequested)
    {
        // Reached with an empty gift list after a request. Clearing the flag first makes this a
        // single upload and save for the whole round.
        s_bGiftScreenRequested = false;
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(m_pFileIO, nullptr);
    }
}

// Decides each frame whether the current state has ended. The placing methods run before the end
// is tested, so the last frame of a slide is drawn at its final value before the next state
// begins.
void CMainMenuScreen::ProcessState(float dt)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    switch (m_eState)
    {
    case eWaitForEntryTask:
    {
        GameTime step;
        step.elapsed = dt;
        // The task receives only the elapsed time; the other fields of the time record keep their
        // defaults.
        if (!m_pEntryTask || m_pEntryTask->Update(step))
            ChangeState(eFadeIn);
        break;
    }
    case eFadeIn:
    {
        // The fade takes one second: after 0.25 the quad's alpha is 0.75. The code below the test
        // runs once, in the frame in which alpha reaches 0, because the state changes at its end.
        m_fFadeTime += dt;
        const float alpha = 1.0f - Clamp01(m_fFadeTime);
        if (m_pFadeQuad != nullptr)
            m_pFadeQuad->SetColourF(0.0f, 0.0f, 0.0f, alpha, CColouredQuad::kAllCorners);
        if (alpha > 0.0f)
            break;
        if (m_pFadeQuad != nullptr)
            m_pFadeQuad->SetShown(false);
        const int session = static_cast<int>(QXSession::Instance()->GetState());
        if (session != kSessionOpen)
        {
            // Without an open session the profile is marked as loaded here, so that work waiting
            // for a loaded profile, such as the purchase queue, can go on offline.
            if (profile != nullptr)
                profile->SetLoaded();
            if (session != kSessionClosedLoginFailed)
            {
                AnalyticsEventBuilder event("profileError");
                event.AddAnalyticsString("type", "clearedSave");
                event.AddAnalyticsString("stage", "MainMenu::Process");
                event.AddAnalyticsString("reason", "Unexpected QX Session State: " + std::to_string(session));
                if (profile != nullptr)
                {
                    event.AddAnalyticsString("filename", profile->GetFileName());
                    event.AddAnalyticsString("directory", profile->GetDirectory());
                }
                QFAnalytics::Instance()->LogEvent(event, true, 4, 2);
            }
        }
        ChangeState(eStartupTasks);
        break;
    }
    case eStartupTasks:
        WatchStartUp(dt);
        if (m_pStartupTasks && m_pStartupTasks->Update())
        {
            // Released before the change of state, so the finished list is not updated again and
            // StartStartupTasks may build a new one.
            m_pStartupTasks.reset();
            if (m_pLoadingGroup != nullptr)
                m_pLoadingGroup->SetShown(false);
            QX_PRINT("The start-up tasks are done");
            ChangeState(eIntroZoom);
        }
        break;
    case eIntroZoom:
    {
        CAnimationSystem *animation = m_pForeground != nullptr ? m_pForeground->GetAnimation() : nullptr;
        if (animation != nullptr && animation->GetLength() > 0.0f && m_pCloudLayer != nullptr)
        {
            // The clouds shrink from 2 to 1 as the clip runs: a quarter of the way through, the
            // scale is 1.75. A clip of length 0 is excluded above because of the division.
            const float s = Lerp(kIntroZoomFrom, 1.0f, animation->GetTime() / animation->GetLength());
            m_pCloudLayer->SetScale(s, s);
        }
        // A missing clip counts as finished, so the intro goes on without its art.
        if (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped)
        {
            ChangeState(eIntroSlideIn);
            ResetTouches();
        }
        break;
    }
    case eIntroSlideIn:
    case eSlideOutToSubScreen:
    {
        PlaceButtonsBySlide();
        // The edge groups follow the last button, which starts latest, so they reach their places
        // together with it. Without buttons the main transition's value is used.
        const float last = m_vButtonTransitions.empty() ? ValueOf(m_iMainTransition)
                                                        : ValueOf(m_vButtonTransitions.back().id);
        PlaceEdgeGroups(last);
        if (m_eState == eIntroSlideIn && IsFinished(m_iMainTransition) && AllButtonTransitionsFinished())
        {
            // These steps wait for the end of the slide-in so that an alert does not open over a
            // menu still in motion, and they run before idle, where the popup queue starts to
            // work.
            if (s_bCloudBackupPending)
                ShowCloudBackupAlert();
            PruneChallengeRewards();
            SetupNotifications();
            ChangeState(eIdle);
        }
        else if (m_eState == eSlideOutToSubScreen && AllButtonTransitionsFinished())
        {
            // The play selection is the default for names not tested below, QuickPlay among them.
            // Only the settings take over the prepared record; the other targets discard it.
            std::string screen = "SelectPlayScreen";
            std::unique_ptr<IScreenData> data;
            if (m_sHitButton == "Settings")
            {
                screen = "SettingsScreen";
                data = std::move(m_pSubScreenData);
            }
            else
            {
                m_pSubScreenData.reset();
                if (m_sHitButton == "SocialPlay" || m_sHitButton == "Tournaments")
                    screen = "SocialPlayScreen";
                else if (m_sHitButton == "PowersTowersZorbsMenu")
                    screen = "PowersTowersZorbsMenuScreen";
                else
                    data = std::make_unique<SSelectPlayScreenData>(false);
            }
            OpenChild(screen, std::move(data), kSubScreenPriority);
            // The name has to be cleared: a leftover Settings would make ProcessIdle slide out
            // again as soon as the menu is back.
            m_sHitButton.clear();
            m_sHitButtonParam.clear();
            m_pFlashingButton = nullptr;
            ChangeState(eSubScreenInPlace);
        }
        break;
    }
    case eIdle:
        ProcessIdle();
        ProcessLeaderboardRewards(dt);
        ProcessLadderRewards(dt);
        ProcessSignupReward();
        ProcessPromotedPurchases();
        break;
    case eSlideDownToSubScreen:
    case eReturnToMenu:
        PlaceCoverLayout();
        if (IsFinished(m_iMainTransition) && AllButtonTransitionsFinished())
        {
            if (m_eState == eSlideDownToSubScreen)
                ActOnHitButton(eSubScreenOverMenu);
            else
                ChangeState(eIdle);
        }
        break;
    case eDarkenToSubScreen:
    case eReturnAndAct:
    case eReturnToPending:
        PlaceCoverLayout();
        // Darkening ends with the screen over the covered menu, while the two returning states end
        // with the content back up and the screen opened in place.
        if (IsFinished(m_iMainTransition))
            ActOnHitButton(m_eState == eDarkenToSubScreen ? eSubScreenOverMenu : eSubScreenInPlace);
        break;
    default:
        break;
    }
}

void CMainMenuScreen::ProcessIdle()
{
    if (m_pFlashingButton != nullptr && !m_pFlashingButton->IsFlashing())
    {
        // The name is copied and the pointer cleared before the button is handled, because
        // HandleBackButton refuses to act while a flashing button is set.
        const std::string name = m_pFlashingButton->GetName();
        m_pFlashingButton = nullptr;
        HandleButton(name, "");
    }
    else if (m_sHitButton == "Settings")
    {
        ChangeState(eSlideOutToSubScreen);
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_pPowersTowersNewBadge != nullptr && profile != nullptr)
        m_pPowersTowersNewBadge->SetShown(profile->HasNewPowersAndTowers());
    ProcessGiftsForEvents();
    CheckForUpdateNotice();
    ProcessPushNotePrompt();
}

// Keeps the spin button's text and art in step with the profile. Animation states 1 to 5 count as
// playing; the ready art is loaded only when nothing plays, and the ordinary art only when
// something does.
void CMainMenuScreen::ProcessDailySpin()
{
    if (m_pDailySpinTimerText == nullptr || m_pDailySpinButton == nullptr || m_pSystemPointers == nullptr ||
        m_pSystemPointers->m_pProfile == nullptr)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    CAnimationSystem *animation = m_pDailySpinButton->GetAnimation();
    const std::uint32_t state = animation != nullptr ? animation->GetState() : 0;
    const bool playing = state >= 1 && state <= 5;
    if (profile->CanSpin())
    {
        // The text is compared first and set only when it differs, since this runs every frame
        // while the countdown changes once a second.
        if (m_pDailySpinTimerText->GetText() != kSpinReadyText)
            m_pDailySpinTimerText->SetText(kSpinReadyText);
        if (!playing && m_pTextureManager != nullptr)
        {
            m_pDailySpinButton->SetCompound(m_pTextureManager->LoadCompound(kSpinFolder, "vorn_spin_button_ready.json"),
                                            true, true);
            m_pDailySpinButton->FreezeAtTime(0.0f);
        }
    }
    else if (const std::uint64_t waitMS = profile->GetTimeUntilNextSpin(); waitMS != 0)
    {
        const std::string text = m_pLoc != nullptr ? m_pLoc->FormatTime(static_cast<std::int64_t>(waitMS / 1000))
                                                   : std::to_string(waitMS / 1000);
        if (m_pDailySpinTimerText->GetText() != text)
            m_pDailySpinTimerText->SetText(text);
        if (playing && m_pTextureManager != nullptr)
        {
            m_pDailySpinButton->SetCompound(m_pTextureManager->LoadCompound(kSpinFolder, "vorn_spin_button.json"), true,
                                            true);
            // The clip is fetched again because SetCompound has replaced the one read at the top
            // of this method.
            if (CAnimationSystem *reloaded = m_pDailySpinButton->GetAnimation())
                reloaded->Stop();
        }
    }
}
