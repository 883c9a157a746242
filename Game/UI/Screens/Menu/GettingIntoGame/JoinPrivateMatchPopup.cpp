/*
 * Runs the game's text entry as a child screen with this popup as its delegate: the latest text is
 * kept in m_sCode, and either answer closes the popup.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"

#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"

namespace
{
constexpr int kJoinCodeUpperCase = 1;
constexpr float kJoinEntryPriority = -10.0f;
}

CJoinPrivateMatchPopup::CJoinPrivateMatchPopup(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

void CJoinPrivateMatchPopup::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    STextInputScreenData entry;
    entry.pDelegate = this;
    entry.sHintText = "Battle code...";
    entry.sButtonText = "JOIN";
    entry.iMaxCharacters = kMaxCodeCharacters;
    entry.eCase = kJoinCodeUpperCase;
    // The entry closes itself on its answer; this popup closes with it.
    AddScreen(new CTextInputScreen(m_pSystemPointers), &entry, 0, kJoinEntryPriority);
}

void CJoinPrivateMatchPopup::TextChanged(const std::string &text)
{
    m_sCode = text;
}

void CJoinPrivateMatchPopup::TextCancelled()
{
    MarkForClose(this);
}

void CJoinPrivateMatchPopup::TextAccepted()
{
    // Acceptance carries no text of its own, so the code is the one TextChanged stored last. Under
    // any other parent it is dropped and the popup just closes.
    if (auto *page = dynamic_cast<CPlayWithFriendsScreen *>(GetParent()))
        page->JoinWithCode(m_sCode);
    MarkForClose(this);
}
