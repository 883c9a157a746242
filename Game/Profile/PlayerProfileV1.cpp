/*
 * Sets up a player's record and answers small questions about it: starting values, clocks, file
 * paths, saving on demand, and lookups of towers, wins and cards. Construction runs Reset, which
 * clears the groups of values and then grants the starter towers, so this needs no game system.
 * SetSystemPointers attaches the systems later; the event manager and card list are checked for
 * null where they are used. Loading enables saving and hands over to InternalLoad, after which
 * Apply accepts the profile only if it is valid and may be saved. Profile events leave through
 * SendProfileEvent, which can hold them back.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace PlayerProfileMain
{
const char *const kEconomyFeature = "POWERS_ECONOMY_FEATURE";
const char *const kSabotageFeature = "POWERS_SABOTAGE_FEATURE";
// Documents saved after these versions were written by programs that already showed the feature.
constexpr std::int32_t kEconomySeenAfterVersion = 60199;
// Compared with "greater than": a saved version of 60300 still counts as not having seen the
// feature, 60301 as having seen it.
constexpr std::int32_t kSabotageSeenAfterVersion = 60300;
constexpr std::uint32_t kStarterTowerTier = 2;
constexpr std::uint64_t kStarterTowers[] = {FlagNames::TowerType::kRodaReraru, FlagNames::TowerType::kZadiDaviv,
                                            FlagNames::TowerType::kSniperRaziri, FlagNames::TowerType::kDuruvRaziri,
                                            FlagNames::TowerType::kVedeVorir};
constexpr std::int32_t kCacheStorageLocation = 1;
} // namespace PlayerProfileMain

json_spirit::Object SGuildMembership::ToJSON() const
{
    json_spirit::Object object;
    object.emplace_back("id", id);
    object.emplace_back("name", name);
    object.emplace_back("joinMS", joinMS);
    object.emplace_back("pending", pending);
    object.emplace_back("leaveMS", leaveMS);
    object.emplace_back("left", left);
    return object;
}

// The keys must stay the same as those ToJSON writes, or a membership would lose values between a
// save and the next load.
SGuildMembership SGuildMembership::FromJSON(const json_spirit::mObject &object)
{
    SGuildMembership entry;
    JSON_PropertyReader reader;
    // The reader only points at the caller's object, which must outlive it; here both last until
    // the return.
    reader.properties = &object;
    reader.TryRead("id", entry.id);
    reader.TryRead("name", entry.name);
    reader.TryRead("joinMS", entry.joinMS);
    reader.TryRead("leaveMS", entry.leaveMS);
    reader.TryRead("pending", entry.pending);
    reader.TryRead("left", entry.left);
    return entry;
}

CPlayerProfileV1::CPlayerProfileV1(double uploadIntervalSeconds) : m_uploadInterval(uploadIntervalSeconds)
{
    Reset();
    m_fileName = "TestProfile";
    // The clock gives milliseconds, while this field holds whole seconds.
    m_dateTime = LocalNowMS() / 1000;
}

CPlayerProfileV1::~CPlayerProfileV1() = default;

void CPlayerProfileV1::Reset()
{
    m_levels = {};
    m_items = {};
    m_unlocks = {};
    m_tracking = {};
    m_features = {};
    m_social = {};
    m_device = {};
    m_currentLeaderboard = {};
    m_publicStatsChanged = false;
    m_powerTrees = CPowerTreesModule();
    m_unreadPowerTrees = json_spirit::mValue();
    // Runs after the groups above were cleared, since the grants write into the unlocks and would
    // otherwise be wiped.
    UnlockStarterTowers();
    EnsureDefaultDecks();
    m_fresh = true;
}

void CPlayerProfileV1::UnlockStarterTowers()
{
    for (const std::uint64_t tower : PlayerProfileMain::kStarterTowers)
    {
        UnlockTower(tower, true);
        UnlockTowerUpgrade(tower, PlayerProfileMain::kStarterTowerTier);
    }
}

void CPlayerProfileV1::SetSystemPointers(CGameSystemPointers *bundle, const SPlayerProfileSystems &systems)
{
    m_pSystemPointers = bundle;
    m_systems = systems;
    // Fills the version only for a record that has none: one read from a document, or already
    // stamped by an earlier call, keeps its own.
    if (bundle != nullptr && m_fresh && m_savedVersion == 0)
    {
        m_savedVersion = systems.appVersion;
        m_higherVersion = systems.appVersion;
    }
}

bool CPlayerProfileV1::HasLocalSettings(CBaseFileIO *fileIO)
{
    // A null policy ends the check below before it is dereferenced, so missing file access or
    // storage answers false.
    CFilePolicy *document = fileIO == nullptr ? nullptr : fileIO->GetPolicy("Document");
    return document != nullptr && fileIO->FileExists("local.settings", *document);
}

std::int64_t CPlayerProfileV1::LocalNowMS() const { return m_clocks.localMS ? m_clocks.localMS() : GetCurrentTimeMS(); }

std::int64_t CPlayerProfileV1::ServerNowMS() const
{
    return m_clocks.serverMS ? m_clocks.serverMS() : QXManager::Instance()->GetServerTime();
}

bool CPlayerProfileV1::IsServerTimeSynced() const
{
    return m_clocks.serverSynced ? m_clocks.serverSynced() : QXManager::Instance()->IsServerTimeSynced();
}

std::uint64_t CPlayerProfileV1::ServerNowUnsigned() const
{
    // Clamped before the cast: -5 becomes 0, where a bare cast would give 18446744073709551611 and
    // look like a time far in the future.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(ServerNowMS(), 0));
}

// Takes over the event, so callers pass a new one and do not touch it afterwards. The holding list
// is tested first: while a document is being read, nothing may reach observers before the load has
// succeeded.
void CPlayerProfileV1::SendProfileEvent(IEvent *event) const
{
    if (m_heldEvents != nullptr)
        m_heldEvents->emplace_back(event);
    else if (m_systems.eventManager != nullptr)
        m_systems.eventManager->SendEvent(event);
    else
        delete event;
}

// Leaves m_loadVerdict alone, so ConfirmPresence can restore what the load path decided.
void CPlayerProfileV1::MarkInvalid(const std::string &) { m_valid = false; }

void CPlayerProfileV1::EndLoad(const std::string &) { m_loading = false; }

void CPlayerProfileV1::RequestUpload(std::int32_t level)
{
    // Requests only raise the level: with 3 pending, a request for 1 leaves 3. Since kUploadNone
    // is 1 and kUploadRoutine is 0, asking for no upload overrides a routine one.
    m_pendingUploadLevel = std::max(m_pendingUploadLevel, level);
}

bool CPlayerProfileV1::SaveIfDirty(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback)
{
    if (!m_dirty)
        return true;
    // Save's own result is not enough, since it is also true when the write failed; the dirty flag
    // tells whether the data reached the file.
    Save(fileIO, std::move(conflictCallback));
    return !m_dirty;
}

std::string CPlayerProfileV1::GetFilePath(const std::string &name, const std::string &prefix) const
{
    // With the file name "TestProfile", the prefix "Old" and the directory "players", this leads
    // to "players/OldTestProfile"; without a directory it is "OldTestProfile".
    const std::string file = prefix + (name.empty() ? m_fileName : name);
    return m_directory.empty() ? file : m_directory + "/" + file;
}

bool CPlayerProfileV1::ProfileFileExists(CBaseFileIO *fileIO) const
{
    if (fileIO == nullptr)
        return false;
    // A save may still be replacing the file on its own thread, so the answer is only settled once
    // that has ended.
    WaitForSaveWrite();
    CFilePolicy *policy =
        fileIO->GetPolicy(m_storageLocation == PlayerProfileMain::kCacheStorageLocation ? "Cache" : "Document");
    return policy != nullptr && fileIO->FileExists(GetFilePath(), *policy);
}

bool CPlayerProfileV1::LoadFromCurrentDirectory(CBaseFileIO *fileIO, bool allowFallback)
{
    // A change of directory disables saving, and Apply refuses a profile in that state, so it is
    // enabled again here. The loading flag set next stays on until it is cleared, as EndLoad does.
    EnableSaving();
    m_loading = true;
    return InternalLoad(fileIO, m_fileName, allowFallback);
}

void CPlayerProfileV1::Apply()
{
    // A profile whose tutorial match ended (won or lost) has it complete.
    if ((static_cast<std::uint32_t>(m_unlocks.TipsSeen) & kTutorialPlayedBit) != 0)
        m_tutorialComplete = true;
    if (!m_valid || !m_savingEnabled)
    {
        QXAssert(false, "Tried to apply an invalid profile, skipping!");
        return;
    }
    if (!m_savable)
    {
        QXAssert(false, "Tried to apply a profile we can't save, probably not good, skipping!");
        return;
    }
    ReportPurchaseTotals();
    // try_emplace: an entry already present is never changed here.
    m_features.NewFeatures.try_emplace(PlayerProfileMain::kEconomyFeature,
                                       m_savedVersion > PlayerProfileMain::kEconomySeenAfterVersion);
    // With a saved version of 60250, the economy feature is entered as seen, since 60250 is above
    // 60199, and this one as unseen, since it is not above 60300.
    m_features.NewFeatures.try_emplace(PlayerProfileMain::kSabotageFeature,
                                       m_savedVersion > PlayerProfileMain::kSabotageSeenAfterVersion);
}

void CPlayerProfileV1::ReportPurchaseTotals() const
{
    // Cents are added as integers and converted once: 1299 and 201 make 1500, reported as "15.00".
    const double dollars =
        static_cast<double>(m_social.SpendConsumableInCents + m_social.SpendNonConsumableInCents) * 0.01;
    QFAnalytics::Instance()->SetCustomValue("total_spent_in_usd", StringHelper::Format("%.2f", dollars));
    // The cast matches the %llu format on platforms where the 64-bit type is a different integer
    // type.
    QFAnalytics::Instance()->SetCustomValue(
        "num_purchases", StringHelper::Format("%llu", static_cast<unsigned long long>(m_social.PurchaseCount)));
}

std::int32_t CPlayerProfileV1::GetTowerInventoryCount(std::uint64_t towerType) const
{
    const auto entry = m_items.TowerInventory.find(towerType);
    return entry == m_items.TowerInventory.end() ? 0 : entry->second;
}

bool CPlayerProfileV1::UseTowerFromInventory(std::uint64_t towerType)
{
    const auto entry = m_items.TowerInventory.find(towerType);
    if (entry == m_items.TowerInventory.end() || entry->second <= 0)
        return false;
    // An entry that reaches 0 stays in the map, which is why the test above looks at the count as
    // well as at the presence.
    --entry->second;
    return true;
}

std::uint64_t CPlayerProfileV1::GetWins(eGameType type) const
{
    return type == eGameType_CardBattle ? m_levels.WinsCard : m_levels.WinsStandard;
}

std::uint64_t CPlayerProfileV1::GetLosses(eGameType type) const
{
    return type == eGameType_CardBattle ? m_levels.LossesCard : m_levels.LossesStandard;
}

float CPlayerProfileV1::GetWinLossRatio() const
{
    // The floor of 1 keeps the division defined: 10 wins and 0 losses give 10, while 0 wins and 4
    // losses give 0.25.
    const float wins = m_levels.Wins <= 1 ? 1.0f : static_cast<float>(m_levels.Wins);
    const float losses = m_levels.Losses <= 1 ? 1.0f : static_cast<float>(m_levels.Losses);
    return wins / losses;
}

void CPlayerProfileV1::SetFeatureSeen(const std::string &feature, std::int32_t seen)
{
    // Overwrites an existing entry, unlike Apply. A feature stored as unseen still has an entry,
    // so HasFeatureEntry is true for it.
    m_features.NewFeatures[feature] = seen != 0;
}

bool CPlayerProfileV1::HasFeatureEntry(const std::string &feature) const
{
    return m_features.NewFeatures.count(feature) != 0;
}

void CPlayerProfileV1::SetPlayedInfo(const std::string &opponent, const SPlayedInfo &info)
{
    m_social.CurrentPlayedInfo[opponent] = info;
}

bool CPlayerProfileV1::IsCardUnlocked(const std::string &card)
{
    const SBattleCardInfo *info =
        m_systems.battleCards == nullptr ? nullptr : m_systems.battleCards->GetInfo(card, true);
    // Reached both for an unknown card and when no card list is attached.
    if (info == nullptr)
    {
        QXAssert(false, "CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id");
        return false;
    }
    return MeetsCardUnlockRequirements(*info);
}

bool CPlayerProfileV1::MeetsCardUnlockRequirements(const SBattleCardInfo &card) const
{
    switch (card.unlockMethod)
    {
    case CBattleCardDataList::kUnlock_Always:
        return true;
    case CBattleCardDataList::kUnlock_Win:
        return std::find(m_social.UnlockedCards.begin(), m_social.UnlockedCards.end(), card.name) !=
               m_social.UnlockedCards.end();
    // Every other unlock method is decided by the card's tower; a card without a tower section
    // stays locked.
    default:
    {
        const auto *tower =
            static_cast<const SBattleCardTowerSection *>(card.sections[CBattleCardDataList::kSection_Tower].get());
        if (tower == nullptr)
            return false;
        // A tower has one stored tier, so the higher of the two paths decides. Path levels 3 and 1
        // need tier 3, which a starter tower at tier 2 does not meet.
        return !IsTowerLocked(tower->type) &&
               !IsTowerUpgradeLocked(tower->type, std::max(tower->pathLevels[0], tower->pathLevels[1]));
    }
    }
}

