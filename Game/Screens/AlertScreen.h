#pragma once

#include "Game/Screens/ZorbsBaseScreen.h"

#include <memory>
#include <string>

class CColouredQuad;
class CCompoundSprite;
class CSpriteButton;
class CTextObject;

// What an alert shows. The button is named "AlertOk" followed by the button id; its press goes to the delegate
// (when there is one), and the alert closes on it when closeOnPress is set.
class SAlertScreenData : public IScreenData
{
public:
    SAlertScreenData() = default;
    SAlertScreenData(IButtonDelegate *alertDelegate, std::string alertTitle, std::string alertMessage)
        : delegate(alertDelegate), title(std::move(alertTitle)), message(std::move(alertMessage))
    {
    }

    IButtonDelegate *delegate = nullptr;
    std::string title;
    // 0 centred, 1 left.
    int messageAlignment = 0;
    std::string message;
    float messageScale = 0.8f;
    float messageOffsetX = 0.0f;
    float messageOffsetY = 0.0f;
    std::string buttonLabel = "OK";
    std::string buttonID;
    bool closeOnPress = true;
    float boxScale = 1.0f;
};

// The generic alert popup: a box from its authored layout over a dimmed backdrop, with a title, a message and
// one button.
class CAlertScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "AlertScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLayoutFile = "alert_box.json";
    static constexpr const char *kSheet = "shared_sheet";
    static constexpr const char *kButtonSprite = "button";
    static constexpr const char *kTitleFont = "verodizu_24";
    static constexpr const char *kBodyFont = "verodizu_24";
    static constexpr const char *kButtonPrefix = "AlertOk";

    explicit CAlertScreen(CGameSystemPointers *bundle);
    ~CAlertScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool HandleBackButton() override;

    const SAlertScreenData &GetData() const { return m_data; }
    std::string GetButtonName() const { return kButtonPrefix + m_data.buttonID; }

private:
    void Place();

    SAlertScreenData m_data;
    std::unique_ptr<CColouredQuad> m_backdrop;
    std::unique_ptr<CCompoundSprite> m_box;
    std::unique_ptr<CSpriteButton> m_button;
    std::unique_ptr<CTextObject> m_title;
    std::unique_ptr<CTextObject> m_message;
    std::unique_ptr<CTextObject> m_buttonLabel;
};
