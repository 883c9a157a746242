/*
 * Puts the guild web calls against a service running inside the test process and records what
 * comes back. The fixture starts the loopback client, points the endpoint settings at its address,
 * registers the guild service on the same API, then initialises the manager and stores a session.
 * A test makes a call with the fixture's event manager, pumps with RunUntilSeen, and reads the
 * outcome from the log and the request from Calls. Endpoints, manager, session, file client and
 * analytics sink are reached through globals, so TearDown detaches or resets most of them before
 * the members they point to are destroyed.
 */
#pragma once

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildCallSettings.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "Support/WebAPI/SignedInSession.h"
#include "servers/WebAPI/LoopbackGuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The clan web calls against the loopback clan service, signed in as "host", with the clans' public files
// served from the priority storage and downloaded through a file client of the test's own.
namespace GuildLoopback
{
// A made-up secret of the right form, for tests only.
inline const std::string kSecret = "7CACFD617EB77218";
// Indexes both URL arrays in the settings and is also passed to the client and to the manager's
// Init; all four must agree, or calls would look up an address that was not filled in.
inline constexpr int kLive = 3;
inline constexpr int kAppID = 2;
inline constexpr const char *kHost = "host";
inline constexpr const char *kPriority = "/priority";
// Clan ids carry this creation time.
inline constexpr uint64_t kClanSeconds = 0x5f000000;

// Every clan result event that arrived, copied, in order.
class CGuildEventLog
{
public:
    // The fold subscribes each tuple element in turn, so an event type missing from the tuple
    // leaves no trace in the log.
    void Subscribe(CEventManager *events)
    {
        std::apply([events](auto &...records) { (records.Subscribe(events), ...); }, m_records);
    }
    void Unsubscribe(CEventManager *events)
    {
        std::apply([events](auto &...records) { (records.Unsubscribe(events), ...); }, m_records);
    }
    // Looks at the newest event alone: null means the log is empty or that event has another type,
    // even if a T arrived earlier. The log owns the result, so clearing seen ends its life.
    template <typename T> const T *Last() const
    {
        return seen.empty() ? nullptr : dynamic_cast<const T *>(seen.back().get());
    }

    std::vector<std::shared_ptr<NGuild::CGuildEvent>> seen;

private:
    // Copies the event as its concrete T, so typeid and dynamic_cast still work on the stored base
    // pointer after the dispatched event is gone.
    template <typename T> class CRecord : public CObserver<T>
    {
    public:
        explicit CRecord(CGuildEventLog &log) : m_log(log) {}
        void HandleEvent(T *event, bool &) override { m_log.seen.push_back(std::make_shared<T>(*event)); }

    private:
        // Refers back to the log that contains this record, so the log has to stay where it was
        // constructed.
        CGuildEventLog &m_log;
    };

    // Needs one *this per element, 17 of each now; a new result event means adding both.
    std::tuple<CRecord<NGuild::CCreateGuildResultEvent>, CRecord<NGuild::CUpdateGuildResultEvent>,
               CRecord<NGuild::CFindGuildsResultEvent>, CRecord<NGuild::CFetchGuildsResultEvent>,
               CRecord<NGuild::CCheckGuildNameResultEvent>, CRecord<NGuild::CJoinGuildResultEvent>,
               CRecord<NGuild::CLeaveGuildResultEvent>, CRecord<NGuild::CFetchMembersResultEvent>,
               CRecord<NGuild::CRemoveMemberResultEvent>, CRecord<NGuild::CAcceptMemberResultEvent>,
               CRecord<NGuild::CAcceptMemberMultiResultEvent>, CRecord<NGuild::CAddPermissionsResultEvent>,
               CRecord<NGuild::CRemovePermissionsResultEvent>, CRecord<NGuild::CUpdateOwnerResultEvent>,
               CRecord<NGuild::CGetMemberGuildEvent>, CRecord<NGuild::CGetGuildMigrateStatusEvent>,
               CRecord<NGuild::CGuildMigrateCreateEvent>>
        m_records {*this, *this, *this, *this, *this, *this, *this, *this, *this,
                   *this, *this, *this, *this, *this, *this, *this, *this};
};

class CGuildLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before a test can change the global settings, for example the number of random id
        // digits, and put back at the end of TearDown.
        m_callSettings = NGuild::g_callSettings;
        client = std::make_unique<CLoopbackClient>(kSecret, kLive);
        ASSERT_TRUE(client->trusted);
        SQXWebAPISettings settings;
        settings.baseURL[kLive] = client->api.GetBaseURL();
        settings.priorityStorageURL[kLive] = client->api.GetBaseURL() + kPriority;
        QXEndpoints::SetSettings(settings);
        guild = std::make_unique<CLoopbackGuild>(client->api);
        // Ids made by the service start with this time in hex, so the first clan added gets
        // 5f0000000000000000000001.
        guild->SetClockSeconds(kClanSeconds);
        guild->ServePublicFiles(std::string(kPriority) + "/storage/static", kAppID);
        guild->AddSession(std::string("session-") + kHost, kHost);
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(kAppID, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        StoreSignedInSession(kHost);
        ASSERT_TRUE(fileClient.Init(&files, nullptr));
        NGuild::SetGuildFileClient(&fileClient);
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                // Reports raised by the calls arrive as analytics events of this name; counting
                // them lets a test require exactly one or none.
                if (event.GetName() == "QXAssert")
                    ++assertions;
            });
        log.Subscribe(&events);
    }
    void TearDown() override
    {
        log.Unsubscribe(&events);
        QFAnalytics::Instance()->SetEventSink(nullptr);
        NGuild::SetGuildFileClient(nullptr);
        NGuild::SetSearchRandom(nullptr);
        StoreSignedInSession("");
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(kAppID, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        // Resetting by hand makes the client go first; plain member destruction would run in
        // reverse order and take the guild first.
        client.reset();
        guild.reset();
        NGuild::g_callSettings = m_callSettings;
    }

    // Waits for at least count events in total, not for new ones, so clear the log before each
    // call and check the size separately where an exact number matters.
    bool RunUntilSeen(std::size_t count)
    {
        return client->RunUntil([&] { return log.seen.size() >= count; }, [] { QXManager::Instance()->Update(0.0f); });
    }
    std::vector<SWebAPICall> Calls() const { return client->api.GetCalls(); }

    CTempFolderFileIO files;
    QXFileClient fileClient;
    QXModuleRegistry registry;
    CEventManager events;
    CGuildEventLog log;
    int assertions = 0;
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackGuild> guild;

private:
    NGuild::SCallSettings m_callSettings;
};
} // namespace GuildLoopback
