/*
 * Gives each test a signed-in player and a loopback web API serving clan calls, leaderboards and
 * public storage, so clan tasks run from request to answer inside the test process. SetUp keeps
 * the global settings and installs a bundle reader that leads back to the running fixture through
 * s_fixture, whatever bundle pointer a task passes. RunTask then alternates web answers with the
 * task's Update until the task finishes. TearDown stops the server before it releases the
 * services, and puts the globals back for the next test.
 */
#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/GuildCallSettings.h"
#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Social/Leaderboards/LeaderboardTasks.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/PlayerStats.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "../../Leaderboards/LeaderboardLoopback.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/SignedInSession.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The clan tasks against the loopback web API: its clan service, leaderboards and storage (the public
// statistics), signed in as "host", with a player profile whose current week is "W:7". The tasks reach the
// profile, the events, the files and the connectivity through the leaderboard service's bundle reader, which
// reads this fixture.
namespace GuildTasksLoopback
{
inline constexpr const char *kUser = "host";
inline constexpr const char *kWeek = "W:7";
inline constexpr const char *kPriority = "/priority";
inline constexpr int kAppID = 2;
// In milliseconds. The profile's clocks and the web loopback's server clock all get this value and
// stand still, so times written by a task can be compared exactly.
inline constexpr std::int64_t kServerMS = 1767225600000;

// The using declaration makes MarkValid public, so that NewProfile can mark a profile valid
// without loading one from a file.
class CTasksProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

class CGuildTasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set first: while this is null ReadSystems returns empty systems and the profile's
        // connectivity reads 0.
        s_fixture = this;
        m_callSettings = NGuild::g_callSettings;
        m_multiplier = NGuild::SSettings::USCentToMultiplier;
        // From here on every bundle lookup of the leaderboard service lands in ReadSystems; the
        // reader it replaces is kept for TearDown.
        m_previousReader = NLeaderboard::SetBundleReader(&ReadSystems);
        web = std::make_unique<CLeaderboardLoopback>();
        ASSERT_TRUE(web->client.trusted);
        web->synced = true;
        web->nowMS = kServerMS;
        SQXWebAPISettings settings;
        settings.baseURL[CLeaderboardLoopback::kEnvironment] = web->client.api.GetBaseURL();
        // The priority storage is the same server under a path prefix, so the file routes
        // registered below have to begin with kPriority too.
        settings.priorityStorageURL[CLeaderboardLoopback::kEnvironment] = web->client.api.GetBaseURL() + kPriority;
        QXEndpoints::SetSettings(settings);
        guild = std::make_unique<CLoopbackGuild>(web->client.api);
        guild->SetClockSeconds(0x5f000000);
        guild->ServePublicFiles(std::string(kPriority) + "/storage/static", kAppID);
        guild->AddSession(std::string("session-") + kUser, kUser);
        storage = std::make_unique<CLoopbackStorage>(web->client.api, std::string(kPriority) + "/storage/static");
        // Only the leaderboard files: the public statistics beside them are the storage's.
        docs = std::make_unique<CLoopbackAppDocs>(web->client.api,
                                                  std::string(kPriority) + "/storage/static/appdocs/" +
                                                      std::to_string(kAppID) + "/leaderboards",
                                                  CLeaderboardLoopback::kSecret);
        storage->AddSession(std::string("session-") + kUser, kUser);
        // Has to follow the making of web, whose constructor signs in "lb-user"; without this line
        // the calls would go out as that user and not as kUser.
        StoreSignedInSession(kUser);
        ASSERT_TRUE(QXFileClient::Instance().Init(&files, nullptr));
        profile = NewProfile();
    }
    void TearDown() override
    {
        // The framework calls TearDown even when an assertion ended SetUp early. Deleting a null
        // profile does nothing, and the reset keeps a second SetUp from starting with a stale
        // pointer.
        delete profile;
        profile = nullptr;
        // No handler of the modules below runs once this returns.
        if (web)
            web->client.api.StopServing();
        // These services were made over web->client.api, so web is released after them.
        guild.reset();
        docs.reset();
        storage.reset();
        web.reset();
        NLeaderboard::SetBundleReader(m_previousReader);
        // The fixture sets no clock here itself; clearing it keeps one set by a test from reaching
        // the next test.
        NGuild::CFetchGuildMemberStatsTask::SetClock(nullptr);
        NGuild::g_callSettings = m_callSettings;
        NGuild::SSettings::USCentToMultiplier = m_multiplier;
        s_fixture = nullptr;
    }

    // Static, because the reader is installed as a plain function and has no fixture of its own;
    // it ignores its argument and goes through s_fixture.
    static NLeaderboard::SBundleSystems ReadSystems(CGameSystemPointers *)
    {
        NLeaderboard::SBundleSystems systems;
        if (s_fixture == nullptr)
            return systems;
        systems.profile = s_fixture->profile;
        systems.events = &s_fixture->events;
        systems.files = &s_fixture->files;
        // Copied at each lookup, so a test that changes connectivity is noticed the next time a
        // task asks.
        systems.connectivity = s_fixture->connectivity;
        return systems;
    }

    // The caller owns the result. SetUp puts it in profile, which TearDown deletes.
    CTasksProfile *NewProfile()
    {
        auto *made = new CTasksProfile();
        SPlayerProfileSystems systems;
        systems.appVersion = 60300;
        systems.towerNames = &TypeNames::Towers();
        systems.eventManager = &events;
        systems.connectivity = [] { return s_fixture != nullptr ? s_fixture->connectivity : 0; };
        made->SetSystemPointers(nullptr, systems);
        made->SetFileName("Profile.save");
        made->m_profileId = "0123456789abcdef0123456789abcdef";
        made->SetClocks({[] { return kServerMS; }, [] { return kServerMS; }, [] { return true; }});
        // Accepts each upload and calls neither callback, so a save stays in the local files and
        // no upload result ever comes back.
        made->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                             std::uint64_t, bool) { return true; });
        made->MarkValid();
        made->EnableSaving();
        // Received at the very time the clocks show and with a whole period left, so "W:7" does
        // not run out during a test.
        NLeaderboard::CCurrentLeaderboardIDEvent record(true, NLeaderboard::EError::NONE, "", kWeek);
        record.receivedAt = kServerMS;
        record.timeLeft = NLeaderboard::kPeriodMS;
        made->OnCurrentLeaderboardID(record, false);
        // The save second is kept by the class, not by one profile. As the clock stands still, a
        // save made by an earlier profile would otherwise still lie in the current second.
        CPlayerProfileV1::ForgetLastSaveSecond();
        return made;
    }
    // The profile as saved in the files; null when nothing was saved.
    std::unique_ptr<CTasksProfile> Saved()
    {
        // Loads into a new profile, so the result shows what reached the file and not what the
        // live profile holds in memory.
        auto loaded = std::make_unique<CTasksProfile>();
        SPlayerProfileSystems systems;
        systems.appVersion = 60300;
        systems.towerNames = &TypeNames::Towers();
        loaded->SetSystemPointers(nullptr, systems);
        loaded->SetFileName("Profile.save");
        if (!loaded->LoadFromCurrentDirectory(&files, false))
            return nullptr;
        return loaded;
    }

    // Only a non-null token for calls that want a bundle: it points at the fixture, not at a real
    // bundle, and must not be dereferenced as one.
    CGameSystemPointers *Pointers() { return reinterpret_cast<CGameSystemPointers *>(this); }
    // The key the service gives the query now.
    std::string KeyOf(std::int32_t kind, std::int32_t period, const std::string &board, const std::string &clan,
                      bool compiled)
    {
        return NLeaderboard::GetLeaderboardKey(Pointers(), NGuild::MakeRankQuery(kind, period, board, clan, compiled));
    }
    void Score(const std::string &board, const std::string &user, std::uint64_t score)
    {
        web->board.SetScore(board, user, score);
    }
    // A player's public statistics as another device published them.
    void Publish(const std::string &user, const std::string &name)
    {
        SPlayerStats record(user);
        record.Name = name;
        std::string text;
        ASSERT_TRUE(NPlayerStats::WriteDocument(record, text));
        storage->ChangeFromAnotherDevice(kAppID, user, NPlayerStats::kPublicProfileFileName, text, true, true);
    }
    // Frames (web-API completions, then the task's Update) until it finishes or the deadline passes.
    bool RunTask(TaskBase &task)
    {
        bool finished = false;
        // Pump may ask again after the task is done; the stored flag keeps Update from being
        // called on a finished task.
        web->Pump([&] { return finished || (finished = task.Update()); });
        return finished;
    }
    // The published top-scores file of the query's board, as the server names it.
    void PublishTopFile(const NLeaderboard::SLeaderboardInfo &query, const std::string &scoresJSON)
    {
        // The week placeholder is resolved against the profile's stored week, so the file gets the
        // name a task would ask for. The scores are pasted between the brackets of "above": pass
        // entries parted by commas, without brackets of their own.
        const std::string key =
            NLeaderboard::ResolveEpochWeek(Pointers(), query, NLeaderboard::GetCurrentLeaderboardInfo(Pointers()));
        docs->SetEnvelopedFile("/" + NLeaderboard::LeaderboardFileID(key) + ".json",
                               R"({"scores":{"above":[)" + scoresJSON + R"(],"equal":[],"below":[]}})");
    }
    std::size_t CallsTo(const std::string &path) const { return web->CallsTo(path).size(); }
    std::size_t ClanCalls() const
    {
        std::size_t count = 0;
        // rfind with position 0 is a prefix test: "/guild/get/member" counts, while a path under
        // "/priority" does not.
        for (const SWebAPICall &call : web->client.api.GetCalls())
            count += call.path.rfind("/guild/", 0) == 0 ? 1 : 0;
        return count;
    }

    static inline CGuildTasksTest *s_fixture = nullptr;
    std::unique_ptr<CLeaderboardLoopback> web;
    std::unique_ptr<CLoopbackGuild> guild;
    std::unique_ptr<CLoopbackStorage> storage;
    std::unique_ptr<CLoopbackAppDocs> docs;
    CTempFolderFileIO files;
    CEventManager events;
    CTasksProfile *profile = nullptr;
    std::int32_t connectivity = 2;

private:
    NGuild::SCallSettings m_callSettings;
    std::uint64_t m_multiplier = 0;
    NLeaderboard::tBundleReader m_previousReader = nullptr;
};
} // namespace GuildTasksLoopback
