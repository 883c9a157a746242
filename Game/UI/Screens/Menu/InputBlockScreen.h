#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>

class CSpinner;
class CTextObject;

// What an input blocker shows at first.
class SInputBlockScreenData : public IScreenData
{
public:
    // Empty: no line until a text event arrives.
    std::string sText;
    bool bShowLoadingWheel = false;
    // Backdrop alpha 200 instead of 100.
    bool bDarkBackdrop = false;
};

// A new status line for every open input blocker; dropped when none is open.
class CInputBlockScreenTextEvent : public IEvent
{
public:
    explicit CInputBlockScreenTextEvent(std::string text) : sText(std::move(text)) {}
    std::string sText;
};

// A popup that swallows every touch and the back key while the game waits: a status line and, on request, a
// turning wheel over a dimmed backdrop. It has no buttons and never closes by itself; its opener closes it.
class CInputBlockScreen : public CPopupScreenBase, public CObserver<CInputBlockScreenTextEvent>
{
public:
    static constexpr const char *kName = "InputBlockScreen";
    static constexpr float kDarkBackdropAlpha = 200.0f;

    explicit CInputBlockScreen(CGameSystemPointers *bundle);
    ~CInputBlockScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleEvent(CInputBlockScreenTextEvent *event, bool &stop) override;

    // Null without one; both in the content tree.
    CSpinner *GetWheel() const { return m_wheel; }
    CTextObject *GetStatus() const { return m_status; }

private:
    CTextObject *m_status = nullptr;
    CSpinner *m_wheel = nullptr;
};
