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
} // namespace GameDocuments
