#pragma once

#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CGameSystemPointers;

// What the invitation screen shows: the invitation, its match id, a text left empty, the room's list position,
// and whether it shows itself as a notification bar (else as the full card).
struct SPrivateGameInviteReceivedData : public IScreenData
{
    CPrivateMatchInvite invite;
    std::string matchID;
    std::string text;
    std::uint32_t roomIndex = 0;
    bool notification = false;
};

namespace MatchmakingEvents
{
// A received invitation's notification bar, opened at once at the given draw priority.
class CShowInviteNotificationEvent : public IEvent
{
public:
    CShowInviteNotificationEvent(SPrivateGameInviteReceivedData data, float priority)
        : m_data(std::move(data)), m_priority(priority)
    {
    }
    SPrivateGameInviteReceivedData m_data;
    float m_priority;
};
} // namespace MatchmakingEvents

// Presents one received invitation: declined when its room is unknown or when another invitation of a different
// matchmaking version was shown less than 10 s before; otherwise its notification bar (when allowed) and always
// its full card, queued as a menu popup. Main thread only.
class CInviteHandler
{
public:
    static constexpr const char *kScreenName = "PrivateGameInviteReceivedScreen";
    static constexpr double kVersionMismatchQuietSeconds = 10.0;
    static constexpr float kNotificationPriority = -20.0f;
    static constexpr int kPopupPriority = -10;
    // Monotonic seconds.
    using tClock = std::function<double()>;

    // Without a clock the media clock is read.
    explicit CInviteHandler(CGameSystemPointers *bundle, tClock clock = {});

    void ShowInvite(const CPrivateMatchInvite &invite, bool notification);
    void AcceptInviteRequest(bool notification);
    void DeclineInvite();

    const CPrivateMatchInvite &GetInvite() const { return m_invite; }

private:
    CGameSystemPointers *m_bundle;
    tClock m_clock;
    CPrivateMatchInvite m_invite;
    // None until a mismatching invitation was shown, so one in the first seconds after start is shown too.
    std::optional<double> m_lastMismatch;
};
