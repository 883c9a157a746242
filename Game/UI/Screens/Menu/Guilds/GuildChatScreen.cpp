/*
 * Shows the clan's chat as a list of bubbles above an input bar, taking new messages from the chat
 * system once per frame. Process drives it: it fetches messages since the last position, resolves
 * each against the clan's member table, builds rows, then fits the list and bar to the host's
 * panels and scrolls last. A send does not add a row itself; its id waits in m_pendingID until the
 * chat hands that message back, which empties and reopens the bar. Widgets are raw pointers into
 * the tree under m_root, so buttons and poppers must be deregistered before their part of the tree
 * is deleted. Init must have succeeded for anything to run, as a null m_root makes Process,
 * HandleInput and Draw stop after their base call.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildChatScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Chat/ChatMessageDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/VariableUIList.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
constexpr const char *kChatSheet = "clans_sheet";
constexpr const char *kChatTextFont = "verodizu_20_black_stroke";
constexpr const char *kChatLabelFont = "verodizu_24_black_stroke";
constexpr const char *kChatWatchFont = "verodizu_30_yellow_grey_stroke";
// Used both as the gap between rows and as a part of the list's default cell height.
constexpr float kChatItemSpacing = 7.5f;
constexpr float kChatHeaderHeight = 25.0f;
constexpr float kChatCardWidth = 236.0f;
constexpr float kChatCardHeight = 110.0f;
// The bubble's distance from the list's side.
constexpr float kChatSideMargin = 4.0f;
} // namespace

// m_previous starts as an invalid placeholder; it counts for nothing until AddRow sets
// m_hasPrevious.
CGuildChatScreen::CGuildChatScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle), m_previous(CChatMessage::eInvalid, "", "", -1)
{
}

// After Uninit m_root is already null and the tree gone; the DeleteChildren here serves a screen
// destroyed without it. The event subscriptions are ended here and not in Uninit, so chat events
// can still arrive between the two.
CGuildChatScreen::~CGuildChatScreen()
{
    m_scroller.reset();
    m_click.reset();
    CObserver<CChatSystemBecameUnavailable>::Subscribe(nullptr);
    CObserver<CChatSystemBecameAvailable>::Subscribe(nullptr);
    if (m_root)
        m_root->DeleteChildren();
}

// The text entry is opened as a child by OpenTextInput, so its name is added to the base's list,
// once even if the base already has it.
std::vector<std::string> CGuildChatScreen::GetChildScreenNames()
{
    std::vector<std::string> names = CGuildInfoSubScreen::GetChildScreenNames();
    if (std::find(names.begin(), names.end(), CTextInputScreen::kName) == names.end())
        names.push_back(CTextInputScreen::kName);
    return names;
}

// Null without system pointers or without a chat manager; both callers check for it.
CChatSystemManager *CGuildChatScreen::Chat() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
}

// Empty without a session. AddRow therefore also checks that the sender's id is not empty, or a
// message without a sender would count as the player's own.
std::string CGuildChatScreen::LocalUserID() const
{
    QXSession *session = QXSession::Instance();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}

std::string CGuildChatScreen::Text(const char *key, const char *fallback) const
{
    return m_pLoc != nullptr ? m_pLoc->GetTextOr(key, fallback) : std::string(fallback);
}

// Builds the widget tree once the host's data is taken. When the data is of another type or is
// refused, m_root and the widget pointers stay null and the screen stays inert.
void CGuildChatScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    auto *host = dynamic_cast<SGuildInfoSubScreenData *>(data);
    if (host == nullptr || !TakeHostData(data))
    {
        QXAssert(false, "CGuildChatScreen - no screen data provided");
        return;
    }
    // Borrowed from the host, not copied, so the roles and names resolved later follow what the
    // host's record holds at that time.
    m_pGuild = host->pGuildInfo;
    m_root = std::make_unique<CBasePositionableObject>();
    m_pPoppingGroup = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                 eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    m_root->AddChild(m_pPoppingGroup);

    // Region as left, top, width, height. The list is anchored at its top centre with 2 free above
    // and below: the fallback region gives x 50, y 2, width 100, height 96.
    const tInfoLayoutRegion area = mLayout.count(10) != 0 ? mLayout.at(10) : tInfoLayoutRegion {0.0f, 0.0f, 100.0f, 100.0f};
    m_pList = new CVariableUIList(this, area[0] + area[2] * 0.5f, area[1] + 2.0f, area[2], area[3] - 4.0f);
    m_pList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pList->m_fillOrder = 1;
    m_pList->m_columns = 1;
    m_pList->m_cellWidth = m_pList->GetWidth();
    m_pList->m_cellHeight = 2.0f * CChatMessageDisplay::kHeaderHeight + kChatItemSpacing;
    m_pList->m_verticalSpacing = kChatItemSpacing;
    m_pList->SetClipRect(true, 2.0f, 0.0f, m_pList->GetWidth() - 3.8f, m_pList->GetHeight());
    m_root->AddChild(m_pList);
    // The click controller reports presses on items to this screen, which is how m_listPressed
    // follows the touch through the OnItem callbacks.
    m_click = boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(this, false, 0.0f));
    m_click->AddListener(this);
    m_pList->AddController(m_click);
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, false, true));
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 40.0f);
    m_scroller->SetEnabled(true);
    m_pList->AddController(m_scroller);

    // The bar has to exist before SetTypedText, which writes the hint into its text and disables
    // the send button for the empty text.
    BuildInputBar();
    SetTypedText(std::string());
    LayoutList();
    m_pPoppingGroup->PopIn();
    CObserver<CChatSystemBecameAvailable>::Subscribe(m_pEventManager);
    CObserver<CChatSystemBecameUnavailable>::Subscribe(m_pEventManager);
}

// Builds the text, spinner, edit button and send button once, at rough positions; LayoutInputBar
// places them at the end and again in each Process.
void CGuildChatScreen::BuildInputBar()
{
    const auto sprite = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    m_pBar = new CBasePositionableObject();
    m_pTextDisplay = AccountPopupParts::AddText(m_pFontManager, *m_pBar, kChatTextFont, "", SPRITE_ALIGNMENT_LEFT,
                                                SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    RegisterText("typed", m_pTextDisplay);
    m_pSpinner = new CSpinner(sprite("lobby_screen", "loading_wheel"));
    m_pSpinner->SetScale(0.6f, 0.6f);
    m_pSpinner->SetShown(false);
    m_pBar->AddChild(m_pSpinner);
    m_pEditButton = new CColouredButton(m_pInput, kEditButton, false, 0.0f, 0.0f, 100.0f, 30.0f);
    // Alpha 0 keeps the button invisible. LayoutInputBar stretches it over the whole bar, so a
    // press on the text opens the text entry.
    m_pEditButton->SetColourRGBA(255, 255, 255, 0, CColouredQuad::kAllCorners);
    m_pEditButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_pBar->AddChild(m_pEditButton);
    AddButton(m_pEditButton);

    // The send button has a popping group of its own so that it can come and go with the text
    // while the rest of the bar stays.
    m_pSendGroup = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_Linear, 0.2f);
    m_pBar->AddChild(m_pSendGroup);
    m_pSendButton = new CSpriteChangeButton(m_pInput, kSendButton, sprite(kChatSheet, "clans_rect_button"),
                                            sprite(kChatSheet, "clans_rect_button_pressed"),
                                            sprite(kChatSheet, "clans_rect_button_greyed"), PopupParts::kClickSound,
                                            false, 0.0f, 0.0f);
    // Its right edge 5 left of the group's origin, 5 lower.
    m_pSendButton->SetPosition(-m_pSendButton->GetScaledWidth() * 0.5f - 5.0f, 5.0f - 5.0f);
    m_pSendButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_pSendGroup->AddChild(m_pSendButton);
    AddButton(m_pSendButton);
    CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *m_pSendButton, kChatLabelFont,
                                                    Text("LOC_GUILDCHAT_SEND", "SEND"), SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE, 0.0f, -2.0f);
    RegisterText(kSendButton, label);
    m_pPoppingGroup->AddChild(m_pBar);
    m_pPoppingGroup->AddPoppingChild(m_pBar);
    LayoutInputBar();
}

// Runs every frame and on Relayout. The position is always brought up to date, while items are
// resized only when the panel's size has changed.
void CGuildChatScreen::LayoutList()
{
    if (m_pList == nullptr || pUpperPanel == nullptr || !m_root)
        return;
    // The panel's position is absolute and at its centre, the list's is relative to m_root and at
    // its top. With the panel at y 200, height 300 and the root at y 20, the list's y is 200 - 150
    // + 2 - 20 = 32.
    const CVec3 at = pUpperPanel->GetAccumulatedPosition();
    const float w = pUpperPanel->GetScaledWidth();
    const float panelH = pUpperPanel->GetScaledHeight();
    // The panel's drawing spans layout region 10; its own size is the unscaled art's.
    const float h = mLayout.count(10) != 0 ? mLayout.at(10)[3] - 4.0f : panelH;
    // A panel without a size yet leaves the list as it was built.
    if (w <= 0.0f || h <= 0.0f)
        return;
    m_pList->SetPosition(at.x - m_root->GetPosition().x, at.y - panelH * 0.5f + 2.0f - m_root->GetPosition().y);
    // An exact comparison is enough, since these are the same values SetSize was given in an
    // earlier frame. Without this return each frame would scroll the list to its end.
    if (m_pList->GetWidth() == w && m_pList->GetHeight() == h)
        return;
    m_pList->SetSize(w, h);
    m_pList->m_cellWidth = w;
    // The list already stands inside the panel's rim: the clip is the list, so the first row's top and the
    // newest row's bottom show whole where the list ends.
    m_pList->SetClipRect(true, 2.0f, 0.0f, w - 3.5f, h);
    for (CUIListItem *item : m_pList->GetItems())
    {
        item->SetSize(w, item->GetHeight());
        // A bubble keeps its side of the new width.
        for (CBasePositionableObject &child : item->GetChildren())
        {
            const float half = child.GetScaledWidth() * 0.5f;
            // The side is read back from the sign of x, not from the row's placement; anything
            // within 1 of the middle, such as system messages and date headers, stays centred. The
            // formula is the one in AddRow, and the two must agree.
            if (child.GetPosition().x < -1.0f)
                child.SetX(-w * 0.5f + kChatSideMargin + half);
            else if (child.GetPosition().x > 1.0f)
                child.SetX(w * 0.5f - kChatSideMargin - half);
        }
    }
    m_pList->Relayout();
    // Row positions have changed with the size, so the old offset no longer points at the same
    // row. Process does the scroll later in the same frame.
    m_scrollToEnd = true;
}

// Runs every frame, as the spinner's place depends on the width of the text shown and the frame
// itself may move.
void CGuildChatScreen::LayoutInputBar()
{
    if (m_pBar == nullptr || pLowerFrame == nullptr || !m_root)
        return;
    const CVec3 at = pLowerFrame->GetAccumulatedPosition();
    const float w = pLowerFrame->GetScaledWidth();
    const float h = pLowerFrame->GetScaledHeight();
    // The popping group may have put a popper between itself and the bar. That parent is the one
    // to move then, and the bar keeps its place inside it.
    if (CBasePositionableObject *popper = m_pBar->GetParent(); popper != nullptr && popper != m_root.get())
        popper->SetPosition(at.x - m_root->GetPosition().x, at.y - m_root->GetPosition().y);
    else
        m_pBar->SetPosition(at.x - m_root->GetPosition().x, at.y - m_root->GetPosition().y);
    // 100 of the width is kept free for the send button; the floor of 10 keeps the wrap width
    // positive on a very narrow frame. With w = 300 the text wraps at 200 and starts at -140.
    m_pTextDisplay->SetWrapWidth(true, std::max(10.0f, w - 100.0f));
    m_pTextDisplay->SetPosition(-w * 0.5f + 10.0f, 0.0f);
    // Refreshed before its width is read for the spinner, which stands 12 behind the text's end.
    m_pTextDisplay->RefreshVertices();
    m_pSpinner->SetPosition(-w * 0.5f + 10.0f + m_pTextDisplay->GetScaledWidth() + 12.0f, 0.0f);
    m_pEditButton->SetSize(w, h);
    m_pEditButton->SetPosition(0.0f, 0.0f);
    // The group's origin is the frame's right edge; the button hangs to the left of it.
    m_pSendGroup->SetPosition(w * 0.5f, 0.0f);
}

// Keeps the text exactly as typed but shows the hint in its place while it is blank. Called for
// each change in the text entry, and with an empty text by Init and ResetInputBar.
void CGuildChatScreen::SetTypedText(const std::string &text)
{
    m_typedText = text;
    const bool sendable = NGuildChat::CanSend(text);
    if (m_pTextDisplay != nullptr)
        m_pTextDisplay->SetText(sendable ? text : Text("LOC_GUILDCHAT_HINT", "Enter message..."));
    // While a send waits the group and button belong to Send, which has hidden and disabled them;
    // a text change must not bring them back.
    if (m_pSendGroup != nullptr && !IsSending())
    {
        // A group popping in counts as shown, so typing further letters does not start the
        // animation again.
        const std::int32_t state = m_pSendGroup->GetState();
        const bool shown = state == ePoppingState_Shown || state == ePoppingState_PoppingIn;
        if (sendable && !shown)
            m_pSendGroup->PopIn(0.0f);
        else if (!sendable && shown)
            m_pSendGroup->PopOut(0.0f);
    }
    if (m_pSendButton != nullptr && !IsSending())
        m_pSendButton->SetDisabled(!sendable);
}

// Hands the typed text to the chat and locks the bar until the answer. Each early return leaves
// the typed text in place, so the player can press send again.
void CGuildChatScreen::Send()
{
    // Blank text is refused by the button and the keyboard's send alike, and nothing goes while a send waits.
    if (!NGuildChat::CanSend(m_typedText) || IsSending())
        return;
    CChatSystemManager *chat = Chat();
    if (chat == nullptr || !chat->IsAvailable())
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The name and role are the player's own view of them; on the way back ResolveSender sets them
    // again from the member table, as for anyone else's message.
    CChatMessage message(CChatMessage::eRegular, profile != nullptr ? profile->GetDisplayName() : std::string(),
                         m_typedText, NGuildChat::SendRole(m_pGuild, LocalUserID()));
    std::string id;
    if (!chat->SendMessage(id, message))
        return;
    // The call can succeed and still give an answer that is no message id. Taking it as pending
    // would lock the bar, waiting for an id that does not come.
    if (NGuildChat::IsFailedSendID(id))
    {
        QX_PRINT("Clan chat message not sent: %s", id.c_str());
        return;
    }
    // From here on IsSending is true. The edit button is disabled too, so the text entry cannot be
    // opened for a text that is already on its way.
    m_pendingID = id;
    m_pSpinner->SetShown(true);
    m_pSendGroup->PopOut(0.0f);
    m_pSendButton->SetDisabled(true);
    m_pEditButton->SetDisabled(true);
}

void CGuildChatScreen::ResetInputBar()
{
    // Cleared first: SetTypedText leaves the send group and button alone while IsSending is true.
    m_pendingID.clear();
    if (m_pSpinner != nullptr)
        m_pSpinner->SetShown(false);
    if (m_pSendGroup != nullptr)
        m_pSendGroup->PopOut(0.0f);
    SetTypedText(std::string());
    if (m_pEditButton != nullptr)
        m_pEditButton->SetDisabled(false);
}

// Gives up a send that was waiting when the chat comes back, and its typed text with it. Should
// the message still arrive, it gets a row like any other, as no id is pending any more.
void CGuildChatScreen::HandleEvent(CChatSystemBecameAvailable *event, bool &stop)
{
    (void)event;
    (void)stop;
    if (IsSending())
        ResetInputBar();
}

// Nothing to do: a waiting send stays pending until the chat is available again, and Send asks for
// availability itself.
void CGuildChatScreen::HandleEvent(CChatSystemBecameUnavailable *event, bool &stop)
{
    (void)event;
    (void)stop;
}

// Turns the messages that came since the last call into rows. m_position starts at 0, so the first
// call asks for all the chat still holds.
void CGuildChatScreen::TakeMessages()
{
    CChatSystemManager *chat = Chat();
    if (chat == nullptr)
        return;
    std::vector<CChatMessage> messages;
    // The position must be stored even when no message came with it, as it is where the next call
    // starts.
    m_position = chat->GetMessagesSince(messages, m_position);
    if (messages.empty())
        return;
    bool refetch = false;
    for (CChatMessage &message : messages)
    {
        // A message handed over again under an id already shown is shown once.
        if (!message.sMessageID.empty() && !m_shownIDs.insert(message.sMessageID).second)
            continue;
        // Has to come before the type is looked at: a member's system message turns into a regular
        // one here, and so gets an ordinary bubble and asks for no refetch.
        NGuildChat::ResolveSender(message, m_pGuild);
        // Worked out before the message is moved into a row, and before ResetInputBar clears the
        // pending id it is compared with.
        const bool completes = NGuildChat::CompletesSend(m_pendingID, message.sMessageID);
        if (completes)
            ResetInputBar();
        if (NGuildChat::AsksRefetch(message.eType))
            refetch = !completes;
        if (message.eType == CChatMessage::eReplay)
            AddSharedReplayRow(std::move(message));
        else if (NGuildChat::HasRow(message.eType))
            AddMessageRow(std::move(message));
    }
    // One refetch for the batch, and not more often than the throttle lets through.
    if (refetch && m_pEventManager != nullptr && m_throttle.Take(m_clock))
    {
        // The throttle is the last condition asked, so a batch that needs no refetch does not use
        // up its interval.
        ++m_refetches;
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    }
}

void CGuildChatScreen::AddMessageRow(CChatMessage message)
{
    auto *bubble = new CChatMessageDisplay(message, m_pTextureManager, m_pFontManager);
    // A regular message's text fills the bubble's body; announcements, unlocks and system messages
    // are a header line without a body.
    if (message.eType == CChatMessage::eRegular)
        bubble->SetBodyText(message.sText);
    else
        bubble->SetHeaderText(message.sText, message.eType == CChatMessage::eSystem);
    AddRow(message, bubble, nullptr);
}

// Builds a bubble holding a replay card and a WATCH button. An unreadable share still gets its
// row, with an empty description and a disabled button.
void CGuildChatScreen::AddSharedReplayRow(CChatMessage message)
{
    SShareInfo share;
    if (!NGuildChat::ReadShare(message.sText, share))
        QX_PRINT("Clan chat: a shared replay without a readable description");
    const bool watchable = NGuildChat::IsWatchableMatchID(share.match_id);

    auto *holder = new CBasePositionableObject();
    auto *card = new CReplayCardListItem(CVec2(kChatCardWidth, kChatCardHeight), m_pSystemPointers, false, true);
    // Negative card ids are left out, since the cast to unsigned would turn -1 into 4294967295.
    std::vector<std::uint32_t> hands[2];
    for (int player = 0; player < 2; ++player)
        for (const int cardID : player == 0 ? share.hand_p1 : share.hand_p2)
            if (cardID >= 0)
                hands[player].push_back(static_cast<std::uint32_t>(cardID));
    card->SetReplayFromFields(share.match_id, share.state, share.map, share.rules_icon, share.game_mode,
                              share.tournament_id, share.name_p1, share.name_p2, share.loadout_p1, share.loadout_p2,
                              hands[0], hands[1]);
    // Card, then 35 to the button's centre and 70 beyond it: 236 + 35 + 70 = 341. From the
    // holder's middle the card's centre is at -170.5 + 118 = -52.5 and the button's at -170.5 +
    // 271 = 100.5.
    const float holderWidth = kChatCardWidth + 35.0f + 70.0f;
    holder->SetSize(holderWidth, kChatCardHeight + 10.0f);
    card->SetPosition(-holderWidth * 0.5f + kChatCardWidth * 0.5f, 0.0f);
    holder->AddChild(card);

    const auto sprite = [this](const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kChatSheet, name) : nullptr;
    };
    // The button's name carries the match id to ButtonPressed, for example "view_replay_abc123".
    // An id that fails the check is left out of the name, so the press finds no id even apart from
    // the button being disabled.
    auto *watch = new CSpriteChangeButton(m_pInput, NGuildChat::kWatchPrefix + (watchable ? share.match_id : std::string()),
                                          sprite("clans_bottom_button_small"), sprite("clans_bottom_button_small_pressed"),
                                          nullptr, PopupParts::kClickSound, false, 0.0f, 0.0f);
    watch->SetPosition(-holderWidth * 0.5f + kChatCardWidth + 35.0f, 0.0f);
    watch->AddDelegate({0xF, eButtonEvent_Clicked, this});
    watch->SetDisabled(!watchable);
    holder->AddChild(watch);
    CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *watch, kChatWatchFont,
                                                    Text("LOC_GUILDCHAT_WATCH", "WATCH"), SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f);
    label->SetScale(0.8f, 0.8f);
    label->SetColour(CRGBA(255, 204, 0, 255));
    AddButton(watch);
    // Remembered so that DropOldestRow and Uninit can take the button off the screen before the
    // tree deletes it.
    m_watchButtons.push_back(watch);

    auto *bubble = new CChatMessageDisplay(message, m_pTextureManager, m_pFontManager);
    bubble->SetBottomContent(holder);
    bubble->SetHeaderText(Text("LOC_GUILDCHAT_SHARED", "Shared a Replay:"), false);
    AddRow(message, bubble, watch);
}

// Adds the date as a list item of its own, without an entry in m_rows; DropOldestRow relies on it
// standing directly before the row it belongs to.
CTextObject *CGuildChatScreen::AddDateHeader(std::int64_t seconds)
{
    const float width = m_pList->m_cellWidth;
    auto *item = new CUIListItem(width, kChatHeaderHeight);
    auto *header = new CBasePositionableObject();
    header->SetSize(CChatMessageDisplay::kWidth, kChatHeaderHeight);
    item->AddChild(header);
    const NGuildChat::SDate date = NGuildChat::LocalDate(seconds);
    // Arguments go in as day, month, year: with the fallback pattern 5 March 2024 reads
    // 05/03/2024. Without a localiser the header has its lines but no date.
    const std::string pattern = Text("LOC_DATEDISPLAY", "%02d/%02d/%04d");
    const std::string text = m_pLoc != nullptr
                                 ? m_pLoc->FormatChecked("LOC_DATEDISPLAY", pattern,
                                                         {LocFormat::SArgument(date.day), LocFormat::SArgument(date.month),
                                                          LocFormat::SArgument(date.year)})
                                 : std::string();
    CTextObject *shown = AccountPopupParts::AddText(m_pFontManager, *header, kChatTextFont, text,
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    for (const float x : {-100.0f, 100.0f})
    {
        auto *line = new CColouredQuad(x, 0.0f, 100.0f, 2.0f);
        line->SetColourRGBA(255, 255, 255, 255, CColouredQuad::kAllCorners);
        header->AddChild(line);
    }
    m_pList->AddItem(item);
    m_pPoppingGroup->AddPoppingChild(header);
    return shown;
}

// Decides side, placement and date header against the previous message, then adds the bubble to
// the list and the record to m_rows. The header must be added first, as items stand in the order
// they are added.
void CGuildChatScreen::AddRow(const CChatMessage &message, CChatMessageDisplay *bubble, CSpriteChangeButton *watch)
{
    SRow row;
    row.message = message;
    // The side is compared with the one given to the previous row, not the one it arrived with.
    // For senders A, A, B, A with a first side of false this gives false, false, true, false.
    row.message.bAlternate = NGuildChat::NextSide(m_hasPrevious, m_previous.sSenderID, m_previous.bAlternate,
                                                  message.sSenderID, message.bAlternate);
    row.placement =
        NGuildChat::PlacementOf(row.message.eType, !message.sSenderID.empty() && message.sSenderID == LocalUserID());
    if (NGuildChat::NeedsDateHeader(m_hasPrevious, m_previous.iTimeSeconds, message.iTimeSeconds))
        row.dateHeader = AddDateHeader(message.iTimeSeconds);
    // Replaced only after the side and the date header have been decided, since both need the
    // message before this one.
    m_previous = row.message;
    m_hasPrevious = true;

    // Whether to follow, taken before the row changes the list.
    const bool follow = NGuildChat::FollowsNewRows(GetScrollOffset(), GetContentHeight(), m_pList->GetHeight());
    const float width = m_pList->m_cellWidth;
    const float height = bubble->GetScaledHeight() + 2.0f;
    auto *item = new CUIListItem(width, height);
    const float half = bubble->GetScaledWidth() * 0.5f;
    float x = 0.0f;
    // With a list 400 wide and a bubble 200 wide, x is -200 + 4 + 100 = -96 on the left and 96 on
    // the right. A centred bubble stays at 0.
    if (row.placement == NGuildChat::ePlacement::Left)
        x = -width * 0.5f + kChatSideMargin + half;
    else if (row.placement == NGuildChat::ePlacement::Right)
        x = width * 0.5f - kChatSideMargin - half;
    bubble->SetPosition(x, 0.0f);
    item->AddChild(bubble);
    m_pList->AddItem(item);
    m_pPoppingGroup->AddPoppingChild(bubble);
    row.bubble = bubble;
    row.watch = watch;
    m_rows.push_back(std::move(row));
    while (m_rows.size() > kMaxRows)
        DropOldestRow();
    // One relayout covers the date header, the new row and the rows dropped.
    m_pList->Relayout();
    // A player reading further up keeps the place; the scroll itself waits for Process, after the
    // layout.
    if (follow)
        m_scrollToEnd = true;
}

// Deletes items from the top until the one with the oldest row's bubble is gone, which takes its
// date header along. The next row then may stand without a header, even on the same day.
void CGuildChatScreen::DropOldestRow()
{
    if (m_rows.empty() || m_pList == nullptr)
        return;
    const SRow &oldest = m_rows.front();
    // The items down to the oldest row's bubble: its header, then itself.
    while (m_pList->GetItemCount() > 0)
    {
        CUIListItem *item = m_pList->GetItem(0);
        bool isRow = false;
        for (CBasePositionableObject &child : item->GetChildren())
        {
            // The popping group may have wrapped the bubble in a popper, so the bubble is looked
            // for one level deeper as well.
            if (auto *popper = dynamic_cast<CPoppingObject *>(&child))
            {
                // The group must let go of the popper before DeleteItem destroys it, or it would
                // keep a dangling pointer.
                m_pPoppingGroup->ForgetPopper(popper);
                for (CBasePositionableObject &inner : popper->GetChildren())
                    isRow = isRow || &inner == oldest.bubble;
            }
            isRow = isRow || &child == oldest.bubble;
        }
        // The WATCH button is part of this item, so the screen and m_watchButtons have to drop it
        // before the item is deleted.
        if (oldest.watch != nullptr && isRow)
        {
            RemoveButton(oldest.watch);
            m_watchButtons.erase(std::remove(m_watchButtons.begin(), m_watchButtons.end(), oldest.watch),
                                 m_watchButtons.end());
        }
        m_pList->DeleteItem(0, false);
        if (isRow)
            break;
    }
    // Uses the oldest reference for the last time; erasing the row on the next line makes it
    // invalid. With its id forgotten, the same message handed over again would get a new row.
    m_shownIDs.erase(oldest.message.sMessageID);
    m_rows.erase(m_rows.begin());
}

float CGuildChatScreen::GetScrollOffset() const
{
    return m_scroller ? m_scroller->GetOffset().y : 0.0f;
}

float CGuildChatScreen::GetContentHeight() const
{
    return m_pList != nullptr ? m_pList->GetContentSize().y : 0.0f;
}

// Offsets run from 0 at the top down to negative values: content 900 high in a list of 400 ends at
// -500, content of 300 stays at 0.
void CGuildChatScreen::ScrollToEnd()
{
    if (!m_scroller || m_pList == nullptr)
        return;
    // The end: the content's bottom on the list's bottom (no overscroll), or the top while it all fits.
    const float below = GetContentHeight() - m_pList->GetHeight();
    m_scroller->SetOffset(0.0f, below > 0.0f ? -below : 0.0f);
    m_scroller->OnListChanged(m_pList);
}

// The order matters: the clock moves before TakeMessages asks the throttle, the container is
// followed before the layouts read its panels, and scrolling comes last because it needs the final
// list height.
void CGuildChatScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (!m_root)
        return;
    m_clock += time.elapsed;
    TakeMessages();
    FollowContainer(m_root.get());
    m_root->ProcessAll(time.elapsed);
    LayoutList();
    LayoutInputBar();
    if (m_scrollToEnd)
    {
        ScrollToEnd();
        // A step of no time lets the list take the new offset in this frame without moving any
        // animation on.
        m_pList->ProcessAll(0.0f);
        m_scrollToEnd = false;
    }
}

void CGuildChatScreen::HandleInput(const GameTime &time)
{
    CZorbsBaseScreen::HandleInput(time);
    // While a child screen such as the text entry is open, the touches belong to it.
    if (!m_root || !GetChildren().empty())
        return;
    // A touch beginning on the list holds it before the buttons see the touch (a tap may begin and end in one
    // frame).
    if (m_pInput != nullptr && m_pList != nullptr && m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
    {
        const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
        if (m_pList->ContainsPoint(start.x, start.y))
            m_listPressed = true;
    }
    // Runs before the list's update and the release below, both of which may clear m_listPressed;
    // ButtonPressed can so still see that the ending touch began on the list.
    ProcessButtons(this);
    if (m_pList != nullptr)
        m_pList->Update(time, true);
    // A touch that ended anywhere lets the list go.
    if (m_pInput != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Down) &&
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
        m_listPressed = false;
}

void CGuildChatScreen::Draw()
{
    CZorbsBaseScreen::Draw();
    if (m_root)
        m_root->Render(true);
    DrawOverlays();
}

void CGuildChatScreen::OnItemPressed(CUIList *list, int index)
{
    (void)list;
    (void)index;
    m_listPressed = true;
}

void CGuildChatScreen::OnItemReleased(CUIList *list, int index)
{
    (void)list;
    (void)index;
    m_listPressed = false;
}

// A touch that has left the list no longer counts as holding it, so a WATCH button does not answer
// it.
void CGuildChatScreen::OnTouchLeftList(CUIList *list)
{
    (void)list;
    m_listPressed = false;
}

// Opens with the text typed so far, so a draft can be continued. Changes come back through
// TextChanged, and accepting goes to Send.
void CGuildChatScreen::OpenTextInput()
{
    STextInputScreenData data(this, m_typedText, Text("LOC_GUILDCHAT_HINT", "Enter message..."),
                              Text("LOC_GUILDCHAT_SEND_KEY", "Send"), -1, 7, 0, 7.0f, -1.0f, 0, false);
    AddScreen(new CTextInputScreen(m_pSystemPointers), &data, 0, -10.0f);
}

void CGuildChatScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // rfind from position 0 matches only at the start of the name, so this is a prefix test.
    if (name.rfind(NGuildChat::kWatchPrefix, 0) == 0)
    {
        const std::string match = NGuildChat::MatchIDOfButton(name);
        // A WATCH press counts only while the touch holds the list. A button in a row scrolled
        // outside the clip therefore does not react to a touch elsewhere on the screen.
        if (!m_listPressed || match.empty())
            return;
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->PostWatchMatchEvent(match, "ClanLink");
    }
    else if (name == kEditButton)
    {
        if (!IsSending())
            OpenTextInput();
    }
    else if (name == kSendButton)
        Send();
}

// Starts the closing animation; IsReadyToClose then turns true once the group is hidden.
void CGuildChatScreen::Leave()
{
    if (m_pPoppingGroup != nullptr)
        m_pPoppingGroup->PopOut(0.0f);
}

bool CGuildChatScreen::IsReadyToClose()
{
    // Without a group, as after a failed Init or after Uninit, there is no animation to wait for.
    return m_pPoppingGroup == nullptr || m_pPoppingGroup->GetState() == ePoppingState_Hidden;
}

// Takes the buttons off the screen before DeleteChildren destroys them, and drops the controllers
// and rows that refer to the tree. The raw pointers are cleared afterwards, because chat events
// may still reach ResetInputBar, which skips null widgets.
void CGuildChatScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    for (CBaseButton *button : m_watchButtons)
        RemoveButton(button);
    m_watchButtons.clear();
    if (m_pSendButton != nullptr)
        RemoveButton(m_pSendButton);
    if (m_pEditButton != nullptr)
        RemoveButton(m_pEditButton);
    m_scroller.reset();
    m_click.reset();
    m_rows.clear();
    if (m_root)
        m_root->DeleteChildren();
    m_root.reset();
    m_pList = nullptr;
    m_pPoppingGroup = nullptr;
    m_pSendButton = nullptr;
    m_pEditButton = nullptr;
    m_pBar = nullptr;
    m_pTextDisplay = nullptr;
    m_pSpinner = nullptr;
    m_pSendGroup = nullptr;
}

void CGuildChatScreen::RequestAssets()
{
    CZorbsBaseScreen::RequestAssets();
    // The spinner's sprite comes from lobby_screen, the bar's and WATCH button's from kChatSheet;
    // a widget using another sheet or font needs it listed here.
    for (const char *sheet : {"lobby_screen", "map_preview_thumbs", "shop_towers", "rule_icons", "card_vorn_zorbs",
                              "battle_cards", "power_cards", "in_game_hud", kChatSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_44", kChatTextFont, kChatLabelFont, kChatWatchFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}
