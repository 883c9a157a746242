/*
 * Turns the daily spin settings into a list of wheel prizes, picks a result from a seed and pays
 * the prize into the player's profile. Settings pass through CheckSettings first, both when
 * deciding whether to offer the spin and when loading the wheel, so later code can read the JSON
 * without testing types again. Loading then takes the first candidate in each section that suits
 * the player, judged against the profile and the prizes already chosen. Drawing depends on the
 * seed alone, so a stored seed gives the same result again.
 */
#include "Game/UI/Screens/Menu/DailySpinWheel.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr const char *kSpinSectionsKey = "Sections";
constexpr const char *kSpinPrizesKey = "Prizes";
constexpr std::uint64_t kZorodoVaveType = 0x4000;
// These settings are optional: CheckSettings accepts a missing key and tests the value only when
// the key is present.
const char *const kSpinDurationKeys[] = {"SpinResetDurationMS", "AdHurryMS", "MaxAdTokens", "AdTokenResetDurationMS"};

bool SpinTowerNeedsZorodo(const std::string &id) { return id == "RaziriFarmer" || id == "DavoZovere"; }

// Gives 0 when there is no factory to ask; GrantPrize treats 0 as an unknown tower and adds
// nothing.
std::uint64_t SpinTowerType(const std::string &name, CGameSystemPointers *bundle)
{
    if (bundle == nullptr || bundle->m_pTowerFactory == nullptr)
        return 0;
    return bundle->m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, name);
}
}

namespace DailySpin
{
// Brings an angle into the range from 0 up to but not including 360. Floor rounds downwards, so
// negative angles work too: -100 has a floor of -1 and becomes 260.
float WrapAngle(float degrees)
{
    float wrapped = degrees - 360.0f * std::floor(degrees / 360.0f);
    // A tiny negative angle plus 360 can round to exactly 360 in float, which would fall outside
    // the range.
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    return wrapped == 0.0f ? 0.0f : wrapped;
}

// The three values come from one generator in a fixed order, so reordering, adding or removing a
// draw changes what an already saved seed produces. Only the low 32 bits of the seed count.
SDraw Draw(std::uint64_t seed)
{
    boost::random::mt19937 generator(static_cast<std::uint32_t>(seed & 0xFFFFFFFFu));
    SDraw draw;
    draw.index = static_cast<std::uint32_t>(boost::random::uniform_int_distribution<int>(0, 11)(generator));
    // Sections are 30 degrees wide, so an offset from 1 to 29 keeps the stop at least a degree
    // away from either border.
    draw.offset = boost::random::uniform_real_distribution<float>(1.0f, 29.0f)(generator);
    // Index 3 with offset 10 gives -90 - 10 = -100, wrapped to 260. The 30 here, the 29 above and
    // the index limit of 11 all rest on twelve sections and must change together.
    draw.stopAngle = WrapAngle(static_cast<float>(draw.index) * -30.0f - draw.offset);
    draw.settle = static_cast<std::uint32_t>(boost::random::uniform_int_distribution<int>(0, 2)(generator));
    return draw;
}

// Stops at the first problem and writes the reason only then; on success the string is left as it
// was. Prizes are read before sections because the section test needs the full set of names.
bool CheckSettings(const json_spirit::mValue &section, std::string &reason)
{
    if (section.type() != json_spirit::obj_type)
    {
        reason = "no \"DailySpinner\" object";
        return false;
    }
    const json_spirit::mObject &object = section.get_obj();
    for (const char *key : kSpinDurationKeys)
    {
        const auto found = object.find(key);
        if (found == object.end())
            continue;
        // A value held as unsigned cannot be negative, so it skips the sign test; a very large one
        // would look negative through get_int64.
        if (found->second.type() != json_spirit::int_type || (!found->second.is_uint64() && found->second.get_int64() < 0))
        {
            reason = StringHelper::Format("\"%s\" is not a whole number of 0 or more", key);
            return false;
        }
    }
    std::set<std::string> names;
    const auto prizes = object.find(kSpinPrizesKey);
    if (prizes == object.end() || prizes->second.type() != json_spirit::array_type)
    {
        reason = "no \"Prizes\" array";
        return false;
    }
    for (const json_spirit::mValue &prize : prizes->second.get_array())
    {
        if (prize.type() != json_spirit::obj_type)
        {
            reason = "a prize is not an object";
            return false;
        }
        const json_spirit::mObject &record = prize.get_obj();
        const auto name = record.find("Name");
        if (name == record.end() || name->second.type() != json_spirit::str_type)
        {
            reason = "a prize has no \"Name\"";
            return false;
        }
        const auto quantity = record.find("Quantity");
        if (quantity != record.end() &&
            (quantity->second.type() != json_spirit::int_type || quantity->second.get_int64() < 0 ||
             quantity->second.get_int64() > kMaxQuantity))
        {
            reason = "prize \"" + name->second.get_str() + "\" has a quantity outside 0..1000000";
            return false;
        }
        names.insert(name->second.get_str());
    }
    const auto sections = object.find(kSpinSectionsKey);
    // More than the needed number of sections is accepted; only too few is refused.
    if (sections == object.end() || sections->second.type() != json_spirit::array_type ||
        sections->second.get_array().size() < kSections)
    {
        reason = "fewer than 12 sections";
        return false;
    }
    for (const json_spirit::mValue &candidates : sections->second.get_array())
    {
        if (candidates.type() != json_spirit::array_type)
        {
            reason = "a section is not an array";
            return false;
        }
        // An empty candidate list passes here, but Load will find no prize for that section.
        for (const json_spirit::mValue &name : candidates.get_array())
            if (name.type() != json_spirit::str_type || names.count(name.get_str()) == 0)
            {
                reason = "a section names a prize that is not in \"Prizes\"";
                return false;
            }
    }
    return true;
}

// Returns a null value when the settings or the key are absent, which CheckSettings reports as a
// missing object.
json_spirit::mValue CurrentSection()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return {};
    const auto found = settings.get_obj().find("DailySpinner");
    return found != settings.get_obj().end() ? found->second : json_spirit::mValue();
}

// Checks the shape of the settings, not whether enough prizes suit this player, so CWheel::Load
// can still fail after this returns true.
bool IsOffered(const CPlayerProfileV1 *profile)
{
    if (profile == nullptr || !profile->GetAllowanceSettings().spinnerEnabled)
        return false;
    static std::string s_lastReason;
    std::string reason;
    if (CheckSettings(CurrentSection(), reason))
    {
        s_lastReason.clear();
        return true;
    }
    // Logs a reason only when it differs from the last one, so repeated calls do not flood the
    // log. Success clears the stored reason, so the same problem is logged again if it comes back.
    if (reason != s_lastReason)
        QX_PRINT("The daily spin is not offered: %s", reason.c_str());
    s_lastReason = reason;
    return false;
}

CWheel::CWheel() = default;
CWheel::~CWheel() = default;

bool CWheel::Load(const json_spirit::mValue &section, CGameSystemPointers *bundle)
{
    if (!m_prizes)
        m_prizes = std::make_unique<CPrizeDataList>();
    // The entries point into the prize list, so they are dropped before RebuildCache replaces what
    // they point to.
    m_entries.clear();
    std::string reason;
    if (!CheckSettings(section, reason))
    {
        QXAssert(false, ("Bad daily spinner settings: " + reason).c_str());
        m_sections.clear();
        return false;
    }
    const json_spirit::mObject &object = section.get_obj();
    m_prizes->RebuildCache(object.at(kSpinPrizesKey).get_array(), true);
    m_sections.clear();
    for (const json_spirit::mValue &candidates : object.at(kSpinSectionsKey).get_array())
    {
        std::vector<std::string> names;
        for (const json_spirit::mValue &name : candidates.get_array())
            names.push_back(name.get_str());
        m_sections.push_back(std::move(names));
    }
    // Section order matters, as each choice counts against maxOnWheel for the next. If two
    // sections both list A then B and A has maxOnWheel 1, the first takes A and the second takes
    // B.
    for (const std::vector<std::string> &candidates : m_sections)
    {
        const SPrizeInfo *chosen = nullptr;
        for (const std::string &name : candidates)
        {
            const SPrizeInfo *prize = m_prizes->HasInfo(name) ? m_prizes->GetInfo(name, false) : nullptr;
            if (prize != nullptr && IsPrizeValid(*prize, m_entries, bundle))
            {
                chosen = prize;
                break;
            }
        }
        // A section without a valid prize adds no entry, so later prizes move down one index; the
        // size test below decides whether enough remain.
        if (chosen == nullptr)
            QXAssert(false, "NULL Prize Info when creating final wheel entries!");
        else
            m_entries.push_back(chosen);
    }
    if (m_entries.size() < kSections)
    {
        QXAssert(false, StringHelper::Format("Not enough VALID prizes in the available prizes list! Should have %u, "
                                             "only have %u.",
                                             kSections, static_cast<unsigned>(m_entries.size()))
                            .c_str());
        return false;
    }
    return true;
}

bool IsClubMember(const CPlayerProfileV1 *profile) { return profile != nullptr && profile->HasClubRoomEntryPremium(); }

std::int32_t GetStackCount(const SPrizeInfo &prize, CGameSystemPointers *bundle)
{
    CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    if (profile == nullptr)
        return 0;
    switch (prize.type)
    {
    case kPrizeMedallions:
        // Capped before narrowing, since a larger total could turn negative and slip under
        // maxStacks.
        return static_cast<std::int32_t>(std::min<std::uint64_t>(profile->m_levels.Medallions, INT32_MAX));
    case kPrizeArenaEntry:
        return profile->GetArenaTickets(prize.id);
    case kPrizeOneUseTower:
        return profile->GetTowerInventoryCount(SpinTowerType(prize.id, bundle));
    case kPrizeClubAccess:
        // A member reports the full stack, so any limit of 0 or more already rules the prize out;
        // IsPrizeValid has a separate member test for prizes with no limit.
        return IsClubMember(profile) ? prize.maxStacks
                                     : static_cast<std::int32_t>(
                                           std::min<std::uint64_t>(profile->m_features.FreeClubRoomEntries, INT32_MAX));
    default:
        QXAssert(false, "INVALID Prize");
        return 0;
    }
}

bool IsPrizeValid(const SPrizeInfo &prize, const std::vector<const SPrizeInfo *> &chosen, CGameSystemPointers *bundle)
{
    if (prize.type != kPrizeMedallions && prize.type != kPrizeArenaEntry && prize.type != kPrizeOneUseTower &&
        prize.type != kPrizeClubAccess)
        return false;
    // A negative limit means no limit, while 0 always refuses the prize because the count is never
    // below it.
    if (prize.maxStacks >= 0 && GetStackCount(prize, bundle) >= prize.maxStacks)
        return false;
    // Compares addresses, not names, so the prize and the chosen entries must come from the same
    // prize list. With maxOnWheel 2, the third use is refused.
    if (prize.maxOnWheel >= 0 && std::count(chosen.begin(), chosen.end(), &prize) >= prize.maxOnWheel)
        return false;
    CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    if (prize.type == kPrizeArenaEntry)
    {
        if (bundle == nullptr || bundle->m_pRoomList == nullptr)
            return false;
        bool found = false;
        // The id only has to appear somewhere within a visible room's name, so one id can cover
        // several rooms.
        for (const RoomInfo *room : bundle->m_pRoomList->GetAllVisibleRooms())
            found = found || room->name.find(prize.id) != std::string::npos;
        if (!found)
            return false;
    }
    if (prize.type == kPrizeClubAccess && IsClubMember(profile))
        return false;
    if (SpinTowerNeedsZorodo(prize.id))
    {
        if (profile == nullptr)
            return false;
        const std::vector<std::uint64_t> &towers = profile->m_unlocks.Towers;
        bool reachable = std::find(towers.begin(), towers.end(), kZorodoVaveType) != towers.end();
        // The bundle needs no null test here, because a profile was found through it.
        if (!reachable && bundle->m_pTowerFactory != nullptr)
            if (const STowerInfo *zorodo = bundle->m_pTowerFactory->GetInfoForType(kZorodoVaveType))
                reachable = profile->m_levels.VornCore >= static_cast<std::uint64_t>(std::max(0, zorodo->rankToUnlock));
        if (!reachable)
            return false;
    }
    return true;
}

void ShortenSpinWait(CPlayerProfileV1 &profile, std::uint64_t ms)
{
    std::uint64_t &last = profile.m_features.LastDailySpin;
    // Moves the last spin back in time and stops at 0, as unsigned subtraction would wrap to a
    // huge value. From 5000, a cut of 2000 gives 3000 and a cut of 7000 gives 0.
    last = last > ms ? last - ms : 0;
}

void AddFreeClubRoomEntries(CPlayerProfileV1 &profile, std::uint32_t count)
{
    profile.m_features.FreeClubRoomEntries += count;
}

// Pays out without repeating the IsPrizeValid checks and makes no save call of its own, so saving
// is up to the caller. False means nothing was added.
bool GrantPrize(const SPrizeInfo &prize, CGameSystemPointers *bundle)
{
    CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    if (profile == nullptr)
        return false;
    // The clamp comes before the unsigned cast, so -5 becomes 0 and not a huge count; it also
    // leaves room for the doubling below.
    const std::uint32_t quantity = static_cast<std::uint32_t>(std::clamp(prize.quantity, 0, kMaxQuantity));
    switch (prize.type)
    {
    case kPrizeMedallions:
        // Club members get double: a quantity of 500 pays 1000.
        profile->AddMedallions(IsClubMember(profile) ? quantity * 2u : quantity, "Daily Spin Reward", false);
        return true;
    case kPrizeArenaEntry:
        profile->AddArenaTickets(prize.id, static_cast<std::int32_t>(quantity));
        return true;
    case kPrizeOneUseTower:
    {
        const std::uint64_t type = SpinTowerType(prize.id, bundle);
        for (std::uint32_t i = 0; i < quantity && type != 0; ++i)
            profile->AddTowerToInventory(type);
        // Success depends on the tower being known, not on the count, so a known tower with
        // quantity 0 still returns true.
        return type != 0;
    }
    case kPrizeClubAccess:
        AddFreeClubRoomEntries(*profile, quantity);
        return true;
    default:
        QXAssert(false, "INVALID Prize");
        return false;
    }
}
}
