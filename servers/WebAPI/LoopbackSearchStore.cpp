#include "servers/WebAPI/LoopbackSearchStore.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace
{
constexpr const char *kStoreIndexes[] = {"matches", "tournaments"};
// The keys any player may step: a like or a view is not a change of the record.
constexpr const char *kStoreCounters[] = {"likes", "views"};

SWebAPIReply StoreData(const json_spirit::mObject &object)
{
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(object));
    return reply;
}

SWebAPIReply StoreSuccess(bool success)
{
    json_spirit::mObject answer;
    answer["success"] = success;
    return StoreData(answer);
}

SWebAPIReply StoreRefuse(const char *path, const std::string &reason)
{
    std::fprintf(stderr, "local search store: %s refused: %s\n", path, reason.c_str());
    return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", reason);
}

bool StoreReadObject(const std::string &text, json_spirit::mObject &out)
{
    json_spirit::mValue value;
    if (text.size() > CLoopbackSearchStore::kMaxDocumentBytes || !json_spirit::read(text, value) ||
        value.type() != json_spirit::obj_type)
        return false;
    out = value.get_obj();
    return true;
}

std::string StoreText(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                  : std::string();
}

bool StoreIsCounter(const std::string &key)
{
    for (const char *counter : kStoreCounters)
        if (key == counter)
            return true;
    return false;
}

// A whole decimal integer, optionally signed.
bool StoreParseInteger(const std::string &text, long long &value)
{
    if (text.empty() || text.size() > 20)
        return false;
    char *end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

// One "set:" or "inc:" operation on a copy of the member; false for an operation that does not apply.
bool StoreApplyOperation(json_spirit::mObject &fields, const std::string &key, const std::string &operation)
{
    const std::string kind = operation.substr(0, 4);
    const std::string argument = operation.size() > 4 ? operation.substr(4) : std::string();
    const auto member = fields.find(key);
    if (kind == "inc:")
    {
        long long step = 0;
        if (!StoreParseInteger(argument, step))
            return false;
        long long current = 0;
        if (member != fields.end())
        {
            if (!(member->second.type() == json_spirit::int_type))
                return false;
            current = member->second.get_int64();
        }
        const long long sum = current + step;
        fields[key] = sum < 0 ? 0LL : sum;
        return true;
    }
    if (kind != "set:")
        return false;
    if (member != fields.end() && member->second.type() == json_spirit::bool_type)
    {
        fields[key] = argument != "0" && argument != "false";
        return true;
    }
    if (member != fields.end() && member->second.type() == json_spirit::str_type)
    {
        fields[key] = argument;
        return true;
    }
    long long value = 0;
    if (!StoreParseInteger(argument, value))
    {
        unsigned long long large = 0;
        char *end = nullptr;
        large = std::strtoull(argument.c_str(), &end, 10);
        if (argument.empty() || end == nullptr || *end != '\0')
            return false;
        fields[key] = static_cast<std::uint64_t>(large);
        return true;
    }
    fields[key] = value;
    return true;
}
} // namespace

CLoopbackSearchStore::CLoopbackSearchStore(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::SearchStore)
{
    for (const char *index : kStoreIndexes)
        m_indexes[index];
    m_api.Handle(kSearchPath, [this](const SWebAPICall &call) { return Search(call); });
    m_api.Handle(kCreatePath, [this](const SWebAPICall &call) { return Create(call); });
    m_api.Handle(kUpdatePath, [this](const SWebAPICall &call) { return Update(call); });
}

void CLoopbackSearchStore::AddSession(const std::string &session, const std::string &user)
{
    m_api.WithState([&] { m_users.named[session] = user; });
}

void CLoopbackSearchStore::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_users.resolver = std::move(resolver); });
}

bool CLoopbackSearchStore::AddDocument(const std::string &index, const json_spirit::mObject &document,
                                       const std::string &creator)
{
    return m_api.WithState([&] {
        tIndex *documents = FindIndex(index);
        const std::string id = StoreText(document, "id");
        if (documents == nullptr || id.empty())
            return false;
        (*documents)[id] = SDocument {creator, document};
        return true;
    });
}

bool CLoopbackSearchStore::StepMetadataCounter(const std::string &index, const std::string &id,
                                               const std::string &counter, const std::string &step,
                                               const std::string &player)
{
    return m_api.WithState([&] {
        tIndex *documents = FindIndex(index);
        const auto found = documents != nullptr ? documents->find(id) : tIndex::iterator();
        const bool up = step == "inc:1";
        const bool down = step == "inc:-1" && counter == "likes";
        if (documents == nullptr || found == documents->end() || !StoreIsCounter(counter) || (!up && !down) ||
            player.empty())
            return false;
        const auto metadata = found->second.fields.find("metadata");
        if (metadata == found->second.fields.end() || metadata->second.type() != json_spirit::obj_type)
            return false;
        std::set<std::string> &voters = m_counted[index + "\n" + id + "\nmetadata." + counter];
        // A step the player made already is done.
        if (up ? !voters.insert(player).second : voters.erase(player) == 0)
            return true;
        if (!StoreApplyOperation(metadata->second.get_obj(), counter, step))
        {
            if (up)
                voters.erase(player);
            else
                voters.insert(player);
            return false;
        }
        return true;
    });
}

bool CLoopbackSearchStore::SetMetadataLength(const std::string &index, const std::string &id, std::uint64_t lengthMS)
{
    return m_api.WithState([&] {
        tIndex *documents = FindIndex(index);
        const auto found = documents != nullptr ? documents->find(id) : tIndex::iterator();
        if (documents == nullptr || found == documents->end())
            return false;
        const auto metadata = found->second.fields.find("metadata");
        if (metadata == found->second.fields.end() || metadata->second.type() != json_spirit::obj_type)
            return false;
        metadata->second.get_obj()["duration"] = lengthMS;
        return true;
    });
}

std::optional<json_spirit::mObject> CLoopbackSearchStore::GetDocument(const std::string &index, const std::string &id)
{
    return m_api.WithState([&]() -> std::optional<json_spirit::mObject> {
        tIndex *documents = FindIndex(index);
        if (documents == nullptr)
            return std::nullopt;
        const auto found = documents->find(id);
        if (found == documents->end())
            return std::nullopt;
        return found->second.fields;
    });
}

bool CLoopbackSearchStore::RemoveDocument(const std::string &index, const std::string &id)
{
    return m_api.WithState([&] {
        tIndex *documents = FindIndex(index);
        if (documents == nullptr || documents->erase(id) == 0)
            return false;
        const std::string counters = index + "\n" + id + "\n";
        for (auto counted = m_counted.lower_bound(counters);
             counted != m_counted.end() && counted->first.compare(0, counters.size(), counters) == 0;)
            counted = m_counted.erase(counted);
        return true;
    });
}

std::vector<std::string> CLoopbackSearchStore::GetQueries(const std::string &index)
{
    return m_api.WithState([&] { return m_queries[index]; });
}

std::vector<CLoopbackSearchStore::SSearch> CLoopbackSearchStore::GetSearches(const std::string &index)
{
    return m_api.WithState([&] { return m_searches[index]; });
}

void CLoopbackSearchStore::RegisterAnswer(const std::string &index, const std::string &query,
                                          std::vector<std::string> ids)
{
    m_api.WithState([&] { m_answers[{index, query}] = std::move(ids); });
}

void CLoopbackSearchStore::FailNext(const std::string &path, int count, const std::string &type)
{
    m_api.WithState([&] {
        m_failures[path] = count;
        m_failureTypes[path] = type;
    });
}

void CLoopbackSearchStore::SetCreatorChecks(bool on)
{
    m_api.WithState([&] { m_creatorChecks = on; });
}

bool CLoopbackSearchStore::TakeFailure(const std::string &path)
{
    int &left = m_failures[path];
    if (left <= 0)
        return false;
    --left;
    return true;
}

CLoopbackSearchStore::tIndex *CLoopbackSearchStore::FindIndex(const std::string &name)
{
    const auto found = m_indexes.find(name);
    return found != m_indexes.end() ? &found->second : nullptr;
}

namespace
{
// A document's number under the key; 0 when it has none.
double StoreNumber(const json_spirit::mObject &document, const std::string &key)
{
    const auto found = document.find(key);
    if (found == document.end())
        return 0.0;
    switch (found->second.type())
    {
    case json_spirit::int_type:
        return found->second.is_uint64() ? static_cast<double>(found->second.get_uint64())
                                         : static_cast<double>(found->second.get_int64());
    case json_spirit::real_type:
        return found->second.get_real();
    default:
        return 0.0;
    }
}
} // namespace

void CLoopbackSearchStore::SortHits(const json_spirit::mObject &request, std::vector<const json_spirit::mObject *> &hits)
{
    const auto options = request.find("options");
    if (options == request.end() || options->second.type() != json_spirit::obj_type)
        return;
    const std::string sort = StoreText(options->second.get_obj(), "sort");
    if (sort.empty())
        return;
    const std::size_t colon = sort.rfind(':');
    const std::string field = sort.substr(0, colon);
    const std::string direction = colon == std::string::npos ? "asc" : sort.substr(colon + 1);
    if (field.empty() || (direction != "asc" && direction != "desc"))
    {
        std::fprintf(stderr, "local search store: sort option refused: not <field>:asc or <field>:desc\n");
        return;
    }
    // Stable, so documents with equal values keep their id order.
    const bool descending = direction == "desc";
    std::stable_sort(hits.begin(), hits.end(), [&field, descending](const auto *a, const auto *b) {
        const double left = StoreNumber(*a, field);
        const double right = StoreNumber(*b, field);
        return descending ? left > right : left < right;
    });
}

bool CLoopbackSearchStore::MatchesQuery(const json_spirit::mObject &fields, const std::string &query)
{
    const auto text = [&fields](const char *key) {
        const auto found = fields.find(key);
        return found != fields.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                       : std::string();
    };
    // A search by match id names exactly one document, whatever the letter case: the game asks in upper case
    // for a match a link names (the servers' ids are in lower case, and unique in either).
    constexpr std::string_view kByID = "matchID:";
    if (query.rfind(kByID, 0) == 0 && query.find(' ') == std::string::npos)
    {
        const std::string id = text("matchID");
        const std::string_view asked = std::string_view(query).substr(kByID.size());
        const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        return id.size() == asked.size() &&
               std::equal(id.begin(), id.end(), asked.begin(), [&lower](char a, char b) { return lower(a) == lower(b); });
    }
    // So does a search by document id.
    constexpr std::string_view kByDocument = "id:";
    if (query.rfind(kByDocument, 0) == 0 && query.find(' ') == std::string::npos)
        return text("id") == query.substr(kByDocument.size());
    // A state term of its own ("... AND state:running AND ...", not inside a bracketed alternative).
    for (const char *state : {"running", "finished"})
    {
        const std::string term = std::string(" AND state:") + state;
        const std::size_t at = query.find(term);
        if (at != std::string::npos &&
            (at + term.size() == query.size() || query.compare(at + term.size(), 1, " ") == 0))
            return text("state") == state;
    }
    return true;
}

void CLoopbackSearchStore::SetAnsweredObserver(tAnswered observer)
{
    m_api.WithState([&] { m_answered = std::move(observer); });
}

SWebAPIReply CLoopbackSearchStore::Search(const SWebAPICall &call)
{
    if (TakeFailure(kSearchPath))
        return CLoopbackWebAPI::MakeErrorReply(503, m_failureTypes[kSearchPath], "search store unavailable");
    json_spirit::mObject request;
    if (!StoreReadObject(call.data, request))
        return StoreRefuse(kSearchPath, "the request is not a JSON object");
    const std::string index = StoreText(request, "index");
    tIndex *documents = FindIndex(index);
    if (documents == nullptr)
        return StoreRefuse(kSearchPath, "no such index");
    const std::string query = StoreText(request, "query");
    if (m_api.IsRecordingLocked())
        m_queries[index].push_back(query);
    const auto number = [&request](const char *key) -> std::uint64_t {
        const auto found = request.find(key);
        return found != request.end() && found->second.type() == json_spirit::int_type && found->second.get_int64() > 0
                   ? static_cast<std::uint64_t>(found->second.get_int64())
                   : 0;
    };
    if (m_api.IsRecordingLocked())
        m_searches[index].push_back({query, number("limit"), number("offset"), StoreText(request, "hint")});
    std::vector<const json_spirit::mObject *> hits;
    const auto answer = m_answers.find({index, query});
    if (answer != m_answers.end())
    {
        for (const std::string &id : answer->second)
            if (const auto found = documents->find(id); found != documents->end())
                hits.push_back(&found->second.fields);
    }
    else
    {
        for (const auto &[id, document] : *documents)
            if (MatchesQuery(document.fields, query))
                hits.push_back(&document.fields);
        SortHits(request, hits);
    }
    const std::uint64_t offset = std::min<std::uint64_t>(number("offset"), hits.size());
    const std::uint64_t limit = number("limit");
    const std::uint64_t end = limit == 0 ? hits.size() : std::min<std::uint64_t>(hits.size(), offset + limit);
    json_spirit::mArray results;
    std::vector<std::pair<std::string, const json_spirit::mObject *>> answered;
    for (std::uint64_t i = offset; i < end; ++i)
    {
        results.emplace_back(*hits[i]);
        const auto kept = documents->find(StoreText(*hits[i], "id"));
        answered.emplace_back(kept != documents->end() ? kept->second.creator : std::string(), hits[i]);
    }
    if (m_answered)
        m_answered(call.peer, index, answered);
    json_spirit::mObject reply;
    reply["total"] = static_cast<std::uint64_t>(hits.size());
    reply["found"] = static_cast<std::uint64_t>(results.size());
    reply["next"] = static_cast<std::uint64_t>(end < hits.size() ? end : 0);
    reply["results"] = results;
    return StoreData(reply);
}

SWebAPIReply CLoopbackSearchStore::Create(const SWebAPICall &call)
{
    if (TakeFailure(kCreatePath))
        return CLoopbackWebAPI::MakeErrorReply(503, m_failureTypes[kCreatePath], "search store unavailable");
    json_spirit::mObject request;
    if (!StoreReadObject(call.data, request))
        return StoreRefuse(kCreatePath, "the request is not a JSON object");
    tIndex *documents = FindIndex(StoreText(request, "index"));
    const auto payload = request.find("payload");
    if (documents == nullptr || payload == request.end() || payload->second.type() != json_spirit::obj_type)
        return StoreRefuse(kCreatePath, "no such index, or the payload is not an object");
    const std::string user = m_users.UserOf(call.session);
    if (user.empty() && m_users.resolver)
    {
        std::fprintf(stderr, "local search store: %s refused: no session\n", kCreatePath);
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "a record needs a session");
    }
    json_spirit::mObject document = payload->second.get_obj();
    std::string id = StoreText(document, "id");
    if (id.size() > kMaxIdBytes)
        return StoreRefuse(kCreatePath, "the id is too long");
    if (id.empty())
    {
        id = "ss-" + std::to_string(m_nextId++);
        document["id"] = id;
    }
    const auto existing = documents->find(id);
    if (m_creatorChecks && existing != documents->end() && existing->second.creator != user)
        return StoreRefuse(kCreatePath, "the document belongs to another player");
    (*documents)[id] = SDocument {user, document};
    json_spirit::mObject reply;
    reply["document"] = document;
    return StoreData(reply);
}

SWebAPIReply CLoopbackSearchStore::Update(const SWebAPICall &call)
{
    if (TakeFailure(kUpdatePath))
        return CLoopbackWebAPI::MakeErrorReply(503, m_failureTypes[kUpdatePath], "search store unavailable");
    json_spirit::mObject request;
    if (!StoreReadObject(call.data, request))
        return StoreRefuse(kUpdatePath, "the request is not a JSON object");
    tIndex *documents = FindIndex(StoreText(request, "index"));
    const auto modify = request.find("modify");
    if (documents == nullptr || modify == request.end() || modify->second.type() != json_spirit::obj_type)
        return StoreRefuse(kUpdatePath, "no such index, or the modify part is not an object");
    const std::string user = m_users.UserOf(call.session);
    if (user.empty() && m_users.resolver)
    {
        std::fprintf(stderr, "local search store: %s refused: no session\n", kUpdatePath);
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "a change needs a session");
    }
    const auto found = documents->find(StoreText(request, "id"));
    if (found == documents->end())
        return StoreSuccess(false);
    SDocument &document = found->second;
    json_spirit::mObject changed = document.fields;
    // The counters' voters as they will be once the request applies.
    std::map<std::string, std::set<std::string>> counted;
    for (const auto &[key, operation] : modify->second.get_obj())
    {
        if (key == "id" || operation.type() != json_spirit::str_type)
            return StoreSuccess(false);
        const bool counterStep = StoreIsCounter(key) && operation.get_str().rfind("inc:", 0) == 0;
        if (counterStep)
        {
            // One step per player: a like or view counts once, and only one's own like is taken back. A step the
            // player has already made (a retry after a lost answer) is answered as done and changes nothing.
            const bool up = operation.get_str() == "inc:1";
            const bool down = operation.get_str() == "inc:-1" && key == "likes";
            if (!up && !down)
            {
                std::fprintf(stderr, "local search store: %s of \"%s\" refused: a step other than one\n",
                             kUpdatePath, key.c_str());
                return StoreSuccess(false);
            }
            const std::string counter = StoreText(request, "index") + "\n" + found->first + "\n" + key;
            auto voters = counted.emplace(counter, m_counted[counter]).first;
            if (up ? !voters->second.insert(user).second : voters->second.erase(user) == 0)
            {
                std::fprintf(stderr, "local search store: %s of \"%s\" not counted again\n", kUpdatePath,
                             key.c_str());
                continue;
            }
        }
        else if (m_creatorChecks && (user.empty() || user != document.creator))
        {
            std::fprintf(stderr, "local search store: %s of \"%s\" refused: only its creator may change it\n",
                         kUpdatePath, key.c_str());
            return StoreSuccess(false);
        }
        if (!StoreApplyOperation(changed, key, operation.get_str()))
            return StoreSuccess(false);
    }
    // All operations of one request apply together, or none.
    document.fields = std::move(changed);
    for (auto &[counter, voters] : counted)
        m_counted[counter] = std::move(voters);
    return StoreSuccess(true);
}
