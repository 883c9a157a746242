/*
 * Drives the open-tournament manager with a temporary game bundle and a loopback web API, and
 * checks its answers about the current open and its refunds of failed joins. Each manager listens
 * on the bundle's event manager, so one FailJoin() reaches all managers alive at that moment.
 * Refund state lives in two places: the entry charge in the profile, with its failed and refunded
 * marks, and the bank's pending updates, each under a change id. Restart() reads both back from
 * their files, which shows what survives a run that stopped halfway. Cases that need a fresh
 * bundle call TearDown() and then SetUp() themselves.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"

#include "Game/App/ProfileSyncGame.h"

#include "Game/Definitions/Data/BankData.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OpenManagerTest
{
const std::string kSecret = "5A2FFD9128953CB8";
constexpr int kLive = 3;
constexpr const char *kUser = "u1";
constexpr const char *kViewPath = "/tournament/season/open/view";
constexpr const char *kPendingFile = "bank.pending";

// One season "S1" with two opens; O1's windows overlap, the second costing nothing.
constexpr const char *kSeasons = R"([
{"type": "zwqy_qxseason", "id": "S1", "start": 1000, "end": 90000, "rewards": [],
 "metadata": {"season_theme": {"theme_name": "alpha"},
  "opens": [
   {"id": "O1", "startTime": 1000, "endTime": 50000, "stages": [{"maxPlayerCount": 64}],
    "stagedEntry": [{"startTime": 2000, "endTime": 4000, "percent": 50, "cost": 2},
                    {"startTime": 3000, "endTime": 5000, "percent": 50}],
    "prizeTiers": [{"name": "champion", "bandTournament": 1, "bandRound": 2, "prizeNames": []},
                   {"name": "finalist", "bandTournament": 2, "bandRound": 1, "prizeNames": []}]},
   {"id": "O2", "startTime": 50000, "endTime": 90000, "stages": [{"maxPlayerCount": 8}],
    "stagedEntry": [{"startTime": 50000, "endTime": 60000, "percent": 100, "cost": 5}]}]}},
{"type": "zwqy_qxseason", "id": "S2", "start": 1000, "end": 90000, "rewards": [],
 "metadata": {"season_theme": {"theme_name": "beta"},
  "opens": [{"id": "O3", "startTime": 1000, "endTime": 9000, "stages": []}]}}
])";

// Counts events of one type and leaves both the event and the bool reference as they were.
template <typename T> struct SCounter : public CObserver<T>
{
    void HandleEvent(T *, bool &) override { ++count; }
    int count = 0;
};

// The game's bundle over a temporary folder, its web-API client against the loopback's open-tournament calls,
// signed in as u1, with the two seasons above.
class TournamentOpenManager : public ::testing::Test
{
protected:
    // Can run several times within one test, so whatever it creates must be released or cleared
    // again in TearDown().
    void SetUp() override
    {
        m_game = std::make_unique<ProfileSyncTests::CSyncGame>();
        // The managers under test are the only ones listening: the game's own is let go.
        Pointers()->m_pOpenTournamentManager.reset();
        m_client = std::make_unique<CLoopbackClient>(kSecret, kLive);
        ASSERT_TRUE(m_client->trusted);
        m_tournament = std::make_unique<CLoopbackTournament>(m_client->api);
        m_tournament->AddSession(std::string("session-") + kUser, kUser);
        m_tournament->AddSeason("S1", "O1", 64);
        // Uses the same kSecret and kLive that the loopback client was built with, so both ends
        // agree on them.
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        ProfileSyncTests::CSyncGame::SignIn(kUser);
        Profile().EnableSaving();
        json_spirit::mValue events;
        ASSERT_TRUE(json_spirit::read(kSeasons, events));
        // The event list must be filled before the season data is updated from it; otherwise no
        // open such as "O1" could be found.
        m_events.LoadSpecialEventList(events);
        Pointers()->m_pTournamentSeasonData->UpdateFromEvents(&m_events);
        // The file lies in the bundle's folder, so a bank created by Restart() can be given the
        // same one and find the earlier credits.
        Bank().SetPendingFile(&m_game->Files(), kPendingFile);
        m_views.Subscribe(Pointers()->m_pEventManager);
    }
    void TearDown() override
    {
        // The counter outlives m_game, so it lets go of the event manager before the bundle is
        // destroyed.
        m_views.Subscribe(nullptr);
        // The banks write their pending files on threads of their own: done before the files they write go.
        for (CBankData *bank : {Pointers()->m_pBankData[0], m_bundleBank, m_restartedBank.get()})
            if (bank != nullptr)
                bank->FinishSaving();
        // The slot holds a raw pointer. It gets the bundle's own bank back before the restarted
        // bank is freed, or the bundle would be left with a dangling pointer.
        if (m_bundleBank != nullptr)
            Pointers()->m_pBankData[0] = m_bundleBank;
        // Null means "not restarted yet" to Restart(), which matters when SetUp() follows in the
        // same test.
        m_bundleBank = nullptr;
        m_restartedBank.reset();
        // The servers stop (their threads joined) before the calls they serve go: a request still in flight
        // would otherwise reach a deleted service.
        m_client.reset();
        m_tournament.reset();
        m_game.reset();
    }

    CGameSystemPointers *Pointers() { return m_game->Pointers(); }
    CPlayerProfileV1 &Profile() { return m_game->Profile(); }
    CBankData &Bank() { return *Pointers()->m_pBankData[0]; }
    // The starting balance is not fixed here, so the tests compare this with a value taken just
    // before the step they check.
    std::int32_t Tokens() { return Bank().GetCurrency(CTournamentOpenManager::kOpenWallet, CTournamentOpenManager::kOpenCurrency); }

    std::size_t ViewCalls() const
    {
        std::size_t views = 0;
        for (const SWebAPICall &call : m_client->api.GetCalls())
            views += call.path == kViewPath ? 1 : 0;
        return views;
    }
    // The save second is forgotten twice: first so that this save is not put off, then so that the
    // next save, made by the code under test within the same second, is not put off either.
    void SaveProfile()
    {
        CPlayerProfileV1::ForgetLastSaveSecond();
        Profile().MarkDirty();
        ASSERT_TRUE(Profile().Save(&m_game->Files(), {}));
        CPlayerProfileV1::ForgetLastSaveSecond();
    }
    // A new run: the profile and a new bank read back from their files.
    void Restart()
    {
        // The program ends: the bank's writes are done first, as at its exit.
        Bank().FinishSaving();
        CPlayerProfileV1::ForgetLastSaveSecond();
        Profile().LoadFromCurrentDirectory(&m_game->Files(), true);
        // Only the first restart remembers the bundle's bank. On a second one the slot holds the
        // previous restarted bank, which the next statement destroys.
        if (m_bundleBank == nullptr)
            m_bundleBank = Pointers()->m_pBankData[0];
        m_restartedBank = std::make_unique<CBankData>(false);
        // The slot must be repointed right after the assignment above, which on a second restart
        // has just freed the bank it pointed to.
        Pointers()->m_pBankData[0] = m_restartedBank.get();
        Bank().SetPendingFile(&m_game->Files(), kPendingFile);
    }
    // Counts instead of answering yes or no, so that a refund entered twice shows up as 2.
    std::size_t PendingRefunds(const std::string &openId, std::uint64_t windowStart)
    {
        std::size_t found = 0;
        for (const CBankData::SUpdate &update : Bank().GetPendingUpdates())
            found += update.changeId == CTournamentOpenManager::RefundChangeId(openId, windowStart) ? 1 : 0;
        return found;
    }
    // The join answer of a charge recorded under that entry window: an error, or a refusal without one.
    void FailJoin(std::uint64_t chargeWindowStart, bool refused = false)
    {
        auto *event = new Tournament::JoinOpenResultEvent();
        // The event only stores the address of this local, so it has to be handled before
        // FailJoin() returns. The balance checks that directly follow a FailJoin() rely on the
        // same immediate delivery.
        const QXError error(3, "full", "ERR_TOURNAMENT_SEASON_FULL", "", 200);
        event->m_error = refused ? nullptr : &error;
        event->m_openId = "O1";
        event->m_seasonId = "S1";
        event->m_chargeWindowStart = chargeWindowStart;
        Pointers()->m_pEventManager->SendEvent(event);
    }
    // Constructing a manager is enough to settle refunds left over from an earlier run, which is
    // why some tests call this and drop the result.
    std::shared_ptr<CTournamentOpenManager> Manager() { return std::make_shared<CTournamentOpenManager>(Pointers()); }

    // Not reset by TearDown(), so message counts add up over the whole test, even across repeated
    // SetUp() calls.
    CLogCapture m_log;
    CSpecialEvents m_events;
    SCounter<Tournament::ViewOpenResultEvent> m_views;
    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
    std::unique_ptr<CLoopbackClient> m_client;
    std::unique_ptr<CLoopbackTournament> m_tournament;
    // The bank of a restarted run stands in for the bundle's own while the test lives.
    CBankData *m_bundleBank = nullptr;
    // Owns the bank that the slot in the game pointers refers to after Restart(); null before
    // that.
    std::unique_ptr<CBankData> m_restartedBank;
};

TEST_F(TournamentOpenManager, AnswersAsItsOpenAndViewSay)
{
    std::shared_ptr<CTournamentOpenManager> manager = Manager();
    ASSERT_TRUE(manager->SetCurrentTournament("O1"));
    // The view arrives through the loopback server after SetCurrentTournament() has returned, so
    // the client is run until the manager reports it.
    ASSERT_TRUE(m_client->RunUntil([&] { return manager->IsViewLoaded(); }));
    EXPECT_EQ(manager->GetOpenView().stages.size(), 1u);
    const std::size_t views = ViewCalls();

    struct Case
    {
        const char *name;
        std::function<void()> check;
    };
    // The cases share one manager and run in this order. The last two take "O1" away as the
    // current open, so a case that needs it must stand before them.
    const Case cases[] = {
        {"the current id again sends nothing",
         [&] {
             EXPECT_TRUE(manager->SetCurrentTournament("O1"));
             EXPECT_EQ(ViewCalls(), views);
         }},
        {"window bounds are exclusive",
         [&] {
             // The windows are 2000 to 4000 and 3000 to 5000. At 2000 the first has not begun, at
             // 2001 it has, and at 5000 the second is over; a default entry with start 0 means
             // that no window is open.
             EXPECT_EQ(manager->GetCurrentEntry(2000).startTime, 0u);
             EXPECT_EQ(manager->GetCurrentEntry(2001).startTime, 2000u);
             EXPECT_EQ(manager->GetCurrentEntry(5000).startTime, 0u);
             // The next entry must start strictly later than the given time: at 2000 that is the
             // window from 3000, and at 3000 nothing is left.
             EXPECT_EQ(manager->GetNextEntry(2000).startTime, 3000u);
             EXPECT_EQ(manager->GetNextEntry(3000).startTime, 0u);
         }},
        {"of two windows holding the time the later start wins",
         [&] { EXPECT_EQ(manager->GetCurrentEntry(3500).startTime, 3000u); }},
        {"a band beyond every tier gives the tier count and no prizes",
         [&] {
             // Bands are ordered by tournament, then round, and the first tier not yet passed
             // wins. The tiers end at (1, 2) and (2, 1): (1, 1) falls in tier 0, (1, 3) is past
             // the first and falls in tier 1, and (3, 0) is past both and gives 2, the tier count.
             EXPECT_EQ(manager->GetPrizeTierIndex(1, 1), 0u);
             EXPECT_EQ(manager->GetPrizeTierIndex(1, 3), 1u);
             EXPECT_EQ(manager->GetPrizeTierIndex(3, 0), 2u);
             EXPECT_TRUE(manager->GetPrizesForBand(3, 0).empty());
             EXPECT_EQ(manager->GetPrizeTierName(1), "finalist");
             EXPECT_EQ(manager->GetPrizeTierName(2), "");
         }},
        {"an empty tournament id is all bits set",
         [&] {
             // Index 0 belongs to a real tournament, "O1-1", so the answer for no tournament has
             // to be a value that cannot be mistaken for it.
             EXPECT_EQ(manager->GetTournamentIndex(""), ~std::uint64_t {0});
             EXPECT_EQ(manager->GetTournamentIndex("O1-1"), 0u);
             EXPECT_FALSE(manager->IsTournamentInOpen("nowhere"));
         }},
        {"a stale view result of another open is ignored",
         [&] {
             // The result is marked successful and names the right season, so the open id is the
             // reason it must be dropped.
             const Tournament::SOpenViewData before = manager->GetOpenView();
             auto *stale = new Tournament::ViewOpenResultEvent();
             stale->m_success = true;
             stale->m_data.openId = "O2";
             stale->m_data.seasonId = "S1";
             stale->m_data.players = {"someone"};
             Pointers()->m_pEventManager->SendEvent(stale);
             EXPECT_EQ(manager->GetOpenView(), before);
         }},
        {"an unknown id answers false and leaves no current open",
         [&] {
             // A failed switch also clears the previous choice: nothing of "O1", its season or its
             // theme may remain readable.
             EXPECT_FALSE(manager->SetCurrentTournament("nothing"));
             EXPECT_EQ(manager->GetCurrentTournamentId(), "");
             EXPECT_EQ(manager->GetCurrentSeason().id, "");
             EXPECT_EQ(manager->GetThemeUIName(), "");
         }},
        {"a season with an open without stages is unusable",
         [&] { EXPECT_FALSE(manager->SetCurrentTournament("O3")); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST_F(TournamentOpenManager, AFailedJoinWithThreeManagersRefundsTheChargeOnce)
{
    Profile().RecordOpenEntryCharge("O1", 2000, 2);
    SaveProfile();
    const std::int32_t before = Tokens();
    // All three receive the same answer, as when several screens each hold a manager.
    std::vector<std::shared_ptr<CTournamentOpenManager>> managers = {Manager(), Manager(), Manager()};
    for (const auto &manager : managers)
        ASSERT_TRUE(manager->SetCurrentTournament("O1"));
    CPlayerProfileV1::ForgetLastSaveSecond();
    FailJoin(2000);
    EXPECT_EQ(Tokens(), before + 2);
    EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
    // The first manager to handle the answer pays and marks the charge; the other two find the
    // mark and only log, hence 2 messages and a single credit of 2.
    EXPECT_EQ(m_log.Count("was refunded before"), 2u);
    // The next frame writes the mark a save within the same second put off.
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(Profile().SaveIfDirty(&m_game->Files(), {}));
    Restart();
    // Looked up in the reloaded profile, so both marks are known to have reached the file.
    const SOpenEntryCharge *charge = Profile().FindOpenEntryCharge("O1", 2000);
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->failed);
    EXPECT_TRUE(charge->refunded);
    EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
    Manager();
    EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
}

TEST_F(TournamentOpenManager, ARunStoppedBeforeTheCreditPaysOnTheNextRunAndNeverTwice)
{
    struct Case
    {
        const char *name;
        bool creditMade; // the bank had taken the credit when the run stopped
    };
    const Case cases[] = {{"stopped after the failure was recorded", false}, {"stopped after the credit", true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a new bundle; otherwise the second would find the charge and the
        // credit of the first.
        TearDown();
        SetUp();
        Profile().RecordOpenEntryCharge("O1", 2000, 2);
        // Set by hand to leave what a run leaves behind when it stops after recording the failure
        // but before marking the refund.
        Profile().FindOpenEntryCharge("O1", 2000)->failed = true;
        SaveProfile();
        if (c.creditMade)
        {
            // The credit uses the change id the manager itself derives for this charge, which is
            // how the next run can recognise that it was already made.
            ASSERT_TRUE(Bank().AddCurrencyOnce(CTournamentOpenManager::kOpenWallet, CTournamentOpenManager::kOpenCurrency,
                                               2, CTournamentOpenManager::RefundChangeId("O1", 2000)));
        }
        Restart();
        // Checked before a manager exists: the reloaded bank holds the credit only if it was made.
        // Afterwards both cases must end at one entry, with the balance rising by 2 in the first
        // and by 0 in the second.
        EXPECT_EQ(PendingRefunds("O1", 2000), c.creditMade ? 1u : 0u);
        const std::int32_t before = Tokens();
        Manager();
        EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
        EXPECT_EQ(Tokens(), before + (c.creditMade ? 0 : 2));
        Restart();
        ASSERT_NE(Profile().FindOpenEntryCharge("O1", 2000), nullptr);
        // The test does not save the profile after creating the manager, so a mark read back here
        // was written by the manager's own save.
        EXPECT_TRUE(Profile().FindOpenEntryCharge("O1", 2000)->refunded);
        Manager();
        EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
    }
}

TEST_F(TournamentOpenManager, AnEntryWithoutACostCreditsNothing)
{
    std::shared_ptr<CTournamentOpenManager> manager = Manager();
    ASSERT_TRUE(manager->SetCurrentTournament("O1"));
    Profile().RecordOpenEntryCharge("O1", 3000, 0);
    const std::int32_t before = Tokens();
    FailJoin(3000);
    // No charge is recorded under 4500, although that time lies inside the window starting at
    // 3000: a charge is looked up by its exact window start. A missing charge and one of 0 are
    // logged alike.
    FailJoin(4500);
    EXPECT_EQ(Tokens(), before);
    EXPECT_EQ(m_log.Count("charged nothing"), 2u);
}

// The failed join's charge is found by the window it was recorded under, whatever window is open when the answer
// comes; a charge of another window (a join that succeeded) is left alone.
TEST_F(TournamentOpenManager, AFailedJoinIsRefundedByItsOwnChargeAcrossAWindowChange)
{
    struct Case
    {
        const char *name;
        bool refused; // answered without an error, as not successful
    };
    const Case cases[] = {{"an error", false}, {"a refusal", true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::shared_ptr<CTournamentOpenManager> manager = Manager();
        ASSERT_TRUE(manager->SetCurrentTournament("O1"));
        // Charges of both windows on file; the later one's join succeeded.
        Profile().RecordOpenEntryCharge("O1", 2000, 2);
        // The amounts differ on purpose: refunding the wrong charge would add 7, and refunding
        // both would add 9, instead of the expected 2.
        Profile().RecordOpenEntryCharge("O1", 3000, 7);
        SaveProfile();
        const std::int32_t before = Tokens();
        FailJoin(2000, c.refused);
        EXPECT_EQ(Tokens(), before + 2);
        EXPECT_EQ(PendingRefunds("O1", 2000), 1u);
        EXPECT_EQ(PendingRefunds("O1", 3000), 0u);
        ASSERT_NE(Profile().FindOpenEntryCharge("O1", 3000), nullptr);
        EXPECT_FALSE(Profile().FindOpenEntryCharge("O1", 3000)->failed);
        // The same answer again pays nothing more.
        FailJoin(2000, c.refused);
        EXPECT_EQ(Tokens(), before + 2);
    }
}
} // namespace OpenManagerTest
