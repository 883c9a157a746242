#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRosterTab.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"

#include <string>

// The removal behind a kick confirmation: asks the clan service to remove the member on yes; on no the
// pending removal it stands for is dropped from the kick ledger.
class KickMemberAction : public IConfirmationResultAction
{
public:
    KickMemberAction(CEventManager *events, bool online, std::string guildID, std::string memberID);
    void OnYes() override;
    void OnNo() override;

private:
    CEventManager *m_events;
    bool m_online;
    std::string m_guildID;
    std::string m_memberID;
};

// The members tab of the own clan: one row per member (light, first three ranks' bars, name, keys, role), a
// member's statistics on a tap of the row, and removals after a confirmation for a player with the right, as
// many as the kick limit allows in its window (pending removals count). The service decides every removal;
// a success is recorded, reported, announced and applied to the shared record. Main thread only.
class CGuildMembersScreen : public CGuildRosterTab,
                            public CObserver<NGuild::CRemoveMemberResultEvent>,
                            public CObserver<NGuild::CLocalGuildInfoUpdatedEvent>
{
public:
    static constexpr const char *kName = "GuildMembersScreen";

    explicit CGuildMembersScreen(CGameSystemPointers *bundle);
    ~CGuildMembersScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    int GetRequiredPermissions() override { return 0; }

    void HandleEvent(NGuild::CRemoveMemberResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent *event, bool &stop) override;

    bool ShowsLights() const { return m_lights; }

private:
    void BuildRows();
    void CreateMemberRow(const NGuild::SGuildMemberInfo &member, std::size_t position, const std::string &localID);
    void AskKick(const NGuild::SGuildMemberInfo &member);
    std::int64_t NowMS() const;

    bool m_lights = false;
};
