#pragma once

#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/QXManager.h"

#include "Support/WebAPI/LoopbackClient.h"
#include "Support/WebAPI/SignedInSession.h"
#include "servers/WebAPI/LoopbackGeoIP.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The leaderboard and geoIP calls of the loopback web API as the web API's live environment, the module
// registry that sends them, a server clock the test sets (not synchronised until it says so) and a fixed epoch
// jitter. The leaderboard settings count as read. While this lives the leaderboard service's seams are its own.
class CLeaderboardLoopback
{
public:
    static constexpr const char *kSecret = "5E6F708192A3B4C5";
    static constexpr int kEnvironment = 3;
    static constexpr std::int64_t kJitterMS = 4321;

    CLeaderboardLoopback() : client(kSecret, kEnvironment), board(client.api), geoIP(client.api)
    {
        Connect();
        // The signed-in session of StoreSignedInSession belongs to its user.
        board.SetSessionResolver([](const std::string &session) {
            const std::string prefix = "session-";
            return session.rfind(prefix, 0) == 0 ? session.substr(prefix.size()) : std::string();
        });
        NLeaderboard::SetServerClock({[this] { return nowMS; }, [this] { return synced; }});
        NLeaderboard::SetEpochJitter([] { return kJitterMS; });
        NLeaderboard::SSettings::Reset();
        NLeaderboard::SSettings::bInitialised = true;
    }
    ~CLeaderboardLoopback()
    {
        NLeaderboard::CancelRequests();
        NLeaderboard::SetServerClock({});
        NLeaderboard::SetEpochJitter(nullptr);
        NLeaderboard::SSettings::Reset();
        StoreSignedInSession("");
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(0, 0, "", 4, nullptr, nullptr, nullptr, "", {});
    }
    CLeaderboardLoopback(const CLeaderboardLoopback &) = delete;
    // The web API's live environment on this loopback and the signed-in session (again, after something else set
    // the web API up).
    void Connect()
    {
        client.Install(kEnvironment);
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(2, 5, kSecret, kEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        StoreSignedInSession("lb-user");
    }
    CLeaderboardLoopback &operator=(const CLeaderboardLoopback &) = delete;

    // Answers are handed back until done holds (bounded).
    bool Pump(const std::function<bool()> &done)
    {
        return client.RunUntil(done, [] { QXManager::Instance()->Update(0.0f); });
    }
    std::vector<SWebAPICall> CallsTo(const std::string &path) const
    {
        std::vector<SWebAPICall> calls;
        for (const SWebAPICall &call : client.api.GetCalls())
            if (call.path == path)
                calls.push_back(call);
        return calls;
    }

    CLoopbackClient client;
    CLoopbackLeaderboard board;
    CLoopbackGeoIP geoIP;
    QXModuleRegistry registry;
    std::int64_t nowMS = 1767225600000; // 2026-01-01 00:00 UTC
    bool synced = false;
};
