#pragma once

#include <string>
#include <vector>

// The match text of a link that asks to watch a match, empty when the link is not one: "vorntv://watch/<match>",
// or an http(s) link on one of webHosts (compared without regard to case) whose path is "watch/<match...>" (the
// further segments joined with "/"). The match text is kept only when it is 1 to kMaxWatchLinkMatch characters
// of [A-Za-z0-9_/-] (a match id's letters, digits, '_' and '-', and the web form's "/").
inline constexpr std::size_t kMaxWatchLinkMatch = 64;
std::string ParseWatchLink(const std::string &url, const std::vector<std::string> &webHosts);
