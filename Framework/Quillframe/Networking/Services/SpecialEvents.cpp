#include "Networking/Services/SpecialEvents.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <exception>

namespace
{
CSpecialEvents *s_instance = nullptr;

const json_spirit::mValue *SpecialEventMember(const json_spirit::mObject &object, const char *key,
                                              json_spirit::Value_type type, bool required)
{
    const auto found = object.find(key);
    if (found == object.end())
    {
        if (required)
            throw CSpecialEvents::EntryError(std::string("special event without \"") + key + "\"");
        return nullptr;
    }
    if (found->second.type() != type)
        throw CSpecialEvents::EntryError(std::string("special event member \"") + key + "\" has the wrong type");
    return &found->second;
}

std::string SpecialEventText(const json_spirit::mObject &object, const char *key)
{
    const json_spirit::mValue *value = SpecialEventMember(object, key, json_spirit::str_type, false);
    return value != nullptr ? value->get_str() : std::string();
}
} // namespace

CSpecialEvents::SpecialEvent::SpecialEvent(const json_spirit::mObject &entry)
{
    type = SpecialEventMember(entry, "type", json_spirit::str_type, true)->get_str();
    id = SpecialEventMember(entry, "id", json_spirit::str_type, true)->get_str();
    start = SpecialEventMember(entry, "start", json_spirit::int_type, true)->get_int64();
    end = SpecialEventMember(entry, "end", json_spirit::int_type, true)->get_int64();
    rewards = SpecialEventMember(entry, "rewards", json_spirit::array_type, true)->get_array();
    metadata = SpecialEventMember(entry, "metadata", json_spirit::obj_type, true)->get_obj();
    frequency = SpecialEventText(entry, "frequency");
    rewardType = SpecialEventText(entry, "rewardType");
    description = SpecialEventText(entry, "description");
    icon = SpecialEventText(entry, "icon");
    if (const json_spirit::mValue *value = SpecialEventMember(entry, "priority", json_spirit::int_type, false))
        priority = value->get_int64();
    targeturl = SpecialEventText(metadata, "targeturl");
}

CSpecialEvents::SpecialEvent::~SpecialEvent() = default;

CSpecialEvents::CSpecialEvents()
{
    s_instance = this;
}

CSpecialEvents::~CSpecialEvents()
{
    if (s_instance == this)
        s_instance = nullptr;
}

CSpecialEvents *CSpecialEvents::Instance()
{
    return s_instance;
}

std::unique_ptr<CSpecialEvents::SpecialEvent> CSpecialEvents::CreateEvent(const std::string &,
                                                                         const json_spirit::mObject &entry)
{
    return std::make_unique<SpecialEvent>(entry);
}

std::set<std::string> CSpecialEvents::LoadSpecialEventList(const json_spirit::mValue &events)
{
    const std::string text = json_spirit::write(events);
    if (m_hasLastText && text == m_lastText)
        return {};
    std::set<std::string> changed;
    OnEventsReplaced();
    m_events.clear();
    if (events.type() != json_spirit::array_type)
    {
        // No text counts as accepted any more: the same list sent again is read again.
        QX_PRINT("Special events: the list is not an array");
        for (const auto &[type, entries] : m_typeTexts)
            changed.insert(type);
        m_typeTexts.clear();
        m_hasLastText = false;
        m_lastText.clear();
        return changed;
    }
    std::map<std::string, std::string> typeTexts;
    for (const json_spirit::mValue &element : events.get_array())
    {
        if (element.type() != json_spirit::obj_type)
        {
            QX_PRINT("Special events: an entry is not an object; skipped");
            continue;
        }
        const json_spirit::mObject &entry = element.get_obj();
        const auto typeMember = entry.find("type");
        const std::string type = typeMember != entry.end() && typeMember->second.type() == json_spirit::str_type
                                     ? typeMember->second.get_str()
                                     : std::string();
        try
        {
            std::unique_ptr<SpecialEvent> record = CreateEvent(type, entry);
            if (record == nullptr)
                continue;
            typeTexts[type] += json_spirit::write(element) + "\n";
            m_events.push_back(std::move(record));
        }
        catch (const std::exception &error)
        {
            QX_PRINT("Special event not read: %s", error.what());
        }
    }
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const std::unique_ptr<SpecialEvent> &a, const std::unique_ptr<SpecialEvent> &b) {
                         return a->start < b->start;
                     });
    for (const auto &[type, entries] : typeTexts)
    {
        const auto before = m_typeTexts.find(type);
        if (before == m_typeTexts.end() || before->second != entries)
            changed.insert(type);
    }
    for (const auto &[type, entries] : m_typeTexts)
    {
        if (typeTexts.count(type) == 0)
            changed.insert(type);
    }
    m_typeTexts = std::move(typeTexts);
    m_lastText = text;
    m_hasLastText = true;
    return changed;
}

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

CSpecialEvents::SpecialEvent *CSpecialEvents::FindUpcomingEvent(const std::string &type, std::int64_t time) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type && time < event->start)
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent *CSpecialEvents::FindLastEndedEvent(const std::string &type, std::int64_t time) const
{
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event)
    {
        if ((*event)->type == type && (*event)->end < time)
            return event->get();
    }
    return nullptr;
}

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

CSpecialEvents::SpecialEvent *CSpecialEvents::FindActiveEventByID(const std::string &id, std::int64_t time) const
{
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->id == id && event->IsActive(time))
            return event.get();
    }
    return nullptr;
}
