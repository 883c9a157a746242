/*
 * Builds the list of tournament seasons from the special events and answers queries on it.
 * UpdateFromSKU passes the current events to UpdateFromEvents, which empties the list, reads each
 * season event through ReadSeason and then announces the change. ReadSeason takes the id and
 * window from the event and the theme and opens from its metadata. A mistyped value raises an
 * exception that passes through the nested readers and drops that one season. Queries scan the
 * list in event order and return copies, so their results outlive the next update.
 */
#include "Game/Definitions/Data/TournamentSeasonData.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <utility>

namespace TournamentSeason
{
namespace
{
constexpr std::size_t kMaxThemeNameLength = 32;
} // namespace

// The name becomes part of a folder path and of a UI name, so the character set leaves out '/' and
// '.': "Summer_24" passes, "a/b" does not. The explicit ranges keep the test independent of the
// locale and of whether char is signed.
bool IsSafeThemeName(const std::string &name)
{
    if (name.empty() || name.size() > kMaxThemeNameLength)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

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

// Calls read with a reader over each object of the array, in order.
template <class Read>
void ReadObjects(const json_spirit::mArray &array, Read read)
{
    // The reader points at the local element, so read must copy what it wants to keep. One element
    // that is not an object throws and ends the whole walk.
    for (int i = 0; i < static_cast<int>(array.size()); ++i)
    {
        const json_spirit::mObject element = SeasonElement(array, i);
        JSON_PropertyReader fields;
        fields.properties = &element;
        read(fields);
    }
}

void ReadTheme(const json_spirit::mObject &theme, SSeason &season)
{
    JSON_PropertyReader reader;
    reader.properties = &theme;
    reader.TryRead("theme_name", season.theme_name);
    reader.TryRead("display_name", season.display_name);
    reader.TryRead("hud_image_index", season.hud_image_index);
    // Every colour is set from its text, an absent one from the empty text (opaque white).
    const std::pair<const char *, CRGBA SSeason::*> colours[] = {
        {"list_colour_0", &SSeason::list_colour_0},
        {"list_colour_1", &SSeason::list_colour_1},
        {"list_disabled_colour", &SSeason::list_disabled_colour},
        {"bestof_line_colour", &SSeason::bestof_line_colour},
        {"bestof_shadow_colour", &SSeason::bestof_shadow_colour},
        {"brackets_line_colour", &SSeason::brackets_line_colour},
        {"brackets_winner_line_colour", &SSeason::brackets_winner_line_colour},
        {"brackets_local_winner_line_colour", &SSeason::brackets_local_winner_line_colour},
    };
    // The texts start empty and are all read before the first colour is assigned, so a key that is
    // absent still resets its colour. The two loops pair texts and colours by index.
    std::string texts[std::size(colours)];
    for (std::size_t i = 0; i < std::size(colours); ++i)
        reader.TryRead(colours[i].first, texts[i]);
    for (std::size_t i = 0; i < std::size(colours); ++i)
        season.*colours[i].second = texts[i];
    reader.TryRead("brackets_nine_slice_prefix", season.brackets_nine_slice_prefix);
    // An absent "theme_name" is tested like a given one. A refused name is cleared so that it
    // never reaches a path, and the flag makes IsValid fail while the season's other fields stay
    // readable; the message has to be printed before the clearing.
    if (!IsSafeThemeName(season.theme_name))
    {
        QX_PRINT("CTournamentSeasonData : season '%s' refused: theme name '%s' is not 1 to 32 letters, digits, '_' "
                 "or '-'",
                 season.id.c_str(), season.theme_name.c_str());
        season.theme_name.clear();
        season.themeNameRefused = true;
    }
}

// Reads one open with its stages, entry windows and prize tiers. The season's id is stored in it
// so that GetSeasonForStage can find the way back from a copy, and index is its place in the
// "opens" array.
SSeasonStage ReadOpen(const json_spirit::mObject &object, const std::string &seasonId, std::int32_t index)
{
    SSeasonStage open;
    open.seasonId = seasonId;
    open.index = index;
    JSON_PropertyReader reader;
    reader.properties = &object;
    reader.TryRead("id", open.id);
    reader.TryRead("startTime", open.startTime);
    reader.TryRead("endTime", open.endTime);
    json_spirit::mArray stages;
    if (reader.TryRead("stages", stages))
        ReadObjects(stages, [&open](JSON_PropertyReader &fields) {
            SStageInfo stage;
            json_spirit::mObject optional;
            // A stage's start time sits in a nested "optional" object; without that object or its
            // key the stage keeps its default start and is still added.
            if (fields.TryRead("optional", optional))
            {
                JSON_PropertyReader optionalFields;
                optionalFields.properties = &optional;
                optionalFields.TryRead("startTime", stage.startTime);
            }
            fields.TryRead("maxPlayerCount", stage.maxPlayerCount);
            open.stages.push_back(stage);
        });
    json_spirit::mArray entries;
    if (reader.TryRead("stagedEntry", entries))
        ReadObjects(entries, [&open](JSON_PropertyReader &fields) {
            SStagedEntry entry;
            // Set before the read, so an entry without "cost" is told apart from one whose cost is
            // given as 0.
            entry.cost = SStagedEntry::kNoCost;
            fields.TryRead("startTime", entry.startTime);
            fields.TryRead("endTime", entry.endTime);
            fields.TryRead("percent", entry.percent);
            fields.TryRead("cost", entry.cost);
            open.stagedEntry.push_back(entry);
        });
    // Puts the entry windows in order of start time whatever the order in the JSON. The sort is
    // stable, so windows with equal starts keep their JSON order: starts 300, 100, 100 become the
    // two 100s as listed, then 300.
    std::stable_sort(open.stagedEntry.begin(), open.stagedEntry.end(),
                     [](const SStagedEntry &a, const SStagedEntry &b) { return a.startTime < b.startTime; });
    json_spirit::mArray tiers;
    if (reader.TryRead("prizeTiers", tiers))
        ReadObjects(tiers, [&open](JSON_PropertyReader &fields) {
            SPrizeTier tier;
            // A tier missing any of its four members is dropped; each is read, so a mistyped one still throws.
            const bool name = fields.TryRead("name", tier.name);
            const bool bandTournament = fields.TryRead("bandTournament", tier.bandTournament);
            const bool bandRound = fields.TryRead("bandRound", tier.bandRound);
            const bool prizeNames = fields.TryRead("prizeNames", tier.prizeNames);
            if (name && bandTournament && bandRound && prizeNames)
                open.prizeTiers.push_back(std::move(tier));
        });
    return open;
}
} // namespace

// A season needs an id, a window of positive length, an accepted theme name and at least one open,
// and each open needs both ids and a stage. One bad open fails the whole season. UpdateFromEvents
// does not call this, so a season that fails it remains in the list.
bool SSeason::IsValid() const
{
    for (const SSeasonStage &open : opens)
        if (open.id.empty() || open.seasonId.empty() || open.stages.empty())
            return false;
    return !themeNameRefused && !id.empty() && startTime < endTime && !opens.empty();
}

std::string SSeason::GetThemeUIName() const { return StringHelper::Format("qx_open_ui_%s", theme_name.c_str()); }

std::string SSeason::GetLayoutFolder() const
{
    return StringHelper::Format("Assets/JSON/UILayout/QX Open/Season_%s/", theme_name.c_str());
}

// The clock is a function, so the server time is fetched at each query and not fixed at
// construction.
CTournamentSeasonData::CTournamentSeasonData(IBasePointers *systemPointers)
    : m_pSystemPointers(systemPointers), m_clock([] { return QXManager::Instance()->GetServerTime(); })
{
}

CTournamentSeasonData::~CTournamentSeasonData() = default;

// Without system pointers the list is still rebuilt, but no event is sent.
void CTournamentSeasonData::UpdateFromSKU()
{
    UpdateFromEvents(CSpecialEvents::Instance(),
                     m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr);
}

void CTournamentSeasonData::UpdateFromEvents(const CSpecialEvents *events, CEventManager *eventManager)
{
    // Emptied before the null test, so null events leave no seasons from the previous update
    // behind.
    m_seasons.clear();
    if (events != nullptr)
    {
        for (const CSpecialEvents::SpecialEvent *event : events->GetEventsOfType(CVornSpecialEvents::QXSeasonEvent::kType))
        {
            // The try is inside the loop, so a season that fails to read is logged and skipped
            // while the others are still added.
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
    // Sent after the list is complete, and also when it ended up empty, so a listener that queries
    // during the event finds the new seasons.
    if (eventManager != nullptr)
        eventManager->SendEvent(new CSeasonsDataUpdatedEvent());
}

SSeason CTournamentSeasonData::ReadSeason(const CSpecialEvents::SpecialEvent &event)
{
    SSeason season(event.id);
    // The registry refuses negative windows.
    season.startTime = static_cast<std::uint64_t>(event.start);
    season.endTime = static_cast<std::uint64_t>(event.end);
    JSON_PropertyReader reader;
    reader.properties = &event.metadata;
    json_spirit::mObject theme;
    if (reader.TryRead("season_theme", theme))
        ReadTheme(theme, season);
    // Without "opens" the season is returned with an empty list, which IsValid refuses.
    json_spirit::mArray opens;
    if (reader.TryRead("opens", opens))
        for (int i = 0; i < static_cast<int>(opens.size()); ++i)
            season.opens.push_back(ReadOpen(SeasonElement(opens, i), season.id, i));
    return season;
}

std::string CTournamentSeasonData::GetCurrentStageId() const
{
    // Without a clock the time is 0, which lies after no season's start, so the result is empty. A
    // negative time must be caught before the cast, which would turn -1 into the largest unsigned
    // value.
    const std::int64_t clock = m_clock ? m_clock() : 0;
    if (clock < 0)
        return std::string();
    const auto now = static_cast<std::uint64_t>(clock);
    for (const SSeason &season : m_seasons)
    {
        // Both ends of the season are excluded, while an open includes its start: with a season
        // and its open both starting at 100, time 100 gives nothing and 101 gives the open.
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
    // Ids are compared across all seasons, so the first match wins if two opens share one; a miss
    // gives a default-constructed stage.
    for (const SSeason &season : m_seasons)
        for (const SSeasonStage &open : season.opens)
            if (open.id == id)
                return open;
    return SSeasonStage();
}

// Goes by the stage's seasonId alone, so a copy taken before an update still finds its season if
// the new list has the same id.
SSeason CTournamentSeasonData::GetSeasonForStage(const SSeasonStage &stage) const
{
    for (const SSeason &season : m_seasons)
        if (season.id == stage.seasonId)
            return season;
    return SSeason();
}

// One name for each season in list order, with repeats kept when seasons share a theme.
std::vector<std::string> CTournamentSeasonData::GetThemeUINames() const
{
    std::vector<std::string> names;
    for (const SSeason &season : m_seasons)
        names.push_back(season.GetThemeUIName());
    return names;
}
} // namespace TournamentSeason
