/*
 * Puts a test's own notification manager and clock into the main menu's static hooks for as long
 * as the scope lives, and takes both out again before its members are destroyed.
 */
#pragma once

// A notification manager of the test's own on a clock the test moves, handed to the main menu.
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Networking/Services/Notifications/NotificationManager.h"

#include <cstdint>
#include <map>
#include <string>

class CNoticeScope
{
public:
    CNoticeScope()
    {
        notices.SetClock([this] { return now; });
        CMainMenuScreen::SetNoticeClock([this] { return now; });
        CMainMenuScreen::SetNotificationManager(&notices);
    }
    ~CNoticeScope()
    {
        CMainMenuScreen::SetNotificationManager(nullptr);
        CMainMenuScreen::SetNoticeClock(nullptr);
    }
    // The clocks capture this, so a copy's manager would go on reading the first scope's time.
    CNoticeScope(const CNoticeScope &) = delete;
    CNoticeScope &operator=(const CNoticeScope &) = delete;

    void Receive(const std::map<std::string, std::string> &payload)
    {
        SRemoteNotification notice;
        notice.payload = payload;
        notices.OnNotificationReceived(notice);
    }
    std::int64_t now = 1700000000;
    CNotificationManager notices;
};
