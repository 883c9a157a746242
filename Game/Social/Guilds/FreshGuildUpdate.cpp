/*
 * Edits one clan in two steps, a fetch and an update, with m_step deciding which result event is
 * acted on. Start begins the fetch, its handler applies the change to the fetched record and sends
 * that, and both the failure path and the update's handler end in Finish. Start refuses until
 * Finish has set the step back to Idle.
 */
#include "Game/Social/Guilds/FreshGuildUpdate.h"

#include <algorithm>
#include <utility>

namespace NGuild
{
CFreshGuildUpdate::~CFreshGuildUpdate()
{
    CObserver<CFetchGuildsResultEvent>::Subscribe(nullptr);
    CObserver<CUpdateGuildResultEvent>::Subscribe(nullptr);
}

bool CFreshGuildUpdate::Start(CEventManager *events, bool online, CBaseFileIO *files, const std::string &guildID,
                              tChange change, tDone done)
{
    if (IsBusy())
        return false;
    m_events = events;
    m_online = online;
    m_guildID = guildID;
    m_change = std::move(change);
    m_done = std::move(done);
    m_sent = SGuildInfo();
    // Step and subscription are set before the fetch, so a result delivered inside FetchGuilds
    // finds the helper ready.
    m_step = EStep::Fetching;
    CObserver<CFetchGuildsResultEvent>::Subscribe(events);
    FetchGuilds(events, online, files, {guildID}, true);
    return true;
}

void CFreshGuildUpdate::HandleEvent(CFetchGuildsResultEvent *event, bool &)
{
    if (m_step != EStep::Fetching || event == nullptr)
        return;
    const auto fresh = std::find_if(event->guilds.begin(), event->guilds.end(),
                                    [this](const SGuildInfo &guild) { return guild.sGuildID == m_guildID; });
    // Another fetch's answer (a poll of other clans) is not this one's.
    if (event->bSuccess && fresh == event->guilds.end() && !event->guilds.empty())
        return;
    CObserver<CFetchGuildsResultEvent>::Subscribe(nullptr);
    // A success with no guilds at all means the clan is gone: the caller gets
    // ERR_GUILD_DOES_NOT_EXIST, and m_change is not run.
    if (!event->bSuccess || fresh == event->guilds.end())
    {
        CUpdateGuildResultEvent failed;
        failed.eError = event->bSuccess ? EError::ERR_GUILD_DOES_NOT_EXIST : event->eError;
        failed.sMessage = event->sMessage;
        Finish(failed);
        return;
    }
    m_sent = *fresh;
    if (m_change)
        m_change(m_sent);
    m_step = EStep::Updating;
    // A refused call answers before UpdateGuild returns, within this delivery.
    CObserver<CUpdateGuildResultEvent>::Subscribe(m_events);
    UpdateGuild(m_events, m_online, m_sent);
}

void CFreshGuildUpdate::HandleEvent(CUpdateGuildResultEvent *event, bool &)
{
    if (m_step != EStep::Updating || event == nullptr)
        return;
    CObserver<CUpdateGuildResultEvent>::Subscribe(nullptr);
    Finish(*event);
}

void CFreshGuildUpdate::Finish(const CUpdateGuildResultEvent &result)
{
    m_step = EStep::Idle;
    // Taken out first: the caller may start the next change from its callback.
    const tDone done = std::move(m_done);
    // Copied because a Start made from the callback clears m_sent while done still refers to the
    // record it was given.
    const SGuildInfo sent = m_sent;
    m_done = nullptr;
    m_change = nullptr;
    if (done)
        done(result, sent);
}
} // namespace NGuild
