#pragma once

#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>

class CColouredButton;
class CFlashingButton;
class CTextObject;

// The age gate: "AGE VERIFICATION", an entry box that opens the text entry for up to three characters and
// "ACCEPT". An age of 1 to 120 is stored (with the seen-age-gate mark, the profile saved) and closes the popup;
// a wrong entry raises an error alert, and after three alerts the next wrong entry stores the age 1. The
// confirm key (265) presses "ACCEPT"; the back button does nothing here.
class CAgeGatePromptPopup : public CPopupScreenBase, public ITextInputScreenDelegate
{
public:
    static constexpr const char *kName = "AgeGatePromptPopup";
    static constexpr const char *kEntryName = "Text_Edit";
    static constexpr const char *kAcceptName = "Accept";
    static constexpr std::int32_t kMaxAge = 120;
    static constexpr std::int32_t kErrorAlerts = 3;

    explicit CAgeGatePromptPopup(CGameSystemPointers *bundle);
    ~CAgeGatePromptPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return false; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void TextChanged(const std::string &text) override;
    void TextCancelled() override {}
    void TextAccepted() override {}

    // Base 10 after leading blanks and one sign, up to the first non-digit; 0 without digits.
    static std::int64_t ParseAge(const std::string &text);

    const std::string &GetText() const { return m_text; }
    std::int32_t GetErrorsLeft() const { return m_errorsLeft; }

private:
    void HandleButton(CBaseButton *button);
    void OpenAgeEntry();
    void SetAgeText(const std::string &text);
    void ValidateAge();
    void ShowError(const std::string &title, const std::string &detail);
    void AcceptAge(std::int32_t age);

    std::unique_ptr<CBasePositionableObject> m_holder;
    CFlashingButton *m_acceptButton = nullptr;
    CColouredButton *m_entryButton = nullptr;
    CTextObject *m_entryText = nullptr;
    CPendingFlashClick m_pending;
    std::string m_text;
    std::int32_t m_errorsLeft = kErrorAlerts;
    bool m_accepted = false;
};
