/*
 * Checks that a clan change is made on a freshly fetched record instead of the caller's older
 * copy. Start fetches the clan, applies the caller's change to the result and sends that as the
 * update, then calls back with the outcome and the record sent. The tests drive this through the
 * loopback client until the expected events are seen, then fetch the clan once more to see what
 * the service really holds. Failures at either end must reach the same callback.
 */
#include "Game/Social/Guilds/FreshGuildUpdate.h"

#include "GuildLoopback.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace FreshGuildUpdateTests
{
using namespace GuildLoopback;
using namespace NGuild;

class FreshGuildUpdateTest : public CGuildLoopbackTest
{
protected:
    // The clan as the service holds it now, through a fetch of the test's own.
    std::optional<SGuildInfo> Held(const std::string &id)
    {
        // Taken before the fetch, so the wait below ends with an event that came after it and not
        // with an earlier one.
        const std::size_t before = log.seen.size();
        FetchGuilds(&events, true, &files, {id}, true);
        if (!RunUntilSeen(before + 1))
            return std::nullopt;
        const auto *fetched = log.Last<CFetchGuildsResultEvent>();
        // A missing result and an empty list both count as "not held", so front is never called on
        // an empty list.
        if (fetched == nullptr || fetched->guilds.empty())
            return std::nullopt;
        return fetched->guilds.front();
    }
};

// Each change goes over the clan as it is now: what another officer saved since the caller's record was read
// stays, and the caller hears the outcome once.
TEST_F(FreshGuildUpdateTest, AChangeKeepsWhatAnotherOfficerSavedMeanwhile)
{
    // Each change touches one field and leaves the tagline alone, so the tagline can show whether
    // the fetched record was used.
    const struct
    {
        const char *what;
        CFreshGuildUpdate::tChange change;
        std::function<void(const SGuildInfo &)> check;
    } cases[] = {
        {"the status", [](SGuildInfo &clan) { clan.eStatus = EStatus::CLOSED; },
         [](const SGuildInfo &clan) { EXPECT_EQ(clan.eStatus, EStatus::CLOSED); }},
        {"the minimum badge", [](SGuildInfo &clan) { clan.sCustomData.sMinBadge.id = "gold_cup"; },
         [](const SGuildInfo &clan) { EXPECT_EQ(clan.sCustomData.sMinBadge.id, "gold_cup"); }},
        {"the symbol", [](SGuildInfo &clan) { clan.sCustomData.sSymbol.layers[1] = "shield_02"; },
         [](const SGuildInfo &clan) { EXPECT_EQ(clan.sCustomData.sSymbol.layers[1], "shield_02"); }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new clan for each case keeps one case's change out of the next.
        const std::string id = guild->AddClan(std::string("Clan of ") + c.what, kHost);
        // The co-leader's motto, saved after the caller's record was read.
        SGuildCustomData theirs;
        theirs.sTagline = "Set by the co-leader";
        guild->SetCustomData(id, theirs.ToJSON(-1));

        CFreshGuildUpdate update;
        int answers = 0;
        bool success = false;
        SGuildInfo sent;
        const std::size_t before = log.seen.size();
        ASSERT_TRUE(update.Start(&events, true, &files, id, c.change,
                                 [&](const CUpdateGuildResultEvent &result, const SGuildInfo &record) {
                                     ++answers;
                                     success = result.bSuccess;
                                     sent = record;
                                 }));
        EXPECT_TRUE(update.IsBusy());
        // The first change is still waiting for its fetch, so a second one is refused by the
        // return value, and the null callback is not needed.
        EXPECT_FALSE(update.Start(&events, true, &files, id, c.change, nullptr)) << "one change at a time";
        // Two events are due: the result of the fetch and then that of the update.
        ASSERT_TRUE(RunUntilSeen(before + 2));
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(success);
        EXPECT_FALSE(update.IsBusy());
        // The change never sets this text, so it can only have come from the fetch.
        EXPECT_EQ(sent.sCustomData.sTagline, "Set by the co-leader");
        c.check(sent);
        const std::optional<SGuildInfo> held = Held(id);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->sCustomData.sTagline, "Set by the co-leader");
        c.check(*held);
    }
}

// A clan that cannot be fetched, or a call refused at once, fails the change without an update being sent.
TEST_F(FreshGuildUpdateTest, AFailedFetchOrARefusedCallIsAFailedChange)
{
    const std::string known = guild->AddClan("Known Clan", kHost);
    const struct
    {
        const char *what;
        std::string id;
        bool online;
        bool answeredAtOnce;
    } cases[] = {
        {"an unknown clan", "5f00000000000000000000ff", true, false},
        {"offline", known, false, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        CFreshGuildUpdate update;
        int answers = 0;
        // Starts as true, so only the callback can turn it to false.
        bool success = true;
        // Start returns true even when offline: the failure is told through the callback, not
        // through the return value.
        ASSERT_TRUE(update.Start(&events, c.online, &files, c.id,
                                 [](SGuildInfo &clan) { clan.sCustomData.sTagline = "never sent"; },
                                 [&](const CUpdateGuildResultEvent &result, const SGuildInfo &) {
                                     ++answers;
                                     success = result.bSuccess;
                                 }));
        // Offline, the callback has already run inside Start. The unknown clan is turned down by
        // the service, so its answer needs the loop to run.
        if (!c.answeredAtOnce)
        {
            ASSERT_TRUE(client->RunUntil([&] { return answers > 0; }, [] { QXManager::Instance()->Update(0.0f); }));
        }
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(success);
        EXPECT_FALSE(update.IsBusy());
    }
    for (const SWebAPICall &call : Calls())
        EXPECT_NE(call.path, "/guild/update");
}
} // namespace FreshGuildUpdateTests
