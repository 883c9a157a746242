/*
 * Drives the powers sub-screen from loading to closing. Init reads the loadout, builds the
 * widgets, subscribes to six events and draws; Activate then picks the category to show and sets
 * m_state to eReady, which opens the screen to input. Taps arrive in ButtonPressed and are acted
 * on by name in HandleButton, while power and purchase events go straight to RefreshDisplay. That
 * method redraws everything from m_currentCategory, m_slots and the profile, so a change to these
 * shows only after it runs. Each way out goes through StartLeaving, which sets eLeaving and calls
 * FinishLeaving at once.
 */
#include "Game/UI/Screens/Menu/Powers/PowersManagementScreen.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr const char *kManageShared = "shared_sheet";
constexpr const char *kManageLobby = "lobby_screen";
constexpr const char *kManageTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kManageXPFont = "verodizu_22_grey_stroke";
constexpr std::uint64_t kManageEnergyForEarnButton = 5;
constexpr std::uint64_t kManageStorePowersTag = 0x20000;
constexpr float kManageTreeHeight = 230.0f;
// IsPopupOpen looks for exactly these child screens. A new popup has to be listed here as well, or
// the buttons and the tree beneath it would go on reacting while it is open.
constexpr const char *kManagePopups[] = {"PowerUnlockPopupScreen", "ConvertXpPopupScreen", "ConfirmationScreen",
                                         "AlertScreen"};

// One introduction alert. The feature string is both the profile key that records whether the
// alert was seen and the suffix of its OK button, which is how HandleButton learns which alert was
// confirmed. The two numbers are text ids for m_pLoc.
struct SFeatureIntro
{
    const char *feature;
    std::uint32_t title;
    std::uint32_t text;
};
constexpr SFeatureIntro kManageTutorial = {"POWERS_TUTORIAL_FEATURE", 382, 383};
constexpr SFeatureIntro kManageEconomy = {"POWERS_ECONOMY_FEATURE", 384, 385};
constexpr SFeatureIntro kManageSabotage = {"POWERS_SABOTAGE_FEATURE", 386, 387};

// Puts the side into a picture name: "eco_power_image_%s" with "left" gives
// "eco_power_image_left". A pattern without "%s" comes back unchanged, so both sides then use the
// same picture and RefreshDisplay mirrors the right one.
std::string CategoryImage(const char *pattern, const char *side)
{
    std::string name = pattern;
    const std::size_t at = name.find("%s");
    if (at != std::string::npos)
        name.replace(at, 2, side);
    return name;
}
}

CPowersManagementScreen::CPowersManagementScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Undoes Init: the six Subscribe calls match the six there and pass no event manager. The widgets
// made in Build hang under m_root and are deleted with its children, so the raw widget pointers in
// this class own nothing.
CPowersManagementScreen::~CPowersManagementScreen()
{
    CObserver<PowerClickedEvent>::Subscribe(nullptr);
    CObserver<PowerUnlockedEvent>::Subscribe(nullptr);
    CObserver<PowerSelectedEvent>::Subscribe(nullptr);
    CObserver<PowerDeselectedEvent>::Subscribe(nullptr);
    CObserver<CQueuedPurchasesUpdated>::Subscribe(nullptr);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(nullptr);
    m_root.DeleteChildren();
    // The display's nodes hang under it; whoever holds it deletes them.
    if (m_tree)
        m_tree->DeleteChildren();
}

// Build takes its frames and text from these sheets and fonts by name, so a sheet or font newly
// used there belongs here too.
void CPowersManagementScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kManageLobby);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kManageShared);
    for (const char *font : {"verodizu_30_black_stroke", "verodizu_44", kManageTitleFont, kManageXPFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

// Copies the loadout out of the profile. Without a bundle or a profile the result is three empty
// slots, with category 0 and no power.
CPowersManagementScreen::tSlots CPowersManagementScreen::ReadSlots(const CGameSystemPointers *bundle)
{
    tSlots slots;
    const CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    if (profile == nullptr)
        return slots;
    const CPowerTreesModule &trees = profile->GetPowerTrees();
    for (std::uint32_t i = 0; i < slots.size(); ++i)
    {
        SPowerLoadoutSlot &slot = slots[i];
        slot.category = trees.GetPowerCategoryForSlot(i);
        // The power is looked up only for one of the five known categories. An unassigned slot
        // therefore ends with power 0, and hasPower follows from that.
        slot.power = PowerCategories::Find(slot.category) != nullptr ? trees.GetPowerSelectedForCategory(slot.category)
                                                                     : 0;
        slot.hasPower = slot.power != 0;
    }
    return slots;
}

// Walks the categories in paging order, which is also ascending order. With slots holding 2, 3 and
// 5 the answer is 4; with empty slots it is 2.
std::uint64_t CPowersManagementScreen::FirstCategoryWithoutSlot(const tSlots &slots)
{
    for (const PowerCategories::SCategory &entry : PowerCategories::kCategories)
    {
        const bool held = std::any_of(slots.begin(), slots.end(),
                                      [&](const SPowerLoadoutSlot &slot) { return slot.category == entry.category; });
        if (!held)
            return entry.category;
    }
    // Three slots can cover at most three of the five categories, so the loop has already returned
    // by here; the line only gives the function a value on its last path.
    return PowerCategories::kCategories.front().category;
}

// The order matters: the category and slots must be set and the widgets built before
// RefreshDisplay, which fills the widgets from them and skips those that are still null.
void CPowersManagementScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data that is null, of another type or naming an unknown category leaves the default
    // category, 2, in place.
    if (const auto *record = dynamic_cast<const SPowersManagementScreenData *>(data))
        if (PowerCategories::Find(record->category) != nullptr)
            m_currentCategory = record->category;
    m_slots = ReadSlots(m_pSystemPointers);
    Build();
    CEventManager *events = m_pEventManager;
    CObserver<PowerClickedEvent>::Subscribe(events);
    CObserver<PowerUnlockedEvent>::Subscribe(events);
    CObserver<PowerSelectedEvent>::Subscribe(events);
    CObserver<PowerDeselectedEvent>::Subscribe(events);
    CObserver<CQueuedPurchasesUpdated>::Subscribe(events);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(events);
    RefreshDisplay(true);
}

// Creates the widgets once, with empty texts and icons that RefreshDisplay fills in later.
// Positions are relative to the parent group, and y grows downwards. The button names given here
// are the strings HandleButton compares, so the two must change together.
void CPowersManagementScreen::Build()
{
    const float width = static_cast<float>(Parts::ScreenWidth());
    const float height = static_cast<float>(Parts::ScreenHeight());
    const float centreX = static_cast<float>(Parts::ScreenWidth() / 2);
    const float centreY = static_cast<float>(Parts::ScreenHeight() / 2);
    const auto frame = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const auto text = [this](const char *font, const std::string &value) {
        return PopupParts::MakeText(m_pFontManager, font, value, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    };

    // Header at the top centre.
    auto *header = new CBasePositionableObject();
    header->SetPosition(centreX, 25.0f);
    m_root.AddChild(header);
    auto *band = new CSprite(frame(kManageLobby, "leaderboard_header"));
    // Stretches the band over the full screen width, so a picture half as wide as the screen gets
    // scale 2. The check avoids dividing by zero when the frame has no width.
    if (band->GetWidth() > 0.0f)
        band->SetScale(width / band->GetWidth(), 1.0f);
    header->AddChild(band);
    m_pTitle = text(kManageTitleFont, std::string());
    m_pTitle->SetPosition(0.0f, -6.0f);
    m_pTitle->SetScale(1.2f, 1.2f);
    header->AddChild(m_pTitle);
    m_pLeftImage = new CSprite(frame(kManageShared, "track_power_image"), false, -115.0f, 0.0f);
    m_pRightImage = new CSprite(frame(kManageShared, "track_power_image"), false, 115.0f, 0.0f);
    header->AddChild(m_pLeftImage);
    header->AddChild(m_pRightImage);
    m_pCategoryXP = text(kManageXPFont, std::string());
    m_pCategoryXP->SetPosition(-100.0f, 35.0f);
    m_pCategoryXP->SetColour(CRGBA(115, 255, 1, 255));
    header->AddChild(m_pCategoryXP);
    m_pUniversalXP = text(kManageXPFont, std::string());
    m_pUniversalXP->SetPosition(100.0f, 35.0f);
    m_pUniversalXP->SetColour(CRGBA(125, 250, 240, 255));
    header->AddChild(m_pUniversalXP);

    // The tree in the middle; a tap on a node only reports the power.
    m_tree = std::make_unique<CPowerTreeDisplay>(kTreeName, false, m_pInput, m_pTextureManager,
                                                 m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory
                                                                              : nullptr,
                                                 m_pEventManager);
    m_tree->SetSpacing({22.0f, 10.0f, 20.0f, 10.0f});
    m_tree->SetSelectionEnabled(false);
    m_tree->SetPosition(centreX, centreY);
    m_tree->SetSize(width, kManageTreeHeight);

    // Paging arrows.
    for (const auto &[name, sprite, x] : {std::tuple{"previous_category", "arrow_yellow_left", -200.0f},
                                          std::tuple{"next_category", "arrow_yellow_right", 200.0f}})
    {
        auto *arrow = new CSpriteButton(m_pInput, name, frame(kManageShared, sprite), true, centreX + x, centreY);
        arrow->SetScale(1.3f, 1.3f);
        arrow->AddDelegate({0xF, eButtonEvent_Clicked, this});
        // AddButton registers the arrow for input, while AddChild places it under m_root for
        // drawing and deletion. The other buttons built here need both steps too.
        AddButton(arrow);
        m_root.AddChild(arrow);
    }

    // The loadout panel at the bottom centre.
    auto *panel = new CBasePositionableObject();
    // The panel's origin lies on the bottom edge of the screen, so its children use negative y
    // values to be visible.
    panel->SetPosition(centreX, height);
    m_root.AddChild(panel);
    CNineSlice *notes = CreateCornerFrame(m_pTextureManager, kManageShared, "notes_", 0.0f, -35.0f, 140.0f, 60.0f);
    panel->AddChild(notes);
    CTextObject *loadoutTitle = text(kManageTitleFont, "POWERS LOADOUT");
    loadoutTitle->SetScale(0.6f, 0.6f);
    loadoutTitle->SetPosition(0.0f, -59.0f);
    panel->AddChild(loadoutTitle);
    for (std::uint32_t j = 0; j < m_slots.size(); ++j)
    {
        auto *group = new CBasePositionableObject();
        // Centres the three slots on the panel: j = 0, 1, 2 gives x = -42, 0, 42.
        group->SetPosition(42.0f * static_cast<float>(j) - 42.0f, -28.0f);
        group->SetScale(0.7f, 0.7f);
        panel->AddChild(group);
        // The slot index is part of the button's name, and HandleButton parses it back out to find
        // the entry in m_slots.
        auto *slot = new CSpriteButton(m_pInput, kSlotButtonPrefix + std::to_string(j),
                                       frame(kManageShared, "powers_recess"), true, 0.0f, 0.0f);
        slot->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(slot);
        group->AddChild(slot);
        m_slotGlows[j] = new CSprite(frame(kManageShared, "powers_recess_glow"));
        group->AddChild(m_slotGlows[j]);
        m_slotIcons[j] = new CSprite(nullptr);
        m_slotIcons[j]->SetScale(1.08f, 1.08f);
        group->AddChild(m_slotIcons[j]);
    }

    // Converter and store at the bottom right.
    auto *corner = new CBasePositionableObject();
    corner->SetPosition(width - 74.0f, height - 20.0f);
    m_root.AddChild(corner);
    m_pConvertButton = new CSpriteChangeButton(m_pInput, kConvertButton, frame(kManageShared, "button_green"),
                                               frame(kManageShared, "button_green"),
                                               frame(kManageShared, "button_green_greyed"), PopupParts::kClickSound,
                                               true, 0.0f, -40.0f);
    m_pConvertButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_pConvertButton);
    corner->AddChild(m_pConvertButton);
    CTextObject *convertLabel = text(kManageTitleFont, "XP CONVERTER");
    convertLabel->SetPosition(0.0f, -4.0f);
    convertLabel->SetScale(0.85f, 0.85f);
    m_pConvertButton->AddChild(convertLabel);
    auto *store = new CSpriteButton(m_pInput, "Store", frame(kManageShared, "button_gold"), true, 0.0f, -2.0f);
    store->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(store);
    corner->AddChild(store);
    CTextObject *storeLabel = text(kManageTitleFont, "GET XP BOOSTER");
    storeLabel->SetPosition(0.0f, -4.0f);
    storeLabel->SetScale(0.85f, 0.85f);
    store->AddChild(storeLabel);

    // Back in the bottom-left corner.
    CTextObject *backLabel = nullptr;
    m_pBackButton = Parts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, &m_root, "Back", "BACK",
                                      Parts::kBackButton, true, 0.0f, 0.0f, std::string(), backLabel);
    AddButton(m_pBackButton);
    // Placed only after it is created, because BottomLeft works out the position from the button
    // itself.
    m_pBackButton->SetPosition(Parts::BottomLeft(*m_pBackButton, 5.0f).Resolve());
}

void CPowersManagementScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
}

// Hides the menu's title, earn buttons and stats overlay, then opens at most one introduction: the
// tutorial first, then economy, then sabotage. Each branch except the tutorial's sets the
// category, replacing the one chosen in Init. With no profile the last branch runs and shows
// category 2.
void CPowersManagementScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CHideTitleEvent());
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Economy and sabotage are introduced only if the profile already has an entry for them that
    // is not yet seen. The tutorial differs: it also opens when there is no entry at all.
    const auto unseen = [profile](const char *feature) {
        return profile != nullptr && profile->HasFeatureEntry(feature) && !profile->IsNewFeatureSeen(feature);
    };
    if (profile != nullptr && !(profile->HasFeatureEntry(kManageTutorial.feature) &&
                                profile->IsNewFeatureSeen(kManageTutorial.feature)))
    {
        // Recorded as 0 when the alert opens and as 1 only when its OK button reaches
        // HandleButton, so a tutorial that was never confirmed opens again on the next visit.
        profile->SetFeatureSeen(kManageTutorial.feature, 0);
        OpenFeatureAlert(kManageTutorial.feature, kManageTutorial.title, kManageTutorial.text);
    }
    else if (unseen(kManageEconomy.feature))
    {
        // Category 6 is Economy in PowerCategories, so its own tree is shown behind the alert; the
        // next branch does the same with 5 for Sabotage.
        SetCategory(6);
        OpenFeatureAlert(kManageEconomy.feature, kManageEconomy.title, kManageEconomy.text);
    }
    else if (unseen(kManageSabotage.feature))
    {
        SetCategory(5);
        OpenFeatureAlert(kManageSabotage.feature, kManageSabotage.title, kManageSabotage.text);
    }
    else
        SetCategory(FirstCategoryWithoutSlot(ReadSlots(m_pSystemPointers)));
    // Until this point HandleInput, HandleBackButton, CloseToScreen and taps on the tree are all
    // refused.
    m_state = eReady;
}

// Does not check the category itself. For one outside the five, RefreshDisplay asserts and returns
// with the old display still showing.
void CPowersManagementScreen::SetCategory(std::uint64_t category)
{
    m_currentCategory = category;
    RefreshDisplay(true);
}

// The callers pass the address of a local variable, so the data lives only until their call ends.
// If no screen is found for the name, nothing opens.
void CPowersManagementScreen::OpenChildScreen(const std::string &name, IScreenData *data, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen != nullptr)
        AddScreen(screen, data, 0, priority);
}

// Passes this screen as the alert's delegate, so its OK button is reported to ButtonPressed here.
// Without m_pLoc the alert opens with empty texts.
void CPowersManagementScreen::OpenFeatureAlert(const std::string &feature, std::uint32_t title, std::uint32_t text)
{
    SAlertScreenData alert(this, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                           m_pLoc != nullptr ? m_pLoc->GetText(text) : std::string());
    alert.sButtonNameSuffix = feature;
    alert.fTextWidth = 0.9f;
    OpenChildScreen(CAlertScreen::kName, &alert, -10.0f);
}

bool CPowersManagementScreen::IsPopupOpen()
{
    for (const char *name : kManagePopups)
        if (FindChildScreen(name) != nullptr)
            return true;
    return false;
}

// Converting needs XP in the category on show, so the answer changes with paging as well as with
// the profile.
bool CPowersManagementScreen::ConvertDisabled() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile == nullptr || profile->GetPowerTrees().GetPowerXPForCategory(m_currentCategory) == 0;
}

void CPowersManagementScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    m_root.ProcessAll(time.elapsed);
    // The tree is not processed while a popup is open, though Draw still renders it.
    if (m_tree && !IsPopupOpen())
        m_tree->Process(time.elapsed);
    // Second half of a flashing button's click: ButtonPressed stored the button, and its action
    // runs here once the flash has ended.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        // The name is copied and the pointer cleared before the action runs, because the action
        // may open another screen or close this one.
        const std::string name = m_pPendingButton->GetName();
        m_pPendingButton = nullptr;
        HandleButton(name);
    }
    // Compared on each pass, so the button follows XP changes for which no event is handled here;
    // SetDisabled is called only when the state really differs.
    if (m_pConvertButton != nullptr && m_pConvertButton->IsDisabled() != ConvertDisabled())
        m_pConvertButton->SetDisabled(ConvertDisabled());
}

// A pending flashing button blocks input as well, so a second tap cannot replace the first before
// its action has run.
void CPowersManagementScreen::HandleInput(const GameTime &time)
{
    (void)time;
    if (m_state == eReady && m_pPendingButton == nullptr && !IsPopupOpen())
        ProcessButtons(this);
}

// The tree is rendered last and so lies over the widgets of m_root.
void CPowersManagementScreen::Draw()
{
    m_root.Render(true);
    if (m_tree)
        m_tree->Render(true);
}

// Returns true only if it started to leave. It refuses while the screen is not ready, a button is
// still flashing, or a popup is open here or in the parent menu.
bool CPowersManagementScreen::HandleBackButton()
{
    if (m_state != eReady || m_pPendingButton != nullptr || IsPopupOpen())
        return false;
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu != nullptr && menu->IsMenuPopupOpen())
        return false;
    GoBack();
    return true;
}

void CPowersManagementScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // A button reports more than its click; only the click acts.
    if (info.event != eButtonEvent_Clicked)
        return;
    if (button == nullptr)
        return;
    // A flashing button acts later, from Process, so the player sees the flash first. Other
    // buttons act at once.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(button->GetName());
}

// Carries out a button's action by name. Names that match no branch are ignored.
void CPowersManagementScreen::HandleButton(const std::string &name)
{
    // Steps through the categories and wraps at both ends. Adding count first keeps the sum from
    // going negative: from index 0 with step -1 it is (0 + 5 - 1) % 5 = 4, so paging back from
    // Track shows Economy.
    const auto paged = [this](int step) {
        const auto &all = PowerCategories::kCategories;
        std::size_t at = 0;
        while (at < all.size() && all[at].category != m_currentCategory)
            ++at;
        const std::size_t count = all.size();
        m_currentCategory = all[static_cast<std::size_t>(static_cast<int>(at + count) + step) % count].category;
        RefreshDisplay(true);
    };
    if (name == "Back")
        GoBack();
    else if (name == "next_category")
        paged(1);
    else if (name == "previous_category")
        paged(-1);
    else if (name == "Store")
        StartLeaving("Store");
    else if (name == kConvertButton)
    {
        ConvertXpPopupScreenData data(m_currentCategory);
        OpenChildScreen("ConvertXpPopupScreen", &data, -1.0f);
    }
    else if (name.rfind(kSlotButtonPrefix, 0) == 0)
    {
        // "change_category_slot_1" yields index 1. An index out of range or a slot without a power
        // does nothing.
        const std::uint32_t slot = StringHelper::StringToUInt(name.substr(std::string(kSlotButtonPrefix).size()));
        if (slot < m_slots.size() && m_slots[slot].hasPower && m_slots[slot].category != 0)
            SetCategory(m_slots[slot].category);
    }
    else if (name.rfind("AlertOk", 0) == 0)
    {
        // Skips the seven letters of "AlertOk", leaving the feature that OpenFeatureAlert set as
        // the suffix. Only the three features introduced by this screen are marked as seen.
        const std::string feature = name.substr(7);
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (profile != nullptr && (feature == kManageTutorial.feature || feature == kManageEconomy.feature ||
                                   feature == kManageSabotage.feature))
            profile->SetFeatureSeen(feature, 1);
    }
}

// Accepts only a request for the store, and only while ready. On refusal the data has not been
// moved, so the caller still owns it.
bool CPowersManagementScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (m_state != eReady || screenName != "StoreScreen")
        return false;
    // Both members must be set before StartLeaving, because that runs FinishLeaving immediately
    // and reads them there.
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    if (auto *store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()))
    {
        // Whatever return target the caller set is replaced, so the store leads back to this
        // screen.
        store->sReturnScreen.clear();
        store->sReturnButton = "Powers";
    }
    StartLeaving("Store");
    return true;
}

void CPowersManagementScreen::GoBack() { StartLeaving("Back"); }

// Leaves with an empty target: FinishLeaving then opens no other screen and only restores the
// overlay and closes.
void CPowersManagementScreen::TransitionOut() { StartLeaving(std::string()); }

void CPowersManagementScreen::StartLeaving(const std::string &target)
{
    // The first target wins. Later calls, including any made while FinishLeaving is running, do
    // nothing, so the screen is closed once.
    if (m_state == eLeaving)
        return;
    m_sTarget = target;
    m_state = eLeaving;
    if (m_pBackButton != nullptr)
        m_pBackButton->SetDisabled(true);
    FinishLeaving();
}

// Opens the next screen according to m_sTarget, brings back the stats overlay that Activate hid,
// and closes this screen. If the parent is not the main menu, nothing is opened but the last two
// steps still happen.
void CPowersManagementScreen::FinishLeaving()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu != nullptr && m_sTarget == "Store")
    {
        // Takes over the data from CloseToScreen if it is store data. The type is checked before
        // release, so data of another type stays owned by m_pNextScreenData and a fresh record is
        // used instead.
        auto store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()) != nullptr
                         ? std::unique_ptr<SStoreScreenData>(static_cast<SStoreScreenData *>(m_pNextScreenData.release()))
                         : std::make_unique<SStoreScreenData>();
        // An empty name means the store button was tapped. After CloseToScreen the name is set,
        // and the category chosen by the caller is kept.
        if (m_sNextScreenName.empty())
        {
            // The store opens on the power items and comes back here.
            store->sReturnButton = "Powers";
            store->category = {kManageStorePowersTag, 0, 0};
        }
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(store));
    }
    else if (menu != nullptr && m_sTarget == "Back")
    {
        menu->OpenSubScreen("PowersTowersZorbsMenuScreen", nullptr);
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (m_pEventManager != nullptr)
        {
            // With 5 energy or more the earn-energy button is hidden; with 4, or without a
            // profile, no such event is sent.
            if (profile != nullptr && profile->GetEnergy() >= kManageEnergyForEarnButton)
                m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
            m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        }
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
    MarkForClose(this);
}

// Redraws the header, XP texts and slots, and with rebuildTree also the power tree. It reads the
// loadout from m_slots, not from the profile, so callers must refresh m_slots first if the loadout
// has changed.
void CPowersManagementScreen::RefreshDisplay(bool rebuildTree)
{
    const PowerCategories::SCategory *category = PowerCategories::Find(m_currentCategory);
    QXAssert(category != nullptr, "BAD");
    if (category == nullptr)
        return;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const std::string upper = StringHelper::ToUpper(category->displayName);
    if (m_pTitle != nullptr)
    {
        // "Track Power" becomes "TRACK POWERS" here, while the XP line below uses the same
        // upper-case name without the S.
        m_pTitle->SetText(upper + "S");
        // Laid out now: its width is the new text's, not the one shown before.
        m_pTitle->RefreshVertices();
        const float half = std::fabs(m_pTitle->GetScaledWidth()) / 2.0f;
        const std::string left = CategoryImage(category->imagePattern, "left");
        const std::string right = CategoryImage(category->imagePattern, "right");
        if (m_pLeftImage != nullptr && m_pTextureManager != nullptr)
        {
            m_pLeftImage->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kManageShared, left), true);
            // Sets the picture 5 units beside the title. With a title 160 wide and a picture 40
            // wide, x is -80 - 5 - 20 = -105. The new sprite is set first because its width is
            // part of the sum.
            m_pLeftImage->SetX(-half - 5.0f - std::fabs(m_pLeftImage->GetScaledWidth()) / 2.0f);
        }
        if (m_pRightImage != nullptr && m_pTextureManager != nullptr)
        {
            m_pRightImage->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kManageShared, right), true);
            // Flips the picture when its name has no "right" in it: "track_power_image" is
            // mirrored, "eco_power_image_right" is drawn as it is.
            m_pRightImage->SetScale(right.find("right") == std::string::npos ? -1.0f : 1.0f, 1.0f);
            // A mirrored image has a negative width.
            m_pRightImage->SetX(half + 5.0f + std::fabs(m_pRightImage->GetScaledWidth()) / 2.0f);
        }
    }
    const CPowerTreesModule *trees = profile != nullptr ? &profile->GetPowerTrees() : nullptr;
    const std::int64_t categoryXP = trees != nullptr ? trees->GetPowerXPForCategory(m_currentCategory) : 0;
    const std::int64_t universalXP = trees != nullptr ? trees->GetUniversalXP() : 0;
    if (m_pCategoryXP != nullptr)
        m_pCategoryXP->SetText(upper + " XP: " + std::to_string(categoryXP));
    if (m_pUniversalXP != nullptr)
        m_pUniversalXP->SetText("UNIVERSAL XP: " + std::to_string(universalXP));

    for (std::size_t j = 0; j < m_slots.size(); ++j)
    {
        const SPowerLoadoutSlot &slot = m_slots[j];
        // Null for an empty slot, an absent factory or a power it has no info for. The icon is
        // then hidden and keeps its previous sprite.
        const SPowerInfo *info = powers != nullptr && slot.hasPower ? powers->GetInfoForType(slot.power) : nullptr;
        if (m_slotGlows[j] != nullptr)
            m_slotGlows[j]->SetShown(slot.category != 0 && slot.category == m_currentCategory);
        if (m_slotIcons[j] != nullptr)
        {
            m_slotIcons[j]->SetShown(slot.category != 0 && info != nullptr);
            if (info != nullptr && m_pTextureManager != nullptr)
                m_slotIcons[j]->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kManageShared, info->icon), true);
        }
    }

    if (!rebuildTree || !m_tree)
        return;
    SPowerTreeDisplayInfo tree;
    tree.root = category->root;
    for (std::uint32_t row = 0; row < 3; ++row)
    {
        std::vector<std::uint32_t> tier;
        // Builds three rows of four consecutive ids. For Track, with root 10, they are 11 to 14,
        // 15 to 18 and 19 to 22.
        for (std::uint32_t step = 1; step <= 4; ++step)
            tier.push_back(category->root + row * 4 + step);
        tree.tiers.push_back(std::move(tier));
    }
    tree.shown = true;
    // Marks the power equipped for this category, if there is one. Should two slots share the
    // category, the later one wins.
    for (const SPowerLoadoutSlot &slot : m_slots)
    {
        if (slot.hasPower && slot.category == m_currentCategory)
        {
            tree.hasSelection = true;
            tree.selected = static_cast<std::uint32_t>(slot.power);
        }
    }
    // Without a profile these lists are left unfilled, and the affordable and unlockable ones also
    // need the power factory.
    if (trees != nullptr)
    {
        tree.unlocked = trees->GetPowersUnlockedForCategory(m_currentCategory);
        if (powers != nullptr)
        {
            tree.affordable = trees->GetAffordablePowers(*powers, m_currentCategory);
            tree.unlockable = trees->GetUnlockablePowers(*powers, m_currentCategory);
        }
    }
    m_tree->SetTreeInfo(tree);
    m_tree->Rebuild();
}

// Reports of a tapped tree node end up here. They are dropped unless the screen is ready and no
// unlock popup is open, so quick taps cannot stack two popups.
void CPowersManagementScreen::HandleEvent(PowerClickedEvent *event, bool &stop)
{
    (void)stop;
    if (FindChildScreen("PowerUnlockPopupScreen") != nullptr || m_state != eReady)
        return;
    PowerUnlockPopupScreenData data(event->m_power);
    OpenChildScreen("PowerUnlockPopupScreen", &data, -1.0f);
}

// The mirror is read again from the profile after each change, so it always equals the three slots there.
void CPowersManagementScreen::HandleEvent(PowerSelectedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // Must come before RefreshDisplay, which takes the icons, glows and selected node from
    // m_slots.
    m_slots = ReadSlots(m_pSystemPointers);
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(PowerDeselectedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    m_slots = ReadSlots(m_pSystemPointers);
    RefreshDisplay(true);
}

// Leaves m_slots as it is; the redraw itself fetches the XP and the unlocked, affordable and
// unlockable powers from the profile.
void CPowersManagementScreen::HandleEvent(PowerUnlockedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    RefreshDisplay(true);
}

// Redraws the XP totals and the tree from the profile, in case the purchases changed what can be
// afforded.
void CPowersManagementScreen::HandleEvent(CQueuedPurchasesUpdated *event, bool &stop)
{
    (void)event;
    (void)stop;
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(CQueuedPurchasesCompleted *event, bool &stop)
{
    (void)event;
    (void)stop;
    RefreshDisplay(true);
}
