/*
 * Draws the clan's members or its applicants as rows of buttons and turns presses into role
 * changes. ButtonPressed queues a click by name, and the next Process hands it to HandleButton,
 * which sends a request, opens another screen or switches the view. Service results arrive in the
 * HandleEvent overloads, which check Succeeded, edit the record behind m_pGuild and call
 * BuildRows. BuildRows discards the rows and makes them anew from m_pGuild and m_view, so a change
 * to either has to be followed by it. Init creates the bottom buttons before the first BuildRows,
 * which uses them unchecked.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildManagementScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/PlayerOnlineStatus.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr const char *kManageSheet = "clans_sheet";
constexpr const char *kManageRowFont = "verodizu_20_black_stroke";
constexpr const char *kManageButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr float kManageItemHeight = 21.0f;
// Used twice and has to agree: MakeRowButton sets it as the button's scale, and CreateMemberRow
// multiplies the button's width by it to place the buttons side by side.
constexpr float kManageRowButtonScale = 0.65f;
} // namespace

CGuildManagementScreen::CGuildManagementScreen(CGameSystemPointers *bundle)
    : CGuildRosterTab(kName, bundle, kManageItemHeight)
{
}

// Repeats the detaching done in Uninit, so that a screen destroyed without it does not stay
// registered with the event manager.
CGuildManagementScreen::~CGuildManagementScreen()
{
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemovePermissionsResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAddPermissionsResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAcceptMemberMultiResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAcceptMemberResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(nullptr);
}

void CGuildManagementScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Leaving here skips the subscriptions and the building of the bottom bar, so the widget
    // pointers stay null. Process and SetView test the badge for that reason, and Process tests
    // the bar and the view button too.
    if (!BuildFrame(data))
    {
        QXAssert(false, "CGuildManagementScreen - no screen data provided");
        return;
    }
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberMultiResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAddPermissionsResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemovePermissionsResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(m_pEventManager);
    // Fonts and sheets are requested before the first text or sprite below looks one up by name.
    for (const char *font : {"verodizu_44", kManageRowFont, kManageButtonFont, "verodizu_36", "verodizu_20"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"reward_badges", kManageSheet, "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    m_pBottomBar = new CBasePositionableObject();
    m_pFrameGroup->AddChild(m_pBottomBar);
    m_pViewButton = MakeBottomButton("ChangeState", "clans_bottom_button", "PENDING", -100.0f);
    // Without a texture manager the badge and its count stay null while the three buttons are
    // still made with null frames; later users of the badge check the pointer.
    if (m_pTextureManager != nullptr)
    {
        m_pPendingBadge = new CSprite(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "notification_circle"));
        m_pPendingBadge->SetScale(0.5f, 0.5f);
        // Child positions count from the button's centre, so half the scaled size leads to its
        // edge. A button 100 wide at scale 0.8 gives halfW 40 and puts the badge at x = -30, which
        // is 10 inside the edge.
        const float halfW = m_pViewButton->GetWidth() * m_pViewButton->GetScale().x * 0.5f;
        const float halfH = m_pViewButton->GetHeight() * m_pViewButton->GetScale().y * 0.5f;
        m_pPendingBadge->SetPosition(std::round(10.0f - halfW), std::round(5.0f - halfH));
        m_pViewButton->AddChild(m_pPendingBadge);
        m_pPendingCount = MakeText(*m_pPendingBadge, "verodizu_36", "0", 0, -3.0f, -1.0f);
        RegisterText("pending", m_pPendingCount);
    }
    m_pAcceptAll = MakeBottomButton("AcceptAll", "clans_bottom_button", "APPROVE ALL", 0.0f);
    m_pDeclineAll = MakeBottomButton("DeclineAll", "clans_bottom_button_red", "REJECT ALL", 100.0f);
    m_pFrameGroup->AddPoppingChild(m_pBottomBar);

    // The notice is suppressed here because an empty list at this point may just mean that the
    // clan data has not arrived; the loading text below takes its place. BuildRows also returns
    // without adding anything when there is no clan record, which leads to the same text.
    BuildRows(false, true);
    if (m_pList->GetItemCount() == 0)
        AddTextItem("LOADING PENDING APPLICATIONS...");
    m_pFrameGroup->PopIn();
    m_pRowGroup->PopIn();
}

// Builds one button of the bottom bar, which must exist already. The name does double duty:
// HandleButton compares it to find the action, and the label is registered under it, which is how
// SetView finds the "ChangeState" text. The pressed frame is derived from the sprite name, so
// "clans_bottom_button" also needs "clans_bottom_button_pressed" in the sheet.
CSpriteChangeButton *CGuildManagementScreen::MakeBottomButton(const std::string &name, const std::string &sprite,
                                                              const std::string &label, float x)
{
    const auto frame = [this](const std::string &frameName) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kManageSheet, frameName) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, frame(sprite), frame(sprite + "_pressed"),
                                           frame("clans_bottom_button_greyed"), PopupParts::kClickSound, false, x, 0.0f);
    button->SetScale(0.8f, 0.8f);
    m_pBottomBar->AddChild(button);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    m_fixedButtons.push_back(button);
    CTextObject *text = MakeText(*button, kManageButtonFont, label, 0, 0.0f, -4.0f);
    text->SetScale(0.8f, 0.8f);
    text->SetColour(CRGBA(255, 204, 0, 255));
    RegisterText(name, text);
    return button;
}

// Returns the button at 0, 0 and without a parent; CreateMemberRow places it once its width is
// known and adds it to the row's cells. The name has to be an action, an underscore and the member
// id, since HandleButton gets both parts back from it.
CSpriteChangeButton *CGuildManagementScreen::MakeRowButton(const std::string &name, const std::string &sprite,
                                                           const std::string &label)
{
    const auto frame = [this](const std::string &frameName) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kManageSheet, frameName) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, frame(sprite), frame(sprite + "_pressed"),
                                           frame("clans_rect_button_greyed"), PopupParts::kClickSound, false, 0.0f, 0.0f);
    button->SetScale(kManageRowButtonScale, kManageRowButtonScale);
    CTextObject *text = MakeText(*button, kManageButtonFont, label, 0, 0.0f, -4.0f);
    text->SetScale(0.8f, 0.8f);
    text->SetColour(CRGBA(255, 204, 0, 255));
    AddRowButton(button);
    return button;
}

void CGuildManagementScreen::SetView(std::int32_t view)
{
    m_view = view;
    // The label names the view that a press leads to, not the one on display.
    if (CTextObject *label = FindText("ChangeState"))
        label->SetText(m_view == kMembersView ? "PENDING" : "MEMBERS");
    if (m_pPendingBadge != nullptr)
        m_pPendingBadge->SetShown(m_view == kMembersView);
    BuildRows(true, true);
}

// Rebuilds the whole list for the current view and returns it to the top. emptyNotice allows the
// text for an empty list, fill allows blank items below the rows. It does nothing without a list
// or a clan record. Member rows are made from pointers into the clan record, so the record must
// not change while this runs.
void CGuildManagementScreen::BuildRows(bool emptyNotice, bool fill)
{
    if (m_pList == nullptr || m_pGuild == nullptr)
        return;
    ClearRows();
    UnregisterText("placeholder");
    ++m_rebuilds;
    const bool members = m_view == kMembersView;
    const std::vector<const NGuild::SGuildMemberInfo *> rows =
        NGuildRoster::ManagementRows(*m_pGuild, members ? NGuild::EPermissions::MEMBER : NGuild::EPermissions::PENDING);
    for (const NGuild::SGuildMemberInfo *member : rows)
        CreateMemberRow(*member);
    // The item count is read while the list holds member rows alone. Were the notice or the blank
    // items added first, an empty view would count as filled and the two bottom buttons would be
    // enabled by the wrong state.
    const NGuildRoster::SBottomButtons bottom =
        NGuildRoster::BottomButtons(m_pList->GetItemCount() == 0, members, m_pGuild->iNumMembers, m_pGuild->iMaxMembers);
    m_pAcceptAll->SetDisabled(!bottom.approveAllEnabled);
    m_pDeclineAll->SetDisabled(!bottom.rejectAllEnabled);
    if (rows.empty() && emptyNotice)
        AddTextItem("THERE ARE NO PENDING APPLICATIONS...");
    if (!rows.empty() && fill)
        for (std::size_t n = NGuildRoster::FillerItems(static_cast<std::size_t>(m_pList->GetItemCount()),
                                                       m_pList->GetHeight(), m_itemHeight, true);
             n > 0; --n)
            AddTextItem("");
    m_pList->Relayout();
    if (m_scroller)
        m_scroller->SetOffset(0.0f, 0.0f);
    // On a rebuild of a list already on display the new rows have to be popped in here. While the
    // group is still hidden this is left to Init, which calls PopIn itself after the first build.
    if (m_pRowGroup != nullptr && m_pRowGroup->GetState() != ePoppingState_Hidden)
        m_pRowGroup->PopIn();
}

// Lays out one row in coordinates centred on the cell: the light and name run from the left edge,
// everything else from the right edge inwards. Each cell on the right moves the running edge, so
// an omitted icon or key count lets the following cells close up. The member is read only during
// the call; the widgets are tied to it through the id in their names.
void CGuildManagementScreen::CreateMemberRow(const NGuild::SGuildMemberInfo &member)
{
    const float W = m_pList->m_cellWidth;
    const float H = m_itemHeight;
    const auto sprite = [this](const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kManageSheet, name) : nullptr;
    };
    CUIListItem *item = AddRowItem(member.sMemberID);
    auto *cells = new CBasePositionableObject();
    item->AddChild(cells);

    // The invisible profile button over the light and the name.
    const int L = GetScreenMetrics() != nullptr ? GetScreenMetrics()->logicalWidth : 480;
    auto *profile = new CColouredButton(m_pInput, "ViewProfile_" + member.sMemberID, false,
                                        static_cast<float>(NGuildRoster::ProfileButtonX(L)), 0.0f,
                                        static_cast<float>(NGuildRoster::ProfileButtonWidth(L)),
                                        NGuildRoster::kProfileButtonHeight);
    profile->SetColourRGBA(0, 0, 255, 0, CColouredQuad::kAllCorners);
    cells->AddChild(profile);
    AddRowButton(profile);

    // Tracks the left edge of the next cell, while the light is placed by its centre. With W = 300
    // and a light 10 wide, x starts at -147, the light sits at -142 and the name begins at -128.
    float x = -W * 0.5f + 3.0f;
    auto *light = new CPlayerOnlineStatusDot(sprite("member_light_available"), sprite("member_light_busy"),
                                             sprite("member_light_offline"), member.sStats.QXID, m_pSystemPointers);
    light->SetPosition(x + light->GetScaledWidth() * 0.5f, 0.0f);
    cells->AddChild(light);
    x += light->GetScaledWidth() + 4.0f + 5.0f;
    CTextObject *name = MakeText(*cells, kManageRowFont, member.sStats.Name, -1, x, 0.0f);
    RegisterText("name_" + member.sMemberID, name);

    // From the right edge: the two buttons, the role icon, the keys, the badge.
    const bool pending = (member.ePermissions & NGuild::EPermissions::PENDING) != 0;
    CSpriteChangeButton *first = MakeRowButton((pending ? "Accept_" : "Promote_") + member.sMemberID, "clans_rect_button",
                                               pending ? "APPROVE" : "PROMOTE");
    CSpriteChangeButton *second = MakeRowButton((pending ? "Decline_" : "Demote_") + member.sMemberID,
                                                "clans_rect_button_red", pending ? "REJECT" : "DEMOTE");
    // The right edge still free. With W = 300 and buttons 100 wide before scaling, each takes 65
    // plus a gap of 4: the second is centred at 115.5, the first at 46.5, and 10 is left as the
    // edge for the role icon. The second button is placed first because it is the outermost.
    float right = W * 0.5f - 2.0f;
    for (CSpriteChangeButton *button : {second, first})
    {
        const float bw = button->GetWidth() * kManageRowButtonScale;
        button->SetPosition(right - bw * 0.5f, 0.0f);
        cells->AddChild(button);
        right -= bw + 4.0f;
    }
    const NGuildRoster::SRowButtons enabled =
        NGuildRoster::RowButtons(LocalPermissions(), member.ePermissions, m_view == kMembersView, m_pGuild->bFull);
    first->SetDisabled(!enabled.firstEnabled);
    second->SetDisabled(!enabled.secondEnabled);

    // An empty name means no icon; in the pending view that holds for every row.
    const std::string icon = m_view == kMembersView ? NGuildRoster::ManagementRoleIcon(member.ePermissions) : "";
    if (!icon.empty())
    {
        auto *role = new CSprite(sprite(icon));
        role->SetPosition(right - 5.0f, 0.0f);
        cells->AddChild(role);
        right -= 10.0f + 7.0f;
    }
    if (member.ePermissions >= NGuild::EPermissions::MEMBER)
    {
        auto *keys = new CValueDisplay(member.iContribution,
                                       m_pFontManager != nullptr ? m_pFontManager->GetFont(kManageRowFont) : nullptr,
                                       m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                       eValueDisplayType_ClanKeys, "", "", false);
        keys->SetPosition(right - 37.0f, 0.0f);
        cells->AddChild(keys);
        right -= 75.0f + 4.0f;
    }
    const SBadgeWinData *best = NGuildRoster::BestWorldBadge(member.sStats.Badges);
    // best is dereferenced below on the strength of this test alone, so ShowsBadgeCell has to
    // refuse the cell when its last argument says that there is no badge.
    if (NGuildRoster::ShowsBadgeCell(m_pGuild->sCustomData.sMinBadge.id, member.ePermissions, best != nullptr))
        if (CBasePositionableObject *badge = NBadges::GetBadgeDisplayObj(
                *best, m_pSystemPointers, m_pFontManager != nullptr ? m_pFontManager->GetFont("verodizu_20") : nullptr, 1, 0,
                best->cc, false))
        {
            const float size = std::max(badge->GetScaledWidth(), badge->GetScaledHeight());
            // Fits the longer side to the row height and keeps the proportions: a 42 by 30 badge
            // in a row of 21 gets scale 0.5 and becomes 21 by 15. A badge without a size is left
            // alone, as the division would be by zero.
            if (size > 0.0f)
                badge->SetScale(H / size, H / size);
            badge->SetPosition(right - H * 0.5f - 3.0f, 0.0f);
            cells->AddChild(badge);
        }

    for (const float edge : {-H * 0.5f, H * 0.5f})
    {
        auto *line = new CColouredQuad(0.0f, edge, W * 2.0f, 2.0f);
        line->SetColourRGBA(0, 4, 36, 255, CColouredQuad::kAllCorners);
        cells->AddChild(line);
    }
    m_pRowGroup->AddPoppingChild(cells);
}

// The observers are detached first, so no clan event can reach BuildRows during the teardown. The
// pointers are cleared after the base class has finished, since they refer to objects of the
// screen's tree, and null is what Process checks for.
void CGuildManagementScreen::Uninit()
{
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemovePermissionsResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAddPermissionsResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAcceptMemberMultiResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CAcceptMemberResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(nullptr);
    CGuildRosterTab::Uninit();
    m_pBottomBar = nullptr;
    m_pViewButton = m_pAcceptAll = m_pDeclineAll = nullptr;
    m_pPendingBadge = nullptr;
    m_pPendingCount = nullptr;
}

void CGuildManagementScreen::Process(const GameTime &time)
{
    CGuildRosterTab::Process(time);
    if (!m_root || m_pGuild == nullptr)
        return;
    // Handled from a local list, so a press queued while these are being handled waits for the
    // next Process instead of growing the vector under the loop. The clear is needed because a
    // moved-from vector is not guaranteed to be empty.
    const std::vector<std::pair<std::string, bool>> presses = std::move(m_presses);
    m_presses.clear();
    for (const auto &[name, rowVisible] : presses)
        HandleButton(name, rowVisible);
    if (m_pBottomBar != nullptr && pLowerFrame != nullptr)
    {
        // The bar sits in the lower frame, its buttons right of the frame's centre.
        const CVec3 at = pLowerFrame->GetAccumulatedPosition();
        // Both values are taken relative to the root. For a frame at 0 that is 480 wide and a root
        // at 0, right is 180 and the bar goes to 80, so its buttons, offset by -100, 0 and 100,
        // land at -20, 80 and 180. The bar's parent is moved, not the bar. Doing this in each
        // Process keeps the bar with the frame as it moves.
        const float right = at.x + pLowerFrame->GetScaledWidth() * 0.5f - 60.0f - m_root->GetPosition().x;
        if (CBasePositionableObject *popper = m_pBottomBar->GetParent())
            popper->SetPosition(right - 100.0f, at.y - m_root->GetPosition().y);
    }
    if (m_pViewButton != nullptr)
        m_pViewButton->SetDisabled(m_view == kMembersView && m_pGuild->eStatus != NGuild::EStatus::FILTERED);
    if (m_pPendingBadge != nullptr && m_pPendingCount != nullptr)
    {
        const std::size_t waiting = NGuildInfo::CountPending(*m_pGuild);
        m_pPendingCount->SetText(LocFormat::FormatArguments("%lu", {LocFormat::SArgument::Unsigned(waiting)}));
        if (m_view == kMembersView && waiting == 0)
            m_pPendingBadge->SetShown(false);
    }
}

void CGuildManagementScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // A confirmation's buttons report after their flash, from a popup that closes: only the name is kept.
    m_presses.emplace_back(button->GetName(), InVisibleRow(button));
}

// Tells actions apart by the button's name. The order matters: the bottom buttons and the
// confirmation's answers are dealt with before rowVisible is looked at, because they do not belong
// to a row. For the rest a press outside the visible area is dropped, and the member is looked up
// afresh, since the record may have changed after the click.
void CGuildManagementScreen::HandleButton(const std::string &name, bool rowVisible)
{
    if (m_pGuild == nullptr)
        return;
    const NGuildRoster::SButtonName split = NGuildRoster::SplitButtonName(name);
    const std::string &id = split.memberID;
    const std::string &clan = m_pGuild->sGuildID;
    if (name == "ChangeState")
    {
        SetView(m_view == kMembersView ? kPendingView : kMembersView);
        return;
    }
    if (name == "AcceptAll" || name == "DeclineAll")
    {
        // Collects everyone with the pending bit from the clan record, not from the rows. The ids
        // are copied, and with no applicants no request is sent.
        const std::vector<std::string> applicants = [this] {
            std::vector<std::string> ids;
            for (const auto &[memberID, member] : m_pGuild->mMembers)
                if ((member.ePermissions & NGuild::EPermissions::PENDING) != 0)
                    ids.push_back(memberID);
            return ids;
        }();
        if (!applicants.empty())
            NGuild::AcceptMember(m_pEventManager, Online(), clan, applicants, name == "AcceptAll");
        return;
    }
    if (split.action == "ConfirmYes_PromoteToOwner")
    {
        // The local record is left as it is until the CUpdateOwnerResultEvent handler makes this
        // member LEADER and the local user CO_LEADER.
        NGuild::UpdateOwner(m_pEventManager, Online(), clan, id, NGuild::EPermissions::CO_LEADER);
        return;
    }
    if (split.action == "ConfirmNo_PromoteToOwner" || !rowVisible)
        return;
    const NGuild::SGuildMemberInfo *member = NGuild::FindMember(id, *m_pGuild);
    if (split.action == "ViewProfile")
    {
        if (member == nullptr)
            QXAssert(false, "Failed to get their member info for viewing a profile!");
        else
            OpenStats(*member);
        return;
    }
    if (member == nullptr)
        return;
    const std::int32_t role = member->ePermissions;
    if (split.action == "Accept")
        NGuild::AcceptMember(m_pEventManager, Online(), clan, id, true);
    else if (split.action == "Decline")
    {
        // Built before the erase below, which destroys the entry that member points to. From there
        // on only copies such as id and role may be used.
        const NGuildRoster::SChange change = [&] {
            NGuildRoster::SChange made = ChangeOf(id, NGuildRoster::RoleText(role), NGuildRoster::RoleText(0),
                                                  static_cast<std::uint64_t>(member->sStats.MedallionsCurrent));
            made.kicked = true;
            return made;
        }();
        NGuild::AcceptMember(m_pEventManager, Online(), clan, id, false);
        LogChange(change);
        m_pGuild->mMembers.erase(id);
        // Recounted from the map, so applicants are included. It has to precede BuildRows, which
        // passes the number to BottomButtons.
        m_pGuild->iNumMembers = m_pGuild->mMembers.size();
        BuildRows(true, true);
    }
    else if (split.action == "Promote")
    {
        // Checked first because a promotion that hands the clan over goes through a confirmation
        // instead of a direct request. For other roles a PromotedRole of 0 means that there is no
        // next step, and nothing is sent.
        if (NGuildRoster::PromotionHandsOver(role))
            OpenHandOver(id);
        else if (const std::int32_t next = NGuildRoster::PromotedRole(role); next != 0)
            NGuild::AddPermissions(m_pEventManager, Online(), clan, id, static_cast<NGuild::EPermissions::Enum>(next));
    }
    else if (split.action == "Demote")
    {
        if (const std::int32_t next = NGuildRoster::DemotedRole(role); next != 0)
            NGuild::RemovePermissions(m_pEventManager, Online(), clan, id,
                                      static_cast<NGuild::EPermissions::Enum>(role ^ next));
    }
}

// Asks before the clan is handed over. The member id travels in the suffix of the confirmation's
// button names and returns through ButtonPressed, so nothing about the candidate has to be stored
// here while the question is open.
void CGuildManagementScreen::OpenHandOver(const std::string &memberID)
{
    SConfirmationScreenData question(this, nullptr, Text(138), Text(139));
    question.sButtonNameSuffix = NGuildRoster::kHandOverSuffix + memberID;
    OpenChild(CConfirmationScreen::kName, &question, -5.0f);
}

// Gate for the result handlers: they and ApplyRole use m_pGuild without a check once this has
// returned true. A missing record gives false without an error event, even for a successful
// result.
bool CGuildManagementScreen::Succeeded(const NGuild::CGuildEvent &event, const std::string &failure)
{
    if (m_pGuild == nullptr)
        return false;
    if (!event.bSuccess && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildErrorEvent(failure, event.eError, ""));
    return event.bSuccess;
}

// Writes a confirmed role into the clan record, then logs, rebuilds and announces it. The role
// replaces the old value as a whole. A member no longer in the record, such as one just erased by
// a rejection, is skipped without a log entry or announcement.
void CGuildManagementScreen::ApplyRole(const std::string &memberID, std::int32_t role, bool demotion)
{
    NGuild::SGuildMemberInfo *member = NGuild::FindMember(memberID, *m_pGuild);
    if (member == nullptr)
        return;
    // Kept because the log entry needs the old role next to the new one, and because the
    // announcement below is chosen by it: a former applicant is welcomed as a member even though
    // demotion is false, just as for a promotion.
    const std::int32_t before = member->ePermissions;
    LogChange(ChangeOf(memberID, NGuildRoster::RoleText(before), NGuildRoster::RoleText(role),
                       static_cast<std::uint64_t>(member->sStats.MedallionsCurrent)));
    member->ePermissions = static_cast<NGuild::EPermissions::Enum>(role);
    const std::string name = member->sStats.Name;
    BuildRows(true, true);
    SendModified();
    if (before == NGuild::EPermissions::PENDING)
        Announce(CChatMessage::ePositiveAnnounce, name, Text(147), NGuild::EPermissions::MEMBER);
    else if (demotion)
        Announce(CChatMessage::eNeutralAnnounce, name, TextWith(150, NGuild::PermissionsToString(role)), before);
    else
        Announce(CChatMessage::ePositiveAnnounce, name, TextWith(149, NGuild::PermissionsToString(role)), before);
}

void CGuildManagementScreen::HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent *event, bool &stop)
{
    (void)stop;
    if (m_pGuild == nullptr)
        return;
    // A rebuild sends the list back to the top, so it is avoided when the members are the same. If
    // either snapshot is missing there is nothing to compare and the rows are rebuilt. The pending
    // count and the view button do not depend on this, as Process refreshes them.
    if (event->pPrevious != nullptr && event->pCurrent != nullptr &&
        NGuildRoster::SameMembers(event->pPrevious->mMembers, event->pCurrent->mMembers))
        return;
    BuildRows(true, true);
}

void CGuildManagementScreen::HandleEvent(NGuild::CAcceptMemberResultEvent *event, bool &stop)
{
    (void)stop;
    if (!Succeeded(*event, "Error modifying clan."))
        return;
    ApplyRole(event->sMemberID, NGuild::EPermissions::MEMBER, false);
}

void CGuildManagementScreen::HandleEvent(NGuild::CAddPermissionsResultEvent *event, bool &stop)
{
    (void)stop;
    if (!Succeeded(*event, "Error promoting player."))
        return;
    ApplyRole(event->sMemberID, event->iPermissions, false);
}

void CGuildManagementScreen::HandleEvent(NGuild::CRemovePermissionsResultEvent *event, bool &stop)
{
    (void)stop;
    if (!Succeeded(*event, "Error demoting player."))
        return;
    ApplyRole(event->sMemberID, event->iPermissions, true);
}

// Applies one result for many applicants, with a single rebuild and a single announcement at the
// end. Ids not found in the record are passed over and not counted: three accepted ids of which
// one is gone make the announced number 2.
void CGuildManagementScreen::HandleEvent(NGuild::CAcceptMemberMultiResultEvent *event, bool &stop)
{
    (void)stop;
    if (!Succeeded(*event, "Error modifying clan."))
        return;
    std::int64_t made = 0;
    for (const std::string &id : event->accepted)
        if (NGuild::SGuildMemberInfo *member = NGuild::FindMember(id, *m_pGuild))
        {
            // RoleText reads the current role, so the entry is composed before the role is
            // overwritten.
            NGuildRoster::SChange change = ChangeOf(id, NGuildRoster::RoleText(member->ePermissions),
                                                    NGuildRoster::RoleText(NGuild::EPermissions::MEMBER),
                                                    static_cast<std::uint64_t>(member->sStats.MedallionsCurrent));
            change.multi = true;
            LogChange(change);
            member->ePermissions = NGuild::EPermissions::MEMBER;
            ++made;
        }
    for (const std::string &id : event->rejected)
        if (NGuild::SGuildMemberInfo *member = NGuild::FindMember(id, *m_pGuild))
        {
            NGuildRoster::SChange change = ChangeOf(id, NGuildRoster::RoleText(member->ePermissions), NGuildRoster::RoleText(0),
                                                    static_cast<std::uint64_t>(member->sStats.MedallionsCurrent));
            change.kicked = true;
            change.multi = true;
            LogChange(change);
            // member is invalid after this. The loop runs over the event's own list of ids, so
            // erasing from the map does not disturb it.
            m_pGuild->mMembers.erase(id);
        }
    BuildRows(true, true);
    SendModified();
    Announce(CChatMessage::ePositiveAnnounce, "", TextWith(148, made), -1);
}

void CGuildManagementScreen::HandleEvent(NGuild::CUpdateOwnerResultEvent *event, bool &stop)
{
    (void)stop;
    if (!Succeeded(*event, "Error changing clan owner."))
        return;
    const std::string newOwner = event->guild.sOwnerID;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    LogChange(ChangeOf(newOwner, NGuildRoster::RoleText(NGuild::EPermissions::LEADER),
                       "MEMBER:" + std::to_string(NGuild::EPermissions::CO_LEADER),
                       profile != nullptr ? static_cast<std::uint64_t>(profile->GetMedallions()) : 0));
    NGuild::SGuildMemberInfo *leader = NGuild::FindMember(newOwner, *m_pGuild);
    if (leader == nullptr)
        return;
    const std::int32_t before = leader->ePermissions;
    const std::string user = LocalUserID();
    // try_emplace leaves an existing record untouched, so the local user's stats survive; a new
    // one is made only if the user is missing. The role is then set in either case.
    auto mine = m_pGuild->mMembers.try_emplace(user, NGuild::SGuildMemberInfo(user, NGuild::EPermissions::CO_LEADER));
    mine.first->second.ePermissions = NGuild::EPermissions::CO_LEADER;
    // The emplacement may not move entries of a map: the leader's record stays valid.
    leader->ePermissions = NGuild::EPermissions::LEADER;
    m_pGuild->sOwnerID = newOwner;
    LogChange(ChangeOf(newOwner, NGuildRoster::RoleText(before), NGuildRoster::RoleText(NGuild::EPermissions::LEADER),
                       static_cast<std::uint64_t>(leader->sStats.MedallionsCurrent)));
    // Copied, together with the old role in before, so that the announcement does not depend on
    // the leader's record after the rebuild and SendModified.
    const std::string name = leader->sStats.Name;
    BuildRows(true, true);
    SendModified();
    Announce(CChatMessage::ePositiveAnnounce, name, Text(151), before);
}
