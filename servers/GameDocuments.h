#pragma once

#include <string>

class CProfanityFilterConfig;

// The documents the local servers hand the game: the build map, the server settings it reads at start-up and
// in its menus, and the profanity list. Values fit a run on one machine.
namespace GameDocuments
{
// The build map of the application: every build reads the "main" branch's settings.
extern const char *const kBuildMap;
extern const char *const kBranch;
// The server settings document ({"settings":{"settings":{...},"versions":{}}}).
extern const char *const kSettings;
// The identity the servers' tournament service posts relay results under (the settings' one service sender).
extern const char *const kTournamentService;
// Where the profanity list is read (under the documents' prefix), and the list in its own format: the game's
// built-in words and patterns with two words of the servers' own ("gronk", "zorbhole").
extern const char *const kProfanityListPath;
std::string ProfanityList();
// The same list as the filter's configuration: what the servers check clan names with.
CProfanityFilterConfig ProfanityConfig();
// The hall of fame of past open tournaments (a public file of the static storage): three entries, the second
// without "winner_name" (so two rows show), the third without "season_theme_rgb" and with no runner-up.
extern const char *const kHallOfFame;
// The players the hall of fame names, whose public statistics the servers hold: id and name, in pairs.
extern const char *const kHallOfFamePlayers[4][2];
} // namespace GameDocuments
