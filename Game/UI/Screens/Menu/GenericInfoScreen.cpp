/*
 * Runs a full-screen page whose content is a set of tabs, of which at most one is open at a time.
 * OpenTab creates the next tab and holds it as pending; Process, called every frame, waits for the
 * open tab to finish leaving, then for the popping element groups to come to rest, and only then
 * adds the pending tab to the screen tree. Button presses take a similar detour when the button
 * flashes: they are stored and acted on once the flash is over. The page also owns a header text
 * and a dark layer, drawn only while no tab is open. Init must run before tabs are added, because
 * it creates the bar that holds their buttons.
 */
#include "Game/UI/Screens/Menu/GenericInfoScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>

namespace
{
constexpr const char *kInfoFonts[] = {"verodizu_30_black_stroke", "verodizu_30_grey_stroke",
                                      "verodizu_30_yellow_grey_stroke", "verodizu_24_black_stroke"};
constexpr CRGBA kInfoTabLabelColour(255, 204, 0, 255);

// True for an empty string too, since all_of over no characters is true. Only space, tab, newline
// and carriage return count as blank.
bool IsBlank(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
}

CGenericInfoScreen::CGenericInfoScreen(const std::string &name, CGameSystemPointers *bundle)
    : CPopupScreenBase(name, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = 0.0f;
}

// Covers a screen destroyed without Uninit. After Uninit the same pointers are null, so these
// deletes do nothing.
CGenericInfoScreen::~CGenericInfoScreen()
{
    DropPendingTab();
    // The spinner and icon made by CreateHeader hang under the text, so they are deleted before
    // it.
    if (m_pHeaderText != nullptr)
        m_pHeaderText->DeleteChildren();
    delete m_pHeaderText;
    delete m_pDarkLayer;
}

void CGenericInfoScreen::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    for (const char *font : kInfoFonts)
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

void CGenericInfoScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto width = static_cast<float>(metrics->logicalWidth);
    const auto height = static_cast<float>(metrics->logicalHeight);
    m_pPageRoot = new CBasePositionableObject();
    // Shifts the origin from the centre to a corner, so children can use plain 0..width and
    // 0..height coordinates. With a 480 x 320 logical screen the root sits at (-240, -160), and
    // the background placed at (240, 160) ends up centred on the content root.
    m_pPageRoot->SetPosition(-width / 2.0f, -height / 2.0f);
    GetContentRoot()->AddChild(m_pPageRoot);
    auto *background = new CColouredQuad(width / 2.0f, height / 2.0f, width, height);
    background->SetColourRGBA(26, 145, 221, 255, CSprite::kAllCorners);
    m_pPageRoot->AddChild(background);
    m_pTabBar = new CBasePositionableObject();
    m_pPageRoot->AddChild(m_pTabBar);
    // Not a child of the page root: this class owns it, draws it through vDrawObjects and deletes
    // it in Uninit or the destructor. The extra 40 units of width let it reach 20 past each side.
    m_pDarkLayer = new CColouredQuad(width / 2.0f, height / 2.0f, width + 40.0f, height);
    m_pDarkLayer->SetColourRGBA(0, 0, 0, 150, CSprite::kAllCorners);
    m_pDarkLayer->SetShown(false);
    // Pushed first, so a header added later by CreateHeader is drawn on top of it.
    vDrawObjects.push_back(m_pDarkLayer);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowOverlayVorncore(false));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(false));
        m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
    }
}

void CGenericInfoScreen::Uninit()
{
    // Must come while the pending pointer is still set: a tab waiting for its turn belongs to this
    // class alone.
    DropPendingTab();
    CPopupScreenBase::Uninit();
    // The list holds raw pointers to the header and the dark layer, so it is emptied before both
    // are deleted.
    vDrawObjects.clear();
    m_pTransient.reset();
    m_pTransientCompanion = nullptr;
    if (m_pHeaderText != nullptr)
        m_pHeaderText->DeleteChildren();
    delete m_pHeaderText;
    m_pHeaderText = nullptr;
    delete m_pDarkLayer;
    m_pDarkLayer = nullptr;
    // Only forgotten, not deleted: Init handed the page root to the content root, and the tab bar
    // to the page root.
    m_pPageRoot = nullptr;
    m_pTabBar = nullptr;
    m_pPendingButton = nullptr;
    // Buttons and highlights hang under the tab bar; the maps merely look them up by tab name and
    // must not outlive them.
    m_mTabButtons.clear();
    m_mTabHighlights.clear();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowOverlayVorncore(true));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(true));
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    }
}

void CGenericInfoScreen::DropPendingTab()
{
    // Not yet in the screen tree: nothing else deletes it.
    delete m_pPendingTabScreen;
    m_pPendingTabScreen = nullptr;
    m_pPendingTab = nullptr;
    m_sPendingTabName.clear();
}

CBaseScreen *CGenericInfoScreen::CreateTabScreen(const std::string &tabScreen)
{
    return GetScreenForParadigm(tabScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
}

// Builds a tab button with its label, icon and highlight and files it under tabScreen, the name
// OpenTab later uses to find it. Adding the same name again replaces the map entries but leaves
// the earlier button on the bar.
CSpriteChangeButton *CGenericInfoScreen::AddTab(const std::string &tabScreen, const std::string &label,
                                                const std::string &iconSheet, const std::string &iconSprite,
                                                const std::string &buttonSheet, const std::string &buttonSprite,
                                                const std::string &highlightFolder, float x, float y,
                                                const std::string &highlightCompound)
{
    CTextureManager *textures = m_pTextureManager;
    // Without a texture manager each lookup yields null, so the button and icon are still created,
    // just with no sprite info.
    const auto frame = [textures](const std::string &sheet, const std::string &sprite) -> SSpriteInfo * {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, sprite) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, tabScreen, frame(buttonSheet, buttonSprite),
                                           frame(buttonSheet, buttonSprite + "_pressed"), nullptr, "TAP", true, x, y);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    if (m_pTabBar != nullptr)
        m_pTabBar->AddChild(button);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kTabFont, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.8f, 0.8f);
    text->SetPosition(-15.0f, -5.0f);
    text->SetColour(kInfoTabLabelColour);
    button->AddChild(text);
    RegisterText(tabScreen, text);
    auto *icon = new CSprite(frame(iconSheet, iconSprite));
    icon->SetPosition(30.0f, 0.0f);
    button->AddChild(icon);
    CBasePositionableObject *highlight = nullptr;
    if (textures != nullptr)
        if (SCompoundSprite *definition = textures->LoadCompound(highlightFolder, highlightCompound))
            highlight = new CCompoundSprite(CVec2(), definition, nullptr);
    // An empty object stands in when the compound sprite can't be loaded, so a registered tab
    // always has a non-null highlight to show and hide.
    if (highlight == nullptr)
        highlight = new CBasePositionableObject();
    highlight->SetShown(false);
    button->AddChild(highlight);
    m_mTabButtons[tabScreen] = button;
    m_mTabHighlights[tabScreen] = highlight;
    return button;
}

CSpriteChangeButton *CGenericInfoScreen::GetTabButton(const std::string &tabScreen) const
{
    const auto found = m_mTabButtons.find(tabScreen);
    return found != m_mTabButtons.end() ? found->second : nullptr;
}

CBasePositionableObject *CGenericInfoScreen::GetTabHighlight(const std::string &tabScreen) const
{
    const auto found = m_mTabHighlights.find(tabScreen);
    return found != m_mTabHighlights.end() ? found->second : nullptr;
}

// Starts a switch; the new tab isn't opened here but in a later Process. Calls made while another
// tab is pending are ignored, so two switches can't overlap.
void CGenericInfoScreen::OpenTab(const std::string &tabScreen)
{
    if (m_pPendingTab != nullptr)
        return;
    // The tab is made first: an unknown name leaves the open tab as it is.
    CBaseScreen *screen = CreateTabScreen(tabScreen);
    // A null screen and a screen of another type both end up here as null. The delete handles
    // both, as deleting null does nothing.
    auto *tab = dynamic_cast<CGenericInfoSubScreen *>(screen);
    if (tab == nullptr)
    {
        QX_PRINT("Info page '%s': no tab screen '%s'; the open tab stays", GetName().c_str(), tabScreen.c_str());
        delete screen;
        return;
    }
    m_pPendingTab = tab;
    m_pPendingTabScreen = screen;
    m_sPendingTabName = tabScreen;
    if (m_pOpenTab != nullptr)
    {
        // The old tab is only asked to leave. Process closes it once it reports ready, and moves
        // the element groups then; with no open tab, they move at once below.
        m_pOpenTab->Leave();
        if (CSpriteChangeButton *button = GetTabButton(m_sOpenTabName))
            button->SetDisabled(false);
        if (CBasePositionableObject *highlight = GetTabHighlight(m_sOpenTabName))
            highlight->SetShown(false);
    }
    else
        ShowTabElements(m_pPendingTab->GetTabMask(), m_pPendingTab->bExclusiveElements);
    // Runs after the old tab's button is enabled and its highlight hidden, so reopening the tab
    // already open still ends with its button disabled and its highlight on.
    if (CSpriteChangeButton *button = GetTabButton(tabScreen))
        button->SetDisabled(true);
    if (CBasePositionableObject *highlight = GetTabHighlight(tabScreen))
        highlight->SetShown(true);
}

// Each group is keyed by a bit mask and is wanted when it shares a bit with the tab's mask. For a
// tab mask of 6, a group under 2 pops in (2 & 6 = 2) and a group under 8 pops out (8 & 6 = 0).
void CGenericInfoScreen::ShowTabElements(int mask, bool exclusive)
{
    (void)exclusive;
    for (auto &[groupMask, group] : m_mElementGroups)
    {
        if (group == nullptr)
            continue;
        const bool wanted = (groupMask & mask) != 0;
        // A group still popping in counts as shown, so its animation isn't restarted. One popping
        // out counts as hidden and is turned round if wanted.
        const bool shown = group->GetState() == ePoppingState_Shown || group->GetState() == ePoppingState_PoppingIn;
        if (wanted && !shown)
            group->PopIn();
        else if (!wanted && shown)
            group->PopOut();
    }
}

// Moves the pending tab into the screen tree and makes it the open one. The pending pointers are
// cleared afterwards so that DropPendingTab can't delete a screen the tree now holds.
void CGenericInfoScreen::OpenPendingTab()
{
    if (m_pPendingTab == nullptr || m_pPendingTabScreen == nullptr)
        return;
    // The data is destroyed when this method returns, so it is valid only during the AddScreen
    // call.
    std::unique_ptr<SGenericInfoSubScreenData> data = MakeTabData();
    data->mLayout = m_mLayout;
    AddScreen(m_pPendingTabScreen, data.get(), 0, GetTabPriority());
    m_pOpenTab = m_pPendingTab;
    m_pOpenTabScreen = m_pPendingTabScreen;
    m_sOpenTabName = m_sPendingTabName;
    m_pPendingTab = nullptr;
    m_pPendingTabScreen = nullptr;
    m_sPendingTabName.clear();
    m_pOpenTab->mLayout = m_mLayout;
}

// True when no group is in motion, whether shown or hidden; also true with no groups at all. Null
// groups are skipped.
bool CGenericInfoScreen::GroupsSettled() const
{
    for (const auto &[mask, group] : m_mElementGroups)
    {
        (void)mask;
        if (group != nullptr &&
            (group->GetState() == ePoppingState_PoppingIn || group->GetState() == ePoppingState_PoppingOut))
            return false;
    }
    return true;
}

void CGenericInfoScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_pPageRoot != nullptr)
        m_pPageRoot->ProcessAll(time.elapsed);
    // The bar isn't under the page root, so it is moved and processed here and rendered in Draw.
    // Its offset is the slide times the screen height: 0.5 on a height of 320 gives 160.
    if (m_pBarRoot != nullptr)
    {
        m_pBarRoot->SetPosition(0.0f, GetSlide() * static_cast<float>(GetScreenMetrics()->logicalHeight));
        m_pBarRoot->ProcessAll(time.elapsed);
    }
    if (m_pHeaderText != nullptr && m_pHeaderText->IsShown())
        m_pHeaderText->ProcessAll(time.elapsed);
    // A true result from the transient means it has finished; it is then destroyed and its
    // companion forgotten.
    if (m_pTransient != nullptr && m_pTransient->Process(time.elapsed))
    {
        m_pTransient.reset();
        m_pTransientCompanion = nullptr;
    }
    // The two halves of a switch are exclusive branches, so the pending tab opens in a later frame
    // than the one that closes the old tab, giving ShowTabElements time to set the groups moving.
    // If a tab closes with none pending, the groups stay as they are.
    if (m_pOpenTab != nullptr && m_pOpenTab->IsReadyToClose())
    {
        MarkForClose(m_pOpenTabScreen);
        m_pOpenTab = nullptr;
        m_pOpenTabScreen = nullptr;
        m_sOpenTabName.clear();
        if (m_pPendingTab != nullptr)
            ShowTabElements(m_pPendingTab->GetTabMask(), m_pPendingTab->bExclusiveElements);
    }
    else if (m_pOpenTab == nullptr && m_pPendingTab != nullptr && GroupsSettled())
    {
        OpenPendingTab();
        // Clears touches at the moment of the switch, so none made before it is carried into the
        // new tab.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *pending = m_pPendingButton;
        // Cleared before the call, so a press that HandleButton might record itself isn't wiped
        // out afterwards.
        m_pPendingButton = nullptr;
        HandleButton(pending);
    }
}

void CGenericInfoScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Page buttons are dead during a tab switch and while the header is up; the base class still
    // gets its input.
    if (m_pPendingTab != nullptr || (m_pHeaderText != nullptr && m_pHeaderText->IsShown()))
        return;
    ProcessButtons(this);
}

void CGenericInfoScreen::Draw()
{
    CPopupScreenBase::Draw();
    if (m_pBarRoot != nullptr)
        m_pBarRoot->Render(true);
    // The header and dark layer are hidden by any open tab, even when their own shown flag is set.
    if (m_pOpenTab == nullptr)
        for (CBasePositionableObject *object : vDrawObjects)
            if (object != nullptr && object->IsShown())
                object->Render(true);
}

// A flashing button is only remembered here; Process calls HandleButton when the flash ends. A
// second flashing press before then replaces the first. Other buttons act at once.
void CGenericInfoScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(button);
}

void CGenericInfoScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    OnScreenResized();
}

// The open and the pending tab each hold their own copy of the layout, so both are given it again
// after Relayout.
void CGenericInfoScreen::OnScreenResized()
{
    Relayout();
    if (m_pOpenTab != nullptr)
        m_pOpenTab->mLayout = m_mLayout;
    if (m_pPendingTab != nullptr)
        m_pPendingTab->mLayout = m_mLayout;
    CGenericInfoSubScreen::Relayout();
}

void CGenericInfoScreen::OpenTextInput()
{
    STextInputScreenData data;
    data.pDelegate = this;
    data.fMaxLines = 1.0f;
    data.fMaxWidth = 172.0f;
    data.iMaxCharacters = -1;
    data.iReturnKeyType = 9;
    data.sButtonText = "Done";
    data.sHintText = m_sTextInputHint;
    // Offers the line as last passed to SetDisplayText, not the censored form on screen, so
    // editing resumes from the original wording.
    data.sText = m_sTextLine;
    AddScreen(new CTextInputScreen(m_pSystemPointers), &data, 0, -10.0f);
}

// Keeps the raw line in m_sTextLine and shows a censored one. A line of only spaces is stored as
// it is but displayed as empty. With a null text object nothing is stored either.
void CGenericInfoScreen::SetDisplayText(CTextObject *text, const std::string &line)
{
    if (text == nullptr)
        return;
    m_sTextLine = line;
    CProfanityFilterConfig *config =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    text->SetText(line.empty() || IsBlank(line) ? std::string() : CProfanityFilter::GetCensored(config, line));
}

void CGenericInfoScreen::SetHeaderText(bool show, bool withLayer, const std::string &text)
{
    if (m_pHeaderText != nullptr)
    {
        m_pHeaderText->SetShown(show);
        m_pHeaderText->SetText(text);
    }
    // Hiding always hides the dark layer too. Showing without withLayer leaves the layer in
    // whatever state it was.
    if (m_pDarkLayer != nullptr && (!show || withLayer))
        m_pDarkLayer->SetShown(show);
}

// Builds the header hidden; SetHeaderText reveals it. A second call replaces the earlier header.
// Empty sheet or sprite names leave out that picture, and without a texture manager the header is
// text only.
void CGenericInfoScreen::CreateHeader(const std::string &text, const std::string &spinnerSheet,
                                      const std::string &spinnerSprite, const std::string &iconSheet,
                                      const std::string &iconSprite)
{
    constexpr float kHeaderDrop = 25.0f;
    constexpr float kSpinnerDrop = 50.0f;
    constexpr float kIconGap = 5.0f;
    if (m_pHeaderText != nullptr)
    {
        // Must precede the delete, or Draw would go through a dangling pointer.
        vDrawObjects.erase(std::remove(vDrawObjects.begin(), vDrawObjects.end(), m_pHeaderText), vDrawObjects.end());
        m_pHeaderText->DeleteChildren();
        delete m_pHeaderText;
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_pHeaderText = PopupParts::MakeText(m_pFontManager, kHeaderFont, text, SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    m_pHeaderText->SetPosition(static_cast<float>(metrics->logicalWidth) * 0.5f,
                               static_cast<float>(metrics->logicalHeight) * 0.5f + kHeaderDrop);
    m_pHeaderText->SetShown(false);
    vDrawObjects.push_back(m_pHeaderText);
    if (m_pTextureManager == nullptr)
        return;
    if (SSpriteInfo *wheel = spinnerSheet.empty() || spinnerSprite.empty()
                                 ? nullptr
                                 : m_pTextureManager->GetSpriteInfoPtr(spinnerSheet, spinnerSprite))
    {
        auto *spinner = new CSpinner(wheel);
        spinner->SetPosition(0.0f, kSpinnerDrop);
        m_pHeaderText->AddChild(spinner);
    }
    if (SSpriteInfo *picture = iconSheet.empty() || iconSprite.empty()
                                   ? nullptr
                                   : m_pTextureManager->GetSpriteInfoPtr(iconSheet, iconSprite))
    {
        auto *icon = new CSprite(picture);
        // Places the icon's centre so its lower edge clears the text's position by 5 units: an
        // icon 40 high goes to -5 - 20 = -25.
        icon->SetPosition(0.0f, -kIconGap - icon->GetScaledHeight() * 0.5f);
        m_pHeaderText->AddChild(icon);
    }
}

// Takes ownership of the transient and destroys any earlier one; the companion is only pointed to,
// never deleted here. Passing null clears both, whatever companion is given.
void CGenericInfoScreen::SetTransient(std::unique_ptr<IGenericInfoTransient> transient,
                                      CBasePositionableObject *companion)
{
    m_pTransient = std::move(transient);
    m_pTransientCompanion = m_pTransient != nullptr ? companion : nullptr;
}

// Passes this screen along in the alert data, where ShowAlert passes null. If no alert screen can
// be made for the device, nothing is shown.
void CGenericInfoScreen::ShowErrorAlert(const std::string &text, const std::string &suffix)
{
    SAlertScreenData alert(this, "ERROR OCCURRED", text);
    alert.sButtonNameSuffix = suffix;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, kAlertPriority);
}

void CGenericInfoScreen::ShowAlert(const std::string &title, const std::string &text, const std::string &suffix)
{
    SAlertScreenData alert(nullptr, title, text);
    alert.sButtonNameSuffix = suffix;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, kAlertPriority);
}
