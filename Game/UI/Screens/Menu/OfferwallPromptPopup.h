#pragma once

#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <memory>
#include <string>

class CAnchoredObject;
class CFlashingButton;
class CStoreButton;

// Who asks for the offerwall prompt. Read only while the popup is added; the opener keeps it.
class SOfferwallPromptPopupData : public IScreenData
{
public:
    // The main menu's delegate when a main menu is open, else null.
    IButtonDelegate *pButtonDelegate = nullptr;
    std::string sSource;
};

// Reminds the player that offers in the store earn free medallions: a raziri with a speech bubble and a "Store"
// button in the bottom right corner, "Close" in the bottom left, over a dark backdrop. Both buttons report the
// choice to analytics; "Store" opens the free-medallions offer through the main menu.
class OfferwallPromptPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "OfferwallPromptPopup";
    static constexpr const char *kCloseName = "Close";
    static constexpr const char *kStoreName = "Store";
    static constexpr float kBackdropAlpha = 230.0f;

    explicit OfferwallPromptPopup(CGameSystemPointers *bundle);
    ~OfferwallPromptPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

private:
    void BuildSpeechBubble();
    void BuildCloseButton();
    void BuildStoreButton();
    void SendPromptAnalytics(bool openedStore);
    void Act(CBaseButton *button);

    IButtonDelegate *m_delegate = nullptr;
    std::unique_ptr<CAnchoredObject> m_leftCorner;
    std::unique_ptr<CAnchoredObject> m_rightCorner;
    CFlashingButton *m_closeButton = nullptr;
    CStoreButton *m_storeButton = nullptr;
    CPendingFlashClick m_pending;
};
