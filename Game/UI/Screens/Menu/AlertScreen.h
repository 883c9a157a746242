#pragma once

#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "Math/MathematicTypes/Vec2.h"

#include <string>

class CCompoundSprite;
class CFlashingButton;
class CSprite;

// What an alert shows. Read only while the alert is added; the opener may destroy it right after.
class SAlertScreenData : public IScreenData
{
public:
    SAlertScreenData() = default;
    SAlertScreenData(IButtonDelegate *buttonDelegate, std::string title, std::string text)
        : pButtonDelegate(buttonDelegate), sTitle(std::move(title)), sText(std::move(text))
    {
    }

    // Hears the answer ("AlertOk" + sButtonNameSuffix); may be null.
    IButtonDelegate *pButtonDelegate = nullptr;
    std::string sTitle;
    int iReserved = 0;
    float fReserved = 0.0f;
    // Shown as it is, never as a format.
    std::string sText;
    // 0 centre, 1 left, 2 right.
    int eTextAlignment = 0;
    // Wrap width as a fraction of the box's scaled width.
    float fTextWidth = 0.8f;
    // Multiplied by fScale.
    CVec2 vTextOffset;
    std::string sFootnote;
    CVec2 vFootnoteOffset;
    std::string sButtonText = "OK";
    std::string sButtonNameSuffix;
    bool bCloseOnPress = true;
    // From the box's lower right corner.
    CVec2 vButtonOffset = CVec2(20.0f, 0.0f);
    float fScale = 1.0f;
    // Empty: the default box of the look.
    std::string sBoxCompound;
    std::string sHeaderCompound;
    // Adopted by the alert.
    CSprite *pExtraObject = nullptr;
    bool bInGame = false;
    // Seconds until the alert answers itself; not positive: never.
    float fAutoCloseTime = -1.0f;
};

// The one-button message box: a titled box with a message and an OK button sliding up over a backdrop twice
// as dark as other popups'. It answers its opener's delegate with the OK button after the button's flash, at
// once on the back key, or by itself after the auto-close time; nothing is posted as an event.
class CAlertScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "AlertScreen";
    static constexpr const char *kButtonPrefix = "AlertOk";
    static constexpr float kBackdropAlpha = 200.0f;

    explicit CAlertScreen(CGameSystemPointers *bundle);
    ~CAlertScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The record as read (its extra object is the alert's now and not kept here).
    const SAlertScreenData &GetData() const { return m_data; }
    std::string GetButtonName() const { return kButtonPrefix + m_data.sButtonNameSuffix; }
    CFlashingButton *GetOkButton() const { return m_okButton; }
    CCompoundSprite *GetBox() const { return m_box; }
    float GetAutoCloseTimeLeft() const { return m_autoCloseTime; }

protected:
    // A popup built as an alert under its own name.
    CAlertScreen(const std::string &name, CGameSystemPointers *bundle);
    // The alert is answered (OK, back key or auto-close), before its delegate hears it.
    virtual void OnAnswer() {}

private:
    void Answer(CBaseButton *button);

    SAlertScreenData m_data;
    CDelegateHandle m_delegate;
    // Both in the content tree.
    CCompoundSprite *m_box = nullptr;
    CFlashingButton *m_okButton = nullptr;
    CPendingFlashClick m_pending;
    float m_autoCloseTime = -1.0f;
};
