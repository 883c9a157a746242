/*
 * Turns the menu's press names and the facts its caller passes in into plain answers: a yes or no,
 * a next step, a store category, or a screen or room name. Nothing is stored between calls, so
 * their order does not matter.
 */
#include "Game/UI/Screens/Menu/MainMenuButtonRules.h"

#include "Game/App/UrlParts.h"

namespace MainMenuButtonRules
{
bool OpensPageAddress(const std::string &url, const std::vector<std::string> &hosts)
{
    return !url.empty() && IsAllowedHttpsURL(url, hosts);
}

bool WaitsForFlash(bool flashingButton, bool menusOwnButton, bool menuIdle)
{
    return flashingButton && menusOwnButton && menuIdle;
}

eSignInStep SignInStep(bool connected, bool sessionOpen)
{
    // The connection is tested first, so a session that is open while offline still gives Nothing.
    if (!connected)
        return eSignInStep::Nothing;
    return sessionOpen ? eSignInStep::ShowSessionView : eSignInStep::OpenSession;
}

bool LeadsToHallOfFame(bool tournamentsHubOpen) { return tournamentsHubOpen; }

std::optional<std::uint64_t> OfferStoreCategory(const std::string &press, bool menuAtRest)
{
    if (!menuAtRest)
        return std::nullopt;
    if (press == "ConfirmYes_RenewXPMult")
        return kXPBoosterCategory;
    if (press == "ConfirmYes_BuyChatPack")
        return kChatPackCategory;
    return std::nullopt;
}

bool ShowsSpotlight(bool serverClockKnown) { return serverClockKnown; }

bool AsksServiceSignIn(bool signedIn) { return !signedIn; }

bool AnnouncesFreeEntryAccepted(const std::string &press) { return press == "AlertOkRewardsVideoFreeEntry"; }

const char *MatchScreenFor(const std::string &hit, bool straightToMatchmaking)
{
    // The club test comes before the matchmaking flag: "CustomClub" with straightToMatchmaking
    // true still gives "CustomClubScreen". The returned pointers are string literals, so a caller
    // must not free them.
    if (hit == "CustomClub")
        return "CustomClubScreen";
    if (straightToMatchmaking || hit == "CheckInvites")
        return "VeLOMatchmakingScreen";
    return "RoomSelectScreen";
}

std::string MatchRoomFor(const std::string &hit, const std::string &parameter)
{
    return hit == "CustomClub" ? "Assault_Custom_Club" : parameter;
}
} // namespace MainMenuButtonRules
