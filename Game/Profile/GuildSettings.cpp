/*
 * Takes the clan section of the server settings into process-wide statics, all or nothing. The
 * single values are first read into copies held by a staging object and the tiers into a local
 * list, so a throw from one of these reads drops both before a static was written. Only then are
 * the copies committed, the tiers moved in and the prize cache rebuilt. The tier lookups and the
 * prize pointer serve what the last accepted read left.
 */
#include "Game/Profile/GuildSettings.h"

#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace NGuild
{
namespace
{
std::unique_ptr<CPrizeDataList> s_prizes;

// Reads the key into a copy of the value; the copy is committed only after the whole section was read.
class CStagedRead
{
public:
    explicit CStagedRead(JSON_PropertyReader &reader) : m_reader(reader) {}

    template <class T>
    void Read(const char *key, T &value)
    {
        T read = value;
        // An equal value is not staged, so Changed() stays false when the section only repeats
        // what is held.
        if (!m_reader.TryRead(key, read) || read == value)
            return;
        m_changed = true;
        // The target is captured by reference and the new value by copy, because the commit runs
        // long after this call has returned. The target must therefore outlive the staging object,
        // as the statics passed here do.
        m_commits.push_back([&value, read] { value = read; });
    }

    template <class T>
    void ReadBounded(const char *key, T &value, T least, T most)
    {
        T read = value;
        if (!m_reader.TryRead(key, read) || read == value)
            return;
        // The throw ends in ReadFromSKU's catch and takes the values staged earlier with it: an
        // InfoPollMS of 1000, below the least of 5000, also drops a new CostToCreateGuild.
        if (read < least || read > most)
            throw std::out_of_range(std::string("Setting ") + key + " lies outside " + std::to_string(least) +
                                    " to " + std::to_string(most));
        m_changed = true;
        m_commits.push_back([&value, read] { value = read; });
    }

    bool Changed() const { return m_changed; }

    void Commit()
    {
        for (const auto &commit : m_commits)
            commit();
    }

private:
    JSON_PropertyReader &m_reader;
    std::vector<std::function<void()>> m_commits;
    bool m_changed = false;
};

// Without the key the list is empty, and the caller stores that over the held tiers.
std::vector<SWarChestTier> ReadTiers(const json_spirit::mObject &section)
{
    std::vector<SWarChestTier> tiers;
    const auto found = section.find("WarChestTiers");
    if (found == section.end())
        return tiers;
    JSON_PropertyReader outer;
    outer.properties = &section;
    json_spirit::mArray list;
    outer.Read("WarChestTiers", list);
    for (std::size_t index = 0; index < list.size(); ++index)
    {
        if (list[index].type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException("WarChestTiers", "tier " + std::to_string(index) + " is no object");
        JSON_PropertyReader reader;
        reader.properties = &list[index].get_obj();
        SWarChestTier tier;
        // The level is the place in the array, counted from 0, and is not read from the data:
        // reordering the tiers renumbers them.
        tier.iLevel = static_cast<std::int32_t>(index);
        reader.TryRead("Keys", tier.iKeys);
        reader.TryRead("Prizes", tier.sPrizes);
        reader.TryRead("Graphic", tier.sGraphic);
        reader.TryRead("Name", tier.sName);
        if (!IsPlainAssetName(tier.sGraphic))
        {
            QX_PRINT("War chest tier %zu: graphic refused, the default chest is shown", index);
            // Only the graphic falls back and the read goes on, unlike an entry that is no object,
            // which refuses the whole section.
            tier.sGraphic = SWarChestTier().sGraphic;
        }
        tiers.push_back(std::move(tier));
    }
    return tiers;
}
} // namespace

// The symbol catalogues are built while the game content loads.
bool SSettings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    JSON_PropertyReader reader;
    reader.properties = &section;
    CStagedRead staged(reader);
    std::vector<SWarChestTier> tiers;
    try
    {
        staged.Read("Enabled", Enabled);
        staged.Read("GuildCreationEnabled", GuildCreationEnabled);
        staged.Read("ChatEnabled", ChatEnabled);
        staged.Read("ClubAccessRequiredToCreateGuild", ClubAccessRequiredToCreateGuild);
        staged.Read("CostToCreateGuild", CostToCreateGuild);
        staged.Read("USCentToMultiplier", USCentToMultiplier);
        // The members' fetch asks for MaxMembers + MaxApplicants; the open clan page refetches every InfoPollMS.
        staged.ReadBounded<std::uint64_t>("MaxMembers", MaxMembers, 1, kMaxMembersLimit);
        staged.ReadBounded<std::uint64_t>("MaxApplicants", MaxApplicants, 0, kMaxMembersLimit);
        staged.ReadBounded<std::uint64_t>("InfoPollMS", InfoPollMS, kLeastInfoPollMS, kMostInfoPollMS);
        staged.Read("CreateGuildTimeoutMS", CreateGuildTimeoutMS);
        staged.Read("JoinGuildTimeoutMS", JoinGuildTimeoutMS);
        staged.Read("KickGuildTimeoutMS", KickGuildTimeoutMS);
        staged.Read("KickControl_TimerMS", KickControl_TimerMS);
        staged.Read("KickControl_MaxPerTimer", KickControl_MaxPerTimer);
        staged.Read("KickControl_MaxPerTimer_Leader", KickControl_MaxPerTimer_Leader);
        // The upper bound also keeps the value within the 32 bits GetMedallionsPerKey casts it to.
        staged.ReadBounded<std::uint64_t>("MedallionsPerKey", MedallionsPerKey, 0,
                                          static_cast<std::uint64_t>(kMaxMedallionsPerKey));
        staged.ReadBounded<std::int32_t>("RandGuildDigits", RandGuildDigits, 1, kMaxRandGuildDigits);
        tiers = ReadTiers(section);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Clan settings refused, nothing changed: %s", error.what());
        return false;
    }
    // Tiers compare by index, every field.
    const bool changed = staged.Changed() || tiers != WarChestTiers;
    // MaxMembers and RandGuildDigits are references into g_callSettings, so the commit changes the
    // call settings as well.
    staged.Commit();
    // Moved only after the comparison above, which needs the old and the new list side by side.
    WarChestTiers = std::move(tiers);
    if (!s_prizes)
        s_prizes = std::make_unique<CPrizeDataList>();
    // A missing Prizes key, or one that is no array, leaves the cache as it was. The rebuild does
    // not count towards the result: a read that changes prizes alone returns false.
    if (const auto prizes = section.find("Prizes");
        prizes != section.end() && prizes->second.type() == json_spirit::array_type)
        s_prizes->RebuildCache(prizes->second.get_array(), false);
    HeroBonusPrizeTypes = 2;
    return changed;
}

// With tiers at 10, 20 and 50 keys, a count of 25 gives the tier at 20 and a count of 5 the
// default tier. The result is a copy, so a later read that replaces the list does not touch it.
SWarChestTier SSettings::GetWarChestTier(std::uint64_t keys)
{
    const SWarChestTier *best = nullptr;
    for (const SWarChestTier &tier : WarChestTiers)
        if (tier.iKeys > 0 && tier.iKeys <= keys && (best == nullptr || tier.iKeys > best->iKeys))
            best = &tier;
    return best != nullptr ? *best : SWarChestTier();
}

// With tiers at 10, 20 and 50 keys, a count of 20 gives the tier at 50, as an equal count is
// already reached; a count of 50 gives the default tier.
SWarChestTier SSettings::GetNextWarChestTier(std::uint64_t keys)
{
    const SWarChestTier *best = nullptr;
    for (const SWarChestTier &tier : WarChestTiers)
        if (tier.iKeys > keys && (best == nullptr || tier.iKeys < best->iKeys))
            best = &tier;
    return best != nullptr ? *best : SWarChestTier();
}

// The list stays owned here. Later reads rebuild its cache in the same object, so the pointer
// stays good across them.
CPrizeDataList *SSettings::GetPrizeList() { return s_prizes.get(); }
} // namespace NGuild
