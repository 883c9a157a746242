#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/FreshGuildUpdate.h"
#include "Game/Definitions/Data/BadgeWinData.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

class CColouredButton;
class CCompoundSprite;
class CExplodedPoppingObject;
class CPoppingBadgeListItem;
class CPoppingObject;
class CSpriteChangeButton;
class CUIList;
class CUIListController_Scroller;

// The clan options popup, a child of the clan popup: LEAVE CLAN for every member; CHANGE STATUS and MINIMUM
// BADGE for members with the bit 512; the claim button for the owner of a clan that may migrate. It edits the
// clan popup's record in place, restores a status or badge the service refused, hands the leadership to the
// best-ranked member (never an applicant) before an owner leaves, and closes on the leave's result (the clan
// popup reports it). Each call's observer subscribes before the call, whose refusal arrives within it.
class CGuildOptionsScreen : public CPopupScreenBase,
                            public CObserver<NGuild::CLeaveGuildResultEvent>,
                            public CObserver<NGuild::CUpdateOwnerResultEvent>
{
public:
    static constexpr const char *kName = "GuildOptionsScreen";
    static constexpr float kConfirmationPriority = -5.0f;
    static constexpr float kMigrationPriority = -20.0f;

    explicit CGuildOptionsScreen(CGameSystemPointers *bundle);
    ~CGuildOptionsScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // The status or badge change's outcome.
    void OnUpdated(const NGuild::CUpdateGuildResultEvent &event, const NGuild::SGuildInfo &sent);
    void HandleEvent(NGuild::CLeaveGuildResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CUpdateOwnerResultEvent *event, bool &stop) override;

    bool IsBusy() const { return m_busy; }
    // Whether a group pops in or out.
    bool IsSettled() const;
    const std::vector<CSpriteChangeButton *> &GetMenuButtons() const { return m_menuButtons; }
    const std::map<std::int32_t, CSpriteChangeButton *> &GetStatusButtons() const { return m_statusButtons; }
    const std::map<std::int32_t, CCompoundSprite *> &GetStatusHighlights() const { return m_statusHighlights; }
    // The minimum-badge row's items, in the row's order (the row owns them).
    const std::vector<CPoppingBadgeListItem *> &GetBadgeItems() const { return m_badgeItems; }
    const SBadgeWinData &GetSelectedBadge() const { return m_selectedBadge; }
    CExplodedPoppingObject *GetMenuGroup() const { return m_menuPopper; }
    CExplodedPoppingObject *GetStatusGroup() const { return m_statusPopper; }
    CExplodedPoppingObject *GetBadgeGroup() const { return m_badgePopper; }
    float GetPanelHeight() const { return m_panelHeight; }
    CUIList *GetBadgeList() const { return m_badgeList; }
    // Whether the badge's item lies in the row's visible part.
    bool IsBadgeInSight(const CPoppingBadgeListItem &item) const;

private:
    void HandleButton(const std::string &name);
    void SetStatus(NGuild::EStatus::Enum status);
    void SetMinimumBadge(const SBadgeWinData &badge);
    void SendUpdate(NGuild::CFreshGuildUpdate::tChange change);
    void Leave();
    void SendLeave(bool allowDisband);
    void Confirm(const std::string &title, const std::string &text, const std::string &suffix);
    void ShowSpinner(bool show, const std::string &text);
    void SendError(const std::string &message, NGuild::EError::Enum error);
    void ShowStatusFaces(std::int32_t status);
    void AddBadgeItem(const SBadgeWinData &badge);
    void AddOwnButton(CBaseButton *button);
    CSpriteChangeButton *MakeOptionButton(const std::string &name, const std::string &label, float x, float y);
    CCompoundSprite *MakeCompound(const std::string &folder, const std::string &file) const;
    CExplodedPoppingObject *MakeGroup(bool shown);
    bool IsGroupMoving(const CExplodedPoppingObject *group) const;
    bool IsGroupShown(const CExplodedPoppingObject *group) const;
    std::string LocalUserID() const;
    bool Online() const;
    void Detach();

    NGuild::SGuildInfo *m_guildInfo = nullptr;
    bool *m_migrated = nullptr;
    std::string *m_migrationCode = nullptr;
    bool m_canMigrate = false;
    std::vector<CBasePositionableObject *> m_overlayObjects;
    bool m_hasData = false;
    bool m_busy = false;
    // What a refused status or badge change restores.
    NGuild::EStatus::Enum m_previousStatus = NGuild::EStatus::NONE;
    SBadgeWinData m_previousBadge;
    // Status and badge go over the clan as it is now, so another officer's motto or symbol stays.
    NGuild::CFreshGuildUpdate m_update;
    float m_panelHeight = 90.0f;

    CPendingFlashClick m_pending;
    std::vector<CBaseButton *> m_buttons;
    std::vector<CSpriteChangeButton *> m_menuButtons;
    std::map<std::int32_t, CSpriteChangeButton *> m_statusButtons;
    std::map<std::int32_t, CCompoundSprite *> m_statusHighlights;
    std::vector<CPoppingBadgeListItem *> m_badgeItems;
    CUIList *m_badgeList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_badgeScroller;
    SBadgeWinData m_selectedBadge;
    CBasePositionableObject *m_panelRoot = nullptr;
    CExplodedPoppingObject *m_menuPopper = nullptr;
    CExplodedPoppingObject *m_statusPopper = nullptr;
    CExplodedPoppingObject *m_badgePopper = nullptr;
};
