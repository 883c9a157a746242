#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"

#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CFlashingButton;
class CSprite;

// What a confirmation does on its answer, besides telling the delegate. The screen that holds it deletes it
// after one answer, or unrun when it closes without one.
class IConfirmationResultAction
{
public:
    virtual ~IConfirmationResultAction() = default;
    virtual void OnYes() = 0;
    virtual void OnNo() = 0;
};

enum eConfirmationStyle : int
{
    eConfirmationStyle_Lobby = 0,
    eConfirmationStyle_InGame = 1,
    // Note paper.
    eConfirmationStyle_MainMenu = 2,
};

// What a confirmation asks. Read only while the screen is added; the action and the sprites pass to the
// screen then. It owns them until then, so a question dropped before it is shown frees them.
class SConfirmationScreenData : public IScreenData
{
public:
    SConfirmationScreenData();
    // Takes the action (may be null).
    SConfirmationScreenData(IButtonDelegate *buttonDelegate, IConfirmationResultAction *resultAction,
                            std::string title, std::string text);
    ~SConfirmationScreenData() override;
    SConfirmationScreenData(SConfirmationScreenData &&other) noexcept;
    SConfirmationScreenData &operator=(SConfirmationScreenData &&other) noexcept;

    // Hears the pressed button ("ConfirmYes" or "ConfirmNo" + sButtonNameSuffix); may be null.
    IButtonDelegate *pButtonDelegate = nullptr;
    // May be null.
    std::unique_ptr<IConfirmationResultAction> pResultAction;
    std::string sTitle;
    // Shown as it is, never as a format.
    std::string sText;
    // 0 centre, 1 left, 2 right.
    int eTextAlignment = 0;
    float fTextWidth = 0.8f;
    // Added where they stand.
    std::vector<std::unique_ptr<CSprite>> vExtraObjects;
    std::string sYesText = "YES";
    std::string sNoText = "NO";
    std::string sButtonNameSuffix;
    // Empty: the style's.
    std::string sYesCompound;
    std::string sNoCompound;
    bool bNoBackdrop = false;
    // Above the title; may be null.
    std::unique_ptr<CSprite> pHeaderObject;
    float fScale = 1.0f;
    // Characters the fonts lack drawn as the replacement glyph (else left out).
    bool bUseFallbackGlyph = true;
    int eStyle = eConfirmationStyle_Lobby;
};

// The two-button question box: a title, a message, YES on the lower right and NO on the lower left, sliding up
// over a dark backdrop in one of three looks. The answer goes to the delegate and then to the action, after the
// pressed button's flash; back answers NO while open; a player's disconnection from the match closes it with
// no answer.
class CConfirmationScreen : public CPopupScreenBase, public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kName = "ConfirmationScreen";
    static constexpr const char *kYesPrefix = "ConfirmYes";
    static constexpr const char *kNoPrefix = "ConfirmNo";
    static constexpr float kBackdropAlpha = 200.0f;

    explicit CConfirmationScreen(CGameSystemPointers *bundle);
    ~CConfirmationScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    CFlashingButton *GetYesButton() const { return m_yesButton; }
    CFlashingButton *GetNoButton() const { return m_noButton; }
    // The empty object the box hangs on; its size is the box's.
    CBasePositionableObject *GetFrame() const { return m_frame; }
    // The question's header sprite; null without one.
    CSprite *GetHeader() const { return m_header; }
    bool HoldsAction() const { return m_action != nullptr; }

protected:
    // A question box registered under another name.
    CConfirmationScreen(const std::string &name, CGameSystemPointers *bundle);
    // Asked when an answer's flash has ended: true keeps the box open with the answer not given.
    virtual bool HoldsAnswer(CBaseButton *) { return false; }

private:
    void HandleButton(CBaseButton *button);

    CDelegateHandle m_delegate;
    std::unique_ptr<IConfirmationResultAction> m_action;
    // In the content tree.
    CBasePositionableObject *m_frame = nullptr;
    CFlashingButton *m_yesButton = nullptr;
    CFlashingButton *m_noButton = nullptr;
    // In the content tree.
    CSprite *m_header = nullptr;
    CPendingFlashClick m_pending;
    std::string m_text;
};
