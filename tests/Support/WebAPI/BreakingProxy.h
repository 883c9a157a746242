#pragma once

// A TLS proxy on 127.0.0.1 in front of a loopback web API that breaks the answers of chosen paths, as a hostile
// or broken server would: the game is pointed at the proxy, which hands every request to the web API and sends
// its answer on, or the broken one. Beside it stands "another host" that a redirect points to, which counts what
// reaches it.
#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

enum class eBrokenAnswer
{
    // The web API's answer as it is.
    None,
    // 200 with a body that is no JSON at all.
    NotJSON,
    // 200 with a signed envelope whose data is an empty object: every member missing.
    NoMembers,
    // Nothing is answered until the proxy ends.
    Stalled,
    // 302 to the same path on another host.
    RedirectAway,
    // 200 with a signed envelope of a server time padded to the rule's size.
    Oversized,
};

class CBreakingProxy
{
public:
    // The size of an oversized answer unless the rule gives one: what the measured time answer held.
    static constexpr size_t kOversizedBytes = 3900 * 1000;

    // caFiles: the PEM files the game trusts already (the servers'); the proxy's own authority joins them in
    // GetCAFile.
    CBreakingProxy(CLoopbackWebAPI &api, const std::vector<std::string> &caFiles)
        : m_api(api),
          m_identity(m_authority.Issue("IP:127.0.0.1")),
          m_server([this](const SLoopbackRequest &request) { return Answer(request); }, &m_identity),
          m_away(
              [this](const SLoopbackRequest &request) {
                  std::lock_guard lock(m_mutex);
                  m_awayTargets.push_back(request.target);
                  SLoopbackResponse response;
                  response.body = "{}";
                  return response;
              },
              &m_identity)
    {
        std::string bundle = m_authority.GetCertificatePem();
        for (const std::string &path : caFiles)
        {
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            bundle += "\n" + text.str();
        }
        char name[] = "/tmp/breaking-proxy-ca-XXXXXX";
        const int descriptor = ::mkstemp(name);
        if (descriptor >= 0)
        {
            ::close(descriptor);
            m_caFile = name;
            std::ofstream(m_caFile, std::ios::binary) << bundle;
        }
    }
    ~CBreakingProxy()
    {
        if (!m_caFile.empty())
            std::remove(m_caFile.c_str());
    }
    CBreakingProxy(const CBreakingProxy &) = delete;
    CBreakingProxy &operator=(const CBreakingProxy &) = delete;

    std::string GetBaseURL() const { return m_server.GetBaseURL(); }
    // Every authority the game needs to trust to reach the proxy, the servers and the other host.
    const std::string &GetCAFile() const { return m_caFile; }
    std::string GetAwayBaseURL() const { return m_away.GetBaseURL(); }

    // Answers to the path (its query aside) are broken so; a path that ends with "/" stands for every path under
    // it, the longest that fits winning. bytes: an oversized answer's size (0: kOversizedBytes).
    void Break(const std::string &path, eBrokenAnswer broken, size_t bytes = 0)
    {
        std::lock_guard lock(m_mutex);
        m_rules[path] = {broken, bytes};
    }
    void Mend(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        m_rules.erase(path);
    }
    void MendAll()
    {
        std::lock_guard lock(m_mutex);
        m_rules.clear();
    }
    // Requests to targets that start with the prefix, answered or being answered (their queries included).
    int CountRequests(const std::string &prefix) const
    {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const std::string &target : m_targets)
            count += target.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
    // The targets of the requests that reached the other host.
    std::vector<std::string> GetAwayTargets() const
    {
        std::lock_guard lock(m_mutex);
        return m_awayTargets;
    }

private:
    struct SRule
    {
        eBrokenAnswer broken = eBrokenAnswer::None;
        size_t bytes = 0;
    };

    SRule RuleFor(const std::string &target)
    {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
        const std::string path = target.substr(0, target.find('?'));
        if (const auto exact = m_rules.find(path); exact != m_rules.end())
            return exact->second;
        // A folder sorts before every longer path it starts.
        for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule)
            if (!rule->first.empty() && rule->first.back() == '/' &&
                path.compare(0, rule->first.size(), rule->first) == 0)
                return rule->second;
        return SRule();
    }

    // A worker thread of the proxy's server.
    SLoopbackResponse Answer(const SLoopbackRequest &request)
    {
        const SRule rule = RuleFor(request.target);
        SLoopbackResponse response;
        switch (rule.broken)
        {
        case eBrokenAnswer::None:
            return m_api.Serve(request);
        case eBrokenAnswer::NotJSON:
            response.headerLines.push_back("Content-Type: text/html");
            response.body = "<html><body>502 Bad Gateway</body></html>";
            return response;
        case eBrokenAnswer::NoMembers:
        {
            SWebAPIReply empty;
            empty.data = "{}";
            response.body = m_api.WriteSignedAnswer(empty);
            return response;
        }
        case eBrokenAnswer::Stalled:
            // Held until the server ends: nothing of an answer is ever sent while the test runs.
            response.hold = true;
            response.close = true;
            return response;
        case eBrokenAnswer::RedirectAway:
            response.status = 302;
            response.reason = "Found";
            response.headerLines.push_back("Location: " + m_away.GetBaseURL() + request.target);
            return response;
        case eBrokenAnswer::Oversized:
        {
            // A well-formed time with a member that pads the envelope to the size.
            const size_t size = rule.bytes != 0 ? rule.bytes : kOversizedBytes;
            SWebAPIReply padded;
            padded.data = R"({"date":{"time":1700000000000},"padding":")" + std::string(size, 'x') + "\"}";
            response.body = m_api.WriteSignedAnswer(padded);
            return response;
        }
        }
        return m_api.Serve(request);
    }

    CLoopbackWebAPI &m_api;
    CTestCertificateAuthority m_authority;
    STestIdentity m_identity;
    mutable std::mutex m_mutex;
    std::map<std::string, SRule> m_rules;
    std::vector<std::string> m_targets;
    std::vector<std::string> m_awayTargets;
    std::string m_caFile;
    // Last: their threads stop before the state they use goes.
    CLoopbackHttpServer m_server;
    CLoopbackHttpServer m_away;
};
