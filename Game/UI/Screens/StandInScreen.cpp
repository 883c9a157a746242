/*
 * Shows a placeholder panel with the screen's registered name and a Back button, and closes on
 * request. Init builds the parts, Process puts them back in place each frame and Draw renders
 * them, with a null check on each part because some may not have been built. The back request and
 * the button press both end in GoBack, which marks the screen for closing and, when the main menu
 * is the parent, picks the menu's next state. The closing flag is shared by GoBack, TransitionOut
 * and HandleInput, so nothing acts twice.
 */
#include "Game/UI/Screens/StandInScreen.h"

#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Widgets/FlashingButton.h"

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <mutex>
#include <set>

namespace
{
// Names already reported in this run: each stand-in name is logged once.
bool StandInFirstReport(const std::string &name)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    // The second member of insert's result is true only for a new element: "Shop" gives true the
    // first time and false after that.
    return reported.insert(name).second;
}
}

CStandInScreen::CStandInScreen(const std::string &registeredName, const std::string &className,
                               CGameSystemPointers *bundle)
    : CZorbsBaseScreen(registeredName, bundle), m_className(className)
{
    if (StandInFirstReport(registeredName))
        QX_PRINT("Screen '%s' (%s) is not built yet: a stand-in shows its name", registeredName.c_str(),
                 className.c_str());
}

// Uninit leaves m_backRoot null, so this has work to do only for a screen deleted without Uninit.
CStandInScreen::~CStandInScreen()
{
    // The Back button and its label hang under the root, which does not own its children.
    if (m_backRoot)
        m_backRoot->DeleteChildren();
}

void CStandInScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Font, kFontName);
    StartUsingAsset(CAssetBag::eAssetType_Font, MenuSubScreenParts::kLabelFont);
}

void CStandInScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // GoBack still reads this pointer, so the data must stay alive until the screen has closed.
    m_pScreenData = data;
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
            m_layout = std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr);
    boost::shared_ptr<CFont> font;
    if (m_pFontManager != nullptr)
        font = m_pFontManager->GetFont(kFontName);
    m_nameText = std::make_unique<CTextObject>();
    if (font)
        m_nameText->SetFont(font);
    m_nameText->SetText(GetName());
    // A raw pointer is registered here, so Uninit has to unregister the name before it frees the
    // text.
    RegisterText(kNameTextName, m_nameText.get());
    m_nameText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_backRoot = std::make_unique<CBasePositionableObject>();
    CTextObject *label = nullptr;
    m_pBackButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backRoot.get(),
                                                   kBackButtonName, "BACK", MenuSubScreenParts::kBackButton, true, 0.0f,
                                                   0.0f, std::string(), label);
    if (m_pBackButton != nullptr)
        AddButton(m_pBackButton);
    // Gives the parts their positions at once, so they are right even before the first Process.
    Place();
}

void CStandInScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    UnregisterText(kNameTextName);
    // The button must leave the screen's list while it still exists; DeleteChildren on the root
    // below then frees it.
    if (m_pBackButton != nullptr)
        RemoveButton(m_pBackButton);
    m_pBackButton = nullptr;
    if (m_backRoot)
        m_backRoot->DeleteChildren();
    m_backRoot.reset();
    m_layout.reset();
    m_nameText.reset();
}

void CStandInScreen::Place()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    // The halves are integer divisions: a logical width of 1025 puts the centre at 512.
    const CVec2 centre(static_cast<float>(metrics->logicalWidth / 2), static_cast<float>(metrics->logicalHeight / 2));
    if (m_layout)
        m_layout->SetPosition(centre);
    if (m_nameText)
        m_nameText->SetPosition(centre);
    if (m_pBackButton != nullptr)
        m_pBackButton->SetPosition(MenuSubScreenParts::BottomLeft(*m_pBackButton, 3.0f).Resolve());
}

void CStandInScreen::Process(const GameTime &time)
{
    // Repeated each frame, so a change in the logical size moves the parts without any
    // notification.
    Place();
    if (m_layout)
        m_layout->ProcessAll(time.elapsed);
    if (m_backRoot)
        m_backRoot->ProcessAll(time.elapsed);
}

void CStandInScreen::HandleInput(const GameTime &time)
{
    (void)time;
    if (!m_bClosing)
        ProcessButtons(this);
}

void CStandInScreen::Draw()
{
    // The order sets the layering: the name goes over the panel, and the button comes last.
    if (m_layout)
        m_layout->Render(true);
    if (m_nameText)
        m_nameText->Render(true);
    if (m_backRoot)
        m_backRoot->Render(true);
}

bool CStandInScreen::HandleBackButton()
{
    GoBack();
    return true;
}

void CStandInScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    // The null test matters because m_pBackButton is itself null after Uninit, and two nulls would
    // compare equal.
    if (button != nullptr && button == m_pBackButton)
        GoBack();
}

bool CStandInScreen::CloseToScreen(const std::string &, std::unique_ptr<IScreenData> &)
{
    // Refuses every target and leaves the data untouched, so it stays with the caller.
    return false;
}

void CStandInScreen::GoBack()
{
    // A second back request (the key and the button in one frame) must not move the menu twice.
    if (m_bClosing)
        return;
    m_bClosing = true;
    MarkForClose(this);
    // Only a sub-screen in the menu's place moves the menu on.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    // Under any other parent, or at another priority, closing is all that happens.
    if (menu == nullptr || GetPriority() != CMainMenuScreen::kSubScreenPriority)
        return;
    // A store opened from a sub-screen hands the menu that screen's name to open again.
    const auto *store = dynamic_cast<const SStoreScreenData *>(m_pScreenData);
    // This test must come before the plain eSubScreenOverMenu branch, which matches the same
    // state: a store with a return button gives eReturnToPending, one with an empty name falls
    // through to eReturnToMenu.
    if (store != nullptr && !store->sReturnButton.empty() &&
        menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
    {
        // Stored before the state change, so the name is already there when the menu enters
        // eReturnToPending.
        menu->m_sPendingButton = store->sReturnButton;
        menu->ChangeState(CMainMenuScreen::eReturnToPending);
    }
    else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
        menu->ChangeState(CMainMenuScreen::eReturnToMenu);
}

void CStandInScreen::TransitionOut()
{
    // With the flag set, a later GoBack returns at once, so this way of closing leaves the menu's
    // state alone.
    m_bClosing = true;
    MarkForClose(this);
}
