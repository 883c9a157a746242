#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>

class CFlashingButton;

// Who is reported and who hears the answer. Read only while the screen is added; the opener keeps it.
class SReportPlayerScreenData : public IScreenData
{
public:
    // Hears "ReportPlayer_Confirm" or "ReportPlayer_Cancel"; may be null.
    IButtonDelegate *pButtonDelegate = nullptr;
    SPlayerMatchInfo reportedPlayer;
    std::string matchId;
    // The in-game art (the end-of-match screen) instead of the lobby's.
    bool bInGame = false;
    bool bWonGame = false;
};

// Asks whether to report the opponent of the match just played. "REPORT" sends one "reportPlayer" analytics
// event naming the opponent and the match; either answer then goes to the opener, after the button's flash.
// Back answers "CANCEL"; a disconnection from the match closes the popup with no answer.
class CReportPlayerScreen : public CPopupScreenBase, public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kName = "ReportPlayerScreen";
    static constexpr const char *kConfirmName = "ReportPlayer_Confirm";
    static constexpr const char *kCancelName = "ReportPlayer_Cancel";
    static constexpr const char *kEventName = "reportPlayer";
    static constexpr const char *kUnknownId = "UNKNOWN";
    static constexpr float kBackdropAlpha = 200.0f;

    explicit CReportPlayerScreen(CGameSystemPointers *bundle);
    ~CReportPlayerScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    // {"matchID":...,"wonGame":...}, written by the JSON writer in that order.
    static std::string MetaData(const std::string &matchId, bool wonGame);
    // The id as reported: another client's id is kept only when it is a short id of letters, digits, '-', '_'
    // and '.'; anything else (the empty id too) becomes "UNKNOWN".
    static std::string ReportedId(const std::string &id);

private:
    void SubmitReportChoice(CBaseButton *button);

    CFlashingButton *m_cancelButton = nullptr;
    CFlashingButton *m_confirmButton = nullptr;
    std::string m_matchId;
    SPlayerMatchInfo m_reportedPlayer;
    bool m_wonGame = false;
    IButtonDelegate *m_delegate = nullptr;
    CPendingFlashClick m_pending;
};
