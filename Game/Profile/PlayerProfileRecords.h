#pragma once

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/Badges/BadgeWinData.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

// The groups of values of play that the player profile keeps. Each group's default values are those of a
// fresh profile, so resetting a group is assigning it a new one. Comments name the document keys.

// One clan the player joined or asked to join. Times are server milliseconds.
struct SGuildMembership
{
    // {"id", "name", "joinMS", "pending", "leaveMS", "left"}, in this order.
    json_spirit::Object ToJSON() const;
    // Every key is optional: a missing one keeps the empty value. A key of the wrong type throws.
    static SGuildMembership FromJSON(const json_spirit::mObject &object);

    bool operator==(const SGuildMembership &) const = default;

    std::string id;
    std::string name;
    std::uint64_t joinMS = 0;
    std::uint64_t leaveMS = 0; // 0 while the membership stands
    bool pending = false;      // a request to join, not yet accepted
    bool left = false;
};

// An entry of the profile's clan history, as the clan screens call it.
using SGuildHistoryEntry = SGuildMembership;

namespace NLadder
{
// A ladder season ("CurrentSeason", "PendingSeason"); times are server milliseconds.
struct SLadderSeason
{
    bool operator==(const SLadderSeason &) const = default;

    std::string Name;
    std::string EventId;
    std::string Id;
    std::uint64_t StartTime = 0;
    std::uint64_t EndTime = 0;
    std::string Banding;
};
} // namespace NLadder

// "TowerUpgrades": the highest unlocked upgrade tier of one tower type.
struct STowerUpgrade
{
    bool operator==(const STowerUpgrade &) const = default;

    std::uint64_t towerType = 0;
    std::uint32_t tier = 0;
};

// "CurrentPlayedInfo": wins against one opponent.
struct SPlayedInfo
{
    bool operator==(const SPlayedInfo &) const = default;

    std::int32_t WinStreak = 0;
    std::int32_t WinTotal = 0;
};

// "AdTrackingData": when each ad and prompt was last shown (server milliseconds) and how often.
struct SAdTrackingData
{
    std::uint64_t GameStartTime = 0;
    float GameSpend = 0.0f; // whole currency units
    std::uint64_t TNInterstitial = 0;
    std::int32_t NInterstitial = 0;
    std::uint64_t TNPrompt = 9;
    std::int32_t NRewardedPrompts = 0;
    std::int32_t NRewardedSeen = 0;
    std::uint64_t TNBoxPrompt = 10;
    std::int32_t NBoxPrompts = 0;
    std::uint64_t TNCrossPromo = 11;
    std::int32_t NCrossPromo = 0;
    std::uint64_t TNSalePrompt = 12;
    std::int32_t NSalePrompts = 0;
    std::uint64_t TNNewsPopup = 8;
    std::uint64_t SpendAdjustment = 0; // milliseconds added to the interstitial and rewarded intervals
    std::uint64_t TLIAPSale = 0;
    std::uint64_t TLOfferwallPrompt = 13;
    std::int32_t NOfferwallPrompts = 0;
};

// "Levels": the counted currencies, the match counters and the leaderboard state, with the ledger's values
// that are not written.
struct SProfileLevels
{
    static constexpr std::size_t kLeaderboardRewardSlots = 10;

    std::uint64_t VornCore = 0; // battle score
    std::uint64_t Medallions = 0;
    std::uint64_t Energy = 20;
    std::uint64_t Played = 0;
    std::uint64_t PrivatePlayed = 0;
    std::uint64_t PrivatePlayedVeLO = 0;
    std::uint64_t LatestGameID = 0;
    std::uint64_t Wins = 0;
    std::uint64_t WinsCard = 0;
    std::uint64_t WinsStandard = 0;
    std::uint64_t Losses = 0;
    std::uint64_t LossesCard = 0;
    std::uint64_t LossesStandard = 0;
    std::uint64_t TournamentWins = 0;
    std::uint64_t TournamentWinsCard = 0;
    std::uint64_t TournamentWinsStandard = 0;
    std::uint64_t TournamentLosses = 0;
    std::uint64_t TournamentLossesCard = 0;
    std::uint64_t TournamentLossesStandard = 0;
    std::uint64_t WholeTournamentWins = 0;
    std::uint64_t WholeTournamentWinsCard = 0;
    std::uint64_t WholeTournamentWinsStandard = 0;
    std::uint64_t WholeTournamentLosses = 0;
    std::uint64_t WholeTournamentLossesCard = 0;
    std::uint64_t WholeTournamentLossesStandard = 0;
    std::uint64_t CurrentWinStreak = 0;
    std::uint64_t BestWinStreak = 0;
    std::uint64_t MedallionWinsWeekly = 0;
    std::uint64_t MedallionWinsTotal = 0;
    // The leaderboard-id text of the current-leaderboard record.
    std::string CurrentLeaderboard;
    std::string LeaderboardAwaitingReward;
    std::string LeaderboardCountryCode;
    std::string LeaderboardAwaitingRewardCountryCode;
    std::int32_t Avatar = 0;
    bool UseSocialAvatar = true;
    std::array<bool, kLeaderboardRewardSlots> ProcessedLeaderboardRewards{};

    // Not written.
    std::uint64_t maxEnergy = 20;
    // "CurrentWinStreak" as a loss ended it, so that a provisional loss can be taken back.
    std::uint64_t previousWinStreak = 0;
    // The description of the last grant flagged as a purchase; sent with the next spend.
    std::string recentEnergyPurchase = "NONE";
    std::string recentMedallionPurchase = "NONE";
};

// "Items": one-use towers, device switches, energy recharge, premiums and offers seen.
struct SProfileItems
{
    std::map<std::uint64_t, std::int32_t> TowerInventory; // tower type flag -> count
    std::string ZorbDecal;
    bool MusicOn = true;
    bool SFXOn = true;
    bool SeenAgeGate = false;
    bool SeenCMP = false;       // consent asked; carried by "local.settings" only
    std::int64_t SyncClock = 0; // seconds since 1970, derived from the age given at the age gate
    bool RecordingOn = true;
    bool AudioCommentaryOn = false;
    bool FaceCamCommentaryOn = false;
    std::int32_t PushNoteSettingInt = 0;
    std::uint64_t EnergyRechargeBaseTime = 0; // server seconds
    std::uint64_t EnergyRechargeRate = 900;   // seconds per energy point
    // Not written: the interval is divided by it while "PowerCell" is owned.
    std::uint64_t powerCellDivisor = 3;
    bool ShowAds = true;
    bool NewDecals = false;
    bool NewStoreContent = false;
    std::set<std::string> Premiums;
    std::string StreamID;                    // the integrity digest
    std::set<std::string> OfferSeen_Initial; // also holds the event markers
    std::set<std::string> OfferSeen_24HRemain;
};

// "Unlocks": tower types and tiers, decals, new items and what was shown; and the skins.
struct SProfileUnlocks
{
    std::vector<std::uint64_t> Towers; // tower type flags, in unlock order, each once
    std::vector<STowerUpgrade> TowerUpgrades;
    std::set<std::string> Decals;
    std::set<std::string> DecalBundles;
    // Bundles whose purchase is under way, by name, with the decals that were on offer.
    std::map<std::string, std::vector<std::string>> pendingDecalBundles;
    std::map<std::string, std::vector<std::int32_t>> New; // category -> item ids, each once
    std::int32_t TipsSeen = 0;
    std::vector<std::string> SentAchievementData;
    std::vector<std::string> ViewedScreenHelp;
    std::vector<std::string> ViewedRuleSet;
    bool HasBoughtXPMultiplier = false;
    bool HasSeenXpMultUpsell = false;
    std::vector<std::string> ProfileSkinUnlocks;
    std::string ProfileSkin;
    std::vector<std::string> ProjectileSkinUnlocks;
    std::string ProjectileSkin;
    std::vector<std::string> TowerSkinUnlocks;
    std::vector<std::string> ActiveTowerSkins;
};

// "AchievementAndScoreTracking" and "AchievementProgressObject".
struct SProfileTracking
{
    std::uint64_t QuickPlayBattlesWon = 0;
    std::map<eGameType, std::uint64_t> QuickPlayBattlesWonByType;
    std::map<eGameType, std::uint64_t> QuickPlayBattlesLostByType;
    std::uint64_t QuickPlayBattlesWonInRow = 0;
    std::uint64_t QuickplayMaxBattlesWonInRow = 0;
    std::uint64_t BattlesWon = 0;
    std::uint64_t BattlesLostInRow = 0;
    std::uint64_t BattlesWonAgainstLowerScore = 0;
    std::uint64_t BattlesWonAgainstHigherScore = 0;
    std::uint64_t BattlesWonWithRandomLoadout = 0;
    std::uint64_t BattlesWonUsingDecals = 0;
    std::uint64_t BattlesSinceAd = 0;
    std::uint64_t BattlesSinceSignInPrompt = 0;
    std::uint64_t SignInPromptCount = 0;
    std::uint64_t TotalZorbsSent = 0;
    std::uint64_t TotalZorbsPopped = 0; // on the local side, over every match
    std::uint64_t TimesUsedBoosts = 0;
    bool AttemptedAccountCreation = false;
    std::map<std::string, float> AchievementProgress; // achievement id -> percent
};

// "NewFeatures" to "PubSubStamps". Times are server milliseconds unless noted.
struct SProfileFeatures
{
    std::map<std::string, bool> NewFeatures;                     // feature id -> seen
    std::map<std::string, std::uint64_t> TimeLimitItemFirstSeen; // item id -> server seconds
    std::uint64_t LastDailySpin = 0;
    std::uint64_t DailySpins = 0;
    std::uint64_t SpinSeed = 0; // 0 while no spin is in progress
    std::uint64_t LastSpinAdTokenAddTime = 0;
    std::uint64_t SpinAdTokens = 0;
    std::uint64_t LastFreeClubEntry = 0;
    std::uint64_t FreeClubRoomEntries = 0;
    std::map<std::string, std::int32_t> ArenaTickets;
    std::map<std::string, std::uint64_t> PubSubStamps; // channel -> stamp
};

// The open tokens one open-tournament entry charged. failed: the join failed and its refund is owed; refunded:
// the refund was credited (under a change id made from the key, so a credit repeated after a crash pays once).
struct SOpenEntryCharge
{
    std::uint64_t amount = 0;
    bool failed = false;
    bool refunded = false;

    bool operator==(const SOpenEntryCharge &) const = default;
};

// "QXGifts" to "XpLastDecline": opponents, ads, spend, cards, chat packs, clans, tournaments and the rest.
struct SProfileSocial
{
    static constexpr std::size_t kWeeklyRewardSlots = 10;

    std::string PlayerName;                    // the name shown to other players, before masking
    std::vector<SGiftData> QXGifts;            // received and not yet accepted, oldest first
    std::vector<std::int32_t> PlayedOpponents; // hashes of opponent ids, this leaderboard period
    std::map<std::string, SPlayedInfo> CurrentPlayedInfo;
    SAdTrackingData AdTrackingData;
    std::vector<std::int32_t> ProviderLinkTries;
    std::map<std::uint64_t, std::uint64_t> Badges; // legacy badge number -> count
    std::vector<SBadgeWinData> BadgesList;         // one per (id, country code), in badge order
    SBadgeWinData BadgeFeatured;                   // empty id: none
    std::int64_t AdTimerNextTime = 0;
    std::uint64_t SpendConsumableInCents = 0;
    std::uint64_t SpendNonConsumableInCents = 0;
    std::uint64_t PurchaseCount = 0;
    bool RequiresStartingMedallions = true;
    std::uint8_t MatchIDAppend = 0;
    std::array<std::string, kWeeklyRewardSlots> CurrentWeeklyRewards;
    std::array<std::string, kWeeklyRewardSlots> PreviousWeeklyRewards;
    std::int32_t NewsContentHash = 0;
    NLadder::SLadderSeason CurrentSeason;
    NLadder::SLadderSeason PendingSeason;
    std::vector<std::string> AttemptedPurchases;
    std::vector<std::string> CompletedPurchases;
    std::vector<std::vector<std::string>> BattleCardDecks; // "" is an empty position
    std::int32_t CurrentBattleCardDeck = 0;
    std::map<std::string, std::uint32_t> CardUnlockProgress;
    std::vector<std::string> UnlockedCards;
    std::vector<std::string> NewCards;
    std::vector<std::string> SeenUnlockPopupCards;
    std::uint64_t LastPromoPopupTime = 0;
    std::string LastPromoPopupCard;
    std::vector<std::int32_t> ChatPacks {0}; // pack numbers in the order obtained; pack 0 is always owned
    std::uint32_t CannedChatEmoteUse = 0;
    bool HasSeenChatPackAd = false;
    std::deque<SGuildMembership> Guilds; // newest first
    bool GuildTOC = false;
    bool ChatEnabled = false;
    bool ProcessedWarChest = false;
    std::int32_t WarChestHeroSpend = 0;
    std::vector<std::string> UnlockedGuildSymbolComponents;
    std::vector<std::string> Following;
    bool HasSeenLinkNag = false;
    bool HasReceivedLinkNagReward = false;
    std::vector<std::string> LikedReplayMatchIDs;
    std::vector<std::string> ChallengeRewardsReceived;
    std::string ActiveTournamentID;
    std::uint64_t TournamentLastViewedTimestamp = 0;
    std::string ActiveOpenTournamentID;
    std::uint64_t OpenTournamentLastViewedTimestamp = 0;
    std::uint64_t TournamentInboxLastReadTimestamp = 0;
    bool DAD = false;
    std::int32_t Age = 0; // as the signed-in account reports it
    std::int32_t XpInventory = 0;
    std::int32_t XpGames = 0;
    std::uint64_t XpLastWatch = 0;
    std::uint64_t XpLastRefresh = 0;
    std::int32_t XpDeclinedGames = 0;
    std::uint64_t XpLastDecline = 0;
    // Purchase transactions whose content was granted; saved in the same write as the grant.
    std::set<std::string> GrantedPurchaseTransactions;
    // Match ids of lobbies whose early end was settled, oldest first; saved in the same write as the settlement.
    std::vector<std::string> SettledLobbyEnds;
    // Match ids (game ids offline) whose end-of-match reward was granted, oldest first; saved in the same write
    // as the reward.
    std::vector<std::string> RewardedMatches;
    // Wins in a row per room name; a loss sets an existing entry to 0.
    std::map<std::string, std::uint32_t> RoomWinStreaks;
    // What each open-tournament entry charged, by (open id, entry window start).
    std::map<std::pair<std::string, std::uint64_t>, SOpenEntryCharge> OpenEntryCharges;
};

// "DeviceSpecificSave": kept beside the profile file, never uploaded.
struct SProfileDevice
{
    std::int32_t PushNotePromptCount = 0;
    bool RegisteredPushNotes = false;
};
