/*
 * Gives the tournament tests a client signed in against loopback servers, with the four kinds of
 * result event kept in one list. SetUp builds the client and its three services, points the shared
 * QXManager at them, signs in and syncs the clock before it starts to listen. A test then calls an
 * operation, pumps the manager with RunUntilSeen and reads the list in order of arrival. The
 * manager, the settings, the session and the fast-time switch are shared by the process, so
 * TearDown has to put them back. A test may also call TearDown and SetUp itself to start afresh.
 */
#pragma once

#include "Events/Observer.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "Support/WebAPI/SignedInSession.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The tournament client against the local servers' channels, search store and clock, signed in as "host".
namespace TournamentLoopback
{
using namespace Tournament;

// A made-up secret of the right form, for tests only.
inline const std::string kSecret = "6B89B927469EEC87";
inline constexpr int kLive = 3;
inline constexpr std::uint64_t kServerClock = 5000000;

// A new record is not valid until it has a creator and a bracket size, so both are filled in here.
// The player list stays empty: the creator has not joined.
inline STournamentData Tournament4(const std::string &id = "t-1")
{
    STournamentData tournament(id);
    tournament.creator = "host";
    tournament.rules.maxPlayers = 4;
    tournament.rules.mapsPerGame = 1;
    return tournament;
}

// What arrived of the result events.
struct SSeen
{
    std::string kind;
    bool success = false;
    std::int32_t error = -1;
    std::string errorName;
    STournamentData tournament;
    std::uint64_t publicStartAt = 0;
};

class CSeen : public CObserver<CreateTournamentResultEvent>,
              public CObserver<JoinTournamentResultEvent>,
              public CObserver<StartTournamentResultEvent>,
              public CObserver<PresentForMapResultEvent>
{
public:
    void Subscribe(CEventManager *events)
    {
        // Naming the base is required: a bare Subscribe(events) would find this method again and
        // recurse without end.
        CObserver<CreateTournamentResultEvent>::Subscribe(events);
        CObserver<JoinTournamentResultEvent>::Subscribe(events);
        CObserver<StartTournamentResultEvent>::Subscribe(events);
        CObserver<PresentForMapResultEvent>::Subscribe(events);
    }
    void Unsubscribe(CEventManager *events)
    {
        CObserver<CreateTournamentResultEvent>::Unsubscribe(events);
        CObserver<JoinTournamentResultEvent>::Unsubscribe(events);
        CObserver<StartTournamentResultEvent>::Unsubscribe(events);
        CObserver<PresentForMapResultEvent>::Unsubscribe(events);
    }
    void HandleEvent(CreateTournamentResultEvent *event, bool &) override { Add("create", *event, event->publicData.startAt); }
    void HandleEvent(JoinTournamentResultEvent *event, bool &) override { Add("join", *event, 0); }
    void HandleEvent(StartTournamentResultEvent *event, bool &) override { Add("start", *event, event->publicData.startAt); }
    void HandleEvent(PresentForMapResultEvent *event, bool &) override { Add("present", *event, 0); }

    std::vector<SSeen> seen;

private:
    void Add(const char *kind, const TournamentEvent &event, std::uint64_t startAt)
    {
        // The tournament is copied, so a test can read it after the event is gone.
        seen.push_back({kind, event.success, event.error, event.errorName, event.tournament, startAt});
    }
};

class CTournamentLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // New rules read their defaults from the settings as they are made, so a value left by
        // another test must go first.
        Settings::Reset();
        client = std::make_unique<CLoopbackClient>(kSecret, kLive);
        ASSERT_TRUE(client->trusted);
        pubSub = std::make_unique<CLoopbackPubSub>(client->api);
        store = std::make_unique<CLoopbackSearchStore>(client->api);
        clock = std::make_unique<CLoopbackMatchmaker>(client->api);
        clock->SetServerTime(kServerClock);
        pubSub->AddSession("session-host", "host");
        store->AddSession("session-host", "host");
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        StoreSignedInSession("host");
        // The clock is asked at the web API itself, not at the fast time host.
        fastTime = QXModuleUtility::IsFastTimeOn();
        QXModuleUtility::SetFastTime(false);
        QXManager::Instance()->SyncServerTime(true);
        ASSERT_TRUE(client->RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); },
                                     [] { QXManager::Instance()->Update(0.0f); }));
        // The fixture can be set up more than once within one test, so results of the last round
        // are dropped.
        observer.seen.clear();
        observer.Subscribe(&events);
    }
    void TearDown() override
    {
        observer.Unsubscribe(&events);
        QXModuleUtility::SetFastTime(fastTime);
        StoreSignedInSession("");
        // The registry is a member of this fixture, so the manager must let go of it before the
        // fixture is destroyed.
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        // The server goes first: no handler runs once the services it calls are gone.
        client.reset();
        clock.reset();
        store.reset();
        pubSub.reset();
        Settings::Reset();
    }

    // Counts exact path matches since the last SetUp, because each SetUp makes a new client with
    // its own call list.
    std::size_t Calls(const std::string &path) const
    {
        std::size_t count = 0;
        for (const SWebAPICall &call : client->api.GetCalls())
            count += call.path == path ? 1 : 0;
        return count;
    }
    bool RunUntilSeen(std::size_t count)
    {
        // Stops at count or more, so a caller that needs the exact number must compare the size
        // afterwards.
        return client->RunUntil([&] { return observer.seen.size() >= count; },
                                [] { QXManager::Instance()->Update(0.0f); });
    }
    void AddStoredRecord(const std::string &id)
    {
        STournamentPublicData record(id);
        record.creator = "host";
        record.likes = 3;
        std::string text;
        // The record goes out through the archive and is parsed again, because the store takes a
        // json_spirit object. A failed ASSERT here leaves only this helper.
        ASSERT_TRUE(jsoncpp_archive().Serialize(record, text, false));
        json_spirit::mValue document;
        ASSERT_TRUE(json_spirit::read(text, document));
        ASSERT_TRUE(store->AddDocument("tournaments", document.get_obj(), "host"));
    }

    // Not renewed by SetUp: in a test that sets up several times the counts run on from case to
    // case.
    CLogCapture log;
    // What the switch was before SetUp turned it off.
    bool fastTime = false;
    QXModuleRegistry registry;
    CEventManager events;
    CSeen observer;
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackPubSub> pubSub;
    std::unique_ptr<CLoopbackSearchStore> store;
    std::unique_ptr<CLoopbackMatchmaker> clock;
};

} // namespace TournamentLoopback
