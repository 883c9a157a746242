#pragma once

#include <map>
#include <string>

// Special key codes (CInput's 256..274) and whether each was held with a piece of typed text.
using tSpecialKeyMap = std::map<int, bool>;

// Receives what the user types on the on-screen keyboard. Not deleted through this interface.
class IKeyboardListener
{
public:
    virtual void OnTextInput(const std::string &text, const tSpecialKeyMap &specialKeys)
    {
        (void)text;
        (void)specialKeys;
    }
    virtual void OnDeleteBackward() {}
    // The whole text was replaced (for example by an autocorrection).
    virtual void OnTextReplaced(const std::string &text) { (void)text; }

protected:
    ~IKeyboardListener() = default;
};
