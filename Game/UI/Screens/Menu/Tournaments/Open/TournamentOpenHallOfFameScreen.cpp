/*
 * Shows the hall of fame as a scrolling list under a fixed header, fetches its file and opens a
 * player's statistics when a name is tapped. Process drives a small state machine: the header and
 * back button slide in, then the list, and leaving runs the other way before Leave picks the next
 * screen. The download runs beside it and reports through an event, so the file may arrive in any
 * state; m_loaded and m_failed tell the loading layer when to go. Taps lead through HandleButton
 * to ShowPlayerStats, which either opens the popup or leaves an awaited id for Process to pick up.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace HallOfFameParts
{
constexpr const char *kRowFont = "verodizu_22_black_stroke";
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kColumnFont = "verodizu_24";
constexpr const char *kLoadingFont = "verodizu_30_black_stroke";
constexpr const char *kSheet = "lobby_screen";
constexpr float kRowTextScale = 0.9f;
constexpr float kPopupPriority = -10.0f;
constexpr int kLiveEnvironment = 3;
constexpr std::size_t kStorageIDLength = 24;
constexpr const char *kErrorTextKey = "LOC_HALL_OF_FAME_UNAVAILABLE";

// Read from the metrics at each call, so a resize is picked up. The root sits at the screen's
// centre, so children count from there: at a height of 320 the header's y is -160 + 32 = -128, and
// the list is 168 high, leaving 92 above it and 60 below.
float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }
float HeaderY() { return -Height() / 2.0f + 32.0f; }
float ListHeight() { return Height() - 152.0f; }

// The children are deleted before the object itself. A null object is accepted, so a screen that
// never ran Init can be destroyed.
void DeleteTree(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    object->DeleteChildren();
    delete object;
}

// Exactly 24 hexadecimal digits in either case; an empty id fails on its length.
bool IsStorageID(const std::string &id)
{
    return id.size() == kStorageIDLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// The states in which Process advances m_transition. A new sliding state has to be listed here,
// and in SlidesIn too if it brings parts into view; otherwise it would stand still or run
// backwards.
bool Animated(CTournamentOpenHallOfFameScreen::eSubState state)
{
    using S = CTournamentOpenHallOfFameScreen;
    return state == S::eEntering || state == S::eRevealing || state == S::eHiding || state == S::eLeaving ||
           state == S::eReturning || state == S::eHidingForStore;
}

bool SlidesIn(CTournamentOpenHallOfFameScreen::eSubState state)
{
    using S = CTournamentOpenHallOfFameScreen;
    return state == S::eEntering || state == S::eRevealing || state == S::eReturning;
}

// A text child cut to the width, shown as plain text.
CTextObject *RowText(CFontManager *fonts, CBasePositionableObject &row, const std::string &text, float x,
                     float width)
{
    CTextObject *object = PopupParts::MakeText(fonts, kRowFont, NHallOfFame::ShownName(text), SPRITE_ALIGNMENT_LEFT,
                                               SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(kRowTextScale, kRowTextScale);
    object->SetPosition(x, 0.0f);
    row.AddChild(object);
    object->UpdateAllMatrices();
    object->TruncateWithSuffix("...", width);
    return object;
}
} // namespace HallOfFameParts

namespace HFParts = HallOfFameParts;

// ---- Rows ----

CHallOfFameListItem::CHallOfFameListItem(const SHallOfFameEntry &shown, float width, float height)
    : CUIListItem(width, height), entry(shown)
{
}

// Fades the row by its place in the list and switches its name buttons to match. Without a list
// the row counts as fully visible. The parts are touched only when the alpha has changed, but the
// buttons are set on every call, because they also depend on the entry.
void CHallOfFameListItem::UpdateVisibility()
{
    float shown = 1.0f;
    if (m_list != nullptr)
    {
        const float listTop = m_list->GetAccumulatedPosition().y;
        shown = NHallOfFame::RowAlpha(GetAccumulatedPosition().y - listTop, m_list->GetScaledHeight());
    }
    if (shown != alpha)
    {
        alpha = shown;
        // The row's fade is multiplied by the theme colour's own alpha, so a translucent bar stays
        // translucent: a colour alpha of 128 at a fade of 0.5 gives about 0.25.
        if (bar != nullptr)
            bar->SetAlphaF(alpha * static_cast<float>(NHallOfFame::ParseColour(entry.seasonThemeColour).a) / 255.0f,
                           CColouredQuad::kAllCorners);
        if (icon != nullptr)
            icon->SetAlphaRecursive(alpha, CSprite::kAllCorners);
        for (CTextObject *text : {tournamentText, winnerText, runnerUpText})
            if (text != nullptr)
                text->SetAlpha(alpha);
    }
    // Names take taps only while the row is well inside the list.
    const bool usable = alpha >= 0.9f;
    // By RowAlpha's slope, 0.9 is reached 8 units inside an edge, so a row whose centre is closer
    // than that to the list's top or bottom can't be tapped. The runner-up also needs both an id
    // and a name.
    if (winnerButton != nullptr)
        winnerButton->SetDisabled(!usable);
    if (runnerUpButton != nullptr)
        runnerUpButton->SetDisabled(!usable || entry.runnerUpId.empty() || entry.runnerUpName.empty());
}

void CHallOfFameListItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    UpdateVisibility();
}

// ---- Screen ----

CTournamentOpenHallOfFameScreen::CTournamentOpenHallOfFameScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle)
{
}

// Subscribing to null ends the subscriptions. Dropping m_request makes a late download callback
// find nothing. The buttons are unregistered while they still exist, and release() hands the root
// to DeleteTree so that the smart pointer doesn't delete it a second time.
CTournamentOpenHallOfFameScreen::~CTournamentOpenHallOfFameScreen()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CHallOfFameDownloadedEvent>::Subscribe(nullptr);
    m_request.reset();
    // The rows' buttons go with the tree: none stays registered.
    for (CBaseButton *button : m_rowButtons)
        RemoveButton(button);
    m_rowButtons.clear();
    HFParts::DeleteTree(m_root.release());
}

std::string CTournamentOpenHallOfFameScreen::SelfID() const { return QXSession::Instance()->GetUserID().qxapiID; }

// Returns an empty string when the configured id is malformed. DownloadHallOfFame then reports a
// failed try without touching the network.
std::string CTournamentOpenHallOfFameScreen::FileURL()
{
    const int environment = QXSession::Instance()->GetEnvironment();
    const SQXWebAPISettings &settings = QXEndpoints::GetSettings();
    const std::string &id =
        environment == HFParts::kLiveEnvironment ? settings.hallOfFameID : settings.hallOfFameIDOther;
    // The id forms the address: only the storage's own form is taken.
    if (!HFParts::IsStorageID(id))
        return std::string();
    return QXEndpoints::BuildStorageURL(environment, 1, "2", id, "halloffame");
}

CTextObject *CTournamentOpenHallOfFameScreen::MakeText(const std::string &font, const std::string &text, float scale)
{
    CTextObject *object =
        PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(scale, scale);
    return object;
}

// Builds the whole object tree, places it out of view and only then starts the download. The
// members set here are used without a null check in places, such as m_header and m_backHolder in
// Place, so no state may be animated before this has run.
void CTournamentOpenHallOfFameScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    NLeaderboard::CancelRequests();
    if (GetParent() != nullptr)
        if (CBaseScreen *reward = GetParent()->FindChildScreen("LeaderboardRewardScreen"))
            MarkForClose(reward);
    if (const auto *record = dynamic_cast<const STournamentOpenHallOfFameScreenData *>(data))
    {
        m_sNextScreenName = record->sReturnScreen;
        m_menuText = record->sMenuText;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The local player's statistics go into the same store that ShowPlayerStats looks in for a
    // tapped id. With no user id there is no key to store them under.
    if (profile != nullptr && !SelfID().empty())
        m_stats.Set(SelfID(), profile->GetPlayerStats(true));

    for (const char *sheet : {"lobby_screen", "qx_open_badges"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {HFParts::kLoadingFont, HFParts::kRowFont, HFParts::kColumnFont, "verodizu_44",
                             HFParts::kTitleFont, "verodizu_20"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);

    const float W = HFParts::Width();
    const float H = HFParts::Height();
    m_root = std::make_unique<CBasePositionableObject>();
    m_root->SetPosition(W / 2.0f, H / 2.0f);

    // The list, from 92 below the screen's top.
    m_listLayer = new CBasePositionableObject();
    m_root->AddChild(m_listLayer);
    const float listHeight = HFParts::ListHeight();
    m_list = new CUIList(m_pSystemPointers, 0.0f, 92.0f - H / 2.0f, kItemWidth, listHeight);
    m_list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_list->m_cellWidth = kItemWidth;
    // The gap is part of the cell, so rows repeat every kItemHeight + kItemGap. RebuildList
    // divides by the same sum when it counts how many cells fit.
    m_list->m_cellHeight = kItemHeight + kItemGap;
    m_list->m_columns = 1;
    m_list->SetClipRect(true, 0.0f, 0.0f, kItemWidth, listHeight);
    auto scroller =
        boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(m_pSystemPointers, false, true));
    scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 0.0f);
    m_list->AddController(scroller);
    m_listLayer->AddChild(m_list);
    m_messageText = MakeText(HFParts::kLoadingFont, "", 0.7f);
    // Wrap widths are divided by the text's scale so that the shown width is 0.7 of the screen. At
    // W = 480 this passes 480, shown at 0.7 as 336; the loading text passes 420, shown at 0.8 as
    // 336 too. Change a scale and its divisor together.
    m_messageText->SetWrapWidth(true, 0.7f * W / 0.7f);
    m_messageText->SetPosition(0.0f, 92.0f - H / 2.0f + 40.0f);
    m_listLayer->AddChild(m_messageText);
    RegisterText("message", m_messageText);

    // The header: the leaderboards' frame with the hall of fame's over it, the icon, the title and the columns.
    m_header = new CBasePositionableObject();
    m_root->AddChild(m_header);
    // Without a texture manager the sprite is still created, with a null definition, so the rest
    // of the tree is built the same way.
    const auto compound = [this](const char *folder, const char *file) {
        SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file)
                                                                   : nullptr;
        return new CCompoundSprite(CVec2(), definition, nullptr);
    };
    m_header->AddChild(compound("Assets/JSON/UILayout/Leaderboards/", "leaderboard_header.json"));
    m_header->AddChild(compound("Assets/JSON/UILayout/Hall of Fame/", "hall_of_fame_header.json"));
    auto *icon = new CSprite(m_pTextureManager != nullptr
                                 ? m_pTextureManager->GetSpriteInfoPtr("qx_open_badges", "qx_open_icon")
                                 : nullptr);
    icon->SetPosition(-120.0f, -3.0f);
    icon->SetScale(0.8f, 0.8f);
    m_header->AddChild(icon);
    CTextObject *title = MakeText(HFParts::kTitleFont, "HALL OF FAME", 1.0f);
    title->SetPosition(0.0f, -3.0f);
    m_header->AddChild(title);
    RegisterText("title", title);
    const std::pair<const char *, float> columns[] = {{"TOURNAMENT", -193.0f}, {"WINNER", -53.0f}, {"RUNNER UP", 92.0f}};
    for (const auto &[column, x] : columns)
    {
        CTextObject *text = PopupParts::MakeText(m_pFontManager, HFParts::kColumnFont, column, SPRITE_ALIGNMENT_LEFT,
                                                 SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.9f, 0.9f);
        text->SetColour(CRGBA(61, 149, 220, 255));
        text->SetPosition(x, 45.0f);
        m_header->AddChild(text);
    }

    // The loading layer and the statistics' loading layer.
    m_loading = new CBasePositionableObject();
    m_root->AddChild(m_loading);
    CTextObject *loadingText = MakeText(HFParts::kLoadingFont, "Loading leaderboard...", 0.8f);
    loadingText->SetWrapWidth(true, 0.7f * W / 0.8f);
    m_loading->AddChild(loadingText);
    RegisterText("loading", loadingText);
    SSpriteInfo *wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(HFParts::kSheet, "loading_wheel") : nullptr;
    auto *spinner = new CSpinner(wheel);
    spinner->SetPosition(0.0f, 50.0f);
    m_loading->AddChild(spinner);
    // Stays hidden during the first slide; SetSubState shows it on reaching eWaiting if the file
    // is still outstanding.
    m_loading->SetShown(false);
    m_statsLoading = new CBasePositionableObject();
    m_root->AddChild(m_statsLoading);
    auto *backdrop = new CColouredQuad(0.0f, 0.0f, W, H);
    backdrop->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    backdrop->SetColour(CRGBA(0, 0, 0, 155), CColouredQuad::kAllCorners);
    m_statsLoading->AddChild(backdrop);
    CTextObject *statsText = MakeText(HFParts::kLoadingFont, "Loading...", 0.8f);
    m_statsLoading->AddChild(statsText);
    RegisterText("statsLoading", statsText);
    auto *statsSpinner = new CSpinner(wheel);
    statsSpinner->SetPosition(0.0f, 50.0f);
    m_statsLoading->AddChild(statsSpinner);
    m_statsLoading->SetShown(false);

    // Back at the top-left corner.
    m_backHolder = new CBasePositionableObject();
    m_root->AddChild(m_backHolder);
    CTextObject *backLabel = nullptr;
    m_backButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backHolder,
                                                  "Back", "BACK", MenuSubScreenParts::kBackButton, true, 0.0f, 0.0f,
                                                  std::string(), backLabel);
    AddButton(m_backButton);

    m_root->UpdateAllMatrices();
    // Everything starts out of view: the list one screen height above until its own slide.
    m_listLayer->SetPosition(0.0f, -H);
    // The state is set before Place, because Place chooses the parts to move from m_subState.
    // Entering covers only the header and the back button, which is why the list was put away
    // separately.
    SetSubState(eEntering);
    Place(1.0f);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
        m_pEventManager->SendEvent(new CHideTitleEvent());
    }
    // The subscriptions come before the download: one that can't start reports its failure from
    // inside DownloadHallOfFame, and that event needs a listener.
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CHallOfFameDownloadedEvent>::Subscribe(m_pEventManager);
    DownloadHallOfFame();
}

void CTournamentOpenHallOfFameScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *blank = m_pScreenManager->FindChildScreen("BlankScreen"))
            MarkForClose(blank);
    // A download still running completes into nothing.
    m_request.reset();
    m_retryIn = -1.0;
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CHallOfFameDownloadedEvent>::Subscribe(nullptr);
    // The player statistics overlay hidden in Init comes back, except on the way to the replay
    // selection.
    if (m_sNextScreenName != "ReplaySelectScreen" && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
    // These names must match the ones given to RegisterText in Init.
    for (const char *name : {"message", "title", "loading", "statsLoading"})
        UnregisterText(name);
}

// ---- The file ----

void CTournamentOpenHallOfFameScreen::DownloadHallOfFame()
{
    // Starts one try and counts it. The first call comes from Init and later ones from Process
    // when a retry wait is over. Resetting m_retryIn stops that countdown.
    const std::string url = FileURL();
    ++m_tries;
    m_retryIn = -1.0;
    auto request = std::make_shared<SRequest>();
    request->events = m_pEventManager;
    request->number = ++m_requestNumber;
    // Replacing m_request drops the screen's hold on the previous request, so an older callback
    // can no longer lock its token. The number covers the remaining case, an event that was
    // already sent for an earlier try.
    m_request = request;
    m_downloading = true;
    const std::weak_ptr<SRequest> token = request;
    // The callback captures only the weak token and never the screen, so it may run after the
    // screen is gone. While the request lives it passes the result on as an event.
    const auto complete = [token](bool success, const std::string &folder, const std::string &fileName,
                                  const QXError *error) {
        const std::shared_ptr<SRequest> live = token.lock();
        if (!live || live->events == nullptr)
            return;
        std::string text;
        if (error != nullptr)
            text = error->type + ": " + error->reason + " (" + error->fix + ")";
        live->events->SendEvent(new CHallOfFameDownloadedEvent(live->number, success, folder, fileName,
                                                               error != nullptr || !success, text));
    };
    // rfind with position 0 tests for a prefix. An empty address fails here as well, and goes
    // through the same event and retry path as a network failure.
    if (url.rfind("https://", 0) != 0)
    {
        QX_PRINT("Hall of fame: no https address (storage address or id missing in the settings)");
        complete(false, std::string(), std::string(), nullptr);
        return;
    }
    if (!QXFileClient::Instance().Download(url, SHttpTimeoutOptions(), QXResponseRenderOptions(), complete, false))
        complete(false, std::string(), std::string(), nullptr);
}

void CTournamentOpenHallOfFameScreen::HandleEvent(CHallOfFameDownloadedEvent *event, bool &)
{
    // Results are taken only for the current request; after Uninit there is none, so a late event
    // is ignored.
    if (event == nullptr || !m_request || event->request != m_request->number)
        return;
    m_downloading = false;
    if (event->bFailed)
    {
        QX_PRINT("Failed to download hall of fame file '%s': %s", event->sFileName.c_str(), event->sError.c_str());
        // m_tries already includes the try that failed, so the first failure asks for
        // RetryDelay(1). While tries remain neither m_failed nor m_loaded is set, which keeps the
        // loading layer up between them. A negative delay makes the failure final.
        m_retryIn = NHallOfFame::RetryDelay(m_tries);
        if (m_retryIn < 0.0)
        {
            m_failed = true;
            ShowMessage(true);
        }
        return;
    }
    TakeFile(*event);
}

// Reads the downloaded copy, checks it and swaps it in. m_loaded is set even when the file is
// refused: the download itself worked, and only failed downloads are tried again.
void CTournamentOpenHallOfFameScreen::TakeFile(const CHallOfFameDownloadedEvent &event)
{
    std::string text;
    const QXFileClient::eCopyRead read =
        QXFileClient::ReadURLCopy(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr, FileURL(),
                                  event.sFolder, event.sFileName, NHallOfFame::kMaxFileBytes, text);
    m_loaded = true;
    std::vector<SHallOfFameEntry> entries;
    if (read != QXFileClient::eCopyRead::Read || !NHallOfFame::ReadFile(text, entries))
    {
        // What is shown stays; the player learns that nothing more came.
        QX_PRINT("Hall of fame: the downloaded file was refused (%s)",
                 read == QXFileClient::eCopyRead::Read ? "not a hall-of-fame document" : "not readable or too large");
        m_failed = true;
        ShowMessage(true);
        return;
    }
    m_failed = false;
    // m_entries is replaced only here, after the whole file has been accepted, and the rows are
    // rebuilt from it at once so that the two agree.
    m_entries = std::move(entries);
    RebuildList();
    ShowMessage(false);
}

// With false it clears an earlier message by setting an empty text. With true it shows the
// localised text, or the English sentence when there is no localisation or it yields nothing.
void CTournamentOpenHallOfFameScreen::ShowMessage(bool error)
{
    if (m_loading != nullptr && m_subState != eEntering)
        m_loading->SetShown(false);
    if (m_messageText == nullptr)
        return;
    std::string text;
    if (error)
    {
        text = m_pLoc != nullptr ? m_pLoc->GetText(HFParts::kErrorTextKey) : std::string();
        if (text.empty())
            text = "The hall of fame could not be loaded.";
    }
    m_messageText->SetText(text);
}

bool CTournamentOpenHallOfFameScreen::ShowsError() const
{
    return m_failed && m_messageText != nullptr && !m_messageText->GetText().empty();
}

void CTournamentOpenHallOfFameScreen::RebuildList()
{
    // The buttons belong to rows about to be cleared, so the screen drops its registrations first;
    // otherwise it would go on processing buttons of rows that are no longer listed.
    for (CBaseButton *button : m_rowButtons)
        RemoveButton(button);
    m_rowButtons.clear();
    if (m_list == nullptr)
        return;
    m_list->ClearItems(true);
    for (const SHallOfFameEntry &entry : m_entries)
        m_list->AddItem(CreateRow(entry));
    // Blank cells fill the list's height: a short list starts at the top.
    const int fit = static_cast<int>(HFParts::ListHeight() / (kItemHeight + kItemGap));
    while (m_list->GetItemCount() < fit)
        m_list->AddItem(new CUIListItem(kItemWidth, kItemHeight));
    m_list->Relayout();
}

// Builds one row around its centre, with x offsets counted from the left edge. The tournament text
// spans 42 to 172, the winner's button 172 to 317 and the runner-up's 317 to w - 10. Each name
// starts 10 units inside its button and ends at the button's right edge, so a long name is cut
// before the next column.
CHallOfFameListItem *CTournamentOpenHallOfFameScreen::CreateRow(const SHallOfFameEntry &entry)
{
    auto *row = new CHallOfFameListItem(entry, kItemWidth, kItemHeight);
    const float w = kItemWidth;
    const float h = kItemHeight;
    const float left = -w / 2.0f;
    row->bar = new CColouredQuad(0.0f, 0.0f, w, h);
    row->bar->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    row->bar->SetColour(NHallOfFame::ParseColour(entry.seasonThemeColour), CColouredQuad::kAllCorners);
    row->AddChild(row->bar);

    // The season's icon, the default one for a theme without its own.
    std::string layout = NHallOfFame::IconLayout(entry.seasonThemeName);
    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(NHallOfFame::kIconFolder, layout) : nullptr;
    // A theme name can be well formed and still have no layout file, so the default is loaded as a
    // second try. It is skipped when the default was what just failed. iconLayout records the file
    // tried last.
    if (definition == nullptr && layout != NHallOfFame::kDefaultIcon)
    {
        layout = NHallOfFame::kDefaultIcon;
        definition =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(NHallOfFame::kIconFolder, layout) : nullptr;
    }
    row->iconLayout = layout;
    row->icon = new CCompoundSprite(CVec2(left + 17.0f, 0.0f), definition, nullptr);
    row->AddChild(row->icon);

    row->tournamentText =
        HFParts::RowText(m_pFontManager, *row, entry.seasonDisplayName + ", " + entry.openDisplayName, left + 42.0f,
                         130.0f);
    const auto nameButton = [&](const std::string &id, float x, float width) {
        // The player id travels in the button's name; HandleButton strips the "profile_" prefix to
        // get it back. The button is fully transparent and serves only as the tap area under the
        // name.
        auto *button = new CColouredButton(m_pInput, "profile_" + id, false, left + x + width / 2.0f, 0.0f, width, h);
        button->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        button->SetColour(CRGBA(0, 0, 0, 0), CColouredQuad::kAllCorners);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        row->AddChild(button);
        AddButton(button);
        m_rowButtons.push_back(button);
        return button;
    };
    row->winnerButton = nameButton(entry.winnerId, 172.0f, 145.0f);
    row->winnerText = HFParts::RowText(m_pFontManager, *row, entry.winnerName, left + 182.0f, 135.0f);
    // Created even without a runner-up, so that each row has the same parts. UpdateVisibility
    // keeps it disabled in that case, and HandleButton ignores an empty id.
    row->runnerUpButton = nameButton(entry.runnerUpId, 317.0f, w - 327.0f);
    if (entry.runnerUpName.empty())
    {
        row->runnerUpText = HFParts::RowText(m_pFontManager, *row, "N/A", left + 327.0f, w - 337.0f);
        row->runnerUpText->SetColour(CRGBA(128, 128, 128, 255));
    }
    else
        row->runnerUpText = HFParts::RowText(m_pFontManager, *row, entry.runnerUpName, left + 327.0f, w - 337.0f);
    return row;
}

std::vector<CHallOfFameListItem *> CTournamentOpenHallOfFameScreen::GetRows() const
{
    std::vector<CHallOfFameListItem *> rows;
    if (m_list != nullptr)
        for (CUIListItem *item : m_list->GetItems())
            if (auto *row = dynamic_cast<CHallOfFameListItem *>(item))
                rows.push_back(row);
    return rows;
}

// ---- States ----

void CTournamentOpenHallOfFameScreen::SetSubState(eSubState state)
{
    // Every sliding state starts its transition from 0. The resting states record themselves in
    // m_returnState, so that a screen slid away for the store knows where to resume.
    switch (state)
    {
    case eEntering:
    case eReturning:
    case eRevealing:
    case eHiding:
    case eLeaving:
    case eHidingForStore:
        m_transition = 0.0f;
        if (state == eHidingForStore && m_loading != nullptr)
            m_loading->SetShown(false);
        break;
    case eWaiting:
        // The loading layer stays until the file (or the last failure) is in.
        if (m_loading != nullptr)
            m_loading->SetShown(!m_loaded && !m_failed);
        m_returnState = eWaiting;
        break;
    case eReady:
        m_returnState = eReady;
        break;
    default:
        break;
    }
    m_subState = state;
}

// Here v is the share of the way out of view: 0 is the resting place and 1 is a full screen away,
// upwards for the header and list and leftwards for the back button. At H = 320 and v = 0.25 the
// header's y is -80 - 128 = -208.
void CTournamentOpenHallOfFameScreen::Place(float v)
{
    const float H = HFParts::Height();
    const bool panels = m_subState == eEntering || m_subState == eLeaving || m_subState == eReturning ||
                        m_subState == eHidingForStore;
    const bool list = m_subState == eRevealing || m_subState == eHiding || m_subState == eReturning ||
                      m_subState == eHidingForStore;
    if (panels)
    {
        m_header->SetPosition(0.0f, -H * v + HFParts::HeaderY());
        // This restores the resting place before the offset is added. Without it the shift would
        // pile up with each step, because the next line starts from the holder's current x.
        PlaceBackButton();
        m_backHolder->SetX(m_backHolder->GetPosition().x - HFParts::Width() * v);
    }
    if (list)
        m_listLayer->SetPosition(0.0f, -H * v);
}

void CTournamentOpenHallOfFameScreen::PlaceBackButton()
{
    if (m_backButton == nullptr || m_backHolder == nullptr)
        return;
    const float W = HFParts::Width();
    const float H = HFParts::Height();
    // The top-left corner.
    m_backHolder->SetPosition(-W / 2.0f + m_backButton->GetScaledWidth() / 2.0f + 3.0f,
                              -H / 2.0f + m_backButton->GetScaledHeight() / 2.0f + 3.0f);
}

void CTournamentOpenHallOfFameScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    // Only needed at rest: while the panels slide, Place works out the corner again on each step.
    if (m_subState == eReady || m_subState == eWaiting)
        PlaceBackButton();
}

void CTournamentOpenHallOfFameScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    // One slide takes kSlideSeconds. The clamp makes the last step land exactly on the end
    // position before OnTransitionDone chooses the next state. A state entering view runs v from 1
    // to 0, a leaving one from 0 to 1.
    if (HFParts::Animated(m_subState))
    {
        m_transition = std::min(1.0f, m_transition + dt / kSlideSeconds);
        Place(HFParts::SlidesIn(m_subState) ? 1.0f - m_transition : m_transition);
        if (m_transition >= 1.0f)
            OnTransitionDone(m_subState);
    }
    else if (m_subState == eWaiting)
        SetSubState(eRevealing);

    // The next try once its wait has passed.
    if (m_retryIn >= 0.0 && !m_downloading)
    {
        m_retryIn -= time.elapsed;
        if (m_retryIn <= 0.0)
            DownloadHallOfFame();
    }
    if (m_loading != nullptr && (m_loaded || m_failed))
        m_loading->SetShown(false);

    if (m_root)
        m_root->ProcessAll(dt);

    // The awaited player's statistics.
    if (!m_awaited.empty() && m_stats.Has(m_awaited))
    {
        // The id is copied because clearing m_awaited would empty the string being passed on. It
        // is cleared before the call, since ShowPlayerStats may set it again.
        const std::string id = m_awaited;
        m_awaited.clear();
        if (m_statsLoading != nullptr)
            m_statsLoading->SetShown(false);
        ShowPlayerStats(id);
    }
}

// Chooses what follows a finished slide. Hiding the list leads to sliding out the panels and then
// to Leave, while the store case ends in eIdle with the screen still open but out of view, until
// Resume brings it back.
void CTournamentOpenHallOfFameScreen::OnTransitionDone(eSubState state)
{
    switch (state)
    {
    case eEntering:
        SetSubState(eWaiting);
        break;
    case eRevealing:
        SetSubState(eReady);
        break;
    case eHiding:
        SetSubState(eLeaving);
        break;
    case eLeaving:
        Leave();
        break;
    case eReturning:
        SetSubState(m_returnState);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        break;
    case eHidingForStore:
        if (m_pendingTarget == "StoreScreen")
        {
            CZorbsBaseScreen *store = GetScreenForParadigm("StoreScreen", GetDeviceUserInterfaceParadigm(),
                                                           m_pSystemPointers);
            // The new screen gets a plain pointer to the data, which m_pNextScreenData goes on
            // owning. If there is no parent to take the store it is deleted here; deleting null
            // does nothing.
            if (store != nullptr && GetParent() != nullptr)
                GetParent()->AddScreen(store, m_pNextScreenData.get(), 0, -1.0f);
            else
                delete store;
        }
        m_subState = eIdle;
        m_pendingTarget.clear();
        break;
    default:
        break;
    }
}

// Picks where to go, then closes this screen. A named target opens through the main menu if that
// is the parent, which takes over the data; otherwise, and for the replay selection, the target is
// added beside this screen. With no name the menu resumes, first through m_menuText if one was
// given. When none of these fit, the screen just closes.
void CTournamentOpenHallOfFameScreen::Leave()
{
    m_subState = eIdle;
    auto *menu = m_pScreenManager != nullptr
                     ? dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindChildScreen(CMainMenuScreen::kName))
                     : nullptr;
    if (!m_sNextScreenName.empty() && menu != nullptr && menu == GetParent() &&
        m_sNextScreenName != "ReplaySelectScreen")
        // Back to the menu page it came from, which the menu opens in its place.
        menu->OpenSubScreen(m_sNextScreenName, std::move(m_pNextScreenData));
    else if (!m_sNextScreenName.empty())
    {
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(m_sNextScreenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (screen != nullptr && GetParent() != nullptr)
            GetParent()->AddScreen(screen, m_pNextScreenData.get(), 0, -1.0f);
        else
            delete screen;
    }
    else if (menu != nullptr && menu == GetParent())
    {
        if (!m_menuText.empty())
        {
            menu->m_sPendingButton = m_menuText;
            menu->ChangeState(CMainMenuScreen::eReturnToPending);
        }
        else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
            menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        else
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
    }
    MarkForClose(this);
}

// ---- Input ----

void CTournamentOpenHallOfFameScreen::HandleInput(const GameTime &time)
{
    // Input is taken only in the resting states, so taps during a slide do nothing.
    if (m_subState != eWaiting && m_subState != eReady)
        return;
    // While a pressed button is still flashing, no other input is handled. Its action runs once
    // TakeFinished returns it, after the hold has been cleared.
    if (m_pending.IsHolding())
    {
        if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        {
            m_pending.Clear();
            HandleButton(finished);
        }
        return;
    }
    if (m_subState != eReady)
        return;
    if (m_list != nullptr)
        m_list->Update(time, true);
    ProcessButtons(this);
}

void CTournamentOpenHallOfFameScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
}

void CTournamentOpenHallOfFameScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // Flashing buttons act only after their flash, through HandleInput. The name buttons in the
    // rows are of another type and act at once.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pending.Hold(flashing);
        return;
    }
    HandleButton(button);
}

void CTournamentOpenHallOfFameScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    if (name == "Back")
    {
        TransitionOut();
        return;
    }
    static constexpr const char kProfile[] = "profile_";
    // Profile taps are ignored while another player's statistics load, so only one id is awaited
    // at a time. Back was handled above and keeps working.
    if (name.rfind(kProfile, 0) != 0 || IsLoadingStats())
        return;
    // sizeof counts the terminating zero, hence the minus one: "profile_abc" loses 8 characters
    // and leaves "abc".
    const std::string id = name.substr(sizeof(kProfile) - 1);
    if (id.empty())
        return;
    // The id came from the file: it is fetched only in the storage's own form.
    if (!NPlayerStats::IsValidUserID(id))
    {
        QX_PRINT("Hall of fame: a player id of %zu characters outside [A-Za-z0-9_-] was not opened", id.size());
        return;
    }
    C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("TAP"));
    ShowPlayerStats(id);
}

bool CTournamentOpenHallOfFameScreen::IsLoadingStats() const
{
    return m_statsLoading != nullptr && m_statsLoading->IsShown();
}

// Called for a tap and again from Process once the statistics are there. If the lookup isn't
// cached, the id is remembered and the loading layer shown; otherwise the popup opens.
void CTournamentOpenHallOfFameScreen::ShowPlayerStats(const std::string &id)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    const SPlayerStatsLookup lookup = m_stats.Get(id, profile->GetPlayerStatsAccess());
    if (lookup.status != SPlayerStatsLookup::kCached)
    {
        m_awaited = id;
        if (m_statsLoading != nullptr)
            m_statsLoading->SetShown(true);
        return;
    }
    CZorbsBaseScreen *screen =
        GetScreenForParadigm("PlayerStatsScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr)
        return;
    auto data = std::make_unique<SPlayerStatsScreenData>(lookup.stats);
    // The empty check keeps two empty ids, with nobody signed in, from counting as the same
    // player.
    data->isLocalPlayer = !id.empty() && id == SelfID();
    data->showReplays = true;
    // The popup is given a plain pointer, so the member keeps the data alive after this method
    // returns. Opening another popup replaces it.
    m_statsData = std::move(data);
    AddScreen(screen, m_statsData.get(), 0, HFParts::kPopupPriority);
}

bool CTournamentOpenHallOfFameScreen::HandleBackButton()
{
    // With one of these screens open the press is left unhandled here, and false tells the caller
    // so. Otherwise the press counts as handled even if the screen is already on its way out.
    for (const char *name :
         {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "StoreScreen", "QXLoginInputBlockingScreen"})
        if (m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(name) != nullptr)
            return false;
    TransitionOut();
    return true;
}

// ---- Main-menu operations ----

void CTournamentOpenHallOfFameScreen::TransitionOut()
{
    // A repeated request must not restart a slide that is already leading out, nor act on a screen
    // that is idle.
    if (m_subState == eIdle || m_subState == eLeaving || m_subState == eHiding)
        return;
    // From eReady the list goes first and the panels follow; from the other states only the panels
    // slide before Leave.
    SetSubState(m_subState == eReady ? eHiding : eLeaving);
}

// Clearing the target name sends Leave to the main menu's own states instead of a named screen.
// Leave runs only when the slide is over, so clearing it after TransitionOut is early enough.
void CTournamentOpenHallOfFameScreen::GoBack()
{
    TransitionOut();
    m_sNextScreenName.clear();
}

// Returns true when the request was taken. The data is moved from the caller only on this method's
// own paths that return true; an unknown target leaves it untouched.
bool CTournamentOpenHallOfFameScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (screenName == "StoreScreen")
    {
        // An idle screen is already out of view, so there is nothing to slide away and the request
        // goes to an open badge popup instead. Otherwise the store opens in OnTransitionDone,
        // after the slide.
        if (m_subState != eIdle)
        {
            m_pNextScreenData = std::move(data);
            m_pendingTarget = screenName;
            SetSubState(eHidingForStore);
            return true;
        }
        auto *badges = dynamic_cast<CMainMenuSubScreen *>(FindChildScreen("BadgeInfoScreen"));
        return badges != nullptr && badges->CloseToScreen("StoreScreen", data);
    }
    if (screenName == "ReplaySelectScreen")
    {
        // The screen leaves toward it and keeps the data: the caller learns it was taken.
        m_pendingTarget.clear();
        // Leave keeps this name away from the menu's OpenSubScreen and adds the screen itself, and
        // Uninit then leaves the statistics overlay hidden.
        m_sNextScreenName = screenName;
        m_pNextScreenData = std::move(data);
        SetSubState(m_subState == eReady ? eHiding : eLeaving);
        return true;
    }
    QX_PRINT("Unhandled target screen: '%s'.", screenName.c_str());
    return false;
}

// Slides the header, back button and list in together; when that ends, OnTransitionDone restores
// m_returnState and resets the touches.
bool CTournamentOpenHallOfFameScreen::Resume(const std::string &)
{
    SetSubState(eReturning);
    return true;
}
