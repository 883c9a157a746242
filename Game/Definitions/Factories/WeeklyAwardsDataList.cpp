/*
 * Turns an array of reward bands into records with a lowest and a highest rank. An entry supplies
 * only its highest rank; once the base class has rebuilt the records, a second pass derives the
 * lowest rank from the band before. The queries scan the records in list order, so they find
 * nothing until a load has succeeded.
 */
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <array>
#include <stdexcept>

namespace
{
// List names by leaderboard kind; kind 4 has none.
constexpr std::array<const char *, 9> kListNames = {"friends",     "local",          "global",
                                                    "ladder_rating", "",            "guild_overall",
                                                    "guild_standard", "guild_card", "guild_club"};
}

CWeeklyAwardsDataList::CWeeklyAwardsDataList(std::int32_t kind)
{
    if (kind >= 0 && static_cast<std::size_t>(kind) < kListNames.size())
        m_listName = kListNames[static_cast<std::size_t>(kind)];
}

SWeeklyAwardInfo *CWeeklyAwardsDataList::Create(const json_spirit::mObject &definition, int position)
{
    auto *award = new SWeeklyAwardInfo;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.TryRead("medallions", award->medallions);
        reader.TryRead("tokens", award->tokens);
        reader.TryRead("badge", award->badge);
        reader.TryRead("banding", award->maximum);
        award->band = position;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    return award;
}

bool CWeeklyAwardsDataList::RebuildCache(const json_spirit::mArray &array, bool force)
{
    if (!CBaseDataList::RebuildCache(array, force))
        return false;
    // Starting at -1 gives the first band a minimum of 0. Maximums of 1, 10 and 50 produce the
    // ranges 0 to 1, 2 to 10 and 11 to 50.
    std::int32_t previousMaximum = -1;
    for (std::uint32_t i = 0; i < GetCount(); ++i)
    {
        SWeeklyAwardInfo *award = RecordAt(i);
        award->minimum = previousMaximum + 1;
        previousMaximum = award->maximum;
    }
    return true;
}

bool CWeeklyAwardsDataList::LoadFromAwardString(const std::string &text)
{
    if (text.empty())
        return false;
    json_spirit::mValue value;
    json_spirit::read(text, value);
    // get_array throws std::runtime_error when the parsed value has another type; the catch turns
    // that into false before RebuildCache is reached.
    try
    {
        const json_spirit::mArray &array = value.get_array();
        return RebuildCache(array, true);
    }
    catch (const std::runtime_error &error)
    {
        _QXAssert(false, error.what(), __FILE__, "bool CWeeklyAwardsDataList::LoadFromAwardString(std::string)",
                  __LINE__);
        return false;
    }
}

bool CWeeklyAwardsDataList::IsBandBoundary(std::int32_t rank) const
{
    // Only the upper ends count: with bands 0 to 1 and 2 to 10, ranks 1 and 10 match while 2 does
    // not.
    for (std::uint32_t i = 0; i < GetCount(); ++i)
        if (RecordAt(i)->maximum == rank)
            return true;
    return false;
}

bool CWeeklyAwardsDataList::HasBadge(const std::string &badge) const { return FindBadge(badge) != nullptr; }

const SWeeklyAwardInfo *CWeeklyAwardsDataList::FindBadge(const std::string &badge) const
{
    for (std::uint32_t i = 0; i < GetCount(); ++i)
        if (RecordAt(i)->badge == badge)
            return RecordAt(i);
    return nullptr;
}
