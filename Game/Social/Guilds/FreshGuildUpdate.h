#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildWebCalls.h"

#include <functional>
#include <string>

class CBaseFileIO;

namespace NGuild
{
// Changes one part of a clan without undoing what another officer changed since the caller's record was read:
// the clan is fetched as it is now, the change is applied to that copy, and the copy is sent. The outcome reaches
// the caller once, as the update's result (a failed fetch as a failed result with the fetch's error). Only one
// change at a time; the helper stops listening when destroyed. Main thread only.
class CFreshGuildUpdate : public CObserver<CFetchGuildsResultEvent>, public CObserver<CUpdateGuildResultEvent>
{
public:
    using tChange = std::function<void(SGuildInfo &)>;
    // result.guild is the clan as the service answered it on success.
    using tDone = std::function<void(const CUpdateGuildResultEvent &result, const SGuildInfo &sent)>;

    CFreshGuildUpdate() = default;
    ~CFreshGuildUpdate() override;
    CFreshGuildUpdate(const CFreshGuildUpdate &) = delete;
    CFreshGuildUpdate &operator=(const CFreshGuildUpdate &) = delete;

    // False (and nothing sent) while a change runs. A refused call answers within this call.
    bool Start(CEventManager *events, bool online, CBaseFileIO *files, const std::string &guildID, tChange change,
               tDone done);
    bool IsBusy() const { return m_step != EStep::Idle; }

    void HandleEvent(CFetchGuildsResultEvent *event, bool &stop) override;
    void HandleEvent(CUpdateGuildResultEvent *event, bool &stop) override;

private:
    enum class EStep
    {
        Idle,
        Fetching,
        Updating,
    };
    void Finish(const CUpdateGuildResultEvent &result);

    EStep m_step = EStep::Idle;
    CEventManager *m_events = nullptr;
    bool m_online = false;
    std::string m_guildID;
    tChange m_change;
    tDone m_done;
    SGuildInfo m_sent;
};
} // namespace NGuild
