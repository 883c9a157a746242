#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The stored documents of a loopback web API, all unsigned GETs under one prefix (the storage URL's path):
// <prefix>/appdocs/<app>/appdocs/skuBranch (the build map) and <prefix>/qxapi/skusettings/<name>.json (a
// settings file), both answered as signed envelopes {"data", "error", "sig"}; any other file set with SetFile
// (the promotions document "/utility/xpromo", per-application promotion documents, images) answered as
// its bytes, HTML pages and PNG pictures with their media type. Every answer has an ETag (md5 of the body,
// quoted); If-None-Match of it answers 304. Files not set answer 404. State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackAppDocs
{
public:
    // Registers the handler on api, which must outlive this.
    CLoopbackAppDocs(CLoopbackWebAPI &api, std::string prefix, std::string secret);

    void SetBuildMap(int appID, const std::string &mapJSON);
    void SetSettings(const std::string &cacheName, const std::string &settingsJSON);
    // path follows the prefix, starting with "/".
    void SetFile(const std::string &path, const std::string &bytes);
    // A file answered as a signed envelope whose data is the text, as leaderboard files are.
    void SetEnvelopedFile(const std::string &path, const std::string &text);
    // The status of an answer for a file not set: 404 by default; storage that hides its listing says 403.
    void SetMissingStatus(int status);
    void RemoveFile(const std::string &path);
    // The bytes of a file set with SetFile; none when it is not set.
    std::optional<std::string> GetFile(const std::string &path);
    // Every request answered 503, as a server that is down.
    void SetDown(bool down);

    // "GET <target>" of every request, in order; " If-None-Match" appended when it carried one.
    std::vector<std::string> GetRequests() const;
    int CountRequests(const std::string &pathSuffix) const;

    // An "events" array for a settings document (under "settings": {"events": ...}) with the open-tournament
    // seasons tests share: "qx-season-alpha" (theme "alpha", its colours, two opens with stages, entry windows
    // and prize tiers; server milliseconds from 1 000 000 to 9 000 000) and "qx-season-broken", whose stages hold
    // an element of the wrong type, so the season data leaves that season out whole.
    static const std::string &SeasonEventsFixture();

private:
    // The body of a signed answer carrying data.
    std::string MakeEnvelope(const std::string &data) const;
    SLoopbackResponse Serve(const SLoopbackRequest &request);

    CLoopbackWebAPI::CFamily m_api;
    std::string m_prefix;
    std::string m_secret;
    // path after the prefix -> body as sent
    std::map<std::string, std::string> m_files;
    bool m_down = false;
    int m_missingStatus = 404;
    std::vector<std::string> m_requests;
};
