#pragma once

// The replay browser's names, indexed by their enumeration values. "UserSearch" follows "COUNT", so loops
// over the ordinary categories never reach it.
constexpr const char *ReplayGameTypeNames[] = {"NULL", "Any", "Assault", "Defense", "Cards", "Club", "COUNT"};
constexpr const char *ReplayFilterNames[] = {"NULL", "Any", "Prestige", "Assault", "Long", "COUNT"};
constexpr const char *ReplayCategoryNames[] = {"NULL",     "Live",      "Trending", "Popular",
                                               "Followed", "MyReplays", "COUNT",    "UserSearch"};
