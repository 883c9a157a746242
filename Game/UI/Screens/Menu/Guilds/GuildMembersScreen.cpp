/*
 * Builds the member rows of the shown clan and carries a removal from the tap on a row's button to
 * the changed record. ButtonPressed finds the member by the id in the button's name, AskKick
 * checks the limit and opens the question, KickMemberAction sends the request, and the result
 * event applies the answer. The kick ledger ties these steps together: an entry is opened before
 * the question appears and closed on a no, on a question that cannot open, or when the answer is
 * handled. The rows are a snapshot of m_pGuild, so a change to its members needs another
 * BuildRows.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildMembersScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/PlayerOnlineStatus.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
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
#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

namespace
{
constexpr const char *kMembersSheet = "clans_sheet";
constexpr const char *kMembersRowFont = "verodizu_20_black_stroke";
// Handed to the base class as the row height, which BuildRows also uses to work out how many
// filler lines the list needs.
constexpr float kMembersItemHeight = 21.0f;
constexpr const char *kKickFailed = "Unable to remove the member from the clan.";
} // namespace

// The action keeps its own copies of both ids, because the row and even the member's record may be
// gone by the time the player answers.
KickMemberAction::KickMemberAction(CEventManager *events, bool online, std::string guildID, std::string memberID)
    : m_events(events), m_online(online), m_guildID(std::move(guildID)), m_memberID(std::move(memberID))
{
}

void KickMemberAction::OnYes()
{
    // Stays pending in the ledger until the service answers.
    NGuild::RemoveMember(m_events, m_online, m_guildID, m_memberID);
}

void KickMemberAction::OnNo()
{
    // Without this the declined removal would stay pending and go on counting against the kick
    // limit.
    NGuildRoster::KickLedger().Close(m_memberID);
}

CGuildMembersScreen::CGuildMembersScreen(CGameSystemPointers *bundle) : CGuildRosterTab(kName, bundle, kMembersItemHeight) {}

CGuildMembersScreen::~CGuildMembersScreen()
{
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemoveMemberResultEvent>::Subscribe(nullptr);
}

void CGuildMembersScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A failed BuildFrame leaves Init before the subscriptions, the assets and the rows, so
    // nothing below runs without a list.
    if (!BuildFrame(data))
    {
        QXAssert(false, "CGuildMembersScreen - no screen data provided");
        return;
    }
    CObserver<NGuild::CRemoveMemberResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(m_pEventManager);
    // Fonts and sheet are requested before BuildRows, since the rows look up their sprites and
    // fonts while they are being created.
    for (const char *font : {"verodizu_44", kMembersRowFont, "verodizu_24_black_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kMembersSheet);
    BuildRows();
    // An empty list means the record has no members yet. The line stays until an update event with
    // different members runs BuildRows, which clears it.
    if (m_pList->GetItemCount() == 0)
        AddTextItem("LOADING CLAN MEMBERS...");
    m_pFrameGroup->PopIn();
    m_pRowGroup->PopIn();
}

void CGuildMembersScreen::Uninit()
{
    // Both subscriptions end before the base class takes the tab down, so that no clan event
    // starts a rebuild on a list that is going away.
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemoveMemberResultEvent>::Subscribe(nullptr);
    CGuildRosterTab::Uninit();
}

// Server time for the kick window. Without a profile it is 0, so callers must not take the result
// for a real time in that case.
std::int64_t CGuildMembersScreen::NowMS() const
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? profile->ServerNowMS() : 0;
}

// Rebuilds the whole list from m_pGuild instead of patching single rows. It runs from Init, after
// a successful removal and after an update that changed the members, and does nothing while the
// list or the clan is missing.
void CGuildMembersScreen::BuildRows()
{
    if (m_pList == nullptr || m_pGuild == nullptr)
        return;
    ClearRows();
    UnregisterText("placeholder");
    ++m_rebuilds;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The online lights appear only for the player's own clan. The check for an empty id matters
    // because a player without a clan and a record without an id would otherwise compare equal.
    m_lights = profile != nullptr && !m_pGuild->sGuildID.empty() && profile->GetGuildID() == m_pGuild->sGuildID;
    const std::string localID = LocalUserID();
    const std::vector<const NGuild::SGuildMemberInfo *> rows = NGuildRoster::MemberRows(*m_pGuild);
    // Positions start at 1, so the first row gets position 1 for its rank bar.
    for (std::size_t n = 0; n < rows.size(); ++n)
        CreateMemberRow(*rows[n], n + 1, localID);
    // Empty lines fill up a short list, but an empty roster gets none, which lets Init see a count
    // of 0 and show its loading line. The number is worked out once, before the loop, because
    // AddTextItem changes the item count it is based on.
    if (!rows.empty())
        for (std::size_t n = NGuildRoster::FillerItems(static_cast<std::size_t>(m_pList->GetItemCount()),
                                                       m_pList->GetHeight(), m_itemHeight, false);
             n > 0; --n)
            AddTextItem("");
    m_pList->Relayout();
    // A rebuild puts the list back to the top, which is why the update handler avoids needless
    // ones.
    if (m_scroller)
        m_scroller->SetOffset(0.0f, 0.0f);
    // New rows join a group that may already be on screen, so it has to pop in again. While the
    // group is still hidden, as before the first PopIn in Init, the caller starts the animation.
    if (m_pRowGroup != nullptr && m_pRowGroup->GetState() != ePoppingState_Hidden)
        m_pRowGroup->PopIn();
}

// Lays out one row from both ends towards the middle. left and right are the free edges, measured
// from the row's centre; the light and the kick button each take their share, and the bar and the
// tap area get the rest. For example, with W 400, a light 10 wide and a kick button, left goes
// from -200 to -183 and right from 200 to 178, so mainW is 361 and mainX is -2.5.
void CGuildMembersScreen::CreateMemberRow(const NGuild::SGuildMemberInfo &member, std::size_t position,
                                          const std::string &localID)
{
    const float W = m_pList->m_cellWidth;
    const float H = m_itemHeight;
    const auto sprite = [this](const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kMembersSheet, name) : nullptr;
    };
    CUIListItem *item = AddRowItem(member.sMemberID);
    auto *cells = new CBasePositionableObject();
    item->AddChild(cells);

    // The local player may be absent from the roster; the rights then count as 0 and MayRemove is
    // told that there is no own record.
    const NGuild::SGuildMemberInfo *me = NGuild::FindMember(localID, *m_pGuild);
    const bool removable = NGuildRoster::MayRemove(me != nullptr, member.sMemberID == localID,
                                                   me != nullptr ? me->ePermissions : 0, member.ePermissions);
    float left = -W * 0.5f;
    float right = W * 0.5f;
    if (m_lights)
    {
        auto *light = new CPlayerOnlineStatusDot(sprite("member_light_available"), sprite("member_light_busy"),
                                                 sprite("member_light_offline"), member.sStats.QXID, m_pSystemPointers);
        light->SetPosition(left + 3.0f + light->GetScaledWidth() * 0.5f, 0.0f);
        cells->AddChild(light);
        left += 3.0f + light->GetScaledWidth() + 4.0f;
    }
    if (removable)
    {
        // The name carries the action and the member id, joined by an underscore. ButtonPressed
        // splits it again, so both places must agree on the prefix.
        auto *kick = new CSpriteButton(m_pInput, "Kick_" + member.sMemberID, sprite("clans_remove_icon"), true,
                                       right - 3.0f - 8.0f, 0.0f);
        cells->AddChild(kick);
        AddRowButton(kick);
        right -= 3.0f + 16.0f + 3.0f;
    }
    const float mainW = right - left;
    const float mainX = (left + right) * 0.5f;
    AddRankBar(*cells, position, mainW, mainX);
    // A fully transparent button over the main part of the row makes the whole area a tap target.
    // It ends where the kick button's space begins, so the two do not compete for a tap.
    auto *profile = new CColouredButton(m_pInput, "ViewProfile_" + member.sMemberID, false, mainX, 0.0f, mainW, H);
    profile->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
    cells->AddChild(profile);
    AddRowButton(profile);

    CTextObject *name = MakeText(*cells, kMembersRowFont, member.sStats.Name, -1, left + 5.0f, 0.0f);
    RegisterText("name_" + member.sMemberID, name);
    // Keeps the role column in line across rows with and without a kick button. With W 400, a
    // removable row has right at 178 and gives 176, and any other row has right at 200 and also
    // gives 176. A change to the 22 units reserved for the button must change the 24 here too.
    const float roleRight = right - (removable ? 2.0f : 24.0f);
    auto *icon = new CSprite(sprite(NGuildRoster::MemberRoleIcon(member.ePermissions)));
    icon->SetPosition(roleRight - 70.0f, 0.0f);
    cells->AddChild(icon);
    MakeText(*cells, kMembersRowFont, NGuild::PermissionsToString(member.ePermissions), -1, roleRight - 62.0f, 0.0f)
        ->SetScale(0.8f, 0.8f);
    auto *keys = new CValueDisplay(member.iContribution,
                                   m_pFontManager != nullptr ? m_pFontManager->GetFont(kMembersRowFont) : nullptr,
                                   m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                   eValueDisplayType_ClanKeys, "", "", false);
    // Everything left of the role is placed from roleRight as well, so the keys line up between
    // rows: for roleRight 176 they sit at 62.
    keys->SetPosition(roleRight - 75.0f - 2.0f - 37.0f, 0.0f);
    cells->AddChild(keys);

    AddRowEdges(*cells, 0.0f, W + 50.0f);
    // The row group animates the cells, while the list item that holds them keeps its place in the
    // list's layout.
    m_pRowGroup->AddPoppingChild(cells);
}

void CGuildMembersScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // Besides clicks on nothing and events other than a click, this drops taps on rows scrolled
    // out of the list's visible part.
    if (button == nullptr || info.event != eButtonEvent_Clicked || m_pGuild == nullptr || !InVisibleRow(button))
        return;
    const NGuildRoster::SButtonName split = NGuildRoster::SplitButtonName(button->GetName());
    // The member is looked up afresh by id, since the record may have changed after the row was
    // built.
    const NGuild::SGuildMemberInfo *member = NGuild::FindMember(split.memberID, *m_pGuild);
    if (split.action == "Kick")
    {
        if (member == nullptr)
        {
            QXAssert(false, "Failed to get their member info for kicking a guild member!");
            return;
        }
        // A player who is no longer on the roster gets no question, even if the row still shows
        // the button.
        if (NGuild::FindMember(LocalUserID(), *m_pGuild) != nullptr)
            AskKick(*member);
        return;
    }
    if (split.action == "ViewProfile")
    {
        if (member == nullptr)
            QXAssert(false, "Failed to get their member info for viewing a profile!");
        else
            OpenStats(*member);
    }
}

void CGuildMembersScreen::AskKick(const NGuild::SGuildMemberInfo &member)
{
    NGuildRoster::CKickLedger &ledger = NGuildRoster::KickLedger();
    const std::int64_t now = NowMS();
    // Old entries have to go before MayStart counts, or removals from a past window would still
    // use up the limit.
    ledger.Prune(now, static_cast<std::int64_t>(NGuild::SSettings::KickControl_TimerMS));
    // The limit depends on the player's own rank, with separate settings for leaders and for
    // others.
    const std::int32_t limit = NGuildRoster::KickLimit(LocalPermissions(), NGuild::SSettings::KickControl_MaxPerTimer,
                                                       NGuild::SSettings::KickControl_MaxPerTimer_Leader);
    if (!ledger.MayStart(limit))
    {
        SAlertScreenData alert(nullptr, Text(159), Text(160));
        OpenChild(CAlertScreen::kName, &alert, -10.0f);
        return;
    }
    // What the row shows now: the answer may come after the member has gone from the record.
    NGuildRoster::SPendingKick kick;
    kick.atMS = now;
    kick.memberID = member.sMemberID;
    kick.name = member.sStats.Name;
    kick.medallions = static_cast<std::uint64_t>(member.sStats.MedallionsCurrent);
    kick.permissions = member.ePermissions;
    // The entry is opened before the question is shown, so the removal takes up a place in the
    // limit while the player is still deciding.
    ledger.Open(kick);
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    const std::string text = LocFormat::FormatArguments("Are you sure you want to kick %s from the clan?",
                                                        {LocFormat::SArgument(CProfanityFilter::GetCensored(filter, member.sStats.Name))});
    SConfirmationScreenData question(nullptr, new KickMemberAction(m_pEventManager, Online(), m_pGuild->sGuildID, member.sMemberID),
                                     "KICK PLAYER", text);
    // If the question cannot be shown, neither OnYes nor OnNo will run, so the entry has to be
    // closed here.
    if (!OpenChild(CConfirmationScreen::kName, &question, -10.0f))
        ledger.Close(member.sMemberID);
}

void CGuildMembersScreen::HandleEvent(NGuild::CRemoveMemberResultEvent *event, bool &stop)
{
    (void)stop;
    if (m_pGuild == nullptr)
        return;
    NGuildRoster::CKickLedger &ledger = NGuildRoster::KickLedger();
    NGuildRoster::SPendingKick captured;
    // The entry is closed for success and failure alike, and its captured values are taken out for
    // use below.
    ledger.Close(event->sMemberID, &captured);
    if (!event->bSuccess)
    {
        QX_PRINT("Error removing member %s from current guild: %s", event->sMemberID.c_str(),
                 NGuild::ErrorCodeToString(event->eError).c_str());
        // The player is told, as for every clan request that fails; the member stays listed.
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new NGuild::CLocalGuildErrorEvent(kKickFailed, event->eError, ""));
        return;
    }
    // Only a removal that succeeded is recorded; a failed one has returned above and does not use
    // up the window.
    ledger.Record(NowMS());
    const NGuild::SGuildMemberInfo *member = NGuild::FindMember(event->sMemberID, *m_pGuild);
    // The live record comes first, and the captured values stand in when an update has already
    // taken the member out.
    const std::int32_t role = member != nullptr ? member->ePermissions : captured.permissions;
    const std::string name = member != nullptr ? member->sStats.Name : captured.name;
    NGuildRoster::SChange change =
        ChangeOf(event->sMemberID, NGuildRoster::RoleText(role), NGuildRoster::RoleText(0),
                 member != nullptr ? static_cast<std::uint64_t>(member->sStats.MedallionsCurrent) : captured.medallions);
    change.kicked = true;
    // Read after Record, so that the reported number includes this removal.
    change.kickedCount = static_cast<std::int64_t>(ledger.Made());
    LogChange(change);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    Announce(CChatMessage::eNegativeAnnounce, name, TextWith(153, profile != nullptr ? profile->GetDisplayName() : std::string()),
             role);
    // The role and the name were copied above, so nothing below depends on the erased record.
    // Erasing an id that is already gone changes nothing, and taking the count from the map's size
    // keeps the two equal.
    m_pGuild->mMembers.erase(event->sMemberID);
    m_pGuild->iNumMembers = m_pGuild->mMembers.size();
    BuildRows();
    SendModified();
}

void CGuildMembersScreen::HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent *event, bool &stop)
{
    (void)stop;
    if (m_pGuild == nullptr)
        return;
    // An update that leaves the members as they were keeps the rows, and with them the scroll
    // position. Without a previous record there is nothing to compare, so the rows are rebuilt.
    if (event->pPrevious != nullptr && NGuildRoster::SameMembers(event->pPrevious->mMembers, m_pGuild->mMembers))
        return;
    BuildRows();
}
