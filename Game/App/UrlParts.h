#pragma once

#include <string>
#include <vector>

// A URL cut into plain copies of its parts; nothing is decoded, validated or normalised.
struct SUrlParts
{
    // The segments of the path between "/", empty ones dropped.
    std::vector<std::string> GetPathSegments() const;

    // Before the first ":", only when "://" follows it.
    std::string scheme;
    // From the authority's start up to the next "/".
    std::string host;
    // From that "/" up to the first "?"; empty when the "?" comes first.
    std::string path;
    // From the first "?", included, to the end.
    std::string query;
};

SUrlParts ParseUrl(const std::string &url);

// An https address with a plain host (no user part) that is one of the hosts.
bool IsAllowedHttpsURL(const std::string &url, const std::vector<std::string> &hosts);
// The hosts the game's own pages may be on: the update-page hosts and the store page's host.
std::vector<std::string> GetAllowedPageHosts();
