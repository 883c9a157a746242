/*
 * Reads a JSON list of timed events into records and answers which of them are running, coming or
 * over. LoadSpecialEventList replaces the records when the list's digest differs from the last one
 * and returns the types whose entries changed. The records in m_events stay sorted by start, which
 * the finders rely on to return the first match. They hand out plain pointers into m_events, which
 * end with the record when the list is replaced.
 */
#include "Networking/Services/SpecialEvents.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace
{
CSpecialEvents *s_instance = nullptr;

// Null comes back only for a missing optional member. A member of the wrong type throws even when
// it is optional, which costs the whole entry in LoadSpecialEventList.
const json_spirit::mValue *SpecialEventMember(const json_spirit::mObject &object, const char *key,
                                              json_spirit::Value_type type, bool required)
{
    const auto found = object.find(key);
    if (found == object.end())
    {
        if (required)
            throw JSON_PropertyException(key, "No property or adjustment could be found by this name");
        return nullptr;
    }
    if (found->second.type() != type)
        throw JSON_IncompatibleTypeException(key, "the special event member has another JSON type");
    return &found->second;
}

std::string SpecialEventText(const json_spirit::mObject &object, const char *key)
{
    const json_spirit::mValue *value = SpecialEventMember(object, key, json_spirit::str_type, false);
    return value != nullptr ? value->get_str() : std::string();
}

std::int64_t SpecialEventTime(const json_spirit::mObject &object, const char *key)
{
    const json_spirit::mValue *value = SpecialEventMember(object, key, json_spirit::int_type, true);
    // An integer may be held unsigned, so each form gets the check it can fail:
    // 9223372036854775808 is too large, -1 is negative, and 0 passes.
    if (value->is_uint64() ? value->get_uint64() > static_cast<std::uint64_t>(INT64_MAX) : value->get_int64() < 0)
        throw JSON_IncompatibleTypeException(key, "a time must be a non-negative 64-bit signed integer");
    return value->get_int64();
}
} // namespace

CSpecialEvents::SpecialEvent::SpecialEvent(const json_spirit::mObject &entry)
{
    type = SpecialEventMember(entry, "type", json_spirit::str_type, true)->get_str();
    id = SpecialEventMember(entry, "id", json_spirit::str_type, true)->get_str();
    metadata = SpecialEventMember(entry, "metadata", json_spirit::obj_type, true)->get_obj();
    rewards = SpecialEventMember(entry, "rewards", json_spirit::array_type, true)->get_array();
    start = SpecialEventTime(entry, "start");
    end = SpecialEventTime(entry, "end");
    frequency = SpecialEventText(entry, "frequency");
    rewardType = SpecialEventText(entry, "rewardType");
    description = SpecialEventText(entry, "description");
    icon = SpecialEventText(entry, "icon");
    if (const json_spirit::mValue *value = SpecialEventMember(entry, "priority", json_spirit::int_type, false))
    {
        // Checked before the narrowing: 2147483647 is kept, 2147483648 rejects the entry.
        if (value->is_uint64() ? value->get_uint64() > static_cast<std::uint64_t>(INT32_MAX)
                               : value->get_int64() < INT32_MIN || value->get_int64() > INT32_MAX)
            throw JSON_IncompatibleTypeException("priority", "the priority does not fit in 32 bits");
        priority = value->get_int64();
    }
    // Read from the metadata rather than the entry itself, so it must follow the assignment of
    // metadata.
    targeturl = SpecialEventText(metadata, "targeturl");
}

CSpecialEvents::SpecialEvent::~SpecialEvent() = default;

CSpecialEvents::CSpecialEvents()
{
    s_instance = this;
}

// The newest object is the instance. Destroying an older one afterwards leaves the newer in place;
// destroying the newest leaves none, even if an older one still lives.
CSpecialEvents::~CSpecialEvents()
{
    if (s_instance == this)
        s_instance = nullptr;
}

CSpecialEvents *CSpecialEvents::Instance()
{
    return s_instance;
}

// The caller also accepts null: the entry then gets no record but still counts in its type's
// digest.
std::unique_ptr<CSpecialEvents::SpecialEvent> CSpecialEvents::CreateEvent(const std::string &,
                                                                         const json_spirit::mObject &entry)
{
    return std::make_unique<SpecialEvent>(entry);
}

std::set<std::string> CSpecialEvents::LoadSpecialEventList(const json_spirit::mValue &events)
{
    std::set<std::string> changed;
    if (events.type() != json_spirit::array_type)
    {
        // Nothing counts as accepted any more: the same list sent again is read again.
        QX_PRINT("Special events: the list is not an array");
        // Called while the old records still exist, because clearing m_events destroys those that
        // earlier results point to.
        OnEventsReplaced();
        m_events.clear();
        m_listDigest.clear();
        for (auto &[type, digest] : m_typeDigests)
        {
            if (!digest.empty())
                changed.insert(type);
            digest.clear();
        }
        return changed;
    }
    const std::string digest = Md5Hex(json_spirit::write(events));
    // An unchanged list keeps the records, and so the pointers to them, and reports no type.
    // Before the first load the digest is empty and the list is read in any case.
    if (!m_listDigest.empty() && digest == m_listDigest)
        return changed;
    OnEventsReplaced();
    m_events.clear();
    std::map<std::string, std::string> typeDigests;
    for (const json_spirit::mValue &element : events.get_array())
    {
        if (element.type() != json_spirit::obj_type)
        {
            QX_PRINT("Special events: an entry is not an object; skipped");
            continue;
        }
        const json_spirit::mObject &entry = element.get_obj();
        try
        {
            const std::string type = SpecialEventMember(entry, "type", json_spirit::str_type, true)->get_str();
            // Added before the record is made, so a change in an entry that then fails to read
            // still marks its type as changed. The digests are joined in list order, so swapping
            // two different entries of one type counts as a change too.
            typeDigests[type] += Md5Hex(json_spirit::write(element));
            std::unique_ptr<SpecialEvent> record = CreateEvent(type, entry);
            if (record != nullptr)
                m_events.push_back(std::move(record));
        }
        catch (const std::exception &error)
        {
            QX_PRINT("Special event not read: %s", error.what());
        }
    }
    // Stable, so events with the same start keep the order of the list.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const std::unique_ptr<SpecialEvent> &a, const std::unique_ptr<SpecialEvent> &b) {
                         return a->start < b->start;
                     });
    m_listDigest = digest;
    for (const auto &[type, entries] : typeDigests)
    {
        const auto before = m_typeDigests.find(type);
        if (before == m_typeDigests.end() || before->second != entries)
            changed.insert(type);
    }
    // A vanished type keeps an empty digest, so that it is reported once only.
    for (auto &[type, entries] : m_typeDigests)
    {
        // If A and B were known and the new list has only A, B is reported and stays with an empty
        // digest. The next list without B passes over it, and one that has B again differs from
        // the empty digest and reports it.
        if (typeDigests.count(type) != 0)
            continue;
        if (!entries.empty())
            changed.insert(type);
        typeDigests[type];
    }
    // Replaced last, since both loops above compare with the old digests.
    m_typeDigests = std::move(typeDigests);
    return changed;
}

// Goes in after the events with the same start, which keeps the sort order. The digests do not
// know of it: it survives loading the same list again but is dropped when a different one is read.
void CSpecialEvents::AddEvent(std::unique_ptr<SpecialEvent> event)
{
    if (event == nullptr)
        return;
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event->start,
                                     [](std::int64_t start, const std::unique_ptr<SpecialEvent> &other) {
                                         return start < other->start;
                                     });
    m_events.insert(at, std::move(event));
}

std::vector<CSpecialEvents::SpecialEvent *> CSpecialEvents::GetEventsOfType(const std::string &type) const
{
    std::vector<SpecialEvent *> found;
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type)
            found.push_back(event.get());
    }
    return found;
}

bool CSpecialEvents::IsEventActive(const std::string &type, std::int64_t time) const
{
    return FindActiveEvent(type, time) != nullptr;
}

// When several events of the type are active, the one that started first is returned.
CSpecialEvents::SpecialEvent *CSpecialEvents::FindActiveEvent(const std::string &type, std::int64_t time) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type && event->IsActive(time))
            return event.get();
    }
    return nullptr;
}

std::vector<CSpecialEvents::SpecialEvent *> CSpecialEvents::GetActiveEvents(const std::string &type,
                                                                           std::int64_t time) const
{
    std::vector<SpecialEvent *> found;
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type && event->IsActive(time))
            found.push_back(event.get());
    }
    return found;
}

// The sort order makes the first match the nearest start. An event starting exactly at the time no
// longer counts as upcoming.
CSpecialEvents::SpecialEvent *CSpecialEvents::FindUpcomingEvent(const std::string &type, std::int64_t time) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type && time < event->start)
            return event.get();
    }
    return nullptr;
}

// Walks back from the latest start and takes the first event that ended strictly before the time,
// so one ending exactly then is passed over.
CSpecialEvents::SpecialEvent *CSpecialEvents::FindLastEndedEvent(const std::string &type, std::int64_t time) const
{
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event)
    {
        if ((*event)->type == type && (*event)->end < time)
            return event->get();
    }
    return nullptr;
}

// Includes events that have ended already; one starting exactly at the time is left out.
std::vector<CSpecialEvents::SpecialEvent *> CSpecialEvents::GetStartedEvents(const std::string &type,
                                                                            std::int64_t time) const
{
    std::vector<SpecialEvent *> found;
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type && event->start < time)
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::SpecialEvent *CSpecialEvents::FindEventByID(const std::string &id) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->id == id)
            return event.get();
    }
    return nullptr;
}

// Looks at every type and includes events still to start; one ending exactly at the time is still
// listed.
std::vector<CSpecialEvents::SpecialEvent *> CSpecialEvents::GetEventsWithIcon(std::int64_t time) const
{
    std::vector<SpecialEvent *> found;
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (!event->icon.empty() && event->end >= time)
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::SpecialEvent *CSpecialEvents::FindActiveEventByID(const std::string &id, std::int64_t time) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        // Both tests are made together, so an inactive event does not hide a later active one with
        // the same id, as FindEventByID would.
        if (event->id == id && event->IsActive(time))
            return event.get();
    }
    return nullptr;
}
