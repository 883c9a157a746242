/*
 * Shows one clan in a popup: a header with name, symbol, counts and motto, a column of tabs, and
 * the requests to join, apply, cancel or edit. Init copies the clan record, builds the widgets and
 * starts a fetch; Process drives the running tasks and hands a finished fetch to ProcessGuildInfo,
 * which compares the server's record with the profile's clan history. That ends in Refresh, or in
 * a sync whose answer leads to another fetch. Refresh works on the difference between m_guildInfo,
 * the latest record, and m_displayedGuildInfo, the one last drawn, so the second must be updated
 * last. While m_viewMode is 1 the header shows m_remoteGuildInfo and Refresh does nothing.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"
#include "Game/Social/Guilds/Tasks/SyncLocalGuildState.h"
#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/TickerTextObject.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMembership.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>
#include <array>

namespace
{
constexpr const char *kInfoSheet = "clans_sheet";
constexpr const char *kInfoLobbySheet = "lobby_screen";
constexpr const char *kInfoClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kInfoMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char *kInfoTitleFont = "verodizu_30_black_stroke";
constexpr const char *kInfoValueFont = "verodizu_30_grey_stroke";
constexpr const char *kInfoCountFont = "verodizu_36";
// The two looks of the back control: the first when Back leads to a list (the clan list or the top
// clans), the second when it closes to the menu. Join and remote viewing swap them through
// SetBackImage.
constexpr const char *kInfoBackFile = "back_button_round.json";
constexpr const char *kInfoHomeFile = "home_button_round.json";
constexpr const char *kInfoMottoHint = "Clan motto...";
// A minimum badge with this ID counts as no minimum, just like an empty ID; FirstTabY and
// BuildTabs both test for the two forms and must agree, or the tabs would start at the wrong
// height.
constexpr const char *kInfoNoBadge = "no_badge";
constexpr const char *kInfoManageTab = "GuildManagementScreen";
constexpr const char *kInfoChatTab = "GuildChatScreen";
constexpr const char *kInfoWarChestTab = "GuildWarChestScreen";
constexpr const char *kInfoMembersTab = "GuildMembersScreen";
constexpr const char *kInfoLeaderboardsTab = "GuildLeaderboardsScreen";
constexpr const char *kInfoListScreen = "GuildListScreen";
constexpr const char *kInfoMigrationFeature = "Guild_Migration";
// Distance between the centres of two tabs in the column. BuildTabs adds it after each tab, so a
// member's tabs stand at 17, 63, 109 and so on before any shrinking.
constexpr float kInfoTabStep = 46.0f;
constexpr float kInfoMemberFirstTabY = 17.0f;
constexpr float kInfoBadgeFirstTabY = 101.64f;
constexpr float kInfoStatusFirstTabY = 63.0f;
// The tab column hangs below the options box, from the right-hand header anchor.
constexpr float kInfoTabColumnY = 75.0f;
// Guards the motto as well as the symbol: Refresh disables both buttons without it, and
// HandleButton tests it again before opening the motto entry.
constexpr std::int32_t kSymbolEditBit = 512;
// Adds the manage tab in TabsFor. With permissions 17, 17 & 16 is 16 and the tab shows; with 1 the
// result is 0 and it does not.
constexpr std::int32_t kManageBit = 16;

constexpr const char *kInfoOptionsScreen = "GuildOptionsScreen";
constexpr std::int32_t kInfoUploadLevel = 3;
// Used in two places: when a join is granted at once, and when a verifying sync finds that a
// pending application has become a membership.
constexpr const char *kInfoWelcomeText = "Congratulations! You have been accepted into \"%s\"";
// Server time of the last join or application answered with success. Being static it outlives the
// popup, so the join timeout checked in StartJoin still holds after closing and reopening it. It
// is 0 until the first such answer of the run.
std::int64_t s_lastJoinMS = 0;

// Sends the join once the player says yes; the confirmation owns it.
class CJoinGuildAction : public IConfirmationResultAction
{
public:
    // The clan ID and the online state are taken when the question opens, not when it is answered.
    // The ID is the action's own string, so a sync that changes the popup's record meanwhile does
    // not change which clan is joined. The event manager is borrowed and must outlive the
    // question.
    CJoinGuildAction(std::string guildID, CEventManager *events, bool online)
        : m_guildID(std::move(guildID)), m_events(events), m_online(online)
    {
    }
    // The answer comes back as a CJoinGuildResultEvent, which StartJoin has subscribed to before
    // the question was shown.
    void OnYes() override { NGuild::JoinGuild(m_events, m_online, m_guildID); }
    void OnNo() override {}

private:
    std::string m_guildID;
    CEventManager *m_events;
    bool m_online;
};

// Compares the symbols alone, no other part of the custom data, so that Refresh rebuilds the
// symbol display just when the symbol has changed.
bool SameLayers(const NGuild::SGuildInfo &a, const NGuild::SGuildInfo &b)
{
    return a.sCustomData.sSymbol == b.sCustomData.sSymbol;
}

// A region is x, y, width, height. For {80, 0, 50, 30} the centre is (80 + 25, 0 + 15) = (105,
// 15).
CVec2 Centre(const tInfoLayoutRegion &area)
{
    return {area[0] + area[2] * 0.5f, area[1] + area[3] * 0.5f};
}
} // namespace

namespace NGuildInfo
{
// The order here is the order in the column. Each name becomes the button's name, which
// HandleButton receives: names it handles itself, such as "Join" or "GuildList", are actions, and
// the rest are opened as tab screens. A new action therefore needs its own branch there. The list
// can be empty, as for a full clan opened from the clan list by a player who has not applied.
std::vector<STab> TabsFor(const STabCase &c)
{
    std::vector<STab> tabs;
    // An open application outweighs membership here: with both flags set the player gets the
    // pending entry instead of the member tabs.
    if (c.member && !c.applied)
    {
        tabs.push_back({"GuildShopScreen", "STORE", "clans_shop_icon"});
        tabs.push_back({kInfoWarChestTab, "WAR\nCHEST", "clans_chest_icon"});
        tabs.push_back({kInfoLeaderboardsTab, "TOP\nCLANS", "clans_top_clans_icon"});
        tabs.push_back({kInfoMembersTab, "MEMBERS", "clans_members_icon"});
        if (c.chatConsent)
            tabs.push_back({kInfoChatTab, "CHAT", "clans_chat_icon"});
        if ((c.permissions & kManageBit) != 0)
            tabs.push_back({kInfoManageTab, "MANAGE\nCLAN", "clans_requests_icon"});
        return tabs;
    }
    // Tested before full and status, so a player can still withdraw a request after the clan has
    // filled up or changed its status. A status that is neither OPEN nor FILTERED offers no way
    // in.
    if (c.applied)
        tabs.push_back({"Pending", "REQUEST\nPENDING", "clans_requests_icon"});
    else if (!c.full && c.status == NGuild::EStatus::FILTERED)
        tabs.push_back({"Apply", "APPLY\nTO CLAN", "clans_members_icon"});
    else if (!c.full && c.status == NGuild::EStatus::OPEN)
        tabs.push_back({"Join", "JOIN\nCLAN", "clans_members_icon"});
    // Opened from the clan list, Back already returns there, so the entry would be a second way to
    // the same place.
    if (!c.fromGuildList)
        tabs.push_back({"GuildList", "CLAN\nLIST", "clans_top_clans_icon"});
    return tabs;
}

// The tabs start below whatever BuildTabs puts above them. A member view has no boxes and starts
// at 17. Otherwise the status box is centred at 15 and the first tab at 63; with a minimum badge a
// second box is centred at 55.94 and the tabs move down to 101.64.
float FirstTabY(bool memberView, const std::string &minBadgeID)
{
    if (memberView)
        return kInfoMemberFirstTabY;
    return minBadgeID.empty() || minBadgeID == kInfoNoBadge ? kInfoStatusFirstTabY : kInfoBadgeFirstTabY;
}

// Fullness wins over the status: an open clan without room reads "Full", in line with TabsFor,
// which then offers neither "Join" nor "Apply".
std::string StatusBoxText(bool full, std::int32_t status)
{
    return full ? "Full" : NGuild::StatusToDisplayText(status);
}

// A group's key is a bit. It shows when the mask names it, or when it belongs to the defaults and
// these are not hidden. So a mask of 0 with hideDefaults false shows exactly the default groups,
// and with hideDefaults true shows none.
bool ShowsGroup(int key, int mask, bool hideDefaults)
{
    return (key & mask) != 0 || ((key & kDefaultGroups) != 0 && !hideDefaults);
}

// A player without the MEMBER bit gets the member list. A member gets the chat if the profile
// allows it and the chat system is available, otherwise the war chest. TabsFor adds the chat
// button on consent alone, so that button can be present while the war chest is the default.
std::string DefaultTab(std::int32_t permissions, bool chatConsent, bool chatAvailable)
{
    if ((permissions & NGuild::EPermissions::MEMBER) == 0)
        return kInfoMembersTab;
    return chatConsent && chatAvailable ? kInfoChatTab : kInfoWarChestTab;
}

// All the required bits must be held, not just one of them: with 17 required, permissions of 1
// give 1, which is not 17, and the tab is given up. A tab that requires 0 is kept.
bool KeepsTab(std::int32_t permissions, std::int32_t required)
{
    return (permissions & required) == required;
}

// A player missing from either record counts as a change. Someone who is not in the clan thus gets
// the column rebuilt at each refresh, which also keeps the status box and the join entry up to
// date; a member's column is rebuilt when the permissions change.
bool TabsNeedRebuild(const NGuild::SGuildMemberInfo *me, const NGuild::SGuildMemberInfo *before)
{
    return me == nullptr || before == nullptr || me->ePermissions != before->ePermissions;
}

// Compares the whole permission value, not a bit: an entry that holds PENDING together with
// another bit is not counted as a waiting request.
std::size_t CountPending(const NGuild::SGuildInfo &guild)
{
    return static_cast<std::size_t>(std::count_if(guild.mMembers.begin(), guild.mMembers.end(), [](const auto &entry) {
        return entry.second.ePermissions == NGuild::EPermissions::PENDING;
    }));
}

// An empty text is blank too, since all_of over nothing is true.
bool IsBlank(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Looks at the newest history entry alone. A leaveMS of 0 means the entry is still open, so a
// request that was withdrawn or closed no longer counts, even for the same clan. The pointer is
// null when the history is empty.
bool HasAppliedTo(const SGuildMembership *newest, const std::string &guildID)
{
    return newest != nullptr && newest->leaveMS == 0 && newest->pending && newest->id == guildID;
}
} // namespace NGuildInfo

CGuildInfoScreen::CGuildInfoScreen(CGameSystemPointers *bundle) : CGenericInfoScreen(kName, bundle)
{
    m_sTextInputHint = "Edit Motto...";
}

// The bar root is not a child of the page root, so it is freed here with its children. After
// Uninit the pointer is null and nothing is freed twice.
CGuildInfoScreen::~CGuildInfoScreen()
{
    if (m_pBarRoot != nullptr)
        m_pBarRoot->DeleteChildren();
    delete m_pBarRoot;
}

void CGuildInfoScreen::RequestAssets()
{
    CGenericInfoScreen::RequestAssets();
    for (const char *sheet : {kInfoLobbySheet, kInfoSheet, "reward_badges", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kInfoTitleFont, kInfoValueFont, kInfoCountFont, "verodizu_24_black_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

// Without a texture manager the sprite is still made, with a null definition, so callers get an
// object to place. RelayoutWidgets tests its size before dividing by it.
CCompoundSprite *CGuildInfoScreen::MakeCompound(const std::string &folder, const std::string &file) const
{
    SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file) : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// The group starts hidden and is owned by the page root; ShowTabElements or BuildTabs pops it in
// later. Init makes the banner group by hand with the same timings because that one hangs from the
// bar root instead.
CExplodedPoppingObject *CGuildInfoScreen::MakeGroup()
{
    auto *group = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                             eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    m_pPageRoot->AddChild(group);
    return group;
}

void CGuildInfoScreen::AddToGroup(CExplodedPoppingObject *group, CBasePositionableObject *anchored)
{
    // An anchored object places itself on the screen every frame: its popper stays at the origin.
    auto *holder = new CBasePositionableObject();
    // The holder is registered twice, as a child and as a popping child. BuildHeader does the same
    // for the banner.
    group->AddChild(holder);
    holder->AddChild(anchored);
    group->AddPoppingChild(holder);
}

// Null for an unknown key, and also when the element stored there is not a popping group.
CExplodedPoppingObject *CGuildInfoScreen::GetGroup(int key) const
{
    const auto found = m_mElementGroups.find(key);
    return found != m_mElementGroups.end() ? dynamic_cast<CExplodedPoppingObject *>(found->second) : nullptr;
}

// Relayout comes before BuildHeader, which reads its positions from m_mLayout. The data must be an
// SGuildInfoScreenData: otherwise Init stops before anything is built or subscribed, m_hasData
// stays false, and Process and Refresh leave the popup alone.
void CGuildInfoScreen::Init(IScreenData *data)
{
    CGenericInfoScreen::Init(data);
    Relayout();
    auto *info = dynamic_cast<SGuildInfoScreenData *>(data);
    if (info == nullptr)
    {
        QXAssert(false, "CGuildInfoScreen - no screen data provided");
        return;
    }
    // The popup works on its own copy. Tabs, options and the symbol creator get a pointer to this
    // member, so they edit the popup's record in place.
    m_guildInfo = info->sGuildInfo;
    m_fromGuildList = info->bFromGuildList;
    m_hasData = true;

    m_pHeaderGroup = MakeGroup();
    m_pLowerGroup = MakeGroup();
    m_pTabGroup = MakeGroup();
    m_pBannerGroup = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    // The keys are the bits tested by ShowsGroup, and ShowTabElements walks this map. A group
    // missing from it would not be shown or hidden with the tabs.
    m_mElementGroups[NGuildInfo::kGroupHeader] = m_pHeaderGroup;
    m_mElementGroups[NGuildInfo::kGroupLowerFrame] = m_pLowerGroup;
    m_mElementGroups[NGuildInfo::kGroupTabs] = m_pTabGroup;
    m_mElementGroups[NGuildInfo::kGroupBanner] = m_pBannerGroup;
    // The banner is drawn over the tab, from its own root that slides with the popup.
    m_pBarRoot = new CBasePositionableObject();
    m_pBarRoot->AddChild(m_pBannerGroup);
    BuildHeader();

    CreateHeader("Loading clan...", kInfoLobbySheet, "loading_wheel", "", "");
    RegisterText("loading", m_pHeaderText);
    ShowLoading(true, false, "Loading...");

    // The record passed in may be brief, so the detailed one is fetched at once. Resetting the
    // displayed record makes the first Refresh find the player missing from it and build the tabs.
    FetchGuildInfo(true, false);
    // The join and leave results are not subscribed here. Those two observers are set just before
    // the request they belong to and dropped at its answer.
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildSpinnerEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildErrorEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildSelectedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildLoadedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildClosedEvent>::Subscribe(m_pEventManager);
}

// Builds the widgets once, empty or with the data at hand; Refresh fills them later. Areas 1, 3,
// 4, 5 and 7 are measured from the corner of area 0, because their widgets hang from the header
// anchor placed there. The sizes of the player box and the lower frame are settled by the
// RelayoutWidgets call at the end.
void CGuildInfoScreen::BuildHeader()
{
    const auto sprite = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto width = static_cast<float>(metrics->logicalWidth);

    // The name banner.
    auto *banner = new CBasePositionableObject();
    banner->SetPosition(width * 0.5f, 25.0f);
    m_pBannerMid = new CSprite(sprite(kInfoSheet, "clans_top_banner_mid"));
    m_pBannerLeft = new CSprite(sprite(kInfoSheet, "clans_top_banner_end"));
    m_pBannerRight = new CSprite(sprite(kInfoSheet, "clans_top_banner_end"));
    // One sprite serves both ends of the banner; a scale of -1 in x mirrors it for the right side.
    m_pBannerRight->SetScale(-1.0f, 1.0f);
    for (CSprite *part : {m_pBannerMid, m_pBannerLeft, m_pBannerRight})
        banner->AddChild(part);
    m_pNameText = AccountPopupParts::AddText(m_pFontManager, *banner, kInfoTitleFont, m_guildInfo.sGuildName,
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f);
    RegisterText("name", m_pNameText);
    m_pBannerGroup->AddChild(banner);
    m_pBannerGroup->AddPoppingChild(banner);
    ResizeBanner();

    // The header row, from the top-left anchor of area 0.
    const tInfoLayoutRegion area0 = m_mLayout[0];
    auto *header = new CAnchoredObject(5, CVec2(area0[0], area0[1]));
    AddToGroup(m_pHeaderGroup, header);

    // The holder stays for the popup's whole life, while ShowSymbol exchanges the display inside
    // it. The press area is a separate button on the same holder and so survives a change of
    // symbol.
    m_pSymbolHolder = new CBasePositionableObject();
    const CVec2 symbolAt = Centre(m_mLayout[1]);
    m_pSymbolHolder->SetPosition(symbolAt.x, symbolAt.y);
    header->AddChild(m_pSymbolHolder);
    m_pSymbolButton = new CColouredButton(m_pInput, "Symbol", false, 0.0f, 0.0f, m_mLayout[1][2], m_mLayout[1][3]);
    // Alpha 0 makes the button a pure press area over the symbol. The motto button further down is
    // made the same way.
    m_pSymbolButton->SetColourRGBA(255, 255, 255, 0, CColouredQuad::kAllCorners);
    m_pSymbolButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_pSymbolHolder->AddChild(m_pSymbolButton);
    AddButton(m_pSymbolButton);

    // Makes a recessed box and returns a holder for its contents. Centred, the holder sits at the
    // middle of the area: {80, 0, 50, 30} puts it at (105, 15). Left aligned, it sits at the left
    // edge and the frame is moved right by half its width, so the contents can be placed from the
    // left however wide the box becomes.
    const auto box = [this, header](const tInfoLayoutRegion &area, bool leftAligned) {
        CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, kInfoLobbySheet, "recess_blue", 0.0f, 0.0f,
                                                 area[2], area[3]);
        auto *holder = new CBasePositionableObject();
        const CVec2 centre = Centre(area);
        holder->SetPosition(leftAligned ? area[0] : centre.x, centre.y);
        frame->SetPosition(leftAligned ? area[2] * 0.5f : 0.0f, 0.0f);
        holder->AddChild(frame);
        header->AddChild(holder);
        return holder;
    };
    CBasePositionableObject *members = box(m_mLayout[3], false);
    auto *memberIcon = new CSprite(sprite(kInfoSheet, "clans_member_icon"));
    memberIcon->SetPosition(-13.0f, 0.0f);
    members->AddChild(memberIcon);
    m_pMemberCountText = AccountPopupParts::AddText(m_pFontManager, *members, kInfoValueFont, "", SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE, 8.0f, 0.0f);
    m_pMemberCountText->SetScale(0.8f, 0.8f);
    RegisterText("members", m_pMemberCountText);

    CBasePositionableObject *score = box(m_mLayout[4], false);
    boost::shared_ptr<CFont> valueFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kInfoValueFont) : nullptr;
    m_pScoreDisplay = new CValueDisplay(0, valueFont, m_pSystemPointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconLeft, eValueDisplayType_Grouped, "", "", false);
    m_pScoreDisplay->SetTextScale(0.8f);
    score->AddChild(m_pScoreDisplay);

    CBasePositionableObject *owner = box(m_mLayout[5], true);
    auto *ownerIcon = new CSprite(sprite(kInfoSheet, "clans_leader_icon"));
    ownerIcon->SetPosition(10.0f, 0.0f);
    owner->AddChild(ownerIcon);
    // The text starts 20 from the left edge of the box, so a window of the width less 25 ends 5
    // before the right edge. RelayoutWidgets repeats this sum and has to change with it.
    m_ownerWindow = m_mLayout[5][2] - 25.0f;
    m_pOwnerText = new CTickerTextObject(valueFont, "", &m_ownerWindow, &m_ownerSpeed);
    m_pOwnerText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pOwnerText->SetScale(0.8f, 0.8f);
    // A name that fits the box stands still; only a longer one scrolls through it.
    m_pOwnerText->m_onlyWhenTooWide = true;
    m_pOwnerText->SetPosition(20.0f, 0.0f);
    owner->AddChild(m_pOwnerText);
    RegisterText("owner", m_pOwnerText);

    CBasePositionableObject *motto = box(m_mLayout[7], true);
    m_pMottoText = AccountPopupParts::AddText(m_pFontManager, *motto, "verodizu_24_black_stroke", "",
                                              SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, 10.0f, 0.0f);
    RegisterText("motto", m_pMottoText);
    m_pMottoButton = new CColouredButton(m_pInput, "Motto_Edit", false, m_mLayout[7][2] * 0.5f, 0.0f, m_mLayout[7][2],
                                         m_mLayout[7][3]);
    m_pMottoButton->SetColourRGBA(255, 255, 255, 0, CColouredQuad::kAllCorners);
    m_pMottoButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    motto->AddChild(m_pMottoButton);
    AddButton(m_pMottoButton);

    // The options box and the tab column, from the top-right anchor.
    auto *right = new CAnchoredObject(9, CVec2(-60.0f, area0[1]));
    AddToGroup(m_pHeaderGroup, right);
    const tInfoLayoutRegion area6 = m_mLayout[6];
    auto *options = new CBasePositionableObject();
    // With area 6 at {-73, 40, 30, 30} this gives x = -73 + 15 + 60 - 45 = -43 and y = 40 + 15 =
    // 55, measured from the right-hand anchor. The frame below is 100 wide and takes just its
    // height from the area.
    options->SetPosition(area6[0] + area6[2] * 0.5f + 60.0f - 45.0f, area6[1] + area6[3] * 0.5f);
    right->AddChild(options);
    options->AddChild(CreateNineSliceFrame(m_pTextureManager, kInfoLobbySheet, "recess_blue", 0.0f, 0.0f, 100.0f, area6[3]));
    m_pOptionsButton = new CSpriteButton(m_pInput, "Options", sprite(kInfoSheet, "clans_settings_icon"), true, 0.0f, 0.0f);
    m_pOptionsButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    options->AddChild(m_pOptionsButton);
    AddButton(m_pOptionsButton);

    auto *tabAnchor = new CAnchoredObject(9, CVec2(-60.0f, area0[1] + kInfoTabColumnY));
    AddToGroup(m_pTabGroup, tabAnchor);
    // The column is an object of its own inside the anchor so that BuildTabs can scale it as a
    // whole and ClearTabs can delete its children without touching the anchor.
    m_pTabColumn = new CBasePositionableObject();
    tabAnchor->AddChild(m_pTabColumn);
    // The base's tabs go into the column.
    m_pTabBar = m_pTabColumn;

    // The player box (upper panel, area 10) and the lower frame (area 9).
    const tInfoLayoutRegion area10 = m_mLayout[10];
    auto *panelAnchor = new CAnchoredObject(5, CVec2(area10[0], area10[1]));
    AddToGroup(m_pHeaderGroup, panelAnchor);
    m_pPlayerBox = MakeCompound(kInfoClansFolder, "player_box.json");
    panelAnchor->AddChild(m_pPlayerBox);

    const tInfoLayoutRegion area9 = m_mLayout[9];
    auto *lowerAnchor = new CAnchoredObject(5, CVec2(area9[0], area9[1]));
    AddToGroup(m_pLowerGroup, lowerAnchor);
    m_pLowerFrame = CreateNineSliceFrame(m_pTextureManager, kInfoLobbySheet, "recess_blue", 0.0f, 0.0f, area9[2], area9[3]);
    lowerAnchor->AddChild(m_pLowerFrame);

    // The back control, bottom left.
    m_backFile = m_fromGuildList ? kInfoBackFile : kInfoHomeFile;
    m_pBackButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kInfoMenuFolder, m_backFile, "Back", this);
    // Half the button's size plus a margin of 4.5 keeps it inside the bottom left corner. The
    // offset is worked out once from the first image; SetBackImage later puts its new button on
    // the same anchor.
    m_pBackAnchor = new CAnchoredObject(6, CVec2(m_pBackButton->GetScaledWidth() * 0.5f + 4.5f,
                                                 -m_pBackButton->GetScaledHeight() * 0.5f - 4.5f));
    m_pBackAnchor->AddChild(m_pBackButton);
    AddToGroup(m_pHeaderGroup, m_pBackAnchor);
    AddButton(m_pBackButton);
    // This list is handed to the tabs as their overlay objects by MakeTabData, which is how the
    // back control reaches them.
    vDrawObjects.push_back(m_pBackAnchor);
    RelayoutWidgets();
}

// Replaces the symbol display. The old one is taken out of the holder before it is deleted, so the
// holder never keeps a pointer to a freed child. The builder's result may be null; the member is
// then null as well, and the next Refresh tries again even if the symbol has not changed.
void CGuildInfoScreen::ShowSymbol(const NGuild::SGuildSymbol &symbol)
{
    if (m_pSymbolHolder == nullptr)
        return;
    if (m_pSymbolDisplay != nullptr)
    {
        m_pSymbolHolder->RemoveChild(m_pSymbolDisplay);
        m_pSymbolDisplay->DeleteChildren();
        delete m_pSymbolDisplay;
    }
    m_shownSymbol = symbol;
    m_pSymbolDisplay = NGuild::BuildSymbolDisplay(symbol, m_pTextureManager, 0);
    if (m_pSymbolDisplay != nullptr)
    {
        m_pSymbolDisplay->SetScale(0.9f, 0.9f);
        m_pSymbolHolder->AddChild(m_pSymbolDisplay);
    }
}

// Changes the picture of the back control by making a new button, since the image comes with the
// file. The same file returns early and keeps the present button, so calling this repeatedly costs
// nothing.
void CGuildInfoScreen::SetBackImage(const std::string &file)
{
    if (m_pBackButton == nullptr || m_pBackAnchor == nullptr || file == m_backFile)
        return;
    // A press still waiting on the old button is dropped, because the pointer would otherwise
    // refer to a deleted object. For the same reason the button leaves the button list and the
    // anchor before the delete.
    if (m_pPendingButton == m_pBackButton)
        m_pPendingButton = nullptr;
    RemoveButton(m_pBackButton);
    m_pBackAnchor->RemoveChild(m_pBackButton);
    delete m_pBackButton;
    m_backFile = file;
    m_pBackButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kInfoMenuFolder, file, "Back", this);
    m_pBackAnchor->AddChild(m_pBackButton);
    AddButton(m_pBackButton);
}

// Works out the regions from the logical screen size. Take a screen of 607 by 320: w is 480. The
// owner box starts at 233 and is 480 - 80 - 153 = 247 wide, so it ends at 480, the header's right
// edge. The lower frame starts at y = 272. The upper panel starts at 123 and is 272 - 133 = 139
// high, so it ends at 262, leaving a gap of 10.
void CGuildInfoScreen::Relayout()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto width = static_cast<float>(metrics->logicalWidth);
    const auto height = static_cast<float>(metrics->logicalHeight);
    const float m = m_fLayoutMargin;
    const float w = width - 127.0f;
    m_mLayout[0] = {m, 43.0f, w, 70.0f};
    m_mLayout[1] = {0.0f, 0.0f, 70.0f, 70.0f};
    m_mLayout[2] = {80.0f, 0.0f, w - 80.0f, 30.0f};
    m_mLayout[3] = {80.0f, 0.0f, 50.0f, 30.0f};
    m_mLayout[4] = {135.0f, 0.0f, 93.0f, 30.0f};
    m_mLayout[5] = {233.0f, 0.0f, (w - 80.0f) - 153.0f, 30.0f};
    m_mLayout[6] = {-73.0f, 40.0f, 30.0f, 30.0f};
    m_mLayout[7] = {80.0f, 40.0f, (w - 80.0f) - 35.0f, 30.0f};
    m_mLayout[8] = {-54.0f, -17.0f, 105.0f, 30.0f};
    m_mLayout[9] = {m + 60.0f, height - 48.0f, w - 60.0f, 30.0f};
    // Reads the top of area 9, which must therefore be set first.
    m_mLayout[10] = {m, 123.0f, w, m_mLayout[9][1] - 113.0f - 20.0f};
    m_fContentWidth = w;
    RelayoutWidgets();
}

// Fits the existing widgets to the current regions. Init calls it through Relayout before any
// widget has been made, hence the null checks; BuildHeader calls it again once they exist.
void CGuildInfoScreen::RelayoutWidgets()
{
    m_ownerWindow = m_mLayout[5][2] - 25.0f;
    if (m_pOwnerText != nullptr)
        m_pOwnerText->m_windowWidth = m_ownerWindow;
    // A sprite without a definition may have no size, and the scale below divides by both width
    // and height.
    if (m_pPlayerBox != nullptr && m_pPlayerBox->GetHeight() > 0.0f && m_pPlayerBox->GetWidth() > 0.0f)
    {
        const tInfoLayoutRegion &area = m_mLayout[10];
        m_pPlayerBox->SetScale(area[2] / m_pPlayerBox->GetWidth(), area[3] / m_pPlayerBox->GetHeight());
        m_pPlayerBox->SetPosition(area[2] * 0.5f, area[3] * 0.5f);
    }
    if (m_pLowerFrame != nullptr)
    {
        const tInfoLayoutRegion &area = m_mLayout[9];
        m_pLowerFrame->SetSize(area[2], area[3]);
        m_pLowerFrame->SetPosition(area[2] * 0.5f, area[3] * 0.5f);
    }
    // Both the open tab and one still waiting to open get the new regions. Each holds its own copy
    // of the layout, so changing the popup's alone would leave them with the old one.
    for (CBaseScreen *screen : {m_pOpenTabScreen, m_pPendingTabScreen})
        if (auto *tab = dynamic_cast<CGenericInfoSubScreen *>(screen))
        {
            tab->mLayout = m_mLayout;
            tab->Relayout();
        }
}

// Stretches the middle piece to the name's width plus 20 and moves the two ends against it. A name
// 180 wide gives a middle of 200, and the ends are centred at 100 plus half an end's width on
// either side. Call it after any change to the name text.
void CGuildInfoScreen::ResizeBanner()
{
    if (m_pNameText == nullptr || m_pBannerMid == nullptr)
        return;
    // A text is laid out when first drawn: laid out now, its width is the new name's, not the last one's.
    m_pNameText->RefreshVertices();
    const float textWidth = m_pNameText->GetScaledWidth();
    // A sprite without a width counts as 1 wide, so the scale is not divided by zero.
    const float midWidth = m_pBannerMid->GetWidth() > 0.0f ? m_pBannerMid->GetWidth() : 1.0f;
    m_pBannerMid->SetScale((textWidth + 20.0f) / midWidth, 1.0f);
    const float half = (textWidth + 20.0f) * 0.5f;
    const float end = m_pBannerLeft->GetWidth() * 0.5f;
    m_pBannerLeft->SetPosition(-half - end, 0.0f);
    m_pBannerRight->SetPosition(half + end, 0.0f);
}

// Undoes Init. Subscribing to null drops an observer, so no event reaches the popup once its
// widgets are gone. The buttons are taken out of the list here before the base tears down the
// page. Members that could be used afterwards are set to null.
void CGuildInfoScreen::Uninit()
{
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildSpinnerEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildErrorEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemoteGuildSelectedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemoteGuildLoadedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CRemoteGuildClosedEvent>::Subscribe(nullptr);
    // These two are subscribed just while an answer is awaited, but the popup can close in that
    // time, so they are dropped here as well.
    CObserver<NGuild::CJoinGuildResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(nullptr);
    // The tasks hold addresses of members of this popup, so they are let go with the rest.
    m_fetchTask.reset();
    m_syncTask.reset();
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_pSymbolButton), static_cast<CBaseButton *>(m_pMottoButton),
                                static_cast<CBaseButton *>(m_pOptionsButton), static_cast<CBaseButton *>(m_pBackButton)})
        if (button != nullptr)
            RemoveButton(button);
    ClearTabs();
    m_mElementGroups.clear();
    CGenericInfoScreen::Uninit();
    if (m_pBarRoot != nullptr)
        m_pBarRoot->DeleteChildren();
    delete m_pBarRoot;
    m_pBarRoot = nullptr;
    m_pBannerGroup = nullptr;
}

std::string CGuildInfoScreen::LocalUserID() const
{
    QXSession *session = QXSession::Instance();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}

// Reads the popup's own clan even while another clan is on view. The user ID is empty without a
// session.
std::int32_t CGuildInfoScreen::LocalPermissions() const
{
    return NGuild::MemberPermissions(LocalUserID(), m_guildInfo);
}

// Starts a fetch of the detailed record unless one is running. A running sync also holds it back,
// unless forced, because its answer may change the clan to be fetched. When turned away here,
// m_refreshPending stays as it was, so a refresh that was asked for is tried again by Process in a
// later frame.
void CGuildInfoScreen::FetchGuildInfo(bool resetDisplayed, bool force)
{
    if (m_guildInfo.sGuildID.empty())
    {
        // An alert that is already open is not followed by a second one, since Process may come
        // here again. The "_Close" suffix makes its button "AlertOk_Close", at which HandleButton
        // closes the popup.
        if (FindChildScreen(CAlertScreen::kName) == nullptr)
            ShowGuildError("Failed to get Clan data.", NGuild::EError::ERR_GUILD_BAD_PARAMETERS, "_Close");
        return;
    }
    if (m_fetchTask || (m_syncTask && !force))
        return;
    m_refreshPending = false;
    // The time to the next poll counts from the start of this fetch. The setting is in
    // milliseconds and the countdown in seconds: 30000 would become 30.0.
    m_pollCountdown = static_cast<double>(NGuild::SSettings::InfoPollMS) / 1000.0;
    // Keeps the record from before the fetch, since the task is given m_guildInfo itself as its
    // target. An empty record instead makes the next Refresh treat the player and clan as new, and
    // so rebuild the tabs.
    m_displayedGuildInfo = resetDisplayed ? NGuild::SGuildInfo() : m_guildInfo;
    m_fetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    // The task gets the addresses of the record, the migration values and the error. The error is
    // cleared just above and read by ProcessGuildInfo when the task is done.
    m_fetchTask = std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(m_pSystemPointers, m_guildInfo.sGuildID,
                                                                        LocalUserID(), &m_migrated, &m_migrationCode,
                                                                        &m_guildInfo, &m_fetchError, 0, "");
    m_fetchTask->Start();
}

// Takes up a finished fetch. The newest history entry and the player's entry in the server's
// record are classified together: some cases correct the history and go on to the refresh, while
// others hand over to a sync and return, because the sync ends in its own refresh or fetch.
void CGuildInfoScreen::ProcessGuildInfo()
{
    if (m_fetchError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        // The player is told just when the loading line is up and they are waiting for this
        // answer. A failed background poll is logged, and the record on view stays.
        if (m_pHeaderText != nullptr && m_pHeaderText->IsShown())
            ShowGuildError("Unable to get clan info.", m_fetchError, "_Close");
        QX_PRINT("Error getting guild info for %s: %s", m_guildInfo.sGuildID.c_str(),
                 NGuild::ErrorCodeToString(m_fetchError).c_str());
        m_fetchAfterSync = false;
        return;
    }
    // The flag holds for a single fetch: it is read and cleared here, and cleared on the error
    // path too, so that a later poll may start a repairing sync again.
    const bool afterSync = m_fetchAfterSync;
    m_fetchAfterSync = false;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const NGuild::SGuildMemberInfo *me = NGuild::FindMember(LocalUserID(), m_guildInfo);
    const SGuildMembership *newest =
        profile != nullptr && !profile->GetGuildHistory().empty() ? &profile->GetGuildHistory().front() : nullptr;
    switch (NGuildMembership::ClassifyFetch(newest, m_guildInfo.sGuildID, me != nullptr ? me->ePermissions : 0, me != nullptr))
    {
    case NGuildMembership::EFetchCase::Accepted:
        // Accepted since the last look: the entry becomes a membership.
        profile->SetGuildMembershipPending(0, false);
        SaveProfile(false);
        break;
    case NGuildMembership::EFetchCase::Gone:
        // The history has a clan the server's record no longer confirms. No refresh is made here;
        // the sync finds out what happened and shows the result.
        VerifyGuildStatus();
        return;
    case NGuildMembership::EFetchCase::ServerPending:
        // An application made elsewhere: the history records it, so a cancel and a new application read it.
        if (profile != nullptr)
        {
            // An open entry for this same clan is turned into a pending one; anything else gets a
            // new entry. Without the distinction one application would stand in the history twice.
            if (newest != nullptr && newest->id == m_guildInfo.sGuildID && newest->leaveMS == 0)
                profile->SetGuildMembershipPending(0, true);
            else
                profile->AddGuildMembership(m_guildInfo.sGuildID, m_guildInfo.sGuildName, true);
            SaveProfile(false);
        }
        break;
    case NGuildMembership::EFetchCase::Unrecorded:
        // A membership the history lacks: one sync repairs it (never a join sent again).
        if (!afterSync)
        {
            StartSync(false);
            return;
        }
        break;
    case NGuildMembership::EFetchCase::Plain:
        break;
    }
    // Sent before Refresh, while the two records still differ: Refresh ends by copying the new one
    // over the old, and listeners could then no longer tell what had changed.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoUpdatedEvent(&m_displayedGuildInfo, &m_guildInfo));
    Refresh();
}

// Puts the message for the error code under the given text, with an empty line between. The alert
// ID becomes the suffix of the OK button's name: "_Close" also closes the popup, an empty one just
// dismisses the alert.
void CGuildInfoScreen::ShowGuildError(const std::string &text, NGuild::EError::Enum error, const std::string &alertID)
{
    ShowErrorAlert(text + "\n\n" + NGuild::ErrorCodeToMessage(error), alertID);
}

// False when there is no chat system or the message was not taken. The permissions are sent with
// the message, so callers pass the ones the player holds or held in the clan concerned.
bool CGuildInfoScreen::SendChatMessage(CChatSystemManager *chat, CChatMessage::eChatMessageType type,
                                       const std::string &name, const std::string &text,
                                       NGuild::EPermissions::Enum permissions)
{
    if (chat == nullptr)
        return false;
    CChatMessage message(type, name, text, static_cast<std::int32_t>(permissions));
    std::string messageID;
    return chat->SendMessage(messageID, message);
}

// The loading line is more than a display. While its text is shown, HandleBackButton refuses,
// Process puts off a requested refresh, and ProcessGuildInfo reports a failed fetch to the player.
// A path that shows it must therefore also reach a call that hides it.
void CGuildInfoScreen::ShowLoading(bool show, bool withLayer, const std::string &text)
{
    SetHeaderText(show, withLayer, text);
}

// Brings the header and the tabs in line with m_guildInfo. The name, symbol and tabs are costly
// and change just on a difference or on the first pass; the other texts are set each time. While
// another clan is on view nothing happens, as the widgets then belong to that clan.
void CGuildInfoScreen::Refresh()
{
    if (m_viewMode != 0 || !m_hasData)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string user = LocalUserID();
    const NGuild::SGuildMemberInfo *me = NGuild::FindMember(user, m_guildInfo);
    const NGuild::SGuildMemberInfo *before = NGuild::FindMember(user, m_displayedGuildInfo);
    const std::int32_t permissions = me != nullptr ? me->ePermissions : 0;
    // Both sides must agree: the server lists the player and the profile names this clan as its
    // own. If just one does, the player sees the column of a non-member until the history has been
    // corrected.
    const bool member = me != nullptr && profile != nullptr && profile->GetGuildID() == m_guildInfo.sGuildID;
    const SGuildMembership *newest =
        profile != nullptr && !profile->GetGuildHistory().empty() ? &profile->GetGuildHistory().front() : nullptr;
    bool applied = NGuildInfo::HasAppliedTo(newest, m_guildInfo.sGuildID);
    ShowLoading(false, false, "");
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;

    if (m_guildInfo.sGuildName != m_displayedGuildInfo.sGuildName || !m_drawn)
    {
        m_pNameText->SetText(CProfanityFilter::GetCensored(filter, m_guildInfo.sGuildName));
        ResizeBanner();
    }
    // The button stays in place for those who may not edit; it is just disabled. The motto button
    // below follows the same bit.
    m_pSymbolButton->SetDisabled((permissions & kSymbolEditBit) == 0);
    if (!SameLayers(m_guildInfo, m_displayedGuildInfo) || m_pSymbolDisplay == nullptr)
        ShowSymbol(m_guildInfo.sCustomData.sSymbol);
    m_pMemberCountText->SetText(std::to_string(m_guildInfo.iNumMembers));
    m_pScoreDisplay->SetValue(m_guildInfo.iScore);
    // An owner missing from the members shows no name.
    const NGuild::SGuildMemberInfo *owner = NGuild::FindMember(m_guildInfo.sOwnerID, m_guildInfo);
    m_pOwnerText->SetText(owner != nullptr ? CProfanityFilter::GetCensored(filter, owner->sStats.Name) : std::string());
    SetDisplayText(m_pMottoText, m_guildInfo.sCustomData.sTagline);

    const bool canOpenOptions = (permissions & NGuild::EPermissions::MEMBER) != 0;
    if (m_pTextureManager != nullptr)
        m_pOptionsButton->SetSpriteInfo(
            m_pTextureManager->GetSpriteInfoPtr(kInfoSheet, canOpenOptions ? "clans_settings_icon" : "clans_settings_icon_greyed"),
            true);
    m_pOptionsButton->SetDisabled(!canOpenOptions);
    // Set once and kept: a later record that no longer qualifies does not clear it here. Options
    // and tabs receive the value in their data.
    if (NGuild::CanMigrateGuild(m_guildInfo))
        m_canMigrate = true;
    m_pMottoButton->SetDisabled((permissions & kSymbolEditBit) == 0);

    if (NGuildInfo::TabsNeedRebuild(me, before) || !m_drawn)
    {
        // The server's word is enough: a player listed as pending counts as an applicant even if
        // the history has no entry, and is offered the cancellation rather than a second
        // application.
        if (permissions == NGuild::EPermissions::PENDING)
            applied = true;
        BuildTabs(permissions, member, applied);
    }
    m_drawn = true;
    // Comes after BuildTabs, because opening a tab looks up its button. The displayed record is
    // overwritten last, since the comparisons above need the old one.
    ChooseTab(permissions, member);
    m_displayedGuildInfo = m_guildInfo;
}

// Takes the tabs out of the button list, the maps and the text register before the column deletes
// them, so none of these keeps a freed pointer. The badge pointers are cleared too, since Process
// tests them at each call.
void CGuildInfoScreen::ClearTabs()
{
    for (const auto &[name, button] : m_mTabButtons)
    {
        (void)name;
        RemoveButton(button);
    }
    m_mTabButtons.clear();
    m_mTabHighlights.clear();
    UnregisterText("requests");
    for (const std::string &name : m_tabNames)
        UnregisterText(name);
    m_tabNames.clear();
    m_tabYs.clear();
    m_pRequestsBadge = nullptr;
    m_pRequestsCount = nullptr;
    if (m_pTabColumn != nullptr)
        m_pTabColumn->DeleteChildren();
}

// Builds the column anew: for a non-member the status box and perhaps the minimum badge, then the
// tabs. The caller decides membership and application, as Refresh may know more than the history
// does.
void CGuildInfoScreen::BuildTabs(std::int32_t permissions, bool member, bool applied)
{
    ++m_tabRebuilds;
    ClearTabs();
    // Hidden at once and popped in at the end, so the new column enters with its animation instead
    // of changing in view.
    if (m_pTabGroup != nullptr)
        m_pTabGroup->SetState(ePoppingState_Hidden);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool memberView = member && !applied;
    const std::string &badge = m_guildInfo.sCustomData.sMinBadge.id;
    if (!memberView)
    {
        const tInfoLayoutRegion area8 = m_mLayout[8];
        const auto statusBox = [this, &area8](float y) {
            CNineSlice *frame =
                CreateNineSliceFrame(m_pTextureManager, kInfoLobbySheet, "recess_blue", 0.0f, 0.0f, area8[2], area8[3]);
            frame->SetPosition(area8[0] + area8[2] * 0.5f, y);
            m_pTabColumn->AddChild(frame);
            return frame;
        };
        CNineSlice *status = statusBox(15.0f);
        CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *m_pTabColumn, kInfoTitleFont,
                                                       NGuildInfo::StatusBoxText(m_guildInfo.bFull, m_guildInfo.eStatus),
                                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                                       status->GetPosition().x, 15.0f - 3.0f);
        text->SetScale(0.8f, 0.8f);
        RegisterText("status", text);
        if (!badge.empty() && badge != kInfoNoBadge)
        {
            CNineSlice *badgeBox = statusBox(55.94f);
            const float x = badgeBox->GetPosition().x;
            CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *m_pTabColumn, kInfoTitleFont,
                                                            "MINIMUM\nBADGE", SPRITE_ALIGNMENT_CENTRE,
                                                            SPRITE_ALIGNMENT_CENTRE, x - 15.0f, 55.94f);
            label->SetScale(0.7f, 0.7f);
            if (CBasePositionableObject *shown = NBadges::GetBadgeDisplayObj(
                    m_guildInfo.sCustomData.sMinBadge, m_pSystemPointers, nullptr, 2, 1, "", false))
            {
                shown->SetScale(1.1f, 1.1f);
                shown->SetPosition(x + 31.0f, 55.94f);
                m_pTabColumn->AddChild(shown);
            }
        }
    }
    NGuildInfo::STabCase c;
    c.member = member;
    c.applied = applied;
    c.full = m_guildInfo.bFull;
    c.status = m_guildInfo.eStatus;
    c.chatConsent = profile != nullptr && profile->IsChatEnabled();
    c.permissions = permissions;
    c.fromGuildList = m_fromGuildList;
    float y = NGuildInfo::FirstTabY(memberView, badge);
    // The first tab's position comes from FirstTabY and the step is added after each. An open clan
    // without a minimum badge shows "Join" at 63 and, if the popup was not opened from the list,
    // "GuildList" at 109. The names and positions are also kept in two lists of equal order.
    for (const NGuildInfo::STab &tab : NGuildInfo::TabsFor(c))
    {
        CSpriteChangeButton *button = AddTab(tab.name, tab.label, kInfoSheet, tab.icon, kInfoSheet, "clans_side_button",
                                             kInfoClansFolder, 0.0f, y, "clans_side_button_highlight.json");
        m_tabNames.push_back(tab.name);
        m_tabYs.push_back(y);
        if (tab.name == kInfoManageTab)
        {
            // The badge with the number of waiting requests hangs on the manage tab and starts
            // hidden; Process fills it. The count is scaled by 2 within a badge scaled by 0.5, so
            // the text comes out at its normal size.
            m_pRequestsBadge =
                new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kInfoLobbySheet, "notification_circle")
                                                         : nullptr);
            m_pRequestsBadge->SetScale(0.5f, 0.5f);
            m_pRequestsBadge->SetPosition(-42.0f, -16.0f);
            m_pRequestsBadge->SetShown(false);
            button->AddChild(m_pRequestsBadge);
            m_pRequestsCount = PopupParts::MakeText(m_pFontManager, kInfoCountFont, "", SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE);
            m_pRequestsCount->SetScale(2.0f, 2.0f);
            m_pRequestsBadge->AddChild(m_pRequestsCount);
            RegisterText("requests", m_pRequestsCount);
        }
        y += kInfoTabStep;
    }
    // Keep the column on the screen: it shrinks when its tabs would pass the lower frame.
    const float bottom = m_mLayout[9][1] - (m_mLayout[0][1] + kInfoTabColumnY);
    // After the loop y is one step past the last tab, so this is the last centre plus half a step.
    // Six member tabs end the loop at 17 + 276 = 293, giving 270. On a screen 320 high the lower
    // frame is at 272 and the column starts at 118, which leaves 154: the scale is 154 / 270,
    // about 0.57. With enough room it stays at 1.
    const float needed = y - kInfoTabStep + 23.0f;
    const float scale = needed > bottom && needed > 0.0f ? bottom / needed : 1.0f;
    m_pTabColumn->SetScale(scale, scale);
    // The open tab keeps its look.
    if (CSpriteChangeButton *open = GetTabButton(GetOpenTabName()))
    {
        // The buttons are new and enabled, so the one for the open tab is disabled again and its
        // highlight shown; otherwise a rebuild would make the open tab look closed.
        open->SetDisabled(true);
        if (CBasePositionableObject *highlight = GetTabHighlight(GetOpenTabName()))
            highlight->SetShown(true);
    }
    if (m_pTabGroup != nullptr)
        m_pTabGroup->PopIn();
}

void CGuildInfoScreen::ChooseTab(std::int32_t permissions, bool member)
{
    (void)member;
    // A tab waiting to open is judged before the open one, because it is about to take its place.
    // If the permissions still cover what it requires, the choice of the player is kept over a
    // refresh.
    CBaseScreen *current = m_pPendingTabScreen != nullptr ? m_pPendingTabScreen : m_pOpenTabScreen;
    if (auto *tab = dynamic_cast<CGuildInfoSubScreen *>(current))
        if (NGuildInfo::KeepsTab(permissions, tab->GetRequiredPermissions()))
            return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    const std::string fallback = NGuildInfo::DefaultTab(permissions, profile != nullptr && profile->IsChatEnabled(),
                                                        chat != nullptr && chat->IsAvailable());
    // A tab already on its way is not replaced. After the call, a pending tab means the change is
    // under way and nothing more is needed.
    if (m_pPendingTab == nullptr)
        OpenTab(fallback);
    if (m_pPendingTab != nullptr)
        return;
    // No tab of that name can be made yet: the open one leaves anyway and the defaults show.
    if (m_pOpenTab != nullptr)
    {
        // The open tab requires permissions the player no longer has, so it must go even without a
        // successor. Its button is enabled again, and the default groups are brought back in place
        // of the ones the tab had chosen.
        m_pOpenTab->Leave();
        if (CSpriteChangeButton *button = GetTabButton(GetOpenTabName()))
            button->SetDisabled(false);
    }
    ShowTabElements(0, false);
}

// Brings the groups to the wanted state. One that is still popping in counts as shown, so repeated
// calls do not restart its animation, while one on its way out is popped in again if wanted.
void CGuildInfoScreen::ShowTabElements(int mask, bool exclusive)
{
    for (auto &[key, group] : m_mElementGroups)
    {
        if (group == nullptr)
            continue;
        const bool wanted = NGuildInfo::ShowsGroup(key, mask, exclusive);
        const std::int32_t state = group->GetState();
        const bool shown = state == ePoppingState_Shown || state == ePoppingState_PoppingIn;
        if (wanted && !shown)
            group->PopIn();
        else if (!wanted && shown)
            group->PopOut();
    }
}

std::unique_ptr<SGenericInfoSubScreenData> CGuildInfoScreen::MakeTabData()
{
    auto data = std::make_unique<SGuildInfoSubScreenData>();
    // The tab gets a pointer, not a copy, chosen at the moment it is opened: the other clan's
    // record while one is on view, otherwise the popup's own. The view mode must therefore be
    // right before a tab is opened.
    data->pGuildInfo = m_viewMode == 1 ? &m_remoteGuildInfo : &m_guildInfo;
    data->pMigrated = &m_migrated;
    data->pMigrationCode = &m_migrationCode;
    data->bCanMigrate = m_canMigrate;
    data->pContainer = m_pPageRoot;
    data->pUpperPanel = m_pPlayerBox;
    data->pLowerFrame = m_pLowerFrame;
    data->vOverlayObjects = vDrawObjects;
    return data;
}

void CGuildInfoScreen::OpenPendingTab()
{
    CGenericInfoScreen::OpenPendingTab();
}

// The hint replaces a blank motto on the screen alone; the record keeps its blank text, so the
// hint is never sent as a motto from here.
void CGuildInfoScreen::SetDisplayText(CTextObject *text, const std::string &line)
{
    CGenericInfoScreen::SetDisplayText(text, line);
    if (text != nullptr && NGuildInfo::IsBlank(line))
        text->SetText(kInfoMottoHint);
}

// Shows the text as it is typed, filtered against the font it is drawn in. Nothing is stored until
// TextAccepted, so TextCancelled just has to write the record's motto back.
void CGuildInfoScreen::TextChanged(const std::string &text)
{
    boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont("verodizu_24_black_stroke") : nullptr;
    SetDisplayText(m_pMottoText, CTextInputScreen::FilterText(text, font.get(), {}));
}

void CGuildInfoScreen::TextCancelled()
{
    SetDisplayText(m_pMottoText, m_guildInfo.sCustomData.sTagline);
}

// Sends a new motto. Profanity is refused with the old motto put back; an unchanged text or an
// update still running ends quietly. Otherwise the new motto goes into the record at once, and
// MottoFailed restores the old one if the server refuses.
void CGuildInfoScreen::TextAccepted()
{
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    if (CProfanityFilter::ContainsProfanity(filter, m_sTextLine))
    {
        ShowAlert("Invalid Motto", "This clan motto is not allowed.", "");
        SetDisplayText(m_pMottoText, m_guildInfo.sCustomData.sTagline);
        return;
    }
    if (m_mottoUpdate.IsBusy() || m_sTextLine == m_guildInfo.sCustomData.sTagline)
        return;
    // The record may be a poll old: the clan is fetched as it is now and only its motto changes.
    m_previousMotto = m_guildInfo.sCustomData.sTagline;
    const std::string motto = m_sTextLine;
    m_guildInfo.sCustomData.sTagline = motto;
    ShowLoading(true, true, "Saving...");
    // The first function is applied to the freshly fetched clan and changes the motto alone; it
    // holds its own copy of the text, as the entry line may change before it runs. The second
    // takes the answer. HandleInput ignores input while the update is busy.
    m_mottoUpdate.Start(
        m_pEventManager, m_pApp != nullptr && m_pApp->GetConnectivity() != 0, m_pFileIO, m_guildInfo.sGuildID,
        [motto](NGuild::SGuildInfo &fresh) { fresh.sCustomData.sTagline = motto; },
        [this](const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent) {
            if (!result.bSuccess)
            {
                MottoFailed(result.eError);
                return;
            }
            ShowLoading(false, false, "");
            // What the clan holds now: the motto and what other officers set meanwhile (shown at the next refresh).
            m_guildInfo.sCustomData = sent.sCustomData;
            m_guildInfo.eStatus = sent.eStatus;
            // Just the motto is copied into the displayed record. A symbol another officer changed
            // meanwhile still differs from the displayed one, so the next Refresh notices it and
            // redraws.
            m_displayedGuildInfo.sCustomData.sTagline = sent.sCustomData.sTagline;
        });
}

void CGuildInfoScreen::MottoFailed(NGuild::EError::Enum error)
{
    ShowLoading(false, false, "");
    m_guildInfo.sCustomData.sTagline = m_previousMotto;
    SetDisplayText(m_pMottoText, m_previousMotto);
    ShowGuildError("Unable to update the clan motto.", error, "");
}

// Starts the closing. A tab that was still waiting to open is deleted here and its two pointers
// cleared, so it cannot open in a popup that is leaving.
void CGuildInfoScreen::ClosePopup()
{
    SetPopupState(ePopup_Closing);
    if (m_pPendingTabScreen != nullptr)
    {
        delete m_pPendingTabScreen;
        m_pPendingTabScreen = nullptr;
        m_pPendingTab = nullptr;
    }
}

// The list is added to this popup's parent, not to the popup, so it stays when the popup closes.
// Null without a parent or when the screen cannot be made.
CBaseScreen *CGuildInfoScreen::OpenGuildList()
{
    CBaseScreen *parent = GetParent();
    if (parent == nullptr)
        return nullptr;
    CZorbsBaseScreen *screen = GetScreenForParadigm(kInfoListScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen != nullptr)
        parent->AddScreen(screen, nullptr, 0, kChildPriority);
    return screen;
}

bool CGuildInfoScreen::HasChildNamed(const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(), [this](const std::string &name) { return FindChildScreen(name) != nullptr; });
}

// Decides by the button's name, and the order of the tests matters. The full "ConfirmYes_" names
// come before the general test for "Confirm", which swallows the remaining answers, and the last
// branch takes any other name as a tab to open. A new button that is not a tab needs a branch
// before it.
void CGuildInfoScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == "Motto_Edit")
    {
        if ((LocalPermissions() & kSymbolEditBit) != 0)
            OpenTextInput();
    }
    else if (name == "Motto_Send")
        TextAccepted();
    else if (name == "Back")
        HandleBackButton();
    else if (name == "Options")
    {
        if (m_canMigrate && m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
            m_pSystemPointers->m_pProfile->MarkFeatureSeen(kInfoMigrationFeature);
        OpenOptions();
    }
    else if (name == "Join" || name == "Apply")
        StartJoin(name == "Apply");
    else if (name == "Pending")
        AskCancelPending();
    else if (name == "ConfirmYes_Join" || name == "ConfirmYes_Apply")
        ShowLoading(true, true, name == "ConfirmYes_Join" ? "Joining clan..." : "Applying to clan...");
    else if (name == "ConfirmYes_CancelPending")
    {
        ShowLoading(true, true, "Canceling request to join the clan...");
        // Subscribed before the request goes out, since the answer may arrive within the call
        // itself.
        CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
        NGuild::LeaveGuild(m_pEventManager, m_pApp != nullptr && m_pApp->GetConnectivity() != 0, m_guildInfo.sGuildID,
                           false);
    }
    else if (name == "Symbol")
    {
        // The creator edits this popup's record in place and reports a kept change by the modified event.
        SGuildSymbolCreatorData data(&m_guildInfo, &m_migrated, &m_migrationCode, nullptr, nullptr, 1);
        if (FindChildScreen(CGuildSymbolCreatorScreen::kName) == nullptr)
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(CGuildSymbolCreatorScreen::kName,
                                                                GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                AddScreen(screen, &data, 0, kOptionsPriority);
    }
    else if (name == "GuildShopScreen")
    {
        if (auto *menu = dynamic_cast<CMainMenuScreen *>(m_pScreenManager != nullptr
                                                             ? m_pScreenManager->FindChildScreen(CMainMenuScreen::kName)
                                                             : nullptr))
        {
            menu->OpenStoreWithCategory({1024, 0, 0}, kName);
            ClosePopup();
        }
    }
    else if (name == "GuildList")
    {
        OpenGuildList();
        ClosePopup();
    }
    else if (name.find("AlertOk") != std::string::npos)
    {
        // An alert's OK closes the popup just with the "_Close" suffix. The other alerts are
        // dismissed and the popup stays.
        if (name == "AlertOk_Close")
            ClosePopup();
    }
    else if (name.find("Confirm") != std::string::npos)
        return;
    else if (name == kInfoChatTab && !NGuild::SSettings::ChatEnabled)
        ShowGuildError("Sorry! The chat service is currently unavailable.", NGuild::EError::ERR_GUILD_NO_ERROR, "");
    else
        OpenTab(name);
}

// The rfind with position 0 tests for a name that begins with "Confirm". Such a press skips the
// base's handling and is acted on at once; the rest go to the base class.
void CGuildInfoScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // A confirmation's answer is acted on before its action runs: the loading panel shows before the call.
    if (button != nullptr && button->GetName().rfind("Confirm", 0) == 0)
    {
        HandleButton(button);
        return;
    }
    CGenericInfoScreen::ButtonPressed(button, info);
}

std::int64_t CGuildInfoScreen::GetLastJoinMS()
{
    return s_lastJoinMS;
}

void CGuildInfoScreen::SetLastJoinMS(std::int64_t ms)
{
    s_lastJoinMS = ms;
}

// Zero without a profile; otherwise the profile's server time, which s_lastJoinMS is also recorded
// in, so the two can be compared.
std::int64_t CGuildInfoScreen::NowMS() const
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? profile->ServerNowMS() : 0;
}

std::string CGuildInfoScreen::CensoredName(const std::string &name) const
{
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    return CProfanityFilter::GetCensored(filter, name);
}

// Fills the places in the pattern in the order of the texts. The localisation is used when there
// is one, and the plain formatter otherwise.
std::string CGuildInfoScreen::Fill(const std::string &pattern, const std::vector<std::string> &texts) const
{
    std::vector<LocFormat::SArgument> args(texts.begin(), texts.end());
    return m_pLoc != nullptr ? m_pLoc->FormatChecked("", pattern, args) : LocFormat::FormatArguments(pattern, args);
}

// Saves to file, with an upload requested first if asked. Joining and leaving ask for it; the
// corrections ProcessGuildInfo makes to the history after a fetch are saved locally.
void CGuildInfoScreen::SaveProfile(bool upload)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    if (upload)
        profile->RequestUpload(kInfoUploadLevel);
    if (m_pFileIO != nullptr)
        profile->Save(m_pFileIO, nullptr);
}

void CGuildInfoScreen::OpenOptions()
{
    if (FindChildScreen(kInfoOptionsScreen) != nullptr)
        return;
    // A local object, handed over by address while the screen is being added. The pointers inside
    // refer to members of this popup, so the options work on the same record as the popup.
    SGuildInfoSubScreenData data;
    data.pGuildInfo = &m_guildInfo;
    data.pMigrated = &m_migrated;
    data.pMigrationCode = &m_migrationCode;
    data.bCanMigrate = m_canMigrate;
    // The loading panel stays above the options.
    data.vOverlayObjects = {m_pDarkLayer, m_pHeaderText};
    // The leave the options send answers here too, possibly within the call.
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(kInfoOptionsScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &data, 0, kOptionsPriority);
}

// Checks what can be known without the server, then asks the player. Nothing is sent here: the
// question holds an action that sends the join on yes, and the result event does the rest. A
// question already open is not asked twice.
void CGuildInfoScreen::StartJoin(bool apply)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    NGuildMembership::SJoinCase c;
    c.guildID = m_guildInfo.sGuildID;
    c.minBadge = m_guildInfo.sCustomData.sMinBadge;
    c.nowMS = NowMS();
    c.lastJoinMS = s_lastJoinMS;
    c.kickTimeoutMS = static_cast<std::int64_t>(NGuild::SSettings::KickGuildTimeoutMS);
    c.joinTimeoutMS = static_cast<std::int64_t>(NGuild::SSettings::JoinGuildTimeoutMS);
    // The check looks at the history, the owned badges, the minimum badge and the two timeouts.
    // The result gives the player a reason before any request is made.
    const NGuildMembership::EJoinCheck check = NGuildMembership::CheckJoin(c, profile->GetGuildHistory(), profile->GetBadges());
    if (check != NGuildMembership::EJoinCheck::Ok)
    {
        ShowGuildError(NGuildMembership::CheckText(check, apply), NGuild::EError::ERR_GUILD_NO_ERROR, "");
        return;
    }
    const std::deque<SGuildMembership> &history = profile->GetGuildHistory();
    // The newest entry may be an open request to another clan. Its name then goes into the
    // question, so the player sees which request is concerned before saying yes.
    const bool pending = !history.empty() && history.front().pending && history.front().leaveMS == 0;
    const std::string text = NGuildMembership::JoinConfirmation(apply, CensoredName(m_guildInfo.sGuildName),
                                                                pending ? CensoredName(history.front().name) : "");
    SConfirmationScreenData question(this, new CJoinGuildAction(m_guildInfo.sGuildID, m_pEventManager,
                                                                m_pApp != nullptr && m_pApp->GetConnectivity() != 0),
                                     "JOIN", text);
    // The suffix ends up in the answer's button name: "_Join" gives "ConfirmYes_Join", by which
    // HandleButton picks the loading text.
    question.sButtonNameSuffix = apply ? "_Apply" : "_Join";
    // Listening before the question: its yes sends the join, whose refusal answers within the call.
    CObserver<NGuild::CJoinGuildResultEvent>::Subscribe(m_pEventManager);
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &question, 0, kChildPriority);
}

// Unlike the join question this one carries no action. HandleButton sends the withdrawal itself
// when "ConfirmYes_CancelPending" arrives, so the suffix here and the name there must match.
void CGuildInfoScreen::AskCancelPending()
{
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    SConfirmationScreenData question(
        this, nullptr, "DELETE REQUEST",
        Fill("You have a pending request to join \"%s\".\n\nWould you like to delete your request?",
             {CensoredName(m_guildInfo.sGuildName)}));
    question.sButtonNameSuffix = "_CancelPending";
    question.sYesText = "DELETE";
    question.sNoText = "KEEP";
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &question, 0, kChildPriority);
}

// Records a change of the player's standing, from the old to the new permissions. Joining passes 0
// as the old value and leaving passes 0 as the new one. It reads the clan from m_guildInfo, so it
// has to run before a fetch replaces that record.
void CGuildInfoScreen::LogMemberChange(std::int32_t oldPermissions, std::int32_t newPermissions, std::uint64_t medallions)
{
    NGuildMembership::SMemberChange change;
    change.clanID = m_guildInfo.sGuildID;
    change.status = m_guildInfo.eStatus;
    change.memberCount = static_cast<std::uint64_t>(m_guildInfo.iNumMembers);
    change.memberID = LocalUserID();
    change.oldPermissions = oldPermissions;
    change.newPermissions = newPermissions;
    change.medallions = medallions;
    AnalyticsEventBuilder record("clanMemberChange");
    for (const auto &[key, value] : NGuildMembership::MemberChangeParameters(change))
        record.AddAnalyticsString(key, value);
    QFAnalytics::Instance()->LogEvent(record, true, 0, 2);
}

// Takes the answer to a join or an application. On success the history gets a new entry, is saved
// with an upload, the chat is reloaded for this clan and the record is fetched anew; the tabs then
// change through the normal refresh.
void CGuildInfoScreen::HandleEvent(NGuild::CJoinGuildResultEvent *event, bool &stop)
{
    (void)stop;
    // One answer per request: the observer is dropped first, and StartJoin sets it again for the
    // next question.
    CObserver<NGuild::CJoinGuildResultEvent>::Subscribe(nullptr);
    ShowLoading(false, false, "Loading...");
    const std::string name = CensoredName(m_guildInfo.sGuildName);
    const auto failed = [&](NGuild::EError::Enum error) {
        ShowGuildError(Fill("Unable to %s clan \"%s\".", {m_guildInfo.eStatus == NGuild::EStatus::OPEN ? "join" : "apply to", name}),
                       error, "");
    };
    if (!event->bSuccess)
    {
        failed(event->eError);
        return;
    }
    // Recorded as soon as the server reports success, before the granted status is examined, so
    // the join timeout also runs after an answer that is then treated as a failure.
    s_lastJoinMS = NowMS();
    const std::int32_t granted = event->iJoinStatus;
    // The status is a set of bits, but a negative one is an error. It must be ruled out first,
    // because a number such as -1 has all its bits set and would pass for both PENDING and MEMBER.
    // A status of 0, or one with neither bit, is handled as a failure below.
    const bool applied = granted >= 0 && (granted & NGuild::EPermissions::PENDING) != 0;
    if (!applied && (granted < 0 || (granted & NGuild::EPermissions::MEMBER) == 0))
    {
        QXAssert(false, LocFormat::FormatArguments("Failed to join clan: %s", {NGuild::ErrorCodeToString(event->eError)}).c_str());
        failed(event->eError);
        return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    LogMemberChange(0, granted, profile != nullptr ? profile->GetMedallions() : 0);
    if (profile != nullptr)
        profile->AddGuildMembership(m_guildInfo.sGuildID, m_guildInfo.sGuildName, applied);
    SaveProfile(true);
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    if (chat != nullptr)
        chat->Reload(m_guildInfo.sGuildID, LocalUserID());
    if (applied)
        ShowAlert("PENDING APPLICATION",
                  Fill("You have applied to join \"%s\".\nPlease check back later to see if you have been accepted.", {name}), "");
    else
    {
        ShowAlert("WELCOME", Fill(kInfoWelcomeText, {name}), "");
        if (m_fromGuildList)
        {
            // Back now goes home: the clan list is behind the player.
            m_fromGuildList = false;
            SetBackImage(kInfoHomeFile);
        }
        if (!SendChatMessage(chat, CChatMessage::ePositiveAnnounce, profile != nullptr ? profile->GetDisplayName() : std::string(),
                             m_pLoc != nullptr ? m_pLoc->GetText(146) : std::string(),
                             static_cast<NGuild::EPermissions::Enum>(granted)))
            QX_PRINT("Couldn't send chat message, Chat System is NULL");
    }
    // Shown over the alert's popup while the new record is on its way; Refresh hides it. The
    // displayed record is reset, so the tabs are rebuilt for the new standing.
    ShowLoading(true, true, "Refreshing clan...");
    FetchGuildInfo(true, false);
}

// Answers two requests: a member's leave sent from the options, and the withdrawal of an
// application. The event does not tell them apart here; the newest history entry does.
void CGuildInfoScreen::HandleEvent(NGuild::CLeaveGuildResultEvent *event, bool &stop)
{
    (void)stop;
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(nullptr);
    ShowLoading(false, false, "Loading...");
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string name = CensoredName(m_guildInfo.sGuildName);
    // Read before EndGuildMembership below changes the history, and used for the texts as well as
    // for the choice of what follows.
    const bool cancel = profile != nullptr && !profile->GetGuildHistory().empty() && profile->GetGuildHistory().front().pending;
    if (!event->bSuccess)
    {
        ShowGuildError(cancel ? "Unable to cancel pending request." : "Unable to leave clan.", event->eError, "");
        return;
    }
    const NGuild::SGuildMemberInfo *me = NGuild::FindMember(LocalUserID(), m_guildInfo);
    // A player missing from the record is logged as having been a plain member.
    const std::int32_t old = me != nullptr ? me->ePermissions : NGuild::EPermissions::MEMBER;
    LogMemberChange(old, 0, NGuildMembership::LeaveMedallions(me, profile != nullptr ? profile->GetMedallions() : 0));
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    // The farewell goes out before the chat is shut down below; afterwards there would be no
    // connection to send it on.
    if (!SendChatMessage(chat, CChatMessage::eNeutralAnnounce, profile != nullptr ? profile->GetDisplayName() : std::string(),
                         m_pLoc != nullptr ? m_pLoc->GetText(152) : std::string(), static_cast<NGuild::EPermissions::Enum>(old)))
        QX_PRINT("Couldn't send chat message, Chat System is NULL");
    if (profile != nullptr)
        profile->EndGuildMembership(m_guildInfo.sGuildID, false);
    SaveProfile(true);
    if (chat != nullptr)
        chat->Shutdown();
    const std::string title = cancel ? "CANCELED REQUEST" : "LEFT CLAN";
    const std::string text = cancel ? Fill("You have canceled your request to join %s", {name}) : Fill("You have left %s", {name});
    // An application withdrawn leaves the clan as it was: only the last member's leave ends it.
    if (cancel || m_guildInfo.iNumMembers > 1)
    {
        ShowAlert(title, text, "");
        ShowLoading(true, true, "Refreshing clan...");
        // Keeps the present record as the displayed one, so the refresh compares against what the
        // player saw before leaving.
        FetchGuildInfo(false, false);
        return;
    }
    // The alert goes over the clan list: a child of this popup would close with it.
    CBaseScreen *list = OpenGuildList();
    SAlertScreenData alert(nullptr, title, text);
    if (list != nullptr)
        if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            list->AddScreen(screen, &alert, 0, kAlertPriority);
    ClosePopup();
}

// Finds out why the server's record no longer lists the player. The newest entry is copied before
// the sync starts, since the sync may repair the history, and the copy is what the result is later
// compared with.
void CGuildInfoScreen::VerifyGuildStatus()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_syncTask || profile == nullptr || profile->GetGuildHistory().empty())
        return;
    ShowLoading(true, true, "Verifying clan status...");
    m_savedHistoryEntry = profile->GetGuildHistory().front();
    StartSync(true);
}

// With verify the sync is made for the player, who gets alerts about its result. Without it the
// sync is a quiet repair: the saved entry is emptied, so no earlier clan is compared, and errors
// are not shown.
void CGuildInfoScreen::StartSync(bool verify)
{
    if (m_syncTask)
        return;
    if (!verify)
        m_savedHistoryEntry = SGuildMembership();
    m_syncAlerts = verify;
    m_syncTask = std::make_shared<NGuild::CSyncLocalGuildState>(m_pSystemPointers, LocalUserID());
    m_syncTask->Start();
}

// Takes up a finished sync. The member is cleared first so that the fetch at the end is not held
// back and a new sync can start, while the local pointer keeps the task alive, because the clan
// below is a reference into it.
void CGuildInfoScreen::ProcessLocalGuildState()
{
    const std::shared_ptr<NGuild::CSyncLocalGuildState> task = m_syncTask;
    m_syncTask.reset();
    if (m_syncAlerts)
        ShowLoading(false, false, "Loading...");
    if (task->GetStatusError() != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        if (m_syncAlerts)
            ShowGuildError("There was a problem getting Clan data.", NGuild::EError::ERR_GUILD_BAD_RESPONSE, "_Close");
        return;
    }
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    if (!task->IsInGuild())
    {
        // The saved entry decides what the player is told. An empty title means there is nothing
        // to tell, and the popup is left as it is.
        const NGuildMembership::SVerifyAlert alert = NGuildMembership::NotInClanAlert(m_savedHistoryEntry);
        if (alert.title.empty())
            return;
        if (chat != nullptr)
            chat->Shutdown();
        ShowAlert(alert.title, alert.text, "");
        // An empty displayed record makes Refresh build the column for a player who is no longer
        // in the clan. The event goes out before it, as in ProcessGuildInfo.
        m_displayedGuildInfo = NGuild::SGuildInfo();
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoUpdatedEvent(&m_displayedGuildInfo, &m_guildInfo));
        Refresh();
        return;
    }
    if (task->GetMembersError() != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        if (m_syncAlerts)
            ShowGuildError("There was a problem getting Clan data.", NGuild::EError::ERR_GUILD_BAD_RESPONSE, "_Close");
        return;
    }
    const NGuild::SGuildInfo &clan = task->GetGuildInfo();
    // The server confirms a clan. If it is the saved one, and the entry was pending while the
    // player no longer is, the application has been accepted. If the saved entry names another
    // clan, the popup switches: with "A" saved and "B" answered, the next fetch asks for "B". An
    // empty saved entry, as in a quiet repair, changes nothing.
    if (m_savedHistoryEntry.id == clan.sGuildID)
    {
        if (m_savedHistoryEntry.pending && NGuild::MemberPermissions(LocalUserID(), clan) != NGuild::EPermissions::PENDING)
            ShowAlert("WELCOME", Fill(kInfoWelcomeText, {CensoredName(clan.sGuildName)}), "");
    }
    else if (!m_savedHistoryEntry.id.empty())
        m_guildInfo.sGuildID = clan.sGuildID;
    if (chat != nullptr)
        chat->Reload(clan.sGuildID, LocalUserID());
    // Tells ProcessGuildInfo that this fetch follows a sync, so a membership still missing from
    // the history does not start another one.
    m_fetchAfterSync = true;
    FetchGuildInfo(true, true);
}

// True means the press was used. Nothing is done while a tab is opening, the loading line is up,
// the popup is closing, or a child screen of the tab or the motto entry is open. With another clan
// on view Back returns to the top clans; otherwise the popup closes, after opening the clan list
// again if it came from there.
bool CGuildInfoScreen::HandleBackButton()
{
    if (m_pPendingTab != nullptr || (m_pHeaderText != nullptr && m_pHeaderText->IsShown()) ||
        GetPopupState() == ePopup_Closing)
        return false;
    if (m_viewMode == 1)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new NGuild::CRemoteGuildClosedEvent());
        OpenTab(kInfoLeaderboardsTab);
        // Taken: passed on, the menu behind asked whether to leave the game.
        return true;
    }
    if (auto *tab = dynamic_cast<CGuildInfoSubScreen *>(m_pOpenTabScreen))
        if (HasChildNamed(tab->GetChildScreenNames()))
            return false;
    if (FindChildScreen(CTextInputScreen::kName) != nullptr)
        return false;
    if (m_fromGuildList)
        OpenGuildList();
    ClosePopup();
    return true;
}

void CGuildInfoScreen::Process(const GameTime &time)
{
    CGenericInfoScreen::Process(time);
    if (!m_hasData)
        return;
    // A requested refresh waits until the loading line is gone, so it does not cut into an
    // operation the player is waiting for.
    if (m_refreshPending && (m_pHeaderText == nullptr || !m_pHeaderText->IsShown()))
        FetchGuildInfo(false, false);
    m_pollCountdown -= time.elapsed;
    if (m_pollCountdown < 0.0)
    {
        // Restarted here as well as in FetchGuildInfo, because the fetch can be put off for a
        // while; without this the event would be sent at each call until then. The poll goes out
        // as an event, which this popup also receives and notes in m_refreshPending.
        m_pollCountdown = static_cast<double>(NGuild::SSettings::InfoPollMS) / 1000.0;
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    }
    if (m_fetchTask && m_fetchTask->Update())
    {
        // Released before the result is handled, so a fetch asked for during the handling is not
        // turned away as already running.
        m_fetchTask.reset();
        ProcessGuildInfo();
    }
    if (m_syncTask && m_syncTask->Update())
        ProcessLocalGuildState();
    if (m_pRequestsBadge != nullptr)
    {
        // Counted from the record at each call, so the number follows edits a tab makes in place
        // without waiting for a rebuild. With none waiting the badge is hidden.
        const std::size_t pending = NGuildInfo::CountPending(m_guildInfo);
        if (pending > 0 && m_pRequestsCount != nullptr)
            m_pRequestsCount->SetText(m_pLoc != nullptr ? m_pLoc->FormatChecked("", "%lu", {LocFormat::SArgument::Unsigned(pending)})
                                                        : std::to_string(pending));
        m_pRequestsBadge->SetShown(pending > 0);
    }
}

// While a motto is being saved the popup takes no input, so the record cannot be edited between
// the request and its answer.
void CGuildInfoScreen::HandleInput(const GameTime &time)
{
    if (m_mottoUpdate.IsBusy())
        return;
    CGenericInfoScreen::HandleInput(time);
}

void CGuildInfoScreen::Draw()
{
    CGenericInfoScreen::Draw();
    // The base draws the loading line only while no tab is open; a tab loads under it too.
    if (m_pOpenTab != nullptr && m_pHeaderText != nullptr && m_pHeaderText->IsShown())
        m_pHeaderText->Render(true);
}

// Sent after the record has been edited in place, as by the symbol creator. The displayed record
// is a separate copy, so Refresh still sees the difference.
void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildInfoModifiedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    Refresh();
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildSpinnerEvent *event, bool &stop)
{
    (void)stop;
    ShowLoading(event->bShow, true, event->sText);
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildErrorEvent *event, bool &stop)
{
    (void)stop;
    // The options popup stands in front of this one: its errors open over it, where OK can be reached.
    auto *options = dynamic_cast<CPopupScreenBase *>(FindChildScreen(kInfoOptionsScreen));
    // The cast of a missing child gives null, which together with a closing options popup leads to
    // the alert over this popup.
    if (options == nullptr || options->GetPopupState() == ePopup_Closing)
    {
        ShowGuildError(event->sMessage, event->eError, event->sAlertID);
        return;
    }
    SAlertScreenData alert(this, "ERROR OCCURRED", event->sMessage + "\n\n" + NGuild::ErrorCodeToMessage(event->eError));
    // The popup is the alert's delegate even when the alert stands over the options, so "_Close"
    // still arrives in this HandleButton and closes the popup.
    alert.sButtonNameSuffix = event->sAlertID;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        options->AddScreen(screen, &alert, 0, kAlertPriority);
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildInfoInvalidatedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // Just noted: Process starts the fetch when nothing is in the way, and several of these events
    // before then lead to a single fetch.
    m_refreshPending = true;
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildSelectedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // From here on Refresh leaves the header alone, so a poll of the player's own clan cannot
    // write over the other clan while it is loading or on view.
    m_viewMode = 1;
    ShowLoading(true, true, "Loading...");
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildLoadedEvent *event, bool &stop)
{
    (void)stop;
    // A copy kept apart from the player's own record, which stays untouched and is shown again
    // when the view is closed.
    m_remoteGuildInfo = event->sGuildInfo;
    // A disbanded clan is not shown: the view is closed and the top clans are opened again, and
    // the header keeps the player's own clan.
    if (m_remoteGuildInfo.eStatus == NGuild::EStatus::DISBANDED)
    {
        ShowGuildError(m_pLoc != nullptr ? m_pLoc->GetText(145) : std::string(), NGuild::EError::ERR_GUILD_BAD_RESPONSE, "");
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new NGuild::CRemoteGuildClosedEvent());
        OpenTab(kInfoLeaderboardsTab);
        return;
    }
    // The tabs, symbol, motto and options act on the player's own clan, so all of them are
    // disabled while another clan is on view. The header is then written directly, since Refresh
    // does nothing in this mode.
    for (const auto &[name, button] : m_mTabButtons)
    {
        (void)name;
        button->SetDisabled(true);
    }
    m_pSymbolButton->SetDisabled(true);
    m_pMottoButton->SetDisabled(true);
    m_pOptionsButton->SetDisabled(true);
    if (m_pTextureManager != nullptr)
        m_pOptionsButton->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kInfoSheet, "clans_settings_icon_greyed"), true);
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    ShowSymbol(m_remoteGuildInfo.sCustomData.sSymbol);
    m_pNameText->SetText(CProfanityFilter::GetCensored(filter, m_remoteGuildInfo.sGuildName));
    ResizeBanner();
    m_pMemberCountText->SetText(std::to_string(m_remoteGuildInfo.iNumMembers));
    m_pScoreDisplay->SetValue(m_remoteGuildInfo.iScore);
    const NGuild::SGuildMemberInfo *owner = NGuild::FindMember(m_remoteGuildInfo.sOwnerID, m_remoteGuildInfo);
    m_pOwnerText->SetText(owner != nullptr ? CProfanityFilter::GetCensored(filter, owner->sStats.Name) : std::string());
    SetDisplayText(m_pMottoText, m_remoteGuildInfo.sCustomData.sTagline);
    // Back leads to the top clans.
    SetBackImage(kInfoBackFile);
    ShowLoading(false, false, "");
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildClosedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // The event can arrive when no other clan is on view; there is then nothing to put back.
    if (m_viewMode == 0)
        return;
    m_viewMode = 0;
    // The open tab's button stays disabled, as it is in normal use; the others can be pressed
    // again.
    for (const auto &[name, button] : m_mTabButtons)
        button->SetDisabled(name == GetOpenTabName());
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    m_pNameText->SetText(CProfanityFilter::GetCensored(filter, m_guildInfo.sGuildName));
    ResizeBanner();
    // Name and symbol are put back by hand: the displayed record still holds the player's own
    // clan, so Refresh would find no difference in them and leave the other clan's on the screen.
    // The count, score, owner and motto are written by Refresh each time.
    ShowSymbol(m_guildInfo.sCustomData.sSymbol);
    m_displayedGuildInfo.sCustomData.sSymbol = m_guildInfo.sCustomData.sSymbol;
    SetBackImage(m_fromGuildList ? kInfoBackFile : kInfoHomeFile);
    // Works again because the view mode was set to 0 above; it also restores the disabled state of
    // the symbol, motto and options buttons from the player's permissions.
    Refresh();
}
