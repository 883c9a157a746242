/*
 * Keeps documents in a map from path to finished body and answers web requests from it. The
 * setters store plain bytes or a signed envelope built at that moment, and Serve sends what is
 * stored without knowing which kind it is. The public methods enter the shared state through
 * WithState, while Serve already runs under that lock and so uses the members directly. Requests
 * are noted before the answer is chosen, so tests can also count those that failed.
 */
#include "servers/WebAPI/LoopbackAppDocs.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>

namespace
{
// The media type of a file by its name's ending; null for the rest (documents read by the game's own code).
const char *ContentType(const std::string &path)
{
    const auto endsWith = [&path](const std::string &ending) {
        // The size check comes first because the subtraction would wrap round for a path shorter
        // than the ending. The comparison is case-sensitive, so "A.PNG" gets no type.
        return path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
    };
    if (endsWith(".html"))
        return "text/html; charset=utf-8";
    if (endsWith(".png"))
        return "image/png";
    return nullptr;
}
} // namespace

CLoopbackAppDocs::CLoopbackAppDocs(CLoopbackWebAPI &api, std::string prefix, std::string secret)
    : m_api(api, eWebAPIFamily::Documents), m_prefix(std::move(prefix)), m_secret(std::move(secret))
{
    // The slash keeps the handler to paths below the prefix, and Serve relies on it when it cuts
    // the prefix off the target.
    m_api.HandlePublic(m_prefix + "/", [this](const SLoopbackRequest &request) { return Serve(request); });
}

// The signature covers the data text alone, not the envelope around it. The error member is
// present but null, which marks a success. The secret is the one given at construction, so an
// envelope already stored stays as it was signed.
std::string CLoopbackAppDocs::MakeEnvelope(const std::string &data) const
{
    json_spirit::mObject answer;
    answer["data"] = data;
    answer["error"] = json_spirit::mValue();
    answer["sig"] = CLoopbackWebAPI::MakeAnswerSignature(m_secret, data);
    return json_spirit::write(json_spirit::mValue(answer));
}

void CLoopbackAppDocs::SetBuildMap(int appID, const std::string &mapJSON)
{
    m_api.WithState([&] { m_files["/appdocs/" + std::to_string(appID) + "/appdocs/skuBranch"] = MakeEnvelope(mapJSON); });
}

void CLoopbackAppDocs::SetSettings(const std::string &cacheName, const std::string &settingsJSON)
{
    m_api.WithState([&] { m_files["/qxapi/skusettings/" + cacheName + ".json"] = MakeEnvelope(settingsJSON); });
}

void CLoopbackAppDocs::SetFile(const std::string &path, const std::string &bytes)
{
    m_api.WithState([&] { m_files[path] = bytes; });
}

void CLoopbackAppDocs::SetEnvelopedFile(const std::string &path, const std::string &text)
{
    m_api.WithState([&] { m_files[path] = MakeEnvelope(text); });
}

void CLoopbackAppDocs::SetMissingStatus(int status)
{
    m_api.WithState([&] { m_missingStatus = status; });
}

void CLoopbackAppDocs::RemoveFile(const std::string &path)
{
    m_api.WithState([&] { m_files.erase(path); });
}

std::optional<std::string> CLoopbackAppDocs::GetFile(const std::string &path)
{
    return m_api.WithState([&]() -> std::optional<std::string> {
        const auto found = m_files.find(path);
        if (found == m_files.end())
            return std::nullopt;
        return found->second;
    });
}

void CLoopbackAppDocs::SetDown(bool down)
{
    m_api.WithState([&] { m_down = down; });
}

std::vector<std::string> CLoopbackAppDocs::GetRequests() const
{
    return m_api.WithState([&] { return m_requests; });
}

int CLoopbackAppDocs::CountRequests(const std::string &pathSuffix) const
{
    return m_api.WithState([&] {
        return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [&](const std::string &line) {
            // A recorded line starts with "GET ", four characters, so the search from index 4
            // passes the space after the method and stops at the one before " If-None-Match". "GET
            // /a/b.json If-None-Match" is cut to "GET /a/b.json", and the suffix "b.json" then
            // matches. When no such space exists, find gives npos and the whole line is kept.
            const std::string target = line.substr(0, line.find(' ', 4));
            return target.size() >= pathSuffix.size() &&
                   target.compare(target.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0;
        }));
    });
}

// A worker thread of the server, under the documents' lock.
SLoopbackResponse CLoopbackAppDocs::Serve(const SLoopbackRequest &request)
{
    const std::string ifNoneMatch = request.GetHeader("If-None-Match");
    // Recorded ahead of the checks for a server that is down, a missing file and an unchanged one,
    // so those requests are listed too.
    if (m_api.IsRecordingLocked())
        m_requests.push_back(request.method + " " + request.target + (ifNoneMatch.empty() ? "" : " If-None-Match"));
    SLoopbackResponse response;
    if (m_down)
    {
        response.status = 503;
        response.reason = "Service Unavailable";
        return response;
    }
    // With the prefix "/store", the target "/store/utility/xpromo" is looked up as
    // "/utility/xpromo", which is why stored paths must start with a slash.
    const auto found = m_files.find(request.target.substr(m_prefix.size()));
    if (request.method != "GET" || found == m_files.end())
    {
        response.status = m_missingStatus;
        response.reason = m_missingStatus == 403 ? "Forbidden" : "Not Found";
        return response;
    }
    // Worked out from the stored body at each request, so replacing a file changes its tag with
    // nothing else to update. For an enveloped file the digest covers the whole envelope.
    const std::string etag = "\"" + Md5Hex(found->second) + "\"";
    response.headerLines.push_back("ETag: " + etag);
    // Only a header equal to the full tag, quotes included, counts as a match. The ETag line was
    // added before this point, so the 304 carries it as well, and the body stays empty.
    if (ifNoneMatch == etag)
    {
        response.status = 304;
        response.reason = "Not Modified";
        return response;
    }
    // Pages and pictures are shown by a web view, which needs their type.
    if (const char *type = ContentType(found->first))
        response.headerLines.push_back(std::string("Content-Type: ") + type);
    response.body = found->second;
    return response;
}

const std::string &CLoopbackAppDocs::SeasonEventsFixture()
{
    // Built once and kept for the life of the program, so the returned reference stays valid. The
    // first season has uneven entries: entry windows out of time order, one without a cost, and a
    // prize tier without a round. The second has the number 7 where a stage object belongs.
    static const std::string kEvents = R"([
{"type": "zwqy_qxseason", "id": "qx-season-alpha", "start": 1000000, "end": 9000000, "rewards": [],
 "metadata": {
  "season_theme": {"theme_name": "alpha", "display_name": "Alpha Season", "hud_image_index": 3,
   "list_colour_0": "10,20,30", "list_colour_1": "40,50,60,128", "list_disabled_colour": "90,90,90",
   "bestof_line_colour": "255,200,0", "bestof_shadow_colour": "0,0,0,160", "brackets_line_colour": "200,200,255",
   "brackets_winner_line_colour": "255,215,0", "brackets_local_winner_line_colour": "0,255,128",
   "brackets_nine_slice_prefix": "small_recess_gold"},
  "opens": [
   {"id": "alpha-open-1", "startTime": 1000000, "endTime": 5000000,
    "stages": [{"maxPlayerCount": 64, "optional": {"startTime": 1500000}}, {"maxPlayerCount": 8}],
    "stagedEntry": [{"startTime": 1200000, "endTime": 1400000, "percent": 50, "cost": 2},
                    {"startTime": 1000000, "endTime": 1200000, "percent": 50}],
    "prizeTiers": [{"name": "champion", "bandTournament": 1, "bandRound": 2, "prizeNames": ["alpha_badge_gold"]},
                   {"name": "finalist", "bandTournament": 1, "bandRound": 1, "prizeNames": ["alpha_badge_silver"]},
                   {"name": "incomplete", "bandTournament": 0, "prizeNames": []}]},
   {"id": "alpha-open-2", "startTime": 5000000, "endTime": 9000000,
    "stages": [{"maxPlayerCount": 32, "optional": {"startTime": 5500000}}, {"maxPlayerCount": 4}],
    "stagedEntry": [{"startTime": 5000000, "endTime": 6000000, "percent": 100, "cost": 5}],
    "prizeTiers": [{"name": "champion", "bandTournament": 1, "bandRound": 1,
                    "prizeNames": ["alpha_badge_gold", "alpha_tokens"]}]}]}},
{"type": "zwqy_qxseason", "id": "qx-season-broken", "start": 1000000, "end": 9000000, "rewards": [],
 "metadata": {"season_theme": {"theme_name": "broken"},
  "opens": [{"id": "broken-open", "startTime": 1000000, "endTime": 9000000, "stages": [{"maxPlayerCount": 8}, 7]}]}}
])";
    return kEvents;
}
