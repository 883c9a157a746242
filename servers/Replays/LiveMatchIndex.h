#pragma once

#include "servers/WebAPI/LoopbackMatchmaker.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class CLoopbackSearchStore;

// Keeps the search store's "matches" index in step with the matchmaker: a match that has started (and is not
// private) is listed as a running match document (its metadata, with the relay that carries it, so that a
// spectator can join it);
// once the matchmaker has dropped it (its relay room closed) its document turns finished. Main loop only.
class CLiveMatchIndex
{
public:
    // The creator the documents are stored under.
    static constexpr const char *kOwner = "local-live-matches";

    // One step: matches is the matchmaker's records now, dropped those it dropped since the last step as they
    // were then (a listed match's document takes its metadata as it ended), nowMS the server time.
    void Refresh(const std::map<std::string, SLoopbackMatch> &matches, CLoopbackSearchStore &store,
                 std::uint64_t nowMS, const std::map<std::string, SLoopbackMatch> &dropped = {});
    // The ids listed as running now.
    const std::set<std::string> &GetRunning() const { return m_running; }

private:
    std::set<std::string> m_running;
    std::map<std::string, std::uint64_t> m_startedAt;
};
