#pragma once

#include "Events/Observer.h"
#include "Game/Screens/ZorbsBaseScreen.h"
#include "Game/Tasks/DisplaySpinnerStatusTextEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSpinner;
class CTextObject;
class CompoundTask;
class IContextSwitch_Task;

// The main menu's screen data: the user-context switch it runs first (empty when none).
class SMainMenuScreenData : public IScreenData
{
public:
    std::shared_ptr<IContextSwitch_Task> contextSwitch;
    // The menu state and sub-screen to open at (a lobby that ended asks for them); -1 and empty: the first.
    std::int32_t startState = -1;
    std::string subScreen;
};

// A request to the main menu to open a popup by its factory name. The data passes to the menu with the event.
class COpenMenuPopupEvent : public IEvent
{
public:
    COpenMenuPopupEvent(std::string screenName, int priority, IScreenData *data, bool onlyIfNotOpen,
                        bool keptOnDiscard)
        : m_screenName(std::move(screenName)), m_priority(priority), m_data(data), m_onlyIfNotOpen(onlyIfNotOpen),
          m_keptOnDiscard(keptOnDiscard)
    {
    }
    ~COpenMenuPopupEvent() override { delete m_data; }
    std::string m_screenName;
    int m_priority;
    // Owned until the menu takes it (it then sets this to null).
    IScreenData *m_data;
    bool m_onlyIfNotOpen;
    bool m_keptOnDiscard;
};

// Least form of the main menu: runs the user-context switch from its data, then the start-up task tree, showing
// a turning wheel and the latest start-up status text; once the tree is done it shows "ready". It opens the
// popups asked for with COpenMenuPopupEvent.
class CMainMenuScreen : public CZorbsBaseScreen,
                        public CObserver<DisplaySpinnerStatusTextEvent>,
                        public CObserver<COpenMenuPopupEvent>
{
public:
    static constexpr const char *kName = "MainMenuScreen";
    static constexpr const char *kFontName = "verodizu_24";
    static constexpr const char *kSpinnerSheet = "loading_screen";
    static constexpr const char *kSpinnerSprite = "loading_wheel";
    // The named texts tests read.
    static constexpr const char *kStatusTextName = "status";
    static constexpr const char *kReadyTextName = "ready";
    static constexpr const char *kLoadingText = "Loading...";
    static constexpr const char *kReadyText = "ready";

    enum eMenuState : int
    {
        eMenu_ContextSwitch = 0,
        eMenu_StartUp = 1,
        eMenu_Ready = 2,
    };

    explicit CMainMenuScreen(CGameSystemPointers *bundle);
    ~CMainMenuScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &stop) override;
    void HandleEvent(COpenMenuPopupEvent *event, bool &stop) override;

    // The menu's navigation: the sub-screen the next state change opens, and the state asked for. The least
    // form records them for the menu's sub-screens to act on.
    void SetNextSubScreen(const std::string &name) { m_nextSubScreen = name; }
    void ChangeState(std::int32_t state) { m_requestedState = state; }
    const std::string &GetNextSubScreen() const { return m_nextSubScreen; }
    std::int32_t GetRequestedState() const { return m_requestedState; }

    int GetMenuState() const { return m_menuState; }
    bool IsSpinnerShown() const { return m_spinnerShown; }
    const std::string &GetStatusText() const { return m_statusText; }
    // Every status text shown, in order (the first is "Loading...").
    const std::vector<std::string> &GetStatusHistory() const { return m_statusHistory; }
    CompoundTask *GetStartUpTasks() const { return m_startUpTasks.get(); }

private:
    void EnterStartUp();
    void SetStatusText(const std::string &text);
    void Place();

    int m_menuState = eMenu_ContextSwitch;
    std::string m_nextSubScreen;
    std::int32_t m_requestedState = -1;
    std::shared_ptr<IContextSwitch_Task> m_contextSwitch;
    std::shared_ptr<CompoundTask> m_startUpTasks;
    bool m_spinnerShown = false;
    std::string m_statusText;
    std::vector<std::string> m_statusHistory;
    std::unique_ptr<CSpinner> m_spinner;
    std::unique_ptr<CTextObject> m_status;
    std::unique_ptr<CTextObject> m_ready;
    // The data of the popups this menu opened; they read it while they live.
    std::vector<std::unique_ptr<IScreenData>> m_popupData;
};
