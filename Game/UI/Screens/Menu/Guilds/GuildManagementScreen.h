#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRosterTab.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"

#include <string>
#include <utility>
#include <vector>

class CSprite;
class CSpriteChangeButton;
class CTextObject;

// The "MANAGE\nCLAN" tab of the own clan: the members view (promote, demote, hand the clan to a co-leader) and
// the pending view (approve or reject applications, one or all). A change is asked of the clan service and
// applied to the shared clan record only on its success result (a single rejection at once), then the rows are
// rebuilt, analytics and the clan chat told and the other clan screens informed. The enabled buttons are the
// player's convenience; the service decides. Main thread only.
class CGuildManagementScreen : public CGuildRosterTab,
                               public CObserver<NGuild::CLocalGuildInfoUpdatedEvent>,
                               public CObserver<NGuild::CAcceptMemberResultEvent>,
                               public CObserver<NGuild::CAcceptMemberMultiResultEvent>,
                               public CObserver<NGuild::CAddPermissionsResultEvent>,
                               public CObserver<NGuild::CRemovePermissionsResultEvent>,
                               public CObserver<NGuild::CUpdateOwnerResultEvent>
{
public:
    static constexpr const char *kName = "GuildManagementScreen";
    static constexpr std::int32_t kMembersView = 1;
    static constexpr std::int32_t kPendingView = 0;

    explicit CGuildManagementScreen(CGameSystemPointers *bundle);
    ~CGuildManagementScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    int GetRequiredPermissions() override { return NGuild::EPermissions::OFFICER; }

    void HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CAcceptMemberResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CAcceptMemberMultiResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CAddPermissionsResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CRemovePermissionsResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CUpdateOwnerResultEvent *event, bool &stop) override;

    // Switches the view and rebuilds.
    void SetView(std::int32_t view);
    std::int32_t GetView() const { return m_view; }
    CSpriteChangeButton *GetViewButton() const { return m_pViewButton; }
    CSpriteChangeButton *GetAcceptAllButton() const { return m_pAcceptAll; }
    CSpriteChangeButton *GetDeclineAllButton() const { return m_pDeclineAll; }
    CSprite *GetPendingBadge() const { return m_pPendingBadge; }

private:
    // rowVisible: the press came from a row inside the list's visible area.
    void HandleButton(const std::string &name, bool rowVisible);
    void BuildRows(bool emptyNotice, bool fill);
    void CreateMemberRow(const NGuild::SGuildMemberInfo &member);
    CSpriteChangeButton *MakeBottomButton(const std::string &name, const std::string &sprite, const std::string &label,
                                          float x);
    CSpriteChangeButton *MakeRowButton(const std::string &name, const std::string &sprite, const std::string &label);
    // False without a clan record, or for a failed result (reported with the failure text).
    bool Succeeded(const NGuild::CGuildEvent &event, const std::string &failure);
    void OpenHandOver(const std::string &memberID);
    void ApplyRole(const std::string &memberID, std::int32_t role, bool demotion);

    CBasePositionableObject *m_pBottomBar = nullptr;
    CSpriteChangeButton *m_pViewButton = nullptr;
    CSpriteChangeButton *m_pAcceptAll = nullptr;
    CSpriteChangeButton *m_pDeclineAll = nullptr;
    CSprite *m_pPendingBadge = nullptr;
    CTextObject *m_pPendingCount = nullptr;
    std::int32_t m_view = kMembersView;
    // Presses by name, handled in the next Process (a row's rebuild may delete the pressed button).
    std::vector<std::pair<std::string, bool>> m_presses;
};
