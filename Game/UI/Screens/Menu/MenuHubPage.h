#pragma once

#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

class CStoreButton;

// The compact layout of a menu page's corners (the small store button): a view narrower than 1.43125 : 1
// (width over height, insets included), or a phone below the widescreen threshold.
bool UseTabletLayout();

// A sliding page of the main menu with the store in its bottom-right corner, which rises with the page's
// buttons, and the menu's daily-spin and clans groups (and on some pages its hall-of-fame group) borrowed to slide in and out beside them. While it is
// open the menu's earn-energy and earn-medallions buttons show. Main thread only.
class CMenuHubPage : public CMenuSlidingPage
{
public:
    using CMenuSlidingPage::CMenuSlidingPage;

    void Uninit() override;
    void Activate() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    CStoreButton *GetStoreButton() const { return m_pStoreButton; }
    bool IsSmallStoreButton() const { return m_bSmallStoreButton; }
protected:
    // The menu's groups (when the parent is the main menu), moved to their places on this page.
    void BorrowMenuGroups(float clansY, float dailySpinY);
    // The menu's hall-of-fame group as well, slid in and out with the others.
    void BorrowHallOfFameGroup(float y);
    // The store's holder, below the screen until the page slides in, and its button.
    void AddStoreCorner();
    void OnSlideStep() override;
    bool IsBackBlocked() override;

    CStoreButton *m_pStoreButton = nullptr;

private:
    void CreateStoreButton();

    CBasePositionableObject *m_pStoreHolder = nullptr;
    CBasePositionableObject *m_pDailySpinGroup = nullptr;
    CBasePositionableObject *m_pClansGroup = nullptr;
    CBasePositionableObject *m_pHallOfFameGroup = nullptr;
    bool m_bSmallStoreButton = false;
};
