/*
 * Runs the weekly leaderboard, clan war chest, ladder season and sign-up rewards as steps polled
 * with the frame time. A fetch starts from an id held in the profile, and its task is updated on
 * each call until it finishes or the wait grows too long. The outcome then opens a popup through
 * the host, or is reported and, where the fetch succeeded, marked as settled on the profile. The
 * three fetch tasks share one wait timer and one input blocker, which works because
 * FetchesMayStart refuses a weekly or ladder start while any task exists. The war chest fetch runs
 * inside the weekly one, after the leaderboard answer.
 */
#include "Game/UI/Screens/Menu/MainMenuRewards.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>

namespace
{
// Kind indexes, shared by the fetch task's entries and the profile's claimed marks. The world kind
// also decides whether the other weekly kinds can pay.
constexpr std::size_t kWorld = 2;
constexpr std::size_t kLadder = 3;
constexpr std::size_t kWarChestKind = 4;
// The war chest of the week awaiting its reward, named by its id.
constexpr std::int32_t kWarChestPeriod = 3;
constexpr const char *kLeaderboardRewardScreen = "LeaderboardRewardScreen";
constexpr const char *kWarChestRewardScreen = "GuildWarChestRewardScreen";
constexpr const char *kSignUpDescription = "Signup Reward";

void LogNamed(const AnalyticsEventBuilder &event) { QFAnalytics::Instance()->LogEvent(event, true, 0, 2); }

NLeaderboard::SLeaderboardResult RewardResultOf(const NLeaderboard::CLeaderboardFetchRewardsTask &task,
                                                std::size_t type)
{
    const NLeaderboard::SEntry entry = task.GetEntry(static_cast<std::uint32_t>(type));
    NLeaderboard::SLeaderboardResult result;
    result.id = entry.stats.QXID;
    result.score = entry.score;
    result.rank = entry.rank;
    result.banding = entry.banding;
    result.flag = entry.valid;
    return result;
}

// The award's medallions; 0 without an award.
std::uint64_t RewardMedallionsOf(const NLeaderboard::CLeaderboardFetchRewardsTask &task, std::size_t type)
{
    const SWeeklyAwardInfo *award = task.GetAward(static_cast<std::uint32_t>(type));
    // The sign is checked before the cast: -5 medallions would otherwise become a huge unsigned
    // number.
    return award != nullptr && award->medallions > 0 ? static_cast<std::uint64_t>(award->medallions) : 0;
}

bool KindOK(const NLeaderboard::CLeaderboardFetchRewardsTask &task, std::size_t type)
{
    return task.IsResultOK(static_cast<std::uint32_t>(type));
}

bool KindHasAward(const NLeaderboard::CLeaderboardFetchRewardsTask &task, std::size_t type)
{
    return task.GetAward(static_cast<std::uint32_t>(type)) != nullptr;
}
} // namespace

// Takes ownership of the host, which must not be null: the steps call it without a check.
CMainMenuRewards::CMainMenuRewards(std::unique_ptr<IMainMenuRewardsHost> host) : m_host(std::move(host)) {}

CMainMenuRewards::~CMainMenuRewards() = default;

// Reads the digits straight after the first colon and drops leading zeros through the number
// conversion: "lb:0042:x" gives "42", while "lb42" and "lb:x" give "0". The limit of 18 digits
// keeps std::stoll within range, so a longer run is cut instead of throwing.
std::string CMainMenuRewards::WeekNumber(const std::string &leaderboardID)
{
    const std::size_t colon = leaderboardID.find(':');
    std::string digits;
    for (std::size_t i = colon == std::string::npos ? leaderboardID.size() : colon + 1; i < leaderboardID.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(leaderboardID[i])) || digits.size() >= 18)
            break;
        digits.push_back(leaderboardID[i]);
    }
    return digits.empty() ? "0" : std::to_string(std::stoll(digits));
}

// Asks for the current leaderboard id until one is known. The timer also grows on frames that
// return early, so time spent waiting for the server clock counts towards the retry period.
void CMainMenuRewards::RefreshCurrentID(float frameSeconds)
{
    m_sinceCurrentIDRequest += frameSeconds;
    const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetCurrentLeaderboardInfo(m_host->GetPointers());
    if (info.success || m_leaderboardTask || !NLeaderboard::IsServerTimeSynced())
        return;
    // One request in flight, then at most one per retry period.
    if (info.requestPending || m_sinceCurrentIDRequest < kCurrentIDRetrySeconds)
        return;
    m_sinceCurrentIDRequest = 0.0f;
    NLeaderboard::UpdateCurrentID(m_host->GetPointers());
}

bool CMainMenuRewards::FetchesMayStart()
{
    // IsFetching covers the weekly, war chest and ladder tasks, so a new fetch cannot take over
    // the timer or blocker of a running one.
    return !IsFetching() && m_host->IsInitialProfileLoaded() && m_host->IsSessionOpen() && m_host->IsMenuQuiet();
}

void CMainMenuRewards::CloseBlocker()
{
    if (m_blocker != nullptr)
        m_host->CloseInputBlock(m_blocker);
    // Clearing the handle makes a second call do nothing.
    m_blocker = nullptr;
}

// Drops every task without marking or saving anything on the profile. The last requested ids are
// kept, so the same id is not fetched again on the next frame.
void CMainMenuRewards::GiveUp()
{
    QX_PRINT("Reward fetch gave no answer in %.0f s; the rewards stay due", static_cast<double>(kGiveUpSeconds));
    // Read before the resets below, which would lose which fetch was running and so which text to
    // show.
    const bool ladder = m_ladderTask != nullptr;
    m_leaderboardTask.reset();
    m_warChestTask.reset();
    m_ladderTask.reset();
    CloseBlocker();
    m_host->ShowAlert(kWaitingTitle, ladder ? kLadderWaitingText : kLeaderboardWaitingText);
}

// Returns true only when this call gave up; the tasks and the blocker are then gone and the caller
// must not use them. False means the wait goes on, as it still does at exactly 30 seconds.
bool CMainMenuRewards::WaitForFetch()
{
    if (m_waitSeconds > kGiveUpSeconds)
    {
        GiveUp();
        return true;
    }
    return false;
}

void CMainMenuRewards::PostLeaderboardReward(std::int32_t type, const NLeaderboard::SLeaderboardResult &result,
                                             std::uint64_t reward, const SWeeklyAwardInfo *award)
{
    // The band is copied because the callers drop the task that supplied the pointer soon after
    // posting. Without an award it stays empty, which tells the screen that nothing was won.
    std::optional<SWeeklyAwardInfo> band;
    if (award != nullptr)
        band = *award;
    m_host->PostPopup(std::make_unique<COpenMenuPopupEvent>(
        kLeaderboardRewardScreen, kPopupDepth, new SLeaderboardRewardScreenData(type, result, reward, band), false,
        true));
}

// Reports a kind for which no award goes to the reward screen, hence the fixed zeros for
// medallions and hasReward. The weekly step adds the current week; the ladder step does not.
void CMainMenuRewards::SendLeaderboardAward(const NLeaderboard::SLeaderboardResult &result,
                                            const std::string &leaderboard, const std::string &type, bool withWeek)
{
    AnalyticsEventBuilder event("leaderboardAward");
    event.AddAnalyticsString("score", std::to_string(result.score))
        .AddAnalyticsString("rank", std::to_string(result.rank))
        .AddAnalyticsString("banding", std::to_string(result.banding))
        .AddAnalyticsString("medallions", "0")
        .AddAnalyticsString("leaderboard", leaderboard);
    if (withWeek)
    {
        const std::string current = NLeaderboard::GetCurrentLeaderboardInfo(m_host->GetPointers()).leaderboardID;
        event.AddAnalyticsString("thisWeek", WeekNumber(current)).AddAnalyticsString("thisWeekID", current);
    }
    event.AddAnalyticsString("leaderboardType", type)
        .AddAnalyticsString("errorType", "eNone")
        .AddAnalyticsString("hasReward", "0");
    LogNamed(event);
}

// Moves through start, leaderboard answer, war chest answer and handling, returning early on each
// frame that still waits. The weekly result is held until the war chest is settled too, so both
// outcomes are handled in one pass and saved once.
void CMainMenuRewards::ProcessLeaderboardRewards(float frameSeconds)
{
    CPlayerProfileV1 *profile = m_host->GetProfile();
    if (profile == nullptr)
        return;
    RefreshCurrentID(frameSeconds);
    // A copy, so the handlers below keep the id even if marking rewards changes the profile's
    // field.
    const std::string awaited = profile->m_levels.LeaderboardAwaitingReward;
    if (!m_leaderboardTask && !m_warChestTask)
    {
        if (!FetchesMayStart() || awaited.empty() || awaited == m_lastLeaderboardRequest)
            return;
        // Remembered before the answer is known, so a failed or abandoned fetch does not start
        // again every frame.
        m_lastLeaderboardRequest = awaited;
        m_leaderboardTask = std::make_shared<NLeaderboard::CLeaderboardFetchRewardsTask>(m_host->GetPointers(), awaited);
        m_waitSeconds = 0.0f;
        m_blocker = m_host->OpenInputBlock(kLeaderboardFetchText);
        m_leaderboardTask->Start();
    }
    else
        m_waitSeconds += frameSeconds;

    if (m_leaderboardTask && !m_leaderboardTask->Update())
    {
        // At 12 seconds the slow text is shown; past 30 the fetch is given up. After giving up
        // there is no blocker left, so the text must not be set.
        if (!WaitForFetch() && m_waitSeconds > kSlowSeconds)
            m_host->SetInputBlockText(kSlowText);
        return;
    }
    // Entered once per fetch: either the war chest task now exists, or the function runs on to the
    // end and drops the leaderboard task. The wait timer is not restarted, so both fetches share
    // the same 30 seconds.
    if (m_leaderboardTask && !m_warChestTask)
    {
        const std::string guild = profile->GetGuildID();
        if (!guild.empty() && !profile->m_social.ProcessedWarChest)
        {
            // The task receives the addresses of these members, so values from an earlier week are
            // cleared first.
            m_warChestInfo = NGuild::SGuildInfo();
            m_warChestResult = NGuild::EError::ERR_GUILD_NO_ERROR;
            m_warChestTask = std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(
                m_host->GetPointers(), guild, m_host->GetUserID(), &m_clanMigrateFlag, &m_clanMigrateInfo,
                &m_warChestInfo, &m_warChestResult, kWarChestPeriod, awaited);
            m_warChestTask->Start();
        }
        else
            profile->SetWarChestRewardClaimed();
    }
    // Giving up here also drops the leaderboard answer that has already arrived, and those rewards
    // stay due.
    if (m_warChestTask && !m_warChestTask->Update())
    {
        if (!WaitForFetch() && m_waitSeconds > kSlowSeconds)
            m_host->SetInputBlockText(kSlowText);
        return;
    }
    // The blocker lies over everything, so it goes before the handlers open their popups.
    CloseBlocker();
    if (m_leaderboardTask)
        HandleWeeklyResults(*profile, awaited);
    if (m_warChestTask)
        HandleWarChestResult(*profile, awaited);
    m_host->SaveProfile();
}

void CMainMenuRewards::HandleWeeklyResults(CPlayerProfileV1 &profile, const std::string &awaited)
{
    const NLeaderboard::CLeaderboardFetchRewardsTask &task = *m_leaderboardTask;
    const bool worldQualifies = task.QualifiesForReward(NLeaderboard::EType::WORLD);
    for (std::size_t type = 0; type < NLeaderboard::kLeaderboardKindCount; ++type)
    {
        const std::uint32_t kind = static_cast<std::uint32_t>(type);
        // These two kinds are not paid by the weekly pass: the ladder and the war chest have their
        // own steps.
        if (type == kLadder || type == kWarChestKind)
        {
            profile.SetLeaderboardRewardClaimed(kind);
            continue;
        }
        if (profile.IsLeaderboardRewardClaimed(kind))
            continue;
        // A kind counts as fetched only when the world result arrived too, since the world entry
        // decides whether the player qualifies.
        const bool fetched = KindOK(task, type) && KindOK(task, kWorld);
        if (fetched && KindHasAward(task, type) && worldQualifies)
        {
            // The reward screen pays and marks the kind.
            PostLeaderboardReward(static_cast<std::int32_t>(type), RewardResultOf(task, type),
                                  RewardMedallionsOf(task, type), task.GetAward(kind));
            continue;
        }
        // Only a fetched kind is marked. A failed one is reported but stays unclaimed.
        if (fetched)
            profile.SetLeaderboardRewardClaimed(kind);
        SendLeaderboardAward(RewardResultOf(task, type), awaited, NLeaderboard::GetTypeName(static_cast<int>(type)),
                             true);
    }
    // Nothing was won. With all results in and a world score of, say, 120, the screen opens with
    // an empty result and no medallions; a world score of -1 opens nothing. If any result failed,
    // the alert appears instead.
    if (!(task.HasAnyAward() && worldQualifies))
    {
        if (task.AllResultsOK() && task.GetEntry(kWorld).score != -1)
            PostLeaderboardReward(static_cast<std::int32_t>(kWorld), NLeaderboard::SLeaderboardResult(), 0);
        else if (!task.AllResultsOK())
            m_host->ShowAlert(kWaitingTitle, kLeaderboardWaitingText);
    }
    // Comes last because task above is a reference into this object.
    m_leaderboardTask.reset();
}

// Opens the reward screen when the fetch succeeded, the player added keys or a hero bonus, and the
// tier level is at least 0. Any other outcome is reported to analytics.
void CMainMenuRewards::HandleWarChestResult(CPlayerProfileV1 &profile, const std::string &awaited)
{
    const NGuild::SWarChestInfo chest = m_warChestInfo.sWarChest;
    const bool contributed = chest.iPlayerKeys > 0 || chest.iPlayerHeroBonus > 0;
    if (m_warChestResult == 0 && contributed && chest.sCurrentTier.iLevel >= 0)
    {
        // The reward screen pays and marks the chest.
        m_host->PostPopup(std::make_unique<COpenMenuPopupEvent>(
            kWarChestRewardScreen, kPopupDepth, new SGuildWarChestRewardScreenData(chest), false, true));
    }
    else
    {
        // After a fetch error the chest stays unmarked, so its reward remains due.
        if (m_warChestResult == 0)
            profile.SetWarChestRewardClaimed();
        const std::string current = NLeaderboard::GetCurrentLeaderboardInfo(m_host->GetPointers()).leaderboardID;
        AnalyticsEventBuilder event("warchestAward");
        event.AddAnalyticsString("level", std::to_string(chest.sCurrentTier.iLevel))
            .AddAnalyticsString("keys", std::to_string(chest.iGuildKeys))
            .AddAnalyticsString("key_contrib", std::to_string(chest.iPlayerKeys))
            .AddAnalyticsString("hero", std::to_string(chest.iGuildHeroBonus))
            .AddAnalyticsString("hero_contrib", std::to_string(chest.iPlayerHeroBonus))
            .AddAnalyticsString("medallions_won", std::to_string(chest.iPlayerScore))
            .AddAnalyticsString("leaderboard", awaited)
            .AddAnalyticsString("thisWeek", WeekNumber(current))
            .AddAnalyticsString("thisWeekID", current)
            .AddAnalyticsString("errorType", NGuild::ErrorCodeToString(m_warChestResult))
            .AddAnalyticsString("hasReward", "0");
        LogNamed(event);
        // Explains the missing reward only where the clan reached a tier without the player's
        // help. A contributor whose clan has a tier level below 0 gets no alert.
        if (m_warChestResult == 0 && !contributed && chest.sCurrentTier.iLevel >= 0)
        {
            auto alert = std::make_unique<SAlertScreenData>(nullptr, kWarChestTitle, kWarChestText);
            alert->fScale = 1.35f;
            m_host->PostPopup(std::make_unique<COpenMenuPopupEvent>(CAlertScreen::kName, kPopupDepth,
                                                                    alert.release(), false, true));
        }
    }
    m_warChestTask.reset();
}

// Starts the fetch on one call and polls it from the next one on. Unlike the weekly step, it keeps
// its first blocker text for the whole wait.
void CMainMenuRewards::ProcessLadderRewards(float frameSeconds)
{
    CPlayerProfileV1 *profile = m_host->GetProfile();
    if (profile == nullptr)
        return;
    // A copy, because the report below needs the id after ClearPendingSeason has run.
    const NLadder::SLadderSeason season = profile->m_social.PendingSeason;
    if (m_ladderTask == nullptr)
    {
        if (season.Id.empty() || season.Banding.empty() || !FetchesMayStart() || season.Id == m_lastLadderRequest)
            return;
        m_lastLadderRequest = season.Id;
        m_ladderTask = std::make_shared<NLeaderboard::CLeaderboardFetchRewardsTask>(m_host->GetPointers(), season.Id);
        m_waitSeconds = 0.0f;
        m_blocker = m_host->OpenInputBlock(kLadderFetchText);
        m_ladderTask->Start();
        return;
    }
    if (!m_ladderTask->Update())
    {
        m_waitSeconds += frameSeconds;
        // The result can be ignored, as the step returns whether the wait goes on or was given up.
        WaitForFetch();
        return;
    }
    CloseBlocker();
    const NLeaderboard::CLeaderboardFetchRewardsTask &task = *m_ladderTask;
    const NLeaderboard::SLeaderboardResult result = RewardResultOf(task, kLadder);
    const bool qualifies = task.QualifiesForReward(NLeaderboard::EType::LADDER_RATING);
    if (!KindOK(task, kLadder) || !KindHasAward(task, kLadder) || result.score == -1 || !qualifies)
    {
        // The season is cleared only when the ladder result itself arrived; after a failed fetch
        // it stays pending.
        if (KindOK(task, kLadder))
            profile->ClearPendingSeason();
        SendLeaderboardAward(result, season.Id, "LADDER_RATING", false);
    }
    else
    {
        // The reward screen pays and clears the season.
        PostLeaderboardReward(static_cast<std::int32_t>(kLadder), result, RewardMedallionsOf(task, kLadder),
                              task.GetAward(static_cast<std::uint32_t>(kLadder)));
    }
    // Runs after the report above: a player with a score but no award still sees the screen, with
    // an empty result and 0 medallions.
    if (!(qualifies && task.HasAnyAward()))
    {
        if (task.AllResultsOK() && result.score != -1)
            PostLeaderboardReward(static_cast<std::int32_t>(kLadder), NLeaderboard::SLeaderboardResult(), 0);
        else if (!task.AllResultsOK())
            m_host->ShowAlert(kWaitingTitle, kLadderWaitingText);
    }
    m_ladderTask.reset();
    m_host->SaveProfile();
}

// With a session open, pays the sign-up medallions once to a player who has seen the nag. Without
// one, asks for the nag once the battle score reaches 100.
void CMainMenuRewards::ProcessSignupReward()
{
    CPlayerProfileV1 *profile = m_host->GetProfile();
    if (profile == nullptr)
        return;
    SProfileSocial &social = profile->m_social;
    if (m_host->IsSessionOpen())
    {
        if (social.HasSeenLinkNag && !social.HasReceivedLinkNagReward)
        {
            // The medallions and the received flag reach the file in the same save.
            profile->AddMedallions(kSignUpMedallions, kSignUpDescription, false);
            social.HasReceivedLinkNagReward = true;
            m_host->SaveProfile();
        }
        return;
    }
    if (!social.HasSeenLinkNag && !m_nagAsked && profile->GetBattleScore() >= kSignUpNagBattleScore)
    {
        // Limits the nag to one request per object, even while the profile does not yet show it as
        // seen.
        m_nagAsked = true;
        m_host->ShowSignUpNag();
    }
}
