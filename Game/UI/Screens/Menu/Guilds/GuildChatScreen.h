#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/UI/Screens/Menu/Guilds/GuildChat.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBaseButton;
class CChatMessageDisplay;
class CColouredButton;
class CExplodedPoppingObject;
class CPoppingObject;
class CSpinner;
class CSpriteChangeButton;
class CTextObject;
class CUIListController_Click;
class CUIListController_Scroller;
class CVariableUIList;

// The CHAT tab of the own clan: every message the clan chat holds, one row each (a bubble on the sender's side,
// system messages centred, a date header where the local day changes, a replay card with WATCH for a shared
// replay), and an input bar that edits a message through the text entry and sends it; the send ends when the
// chat hands the message back with its id. Names, roles and share texts come from other players: they are
// checked against the member table and shown only as text. Main thread only.
class CGuildChatScreen : public CZorbsBaseScreen,
                         public CGuildInfoSubScreen,
                         public ITextInputScreenDelegate,
                         public IUIListListener_Click,
                         public CObserver<CChatSystemBecameAvailable>,
                         public CObserver<CChatSystemBecameUnavailable>
{
public:
    static constexpr const char *kName = "GuildChatScreen";
    static constexpr const char *kSendButton = "Chat_Send";
    static constexpr const char *kEditButton = "Chat_Edit";
    // Rows kept, as many as the chat keeps messages.
    static constexpr std::size_t kMaxRows = CChatSystemManager::kMaxHistory;

    // One row as built: what it shows and where.
    struct SRow
    {
        CChatMessage message {CChatMessage::eInvalid, std::string(), std::string(), -1};
        NGuildChat::ePlacement placement = NGuildChat::ePlacement::Right;
        CChatMessageDisplay *bubble = nullptr;
        // The WATCH button of a shared replay, or null.
        CSpriteChangeButton *watch = nullptr;
        // The date text of the header above the row, or null.
        CTextObject *dateHeader = nullptr;
    };

    explicit CGuildChatScreen(CGameSystemPointers *bundle);
    ~CGuildChatScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    int GetTabMask() override { return 4; }
    void Leave() override;
    bool IsReadyToClose() override;
    void Relayout() override { LayoutList(); }
    int GetRequiredPermissions() override { return NGuild::EPermissions::MEMBER; }
    std::vector<std::string> GetChildScreenNames() override;

    void TextChanged(const std::string &text) override { SetTypedText(text); }
    void TextCancelled() override {}
    void TextAccepted() override { Send(); }

    void OnItemPressed(CUIList *list, int index) override;
    void OnItemReleased(CUIList *list, int index) override;
    void OnTouchLeftList(CUIList *list) override;

    void HandleEvent(CChatSystemBecameAvailable *event, bool &stop) override;
    void HandleEvent(CChatSystemBecameUnavailable *event, bool &stop) override;

    const std::vector<SRow> &GetRows() const { return m_rows; }
    const std::string &GetTypedText() const { return m_typedText; }
    const std::string &GetPendingID() const { return m_pendingID; }
    bool IsSending() const { return !m_pendingID.empty(); }
    CVariableUIList *GetList() const { return m_pList; }
    CSpriteChangeButton *GetSendButton() const { return m_pSendButton; }
    CColouredButton *GetEditButton() const { return m_pEditButton; }
    CSpinner *GetSpinner() const { return m_pSpinner; }
    CPoppingObject *GetSendGroup() const { return m_pSendGroup; }
    CExplodedPoppingObject *GetPoppingGroup() const { return m_pPoppingGroup; }
    bool IsListPressed() const { return m_listPressed; }
    // The scroller's vertical offset and the list's content height (the list shows its end when the offset is
    // at its lowest).
    float GetScrollOffset() const;
    float GetContentHeight() const;
    std::uint32_t GetRefetchesAsked() const { return m_refetches; }

private:
    void BuildInputBar();
    void LayoutList();
    void LayoutInputBar();
    void SetTypedText(const std::string &text);
    void Send();
    void ResetInputBar();
    void TakeMessages();
    void AddMessageRow(CChatMessage message);
    void AddSharedReplayRow(CChatMessage message);
    void AddRow(const CChatMessage &message, CChatMessageDisplay *bubble, CSpriteChangeButton *watch);
    CTextObject *AddDateHeader(std::int64_t seconds);
    // The oldest row (and the header above it) once there are more than kMaxRows.
    void DropOldestRow();
    void ScrollToEnd();
    void OpenTextInput();
    std::string Text(const char *key, const char *fallback) const;
    std::string LocalUserID() const;
    CChatSystemManager *Chat() const;

    NGuild::SGuildInfo *m_pGuild = nullptr;
    std::unique_ptr<CBasePositionableObject> m_root;
    CExplodedPoppingObject *m_pPoppingGroup = nullptr;
    CVariableUIList *m_pList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    boost::shared_ptr<CUIListController_Click> m_click;
    CBasePositionableObject *m_pBar = nullptr;
    CTextObject *m_pTextDisplay = nullptr;
    CPoppingObject *m_pSendGroup = nullptr;
    CSpriteChangeButton *m_pSendButton = nullptr;
    CColouredButton *m_pEditButton = nullptr;
    CSpinner *m_pSpinner = nullptr;
    std::vector<SRow> m_rows;
    // The WATCH buttons of the rows kept.
    std::vector<CBaseButton *> m_watchButtons;
    // The ids of the rows kept.
    std::set<std::string> m_shownIDs;
    std::string m_typedText;
    std::uint64_t m_position = 0;
    std::string m_pendingID;
    bool m_scrollToEnd = true;
    bool m_listPressed = false;
    double m_clock = 0.0;
    NGuildChat::CRefetchThrottle m_throttle;
    std::uint32_t m_refetches = 0;
    bool m_hasPrevious = false;
    CChatMessage m_previous;
};
