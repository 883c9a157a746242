#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <functional>
#include <memory>
#include <string>

class CSpinner;
class CTextObject;
class QXModuleUser;
struct QXError;
struct QXResponseUserOnlineCheck;

// Holds the game while the account plays on another device: "ALREADY ONLINE!" (or "NOT CONNECTED!" without a
// network), a countdown, then the online check again; it closes only when the account is free, after marking
// this session online. The device back button offers to quit. The check's answer never reaches a removed
// screen: the request belongs to the screen's own module and its callback holds only a weak handle.
class CAlreadyOnlineScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "AlreadyOnlineScreen";
    static constexpr const char *kTitleTextName = "title";
    static constexpr const char *kBodyTextName = "body";
    static constexpr const char *kRetryTextName = "retry";
    static constexpr const char *kQuitAction = "Quit";
    static constexpr float kDefaultRetrySeconds = 10.0f;

    // Sends the online check; the answer must come on the main thread. Empty: the web API's user module.
    using tOnlineCheck = std::function<void(std::function<void(const QXError *, const QXResponseUserOnlineCheck &)>)>;

    explicit CAlreadyOnlineScreen(CGameSystemPointers *bundle);
    ~CAlreadyOnlineScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void CheckOnline();
    void OnCheckOnlineCompleted(const QXError *error, const QXResponseUserOnlineCheck &response);

    // "settings" "always_online" "check_timer_seconds" when above 0, else kDefaultRetrySeconds.
    static float GetRetryTimerLimit();
    // For tests: where the online check goes (empty: the web API).
    static void SetOnlineCheck(tOnlineCheck check);

    float GetRemaining() const { return m_remaining; }
    float GetLimit() const { return m_limit; }

private:
    void SetTexts();
    void HandleButton(const std::string &name);

    CTextObject *m_title = nullptr;
    CTextObject *m_body = nullptr;
    CTextObject *m_retry = nullptr;
    CSpinner *m_spinner = nullptr;
    float m_remaining = kDefaultRetrySeconds;
    float m_limit = kDefaultRetrySeconds;
    std::unique_ptr<QXModuleUser> m_userModule;
    // The check's callback reaches the screen only while this lives.
    std::shared_ptr<CAlreadyOnlineScreen *> m_alive;
};
