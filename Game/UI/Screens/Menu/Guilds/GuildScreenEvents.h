#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Guilds/GuildInfo.h"

#include <string>
#include <utility>

// The events the clan screens send one another on the application's event manager: the "local" ones concern
// the clan the clan popup shows (normally the player's own), the "remote" ones its view of another clan picked
// from the top clans. Sent at once: every observer has run when SendEvent returns, so a handler that closes
// its own screen marks it for close and the screen goes at the frame's end.
namespace NGuild
{
// The popup fetched the shown clan. Both records belong to the poster and live only while the event is
// delivered; an empty previous record asks for a full redraw.
class CLocalGuildInfoUpdatedEvent : public IEvent
{
public:
    CLocalGuildInfoUpdatedEvent(const SGuildInfo *previous, const SGuildInfo *current)
        : pPrevious(previous), pCurrent(current)
    {
    }
    const SGuildInfo *pPrevious;
    const SGuildInfo *pCurrent;
};

// A clan screen changed the clan of this id; the shown record already holds the change.
class CLocalGuildInfoModifiedEvent : public IEvent
{
public:
    explicit CLocalGuildInfoModifiedEvent(std::string guildID) : sGuildID(std::move(guildID)) {}
    std::string sGuildID;
};

// The shown clan must be fetched again.
class CLocalGuildInfoInvalidatedEvent : public IEvent
{
};

// Shows the popup's loading panel with the text, or hides it.
class CLocalGuildSpinnerEvent : public IEvent
{
public:
    CLocalGuildSpinnerEvent(bool show, std::string text) : bShow(show), sText(std::move(text)) {}
    bool bShow;
    std::string sText;
};

// An error alert; the alert id "_Close" makes its OK close the popup.
class CLocalGuildErrorEvent : public IEvent
{
public:
    CLocalGuildErrorEvent(std::string message, EError::Enum error, std::string alertID)
        : sMessage(std::move(message)), sAlertID(std::move(alertID)), eError(error)
    {
    }
    std::string sMessage;
    std::string sAlertID;
    EError::Enum eError;
};

// A plain alert.
class CLocalGuildNotificationEvent : public IEvent
{
public:
    CLocalGuildNotificationEvent(std::string title, std::string text) : sTitle(std::move(title)), sText(std::move(text))
    {
    }
    std::string sTitle;
    std::string sText;
};

// Another clan was picked in the top clans.
class CRemoteGuildSelectedEvent : public IEvent
{
};

// The picked clan's record arrived; a failed fetch gives a record whose status is DISBANDED.
class CRemoteGuildLoadedEvent : public IEvent
{
public:
    explicit CRemoteGuildLoadedEvent(SGuildInfo info) : sGuildInfo(std::move(info)) {}
    SGuildInfo sGuildInfo;
};

// The view of the other clan ends.
class CRemoteGuildClosedEvent : public IEvent
{
};
} // namespace NGuild
