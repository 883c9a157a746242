#include "servers/WebAPI/LoopbackAppDocs.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>

CLoopbackAppDocs::CLoopbackAppDocs(CLoopbackWebAPI &api, std::string prefix, std::string secret)
    : m_api(api), m_prefix(std::move(prefix)), m_secret(std::move(secret))
{
    m_api.HandlePublic(m_prefix + "/", [this](const SLoopbackRequest &request) { return Serve(request); });
}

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
            const std::string target = line.substr(0, line.find(' ', 4));
            return target.size() >= pathSuffix.size() &&
                   target.compare(target.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0;
        }));
    });
}

// Server thread, under the API's lock.
SLoopbackResponse CLoopbackAppDocs::Serve(const SLoopbackRequest &request)
{
    const std::string ifNoneMatch = request.GetHeader("If-None-Match");
    m_requests.push_back(request.method + " " + request.target + (ifNoneMatch.empty() ? "" : " If-None-Match"));
    SLoopbackResponse response;
    if (m_down)
    {
        response.status = 503;
        response.reason = "Service Unavailable";
        return response;
    }
    const auto found = m_files.find(request.target.substr(m_prefix.size()));
    if (request.method != "GET" || found == m_files.end())
    {
        response.status = m_missingStatus;
        response.reason = m_missingStatus == 403 ? "Forbidden" : "Not Found";
        return response;
    }
    const std::string etag = "\"" + Md5Hex(found->second) + "\"";
    response.headerLines.push_back("ETag: " + etag);
    if (ifNoneMatch == etag)
    {
        response.status = 304;
        response.reason = "Not Modified";
        return response;
    }
    response.body = found->second;
    return response;
}
