#pragma once

// The documents the local servers hand the game: the build map, the server settings it reads at start-up and
// in its menus, and the profanity list. Values fit a run on one machine.
namespace GameDocuments
{
// The build map of the application: every build reads the "main" branch's settings.
extern const char *const kBuildMap;
extern const char *const kBranch;
// The server settings document ({"settings":{"settings":{...},"versions":{}}}).
extern const char *const kSettings;
// Where the profanity list is read (under the documents' prefix) and the list itself.
extern const char *const kProfanityListPath;
extern const char *const kProfanityList;
// The hall of fame of past open tournaments (a public file of the static storage): three entries, the second
// without "winner_name" (so two rows show), the third without "season_theme_rgb" and with no runner-up.
extern const char *const kHallOfFame;
// The players the hall of fame names, whose public statistics the servers hold: id and name, in pairs.
extern const char *const kHallOfFamePlayers[4][2];
} // namespace GameDocuments
