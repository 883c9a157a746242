/*
 * Turns the special events of the season type into a list of seasons, each with its opens and
 * their stages, and answers lookups on that list. UpdateFromEvents rebuilds the whole list through
 * ReadSeason, ReadOpen and SeasonElement, whose exceptions end the reading of one event. Reading
 * does not check that a season is complete: IsValid does that on request, so incomplete seasons
 * can be in the list. Times are compared with the clock function, which SetClock can replace.
 */
#include "Game/Data/TournamentSeasonData.h"

#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <utility>

namespace TournamentSeason
{
namespace
{
// The object at index of the array; anything else raises the reader's exception.
json_spirit::mObject SeasonElement(const json_spirit::mArray &array, int index)
{
    JSON_PropertyReader elements;
    elements.propertyArray = &array;
    json_spirit::mObject element;
    elements.Read(index, element);
    return element;
}

SSeasonStage ReadOpen(const json_spirit::mObject &object, const std::string &seasonId, std::int32_t index)
{
    SSeasonStage open;
    open.seasonId = seasonId;
    open.index = index;
    JSON_PropertyReader reader;
    reader.properties = &object;
    // A missing key leaves the default, an empty id or a zero time, while a mistyped one raises an
    // exception that drops the whole season.
    reader.TryRead("id", open.id);
    reader.TryRead("startTime", open.startTime);
    reader.TryRead("endTime", open.endTime);
    json_spirit::mArray stages;
    reader.TryRead("stages", stages);
    for (int i = 0; i < static_cast<int>(stages.size()); ++i)
    {
        const json_spirit::mObject element = SeasonElement(stages, i);
        JSON_PropertyReader fields;
        fields.properties = &element;
        SStageInfo stage;
        json_spirit::mObject optional;
        // The stage start sits in a nested object; without that object it stays 0.
        if (fields.TryRead("optional", optional))
        {
            JSON_PropertyReader optionalFields;
            optionalFields.properties = &optional;
            optionalFields.TryRead("startTime", stage.startTime);
        }
        fields.TryRead("maxPlayerCount", stage.maxPlayerCount);
        open.stages.push_back(stage);
    }
    return open;
}
} // namespace

bool SSeason::IsValid() const
{
    // One incomplete open makes the whole season invalid, not just that open.
    for (const SSeasonStage &open : opens)
        if (open.id.empty() || open.seasonId.empty() || open.stages.empty())
            return false;
    return !id.empty() && startTime < endTime && !opens.empty();
}

CTournamentSeasonData::CTournamentSeasonData(CGameSystemPointers *)
    : m_clock([] { return QXManager::Instance()->GetServerTime(); })
{
}

CTournamentSeasonData::~CTournamentSeasonData() = default;

void CTournamentSeasonData::UpdateFromSKU() { UpdateFromEvents(CSpecialEvents::Instance()); }

void CTournamentSeasonData::UpdateFromEvents(const CSpecialEvents *events)
{
    // Cleared before the null test, so a missing registry leaves no seasons from an earlier
    // update.
    m_seasons.clear();
    if (events == nullptr)
        return;
    for (const CSpecialEvents::SpecialEvent *event : events->GetEventsOfType(kSeasonEventType))
    {
        try
        {
            m_seasons.push_back(ReadSeason(*event));
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("JSON Error : CTournamentSeasonData : %s", error.what());
        }
    }
}

SSeason CTournamentSeasonData::ReadSeason(const CSpecialEvents::SpecialEvent &event)
{
    SSeason season(event.id);
    // The registry refuses negative windows.
    season.startTime = static_cast<std::uint64_t>(event.start);
    season.endTime = static_cast<std::uint64_t>(event.end);
    JSON_PropertyReader reader;
    reader.properties = &event.metadata;
    json_spirit::mArray opens;
    reader.TryRead("opens", opens);
    for (int i = 0; i < static_cast<int>(opens.size()); ++i)
        season.opens.push_back(ReadOpen(SeasonElement(opens, i), season.id, i));
    return season;
}

std::string CTournamentSeasonData::GetCurrentStageId() const
{
    const std::int64_t clock = m_clock ? m_clock() : 0;
    // A negative time would become a huge unsigned value in the cast below and seem later than
    // every window.
    if (clock < 0)
        return std::string();
    const auto now = static_cast<std::uint64_t>(clock);
    for (const SSeason &season : m_seasons)
    {
        // Both season bounds are exclusive, while an open includes its start: for a season from
        // 1000 to 5000 whose first open runs from 1000 to 2000, time 1000 gives no id, 1001 gives
        // that open and 2000 no longer does.
        if (!(season.startTime < now && now < season.endTime))
            continue;
        // The first season around now decides, even without an open running.
        for (const SSeasonStage &open : season.opens)
            if (open.startTime <= now && now < open.endTime)
                return open.id;
        return std::string();
    }
    return std::string();
}

SSeasonStage CTournamentSeasonData::GetSeasonStage(const std::string &id) const
{
    // Ids are searched across the seasons in list order; with a duplicate id the first open wins.
    for (const SSeason &season : m_seasons)
        for (const SSeasonStage &open : season.opens)
            if (open.id == id)
                return open;
    return SSeasonStage();
}

SSeason CTournamentSeasonData::GetSeasonForStage(const SSeasonStage &stage) const
{
    for (const SSeason &season : m_seasons)
        if (season.id == stage.seasonId)
            return season;
    return SSeason();
}
} // namespace TournamentSeason
