// The tournament service's reading of push notifications: the input is the push's "data" text, received once
// as a launch push and once as a plain one while the service follows a tournament. Examining never crashes,
// a push is examined at most once (a second refresh finds none of the taken ones), and what is left with the
// manager is exactly what was not a tournament push.

#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/Services/Notifications/NotificationManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    Tournament::Settings::Reset();
    CNotificationManager notifications;
    notifications.SetClock([] { return std::int64_t{1000}; });
    Tournament::CService service;
    service.SetServerClock([] { return std::uint64_t{5000}; });
    service.SetNotifications(&notifications, [] { return true; });
    Tournament::CService::STournamentContext &context = service.GetRegularContext();
    context.data = Tournament::STournamentData("r-1");
    for (const bool launched : {true, false})
    {
        SRemoteNotification push;
        push.type = 2;
        push.payload["data"] = text;
        push.launched = launched;
        notifications.OnNotificationReceived(push);
    }
    service.ProcessUpdateTournament(context);
    const std::size_t left = notifications.GetReceived().size();
    if (left != 0 && left != 2)
        std::abort();
    service.ProcessUpdateTournament(context);
    if (notifications.GetReceived().size() != left)
        std::abort();
    return 0;
}
