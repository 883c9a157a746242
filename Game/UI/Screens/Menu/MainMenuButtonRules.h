#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The main menu's decisions on presses that no button of the game makes by input (kept for the platforms and
// servers that send them): kept apart from the screen so each can be checked on its own. Pure functions.
namespace MainMenuButtonRules
{
// Store categories of the two offers the menu answers.
constexpr std::uint64_t kXPBoosterCategory = 0x20000;
constexpr std::uint64_t kChatPackCategory = 0x4000;

// Whether the menu opens an address: an https address on one of the hosts.
bool OpensPageAddress(const std::string &url, const std::vector<std::string> &hosts);

// Whether a click waits for its button's flash to end: only the menu's own flashing buttons at idle do; any
// other press acts at once.
bool WaitsForFlash(bool flashingButton, bool menusOwnButton, bool menuIdle);

// What the sign-in press does: offline nothing; with the session open its service's view; else opens it.
enum class eSignInStep
{
    Nothing,
    ShowSessionView,
    OpenSession,
};
eSignInStep SignInStep(bool connected, bool sessionOpen);

// The hall of fame is reached only through the open tournaments hub.
bool LeadsToHallOfFame(bool tournamentsHubOpen);

// The store category an offer's YES opens while the menu is at rest; nothing while it moves or for a press that
// is no offer's YES.
std::optional<std::uint64_t> OfferStoreCategory(const std::string &press, bool menuAtRest);

// The battle card spotlight is only known once the server's clock is.
bool ShowsSpotlight(bool serverClockKnown);

// The game service's press asks a signed-out player to sign in; a signed-in one is shown nothing.
bool AsksServiceSignIn(bool signedIn);

// Whether the press is the free-entry alert's OK, which the menu announces.
bool AnnouncesFreeEntryAccepted(const std::string &press);

// The match screen a mode's hit opens: the custom club's own screen, the matchmaking screen for a straight
// match or an invitation check, else the room list; and the room it asks for.
const char *MatchScreenFor(const std::string &hit, bool straightToMatchmaking);
std::string MatchRoomFor(const std::string &hit, const std::string &parameter);
} // namespace MainMenuButtonRules
