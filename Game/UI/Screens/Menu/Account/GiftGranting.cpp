// The grant of the first queued gift: every kind it holds, once, recorded in the profile before it leaves.
#include "Game/UI/Screens/Menu/Account/GiftScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/Decals/DecalList.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace GiftGranting
{
// Passed to LogEvent as the batch of the "ConsumeGift" event.
constexpr unsigned kBackEndBatch = 2;
// One set bit, bit 34, names the tower that a DavoZovere gift puts in the inventory. The 1ull
// makes the shift 64 bits wide; a plain 32-bit 1 could not be shifted that far.
constexpr std::uint64_t kRobotFarmerTower = 1ull << 34;
constexpr const char *kStoreScreen = "Store";
constexpr const char *kChristmasSkin = "ChristmasRodaReraru";
// The text after the colon repeats kChristmasSkin, so a change to one name has to be made in both.
constexpr const char *kChristmasStorePage = "Category_customisation:ChristmasRodaReraru";

// A count that grants: positive and at most the cap. Anything else is reported and grants nothing.
bool Allowed(const char *kind, std::int64_t count, std::int64_t cap)
{
    // Zero is turned down without a message, because a key can be set and still carry nothing.
    // Only a negative count is worth a log line.
    if (count <= 0)
    {
        if (count < 0)
            QX_PRINT("Gift kind %s refused: a negative count %lld", kind, static_cast<long long>(count));
        return false;
    }
    // A count over the cap is refused whole, not trimmed to it: with a cap of 100, 100 is granted
    // in full and 101 grants nothing.
    if (count > cap)
    {
        QX_PRINT("Gift kind %s refused: %lld is above its cap %lld", kind, static_cast<long long>(count),
                 static_cast<long long>(cap));
        return false;
    }
    return true;
}

// The unsigned counterpart of Allowed, for amounts that cannot be negative: zero is refused
// silently, a value above the cap is refused with a message, and the cap itself still passes.
bool AllowedAmount(const char *kind, std::uint64_t amount, std::uint64_t cap)
{
    if (amount == 0)
        return false;
    if (amount > cap)
    {
        QX_PRINT("Gift kind %s refused: %llu is above its cap %llu", kind, static_cast<unsigned long long>(amount),
                 static_cast<unsigned long long>(cap));
        return false;
    }
    return true;
}

// Takes over the event on both paths: it goes to the event manager, or is deleted here when there
// is none. Callers can therefore pass a fresh new and must not touch the pointer afterwards.
void Send(CGameSystemPointers *pointers, IEvent *event)
{
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
        pointers->m_pEventManager->SendEvent(event);
    else
        delete event;
}

// Keeps the unlock lists free of duplicates and in the order things were gained, so receiving the
// same name twice leaves the list unchanged.
void AppendOnce(std::vector<std::string> &list, const std::string &name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// Reports both flags because they can differ: a gift whose id does not match is valid 0, yet
// consumed 1 when the settings let invalid gifts through.
void ReportConsumed(const SGiftData &gift, bool valid, bool consumed)
{
    // The computed digest is never sent: it would be a valid id for any altered gift.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("ConsumeGift")
                                          .AddAnalyticsString("id", gift.id)
                                          .AddAnalyticsUInt64("timestamp", gift.timestamp)
                                          .AddAnalyticsInt("valid", valid ? 1 : 0)
                                          .AddAnalyticsInt("consumed", consumed ? 1 : 0),
                                      true, eCategory_Global, kBackEndBatch);
}

// Every kind the gift holds, in the grant order; leaderboard records are collected, not sent.
void Grant(CGameSystemPointers *pointers, CPlayerProfileV1 &profile, const SGiftData &gift,
           std::vector<NLeaderboard::SLeaderboardRecord> &submissions)
{
    using Gifting::Settings;
    // The same source text goes with the balance, win and loss changes below, so the profile is
    // told that they came from a gift.
    const std::string source = CGiftScreen::kSourceText;
    // Tells whether the gift carried the key at all. Each kind is tested for this first and for a
    // usable value second, so a field left at its default grants nothing.
    const auto set = [&gift](const char *key) { return gift.IsSet(key); };

    if (set("Medallions") && Allowed("Medallions", gift.medallions, Settings::kMaxMedallions))
    {
        profile.AddMedallions(static_cast<std::uint64_t>(gift.medallions), source, false);
        // The event carries the new balance, not the amount given, so it has to be built after
        // AddMedallions. Energy below follows the same order.
        Send(pointers, new CMedallionsUpdated(profile.GetMedallions()));
    }
    if (set("Energy") && Allowed("Energy", gift.energy, Settings::kMaxEnergy))
    {
        profile.AddEnergy(static_cast<std::uint64_t>(gift.energy), source, false);
        Send(pointers, new CEnergyUpdated(profile.GetEnergy()));
    }
    if (set("LossRemoval") && Allowed("LossRemoval", gift.lossRemoval, Settings::kMaxCount))
    {
        // The cast to unsigned is sound only because Allowed has already turned away negative
        // counts; without that check, -1 would become 4294967295. The other casts of counts in
        // this function rely on the same check.
        profile.RemoveLosses(static_cast<std::uint32_t>(gift.lossRemoval), source, eGameType_Assault);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("VornCore") && Allowed("VornCore", gift.battleScore, Settings::kMaxCount))
    {
        profile.AddBattleScore(static_cast<std::uint64_t>(gift.battleScore), source);
        Send(pointers, new CVornCoreUpdated());
    }
    if (set("Losses") && Allowed("Losses", gift.losses, Settings::kMaxCount))
    {
        profile.AddLosses(static_cast<std::uint32_t>(gift.losses), source, eGameType_Assault, false);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("Wins") && Allowed("Wins", gift.wins, Settings::kMaxCount))
    {
        profile.AddWins(static_cast<std::uint32_t>(gift.wins), source, eGameType_Assault, false, false);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("RemoveAds") && gift.removeAds != 0)
    {
        // Both records are changed: the flag that shows adverts and the premium entry for their
        // removal.
        profile.m_items.ShowAds = false;
        profile.SetPremium("RemoveAdverts", true);
    }
    if (set("ClubAccess") && gift.clubAccess != 0)
        profile.SetClubRoomEntryPremium(true);
    // Adds to the entries already held, whereas ClubAccess above switches on a lasting premium.
    if (set("ClubDailyAccess") && Allowed("ClubDailyAccess", gift.clubDailyAccess, Settings::kMaxCount))
        profile.m_features.FreeClubRoomEntries += static_cast<std::uint64_t>(gift.clubDailyAccess);
    if (set("DeckSlot") && Allowed("DeckSlot", gift.deckSlot, Settings::kMaxCount))
    {
        // Surplus slots past the most decks a profile holds are lost.
        for (std::int32_t slot = 0; slot < gift.deckSlot && profile.GetNumDecks() < CPlayerProfileV1::kMaxDecks;
             ++slot)
        {
            // Each deck added sends its own event, so a gift of 3 slots to a profile with room for
            // 2 adds two decks and sends two events.
            profile.AddDeck();
            Send(pointers, new CDeckPurchased());
        }
    }
    if (set("BadgeID") && set("BadgeType") && set("BadgeCC") && set("BadgeRank") && set("BadgeScore") &&
        gift.badge.count != 0)
    {
        // FillFromAward writes into the badge, so it works on a copy and the gift stays as it
        // arrived. When it returns false, the badge part of the gift is passed over.
        SBadgeWinData badge = gift.badge;
        if (NBadges::FillFromAward(badge, profile.m_levels.LeaderboardCountryCode, pointers))
        {
            // Zero was ruled out above, so a count below 1 is negative here and takes the badge
            // away: -1 removes, 1 adds.
            if (badge.count < 1)
                profile.RemoveBadge(badge);
            else
                profile.AddBadge(badge);
        }
    }
    // The name is looked up first, so a card that the card list does not know is never written
    // into the profile.
    if (set("Card") && !gift.card.empty() && pointers->m_pBattleCardList != nullptr &&
        pointers->m_pBattleCardList->GetInfo(gift.card, false) != nullptr)
    {
        profile.UnlockCard(gift.card);
        profile.SetCardNew(gift.card, true);
    }
    if (set("LossesCard") && Allowed("LossesCard", gift.lossesCard, Settings::kMaxCount))
    {
        // Same steps as the plain Losses kind, but booked under the card battle game type, which
        // keeps the two records apart.
        profile.AddLosses(static_cast<std::uint32_t>(gift.lossesCard), source, eGameType_CardBattle, false);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("WinsCard") && Allowed("WinsCard", gift.winsCard, Settings::kMaxCount))
    {
        profile.AddWins(static_cast<std::uint32_t>(gift.winsCard), source, eGameType_CardBattle, false, false);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("LossRemovalCard") && Allowed("LossRemovalCard", gift.lossRemovalCard, Settings::kMaxCount))
    {
        profile.RemoveLosses(static_cast<std::uint32_t>(gift.lossRemovalCard), source, eGameType_CardBattle);
        Send(pointers, new CWinsLossesUpdatedEvent());
    }
    if (set("VORNSpin") && Allowed("VORNSpin", gift.vornSpin, Settings::kMaxCount))
        profile.m_features.DailySpins += static_cast<std::uint64_t>(gift.vornSpin);
    // Clearing the time of the last daily spin resets the spin timer; the number of spins held is
    // not touched.
    if (set("VORNSpinReset") && gift.vornSpinReset > 0)
        profile.m_features.LastDailySpin = 0;
    if (set("ChatPack") && !gift.chatPack.empty() && pointers->m_pCannedChatList != nullptr)
    {
        if (const SChatPackInfo *pack = pointers->m_pCannedChatList->GetInfo(gift.chatPack, false))
        {
            // The profile stores packs by their index and not by name, while the premium entry
            // below uses the name. The search before the push keeps a pack that is already owned
            // from being listed twice.
            const auto number = static_cast<std::int32_t>(pack->index);
            std::vector<std::int32_t> &packs = profile.m_social.ChatPacks;
            if (std::find(packs.begin(), packs.end(), number) == packs.end())
                packs.push_back(number);
            profile.SetPremium("ChatPack_" + gift.chatPack, true);
        }
    }
    if (set("TowerSkin") && !gift.towerSkin.empty() && pointers->m_pTowerSkinList != nullptr)
    {
        if (const SProjectileSkinInfo *skin = pointers->m_pTowerSkinList->GetInfo(gift.towerSkin, false))
        {
            // Every skin of the group is switched off before the gifted one is switched on, so one
            // skin of the group ends up active. Run after the activation, this loop would switch
            // the gifted skin off again if the group lists it.
            for (const SProjectileSkinInfo *other : pointers->m_pTowerSkinList->GetSkinsInGroup(skin->group))
                if (other != nullptr)
                    profile.SetTowerSkinActive(other->id, false);
            profile.UnlockTowerSkin(gift.towerSkin);
            profile.SetTowerSkinActive(gift.towerSkin, true);
            // This one skin also sends a simulated menu button press that names the store screen
            // and the skin's own page.
            if (gift.towerSkin == kChristmasSkin)
                Send(pointers, new CSimulateMenuButtonPressEvent(kStoreScreen, kChristmasStorePage));
        }
    }
    if (set("ProjectileSkin") && !gift.projectileSkin.empty() && pointers->m_pProjectileSkinList != nullptr &&
        pointers->m_pProjectileSkinList->GetInfo(gift.projectileSkin, false) != nullptr)
        profile.UnlockProjectileSkin(gift.projectileSkin);
    if (set("ZorbDecal") && !gift.zorbDecal.empty())
        profile.AddDecal(gift.zorbDecal);
    if (set("ZorbDecalBundle") && !gift.zorbDecalBundle.empty())
    {
        // The bundle is recorded under its own name, then each decal in it is added singly. A
        // bundle missing from the decal list yields no names, so only the bundle entry is
        // recorded.
        profile.AddDecalBundle(gift.zorbDecalBundle);
        for (const std::string &decal : CGiftScreen::GetDecalBundleNames(pointers, gift.zorbDecalBundle))
            profile.AddDecal(decal);
    }
    // Keys are not kept in the profile: they become a guild score worth keys times medallions per
    // key, so at a rate of 100, 3 keys would add 300. Both factors are widened to 64 bits before
    // the multiplication so that it cannot overflow 32 bits.
    if (set("Keys") && Allowed("Keys", gift.keysReward, Settings::kMaxCount))
        submissions.emplace_back(NLeaderboard::kKind_GuildOverall,
                                 static_cast<std::int64_t>(gift.keysReward) *
                                     static_cast<std::int64_t>(NGuild::SSettings::GetMedallionsPerKey()),
                                 std::string(), std::string(), NLeaderboard::ESetModifier::INCREMENT);
    if (set("WarchestMult") && gift.warchestMult != 0.0f)
    {
        // Worked out in double so that the range can be checked before the conversion to an
        // integer; converting a NaN, infinite or oversized value would be undefined. The
        // conversion drops the fraction, so 12.7 is submitted as 12.
        const double amount =
            static_cast<double>(gift.warchestMult) * 10.0 * static_cast<double>(NGuild::SSettings::USCentToMultiplier);
        if (std::isfinite(amount) && amount > 0.0 && amount <= static_cast<double>(Settings::kMaxCount))
            submissions.emplace_back(static_cast<std::int32_t>(NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND),
                                     static_cast<std::int64_t>(static_cast<std::uint64_t>(amount)), std::string(),
                                     std::string(), NLeaderboard::ESetModifier::INCREMENT);
        else
            QX_PRINT("Gift kind WarchestMult refused: the multiplier %f is out of range", gift.warchestMult);
    }
    if (set("ProfileSkin") && !gift.profileSkin.empty())
        AppendOnce(profile.m_unlocks.ProfileSkinUnlocks, gift.profileSkin);
    if (set("GuildSymbol") && !gift.guildSymbol.empty())
        AppendOnce(profile.m_social.UnlockedGuildSymbolComponents, gift.guildSymbol);
    // The sign decides: a positive value turns chat on, a negative one turns it off, and zero
    // leaves the setting alone.
    if (set("ChatAccess") && gift.chatAccess != 0)
        profile.m_social.ChatEnabled = gift.chatAccess > 0;
    if (set("ClearActiveTournament") && gift.clearActiveTournament && pointers->m_pTournamentService != nullptr)
        pointers->m_pTournamentService->ResetRegularTournament(true);
    if (set("ClearActiveOpenTournament") && gift.clearActiveOpenTournament &&
        pointers->m_pTournamentService != nullptr)
        pointers->m_pTournamentService->ResetOpenTournament(true);
    // "OpenTokens": the entry tokens are held by the online bank; nothing changes here.
    if (set("DavoZovere") && AllowedAmount("DavoZovere", gift.davoZovere, Settings::max_one_use_towers))
        for (std::uint64_t tower = 0; tower < gift.davoZovere; ++tower)
            profile.AddTowerToInventory(kRobotFarmerTower);
    // Pairs each power kind with its amount and the category number its XP is booked under, so
    // that one loop can apply the same check and call to all five.
    struct SPowerXP
    {
        const char *key;
        std::uint64_t amount;
        std::uint64_t category;
    };
    const SPowerXP categories[] = {
        {"PowerXP_Track", gift.powerXPTrack, 2},   {"PowerXP_Tower", gift.powerXPTower, 3},
        {"PowerXP_Zorb", gift.powerXPZorb, 4},     {"PowerXP_Sabotage", gift.powerXPSabotage, 5},
        {"PowerXP_Economy", gift.powerXPEconomy, 6},
    };
    for (const SPowerXP &xp : categories)
        if (set(xp.key) && AllowedAmount(xp.key, xp.amount, Settings::kMaxPowerXP))
            profile.m_powerTrees.AddPowerXPForCategory(xp.category, static_cast<std::int64_t>(xp.amount));
    // Universal XP has no category and goes through AddXP, under the same cap as the category
    // amounts.
    if (set("PowerXP_Universal") && AllowedAmount("PowerXP_Universal", gift.powerXPUniversal, Settings::kMaxPowerXP))
        profile.m_powerTrees.AddXP(static_cast<std::int64_t>(gift.powerXPUniversal));
    // The bonus needs both a permitted number of wins and a finite multiplier above 1 and within
    // its cap. A multiplier of exactly 1 would change nothing and is refused.
    if (set("PowerXP_Multiplier") &&
        Allowed("PowerXP_Multiplier", gift.powerXPMultiplierWins, Settings::kMaxCount) &&
        std::isfinite(gift.powerXPMultiplierValue) && gift.powerXPMultiplierValue > 1.0f &&
        gift.powerXPMultiplierValue <= Settings::kMaxPowerXPMultiplier)
        profile.m_powerTrees.AddXPBonus({gift.powerXPMultiplierValue, gift.powerXPMultiplierWins});
    if (set("Prestige") && gift.prestige != 0)
    {
        // Prestige counts towards a ladder season, and the record needs that season's id. With no
        // season running, this kind is logged and skipped while the rest of the gift still stands.
        const NLadder::ActiveSeasonResult season = NLadder::GetActiveSeason();
        if (!season.found)
        {
            QX_PRINT("No current season");
        }
        else
        {
            // The score is sent as a positive size plus a direction: a prestige of -5 becomes 5
            // times the score multiplier with DECREMENT. Widening before std::abs matters because
            // the most negative 32-bit value has no positive 32-bit counterpart.
            const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(gift.prestige));
            submissions.emplace_back(NLeaderboard::kKind_Ladder, magnitude * NLadder::SSettings::iScoreMultiplier,
                                     season.season.Id, std::string(),
                                     gift.prestige < 0 ? NLeaderboard::ESetModifier::DECREMENT
                                                       : NLeaderboard::ESetModifier::INCREMENT);
        }
    }
}
} // namespace GiftGranting

// Settles the gift at the front of the queue in a fixed order: check, grant, report, erase, save,
// then send scores. The result tells the caller how far it got; with no profile or an empty queue
// every step is skipped and found is not set.
CGiftScreen::SAcceptResult CGiftScreen::AcceptGift(CGameSystemPointers *pointers, const tScoreSubmitter &submit)
{
    SAcceptResult result;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (profile == nullptr || profile->GetPendingGifts().empty())
        return result;
    result.found = true;
    // A copy, not a reference, because the queue entry is erased below. The grant and the report
    // read only this copy.
    const SGiftData gift = profile->GetPendingGifts().front();
    // A gift is valid when its id equals the one MakeId works out from it, so a gift whose id does
    // not match its contents fails here.
    result.valid = gift.id == gift.MakeId();
    result.consumed = result.valid || Gifting::Settings::allow_invalid;
    std::vector<NLeaderboard::SLeaderboardRecord> submissions;
    if (result.consumed)
        GiftGranting::Grant(pointers, *profile, gift, submissions);
    // Erasing does not depend on consumed: a gift that was refused also leaves the queue, so it
    // cannot block those behind it.
    GiftGranting::ReportConsumed(gift, result.valid, result.consumed);
    profile->ErasePendingGift();

    // The grant and the erased gift are written together, before the next gift and before anything is sent.
    profile->MarkDirty();
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    // Saved means that the write succeeded, nothing is left dirty and no write failure is flagged.
    // All three must hold, since the scores below may leave only once the grant is on disk.
    result.saved = profile->Save(pointers->m_pFileIO, nullptr) && !profile->IsDirty() && !profile->HasLastWriteFailed();
    if (!result.saved)
    {
        if (!submissions.empty())
            QX_PRINT("The gift's leaderboard scores are not sent: the profile holding the grant was not saved");
        return result;
    }
    // Scores go out one by one, through the caller's function when one was given and otherwise to
    // the leaderboard service.
    for (const NLeaderboard::SLeaderboardRecord &record : submissions)
    {
        if (submit)
            submit(record);
        else
            NLeaderboard::SubmitScore(pointers, record);
    }
    return result;
}

// Loads the decal list afresh on each call and returns the names by value, so nothing points into
// the local entries afterwards. An unknown bundle gives an empty list, which callers can loop over
// without a check.
std::vector<std::string> CGiftScreen::GetDecalBundleNames(CGameSystemPointers *pointers, const std::string &bundle)
{
    std::vector<DecalList::SDecalEntry> entries;
    DecalList::Load(pointers != nullptr ? pointers->m_pFileIO : nullptr, entries);
    const DecalList::SDecalEntry *entry = DecalList::FindEntry(entries, bundle);
    return entry != nullptr ? DecalList::GetDecalNames(*entry) : std::vector<std::string>();
}
