/*
 * Answers chat requests on a loopback HTTP server with its own certificate: a send or a poll puts
 * messages into a room, and a poll or a history call reads them back as a JSON array of events.
 * Serve takes a request apart, applies the fault set for its verb, checks the membership,
 * signature and limits, and then goes through MessageEvent and Append to change a room. Append
 * writes to the database, when one is attached, before it changes memory. One mutex guards the
 * rooms, request records and faults, and NextTime, MessageEvent, MayAddTo, Append and EventsText
 * expect the caller to hold it. A single condition variable wakes both waiting polls and
 * WaitForRequests.
 */
#include "servers/WebAPI/LoopbackChat.h"

#include "servers/Database/ServerDatabase.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace
{
// A body kept with a request seen is cut to this: what the tests read of it is short.
constexpr size_t kMaxSeenBodyBytes = 16384;

SLoopbackResponse ChatStatus(int status, const char *reason)
{
    SLoopbackResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

// A header line of that name came, with or without a value.
bool HasChatHeader(const SLoopbackRequest &request, const std::string &name)
{
    // Only the line's own letters are lowered for the comparison, so the name must be passed in
    // lower case.
    for (const std::string &line : request.headerLines)
    {
        if (line.size() <= name.size() || line[name.size()] != ':')
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (same)
            return true;
    }
    return false;
}

// Splits the target at its slashes, skipping the leading one. "/a/b" gives "a" and "b"; "/a/"
// gives "a" and an empty part, so a trailing slash adds to the number of parts that Serve checks.
// An empty target gives no parts.
std::vector<std::string> SplitChatTarget(const std::string &target)
{
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= target.size())
    {
        const size_t end = target.find('/', start);
        parts.push_back(target.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Expects a body of the form {"buffer": [...]}. Anything else, an empty or unreadable body
// included, counts as carrying no messages and is not an error, so a plain poll needs no body.
json_spirit::mArray ReadChatBuffer(const std::string &body)
{
    try
    {
        json_spirit::mValue value;
        if (!json_spirit::read(body, value) || value.type() != json_spirit::obj_type)
            return {};
        const auto found = value.get_obj().find("buffer");
        if (found == value.get_obj().end() || found->second.type() != json_spirit::array_type)
            return {};
        return found->second.get_array();
    }
    catch (const std::exception &)
    {
        return {};
    }
}

// A message that is no object, or whose field is missing or not a string, gives empty text, so
// callers cannot tell an absent field from an empty one.
std::string ChatText(const json_spirit::mValue &message, const char *key)
{
    if (message.type() != json_spirit::obj_type)
        return std::string();
    const auto found = message.get_obj().find(key);
    return found != message.get_obj().end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                             : std::string();
}

// Shared by the first certificate and every renewed one, so that a renewal keeps naming the
// address the clients connect to.
constexpr const char *kSubjectAltName = "IP:127.0.0.1";

// "|" separates the fields of a string event.
std::string WithoutSeparators(std::string text)
{
    std::replace(text.begin(), text.end(), '|', ':');
    return text;
}
} // namespace

// The authority must exist before the server, because it issues the identity the server starts
// with. Its own certificate goes to a file, which the destructor removes.
CLoopbackChat::CLoopbackChat(std::string key, const SLoopbackServing &serving)
    : m_key(std::move(key)), m_authority(AuthorityOf(serving))
{
    m_caFile = m_authority->WriteCertificateFile("qf_chat_ca_");
    const STestIdentity identity = m_authority->Issue(kSubjectAltName, TimeOf(serving));
    m_server = std::make_unique<CLoopbackHttpServer>([this](const SLoopbackRequest &request) { return Serve(request); },
                                                     &identity, SLoopbackHttpLimits(), serving.port);
}

// The new certificate comes from the authority whose certificate was written to m_caFile, so a
// client that trusts that file can go on using it.
bool CLoopbackChat::RenewCertificate(int64_t now)
{
    return m_server && m_server->RenewFrom(*m_authority, kSubjectAltName, now);
}

CLoopbackChat::~CLoopbackChat()
{
    {
        // Polls sleep in Serve on m_changed, so the flag is set under the lock and announced
        // before the server is taken down; otherwise a poll would sleep on until its own deadline.
        // The block ends first because a woken poll needs the mutex again to finish. The handler
        // uses this object, so the server goes before the other members do.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_server.reset();
    if (!m_caFile.empty())
        std::remove(m_caFile.c_str());
}

void CLoopbackChat::SetMembership(tMemberOf memberOf)
{
    std::lock_guard lock(m_mutex);
    m_memberOf = std::move(memberOf);
}

void CLoopbackChat::SetRecording(bool record)
{
    // Its HTTP server keeps the requests too.
    if (m_server)
        m_server->SetRecording(record);
    // The list and the per-verb counts are emptied together, since Serve relies on each count
    // matching the listed requests. m_requestCounts is left alone, so WaitForRequests works
    // without recording.
    std::lock_guard lock(m_mutex);
    m_recording = record;
    if (!record)
    {
        std::deque<SChatRequestSeen>().swap(m_requests);
        m_seenPerVerb.clear();
    }
}

void CLoopbackChat::SetClock(tClock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

// Reads everything into local maps first, without the chat's lock, so a failed read leaves the
// chat as it was. On success the rooms read replace those in memory and are not merged with them.
bool CLoopbackChat::AttachDatabase(tDatabaseAccess access)
{
    std::map<std::string, std::deque<SEvent>> rooms;
    uint64_t last = 0;
    const bool read = access(
        [&](CServerDatabase &database)
        {
            // The order by time matters: the events are pushed as they come, and each room's deque
            // must run from oldest to newest for the dropping at its front.
            return database.Query("SELECT room, time, element FROM chat_events ORDER BY room, time", {},
                                  [&](const CServerDatabase::tValues &row)
                                  {
                                      const auto time = static_cast<uint64_t>(row[1].integer);
                                      json_spirit::mValue element;
                                      // A row whose element does not parse is skipped, and the
                                      // rest of the room still loads.
                                      if (!json_spirit::read(row[2].text, element))
                                          return;
                                      const size_t bytes = AnswerBytes(element);
                                      rooms[row[0].text].push_back({time, std::move(element), bytes});
                                      last = std::max(last, time);
                                  });
        });
    if (!read)
        return false;
    std::lock_guard lock(m_mutex);
    m_rooms = std::move(rooms);
    m_roomBytes.clear();
    for (auto &[room, events] : m_rooms)
    {
        size_t &bytes = m_roomBytes[room];
        for (const SEvent &event : events)
            bytes += event.bytes;
        // Kept before the bound: the newest that fit are served, the rest go with the next message.
        while (events.size() > 1 && bytes > kMaxRoomAnswerBytes)
        {
            bytes -= events.front().bytes;
            events.pop_front();
        }
    }
    // New events must get times above every stored one. A lower time would break the order of the
    // room, and an equal one could replace a stored row.
    m_lastTime = std::max(m_lastTime, last);
    m_database = std::move(access);
    return true;
}

// The settings hand out m_key as the secret key. Serve checks the "sig" header against the same
// key, so a client set up from this object signs its requests in the way the server expects.
json_spirit::mObject CLoopbackChat::MakeSettings(bool useSendEndpoint, double pollingInterval, double backoff) const
{
    json_spirit::mObject chat;
    chat["enabled"] = true;
    chat["polling_interval"] = pollingInterval;
    chat["base_url"] = GetBaseURL();
    chat["namespace"] = kNamespace;
    chat["secret_key"] = m_key;
    chat["connection_timeout"] = 5;
    chat["low_speed_limit"] = 0;
    chat["low_speed_time"] = 0;
    chat["retry_request_backoff"] = backoff;
    chat["use_send_endpoint"] = useSendEndpoint;
    return chat;
}

void CLoopbackChat::AddRawEvent(const std::string &room, const json_spirit::mValue &element)
{
    AddRawEvents(room, {element});
}

// The elements go in as they are, of whatever JSON type, so a room can hold events that are not in
// the form MessageEvent builds. They are added in one Append under one lock, so a waiting poll
// sees all of them or none.
void CLoopbackChat::AddRawEvents(const std::string &room, const std::vector<json_spirit::mValue> &elements)
{
    std::lock_guard lock(m_mutex);
    std::vector<SEvent> events;
    for (const json_spirit::mValue &element : elements)
        events.push_back({NextTime(), element});
    Append(room, std::move(events));
}

void CLoopbackChat::Post(const std::string &room, const std::string &from, const std::string &text)
{
    std::lock_guard lock(m_mutex);
    std::vector<SEvent> events;
    // The id is made from the last time used plus one. Without a clock that is also the time the
    // event gets: after time 4 the message has time 5 and id "x5". With a clock the two may
    // differ.
    events.push_back(MessageEvent(room, "x" + std::to_string(m_lastTime + 1), from, text));
    Append(room, std::move(events));
}

// Replaces any fault still pending for the verb; a count of 0 clears it. Serve uses up one count
// for each request of the verb that reaches the fault check.
void CLoopbackChat::SetFault(const std::string &verb, eChatFault fault, int count)
{
    std::lock_guard lock(m_mutex);
    m_faults[verb] = {fault, count};
}

std::vector<SChatRequestSeen> CLoopbackChat::GetRequests(const std::string &verb) const
{
    std::lock_guard lock(m_mutex);
    std::vector<SChatRequestSeen> seen;
    for (const SChatRequestSeen &request : m_requests)
    {
        if (verb.empty() || request.verb == verb)
            seen.push_back(request);
    }
    return seen;
}

bool CLoopbackChat::WaitForRequests(const std::string &verb, size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit,
                              [&]
                              {
                                  // The count runs from the start of the chat and is never
                                  // reduced, not even when listed requests are dropped. After two
                                  // sends, waiting for another one means asking for 3.
                                  const auto found = m_requestCounts.find(verb);
                                  return found != m_requestCounts.end() && found->second >= count;
                              });
}

std::vector<std::string> CLoopbackChat::GetTexts(const std::string &room) const
{
    std::vector<std::string> texts;
    // The text is the last field, and MessageEvent leaves no "|" inside it, so the part after the
    // last "|" is the whole text: "5|rooms:message|x5|u1|7:main|hi" gives "hi". For an event
    // without "|", rfind gives npos, adding 1 wraps it to 0, and the whole string is returned.
    // GetEvents takes the lock itself.
    for (const std::string &event : GetEvents(room))
        texts.push_back(event.substr(event.rfind('|') + 1));
    return texts;
}

std::vector<std::string> CLoopbackChat::GetEvents(const std::string &room) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> events;
    const auto found = m_rooms.find(room);
    if (found == m_rooms.end())
        return events;
    for (const SEvent &event : found->second)
    {
        // Events that are not strings, which AddRawEvents can put in, are left out here, though
        // polls and history do answer them.
        if (event.element.type() == json_spirit::str_type)
            events.push_back(event.element.get_str());
    }
    return events;
}

// Times rise strictly, whatever the clock does. With 1000 as the last time, a clock at 900 gives
// 1001 and a clock at 5000 gives 5000. Without a clock they count up by one. Polling by time and
// deleting by time both rest on no two events sharing one.
uint64_t CLoopbackChat::NextTime()
{
    const uint64_t now = m_clock ? m_clock() : 0;
    m_lastTime = std::max(now, m_lastTime + 1);
    return m_lastTime;
}

// Builds the event as time, kind, id, sender, room and text joined by "|". Separators inside a
// field become ":", so the text "a|b" is kept as "a:b" and the number of fields stays fixed.
CLoopbackChat::SEvent CLoopbackChat::MessageEvent(const std::string &room, const std::string &id,
                                                  const std::string &from, const std::string &text)
{
    const uint64_t time = NextTime();
    return {time, json_spirit::mValue(std::to_string(time) + "|rooms:message|" + WithoutSeparators(id) + "|" +
                                      WithoutSeparators(from) + "|" + WithoutSeparators(room) + "|" +
                                      WithoutSeparators(text))};
}

// The size of the element as written in an answer, with one byte more for the comma that parts it
// from its neighbour.
size_t CLoopbackChat::AnswerBytes(const json_spirit::mValue &element)
{
    return json_spirit::write(element).size() + 1;
}

// Only a room that does not exist yet and bears the group's prefix is held to the limit. A room
// already there can take messages even when the group is full.
bool CLoopbackChat::MayAddTo(const std::string &group, const std::string &room) const
{
    const std::string prefix = group + ":";
    if (m_rooms.count(room) != 0 || room.rfind(prefix, 0) != 0)
        return true;
    size_t rooms = 0;
    // The map is sorted by name, so the group's rooms lie next to each other from the prefix on,
    // and the walk ends at the first name without it. The ":" in the prefix keeps group "7" from
    // counting the rooms of group "70".
    for (auto held = m_rooms.lower_bound(prefix); held != m_rooms.end() && held->first.rfind(prefix, 0) == 0; ++held)
        ++rooms;
    return rooms < kMaxRoomsPerGroup;
}

// Works out what to drop, stores the change, and only then touches the room's events, so a failed
// write leaves earlier messages as they were. False means that none of the added events was taken
// into memory.
bool CLoopbackChat::Append(const std::string &room, std::vector<SEvent> added)
{
    if (added.empty())
        return true;
    for (SEvent &event : added)
        event.bytes = AnswerBytes(event.element);
    std::deque<SEvent> &events = m_rooms[room];
    // Treats the kept and the added events as one row, because a large batch can push out all the
    // kept events and even some of its own.
    const auto at = [&](size_t index) -> const SEvent &
    { return index < events.size() ? events[index] : added[index - events.size()]; };
    // The oldest go past the count or past the bytes; the newest always stays.
    const size_t count = events.size() + added.size();
    size_t bytes = m_roomBytes[room];
    for (const SEvent &event : added)
        bytes += event.bytes;
    size_t dropped = 0;
    // If the limit were 4 events, 3 kept and 2 added would make 5, and one would be dropped. The
    // bytes can drop more. The test for more than one left keeps a single event larger than the
    // byte limit, and also means that at(dropped) below exists.
    while (count - dropped > 1 && (count - dropped > kMaxKeptEvents || bytes > kMaxRoomAnswerBytes))
        bytes -= at(dropped++).bytes;
    if (m_database)
    {
        // The oldest event the room keeps after this change.
        const uint64_t oldest = at(dropped).time;
        const bool written = m_database(
            [&](CServerDatabase &database)
            {
                return database.Transaction(
                    [&]
                    {
                        bool ok = true;
                        // Execute stands before "&& ok", so every insert is tried and one failure
                        // still makes the whole result false.
                        for (const SEvent &event : added)
                            ok = database.Execute("INSERT OR REPLACE INTO chat_events (room, time, element) VALUES (?, ?, ?)",
                                                  {SServerDatabaseValue::Str(room),
                                                   SServerDatabaseValue::Int(static_cast<int64_t>(event.time)),
                                                   SServerDatabaseValue::Str(json_spirit::write(event.element))}) &&
                                 ok;
                        // Deleting by time also removes rows that AttachDatabase read but left out
                        // of memory for their size, not just those dropped now.
                        return database.Execute("DELETE FROM chat_events WHERE room = ? AND time < ?",
                                                {SServerDatabaseValue::Str(room),
                                                 SServerDatabaseValue::Int(static_cast<int64_t>(oldest))}) &&
                               ok;
                    });
            });
        if (!written)
        {
            std::fprintf(stderr, "clan chat: %zu event(s) of a room could not be kept; dropped\n", added.size());
            // The lookups above created entries for a new room. They are removed again, or the
            // empty room would count towards the group's limit in MayAddTo.
            if (events.empty())
            {
                m_rooms.erase(room);
                m_roomBytes.erase(room);
            }
            return false;
        }
    }
    for (SEvent &event : added)
        events.push_back(std::move(event));
    // The dropped events are counted from the front of the joined row, so they can be taken off
    // only after the added ones are in.
    for (size_t i = 0; i < dropped; ++i)
        events.pop_front();
    m_roomBytes[room] = bytes;
    m_changed.notify_all();
    return true;
}

// The bound is inclusive: since 5 also returns the event of time 5. No match gives an empty string
// instead of "[]", which Serve uses to choose 204 and to go on waiting.
std::string CLoopbackChat::EventsText(const std::string &room, uint64_t since) const
{
    json_spirit::mArray events;
    const auto found = m_rooms.find(room);
    if (found != m_rooms.end())
    {
        for (const SEvent &event : found->second)
        {
            if (event.time >= since)
                events.push_back(event.element);
        }
    }
    return events.empty() ? std::string() : json_spirit::write(json_spirit::mValue(events));
}

// Handles one request from start to end. The order of the checks decides which status a request
// with several problems gets, and requests refused after the path check are still counted and,
// when recording, listed.
SLoopbackResponse CLoopbackChat::Serve(const SLoopbackRequest &request)
{
    SChatRequestSeen seen;
    seen.method = request.method;
    seen.body = request.body.substr(0, kMaxSeenBodyBytes);
    seen.hasSession = HasChatHeader(request, "qx-sessionid");
    seen.session = request.GetHeader("qx-sessionid");
    seen.appID = request.GetHeader("qx-appid");
    seen.signatureValid = request.GetHeader("sig") == Md5Hex(m_key + ":" + request.body);
    const std::vector<std::string> parts = SplitChatTarget(request.target);
    // A target needs at least the namespace, verb, group, room and user. Shorter ones are answered
    // before anything is recorded or counted.
    if (parts.size() < 5 || parts[0] != kNamespace)
        return ChatStatus(404, "Not Found");
    seen.verb = parts[1];
    seen.group = parts[2];
    seen.room = parts[3];
    seen.user = parts[4];
    // A poll adds two parts, the first time wanted and the milliseconds to wait: ".../12/500" asks
    // for events from time 12 on and waits up to half a second. Text that is no number reads as 0.
    if (seen.verb == "poll" && parts.size() == 7)
    {
        seen.since = std::strtoull(parts[5].c_str(), nullptr, 10);
        seen.waitMS = static_cast<uint32_t>(std::strtoul(parts[6].c_str(), nullptr, 10));
    }
    const json_spirit::mArray carried = ReadChatBuffer(request.body);
    for (const json_spirit::mValue &message : carried)
    {
        // Only the record is cut here, both in the number of messages and in their length. The
        // checks further down work on the full messages.
        if (seen.ids.size() == kMaxMessagesPerRequest)
            break;
        seen.ids.push_back(ChatText(message, "id").substr(0, kMaxIdBytes));
        seen.texts.push_back(ChatText(message, "body").substr(0, kMaxMessageBytes));
    }

    // Who asks: a member of the group's clan, by the session; asked before the chat's lock is taken.
    tMemberOf memberOf;
    {
        // The function is copied under the lock and called without it, so a slow lookup does not
        // hold up the other requests.
        std::lock_guard lock(m_mutex);
        memberOf = m_memberOf;
    }
    std::string member;
    if (memberOf)
    {
        // The room must belong to the group that the membership is asked for: group "7" fits
        // "7:main" but not "70:main". Otherwise a member of one group could name another group's
        // room.
        const bool roomOfGroup = !seen.group.empty() && seen.room.rfind(seen.group + ":", 0) == 0;
        member = roomOfGroup && !seen.session.empty() ? memberOf(seen.session, seen.group) : std::string();
    }

    std::unique_lock lock(m_mutex);
    if (m_recording)
    {
        m_requests.push_back(seen);
        ++m_seenPerVerb[seen.verb];
    }
    // Each request adds at most one entry, so dropping one is enough to keep the bound. The list
    // is not empty here, so the counts are not either, and the chosen verb has an entry to find.
    if (m_requests.size() > kMaxRequestsSeen)
    {
        // The most frequent verb (the polls) lets its oldest go: a test's few sends stay listed however long it polls.
        const auto most = std::max_element(m_seenPerVerb.begin(), m_seenPerVerb.end(),
                                           [](const auto &a, const auto &b) { return a.second < b.second; });
        const std::string verb = most->first;
        const auto oldest = std::find_if(m_requests.begin(), m_requests.end(),
                                         [&verb](const SChatRequestSeen &listed) { return listed.verb == verb; });
        m_requests.erase(oldest);
        if (--most->second == 0)
            m_seenPerVerb.erase(most);
    }
    // Counted and announced before the request is answered, so a WaitForRequests that returns does
    // not mean the messages are in the room yet.
    ++m_requestCounts[seen.verb];
    m_changed.notify_all();

    // A reference, so the decrement below changes the stored fault. Faults come before the
    // membership check and therefore also meet requests that would have been refused.
    SFault &fault = m_faults[seen.verb];
    const eChatFault met = fault.count > 0 ? fault.fault : eChatFault::None;
    if (fault.count > 0)
        --fault.count;
    if (met == eChatFault::Fail)
        return ChatStatus(500, "Internal Server Error");
    // The request runs as usual and gets 500 only after its messages are kept, which lets a test
    // see what a client does when it sends them again.
    const bool failAfterTaking = met == eChatFault::TakeThenFail;
    SLoopbackResponse answer;
    answer.hold = met == eChatFault::Hold;
    answer.close = met == eChatFault::Close;
    // Returns before any message is read, so a closed request changes no room.
    if (answer.close)
        return answer;

    // Asks m_memberOf again under the lock. If a membership was set after the copy was taken,
    // member is still empty and the request is refused.
    if (m_memberOf && member.empty())
    {
        std::fprintf(stderr, "clan chat: a %s without a member's session for its clan was refused\n",
                     seen.verb.c_str());
        return ChatStatus(403, "Forbidden");
    }
    if (seen.verb == "history" && request.method == "GET")
    {
        answer.body = EventsText(seen.room, 0);
        if (answer.body.empty())
            return ChatStatus(204, "No Content");
        return answer;
    }
    if (request.method != "POST" || (seen.verb != "poll" && seen.verb != "send"))
        return ChatStatus(404, "Not Found");
    if (!seen.signatureValid)
        return ChatStatus(403, "Forbidden");
    if (carried.size() > kMaxMessagesPerRequest)
        return ChatStatus(413, "Payload Too Large");
    // A request without messages adds no room, so a poll of an unknown room is not held to the
    // limit.
    if (!carried.empty() && !MayAddTo(seen.group, seen.room))
    {
        m_refusals.Refused("a message to one room too many",
                           "a clan has at most " + std::to_string(kMaxRoomsPerGroup) + " rooms");
        return ChatStatus(429, "Too Many Requests");
    }
    // All messages are checked and built before any is kept, so one bad message refuses the whole
    // request. The times already given to the others are not reused, which leaves a harmless gap.
    std::vector<SEvent> messages;
    for (const json_spirit::mValue &message : carried)
    {
        const std::string id = ChatText(message, "id");
        const std::string text = ChatText(message, "body");
        if (text.size() > kMaxMessageBytes)
            return ChatStatus(413, "Payload Too Large");
        // An id with "|" is refused here, whereas sender and text have it replaced, so an accepted
        // id goes into the event exactly as the client sent it.
        if (id.size() > kMaxIdBytes || id.find('|') != std::string::npos)
        {
            std::fprintf(stderr, "clan chat: a message with an unusable id was refused\n");
            return ChatStatus(400, "Bad Request");
        }
        // With members the sender is the session's, never what the message names.
        messages.push_back(MessageEvent(seen.room, id, m_memberOf ? member : ChatText(message, "from"), text));
    }
    if (!messages.empty() && !Append(seen.room, std::move(messages)))
        return ChatStatus(500, "Internal Server Error");
    if (failAfterTaking)
        return ChatStatus(500, "Internal Server Error");
    if (seen.verb == "send")
        return answer;

    // The wait releases the mutex, so other requests can add to the room meanwhile. A poll that
    // carried messages has just stored them with new times and is normally answered at once.
    // Shutdown also ends the wait, so the text is built again afterwards and may be empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(seen.waitMS);
    m_changed.wait_until(lock, deadline, [&] { return m_stopping || !EventsText(seen.room, seen.since).empty(); });
    answer.body = EventsText(seen.room, seen.since);
    if (answer.body.empty())
    {
        answer.status = 204;
        answer.reason = "No Content";
    }
    return answer;
}
