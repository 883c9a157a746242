#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The special-events registry: the time-windowed events of the server settings' "events" array, kept in start
// order and looked up by type, id and time (server milliseconds, never the device clock). A load is skipped when
// the MD5 of the array's compact text is the one accepted last; otherwise every record is replaced and the types
// whose own entries changed (by the MD5s of their entries, in array order) are reported. The game's subclass
// builds its own record kinds through CreateEvent. The newest registry is the global one while it lives. Main
// thread only.
//
// Times are signed to match the web API's server clock, but every stored window is non-negative (an entry with a
// negative "start" or "end" is refused), so the comparisons agree with unsigned ones for any time the clock gives.
class CSpecialEvents
{
public:

    // One time-windowed event; times are server milliseconds.
    struct SpecialEvent
    {
        SpecialEvent() = default;
        // Reads the entry's own members strictly: throws JSON_PropertyException when "type", "id", "start", "end",
        // "rewards" or "metadata" is missing, JSON_IncompatibleTypeException when a member has the wrong type (or a
        // time is negative). "targeturl" is read from "metadata" only.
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

    // Replaces the events with those of the array, unless its digest is the one accepted last (then nothing
    // changes and the set is empty). Returns the types whose entries were added, removed, changed or reordered
    // among themselves; a vanished type is reported once. An entry that cannot be read is logged and skipped, but
    // still counts for its type when its "type" could be read. A value that is not an array leaves no events and
    // reports every type known before.
    std::set<std::string> LoadSpecialEventList(const json_spirit::mValue &events);

    // The MD5 (32 lower-case hex digits) of the last accepted array's compact text; empty before.
    const std::string &GetListDigest() const { return m_listDigest; }
    // Per type, the MD5s of its entries in array order at the last load; empty for a vanished type.
    const std::map<std::string, std::string> &GetTypeDigests() const { return m_typeDigests; }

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
    // Every event, of any type, with an icon and end >= time (running or upcoming), in start order.
    std::vector<SpecialEvent *> GetEventsWithIcon(std::int64_t time) const;
    size_t GetEventCount() const { return m_events.size(); }

protected:
    // The records are about to be deleted (a list that is read in their place).
    virtual void OnEventsReplaced() {}

private:
    std::vector<std::unique_ptr<SpecialEvent>> m_events;
    std::string m_listDigest;
    std::map<std::string, std::string> m_typeDigests;
};
