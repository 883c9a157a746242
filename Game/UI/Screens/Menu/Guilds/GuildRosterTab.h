#pragma once

#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRoster.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseButton;
class CExplodedPoppingObject;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;

// What the two roster tabs of the own clan share: a root that follows the popup, a scrolled list filling the
// upper panel with rows whose buttons carry a member id, the statistics popup of a member, the analytics record
// and the chat announcements of a change. Main thread only.
class CGuildRosterTab : public CZorbsBaseScreen, public CGuildInfoSubScreen
{
public:
    CGuildRosterTab(const std::string &name, CGameSystemPointers *bundle, float itemHeight);
    ~CGuildRosterTab() override;

    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    std::vector<std::string> GetChildScreenNames() override;

    int GetTabMask() override { return 0; }
    void Leave() override;
    bool IsReadyToClose() override;

    CUIList *GetList() const { return m_pList; }
    CExplodedPoppingObject *GetRowGroup() const { return m_pRowGroup; }
    // The member ids of the rows, top to bottom.
    const std::vector<std::string> &GetRowIDs() const { return m_rowIDs; }
    std::uint32_t GetRebuilds() const { return m_rebuilds; }
    NGuild::SGuildInfo *GetGuild() const { return m_pGuild; }

protected:
    // Takes the host data and builds the root, the row group and the list; false (nothing built) without it.
    bool BuildFrame(IScreenData *data);
    void LayoutList();
    // Every row and filler deleted, with its buttons.
    void ClearRows();
    // A row item added to the list; its content goes to the row group.
    CUIListItem *AddRowItem(const std::string &memberID);
    // A filler or placeholder item (text may be empty).
    void AddTextItem(const std::string &text);
    void AddRowButton(CBaseButton *button);
    // The gold, silver or bronze bar of rows 1 to 3, stretched over the cell of that width at x (none for others).
    void AddRankBar(CBasePositionableObject &cells, std::size_t position, float width, float x) const;
    // The two dark lines on a row's top and bottom edges, of that width centred at x.
    void AddRowEdges(CBasePositionableObject &cells, float x, float width) const;
    // Whether the button lies in a list row inside the list's visible area.
    bool InVisibleRow(const CBaseButton *button) const;
    void OpenStats(const NGuild::SGuildMemberInfo &member);
    void LogChange(const NGuildRoster::SChange &change) const;
    NGuildRoster::SChange ChangeOf(const std::string &memberID, const std::string &oldRole, const std::string &newRole,
                                   std::uint64_t medallions) const;
    void Announce(CChatMessage::eChatMessageType type, const std::string &name, const std::string &text,
                  std::int32_t rank) const;
    std::string Text(std::uint32_t id) const;
    // The text of that id with its one placeholder filled.
    std::string TextWith(std::uint32_t id, const std::string &argument) const;
    std::string TextWith(std::uint32_t id, std::int64_t number) const;
    std::string LocalUserID() const;
    std::int32_t LocalPermissions() const;
    CTextObject *MakeText(CBasePositionableObject &parent, const char *font, const std::string &text, int align,
                          float x, float y) const;
    void SendModified() const;
    // The application's connectivity at the call.
    bool Online() const;
    // Opens a child popup at the priority; false when none could be made.
    bool OpenChild(const std::string &name, IScreenData *data, float priority);
    bool HasChildOpen() const;

    NGuild::SGuildInfo *m_pGuild = nullptr;
    std::unique_ptr<CBasePositionableObject> m_root;
    CExplodedPoppingObject *m_pFrameGroup = nullptr;
    CExplodedPoppingObject *m_pRowGroup = nullptr;
    CUIList *m_pList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    std::vector<CBaseButton *> m_rowButtons;
    std::vector<CBaseButton *> m_fixedButtons;
    std::vector<std::string> m_rowIDs;
    float m_itemHeight;
    std::uint32_t m_rebuilds = 0;
};
