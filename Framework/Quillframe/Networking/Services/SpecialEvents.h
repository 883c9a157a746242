#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The special-events registry: the time-windowed events of the server settings' "events" array, kept in start
// order and looked up by type, id and time (server milliseconds, never the device clock). The game's subclass
// builds its own record kinds through CreateEvent. The newest registry is the global one while it lives. Main
// thread only.
class CSpecialEvents
{
public:
    // An entry that cannot be read as an event.
    class EntryError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // One time-windowed event; times are server milliseconds.
    struct SpecialEvent
    {
        SpecialEvent() = default;
        // Reads the entry's own members; throws (EntryError) when "type", "id", "start", "end", "rewards" or
        // "metadata" is missing or any member has the wrong type.
        explicit SpecialEvent(const json_spirit::mObject &entry);
        virtual ~SpecialEvent();

        bool IsActive(std::int64_t time) const { return start <= time && time <= end; }

        std::string type;
        std::string id;
        std::int64_t start = 0;
        std::int64_t end = 0;
        json_spirit::mArray rewards;
        json_spirit::mObject metadata;
        std::string frequency;
        std::string rewardType;
        std::string description;
        std::string icon;
        std::int64_t priority = 0;
        std::string targeturl;
    };

    CSpecialEvents();
    virtual ~CSpecialEvents();
    CSpecialEvents(const CSpecialEvents &) = delete;
    CSpecialEvents &operator=(const CSpecialEvents &) = delete;

    // The global registry, or null when none lives.
    static CSpecialEvents *Instance();

    // A record for one entry; null skips the entry. The default is a plain record.
    virtual std::unique_ptr<SpecialEvent> CreateEvent(const std::string &type, const json_spirit::mObject &entry);

    // Replaces the events with those of the array, unless its text is the one accepted last (then nothing changes
    // and the set is empty). Returns the types whose entries were added, removed or changed. An entry that cannot
    // be read is logged and skipped; a value that is not an array leaves no events (and its types changed).
    std::set<std::string> LoadSpecialEventList(const json_spirit::mValue &events);

    // Adds one event in start order (after those starting at the same time).
    void AddEvent(std::unique_ptr<SpecialEvent> event);
    // Every event of the type in start order, whatever its window; the registry keeps them.
    std::vector<SpecialEvent *> GetEventsOfType(const std::string &type) const;
    bool IsEventActive(const std::string &type, std::int64_t time) const;
    SpecialEvent *FindActiveEvent(const std::string &type, std::int64_t time) const;
    std::vector<SpecialEvent *> GetActiveEvents(const std::string &type, std::int64_t time) const;
    // The first of the type with time < start.
    SpecialEvent *FindUpcomingEvent(const std::string &type, std::int64_t time) const;
    // From the latest start backwards, the first of the type with end < time.
    SpecialEvent *FindLastEndedEvent(const std::string &type, std::int64_t time) const;
    // Every event of the type with start < time, ended or not.
    std::vector<SpecialEvent *> GetStartedEvents(const std::string &type, std::int64_t time) const;
    SpecialEvent *FindEventByID(const std::string &id) const;
    SpecialEvent *FindActiveEventByID(const std::string &id, std::int64_t time) const;
    size_t GetEventCount() const { return m_events.size(); }

protected:
    // The records are about to be deleted (a list that is read in their place).
    virtual void OnEventsReplaced() {}

private:
    std::vector<std::unique_ptr<SpecialEvent>> m_events;
    // The accepted list's text and each type's entries' texts, by which changes are found.
    std::string m_lastText;
    bool m_hasLastText = false;
    std::map<std::string, std::string> m_typeTexts;
};
