#pragma once

#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <string>

// The battle-code entry of a private match: the game's text entry, its accepted code handed to the
// play-with-friends page it was opened over (its parent), which joins that match. Cancel or back closes it.
// Main thread only.
class CJoinPrivateMatchPopup : public CZorbsBaseScreen, public ITextInputScreenDelegate
{
public:
    static constexpr const char *kName = "JoinPrivateMatchPopup";
    // Battle codes are short upper-case words.
    static constexpr int kMaxCodeCharacters = 16;

    explicit CJoinPrivateMatchPopup(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;

    void TextChanged(const std::string &text) override;
    void TextCancelled() override;
    void TextAccepted() override;

    const std::string &GetCode() const { return m_sCode; }

private:
    std::string m_sCode;
};
