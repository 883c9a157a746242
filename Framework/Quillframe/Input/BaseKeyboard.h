#pragma once

#include "Input/Keyboard.h"
#include "Input/KeyboardListener.h"

#include <cstdint>
#include <string>

// What a text-entry screen asks of the on-screen keyboard, and the relay of the keyboard's text events to that
// screen. The platform keyboard derives from it and implements showing and hiding. Main thread only.
class CBaseKeyboard : public IKeyboard, public IKeyboardListener
{
public:
    // Keyboard types 0..8 and return-key types 0..10; the platform maps them one to one.
    static constexpr int32_t kKeyboardTypeCount = 9;
    static constexpr int32_t kReturnKeyTypeCount = 11;

    CBaseKeyboard() = default;
    ~CBaseKeyboard() override;

    // The keyboard shown last, while it is shown: the platform hands it what the user types. Null when none.
    static CBaseKeyboard *GetActive();

    bool IsShown() const override { return m_shown; }
    void SetListener(IKeyboardListener *listener) override { m_client = listener; }
    bool IsHardwareKeyboard() const override { return false; }
    void RelayTextInput(const std::string &text, const tSpecialKeyMap &specialKeys) override;
    void RelayDeleteBackward() override;
    void RelayTextReplaced(const std::string &text) override;
    bool IsHidden() const override { return false; }
    SKeyboardFrame GetFrame() const override { return SKeyboardFrame(); }

    // As a listener of the platform's keyboard: forwarded unchanged to the client.
    void OnTextInput(const std::string &text, const tSpecialKeyMap &specialKeys) override;
    void OnDeleteBackward() override;
    void OnTextReplaced(const std::string &text) override;

    IKeyboardListener *GetListener() const { return m_client; }
    void SetText(const std::string &text) { m_text = text; }
    const std::string &GetText() const { return m_text; }
    void SetKeyboardType(int32_t type) { m_keyboardType = type; }
    int32_t GetKeyboardType() const { return m_keyboardType; }
    void SetReturnKeyType(int32_t type) { m_returnKeyType = type; }
    int32_t GetReturnKeyType() const { return m_returnKeyType; }
    // Longest text in bytes the entry takes; -1 for none.
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    int32_t GetMaxLength() const { return m_maxLength; }

protected:
    // For the platform's Show and Hide: keeps the shown flag and the active keyboard.
    void SetShown(bool shown);

    IKeyboardListener *m_client = nullptr;
    std::string m_text;
    // Meanings settled between the platform keyboard and the text-entry screens.
    uint32_t m_entryValues[3] = {0, 0, 0};
    int32_t m_keyboardType = 0;
    int32_t m_returnKeyType = 0;
    int32_t m_maxLength = -1;
    int32_t m_entryTag = -1;
    bool m_shown = false;
};
