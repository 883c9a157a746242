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
