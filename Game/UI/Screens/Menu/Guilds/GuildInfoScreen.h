#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/FreshGuildUpdate.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/UI/Screens/Menu/GenericInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnchoredObject;
class CChatSystemManager;
class CColouredButton;
class CCompoundSprite;
class CExplodedPoppingObject;
class CNineSlice;
class CSprite;
class CSpriteButton;
class CTextObject;
class CTickerTextObject;
class CValueDisplay;

namespace NGuild
{
class CFetchDetailedGuildInfoTask;
class CSyncLocalGuildState;
}

// The screen data of "GuildInfoScreen": the clan to show (only its id need be set; the screen fetches the rest)
// and whether the popup opens over the clan list (going back then reopens it). The popup copies it.
struct SGuildInfoScreenData : public IScreenData
{
    NGuild::SGuildInfo sGuildInfo;
    bool bFromGuildList = false;
};

// The clan popup's rules without its widgets.
namespace NGuildInfo
{
// The popup's control groups, by key.
constexpr int kGroupHeader = 2;
constexpr int kGroupLowerFrame = 4;
constexpr int kGroupTabs = 8;
constexpr int kGroupBanner = 16;
// The groups shown unless a tab hides the defaults.
constexpr int kDefaultGroups = kGroupHeader | kGroupTabs | kGroupBanner;

struct STab
{
    std::string name;
    std::string label;
    std::string icon;
    bool operator==(const STab &) const = default;
};

// What decides the side tabs.
struct STabCase
{
    bool member = false;
    bool applied = false;
    bool full = false;
    std::int32_t status = NGuild::EStatus::NONE;
    bool chatConsent = false;
    std::int32_t permissions = 0;
    bool fromGuildList = false;
};

// The side tabs in order, top to bottom.
std::vector<STab> TabsFor(const STabCase &c);
// The first tab's y in the tab column: below the status (and minimum-badge) boxes for a visitor.
float FirstTabY(bool memberView, const std::string &minBadgeID);
// The status box's text: "Full", else the status's display text ("" for an unnamed status).
std::string StatusBoxText(bool full, std::int32_t status);
// Whether the group of that key is shown for a tab's shown-controls mask and hide-defaults flag.
bool ShowsGroup(int key, int mask, bool hideDefaults);
// The tab opened when the open one may not stay.
std::string DefaultTab(std::int32_t permissions, bool chatConsent, bool chatAvailable);
// Whether a tab requiring these bits may stay open.
bool KeepsTab(std::int32_t permissions, std::int32_t required);
// The tab column is rebuilt unless both records exist with the same permissions.
bool TabsNeedRebuild(const NGuild::SGuildMemberInfo *me, const NGuild::SGuildMemberInfo *before);
// Members waiting for acceptance.
std::size_t CountPending(const NGuild::SGuildInfo &guild);
// Only spaces, tabs and line feeds (or nothing).
bool IsBlank(const std::string &text);
// The newest history entry is an open application to this clan.
bool HasAppliedTo(const SGuildMembership *newest, const std::string &guildID);
} // namespace NGuildInfo

// The clan popup: one clan (the player's own, one applied to, or one picked from a list) with its name banner,
// symbol, member count, score, owner and motto, the side tabs the player's rank allows, and one tab below the
// header. It polls the clan every InfoPollMS, lets co-leaders and leaders edit the motto and symbol, and
// members open the clan options. A motto edit refetches the clan and sends only the motto; a refused update
// restores the old one. Main thread only.
class CGuildInfoScreen : public CGenericInfoScreen,
                         public CObserver<NGuild::CLocalGuildInfoModifiedEvent>,
                         public CObserver<NGuild::CLocalGuildSpinnerEvent>,
                         public CObserver<NGuild::CLocalGuildErrorEvent>,
                         public CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>,
                         public CObserver<NGuild::CRemoteGuildSelectedEvent>,
                         public CObserver<NGuild::CRemoteGuildLoadedEvent>,
                         public CObserver<NGuild::CRemoteGuildClosedEvent>,
                         public CObserver<NGuild::CJoinGuildResultEvent>,
                         public CObserver<NGuild::CLeaveGuildResultEvent>
{
public:
    static constexpr const char *kName = "GuildInfoScreen";
    static constexpr float kChildPriority = -10.0f;
    static constexpr float kOptionsPriority = -20.0f;

    explicit CGuildInfoScreen(CGameSystemPointers *bundle);
    ~CGuildInfoScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void HandleButton(CBaseButton *button) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void ShowTabElements(int mask, bool exclusive) override;
    void Refresh() override;
    void SetDisplayText(CTextObject *text, const std::string &line) override;
    void OpenPendingTab() override;
    void Relayout() override;
    // Re-places the widgets that follow the layout areas and hands the areas to the tabs.
    void RelayoutWidgets();

    void TextChanged(const std::string &text) override;
    void TextCancelled() override;
    void TextAccepted() override;

    void HandleEvent(NGuild::CLocalGuildInfoModifiedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLocalGuildSpinnerEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLocalGuildErrorEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLocalGuildInfoInvalidatedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CRemoteGuildSelectedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CRemoteGuildLoadedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CRemoteGuildClosedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CJoinGuildResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLeaveGuildResultEvent *event, bool &stop) override;
    using CGenericInfoScreen::HandleEvent;

    // Starts a detailed fetch of the shown clan; resetDisplayed redraws everything afterwards.
    void FetchGuildInfo(bool resetDisplayed, bool force);
    // An "ERROR OCCURRED" alert: the text, two line feeds and the error's message; "_Close" closes on OK.
    void ShowGuildError(const std::string &text, NGuild::EError::Enum error, const std::string &alertID);
    // Posts an announcement into the clan chat (its texts are masked by the chat manager).
    static bool SendChatMessage(CChatSystemManager *chat, CChatMessage::eChatMessageType type,
                                const std::string &name, const std::string &text,
                                NGuild::EPermissions::Enum permissions);

    // Asks the service which clan the player is in and repairs the clan history; alerts when a relation the
    // history knew has ended or an application was accepted.
    void VerifyGuildStatus();
    bool IsVerifying() const { return m_syncTask != nullptr; }
    // The server time of the last successful join or application (process-wide; tests reset it).
    static std::int64_t GetLastJoinMS();
    static void SetLastJoinMS(std::int64_t ms);

    const NGuild::SGuildInfo &GetGuildInfo() const { return m_guildInfo; }
    NGuild::SGuildInfo &GetRemoteGuildInfo() { return m_remoteGuildInfo; }
    bool IsFromGuildList() const { return m_fromGuildList; }
    std::int32_t GetViewMode() const { return m_viewMode; }
    bool IsFetching() const { return m_fetchTask != nullptr; }
    bool IsMottoSending() const { return m_mottoUpdate.IsBusy(); }
    // The side tabs' names, top to bottom, and their y in the tab column.
    const std::vector<std::string> &GetTabNames() const { return m_tabNames; }
    const std::vector<float> &GetTabYs() const { return m_tabYs; }
    std::uint32_t GetTabRebuilds() const { return m_tabRebuilds; }
    CExplodedPoppingObject *GetGroup(int key) const;
    CBaseScreen *GetOpenTabScreen() const { return m_pOpenTabScreen; }
    CBaseScreen *GetPendingTabScreen() const { return m_pPendingTabScreen; }
    CSpriteButton *GetOptionsButton() const { return m_pOptionsButton; }
    CColouredButton *GetSymbolButton() const { return m_pSymbolButton; }
    CColouredButton *GetMottoButton() const { return m_pMottoButton; }
    CSprite *GetRequestsBadge() const { return m_pRequestsBadge; }
    // The symbol drawn in the header and the back control's image.
    const NGuild::SGuildSymbol &GetShownSymbol() const { return m_shownSymbol; }
    const std::string &GetBackImage() const { return m_backFile; }
    // The name banner's middle, stretched to the clan's name.
    const CSprite *GetBannerMiddle() const { return m_pBannerMid; }

protected:
    std::unique_ptr<SGenericInfoSubScreenData> MakeTabData() override;
    float GetTabPriority() const override { return kChildPriority; }

private:
    void BuildHeader();
    void BuildTabs(std::int32_t permissions, bool member, bool applied);
    void ClearTabs();
    void ChooseTab(std::int32_t permissions, bool member);
    void ResizeBanner();
    void ShowSymbol(const NGuild::SGuildSymbol &symbol);
    // The back control with that image (a new button: a held flash is dropped).
    void SetBackImage(const std::string &file);
    void ShowLoading(bool show, bool withLayer, const std::string &text);
    void ProcessGuildInfo();
    void SendMotto();
    void MottoFailed(NGuild::EError::Enum error);
    void ClosePopup();
    // The clan list over this popup's parent (null when none could be added).
    CBaseScreen *OpenGuildList();
    void OpenOptions();
    void StartJoin(bool apply);
    void AskCancelPending();
    void StartSync(bool verify);
    void ProcessLocalGuildState();
    void LogMemberChange(std::int32_t oldPermissions, std::int32_t newPermissions, std::uint64_t medallions);
    void SaveProfile(bool upload);
    std::string CensoredName(const std::string &name) const;
    std::string Fill(const std::string &pattern, const std::vector<std::string> &texts) const;
    std::int64_t NowMS() const;
    std::int32_t LocalPermissions() const;
    std::string LocalUserID() const;
    bool HasChildNamed(const std::vector<std::string> &names);
    CCompoundSprite *MakeCompound(const std::string &folder, const std::string &file) const;
    CExplodedPoppingObject *MakeGroup();
    void AddToGroup(CExplodedPoppingObject *group, CBasePositionableObject *anchored);

    NGuild::SGuildInfo m_guildInfo;
    NGuild::SGuildInfo m_displayedGuildInfo;
    NGuild::SGuildInfo m_remoteGuildInfo;
    NGuild::EError::Enum m_fetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    std::shared_ptr<NGuild::CFetchDetailedGuildInfoTask> m_fetchTask;
    std::shared_ptr<NGuild::CSyncLocalGuildState> m_syncTask;
    // The newest history entry when the verification started (its alerts name that clan).
    SGuildHistoryEntry m_savedHistoryEntry;
    bool m_syncAlerts = false;
    // The fetch the sync started: it does not start another one.
    bool m_fetchAfterSync = false;
    bool m_fromGuildList = false;
    bool m_hasData = false;
    bool m_migrated = false;
    std::string m_migrationCode;
    bool m_canMigrate = false;
    double m_pollCountdown = 0.0;
    bool m_refreshPending = false;
    std::int32_t m_viewMode = 0;
    bool m_drawn = false;

    // The motto being sent over the clan as it is now, and the one shown before the edit (restored on a refusal).
    NGuild::CFreshGuildUpdate m_mottoUpdate;
    std::string m_previousMotto;

    // The content tree belongs to the page root; the banner root is this screen's.
    CExplodedPoppingObject *m_pHeaderGroup = nullptr;
    CExplodedPoppingObject *m_pLowerGroup = nullptr;
    CExplodedPoppingObject *m_pTabGroup = nullptr;
    CExplodedPoppingObject *m_pBannerGroup = nullptr;
    CBasePositionableObject *m_pTabColumn = nullptr;
    CSpriteButton *m_pOptionsButton = nullptr;
    CCompoundSprite *m_pPlayerBox = nullptr;
    CNineSlice *m_pLowerFrame = nullptr;
    CSprite *m_pRequestsBadge = nullptr;
    CTextObject *m_pRequestsCount = nullptr;
    CTextObject *m_pNameText = nullptr;
    CSprite *m_pBannerLeft = nullptr;
    CSprite *m_pBannerMid = nullptr;
    CSprite *m_pBannerRight = nullptr;
    CBasePositionableObject *m_pSymbolHolder = nullptr;
    CBasePositionableObject *m_pSymbolDisplay = nullptr;
    CColouredButton *m_pSymbolButton = nullptr;
    CTextObject *m_pMemberCountText = nullptr;
    CValueDisplay *m_pScoreDisplay = nullptr;
    CTickerTextObject *m_pOwnerText = nullptr;
    float m_ownerWindow = 0.0f;
    float m_ownerSpeed = 30.0f;
    CTextObject *m_pMottoText = nullptr;
    CColouredButton *m_pMottoButton = nullptr;
    CFlashingButton *m_pBackButton = nullptr;
    std::string m_backFile;
    NGuild::SGuildSymbol m_shownSymbol;
    CAnchoredObject *m_pBackAnchor = nullptr;
    std::vector<std::string> m_tabNames;
    std::vector<float> m_tabYs;
    std::uint32_t m_tabRebuilds = 0;
};
