/*
 * Adds a store button to a sliding menu page and moves some of the main menu's own groups along
 * with it. The groups are borrowed: the page keeps pointers and sets their positions but does not
 * put them in its own tree. During a slide, OnSlideStep turns the value of the page's slides into
 * offsets for the store's holder and the groups. A resize repositions the store button, or
 * rebuilds it when the layout has changed between small and normal.
 */
#include "Game/UI/Screens/Menu/MenuHubPage.h"

#include "Events/EventManager.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr double kCompactAspect = 1.43125;
}

// A view of 1024 by 768 has a ratio of about 1.33 and is compact at once; 1280 by 720, about 1.78,
// goes on to the phone test. A height of 0 skips the division.
bool UseTabletLayout()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (metrics->fullLogicalHeight > 0 &&
        static_cast<double>(metrics->fullLogicalWidth) / static_cast<double>(metrics->fullLogicalHeight) < kCompactAspect)
        return true;
    return GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Phone && !IsWidescreenPhone();
}

// Sets just the vertical places; the horizontal ones follow the slide. Under another parent
// nothing is borrowed and the pointers stay as they were.
void CMenuHubPage::BorrowMenuGroups(float clansY, float dailySpinY)
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    m_pDailySpinGroup = menu->GetDailySpinGroup();
    m_pClansGroup = menu->GetClansGroup();
    if (m_pClansGroup != nullptr)
        m_pClansGroup->SetY(clansY);
    if (m_pDailySpinGroup != nullptr)
        m_pDailySpinGroup->SetY(dailySpinY);
}

void CMenuHubPage::BorrowHallOfFameGroup(float y)
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    m_pHallOfFameGroup = menu != nullptr ? menu->GetHallOfFameGroup() : nullptr;
    if (m_pHallOfFameGroup != nullptr)
        m_pHallOfFameGroup->SetY(y);
}

void CMenuHubPage::AddStoreCorner()
{
    // Must be set before CreateStoreButton, which picks the sprite by it. HandleEvent later
    // compares against it to notice a change of layout.
    m_bSmallStoreButton = UseTabletLayout();
    m_pStoreHolder = new CBasePositionableObject();
    // The holder starts one screen height down, out of view, until the slide raises it.
    m_pStoreHolder->SetY(static_cast<float>(Parts::ScreenHeight()));
    m_Root.AddChild(m_pStoreHolder);
    CreateStoreButton();
}

void CMenuHubPage::CreateStoreButton()
{
    SSpriteInfo *frame =
        m_pTextureManager != nullptr
            ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", m_bSmallStoreButton ? "tutorial_store_button_small"
                                                                                     : "tutorial_store_button")
            : nullptr;
    m_pStoreButton = new CStoreButton(m_pSystemPointers, m_pInput, "Store", frame, Parts::kClickSound, true, 0.0f, 0.0f);
    m_pStoreButton->m_compact = m_bSmallStoreButton;
    m_pStoreButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_pStoreButton);
    m_pStoreHolder->AddChild(m_pStoreButton);
    // The position is relative to the holder, so the slide moves the holder and a resize moves
    // only the button.
    m_pStoreButton->SetPosition(Parts::BottomRight(*m_pStoreButton).Resolve());
    m_pStoreButton->UpdatePromoBadge(true);
}

void CMenuHubPage::Uninit()
{
    // The holder hangs in the page's tree, which the base call deletes together with the button;
    // only the pointers remain to be cleared.
    CMenuSlidingPage::Uninit();
    m_pStoreButton = nullptr;
    m_pStoreHolder = nullptr;
}

void CMenuHubPage::Activate()
{
    CMenuSlidingPage::Activate();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowEarnEnergyEvent());
        m_pEventManager->SendEvent(new CShowEarnMedallionsEvent());
    }
}

void CMenuHubPage::OnSlideStep()
{
    const float width = static_cast<float>(Parts::ScreenWidth());
    // The value 1 means out of view and 0 in place. At 0.25 on a 1280 by 720 screen the store is
    // 180 units low and the groups 320 units to the right.
    const float last = m_slides.LastValue();
    if (m_pStoreHolder != nullptr)
        m_pStoreHolder->SetY(static_cast<float>(Parts::ScreenHeight()) * last);
    // Groups that were not borrowed are null and skipped.
    for (CBasePositionableObject *group : {m_pDailySpinGroup, m_pClansGroup, m_pHallOfFameGroup})
        if (group != nullptr)
            group->SetX(width * last);
}

bool CMenuHubPage::IsBackBlocked()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    return menu != nullptr && menu->IsMenuPopupOpen();
}

void CMenuHubPage::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    PlaceBack();
    const bool small = UseTabletLayout();
    if (m_pStoreButton != nullptr && small != m_bSmallStoreButton)
    {
        m_bSmallStoreButton = small;
        // The button leaves the screen's list and the holder before it is deleted, so neither
        // keeps a pointer to it. The holder itself stays, so the new button appears at the current
        // slide offset.
        RemoveButton(m_pStoreButton);
        m_pStoreHolder->RemoveChild(m_pStoreButton);
        m_pStoreButton->DeleteChildren();
        delete m_pStoreButton;
        m_pStoreButton = nullptr;
        CreateStoreButton();
    }
    else if (m_pStoreButton != nullptr)
        m_pStoreButton->SetPosition(Parts::BottomRight(*m_pStoreButton).Resolve());
}
