// The store's reactions, the purchase queue's replay and what each product grants.
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Loc/Loc.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/UI/Screens/Menu/Store/PurchaseQuestion.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

namespace ZorbsXR9GamePurchases
{
constexpr int kGroupGlobal = 0;
constexpr unsigned kBackEndBatch = 2;
// The clan announcement of a spend that earned a war-chest hero bonus.
constexpr std::uint32_t kWarChestAnnouncementText = 154;
// Spend in cents from which adverts are switched off.
constexpr std::uint64_t kNoAdsSpendCents = 299;
// Only bit 34 is set, so the value does not fit in 32 bits and has to stay a 64-bit constant.
constexpr std::uint64_t kDavoZovereType = 0x400000000ull;
constexpr int kDavoZovereCount = 5;
// Passed both to the card lookup and to the upgrade unlock, so the cards marked as new belong to
// the same tier the tower is raised to.
constexpr std::uint32_t kFullUnlockTier = 4;

// The steps a run may stop at (SetStopAtStep).
const char *const kStopSteps[] = {"Charged",       "QueueWritten",      "Granted",        "ProfileSaved",
                                  "StoreFinished", "OfferwallCredited", "OfferwallSaved", "OfferwallCompleted"};

// These ids must match the ClubRoom and ClubRoomPlus rows of kBranchRows. GetMedallionsForProduct
// leaves them out of the member doubling, so a new club room id that is missing here would pay a
// member double.
const char *const kClubRoomProducts[] = {"zwqvorn_clubroom", "zwqvorn_clubroom_sale", "zwqvorn_clubroom_plus",
                                         "zwqvorn_clubroom_plus_sale"};

void LogGlobal(AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, true, kGroupGlobal, kBackEndBatch);
}

bool IsClubRoomProduct(const std::string &productId)
{
    return std::any_of(std::begin(kClubRoomProducts), std::end(kClubRoomProducts),
                       [&productId](const char *id) { return productId == id; });
}

std::int64_t ServerTimeMS()
{
    return static_cast<std::int64_t>(QXManager::Instance()->GetServerTime());
}

// Gives an empty string while there is no session. A purchase queued then carries an empty account
// id, and the mismatch report compares against the same empty value.
std::string LocalUserId()
{
    QXSession *session = QXManager::Instance()->GetSession();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}

// The content branch a product id takes; Catalogue when no branch of its own answers it.
enum class eBranch
{
    ClubStarterDLC,
    StarterPack,
    ClubStarterPack,
    CleanSlate,
    PowerCell,
    MasterPack,
    ChampionPack,
    ClubRoom,
    ClubRoomPlus,
    ClanCreation,
    WarChestAmplifier,
    XPMultiplier,
    XPConversion,
    Decal,
    DecalBundle,
    DeckSlot4,
    DeckSlot5,
    DavoZovere,
    Catalogue,
};

// Ties one exact product id to its branch. Several ids may share a branch, as a product and its
// sale version do.
struct SBranchRow
{
    const char *productId;
    eBranch branch;
};

// Matched on the whole id, so a sale version needs a row of its own: without one,
// zwqvorn_clubroom_sale would go on to the catalogue lookups instead of ClubRoom.
const SBranchRow kBranchRows[] = {
    {"DLC_900001", eBranch::ClubStarterDLC},
    {"zwqvorn_starterpack", eBranch::StarterPack},
    {"zwqvorn_clubstarterpack", eBranch::ClubStarterPack},
    {"zwqvorn_cleanslate", eBranch::CleanSlate},
    {"zwqvorn_powercell", eBranch::PowerCell},
    {"zwqvorn_master_pack", eBranch::MasterPack},
    {"zwqvorn_champion_pack", eBranch::ChampionPack},
    {"zwqvorn_clubroom", eBranch::ClubRoom},
    {"zwqvorn_clubroom_sale", eBranch::ClubRoom},
    {"zwqvorn_clubroom_plus", eBranch::ClubRoomPlus},
    {"zwqvorn_clubroom_plus_sale", eBranch::ClubRoomPlus},
    {"zwqvorn_clancreation", eBranch::ClanCreation},
    {"zwqvorn_clanwarchestamplifier", eBranch::WarChestAmplifier},
    {"zwqvorn_bundle_of_decals", eBranch::DecalBundle},
    {"zwqvorn_deckslot4", eBranch::DeckSlot4},
    {"zwqvorn_deckslot5", eBranch::DeckSlot5},
    {"zwqvorn_davozoverex5", eBranch::DavoZovere},
};

// The fixed table is asked first, then the XP multiplier, XP conversion and decal tables, and the
// first hit decides. ProvidePurchaseContent relies on this: a result of XPMultiplier or
// XPConversion means that the matching Find call returned a row, so it uses that row without a
// null check.
eBranch BranchOf(const std::string &productId)
{
    for (const SBranchRow &row : kBranchRows)
    {
        if (productId == row.productId)
            return row.branch;
    }
    if (ProductCatalogue::FindXPMultiplier(productId) != nullptr)
        return eBranch::XPMultiplier;
    if (ProductCatalogue::FindXPConversion(productId) != nullptr)
        return eBranch::XPConversion;
    if (ProductCatalogue::FindDecal(productId) != nullptr)
        return eBranch::Decal;
    return eBranch::Catalogue;
}

// What the catalogue steps would grant for a product without a branch of its own.
enum class eCatalogueContent
{
    None,
    BattleCard,
    ChatPack,
    TowerUnlock,
    TowerSkin,
};

// The content field tells which of the others may be used: card for BattleCard, chatPack for
// ChatPack, tower for TowerUnlock, skin for TowerSkin. The card and tower pointers are borrowed
// from the lists that answered. The premium name is filled in even when nothing matched.
struct SCatalogueMatch
{
    eCatalogueContent content = eCatalogueContent::None;
    std::string premium;
    const SBattleCardInfo *card = nullptr;
    std::uint32_t chatPack = 0;
    const ProductCatalogue::STowerUnlockRow *tower = nullptr;
    std::string skin;
};

// Tries battle card, chat pack, tower unlock and tower skin in that order and stops at the first
// hit, so a product gets one kind of content even if two lists know it. It only looks things up,
// which lets the caller refuse a purchase before touching the profile.
SCatalogueMatch MatchCatalogue(CGameSystemPointers &bundle, const std::string &productId)
{
    SCatalogueMatch match;
    // Cards, chat packs and skins are looked up through this premium name, while the tower unlock
    // further down uses the store's product id.
    match.premium = GetPremiumItemNameForProduct(productId);
    const std::string &premium = match.premium;
    if (!premium.empty() && bundle.m_pBattleCardList != nullptr)
    {
        match.card = bundle.m_pBattleCardList->GetCardByProductID(premium);
        if (match.card != nullptr)
        {
            match.content = eCatalogueContent::BattleCard;
            return match;
        }
    }
    // An empty premium name has no underscore, so this step is skipped for it. Only the first
    // underscore splits: a name like "Chat_Sea_Dogs" would look for the pack "Sea_Dogs".
    const std::size_t underscore = premium.find('_');
    if (underscore != std::string::npos && bundle.m_pCannedChatList != nullptr)
    {
        const std::string packName = premium.substr(underscore + 1);
        if (!packName.empty() && bundle.m_pCannedChatList->HasInfo(packName))
        {
            if (const SChatPackInfo *pack = bundle.m_pCannedChatList->GetInfo(packName, false))
            {
                match.content = eCatalogueContent::ChatPack;
                match.chatPack = pack->index;
                return match;
            }
        }
    }
    // Needs no premium name, so a tower can be matched even when the name lookup gave nothing.
    match.tower = ProductCatalogue::FindTowerUnlock(productId);
    if (match.tower != nullptr)
    {
        match.content = eCatalogueContent::TowerUnlock;
        return match;
    }
    if (!premium.empty() && bundle.m_pPremiumItemsManager != nullptr && bundle.m_pTowerSkinList != nullptr &&
        bundle.m_pPremiumItemsManager->HasProduct(premium))
    {
        const SItemCostData item = bundle.m_pPremiumItemsManager->GetItemCostDataByProductId(premium, true);
        // The item's ProfilePurchaseID is the skin's name, and it must be present in the skin
        // list. If a check fails, the content stays None and the caller decides by energy and
        // medallions alone.
        if (!item.ProfilePurchaseID.empty() && bundle.m_pTowerSkinList->HasInfo(item.ProfilePurchaseID) &&
            bundle.m_pTowerSkinList->GetInfo(item.ProfilePurchaseID, false) != nullptr)
        {
            match.content = eCatalogueContent::TowerSkin;
            match.skin = item.ProfilePurchaseID;
        }
    }
    return match;
}
} // namespace ZorbsXR9GamePurchases


// A cancellation arrives without a product id, so the failed purchase is recorded as "unknown"
// with the store's text as the reason. The player's notice is chosen with a null error, which sets
// it apart from a failure.
void CZorbsXR9Game::OnTransactionCancelled(const std::string &text)
{
    if (m_pSystemPointers == nullptr)
        return;
    if (m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->AddCompletedPurchase("unknown", false, "transaction canceled: " + text);
    PurchaseQuestion::Tell(*m_pSystemPointers, PurchaseQuestion::NoticeFor(nullptr));
}

// Works like the cancellation, but the notice is chosen from the error. The profile may be
// missing: then the record is skipped and the player is still told.
void CZorbsXR9Game::OnTransactionFailed(const SStoreError &error)
{
    if (m_pSystemPointers == nullptr)
        return;
    if (m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->AddCompletedPurchase(error.description, false, error.message);
    PurchaseQuestion::Tell(*m_pSystemPointers, PurchaseQuestion::NoticeFor(&error));
}

void CZorbsXR9Game::OnRestoreFailed(const std::string & /*text*/)
{
    // If the flag stayed set, the next ordinary purchase would be queued as restored, and the next
    // replay would reset the non-consumable spend to zero.
    m_bRestoringPurchases = false;
}

// Turns a store payment into a queue entry; the content is granted later, by ProcessPurchaseQueue.
// A payment that gets past the early returns is listed in m_vUnfinishedTransactions, and the pump
// tells the store to finish it after a successful flush. The profile is used only for records, so
// a purchase can be queued without one.
void CZorbsXR9Game::OnProductPurchased(const std::string &productId, const std::string &transactionId)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_pStoreInterface == nullptr)
        return;
    const std::optional<SProductInfo> product = m_pStoreInterface->FindProductInfo(productId);
    if (!product)
    {
        // Not finished: the store delivers it again at its next start, when its product list may know it.
        if (profile != nullptr)
            profile->AddCompletedPurchase(productId, false, "no product info found for id");
        return;
    }
    // The account, device and restore flag are taken now because the replay may run later, under
    // another login or after the restore flag has been cleared.
    QueuedProductInfo element{productId, ZorbsXR9GamePurchases::LocalUserId(), m_sDeviceVendorId, transactionId,
                              std::string(), m_bRestoringPurchases};
    // A bundle payment names the bundle it bought: the grant unlocks that one, whatever else is pending.
    if (ZorbsXR9GamePurchases::BranchOf(productId) == ZorbsXR9GamePurchases::eBranch::DecalBundle)
        element.bundle = m_pStoreInterface->GetPaymentItemText(transactionId);
    switch (m_purchaseQueue.Queue(element, product->consumable, profile))
    {
    // An entry the queue already holds needs no second record, but its transaction still goes on
    // the unfinished list, so that a repeated delivery gets finished too.
    case CPurchaseQueue::eQueued::AlreadyHeld:
        break;
    case CPurchaseQueue::eQueued::Refused:
        // Left unfinished at the store: nothing is granted that a re-delivery could grant again.
        if (profile != nullptr)
            profile->AddCompletedPurchase(productId, false, "payment without a transaction id");
        return;
    // Recorded as a failed purchase, yet it leaves the switch like a queued one, so the store is
    // still told to finish this transaction.
    case CPurchaseQueue::eQueued::DuplicateProduct:
        if (profile != nullptr)
            profile->AddCompletedPurchase(
                productId, false,
                StringHelper::Format("product '%s' has already been purchased and waiting in the queue",
                                     productId.c_str()));
        break;
    case CPurchaseQueue::eQueued::Queued:
    case CPurchaseQueue::eQueued::QueuedInMemory:
        // Counted as a completed purchase by the grant, in the profile save that records it.
        break;
    }
    // The store forgets a payment only once the queue file holds it.
    m_vUnfinishedTransactions.push_back(transactionId);
    // Tried at once, so that a payment need not wait for the next replay to be finished. If the
    // flush fails, the transaction stays listed for a later pump.
    PumpPurchaseQueue();
}

// Accepts "Step" or "Step:N" and calls stop when that step is reached for the Nth time: "Granted"
// means the first grant, "Granted:3" the third. On a bad setting it returns false before any hook
// is installed, so hooks set earlier stay in place.
bool CZorbsXR9Game::SetStopAtStep(const std::string &setting, std::function<void(const char *)> stop)
{
    std::string name = setting;
    std::uint64_t occurrence = 1;
    const std::size_t colon = setting.find(':');
    if (colon != std::string::npos)
    {
        name = setting.substr(0, colon);
        const std::string count = setting.substr(colon + 1);
        // With at most six digits the number cannot exceed 999999, so stoull neither throws nor
        // overflows. "Granted:" and "Granted:-1" are rejected here, while "Granted:0" parses and
        // is rejected by the zero check below.
        if (count.empty() || count.size() > 6 ||
            !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        occurrence = std::stoull(count);
    }
    const bool known =
        std::any_of(std::begin(ZorbsXR9GamePurchases::kStopSteps), std::end(ZorbsXR9GamePurchases::kStopSteps),
                    [&name](const char *step) { return name == step; });
    if (!known || occurrence == 0 || !stop)
        return false;
    // The hook is copied into the queue, the offerwall and the store. The shared pointer gives the
    // copies one counter, so N counts a step across all of them; a counter held by value would
    // start afresh in each copy.
    auto seen = std::make_shared<std::uint64_t>(0);
    m_stopAtStepHook = [name, occurrence, seen, stop](const char *step)
    {
        // The name is compared first, so other steps do not raise the count. Testing for equality
        // makes stop run once, at the chosen occurrence, and not at later ones.
        if (name == step && ++*seen == occurrence)
            stop(step);
    };
    m_purchaseQueue.SetStepHook(m_stopAtStepHook);
    SetOfferwallStepHook(m_stopAtStepHook);
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->SetStepHook(m_stopAtStepHook);
    return true;
}

// Finishes store transactions, but only after the queue has been flushed successfully. When the
// flush fails or there is no store, the list is left as it is and the next call tries again.
void CZorbsXR9Game::PumpPurchaseQueue()
{
    if (!m_purchaseQueue.Flush() || m_pStoreInterface == nullptr)
        return;
    std::vector<std::string> finished;
    // The list is emptied before the loop, so a payment that arrives while FinishTransaction runs
    // goes into the member without disturbing the iteration.
    finished.swap(m_vUnfinishedTransactions);
    for (const std::string &transaction : finished)
    {
        // Announced before the call, so a run stopped at this step leaves the transaction
        // unfinished at the store although the queue has been flushed.
        m_purchaseQueue.Step("StoreFinished");
        m_pStoreInterface->FinishTransaction(transaction);
    }
}

// Grants what is queued. It first retries the flush, then needs a loaded profile, since grants
// change it. The queue's Replay drives the callbacks set up below; afterwards the new balances are
// announced, remaining changes are saved and the restore ends.
void CZorbsXR9Game::ProcessPurchaseQueue()
{
    PumpPurchaseQueue();
    if (m_purchaseQueue.Empty() || m_pSystemPointers == nullptr || m_pSystemPointers->m_pProfile == nullptr)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    if (!profile->IsLoaded())
        return;
    // A restore replays non-consumables that were already counted, and ProvidePurchaseContent adds
    // their price again. Starting from zero keeps the total right: a single restored item of 499
    // cents ends at 499, where adding to the old total would give 998.
    if (m_bRestoringPurchases)
    {
        profile->m_social.SpendNonConsumableInCents = 0;
        profile->ReportPurchaseTotals();
    }
    CPurchaseQueue::SReplay replay;
    replay.profile = profile;
    replay.fileIO = m_pFileIO;
    replay.localUserId = ZorbsXR9GamePurchases::LocalUserId();
    replay.localDeviceId = m_sDeviceVendorId;
    // Called for an entry whose content is to be given. The result goes back to the queue, so a
    // refused purchase or one without content is not recorded as completed.
    replay.grant = [this, profile](const QueuedProductInfo &element)
    {
        const CPurchaseQueue::eGrant result = ProvidePurchaseContent(element.productId, element.bundle);
        // A restored purchase was counted when it was first bought.
        if (result == CPurchaseQueue::eGrant::Granted && !element.restored)
            profile->AddCompletedPurchase(element.productId, true, "");
        // Saved with the grant: adverts go once the spend reaches the threshold.
        if (profile->m_social.SpendConsumableInCents + profile->m_social.SpendNonConsumableInCents >= ZorbsXR9GamePurchases::kNoAdsSpendCents)
            profile->m_items.ShowAds = false;
        return result;
    };
    // Reports the entry's device and account next to the local ones, with a separate "1" or "0"
    // flag for each, so it can be seen which of the two differs.
    replay.mismatch = [this](const QueuedProductInfo &element)
    {
        const std::string localUser = ZorbsXR9GamePurchases::LocalUserId();
        AnalyticsEventBuilder event("purchaseItemMismatch");
        event.AddAnalyticsString("item_deviceid", element.deviceId)
            .AddAnalyticsString("local_deviceid", m_sDeviceVendorId)
            .AddAnalyticsString("device_mismatch", element.deviceId != m_sDeviceVendorId ? "1" : "0")
            .AddAnalyticsString("item_qxapiid", element.userId)
            .AddAnalyticsString("local_qxapiid", localUser)
            .AddAnalyticsString("qxapiid_mismatch", element.userId != localUser ? "1" : "0")
            .AddAnalyticsString("item_name", element.productId);
        ZorbsXR9GamePurchases::LogGlobal(event);
    };
    replay.kept = [](const QueuedProductInfo &element, CPurchaseQueue::eGrant why)
    {
        // Entries of another account are passed over without a debug line. The message below
        // therefore has to tell apart only missing content and refused content.
        if (why == CPurchaseQueue::eGrant::OtherAccount)
            return;
        QX_PRINT("Purchase %s kept in the queue: %s", element.productId.c_str(),
                 why == CPurchaseQueue::eGrant::NoContent ? "no content answers it" : "its content was refused");
    };
    replay.processed = [this]
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CQueuedPurchasesUpdated());
    };
    m_purchaseQueue.Replay(replay);

    // Sent after the replay, so the energy and medallions are the totals after all the grants, not
    // the values between two of them.
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CEnergyUpdated(profile->GetEnergy()));
        m_pEventManager->SendEvent(new CMedallionsUpdated(profile->m_levels.Medallions));
        m_pEventManager->SendEvent(new CQueuedPurchasesCompleted());
    }
    // A grant marks the profile dirty. This covers changes that are still unsaved after the
    // replay; with a clean profile neither an upload nor a write is started.
    if (profile->IsDirty())
    {
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(m_pFileIO, nullptr);
    }
    // Cleared only after the replay, because ProvidePurchaseContent reads the flag to keep
    // restored purchases out of the "buyItem" analytics.
    m_bRestoringPurchases = false;
    profile->UpdateAchievements(m_pGameCenterInterface, nullptr);
}

// The amount before any event multiplier. A row with an onceOwned name pays only while the profile
// lacks that premium: the starter pack gives 30 energy, and 0 once "StarterPack" is held. Without
// a profile the full amount is returned, and an id with no row gives 0.
std::uint64_t CZorbsXR9Game::GetBaseEnergyForProduct(const std::string &productId)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const auto unlessOwned = [profile](std::uint64_t amount, const char *premium)
    { return profile != nullptr && profile->HasPremium(premium) ? 0 : amount; };
    struct SRow
    {
        const char *productId;
        std::uint64_t energy;
        const char *onceOwned;
    };
    // The two club starter packs have different premium names, so owning one does not cancel the
    // energy of the other. The champion and master packs have none and pay their energy on every
    // purchase, although their medallions are tied to a premium.
    static const SRow kRows[] = {
        {"zwqvorn_starterpack", 30, "StarterPack"},     {"zwqvorn_smallenergy", 20, nullptr},
        {"zwqvorn_largeenergy", 50, nullptr},           {"zwqvorn_tastyenergy", 100, nullptr},
        {"zwqvorn_powerfulenergy", 500, nullptr},       {"zwqvorn_champion_pack", 500, nullptr},
        {"zwqvorn_master_pack", 250, nullptr},          {"DLC_900001", 50, "ClubStarterPack"},
        {"zwqvorn_clubstarterpack", 50, "ClubStarterPackMobile"},
    };
    for (const SRow &row : kRows)
    {
        if (productId == row.productId)
            return row.onceOwned != nullptr ? unlessOwned(row.energy, row.onceOwned) : row.energy;
    }
    return 0;
}

// The amount before event multipliers and member doubling. The fixed rows are tried first; only an
// id without a row can reach the tower skin rule at the end.
std::uint64_t CZorbsXR9Game::GetBaseMedallionsForProduct(const std::string &productId)
{
    if (productId.empty() || m_pSystemPointers == nullptr)
        return 0;
    const CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const auto owned = [profile](const char *premium) { return profile != nullptr && profile->HasPremium(premium); };
    struct SRow
    {
        const char *productId;
        std::uint64_t medallions;
        const char *onceOwned;
    };
    // The four club room ids name the same premium, so once it is held none of them pays its 500
    // medallions again.
    static const SRow kRows[] = {
        {"zwqvorn_starterpack", 200, "StarterPack"},
        {"zwqvorn_handfulmedallions", 200, nullptr},
        {"zwqvorn_bagmedallions", 600, nullptr},
        {"zwqvorn_bagmedallions_sale", 600, nullptr},
        {"zwqvorn_chestmedallions", 3500, nullptr},
        {"zwqvorn_chestmedallions_sale", 3500, nullptr},
        {"zwqvorn_vaultmedallions", 12500, nullptr},
        {"zwqvorn_mountainmedallions", 50000, nullptr},
        {"zwqvorn_champion_pack", 8000, "VornChampion"},
        {"zwqvorn_master_pack", 4000, "VornMaster"},
        {"DLC_900001", 5000, "ClubStarterPack"},
        {"zwqvorn_clubstarterpack", 5000, "ClubStarterPackMobile"},
        {"zwqvorn_clubroom", 500, "ClubRoomEntry"},
        {"zwqvorn_clubroom_sale", 500, "ClubRoomEntry"},
        {"zwqvorn_clubroom_plus", 500, "ClubRoomEntry"},
        {"zwqvorn_clubroom_plus_sale", 500, "ClubRoomEntry"},
    };
    for (const SRow &row : kRows)
    {
        if (productId == row.productId)
            return row.onceOwned != nullptr && owned(row.onceOwned) ? 0 : row.medallions;
    }
    // A tower skin sold through the store comes with medallions the first time.
    const CPremiumItemsManager *premiums = m_pSystemPointers->m_pPremiumItemsManager;
    CProjectileSkinDataList *skins = m_pSystemPointers->m_pTowerSkinList;
    if (premiums == nullptr || skins == nullptr || !premiums->HasProduct(productId))
        return 0;
    const std::string skin = premiums->GetItemCostDataByProductId(productId, false).ProfilePurchaseID;
    // Nothing is paid for an id that names no listed skin, or when the profile already holds a
    // premium under the product id.
    if (skin.empty() || !skins->HasInfo(skin) || owned(productId.c_str()))
        return 0;
    // A skin may have been unlocked in another way than by this purchase, so the unlock list is
    // checked as well as the premium. Either one brings the bonus down from 500 to 0.
    const bool unlocked = profile != nullptr && std::find(profile->m_unlocks.TowerSkinUnlocks.begin(),
                                                          profile->m_unlocks.TowerSkinUnlocks.end(),
                                                          skin) != profile->m_unlocks.TowerSkinUnlocks.end();
    return unlocked ? 0 : 500;
}

std::uint64_t CZorbsXR9Game::GetEnergyForProduct(const std::string &productId)
{
    const std::int32_t factor = ProductCatalogue::ProductMultiplier(
        CSpecialEvents::Instance(), CVornSpecialEvents::MultiplierEvent::kEnergyType, productId, ZorbsXR9GamePurchases::ServerTimeMS());
    // The factor is signed and is raised to at least 0 before the cast: a factor of -1 would
    // otherwise become a huge unsigned number. With a factor of 2, the large energy pack gives 50
    // * 2 = 100.
    return GetBaseEnergyForProduct(productId) * static_cast<std::uint64_t>(std::max(factor, 0));
}

// Applies the event factor first, then doubles the result for club room members. A bag of 600
// medallions under a factor of 2 gives 1200, or 2400 to a member. Since the answer depends on the
// membership, it changes once a grant has set it.
std::uint64_t CZorbsXR9Game::GetMedallionsForProduct(const std::string &productId)
{
    const std::int32_t factor = ProductCatalogue::ProductMultiplier(
        CSpecialEvents::Instance(), CVornSpecialEvents::MultiplierEvent::kMedallionsType, productId, ZorbsXR9GamePurchases::ServerTimeMS());
    std::uint64_t amount = GetBaseMedallionsForProduct(productId) * static_cast<std::uint64_t>(std::max(factor, 0));
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Club room products are left out, so that holding the membership does not double the
    // medallions of the product that sells it.
    if (profile != nullptr && profile->HasClubRoomEntryPremium() && !ZorbsXR9GamePurchases::IsClubRoomProduct(productId))
        amount *= 2;
    return amount;
}

std::int32_t CZorbsXR9Game::GetAdRewardMultiplier(const std::string &placement)
{
    return ProductCatalogue::AdRewardMultiplier(CSpecialEvents::Instance(), placement, ZorbsXR9GamePurchases::ServerTimeMS());
}

// Returns true only when the message was sent and its id recorded. The war-chest announcement
// ignores the result, so a chat failure does not undo or hold up a purchase.
bool CZorbsXR9Game::PostClanChatAnnouncement(std::int32_t type, const std::string &name, const std::string &text,
                                             std::int32_t rank)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    if (profile == nullptr || chat == nullptr)
        return false;
    const std::deque<SGuildMembership> &clans = profile->GetGuildHistory();
    // The front entry of the history is taken as the current clan. It must be neither pending nor
    // marked as left, either by flag or by leave time; otherwise there is no clan to post to.
    if (clans.empty() || clans.front().pending || clans.front().leaveMS != 0 || clans.front().left)
        return false;
    CChatMessage message(static_cast<CChatMessage::eChatMessageType>(type), name, text, rank);
    std::string id;
    // A true return is not enough: the id may come back empty or as one of these two error words,
    // which must not be recorded as a message id.
    if (!chat->SendMessage(id, message) || id.empty() || id == "ERROR" || id == "EMPTY_MESSAGE")
        return false;
    RecordOwnChatMessageId(id);
    return true;
}

// Returns whether the premium was already held, not whether the grant worked; false also stands
// for an unknown product or a missing profile. The decal is added in either case.
bool CZorbsXR9Game::GrantDecalProduct(const std::string &productId)
{
    const ProductCatalogue::SDecalRow *row = ProductCatalogue::FindDecal(productId);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (row == nullptr || profile == nullptr)
        return false;
    profile->AddDecal(row->decal);
    // Read before SetPremium, since afterwards it would no longer show the earlier state.
    const bool owned = profile->HasPremium(row->premium);
    profile->SetPremium(row->premium, true);
    return owned;
}

// Works in three stages: checks that can still return Refused or NoContent, then the energy,
// medallions and content, then the spend and analytics. Once the first change has been made it
// runs through to Granted. A new reason to refuse therefore belongs before AddEnergy, or a queued
// purchase could be given in part and then given again.
CPurchaseQueue::eGrant CZorbsXR9Game::ProvidePurchaseContent(const std::string &productId,
                                                             const std::string &decalBundle)
{
    using eGrant = CPurchaseQueue::eGrant;
    if (m_pSystemPointers == nullptr || m_pSystemPointers->m_pProfile == nullptr)
        return eGrant::Refused;
    CGameSystemPointers &bundle = *m_pSystemPointers;
    CPlayerProfileV1 &profile = *bundle.m_pProfile;
    const ZorbsXR9GamePurchases::eBranch branch = ZorbsXR9GamePurchases::BranchOf(productId);
    // Both amounts must be fixed before the switch. The starter pack pays 30 energy and 200
    // medallions at a factor of 1, but once its branch has set "StarterPack" the same calls would
    // return 0.
    const std::uint64_t energy = GetEnergyForProduct(productId);
    const std::uint64_t medallions = GetMedallionsForProduct(productId);
    const ZorbsXR9GamePurchases::SCatalogueMatch catalogue =
        branch == ZorbsXR9GamePurchases::eBranch::Catalogue ? ZorbsXR9GamePurchases::MatchCatalogue(bundle, productId) : ZorbsXR9GamePurchases::SCatalogueMatch();

    // Decided before anything changes, so a purchase that cannot be given stays whole in the queue.
    if (branch == ZorbsXR9GamePurchases::eBranch::Catalogue && catalogue.content == ZorbsXR9GamePurchases::eCatalogueContent::None && energy == 0 &&
        medallions == 0)
    {
        QX_PRINT("Product %s purchased without a corresponding id in the game", productId.c_str());
        return eGrant::NoContent;
    }
    // Not null whenever the branch is XPConversion, because BranchOf picked that branch through
    // the same lookup. The dereferences below depend on it.
    const ProductCatalogue::SXPConversionRow *conversion = ProductCatalogue::FindXPConversion(productId);
    CPowerTreesModule &powerTrees = profile.m_powerTrees;
    // The war-chest amplifier's spend, counted on the clan's board with the price; a spend earns the hero bonus
    // at the served clan setting.
    std::int64_t warChestBonus = 0;
    // Set ahead of both AddWarChestHeroSpend calls, so they are counted at the clan setting in
    // force now.
    profile.SetUSCentToMultiplier(NGuild::SSettings::USCentToMultiplier);
    // Used for the amplifier's bonus and for the price paid. Without a localiser the text is
    // empty.
    const auto AnnounceWarChestSpend = [this, &profile] {
        PostClanChatAnnouncement(CChatMessage::eBasicUnlock, profile.GetDisplayName(),
                                 m_pLoc != nullptr ? m_pLoc->GetText(ZorbsXR9GamePurchases::kWarChestAnnouncementText) : std::string(), -1);
    };
    if (branch == ZorbsXR9GamePurchases::eBranch::XPConversion)
    {
        const std::optional<CPowerTreesModule::SXPConversion> pending = powerTrees.FindXPConversion(productId);
        const std::uint64_t category = pending ? pending->category : 0;
        // The amount is capped at the product's bound. A pending 800 XP with a bound of 500 asks
        // for 500, and the category must hold at least that much. A missing record gives 0 and is
        // refused.
        const std::int64_t amount = pending ? std::min(pending->xp, conversion->upper) : 0;
        if (category == 0 || amount <= 0 || powerTrees.GetPowerXPForCategory(category) < amount)
        {
            QX_PRINT("XP conversion %s refused: no pending conversion the XP can pay for", productId.c_str());
            return eGrant::Refused;
        }
    }

    if (energy != 0)
        profile.AddEnergy(energy, productId, true);
    if (medallions != 0)
        profile.AddMedallions(medallions, productId, true);
    const float additional = bundle.m_pPremiumItemsManager != nullptr
                                 ? bundle.m_pPremiumItemsManager->GetXpMultAdditionalPurchaseMult()
                                 : 1.0f;
    // Read before the switch sets HasBoughtXPMultiplier, so the first multiplier gets its plain
    // number of wins and the extra factor starts with the next one.
    const float k = profile.m_unlocks.HasBoughtXPMultiplier ? additional : 1.0f;
    // Shared by the club room and club starter branches. Adverts are switched off both in the item
    // flag and as a premium, so the two stay in step.
    const auto clubRoom = [&profile]
    {
        profile.SetClubRoomEntryPremium(true);
        profile.m_items.ShowAds = false;
        profile.SetPremium("RemoveAdverts", true);
    };
    const auto decals = [&profile](std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            profile.AddDecal(name);
    };
    // The name sent to analytics. It stays the product id except for a tower unlock, which
    // replaces it with the tower's name.
    std::string itemName = productId;
    switch (branch)
    {
    case ZorbsXR9GamePurchases::eBranch::ClubStarterDLC:
        clubRoom();
        decals({"angry", "smile", "nuked", "superraziri", "lol"});
        profile.SetPremium("ClubStarterPack", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::StarterPack:
        decals({"swords"});
        profile.m_items.ShowAds = false;
        profile.SetPremium("RemoveAdverts", true);
        profile.SetPremium("StarterPack", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::ClubStarterPack:
        clubRoom();
        decals({"bullrush", "stormed", "golden", "pickedoff", "laterz"});
        profile.SetPremium("ClubStarterPackMobile", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::CleanSlate:
        profile.ResetWinsAndLosses();
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CWinsLossesUpdatedEvent());
        break;
    case ZorbsXR9GamePurchases::eBranch::PowerCell:
        profile.SetPremium("PowerCell", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::MasterPack:
        profile.SetPremium("VornMaster", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::ChampionPack:
        profile.SetPremium("VornChampion", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::ClubRoom:
        clubRoom();
        break;
    case ZorbsXR9GamePurchases::eBranch::ClubRoomPlus:
    {
        // Must be read before clubRoom(), which sets the membership and would make it true for
        // everyone. A player who is already a member gets no XP bonus here.
        const bool wasMember = profile.HasClubRoomEntryPremium();
        clubRoom();
        if (!wasMember)
        {
            // The same pair as in the XPMultiplier branch, a multiplier and a number of wins:
            // triple XP for 50 wins.
            powerTrees.AddXPBonus({3.0f, 50});
            profile.m_unlocks.HasBoughtXPMultiplier = true;
        }
        break;
    }
    case ZorbsXR9GamePurchases::eBranch::ClanCreation:
        profile.SetPremium("ClanCreation", true);
        break;
    case ZorbsXR9GamePurchases::eBranch::WarChestAmplifier:
        // Ten hero-bonus units of spend at once.
        warChestBonus = 10 * static_cast<std::int64_t>(std::min<std::uint64_t>(NGuild::SSettings::USCentToMultiplier,
                                                                                 INT32_MAX / 10));
        // The setting was capped at 214748364, so ten times it is at most 2147483640 and fits this
        // cast. The price is counted separately in the accounting below, so one amplifier can
        // earn, and announce, a bonus twice.
        if (profile.AddWarChestHeroSpend(static_cast<std::int32_t>(warChestBonus)))
            AnnounceWarChestSpend();
        break;
    case ZorbsXR9GamePurchases::eBranch::XPMultiplier:
    {
        const ProductCatalogue::SXPMultiplierRow *row = ProductCatalogue::FindXPMultiplier(productId);
        // The wins are cut to a whole number after scaling: 25 wins with a factor of 1.5 make 37.5
        // and are granted as 37.
        powerTrees.AddXPBonus({row->multiplier, static_cast<std::int32_t>(std::trunc(row->wins * k))});
        profile.m_unlocks.HasBoughtXPMultiplier = true;
        break;
    }
    case ZorbsXR9GamePurchases::eBranch::XPConversion:
    {
        // The product's own record, taken and given in the same amount (at most the product's bound).
        const std::optional<CPowerTreesModule::SXPConversion> pending = powerTrees.FindXPConversion(productId);
        // The check before the grants has already refused a missing record, so pending holds a
        // value here. The amount follows the same formula as that check, which made sure the
        // category can pay it.
        const std::int64_t amount = std::min(pending->xp, conversion->upper);
        if (pending->xp > conversion->upper)
            QX_PRINT("Converting %lld in %lld", static_cast<long long>(pending->xp),
                     static_cast<long long>(conversion->upper));
        powerTrees.AddPowerXPForCategory(pending->category, -amount);
        powerTrees.AddXP(amount);
        // The whole record goes, even when the bound cut the amount, so the same request cannot be
        // converted twice. With 800 pending and a bound of 500, the other 300 XP stay in their
        // category.
        powerTrees.ClearXPConversion(pending->product);
        break;
    }
    case ZorbsXR9GamePurchases::eBranch::Decal:
        GrantDecalProduct(productId);
        break;
    case ZorbsXR9GamePurchases::eBranch::DecalBundle:
        // An entry that names no bundle falls back to the one pending in the profile. A named
        // bundle is unlocked by name, and an already unlocked one is not added again.
        if (decalBundle.empty())
            profile.UnlockPendingDecalBundle();
        else if (!profile.UnlockPendingDecalBundle(decalBundle) && profile.IsDecalBundleLocked(decalBundle))
            // Its pending record was lost: the bundle paid for is granted all the same.
            profile.AddDecalBundle(decalBundle);
        break;
    case ZorbsXR9GamePurchases::eBranch::DeckSlot4:
    case ZorbsXR9GamePurchases::eBranch::DeckSlot5:
    {
        // Slot N only while there are fewer than N decks: a restored slot never adds one more.
        const std::size_t slot = branch == ZorbsXR9GamePurchases::eBranch::DeckSlot4 ? 4 : 5;
        // For slot 5, four decks become five and the event is sent; with five decks nothing
        // changes, so a repeated grant has no effect.
        if (profile.GetNumDecks() < slot)
        {
            profile.AddDeck();
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new CDeckPurchased());
        }
        break;
    }
    case ZorbsXR9GamePurchases::eBranch::DavoZovere:
        // There is no ownership check, so each purchase adds another five towers to the inventory.
        for (int count = 0; count < ZorbsXR9GamePurchases::kDavoZovereCount; ++count)
            profile.AddTowerToInventory(ZorbsXR9GamePurchases::kDavoZovereType);
        break;
    case ZorbsXR9GamePurchases::eBranch::Catalogue:
        switch (catalogue.content)
        {
        case ZorbsXR9GamePurchases::eCatalogueContent::BattleCard:
            profile.UnlockCard(catalogue.card->name);
            profile.SetCardNew(catalogue.card->name, true);
            // Added only when absent, so granting the card again does not fill the list with
            // duplicates.
            if (std::find(profile.m_social.SeenUnlockPopupCards.begin(), profile.m_social.SeenUnlockPopupCards.end(),
                          catalogue.card->name) == profile.m_social.SeenUnlockPopupCards.end())
                profile.m_social.SeenUnlockPopupCards.push_back(catalogue.card->name);
            break;
        case ZorbsXR9GamePurchases::eCatalogueContent::ChatPack:
        {
            std::vector<std::int32_t> &packs = profile.m_social.ChatPacks;
            const auto pack = static_cast<std::int32_t>(catalogue.chatPack);
            // The pack index is kept once, while the premium below is set even if the pack was
            // already there.
            if (std::find(packs.begin(), packs.end(), pack) == packs.end())
                packs.push_back(pack);
            profile.SetPremium(catalogue.premium, true);
            break;
        }
        case ZorbsXR9GamePurchases::eCatalogueContent::TowerUnlock:
        {
            const std::uint64_t type = catalogue.tower->towerType;
            if (bundle.m_pBattleCardList != nullptr)
            {
                // The tower's cards get the same treatment as a bought card: marked as new and
                // listed once among the seen popups.
                for (const std::string &card : bundle.m_pBattleCardList->GetCardsUnlockedByTower(type, ZorbsXR9GamePurchases::kFullUnlockTier))
                {
                    profile.SetCardNew(card, true);
                    std::vector<std::string> &seen = profile.m_social.SeenUnlockPopupCards;
                    if (std::find(seen.begin(), seen.end(), card) == seen.end())
                        seen.push_back(card);
                }
            }
            profile.UnlockTower(type, true);
            profile.UnlockTowerUpgrade(type, ZorbsXR9GamePurchases::kFullUnlockTier);
            itemName = TypeNames::Towers().FlagToString(0, type);
            // The item is noted as new only if the CardLockedPopupScreen is found at this moment.
            // The unlock itself does not depend on it.
            if (m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen("CardLockedPopupScreen") != nullptr)
                profile.AddNewItem(itemName, static_cast<std::int32_t>(ZorbsXR9GamePurchases::kFullUnlockTier));
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new CTowerFullUnlockedEvent(type));
            break;
        }
        case ZorbsXR9GamePurchases::eCatalogueContent::TowerSkin:
            profile.SetPremium(catalogue.premium, true);
            profile.UnlockTowerSkin(catalogue.skin);
            break;
        // Reached by products that bring only energy or medallions, such as zwqvorn_smallenergy.
        // Those were already added above.
        case ZorbsXR9GamePurchases::eCatalogueContent::None:
            break;
        }
        break;
    }

    // Accounting.
    std::uint64_t cents = 0;
    const std::optional<SProductInfo> product =
        m_pStoreInterface != nullptr ? m_pStoreInterface->FindProductInfo(productId) : std::nullopt;
    // Accounting needs both the store's product info and a price from the premium items. If either
    // is missing the cents stay 0: the content is still granted, but no spend total changes.
    if (product && bundle.m_pPremiumItemsManager != nullptr && bundle.m_pPremiumItemsManager->HasProduct(productId))
    {
        const std::int32_t cost = bundle.m_pPremiumItemsManager->GetItemCostDataByProductId(productId, false).CostInCents;
        // A zero or negative cost becomes 0 before the cast, which would turn a negative number
        // into a huge spend.
        cents = cost < 1 ? 0 : static_cast<std::uint64_t>(cost);
    }
    // Cents can be above 0 only if product was found, so it can be dereferenced below.
    if (cents >= 1)
    {
        // Consumable spend also goes to the clan board and the hero bonus. An amplifier costing
        // 499 cents with a bonus of 5000 raises the board by 5499. Non-consumable spend touches
        // only its own total, the one a restore rebuilds from zero.
        if (product->consumable)
        {
            // The clan's war chest counts the spend (and the amplifier's bonus) of a player standing in it.
            if (!profile.GetGuildID().empty())
                NLeaderboard::SubmitScore(
                    m_pSystemPointers,
                    NLeaderboard::SLeaderboardRecord(
                        static_cast<std::int32_t>(NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND),
                        static_cast<std::int64_t>(std::min<std::uint64_t>(cents, INT32_MAX)) + warChestBonus,
                        std::string(), std::string(), NLeaderboard::ESetModifier::INCREMENT));
            // Not tied to the guild check above, so the hero spend counts for a player without a
            // clan as well. The announcement checks the membership itself.
            if (profile.AddWarChestHeroSpend(static_cast<std::int32_t>(std::min<std::uint64_t>(cents, INT32_MAX))))
                AnnounceWarChestSpend();
            profile.m_social.SpendConsumableInCents += cents;
        }
        else
        {
            profile.m_social.SpendNonConsumableInCents += cents;
        }
        profile.ReportPurchaseTotals();
    }
    // Done even when no price was counted, since the content has changed and the replay saves only
    // a dirty profile at its end.
    profile.MarkDirty();
    // A restored purchase is not a new sale, so it is not logged. The amount is sent in whole
    // cents.
    if (!m_bRestoringPurchases)
    {
        AnalyticsEventBuilder event("buyItem");
        event.AddAnalyticsString("item_name", itemName)
            .AddAnalyticsString("amount_usd", std::to_string(cents))
            .AddAnalyticsString("currency", "0")
            .AddAnalyticsString("current_energy", std::to_string(profile.GetEnergy()))
            .AddAnalyticsString("max_energy", "0");
        ZorbsXR9GamePurchases::LogGlobal(event);
    }
    return eGrant::Granted;
}
