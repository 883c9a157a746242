// The loopback search store's reading of a search request, as any client may send it: any request object
// picks and orders a whole-index answer without failing, and the order keeps every document once.
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue request;
    if (!json_spirit::read(text, request) || request.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &fields = request.get_obj();
    const auto query = fields.find("query");
    const std::string queryText =
        query != fields.end() && query->second.type() == json_spirit::str_type ? query->second.get_str() : text;
    // Documents whose keys hold numbers, texts, objects and nothing, and the request itself as one.
    std::vector<json_spirit::mObject> documents(4);
    documents[0]["createdAt"] = static_cast<std::int64_t>(5);
    documents[0]["state"] = std::string("running");
    documents[1]["createdAt"] = 2.5;
    documents[1]["matchID"] = queryText;
    documents[2]["createdAt"] = std::string("7");
    documents[2]["state"] = std::string("finished");
    documents.push_back(fields);
    // The documents the query keeps come first, so that the sort sees both kinds of order.
    std::vector<const json_spirit::mObject *> hits;
    for (const json_spirit::mObject &document : documents)
        if (CLoopbackSearchStore::MatchesQuery(document, queryText))
            hits.push_back(&document);
    for (const json_spirit::mObject &document : documents)
        if (!CLoopbackSearchStore::MatchesQuery(document, queryText))
            hits.push_back(&document);
    const std::vector<const json_spirit::mObject *> before = hits;
    CLoopbackSearchStore::SortHits(fields, hits);
    if (hits.size() != before.size())
        std::abort();
    for (const json_spirit::mObject *document : before)
    {
        std::size_t seen = 0;
        for (const json_spirit::mObject *hit : hits)
            seen += hit == document ? 1 : 0;
        if (seen != 1)
            std::abort();
    }
    return 0;
}
