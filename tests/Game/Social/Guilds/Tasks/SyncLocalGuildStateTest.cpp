/*
 * Checks how the clan sync brings the profile's clan history in line with the membership the
 * server reports. Each row gives a history, the server's view, perhaps a failing path, and the
 * history expected afterwards. The test puts the first into a fresh fixture, runs the sync to its
 * end and compares the result both in memory and as read back from the saved file. A separate test
 * covers an empty user, which must fail before any request.
 */
#include "GuildTasksLoopback.h"

#include "Game/Social/Guilds/Tasks/SyncLocalGuildState.h"
#include "Game/Profile/PlayerProfileRecords.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using GuildTasksLoopback::CGuildTasksTest;
using GuildTasksLoopback::kServerMS;
using GuildTasksLoopback::kUser;

namespace SyncLocalGuildStateTestDetail
{
constexpr std::uint64_t kNow = static_cast<std::uint64_t>(kServerMS);

// A history entry whose id names a clan of the case ("A", "B", "C"), made real by the test.
struct SEntry
{
    const char *clan;
    std::uint64_t joinMS;
    // 0 means the entry is still open.
    std::uint64_t leaveMS;
    bool pending;
    bool left;
};
} // namespace SyncLocalGuildStateTestDetail

using namespace SyncLocalGuildStateTestDetail;

class SyncLocalGuildStateTest : public CGuildTasksTest
{
};

TEST_F(SyncLocalGuildStateTest, TheHistoryIsRepairedAsTheServerSays)
{
    struct SCase
    {
        const char *what;
        std::vector<SEntry> before;
        const char *serverClan; // the clan the player is in, "" for none
        // As the rows show, 4 is PENDING, 8 is MEMBER and 6 lies between them; the value goes
        // unused when serverClan is empty.
        std::uint64_t permissions;
        const char *failingPath; // answers an error
        std::vector<SEntry> after;
        // Tells whether a file is written, not whether the history changed: the row with rank 6
        // saves an unchanged history, and only the failed fetches leave no file.
        bool saved;
    };
    const SCase cases[] = {
        {"no clan while the newest entry is open: closed, not left, nothing added",
         {{"A", 5, 0, false, false}}, "", 0, "", {{"A", 5, kNow, false, false}}, true},
        {"the newest open entry's clan, now MEMBER: no longer pending",
         {{"A", 5, 0, true, false}}, "A", 8, "", {{"A", 5, 0, false, false}}, true},
        {"another clan: the newest closed and the new one in front, an older application withdrawn",
         {{"A", 5, 0, false, false}, {"C", 3, 0, true, false}}, "B", 8, "",
         {{"B", kNow, 0, false, false}, {"A", 5, kNow, false, false}, {"C", 3, kNow, false, true}}, true},
        {"the right clan but closed: a new open entry",
         {{"A", 5, 9, false, false}}, "A", 8, "", {{"A", kNow, 0, false, false}, {"A", 5, 9, false, false}}, true},
        {"the right clan but closed while PENDING: both entries pending",
         {{"A", 5, 9, false, false}}, "A", 4, "", {{"A", kNow, 0, true, false}, {"A", 5, 9, true, false}}, true},
        {"PENDING in the reported clan: the open entry becomes pending",
         {{"A", 5, 0, false, false}}, "A", 4, "", {{"A", 5, 0, true, false}}, true},
        {"a rank between PENDING and MEMBER changes no flag",
         {{"A", 5, 0, true, false}}, "A", 6, "", {{"A", 5, 0, true, false}}, true},
        {"no history, in a clan: one open entry",
         {}, "A", 8, "", {{"A", kNow, 0, false, false}}, true},
        {"the status fetch fails: nothing touched",
         {{"A", 5, 0, false, false}}, "", 0, "/guild/get/member", {{"A", 5, 0, false, false}}, false},
        {"the member fetch fails: nothing touched",
         {{"A", 5, 0, false, false}}, "B", 8, "/guild/members/list", {{"A", 5, 0, false, false}}, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once. A second SetUp without this would keep the
        // fixture's own bundle reader as the previous one, and TearDown would then restore the
        // wrong reader.
        TearDown();
        SetUp();
        // Each case starts without a saved profile.
        std::filesystem::remove_all(files.PathOf(Document, ""));
        // The server hands out clan ids as clans are added, so the rows use letters and this map
        // turns them into the ids of this case.
        std::map<std::string, std::string> ids;
        for (const char *name : {"A", "B", "C"})
            ids[name] = guild->AddClan(std::string("Clan ") + name, std::string("owner-") + name);
        const auto history = [&ids](const std::vector<SEntry> &entries) {
            std::deque<SGuildMembership> made;
            for (const SEntry &entry : entries)
                made.push_back({ids.at(entry.clan), std::string("Clan ") + entry.clan, entry.joinMS, entry.leaveMS,
                                entry.pending, entry.left});
            return made;
        };
        // Written straight into the profile and not saved, so a file found afterwards can only
        // come from the sync.
        profile->m_social.Guilds = history(c.before);
        if (*c.serverClan != '\0')
            guild->AddMember(ids.at(c.serverClan), kUser, c.permissions);
        if (*c.failingPath != '\0')
            guild->SetErrorType(c.failingPath, "ERR_GUILD_UNKNOWN");

        NGuild::CSyncLocalGuildState sync(Pointers(), kUser);
        sync.Start();
        // Holds for the failing rows as well: a refused fetch has to end the task, not leave it
        // waiting.
        ASSERT_TRUE(RunTask(sync));
        // In the "another clan" row, B joins in front at kNow, A closes at kNow, and C, still
        // pending from time 3, closes at kNow with left set and pending cleared.
        EXPECT_EQ(profile->GetGuildHistory(), history(c.after));
        const auto saved = Saved();
        EXPECT_EQ(saved != nullptr, c.saved);
        if (saved)
        {
            EXPECT_EQ(saved->GetGuildHistory(), history(c.after));
        }
    }
}

TEST_F(SyncLocalGuildStateTest, AnEmptyUserFailsQuietlyWithoutARequest)
{
    NGuild::CSyncLocalGuildState sync(Pointers(), "");
    sync.Start();
    // One Update without pumping any answers is enough, as the task has nothing to wait for.
    EXPECT_TRUE(sync.Update());
    EXPECT_EQ(sync.GetStatusError(), NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD);
    EXPECT_EQ(ClanCalls(), 0u);
    EXPECT_EQ(Saved(), nullptr);
}
