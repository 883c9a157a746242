/*
 * Builds the frame that clan roster tabs fill: a root object holding two popping groups and a
 * one-column scrolled list. BuildFrame must succeed first; it borrows the host's clan record and
 * creates the objects that the row helpers use. Each frame, Process moves the root after the popup
 * and fits the list to the upper panel, while HandleInput feeds the buttons and the list unless a
 * child popup is open. Row buttons are tracked beside the list, because they must be unregistered
 * before the items holding them are deleted. The remaining helpers read the clan record for roles,
 * texts, analytics records and chat announcements.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildRosterTab.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

CGuildRosterTab::CGuildRosterTab(const std::string &name, CGameSystemPointers *bundle, float itemHeight)
    : CZorbsBaseScreen(name, bundle), m_itemHeight(itemHeight)
{
}

CGuildRosterTab::~CGuildRosterTab()
{
    // Uninit leaves m_root empty, so the deletion below has work only when the tab is destroyed
    // without it.
    m_scroller.reset();
    if (m_root)
        m_root->DeleteChildren();
}

std::vector<std::string> CGuildRosterTab::GetChildScreenNames()
{
    std::vector<std::string> names = CGuildInfoSubScreen::GetChildScreenNames();
    for (const char *own : {"ConfirmationScreen", "AlertScreen"})
        names.push_back(own);
    return names;
}

// All checks come before the first allocation, so a false return leaves nothing to undo. The clan
// record is borrowed from the host: later helpers read and pass on that same object, not a copy.
bool CGuildRosterTab::BuildFrame(IScreenData *data)
{
    auto *host = dynamic_cast<SGuildInfoSubScreenData *>(data);
    if (host == nullptr || host->pGuildInfo == nullptr || !TakeHostData(data))
        return false;
    m_pGuild = host->pGuildInfo;
    m_root = std::make_unique<CBasePositionableObject>();
    // Both groups become children of the root, so deleting the root's children ends them too; the
    // member pointers do not own them.
    const auto group = [this] {
        auto *made = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
        m_root->AddChild(made);
        return made;
    };
    m_pFrameGroup = group();
    m_pRowGroup = group();
    // This first placement uses layout region 10, or a 100 by 100 area without it. LayoutList
    // replaces it as soon as the upper panel has a size.
    const tInfoLayoutRegion area = mLayout.count(10) != 0 ? mLayout.at(10) : tInfoLayoutRegion {0.0f, 0.0f, 100.0f, 100.0f};
    m_pList = new CUIList(this, area[0] + area[2] * 0.5f, area[1] + area[3] * 0.5f, area[2] - 5.0f, area[3] - 4.0f);
    // Rows hang from the list's top edge.
    m_pList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pList->m_columns = 1;
    m_pList->m_cellWidth = m_pList->GetWidth();
    m_pList->m_cellHeight = m_itemHeight;
    m_pList->SetClipRect(true, -1.0f, -0.1f, m_pList->GetWidth() + 2.0f, m_pList->GetHeight() + 0.2f);
    m_root->AddChild(m_pList);
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, false, true));
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 40.0f);
    m_scroller->SetEnabled(true);
    m_pList->AddController(m_scroller);
    LayoutList();
    return true;
}

// Runs every frame, so the position is always refreshed but the costly relayout happens only on a
// size change. A panel 100 wide and 100 high gives a list of 95 by 96 whose top lies 48 above the
// panel's centre.
void CGuildRosterTab::LayoutList()
{
    if (m_pList == nullptr || pUpperPanel == nullptr || !m_root)
        return;
    // The panel's accumulated position is its centre on screen; the list is a child of the root.
    const CVec3 at = pUpperPanel->GetAccumulatedPosition();
    const float w = pUpperPanel->GetScaledWidth();
    const float h = pUpperPanel->GetScaledHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float listW = w - 5.0f;
    const float listH = h - 4.0f;
    // The panel's position is on screen while the list's is relative to the root, hence the
    // subtraction. The list is aligned to its top, so half its height is taken off as well.
    m_pList->SetPosition(at.x - m_root->GetPosition().x, at.y - listH * 0.5f - m_root->GetPosition().y);
    // Exact float comparison works here because SetSize is given these same computed values; an
    // unchanged panel yields identical numbers.
    if (m_pList->GetWidth() == listW && m_pList->GetHeight() == listH)
        return;
    m_pList->SetSize(listW, listH);
    m_pList->m_cellWidth = listW;
    m_pList->m_cellHeight = m_itemHeight;
    m_pList->SetClipRect(true, -1.0f, -0.1f, listW + 2.0f, listH + 0.2f);
    // Existing items keep the size they were made with, so each one is resized before the
    // relayout. Items added later take the width from m_cellWidth.
    for (CUIListItem *item : m_pList->GetItems())
        item->SetSize(listW, m_itemHeight);
    m_pList->Relayout();
}

// The order matters: buttons are unregistered and poppers forgotten while the items still exist,
// and only then are the items deleted. Otherwise the screen and the row group would keep pointers
// to deleted objects.
void CGuildRosterTab::ClearRows()
{
    for (CBaseButton *button : m_rowButtons)
        RemoveButton(button);
    m_rowButtons.clear();
    m_rowIDs.clear();
    if (m_pList == nullptr)
        return;
    // The row group refers to the poppers, but they live as children of the list items. Only
    // direct children are looked at, so a popper nested deeper in an item would not be forgotten.
    for (CUIListItem *item : m_pList->GetItems())
        for (CBasePositionableObject &child : item->GetChildren())
            if (auto *popper = dynamic_cast<CPoppingObject *>(&child))
                m_pRowGroup->ForgetPopper(popper);
    m_pList->ClearItems(true);
}

// The id is appended in step with the item, so m_rowIDs[i] belongs to list item i only while
// fillers, which add no id, come after the rows.
CUIListItem *CGuildRosterTab::AddRowItem(const std::string &memberID)
{
    auto *item = new CUIListItem(m_pList->m_cellWidth, m_itemHeight);
    m_pList->AddItem(item);
    m_rowIDs.push_back(memberID);
    return item;
}

void CGuildRosterTab::AddTextItem(const std::string &text)
{
    auto *item = new CUIListItem(m_pList->m_cellWidth, m_itemHeight);
    if (!text.empty())
    {
        CTextObject *shown = MakeText(*item, "verodizu_20_black_stroke", text, 0, 0.0f, 0.0f);
        RegisterText("placeholder", shown);
    }
    m_pList->AddItem(item);
}

// Registers the button for clicks and remembers it, so that ClearRows and Uninit can unregister it
// before its row is deleted.
void CGuildRosterTab::AddRowButton(CBaseButton *button)
{
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    m_rowButtons.push_back(button);
}

// Positions count from 1, so position 2 takes kBars[1], the silver bar. The bar is 2 units lower
// than the row, and a sprite without a size keeps its own scale, which avoids a division by zero.
void CGuildRosterTab::AddRankBar(CBasePositionableObject &cells, std::size_t position, float width, float x) const
{
    if (position < 1 || position > 3)
        return;
    static const char *const kBars[] = {"gold_bar.json", "silver_bar.json", "bronze_bar.json"};
    CCompoundSprite *bar =
        AccountPopupParts::AddCompound(m_pTextureManager, cells, "Assets/JSON/UILayout/Clans/", kBars[position - 1]);
    // Stretched to the cell: a uniform scale would make the bar far taller than the row.
    if (bar->GetWidth() > 0.0f && bar->GetHeight() > 0.0f)
        bar->SetScale(width / bar->GetWidth(), (m_itemHeight - 2.0f) / bar->GetHeight());
    bar->SetPosition(x, 0.0f);
}

void CGuildRosterTab::AddRowEdges(CBasePositionableObject &cells, float x, float width) const
{
    // The offsets are measured from the row's middle: a height of 30 puts the lines at -15 and 15.
    for (const float edge : {-m_itemHeight * 0.5f, m_itemHeight * 0.5f})
    {
        auto *line = new CColouredQuad(x, edge, width, 2.0f);
        line->SetColourRGBA(0, 4, 36, 255, CColouredQuad::kAllCorners);
        cells.AddChild(line);
    }
}

// Climbs from the button through its parents to the list item that holds it, then asks the list
// whether that item's index is in view. A button outside any item, or in an item of another list,
// gives false.
bool CGuildRosterTab::InVisibleRow(const CBaseButton *button) const
{
    if (m_pList == nullptr || button == nullptr)
        return false;
    const auto *object = dynamic_cast<const CBasePositionableObject *>(button);
    const CBasePositionableObject *at = object != nullptr ? object->GetParent() : nullptr;
    while (at != nullptr && dynamic_cast<const CUIListItem *>(at) == nullptr)
        at = at->GetParent();
    if (at == nullptr)
        return false;
    const std::vector<CUIListItem *> &items = m_pList->GetItems();
    const auto found = std::find(items.begin(), items.end(), at);
    return found != items.end() && m_pList->ItemInListArea(static_cast<std::int32_t>(found - items.begin()));
}

void CGuildRosterTab::OpenStats(const NGuild::SGuildMemberInfo &member)
{
    SPlayerStatsScreenData data(member.sStats);
    data.showReplays = true;
    OpenChild("PlayerStatsScreen", &data, -10.0f);
}

// The data pointer is handed straight to AddScreen. OpenStats passes a local object, which ends
// when that method returns.
bool CGuildRosterTab::OpenChild(const std::string &name, IScreenData *data, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr)
        return false;
    AddScreen(screen, data, 0, priority);
    return true;
}

bool CGuildRosterTab::HasChildOpen() const
{
    return !GetChildren().empty();
}

// Needs m_pGuild, so BuildFrame must have succeeded. The member count and status are those at the
// call, so calling before or after editing the record gives different figures. The kicked, multi
// and kickedCount fields keep their defaults for the caller to fill.
NGuildRoster::SChange CGuildRosterTab::ChangeOf(const std::string &memberID, const std::string &oldRole,
                                                const std::string &newRole, std::uint64_t medallions) const
{
    NGuildRoster::SChange change;
    change.clanID = m_pGuild->sGuildID;
    change.status = m_pGuild->eStatus;
    change.memberCount = m_pGuild->iNumMembers;
    change.memberID = memberID;
    change.oldRole = oldRole;
    change.newRole = newRole;
    change.medallions = medallions;
    return change;
}

void CGuildRosterTab::LogChange(const NGuildRoster::SChange &change) const
{
    AnalyticsEventBuilder record("clanMemberChange");
    for (const auto &[key, value] : NGuildRoster::ChangeParameters(change))
        record.AddAnalyticsString(key, value);
    QFAnalytics::Instance()->LogEvent(record, true, 0, 2);
}

// A failed send is only logged; the change that it announces stands.
void CGuildRosterTab::Announce(CChatMessage::eChatMessageType type, const std::string &name, const std::string &text,
                               std::int32_t rank) const
{
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    if (!CGuildInfoScreen::SendChatMessage(chat, type, name, text, static_cast<NGuild::EPermissions::Enum>(rank)))
        QX_PRINT("Couldn't send chat message, Chat System is NULL");
}

std::string CGuildRosterTab::Text(std::uint32_t id) const
{
    return m_pLoc != nullptr ? m_pLoc->GetText(id) : std::string();
}

std::string CGuildRosterTab::TextWith(std::uint32_t id, const std::string &argument) const
{
    if (m_pLoc == nullptr)
        return std::string();
    // The key names the text for the checked formatting: id 123 gives "LOC_ID_123".
    const std::string key = "LOC_ID_" + std::to_string(id);
    return m_pLoc->FormatChecked(key.c_str(), m_pLoc->GetText(id), {LocFormat::SArgument(argument)});
}

std::string CGuildRosterTab::TextWith(std::uint32_t id, std::int64_t number) const
{
    if (m_pLoc == nullptr)
        return std::string();
    const std::string key = "LOC_ID_" + std::to_string(id);
    return m_pLoc->FormatChecked(key.c_str(), m_pLoc->GetText(id), {LocFormat::SArgument::Signed(number)});
}

std::string CGuildRosterTab::LocalUserID() const
{
    QXSession *session = QXSession::Instance();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}

// Looked up afresh at each call, so a role changed in the record counts at once. Without a record
// the result is 0, which grants no permission bit.
std::int32_t CGuildRosterTab::LocalPermissions() const
{
    return m_pGuild != nullptr ? NGuild::MemberPermissions(LocalUserID(), *m_pGuild) : 0;
}

CTextObject *CGuildRosterTab::MakeText(CBasePositionableObject &parent, const char *font, const std::string &text,
                                       int align, float x, float y) const
{
    // Only the sign of align counts: negative is left, 0 is centred, positive is right.
    const SPRITE_ALIGNMENT horizontal = align < 0 ? SPRITE_ALIGNMENT_LEFT : align > 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_CENTRE;
    return AccountPopupParts::AddText(m_pFontManager, parent, font, text, horizontal, SPRITE_ALIGNMENT_CENTRE, x, y);
}

// Observers run before SendEvent returns, so the caller must finish changing the record first.
void CGuildRosterTab::SendModified() const
{
    if (m_pEventManager != nullptr && m_pGuild != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoModifiedEvent(m_pGuild->sGuildID));
}

bool CGuildRosterTab::Online() const
{
    return m_pApp != nullptr && m_pApp->GetConnectivity() != 0;
}

// Only starts the pop-out; IsReadyToClose reports when it has ended.
void CGuildRosterTab::Leave()
{
    if (m_pFrameGroup != nullptr)
        m_pFrameGroup->PopOut(0.0f);
    if (m_pRowGroup != nullptr)
        m_pRowGroup->PopOut(0.0f);
}

// A tab whose frame was never built is ready at once. A row group without poppers counts as gone
// whatever its state, so an empty list does not hold up the closing.
bool CGuildRosterTab::IsReadyToClose()
{
    return m_pFrameGroup == nullptr ||
           (m_pFrameGroup->GetState() == ePoppingState_Hidden &&
            (m_pRowGroup == nullptr || m_pRowGroup->GetState() == ePoppingState_Hidden || m_pRowGroup->GetPoppers().empty()));
}

// Buttons are unregistered while they still exist, then the root's children are deleted. The list
// and group pointers lead into that tree and are cleared with it; the empty root then makes
// Process, HandleInput and Draw skip their own work.
void CGuildRosterTab::Uninit()
{
    CZorbsBaseScreen::Uninit();
    for (CBaseButton *button : m_rowButtons)
        RemoveButton(button);
    for (CBaseButton *button : m_fixedButtons)
        RemoveButton(button);
    m_rowButtons.clear();
    m_fixedButtons.clear();
    m_scroller.reset();
    if (m_root)
        m_root->DeleteChildren();
    m_root.reset();
    m_pList = nullptr;
    m_pFrameGroup = nullptr;
    m_pRowGroup = nullptr;
}

void CGuildRosterTab::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (!m_root)
        return;
    // The root must move first, because LayoutList subtracts the root's position from the panel's.
    FollowContainer(m_root.get());
    LayoutList();
    m_root->ProcessAll(time.elapsed);
}

void CGuildRosterTab::HandleInput(const GameTime &time)
{
    CZorbsBaseScreen::HandleInput(time);
    // An open child popup takes the input: neither the row buttons nor the scrolling react beneath
    // it.
    if (!m_root || HasChildOpen())
        return;
    ProcessButtons(this);
    if (m_pList != nullptr)
        m_pList->Update(time, true);
}

void CGuildRosterTab::Draw()
{
    CZorbsBaseScreen::Draw();
    if (m_root)
        m_root->Render(true);
    // Drawn last so that the overlays lie over the list.
    DrawOverlays();
}
