/*
 * Loads another clan's details and shows its members as a scrolling list. Init builds the frame,
 * asks for the fonts and the sprite sheet and starts the fetch task, with a placeholder row
 * standing in until data arrives. Process then polls the task on each call and, when it ends,
 * either marks the clan record disbanded or builds the rows from it, and sends the loaded event
 * last. The record behind m_pGuild is shared: the task is given it to fill, the rows and the event
 * are made from it, and a row tap looks the member up in it again.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildRemoteMembersScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

namespace GuildRemoteParts
{
constexpr const char *kRemoteSheet = "clans_sheet";
constexpr const char *kRemoteRowFont = "verodizu_20_black_stroke";
constexpr float kRemoteItemHeight = 21.0f;
} // namespace GuildRemoteParts

namespace RParts = GuildRemoteParts;

CGuildRemoteMembersScreen::CGuildRemoteMembersScreen(CGameSystemPointers *bundle)
    : CGuildRosterTab(kName, bundle, RParts::kRemoteItemHeight)
{
}

// The task was given the addresses of m_fetchError, m_fetchText and m_migratedSlot. Those fields
// are declared after m_task and so are destroyed before it, which is why this screen's reference
// is dropped here, while they still exist.
CGuildRemoteMembersScreen::~CGuildRemoteMembersScreen() { m_task.reset(); }

void CGuildRemoteMembersScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    if (!BuildFrame(data))
    {
        QXAssert(false, "CGuildRemoteMembersScreen - no screen data provided");
        return;
    }
    for (const char *font : {"verodizu_44", RParts::kRemoteRowFont, "verodizu_24_black_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, RParts::kRemoteSheet);
    // Nothing to scroll until the rows are there.
    if (m_scroller)
        m_scroller->SetEnabled(false);
    StartFetch();
    // The placeholder goes in even when StartFetch found no clan ID and started no task.
    if (m_pList->GetItemCount() == 0)
        AddTextItem(kLoadingRow);
    m_pFrameGroup->PopIn();
}

void CGuildRemoteMembersScreen::Uninit()
{
    m_task.reset();
    CGuildRosterTab::Uninit();
}

// Starts at most one task at a time. An empty clan ID is answered with an alert instead of a task,
// so Process then has nothing to poll.
void CGuildRemoteMembersScreen::StartFetch()
{
    if (m_task || m_pGuild == nullptr)
        return;
    if (m_pGuild->sGuildID.empty())
    {
        // An alert already open under the parent suppresses this one; without a parent the alert
        // is opened regardless.
        CBaseScreen *parent = GetParent();
        if (parent == nullptr || parent->FindChildScreen(CAlertScreen::kName) == nullptr)
        {
            SAlertScreenData alert(nullptr, "ERROR OCCURRED",
                                   std::string("Failed to get Clan data.") + "\n\n" +
                                       NGuild::ErrorCodeToMessage(NGuild::EError::ERR_GUILD_BAD_PARAMETERS));
            alert.sButtonNameSuffix = "_Close";
            OpenChild(CAlertScreen::kName, &alert, -11.0f);
        }
        return;
    }
    // Must be cleared before the task starts, because Process takes any other value as a failed
    // fetch.
    m_fetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    ++m_tasksStarted;
    // The task receives raw pointers to this screen's fields and to the clan record, so they all
    // have to stay in place while it runs.
    m_task = std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(m_pSystemPointers, m_pGuild->sGuildID, LocalUserID(),
                                                                    &m_migratedSlot, &m_fetchText, m_pGuild,
                                                                    &m_fetchError, 0, "");
    m_task->Start();
}

// The event is built from the record as it stands now, so status and members must be final before
// this call. The counter goes up even when there is no event manager to send through.
void CGuildRemoteMembersScreen::SendLoaded()
{
    ++m_loadedEvents;
    if (m_pEventManager != nullptr && m_pGuild != nullptr)
        m_pEventManager->SendEvent(new NGuild::CRemoteGuildLoadedEvent(*m_pGuild));
}

void CGuildRemoteMembersScreen::Process(const GameTime &time)
{
    CGuildRosterTab::Process(time);
    if (!m_root || m_pGuild == nullptr)
        return;
    if (m_task)
    {
        // The error is read before Update, so one raised by an Update that returns false is
        // handled on the next call.
        if (m_fetchError != NGuild::EError::ERR_GUILD_NO_ERROR)
        {
            QX_PRINT("Error getting guild info for %s: %s", m_pGuild->sGuildID.c_str(),
                     NGuild::ErrorCodeToString(m_fetchError).c_str());
            // Letting go of the task first makes IsFetching false by the time the event is sent,
            // and keeps a later Process from reporting the same fetch twice.
            m_task.reset();
            m_pGuild->eStatus = NGuild::EStatus::DISBANDED;
            SendLoaded();
        }
        else if (m_task->Update())
        {
            m_task.reset();
            BuildRows();
            SendLoaded();
        }
    }
    // Runs once. Any list item is enough, so the row group can pop in with the placeholder, before
    // the members are known.
    if (!m_rowsShown && m_pList != nullptr && m_pList->GetItemCount() > 0 && m_pRowGroup != nullptr)
    {
        m_rowsShown = true;
        m_pRowGroup->PopIn();
    }
}

// Replaces whatever the list holds with one row per joined member, in the order RemoteMemberRows
// gives. Positions shown start at 1, not 0.
void CGuildRemoteMembersScreen::BuildRows()
{
    if (m_pList == nullptr || m_pGuild == nullptr)
        return;
    ClearRows();
    UnregisterText("placeholder");
    ++m_rebuilds;
    const std::vector<const NGuild::SGuildMemberInfo *> rows = NGuildRoster::RemoteMemberRows(*m_pGuild);
    for (std::size_t n = 0; n < rows.size(); ++n)
        CreateRow(*rows[n], n + 1);
    // Blank items fill up a short list: 3 members at height 21 in a list 100 high need 5 items, so
    // 2 blanks are added. The number is worked out once, before the first blank changes the item
    // count. A clan without members gets none.
    if (!rows.empty())
        for (std::size_t n = NGuildRoster::FillerItems(static_cast<std::size_t>(m_pList->GetItemCount()),
                                                       m_pList->GetHeight(), m_itemHeight, false);
             n > 0; --n)
            AddTextItem("");
    m_pList->Relayout();
    // Init left the scroller disabled; it is turned on once the list has been laid out with its
    // final items, and starts at the top.
    if (m_scroller)
    {
        m_scroller->SetEnabled(true);
        m_scroller->SetOffset(0.0f, 0.0f);
    }
    // Cells added to a group that has already left the hidden state need another PopIn. A group
    // still hidden is left to Process, which does the first one.
    if (m_pRowGroup != nullptr && m_pRowGroup->GetState() != ePoppingState_Hidden)
        m_pRowGroup->PopIn();
}

// Lays out one row around its centre, so x runs from -W/2 to W/2. With W = 400 the name starts at
// -195, roleRight is 198, the role icon sits at 138, the role text at 148 and the key count at 94.
void CGuildRemoteMembersScreen::CreateRow(const NGuild::SGuildMemberInfo &member, std::size_t position)
{
    const float W = m_pList->m_cellWidth;
    const float H = m_itemHeight;
    const auto sprite = [this](const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(RParts::kRemoteSheet, name) : nullptr;
    };
    CUIListItem *item = AddRowItem(member.sMemberID);
    // One parent holds all the cells, so the row can join the popping group as a single child at
    // the end.
    auto *cells = new CBasePositionableObject();
    item->AddChild(cells);
    const float left = -W * 0.5f;
    const float right = W * 0.5f;
    AddRankBar(*cells, position, W, 0.0f);
    // A fully transparent button covers the whole row and makes it tappable. Its name carries the
    // member ID, which ButtonPressed splits off again.
    auto *profile = new CColouredButton(m_pInput, "ViewProfile_" + member.sMemberID, false, 0.0f, 0.0f, W, H);
    profile->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
    cells->AddChild(profile);
    AddRowButton(profile);
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    // Only the displayed name is censored; the text is registered under the member ID, so equal
    // names do not collide.
    RegisterText("name_" + member.sMemberID,
                 MakeText(*cells, RParts::kRemoteRowFont, CProfanityFilter::GetCensored(filter, member.sStats.Name), -1,
                          left + 5.0f, 0.0f));
    const float roleRight = right - 2.0f;
    auto *icon = new CSprite(sprite(NGuildRoster::MemberRoleIcon(member.ePermissions)));
    icon->SetPosition(roleRight - 60.0f, 0.0f);
    cells->AddChild(icon);
    MakeText(*cells, RParts::kRemoteRowFont, NGuild::PermissionsToString(member.ePermissions), -1, roleRight - 50.0f, 0.0f)
        ->SetScale(0.8f, 0.8f);
    auto *keys = new CValueDisplay(member.iContribution,
                                   m_pFontManager != nullptr ? m_pFontManager->GetFont(RParts::kRemoteRowFont) : nullptr,
                                   m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                   eValueDisplayType_ClanKeys, "", "", false);
    keys->SetPosition(roleRight - 65.0f - 2.0f - 37.0f, 0.0f);
    cells->AddChild(keys);
    AddRowEdges(*cells, 0.0f, W + 50.0f);
    m_pRowGroup->AddPoppingChild(cells);
}

void CGuildRemoteMembersScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // Clicks on buttons outside the visible rows are dropped here, before the name is looked at.
    if (button == nullptr || info.event != eButtonEvent_Clicked || m_pGuild == nullptr || !InVisibleRow(button))
        return;
    const NGuildRoster::SButtonName split = NGuildRoster::SplitButtonName(button->GetName());
    if (split.action != "ViewProfile")
        return;
    // The member is looked up by ID at the time of the tap, so no row has to keep a pointer into
    // the clan record.
    const NGuild::SGuildMemberInfo *member = NGuild::FindMember(split.memberID, *m_pGuild);
    if (member == nullptr)
        QXAssert(false, "Failed to get their member info for viewing a profile!");
    else
        OpenStats(*member);
}
