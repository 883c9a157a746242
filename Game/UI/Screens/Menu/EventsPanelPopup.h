#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CColouredQuad;
class CFlashingButton;
class CSprite;
class CUIList;
class CValueDisplay;

// The news panel has been shown: the menu updates its news badge.
class CNewsSeen : public IEvent
{
};

// Asks the main menu to act as if one of its buttons had been pressed: the screen name it dispatches on and the
// detail for it (an item, a URL, or empty).
class CSimulateMenuButtonPressEvent : public IEvent
{
public:
    CSimulateMenuButtonPressEvent(std::string screenName, std::string buttonName)
        : sScreenName(std::move(screenName)), sButtonName(std::move(buttonName))
    {
    }
    std::string sScreenName;
    std::string sButtonName;

    // The names a server-defined entry may press; any other is dropped (it could press any menu button).
    static bool IsAllowedScreenName(const std::string &name);
};

// One entry of the panel: its id (or promotion name), its countdown and the end of its window.
class CEventsPanelScrollerItem : public CUIListItem
{
public:
    CEventsPanelScrollerItem(std::string name, float width, float height, CValueDisplay *timer, std::uint64_t endTime,
                             std::function<std::uint64_t()> clock);
    void Process(const float &dt) override;

    std::string sName;
    CValueDisplay *pTimer = nullptr;
    std::uint64_t uEndTime = 0;

private:
    std::function<std::uint64_t()> m_clock;
};

struct SPendingPanelImage
{
    std::size_t iEntry = 0;
    CColouredQuad *pLoadingBackdrop = nullptr;
    CSprite *pImage = nullptr;
    bool bRequested = false;
};

// The menu's news: the promotions tagged "news", then up to ten active events-panel entries, each a picture with
// an optional countdown, in one scrolling column. A tap on an entry closes the panel and asks the menu to press
// the entry's button; building it stores the news' content hash in the profile and sends CNewsSeen.
class CEventsPanelPopup : public CPopupScreenBase,
                          public IUIListListener_Click,
                          public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "EventsPanelPopup";
    static constexpr std::size_t kMaxEntries = 10;
    static constexpr float kItemWidth = 372.0f;
    static constexpr float kItemHeight = 110.0f;

    explicit CEventsPanelPopup(CGameSystemPointers *bundle);
    ~CEventsPanelPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void OnItemClicked(CUIList *list, int index) override { UIListClick(list, index); }
    void UIListClick(CUIList *list, int index);

    CUIList *GetList() const { return m_list; }
    const std::vector<SEventsPanelEntry> &GetEntries() const { return m_entries; }

private:
    void BuildEntries();
    void AddNewsItems();
    void ActOnButton(CBaseButton *button);
    std::uint64_t ServerNow() const;
    void PlaceBack();

    CPendingFlashClick m_pending;
    CUIList *m_list = nullptr;
    bool m_scrollerAttached = false;
    CFlashingButton *m_backButton = nullptr;
    std::vector<SEventsPanelEntry> m_entries;
    std::vector<SPendingPanelImage> m_pendingImages;
};
