/*
 * Checks what a lobby costs and pays through CLobbyEntryLedger: the charges on entry, the energy
 * spent while waiting, and the refund or settlement when the match ends early. The fixture builds
 * a saved profile, a room and a lobby, and MakeLedger joins them to callbacks that record ladder
 * scores and tokens in vectors. A typical test sets rules and balances, calls EnterLobby, perhaps
 * SpendEnergy, then ApplyEarlyEnd, and compares the profile, the lobby and the recorded calls.
 * Profile and lobby outlive a ledger, so building a second ledger over them plays the part of a
 * restart.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyEntryLedger.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "IO/File/IFile.h"
#include "Platform/Shared/SharedConstants.h"
#include "LobbyProfileSupport.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace lobby_ledger_test
{
using eFault = CFaultFileIO::eFault;

using CLedgerProfile = lobby_test::CSavingProfile;
using lobby_test::LoadSavingProfile;
using lobby_test::NewSavingProfile;

// Analytics events of the test by name, with their values.
struct SLedgerAnalytics
{
    // The sink keeps this object's address inside a shared analytics instance, so the recorder
    // must stay where it was built, and the destructor has to remove the sink before events is
    // gone. Events sent before construction are not seen, so it is built ahead of the ledger calls
    // under test.
    SLedgerAnalytics()
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { events.emplace_back(event.GetName(), event.GetValues()); });
    }
    ~SLedgerAnalytics() { QFAnalytics::Instance()->SetEventSink(nullptr); }

    // Searches in order of arrival and returns the first match, so with several events of one name
    // it reads the earliest that has the key. A missing event or key gives a visible text that
    // fails the comparison instead of looking like a real value.
    std::string Value(const std::string &name, const std::string &key) const
    {
        for (const auto &[eventName, values] : events)
            if (eventName == name)
                for (const auto &[k, v] : values)
                    if (k == key)
                        return v;
        return "<none>";
    }
    std::size_t Count(const std::string &name) const
    {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [&](const auto &event) { return event.first == name; }));
    }

    // Repeated events stay as separate entries in sending order, which Count relies on to show
    // that something was sent exactly once.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> events;
};

using tScore = std::tuple<std::uint32_t, std::int64_t, std::int32_t, std::string>;

// A saved profile with 100 energy and 500 medallions in an arena room of entry 50 and payout 120, and the
// lobby of match "M1" against "opp" (player 1).
class CLobbyEntryLedgerTest : public ::testing::Test
{
protected:
    // Besides running before each test, this is called by hand for each table case. It replaces
    // the profile and restores the opponent's 300 medallions and the two quit rules, but leaves
    // entryCharged, watchedAd, tournament, m_scores and m_tokens as they are, so a loop that
    // depends on those must reset them itself.
    void SetUp() override
    {
        m_profile = NewSavingProfile();
        m_profile->MarkValid();
        m_profile->EnableSaving();
        m_profile->m_levels.Energy = 100;
        m_profile->m_levels.Medallions = 500;
        m_room.name = "Arena1";
        m_room.gameMode = 2;
        m_room.entryCost = 50;
        m_room.payout = 120;
        m_room.tokens = 4;
        m_lobby.opponentIndex = 1;
        m_lobby.matchData.matchId = "M1";
        m_lobby.players[1].stats.QXID = "opp";
        m_lobby.players[1].medallions = 300;
        m_rules.m_values.costToQuit = 0;
        m_rules.m_values.awardLossOnQuit = false;
        // The last save second is kept for the class, not for one profile, and a save within that
        // second is put off. Without this call the Save below could be refused because an earlier
        // case saved a moment ago.
        CPlayerProfileV1::ForgetLastSaveSecond();
        m_profile->MarkDirty();
        ASSERT_TRUE(m_profile->Save(&m_files, nullptr));
    }

    // The profile is a parameter so that a test can also put a ledger over one read back from
    // disk. The ledger receives plain pointers and callbacks bound to this fixture, so it must be
    // gone before SetUp replaces m_profile; the loops keep it local to one pass.
    std::unique_ptr<CLobbyEntryLedger> MakeLedger(CPlayerProfileV1 *profile)
    {
        SLobbyLedgerSystems systems;
        systems.profile = profile;
        systems.fileIO = &m_files;
        systems.submitScore = [this](std::uint32_t kind, std::int64_t score, std::int32_t submit,
                                     const std::string &season) { m_scores.emplace_back(kind, score, submit, season); };
        // Looks at m_season when the ledger asks, not when the ledger is built. The 2.0 scales
        // ladder scores: an entry of 50 is submitted as 100 and a payout of 120 as 240.
        systems.activeLadderSeason = [this]() -> std::optional<SLobbyLadderSeason>
        {
            if (!m_season)
                return std::nullopt;
            return SLobbyLadderSeason{"S9", 2.0f};
        };
        // Room, amount and reason become one string, so a single comparison with "Arena1 4 lobby
        // forfeit" checks all three.
        systems.awardOpenTokens = [this](std::int32_t amount, const std::string &room, const std::string &reason)
        { m_tokens.push_back(room + " " + std::to_string(amount) + " " + reason); };
        return std::make_unique<CLobbyEntryLedger>(systems, m_lobby, &m_rules, &m_room, m_random);
    }

    // Saves and LoadSavingProfile both go through this object, which lets a test compare what
    // reached the file with what is in memory.
    CFaultFileIO m_files;
    std::unique_ptr<CLedgerProfile> m_profile;
    RoomInfo m_room;
    SLobbyData m_lobby{nullptr, nullptr};
    CLobbyRules m_rules{SLobbyRulesInfo{}};
    std::mt19937 m_random{7};
    bool m_season = true;
    std::vector<tScore> m_scores;
    std::vector<std::string> m_tokens;
};
} // namespace lobby_ledger_test

using namespace lobby_ledger_test;

// The quit cost is 30 but the player has 20, so the hold is capped at min(30, 20) = 20 and the
// profile drops to 0. Held energy still counts as available, and SpendEnergy draws on it when the
// profile has none left.
TEST_F(CLobbyEntryLedgerTest, HeldQuitEnergyStillPaysForLobbyActions)
{
    m_rules.m_values.costToQuit = 30;
    m_profile->m_levels.Energy = 20;
    m_room.entryCost = 0;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    EXPECT_EQ(ledger->GetHeldQuitEnergy(), 20);
    EXPECT_EQ(m_profile->GetEnergy(), 0u);
    EXPECT_EQ(ledger->GetAvailableEnergy(), 20);

    CLogCapture log;
    // A spend is all or nothing: 25 exceeds the 20 available, so the held amount is not touched.
    EXPECT_FALSE(ledger->SpendEnergy(25, "Spy", true));
    EXPECT_TRUE(log.Contains("CLobbyScreen::SpendEnergy() failed - tried to spend 25 energy, only had 20"));
    EXPECT_EQ(ledger->GetAvailableEnergy(), 20);

    EXPECT_TRUE(ledger->SpendEnergy(20, "Spy", true));
    EXPECT_EQ(ledger->GetHeldQuitEnergyUsed(), 20);
    EXPECT_EQ(ledger->GetRefundableEnergySpent(), 20);
    EXPECT_EQ(m_profile->GetEnergy(), 0u);
    EXPECT_EQ(ledger->GetAvailableEnergy(), 0);

    // The first release succeeds even though the whole hold was used up, and it closes the hold,
    // so the second one reports false.
    EXPECT_TRUE(ledger->ReleaseHeldQuitEnergy(true)) << "entering the match";
    EXPECT_EQ(m_profile->GetEnergy(), 0u) << "nothing is left to give back";
    EXPECT_FALSE(ledger->ReleaseHeldQuitEnergy(true));
}

// Holding 10 and spending 5 leaves 100 - 10 - 5 = 85, because the spend comes out of the profile
// while that has energy, not out of the hold. The profile must stay dirty after the refused save,
// or SaveIfDirty would have nothing to write and the file would miss the spend.
TEST_F(CLobbyEntryLedgerTest, ASpendWhoseSaveIsRefusedThatSecondIsWrittenByTheNextSave)
{
    m_rules.m_values.costToQuit = 10;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    ASSERT_TRUE(ledger->SpendEnergy(5, "Spy", true));
    EXPECT_TRUE(m_profile->IsDirty()) << "a second save in the same second waits";
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(m_profile->SaveIfDirty(&m_files, nullptr));
    EXPECT_EQ(LoadSavingProfile(m_files)->GetEnergy(), 85u);
}

// Taken literally, holding -5 would hand the player 5 energy. The ledger treats a negative cost as
// no cost, so the full 100 remain.
TEST_F(CLobbyEntryLedgerTest, ANegativeQuitCostHoldsNothing)
{
    m_rules.m_values.costToQuit = -5;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    EXPECT_EQ(ledger->GetHeldQuitEnergy(), 0);
    EXPECT_EQ(m_profile->GetEnergy(), 100u);
}

// The cases fix the precedence: an advertisement is used before a ticket, and a ticket before
// medallions. A tournament entry also uses up a ticket but is reported as "tournament". When
// medallions pay, 500 - 50 = 450 remain.
TEST_F(CLobbyEntryLedgerTest, TheEntryIsPaidByTicketAdvertisementOrMedallions)
{
    struct Case
    {
        const char *name;
        std::int32_t tickets;
        bool watchedAd, tournament;
        const char *method;
        std::uint64_t medallions;
        std::int32_t ticketsAfter;
        bool usedTicket;
    };
    const Case cases[] = {
        {"medallions", 0, false, false, "medallions", 450, 0, false},
        {"ticket", 2, false, false, "ticket", 500, 1, true},
        {"advertisement charges nothing and keeps the ticket", 2, true, false, "ad", 500, 2, false},
        {"tournament with a ticket", 1, false, true, "tournament", 500, 0, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.tickets != 0)
            m_profile->AddArenaTickets("Arena1", c.tickets);
        m_lobby.watchedAd = c.watchedAd;
        m_lobby.entryCharged = false;
        m_lobby.tournament = {};
        if (c.tournament)
        {
            m_lobby.tournament.id = "T";
            m_lobby.tournament.creator = "C";
            m_lobby.tournament.rules.maxPlayers = 8;
            m_lobby.tournament.rules.mapsPerGame = 1;
        }
        SLedgerAnalytics analytics;
        const auto ledger = MakeLedger(m_profile.get());
        ledger->EnterLobby();
        // The second call must change nothing, because entryCharged is already set. Charging again
        // would leave the opponent at 200 instead of 300 - 50 = 250 and send a second enterLobby
        // event.
        ledger->EnterLobby();
        EXPECT_EQ(m_profile->m_levels.Medallions, c.medallions);
        EXPECT_EQ(m_profile->GetArenaTickets("Arena1"), c.ticketsAfter);
        EXPECT_EQ(m_lobby.usedEntryTicket, c.usedTicket);
        EXPECT_TRUE(m_lobby.entryCharged);
        EXPECT_EQ(m_lobby.players[1].medallions, 250) << "both players pay the entry";
        EXPECT_EQ(analytics.Count("enterLobby"), 1u);
        EXPECT_EQ(analytics.Value("enterLobby", "entry_method"), c.method);
        EXPECT_EQ(analytics.Value("enterLobby", "tickets_remaining"), std::to_string(c.ticketsAfter));
        EXPECT_EQ(analytics.Value("enterLobby", "game_mode"), "Arena");
        EXPECT_EQ(GetPresenceInfo()->state, "Pre-Game Lobby");
        EXPECT_EQ(GetPresenceInfo()->smallImageKey, "");
    }
}

// The one expected score is the entry fee times the season factor, 50 x 2.0 = 100. Entering also
// records the opponent as played in a private match but not in a public one, and that record is
// what turns the next private meeting into a repeat.
TEST_F(CLobbyEntryLedgerTest, TheLadderScoresOnlyAFirstMeetingOutsideRematchesAndTournaments)
{
    struct Case
    {
        const char *name;
        bool isPrivate, metBefore, season;
        std::int32_t rematches;
        std::vector<tScore> scores;
    };
    const std::vector<tScore> entry{{3u, 100, 3, "S9"}};
    const Case cases[] = {
        {"public match", false, false, true, 0, entry},
        {"first private match", true, false, true, 0, entry},
        {"repeat private opponent", true, true, true, 0, {}},
        {"rematch", false, false, true, 1, {}},
        {"no season", false, false, false, 0, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        m_scores.clear();
        m_lobby.entryCharged = false;
        m_lobby.isPrivate = c.isPrivate;
        m_season = c.season;
        m_lobby.players[1].rematchCounters = {c.rematches, 0};
        if (c.metBefore)
            m_profile->AddPlayedOpponent("opp");
        MakeLedger(m_profile.get())->EnterLobby();
        EXPECT_EQ(m_scores, c.scores);
        EXPECT_EQ(m_profile->HasPlayedOpponent("opp"), c.isPrivate);
    }
}

// Energy falls to 100 - 10 - 5 - 2 = 83, and the forfeit returns all 17, whichever flag the spend
// was given. With the win rule off no win and no power XP are booked, yet the payout, the ladder
// scores and the tokens still arrive.
TEST_F(CLobbyEntryLedgerTest, AnOpponentForfeitRefundsAndPaysButWithoutTheWinRuleBooksNoWin)
{
    m_rules.m_values.costToQuit = 10;
    m_rules.m_values.awardLossOnQuit = true;
    m_rules.m_values.awardWinOnOpponentQuit = false;
    const std::uint64_t lossesBefore = m_profile->m_levels.Losses;
    const std::uint64_t winsBefore = m_profile->m_levels.Wins;
    SLedgerAnalytics analytics;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    EXPECT_EQ(m_profile->m_levels.Losses, lossesBefore + 1);
    ASSERT_TRUE(ledger->SpendEnergy(5, "Spy", true));
    ASSERT_TRUE(ledger->SpendEnergy(2, "Map Skip", false));
    EXPECT_EQ(m_profile->GetEnergy(), 83u);

    ledger->ApplyEarlyEnd(true);
    EXPECT_EQ(m_profile->GetEnergy(), 100u) << "held and spent energy come back";
    EXPECT_EQ(m_profile->m_levels.Losses, lossesBefore) << "the provisional loss is taken back";
    EXPECT_EQ(m_profile->m_levels.Medallions, 500u - 50u + 120u);
    EXPECT_EQ(m_profile->m_levels.Wins, winsBefore);
    EXPECT_EQ(analytics.Count("earnedPowerXP"), 0u);
    // The first score stems from the entry (50 x 2.0) and the second from the payout (120 x 2.0),
    // while the last two carry the unscaled 120. Comparing whole vectors fixes the order of
    // submission as well.
    EXPECT_EQ(m_scores,
              (std::vector<tScore>{{3u, 100, 3, "S9"}, {3u, 240, 2, "S9"}, {2u, 120, 2, ""}, {1u, 120, 2, ""}}));
    EXPECT_EQ(m_tokens, (std::vector<std::string>{"Arena1 4 lobby forfeit"}));
    EXPECT_FALSE(ledger->IsTemporaryLossRecorded());
}

// The opponent's figure goes 300 - 50 = 250 on entry and 250 + 120 = 370 when the local player
// leaves. The local player gets back neither the 10 held energy nor the 50 medallions.
TEST_F(CLobbyEntryLedgerTest, ALocalQuitCreditsTheOpponentAndKeepsTheCharges)
{
    m_rules.m_values.costToQuit = 10;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    EXPECT_EQ(m_lobby.players[1].medallions, 250);
    ledger->ApplyEarlyEnd(false);
    EXPECT_EQ(m_lobby.players[1].medallions, 370);
    EXPECT_EQ(m_profile->GetEnergy(), 90u);
    EXPECT_EQ(m_profile->m_levels.Medallions, 450u);
}

// The test does not set awardWinOnOpponentQuit, so it depends on the default rules switching the
// win on.
TEST_F(CLobbyEntryLedgerTest, AForfeitWithTheWinRuleAwardsAWinAndPowerXP)
{
    m_room.powerXPWin[RoomInfo::kXP_Universal] = SPowerXPGain(10, 0, 0);
    m_room.powerXPWin[RoomInfo::kXP_Track] = SPowerXPGain(4, 0, 0);
    // This bonus doubles the universal gain from 10 to 20 and lasts for one award, which is why
    // the bonus list is empty at the end.
    m_profile->m_powerTrees.AddXPBonus({2.0f, 1});
    const std::int64_t universalBefore = m_profile->m_powerTrees.GetUniversalXP();
    SLedgerAnalytics analytics;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    ledger->ApplyEarlyEnd(true);
    EXPECT_EQ(m_profile->m_powerTrees.GetUniversalXP(), universalBefore + 20);
    EXPECT_EQ(analytics.Count("earnedPowerXP"), 4u);
    EXPECT_EQ(analytics.Value("earnedPowerXP", "multiplier"), "2");
    EXPECT_TRUE(m_profile->m_powerTrees.GetXPBonuses().empty());
}

// The opponent is recorded before entry, so the match is a repeat from the start and neither the
// entry nor the forfeit submits a score.
TEST_F(CLobbyEntryLedgerTest, ARepeatPrivateOpponentForfeitsWithoutLadderOrPowerXP)
{
    m_lobby.isPrivate = true;
    m_profile->AddPlayedOpponent("opp");
    SLedgerAnalytics analytics;
    const auto ledger = MakeLedger(m_profile.get());
    ledger->EnterLobby();
    ledger->ApplyEarlyEnd(true);
    EXPECT_TRUE(m_scores.empty());
    EXPECT_TRUE(m_tokens.empty());
    EXPECT_EQ(analytics.Count("earnedPowerXP"), 0u);
    EXPECT_EQ(m_profile->m_levels.Medallions, 500u - 50u + 120u) << "the payout itself is still paid";
}

// Entry and end run on different ledgers, since the charge is remembered in m_lobby rather than in
// the ledger. The first end brings 500 - 50 + 120 = 570 and records M1 in the profile, and that
// record stops the later ones. ForgetLastSaveSecond is not called here, so the settlement has to
// reach the file even shortly after another save.
TEST_F(CLobbyEntryLedgerTest, ARepeatedEarlyEndPaysOnceEvenAfterARestart)
{
    MakeLedger(m_profile.get())->EnterLobby();
    const auto ledger = MakeLedger(m_profile.get());
    ledger->ApplyEarlyEnd(true);
    ledger->ApplyEarlyEnd(true);
    EXPECT_EQ(m_profile->m_levels.Medallions, 570u);

    // The same match's end once more, in a new lobby over the profile read back from disk.
    auto reloaded = LoadSavingProfile(m_files);
    ASSERT_TRUE(reloaded->IsValid());
    EXPECT_EQ(reloaded->m_levels.Medallions, 570u);
    EXPECT_TRUE(reloaded->IsLobbyEndSettled("M1"));
    // The lobby is made to look like one with a paid entry, which leaves the record of M1 in the
    // reloaded profile to stop the payout.
    m_lobby.entryCharged = true;
    MakeLedger(reloaded.get())->ApplyEarlyEnd(true);
    EXPECT_EQ(reloaded->m_levels.Medallions, 570u);
}

// With no id there is nothing to record a settlement under, so a repeat could not be recognised.
// The ledger therefore pays neither side, and the entry fee stays charged: 500 - 50 = 450.
TEST_F(CLobbyEntryLedgerTest, AMatchWithoutAnIdIsNeverSettled)
{
    m_lobby.matchData.matchId.clear();
    MakeLedger(m_profile.get())->EnterLobby();
    EXPECT_EQ(m_profile->m_levels.Medallions, 450u);
    CLogCapture log;
    for (int restart = 0; restart < 2; ++restart)
    {
        m_lobby.entryCharged = true;
        MakeLedger(m_profile.get())->ApplyEarlyEnd(true);
    }
    EXPECT_EQ(m_profile->m_levels.Medallions, 450u) << "no payout that a restart would pay again";
    EXPECT_EQ(m_lobby.players[1].medallions, 250);
    EXPECT_EQ(log.Count("Lobby early end refused: the match has no id"), 2u) << log.Text();
}

// The boundary is "at least the fee": 49 is refused, while exactly 50 is accepted and leaves 0. A
// ticket or an advertisement skips the balance check, so 10 medallions stay 10. A refusal must
// come before every other effect, including the energy hold, the provisional loss and the
// opponent's charge.
TEST_F(CLobbyEntryLedgerTest, AMedallionEntryThePlayerCannotPayIsRefusedWithNothingCharged)
{
    struct Case
    {
        const char *name;
        std::uint64_t medallions;
        std::int32_t tickets;
        bool watchedAd;
        bool entered;
        std::uint64_t medallionsAfter;
    };
    const Case cases[] = {
        {"49 of 50", 49, 0, false, false, 49},
        {"none", 0, 0, false, false, 0},
        {"exactly the fee", 50, 0, false, true, 0},
        {"short but with a ticket", 10, 1, false, true, 10},
        {"short but an advertisement paid", 10, 0, true, true, 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // These two rules have to be set after SetUp, which puts them back to 0 and false.
        m_rules.m_values.costToQuit = 30;
        m_rules.m_values.awardLossOnQuit = true;
        m_profile->m_levels.Medallions = c.medallions;
        if (c.tickets != 0)
            m_profile->AddArenaTickets("Arena1", c.tickets);
        m_lobby.watchedAd = c.watchedAd;
        m_lobby.entryCharged = false;
        CLogCapture log;
        const auto ledger = MakeLedger(m_profile.get());
        EXPECT_EQ(ledger->EnterLobby(), c.entered);
        EXPECT_EQ(m_lobby.entryCharged, c.entered);
        EXPECT_EQ(m_profile->m_levels.Medallions, c.medallionsAfter);
        EXPECT_EQ(m_profile->m_levels.Energy, c.entered ? 70u : 100u) << "the quit energy is held only on entry";
        EXPECT_EQ(ledger->IsTemporaryLossRecorded(), c.entered);
        EXPECT_EQ(m_lobby.players[1].medallions, c.entered ? 250 : 300);
        EXPECT_EQ(log.Count("Lobby entry refused"), c.entered ? 0u : 1u) << log.Text();
    }
}

// A run without faults counts the file steps of one settlement, then the loop replays the scene
// and cuts the power at each step in turn. Whichever step is hit, the file must still load and
// hold either 450 without the record or 570 with it.
TEST_F(CLobbyEntryLedgerTest, APowerCutDuringTheSettlementKeepsPayoutAndRecordTogether)
{
    MakeLedger(m_profile.get())->EnterLobby();
    CPlayerProfileV1::ForgetLastSaveSecond();
    m_files.StartCounting();
    MakeLedger(m_profile.get())->ApplyEarlyEnd(true);
    const int steps = m_files.StepCount();
    // With zero steps the loop would not run and the test would pass without checking anything.
    ASSERT_GT(steps, 0);
    const std::string settledFile = m_files.Contents("Profile.save");
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        SetUp();
        m_lobby.entryCharged = false;
        MakeLedger(m_profile.get())->EnterLobby();
        // Keeps the replay in line with the counted run: a save in the same second as an earlier
        // one could be put off, and the step numbers would no longer match.
        CPlayerProfileV1::ForgetLastSaveSecond();
        m_files.StartCounting();
        m_files.Arm(step, eFault::PowerCut);
        MakeLedger(m_profile.get())->ApplyEarlyEnd(true);
        // The fault is taken away before the reload, so reading back and settling again run on
        // working files.
        m_files.Disarm();
        auto reloaded = LoadSavingProfile(m_files);
        ASSERT_TRUE(reloaded->IsValid());
        const bool settled = reloaded->IsLobbyEndSettled("M1");
        EXPECT_EQ(reloaded->m_levels.Medallions, settled ? 570u : 450u) << "payout and record are one write";
        // Settling again after the restart pays exactly once in all.
        CPlayerProfileV1::ForgetLastSaveSecond();
        // From here both outcomes must meet: an unsettled profile goes 450 + 120 = 570, and a
        // settled one stays at 570.
        m_lobby.entryCharged = true;
        MakeLedger(reloaded.get())->ApplyEarlyEnd(true);
        EXPECT_EQ(reloaded->m_levels.Medallions, 570u);
    }
}
