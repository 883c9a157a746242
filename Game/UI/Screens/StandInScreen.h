#pragma once

#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>
#include <string>

class CCompoundSprite;
class CFlashingButton;
class CTextObject;

// What the screen factory makes for a screen whose class is not built yet: a framed panel showing the screen's
// registered name and a "Back" button in the bottom-left corner; it closes on a back request or a press of
// Back. It keeps the screen data it was handed (not owned) for the screen that will replace it. Opened by the
// main menu in its place, it goes back to the menu: the menu slides back in (opened in place) or returns from
// its darkened state (opened over it); opened by another screen, it closes over it. It leaves toward no other
// screen.
class CStandInScreen : public CZorbsBaseScreen, public CMainMenuSubScreen
{
public:
    static constexpr const char *kLayoutFolder = "Assets/JSON/ScreenDefinitions/StandInScreen/";
    static constexpr const char *kLayoutFile = "stand_in.json";
    static constexpr const char *kFontName = "body";
    // The name of the text object that shows the screen's name.
    static constexpr const char *kNameTextName = "name";
    static constexpr const char *kBackButtonName = "Back";

    CStandInScreen(const std::string &registeredName, const std::string &className, CGameSystemPointers *bundle);
    ~CStandInScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;

    const std::string &GetClassName() const { return m_className; }
    IScreenData *GetScreenData() const { return m_pScreenData; }
    CTextObject *GetNameText() const { return m_nameText.get(); }

private:
    void Place();

    std::string m_className;
    IScreenData *m_pScreenData = nullptr;
    std::unique_ptr<CCompoundSprite> m_layout;
    std::unique_ptr<CTextObject> m_nameText;
    // Owns the Back button and its label.
    std::unique_ptr<CBasePositionableObject> m_backRoot;
    CFlashingButton *m_pBackButton = nullptr;
    bool m_bClosing = false;
};
