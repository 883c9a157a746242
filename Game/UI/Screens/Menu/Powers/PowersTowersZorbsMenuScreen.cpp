/*
 * Shows a column of hub buttons and turns a press into a slide out followed by the chosen shop or
 * management screen. Init walks the button table, lays the buttons out alternately left and right
 * and centres the column. A hub press passes from ButtonPressed through HoldPress to ActOnPress,
 * which prepares the data for the destination; CloseToScreen then records the target and starts
 * the slide, and ActOnTarget acts on that target. The target name and m_pNextScreenData carry the
 * choice over the slide, so they must be set before StartTransitionOut.
 */
#include "Game/UI/Screens/Menu/Powers/PowersTowersZorbsMenuScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
namespace Parts = MenuSubScreenParts;

// A row of the hub. Its name is also the button's name, the key ActOnPress compares and a screen
// name CloseToScreen accepts, so renaming a row means changing those methods too.
struct SHubButtonInfo
{
    const char *name;
    const char *label;
    const char *icon;
    // Both layouts are listed because the side is settled only while building, when earlier rows
    // may have been left out.
    const char *leftLayout;
    const char *rightLayout;
};

// With every layout present the sides run left, right, left. If "Towers" is skipped, "Powers"
// becomes the left button and loads arena_button_left.json.
constexpr SHubButtonInfo kHubButtons[] = {
    {"Towers", "TOWERS", "towers_icon", "main_menu_button_left.json", "main_menu_button_right.json"},
    {"Powers", "POWERS", "powers_icon", "arena_button_left.json", "arena_button_right.json"},
    {"Zorbs", "ZORBS & DECALS", "zorb_decals_icon", "main_menu_button_left.json", "main_menu_button_right.json"},
};
constexpr float kHubBorrowedClansY = 50.0f;
constexpr float kHubBorrowedSpinY = -13.0f;
// The comparison in ActOnTarget is inclusive: 5 energy sends CHideEarnEnergyEvent, 4 does not.
constexpr std::uint64_t kHubEnergyForEarnButton = 5;
constexpr float kHubLabelMaxWidth = 160.0f;

// Where the column stands and how large its buttons are; firstY ends up as the middle of the
// column, not the place of its top button.
struct SHubLayout
{
    float firstY;
    float spacing;
    float scale;
};

SHubLayout HubLayout()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const int height = Parts::ScreenHeight();
    // Tablets are settled first, so the phone tests below never affect them.
    if (GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Tablet)
        return {static_cast<float>(height / 2 - 5), 3.0f, 0.9f};
    const bool phone = metrics->deviceClass == SScreenMetrics::kDevicePhone;
    // The halving is done in integers: a height of 641 gives 320 - 13 = 307. The larger scale
    // needs both a phone and a wide screen; other devices here get 0.75.
    return {static_cast<float>(height / 2 - 13), 0.0f, phone && IsWidescreenPhone() ? 0.8f : 0.75f};
}
}

CPowersTowersZorbsMenuScreen::CPowersTowersZorbsMenuScreen(CGameSystemPointers *bundle)
    : CMenuHubPage(kName, bundle)
{
}

void CPowersTowersZorbsMenuScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    BorrowMenuGroups(kHubBorrowedClansY, kHubBorrowedSpinY);
    const int width = Parts::ScreenWidth();
    const SHubLayout layout = HubLayout();
    // Without a profile the hub is still built, just with no count on "Powers".
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;

    float y = layout.firstY;
    bool left = true;
    // Negative is left of the centre; left and offset flip together at the end of each placed row,
    // so layout and position stay matched.
    float offset = -Parts::kColumnOffset;
    m_hubButtons.clear();
    std::vector<CFlashingButton *> placed;
    for (const SHubButtonInfo &info : kHubButtons)
    {
        const char *file = left ? info.leftLayout : info.rightLayout;
        // The layout is tested before left, offset and y change, which is what lets the next row
        // take over the side and place of a skipped one.
        if (m_pTextureManager == nullptr || m_pTextureManager->LoadCompound(Parts::kLayoutFolder, file) == nullptr)
        {
            QXAssert(false, ("Skipping button " + std::string(info.name) + " because its compound could not be found").c_str());
            continue;
        }
        std::string badge;
        // An empty badge string stands for no new items, so a count of 0 is not passed on.
        if (std::string(info.name) == "Powers" && profile != nullptr && profile->HasNewItems())
        {
            // 24 characters hold the longest 64-bit count, 20 digits, and the terminator.
            char count[24];
            std::snprintf(count, sizeof(count), "%lu", static_cast<unsigned long>(profile->GetNumNewItems()));
            badge = count;
        }
        CFlashingButton *button = CreateButton(info.name, info.label, file, false, badge,
                                               static_cast<float>(width / 2) + offset, y);
        // The scale has to be set before the heights are read below, because the spacing is worked
        // out from the scaled height.
        button->SetScale(layout.scale, layout.scale);
        Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", info.icon, left);
        if (CTextObject *label = FindText(info.name))
        {
            // A label 200 wide is scaled by 160 / 200 = 0.8 on both axes to keep its proportions;
            // one of 160 or less is left alone.
            const float labelWidth = label->GetScaledWidth();
            if (labelWidth > kHubLabelMaxWidth)
                label->SetScale(kHubLabelMaxWidth / labelWidth, kHubLabelMaxWidth / labelWidth);
        }
        SHubButton hubButton;
        hubButton.name = info.name;
        hubButton.container = button;
        // The slide is taken from the end of the list only if it belongs to this button; otherwise
        // the id stays -1.
        if (!m_slides.Get().empty() && m_slides.Get().back().button == button)
            hubButton.slide = m_slides.Get().back().id;
        m_hubButtons.push_back(hubButton);
        placed.push_back(button);
        y += button->GetScaledHeight() / 2.0f + layout.spacing;
        left = !left;
        offset = -offset;
    }

    // The project's button art has no margin around its face, so half-height steps would overlap the buttons
    // (and their touch areas): they are stacked a whole height apart, centred where the first one stood.
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const float step = placed[i]->GetScaledHeight() + layout.spacing;
        // Three buttons get offsets -1, 0 and 1: with firstY 307 and a step of 100 they stand at
        // 207, 307 and 407. Two get -0.5 and 0.5. With none placed the loop body never runs, so
        // size() - 1 is not evaluated on an empty list.
        const float offsetFromCentre = static_cast<float>(i) - static_cast<float>(placed.size() - 1) / 2.0f;
        placed[i]->SetY(std::round(layout.firstY + offsetFromCentre * step));
    }

    CreateBackButton();
    AddStoreCorner();
    FinishInit();
}

void CPowersTowersZorbsMenuScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == nullptr)
        return;
    // The store leaves at once, without the held press the hub buttons go through.
    if (button == m_pStoreButton)
    {
        std::unique_ptr<IScreenData> store = std::make_unique<SStoreScreenData>();
        CloseToScreen("StoreScreen", store);
        return;
    }
    HoldPress(button);
}

void CPowersTowersZorbsMenuScreen::ActOnPress(CFlashingButton *button)
{
    const std::string name = button->GetName();
    std::unique_ptr<IScreenData> data;
    if (name == "Towers")
    {
        auto towers = std::make_unique<STowersShopScreenData>();
        towers->sCallerMenu = kMenuName;
        data = std::move(towers);
    }
    else if (name == "Zorbs")
    {
        auto decals = std::make_unique<SDecalShopScreenData>();
        decals->ReturnMenu = kMenuName;
        data = std::move(decals);
    }
    else if (name != "Powers")
    {
        // A button that is none of the table's names counts as the way back.
        GoBack();
        return;
    }
    // "Powers" arrives here with null data.
    CloseToScreen(name, data);
}

bool CPowersTowersZorbsMenuScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // A refusal, here or for an unknown name, happens before data is moved, so the caller still
    // holds it.
    if (m_ePageState != ePageIdle)
        return false;
    std::string target;
    if (screenName == "StoreScreen")
        target = "Store";
    else if (screenName == "Towers" || screenName == "Zorbs" || screenName == "Powers")
        target = screenName;
    else
        return false;
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    // Whatever return place the caller put in the store's data is replaced, so the store comes
    // back to this hub by its menu name. Null data fails the cast and is passed on as it is.
    if (auto *store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()); store != nullptr && target == "Store")
    {
        store->sReturnScreen.clear();
        store->sReturnButton = kMenuName;
    }
    StartTransitionOut(target);
    return true;
}

void CPowersTowersZorbsMenuScreen::ActOnTarget()
{
    // The targets are opened through the main menu, so under another parent nothing happens.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == "Back")
    {
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (m_pEventManager != nullptr)
        {
            // The energy event depends on the profile's energy, while the medallion event below
            // goes out whenever there is an event manager.
            if (profile != nullptr && profile->GetEnergy() >= kHubEnergyForEarnButton)
                m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
            m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        }
        return;
    }
    // The data is moved out here, so m_pNextScreenData is empty once a screen has been opened.
    if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
    else if (m_sTarget == "Powers")
        menu->OpenSubScreen("PowersManagementScreen", std::move(m_pNextScreenData));
    else if (m_sTarget == "Towers")
        menu->OpenSubScreen("TowersShopScreen", std::move(m_pNextScreenData));
    else if (m_sTarget == "Zorbs")
        menu->OpenSubScreen("DecalShopScreen", std::move(m_pNextScreenData));
}

