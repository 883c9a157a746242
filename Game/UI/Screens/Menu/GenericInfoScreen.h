#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseButton;
class CColouredQuad;
class CFlashingButton;
class CPoppingObject;
class CSpriteChangeButton;
class CTextObject;

// A layout region: x, y, width, height.
using tInfoLayoutRegion = std::array<float, 4>;
using tInfoLayoutMap = std::map<int, tInfoLayoutRegion>;

// A tab of a tabbed information page: a screen that also implements this.
class CGenericInfoSubScreen
{
public:
    // The page's element groups to show while this tab is open.
    virtual int GetTabMask() { return 0; }
    // Start leaving (play the exit).
    virtual void Leave() {}
    // True once the exit has finished; a tab that never says so is never closed.
    virtual bool IsReadyToClose() { return false; }
    // The layout regions were replaced.
    virtual void Relayout() {}

    // Objects the owner draws itself.
    std::vector<CBasePositionableObject *> vDrawObjects;
    tInfoLayoutMap mLayout;
    bool bExclusiveElements = false;

protected:
    ~CGenericInfoSubScreen() = default;
};

// A short-lived object the page owns and steps each frame until it says it has finished; then the page deletes
// it.
class IGenericInfoTransient
{
public:
    virtual ~IGenericInfoTransient() = default;
    // True once finished.
    virtual bool Process(float dt) = 0;
};

// The screen data of a tab screen: the page's layout regions.
class SGenericInfoSubScreenData : public IScreenData
{
public:
    tInfoLayoutMap mLayout;
};

// The base of the full-page tabbed information popups: a blue page sliding up like every popup, a row of tab
// buttons with a highlight on the open tab, tab screens swapped with their exit and entry, element groups shown
// per tab, a header status line, a text line edited through the text input, error alerts and the layout
// regions handed to the tabs on every resize. Never opened by name itself; a derived screen registers its own.
// Main thread only.
class CGenericInfoScreen : public CPopupScreenBase,
                           public CGenericInfoSubScreen,
                           public CObserver<ScreenResizedEvent>,
                           public ITextInputScreenDelegate
{
public:
    static constexpr const char *kHeaderFont = "verodizu_30_black_stroke";
    static constexpr const char *kTabFont = "verodizu_30_yellow_grey_stroke";
    static constexpr float kAlertPriority = -11.0f;

    CGenericInfoScreen(const std::string &name, CGameSystemPointers *bundle);
    ~CGenericInfoScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    virtual void OpenTextInput();
    virtual void HandleButton(CBaseButton *button) { (void)button; }
    virtual void ShowTabElements(int mask, bool exclusive);
    virtual void Refresh() {}
    virtual void SetDisplayText(CTextObject *text, const std::string &line);
    // Adds the pending tab as a child with the layout regions and makes it the open tab.
    virtual void OpenPendingTab();
    virtual void Relayout() override {}
    virtual void OnScreenResized();

    void TextChanged(const std::string &text) override { (void)text; }
    void TextCancelled() override {}
    void TextAccepted() override {}

    CSpriteChangeButton *AddTab(const std::string &tabScreen, const std::string &label, const std::string &iconSheet,
                                const std::string &iconSprite, const std::string &buttonSheet,
                                const std::string &buttonSprite, const std::string &highlightFolder, float x, float y,
                                const std::string &highlightCompound);
    // Asks the open tab to leave and makes the named tab pending; nothing while a tab is pending, and nothing
    // changes when no tab of that name can be made.
    void OpenTab(const std::string &tabScreen);
    void SetHeaderText(bool show, bool withLayer, const std::string &text);
    // The header status line: the text in the header font at the page's centre, 25 below it, hidden, with a
    // spinner 50 below the text and an icon just above it (none for an empty sheet or sprite).
    void CreateHeader(const std::string &text, const std::string &spinnerSheet, const std::string &spinnerSprite,
                      const std::string &iconSheet, const std::string &iconSprite);
    // Replaces the transient object; the companion (not owned) is forgotten with it.
    void SetTransient(std::unique_ptr<IGenericInfoTransient> transient, CBasePositionableObject *companion);
    IGenericInfoTransient *GetTransient() const { return m_pTransient.get(); }
    CBasePositionableObject *GetTransientCompanion() const { return m_pTransientCompanion; }
    CTextObject *GetHeaderText() const { return m_pHeaderText; }
    void ShowErrorAlert(const std::string &text, const std::string &suffix);
    void ShowAlert(const std::string &title, const std::string &text, const std::string &suffix);

    CGenericInfoSubScreen *GetOpenTab() const { return m_pOpenTab; }
    CGenericInfoSubScreen *GetPendingTab() const { return m_pPendingTab; }
    CSpriteChangeButton *GetTabButton(const std::string &tabScreen) const;
    CBasePositionableObject *GetTabHighlight(const std::string &tabScreen) const;
    const tInfoLayoutMap &GetLayout() const { return m_mLayout; }
    const std::string &GetOpenTabName() const { return m_sOpenTabName; }

protected:
    // Makes the tab screen of that name; the screen factory unless a page makes its own.
    virtual CBaseScreen *CreateTabScreen(const std::string &tabScreen);
    // The data a tab is added with (the layout regions are filled in after) and its draw priority.
    virtual std::unique_ptr<SGenericInfoSubScreenData> MakeTabData() { return std::make_unique<SGenericInfoSubScreenData>(); }
    virtual float GetTabPriority() const { return GetPriority() - 1.0f; }

    CBasePositionableObject *m_pPageRoot = nullptr;
    CBasePositionableObject *m_pBarRoot = nullptr;
    CBasePositionableObject *m_pTabBar = nullptr;
    // Owned with its children (the spinner and the icon).
    CTextObject *m_pHeaderText = nullptr;
    CColouredQuad *m_pDarkLayer = nullptr;
    CFlashingButton *m_pPendingButton = nullptr;
    std::map<int, CPoppingObject *> m_mElementGroups;
    std::map<std::string, CSpriteChangeButton *> m_mTabButtons;
    std::map<std::string, CBasePositionableObject *> m_mTabHighlights;
    CGenericInfoSubScreen *m_pOpenTab = nullptr;
    CBaseScreen *m_pOpenTabScreen = nullptr;
    CGenericInfoSubScreen *m_pPendingTab = nullptr;
    CBaseScreen *m_pPendingTabScreen = nullptr;
    std::unique_ptr<IGenericInfoTransient> m_pTransient;
    CBasePositionableObject *m_pTransientCompanion = nullptr;
    std::string m_sTextLine;
    // The hint of the text input OpenTextInput opens.
    std::string m_sTextInputHint = "...";
    tInfoLayoutMap m_mLayout;
    float m_fLayoutMargin = 10.0f;
    float m_fLayoutGap = 5.0f;
    float m_fContentWidth = 0.0f;

private:
    bool GroupsSettled() const;
    // A tab made but not yet opened goes with the page.
    void DropPendingTab();

    std::string m_sOpenTabName;
    std::string m_sPendingTabName;
};
