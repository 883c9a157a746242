/*
 * Builds the tournaments hub, keeps the status line under the open's button current and turns
 * presses into alerts or a slide-out to the next screen. Init takes a snapshot of the player's
 * tournament state, which decides the buttons and steers later presses, while the tournament
 * records are read live from the service. ButtonPressed passes presses on and ActOnPress sorts
 * them by button name; CloseToScreen parks the next screen's data in the page before the
 * slide-out, and ActOnTarget hands it to the main menu. The status text comes from a free function
 * without page state, which Process and the manager's update event both reach through the page's
 * own refresh.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace TournamentsHubParts
{
namespace Parts = MenuSubScreenParts;
// Where the menu's side groups stand while the hub is up.
constexpr float kBorrowedClansY = 50.0f;
constexpr float kBorrowedDailySpinY = -13.0f;
constexpr float kBorrowedHallOfFameY = 42.0f;
}
using namespace TournamentsHubParts;

namespace TournamentsHub
{
namespace
{
constexpr const char *kEntrySlotsKey = "LOC_TOURNAMENT_OPEN_ENTRY_SLOTS";
constexpr const char *kNextEntryKey = "LOC_TOURNAMENT_OPEN_NEXT_ENTRY";
// Indexed by stage position, first stage first, and shown without translation. kStageNameCount is
// the bound checked before this array is read, so the two have to change together.
constexpr const char *kStageNames[] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
constexpr int kStageNameCount = 3;

// The English text stands in both when there is no localisation and when the key yields an empty
// string, so a missing translation never leaves a blank line.
std::string Text(const CLoc *loc, const char *key, const char *english)
{
    const std::string text = loc != nullptr ? loc->GetText(key) : std::string();
    return text.empty() ? std::string(english) : text;
}
} // namespace

// The blocks run in order of priority and the first that applies returns. Handing back the shown
// text means "no change", which the page recognises by comparing the result with what it already
// displays.
std::string RefreshOpenInfoText(const CTournamentOpenManager &manager, const TournamentSeason::SSeason &season,
                                std::uint64_t now, std::uint64_t countdownLimit, const CLoc *loc,
                                const std::string &shown)
{
    if (!season.IsValid())
        return shown;
    const TournamentSeason::SSeasonStage &open = manager.GetCurrentOpen();
    const Tournament::SOpenViewData &view = manager.GetOpenView();

    const TournamentSeason::SStagedEntry entry = manager.GetCurrentEntry(now);
    // A start time of 0 marks "no entry window", here and for the next entry below.
    if (entry.startTime != 0)
    {
        // The capacity of the whole open is the product of the stages' player limits: limits of
        // 10, 10 and 8 give 10, then 100, then 800. A running value of 0 or 1 counts as 1, so the
        // first stage is not multiplied by the initial zero.
        std::uint32_t capacity = 0;
        for (const TournamentSeason::SStageInfo &stage : open.stages)
            capacity = static_cast<std::uint32_t>(stage.maxPlayerCount) * (capacity < 2 ? 1u : capacity);
        const float share = static_cast<float>(capacity) * (static_cast<float>(entry.percent) * 0.01f);
        // The window releases a percentage of the capacity, rounded down, minus the players
        // already in: 800 at 50 percent is 400 places, and with 390 players 10 slots remain. Both
        // sides are signed 64-bit, so an overfull window gives a negative number instead of
        // wrapping to a huge one.
        const auto slots = static_cast<std::int64_t>(std::trunc(share)) - static_cast<std::int64_t>(view.players.size());
        if (slots >= 1)
        {
            const std::string pattern = Text(loc, kEntrySlotsKey, "Entry: %d slots available.");
            // The pattern's %d takes an int, so a larger count is capped at the int maximum before
            // the cast.
            const std::vector<LocFormat::SArgument> args {static_cast<int>(std::min<std::int64_t>(slots, std::numeric_limits<int>::max()))};
            return loc != nullptr ? loc->FormatChecked(kEntrySlotsKey, pattern, args)
                                  : LocFormat::FormatArguments(pattern, args);
        }
    }
    // A window that is open but full also ends up here, so the line names the next chance to enter
    // instead of showing zero slots.
    const TournamentSeason::SStagedEntry next = manager.GetNextEntry(now);
    if (next.startTime != 0)
        return Text(loc, kNextEntryKey, "Next entry:") + " " +
               TournamentTime::GetTimeText(loc, next.startTime, now, countdownLimit, "%a %b %d %H:%M %Z", true);

    const int stageCount = static_cast<int>(open.stages.size());
    // Reads both the names and the stages without a check of its own; each caller has to make sure
    // the index fits both.
    const auto startText = [&](int index) {
        return std::string(kStageNames[index]) + ": " +
               TournamentTime::GetTimeText(loc, open.stages[static_cast<std::size_t>(index)].startTime, now,
                                           countdownLimit, "%b %d %H:%M %Z", true);
    };
    std::string text = shown;
    int k = 0;
    // Walks from the last stage back to the first. With three stages, index equals visited at each
    // step, since k grows by one for each stage still waiting. Between the second and third start,
    // the finals are noted as waiting first, then the started semi-finals decide the answer.
    for (int visited = stageCount - 1; visited >= 0; --visited)
    {
        const int index = 2 - k;
        if (index < 0 || index >= stageCount || index >= kStageNameCount)
        {
            QX_PRINT("invaid stage index!: %d", index);
            continue;
        }
        // A stage whose start equals now still counts as waiting, because only an earlier start
        // counts as begun.
        if (!(open.stages[static_cast<std::size_t>(visited)].startTime < now))
        {
            // An earlier waiting stage overwrites the text of a later one, so when nothing has
            // begun the loop ends with the start of the qualifiers.
            text = startText(index);
            ++k;
            continue;
        }
        // A stage is finished when all its tournaments are completed. A view whose stage count
        // differs from the open's counts as unfinished; this check also keeps index within
        // view.stages, as it was only compared with open.stages so far.
        bool finished = view.stages.size() == open.stages.size();
        if (finished)
            for (const Tournament::SOpenStageTournament &tournament : view.stages[static_cast<std::size_t>(index)])
                finished = finished && tournament.completed;
        // A stage under way shows its bare name, without a time.
        if (!finished)
            return kStageNames[index];
        // Past this check index + 1 fits both the names and the stages, which startText needs
        // below. A finished last stage has no successor, so the season's name closes the sequence.
        if (index == kStageNameCount - 1 || index + 1 >= stageCount)
            return season.display_name;
        return startText(index + 1);
    }
    return text;
}
} // namespace TournamentsHub

namespace
{
// At this energy or above, leaving through Back also hides the earn-energy button; 4 keeps it, 5
// hides it.
constexpr std::uint64_t kEnergyForEarnButton = 5;
// One countdown for every hub: the status line is rewritten once a second.
double g_infoCountdown = 0.0;

// One row of the column. The name is also the key by which presses are told apart, so it has to
// match the strings tested in ActOnPress and ActOnTarget.
struct STournamentMenuButtonInfo
{
    std::string name;
    std::string title;
    // Sprite names separated by semicolons; "qx_open_icon;qx_open_icon_theme" puts two icons on
    // one button.
    std::string icons;
    float iconScale = 1.0f;
};

// A negative server time is raised to 0 first, since the cast to unsigned would otherwise turn it
// into a moment in the far future.
std::uint64_t ServerNow()
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
}
} // namespace

CTournamentsMenuScreen::CTournamentsMenuScreen(CGameSystemPointers *bundle) : CMenuHubPage(kName, bundle) {}

// Repeats the unsubscribe of Uninit, so that a hub destroyed without it does not stay registered
// for the manager's events.
CTournamentsMenuScreen::~CTournamentsMenuScreen()
{
    CObserver<Tournament::COpenManagerUpdatedEvent>::Unsubscribe(m_pEventManager);
}

void CTournamentsMenuScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    BorrowMenuGroups(kBorrowedClansY, kBorrowedDailySpinY);
    BorrowHallOfFameGroup(kBorrowedHallOfFameY);
    CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(m_pEventManager);

    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    const std::uint64_t state = service != nullptr ? service->GetActiveTournamentState() : 0;
    // The service packs two values into one number: the low half tells which contexts hold a
    // tournament (1 regular, 2 open, 3 both), the high half is the open's status.
    // 0x0000000200000003 therefore means both contexts with open status 2. Without a service both
    // stay 0 and the hub offers joining and creating.
    m_contexts = state & 0xFFFFFFFFu;
    m_openStatus = state >> 32;
    // True for an open of any status, even one too far along to count as "mine" below. Process
    // then leaves the hub in place, because that tournament did not arrive while it was up.
    m_bHadTournamentAtStart = m_contexts >= 1 && m_contexts <= 3;
    // An open alone counts only up to status 2. With contexts 2 and status 3 the hub offers JOIN
    // and CREATE again, though ActOnPress still answers both with an alert.
    const bool mine = m_contexts == 1 || m_contexts == 3 || (m_contexts == 2 && m_openStatus <= 2);
    const std::shared_ptr<CTournamentOpenManager> manager =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pOpenTournamentManager : nullptr;

    // The season's sheet: the open button's look and icons.
    if (manager != nullptr && manager->GetCurrentSeason().IsValid())
        StartUsingAsset(CAssetBag::eAssetType_Texture, manager->GetCurrentSeason().GetThemeUIName());

    // The order here is the order on screen, and the sides alternate from the left. With an open
    // and a tournament of the player's own, the open stands left, MY TOURNAMENT right and VIEW
    // TOURNAMENTS left again.
    std::vector<STournamentMenuButtonInfo> buttons;
    if (manager != nullptr && !manager->GetCurrentTournamentId().empty())
        buttons.push_back({"QXOpen", "TAVROCK OPEN", "qx_open_icon;qx_open_icon_theme", 0.6f});
    if (mine)
        buttons.push_back({"CurrentTournament", "MY TOURNAMENT", "tournament_icon", 0.6f});
    else
    {
        buttons.push_back({"JoinTournament", "JOIN TOURNAMENT", "join_battle_icon", 1.0f});
        buttons.push_back({"CreateTournament", "CREATE TOURNAMENT", "tournament_icon", 0.6f});
    }
    buttons.push_back({"ViewTournaments", "VIEW TOURNAMENTS", "vorn_tv_icon", 1.0f});

    const int width = Parts::ScreenWidth();
    const float half = static_cast<float>(width / 2);
    // Tablets show the column larger; phones smaller, and narrow phones smaller still.
    const bool tablet = GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Tablet;
    const float scale = tablet ? 0.9f : (IsWidescreenPhone() ? 0.8f : 0.75f);
    float y = static_cast<float>(Parts::ScreenHeight() / 2 - 5) - (tablet ? 0.0f : 8.0f);
    bool left = true;
    for (const STournamentMenuButtonInfo &info : buttons)
    {
        const float x = half + (left ? -Parts::kColumnOffset : Parts::kColumnOffset);
        std::string folder;
        std::string compound = left ? Parts::kLeftButton : Parts::kRightButton;
        // This row is only added when there is a manager, so it can be used here without another
        // null check.
        if (info.name == "QXOpen")
        {
            // The season's own look; a build without it keeps the open reachable on the menu's look.
            const std::string seasonFolder = manager->GetLayoutFolder() + "UI/";
            const std::string seasonCompound = left ? kOpenButtonLeft : kOpenButtonRight;
            if (m_pTextureManager != nullptr && !manager->GetLayoutFolder().empty() &&
                m_pTextureManager->LoadCompound(seasonFolder, seasonCompound) != nullptr)
            {
                folder = seasonFolder;
                compound = seasonCompound;
            }
            else
                QX_PRINT("The season's open button %s%s is missing; the menu's button stands in", seasonFolder.c_str(),
                         seasonCompound.c_str());
        }
        CFlashingButton *button = CreateButton(info.name, info.title, compound, false, std::string(), x, y, folder);
        // A skipped button uses up neither a row nor a side: the next one takes the place it would
        // have had, and the column keeps no gap.
        if (button == nullptr)
        {
            QXAssert(false, StringHelper::Format("Skipping button %s because its compound could not be found",
                                                 info.name.c_str())
                                .c_str());
            continue;
        }
        button->SetScale(scale, scale);
        // A child's position is multiplied by its button's scale, so the title's x is divided by
        // it beforehand: 72 at scale 0.9 becomes 80, which lands on 72 again.
        if (CTextObject *title = FindText(info.name))
        {
            // On the screen's centre line whatever the button's scale.
            title->SetX(title->GetPosition().x / scale);
            title->UpdateVerts();
            const float titleWidth = title->GetScaledWidth();
            // Both axes shrink by the same factor to keep the letters' proportions. A title 200
            // wide at scale 1 gets 160 / 200 = 0.8; a narrower one is not enlarged.
            if (titleWidth > kTitleWidth)
                title->SetScale(title->GetScale().x * kTitleWidth / titleWidth,
                                title->GetScale().y * kTitleWidth / titleWidth);
            if (info.name == "QXOpen")
            {
                // The title and the line under it stand as a pair in the middle of the face.
                title->MoveY(-kOpenTitleLift);
                m_pOpenInfoText = PopupParts::MakeText(m_pFontManager, Parts::kSmallFont, std::string(),
                                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
                // The title's x has already been corrected for the button's scale, so the line
                // takes it over unchanged and stays centred under the title.
                m_pOpenInfoText->SetPosition(title->GetPosition().x, 0.0f);
                m_pOpenInfoText->SetScale(0.9f, 0.9f);
                button->AddChild(m_pOpenInfoText);
                RegisterText("open_info", m_pOpenInfoText);
            }
        }
        // The open's icons come from the season's theme sheet, which a build may lack: the lobby's icon stands in.
        std::vector<std::string> icons;
        StringHelper::Split(info.icons, ";", icons);
        for (const std::string &icon : icons)
        {
            if (icon.empty())
                continue;
            const std::string sheet = info.name == "QXOpen" && manager != nullptr ? manager->GetThemeUIName() : "lobby_screen";
            if (m_pTextureManager != nullptr && m_pTextureManager->HasSprite(sheet, icon))
                Parts::AddButtonIcon(m_pTextureManager, button, sheet, icon, left, info.iconScale, info.iconScale);
            else if (info.name == "QXOpen" && icon == icons.front())
                Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", "tournament_icon", left, info.iconScale,
                                     info.iconScale);
        }
        // The step shrinks with the buttons so that the gaps keep their proportion: a row step of
        // 60 at scale 0.8 moves down by 48.
        y += static_cast<float>(Parts::RowStep()) * scale;
        left = !left;
    }
    if (m_pOpenInfoText != nullptr)
    {
        // The text has to be filled in before the shrink below, which fits the line to the width
        // of what it holds.
        RefreshOpenInfoText();
        m_pOpenInfoText->ShrinkToWidth(kTitleWidth, 0.0f);
    }
    CreateBackButton();
    AddStoreCorner();
    const auto &slides = m_slides.Get();
    // Each slide starts one full screen width beyond its resting place, on its own side. With a
    // width of 480 the left ones start at -240 minus the column offset and the right ones at 720
    // plus it. Even positions go left, which matches the alternation used while the column was
    // built.
    for (std::size_t k = 0; k < slides.size(); ++k)
    {
        const float w = static_cast<float>(width);
        slides[k].button->SetX(k % 2 == 0 ? half - w - Parts::kColumnOffset : half + w + Parts::kColumnOffset);
    }
    FinishInit();
}

// The subscription and the text pointer go before the base class takes the page down, so a late
// manager event cannot reach a text that is being removed.
void CTournamentsMenuScreen::Uninit()
{
    CObserver<Tournament::COpenManagerUpdatedEvent>::Unsubscribe(m_pEventManager);
    m_pOpenInfoText = nullptr;
    CMenuHubPage::Uninit();
}

// Does nothing on a hub without the open's button. Time and season are fetched anew on each call,
// and the text object is touched only when the wording has changed, so the refresh each second
// usually costs no new layout.
void CTournamentsMenuScreen::RefreshOpenInfoText()
{
    if (m_pOpenInfoText == nullptr || m_pSystemPointers == nullptr)
        return;
    const std::shared_ptr<CTournamentOpenManager> manager = m_pSystemPointers->m_pOpenTournamentManager;
    if (manager == nullptr)
        return;
    const std::string text =
        TournamentsHub::RefreshOpenInfoText(*manager, manager->GetCurrentSeason(), ServerNow(),
                                            Tournament::Settings::qxopen_show_countdown_time_seconds, m_pLoc,
                                            m_pOpenInfoText->GetText());
    if (text != m_pOpenInfoText->GetText())
        m_pOpenInfoText->SetText(text);
}

void CTournamentsMenuScreen::HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &)
{
    const std::shared_ptr<CTournamentOpenManager> manager =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pOpenTournamentManager : nullptr;
    // Compares tournament ids rather than manager pointers, so an update about another open does
    // not rewrite this line.
    if (event != nullptr && event->manager != nullptr && manager != nullptr &&
        event->manager->GetCurrentTournamentId() == manager->GetCurrentTournamentId())
        RefreshOpenInfoText();
}

void CTournamentsMenuScreen::Process(const GameTime &time)
{
    // Only a resting page is replaced or refreshed; during the slides both wait, and a second
    // close is not started on top of the first.
    if (m_ePageState == ePageIdle && m_pSystemPointers != nullptr)
    {
        // The stored tournament arrived: a fresh hub shows it.
        Tournament::CService *service = m_pSystemPointers->m_pTournamentService;
        CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
        if (!m_bHadTournamentAtStart && service != nullptr && profile != nullptr)
        {
            // An arrival needs a set context whose id equals the one stored in the profile. A
            // record of some other tournament in that context does not replace the hub.
            const Tournament::STournamentPublicData &open = *service->GetOpenContext().publicData;
            const Tournament::STournamentPublicData &regular = *service->GetRegularContext().publicData;
            const bool openArrived = service->GetOpenContext().IsSet() && open.id == profile->GetActiveOpenTournamentID();
            const bool regularArrived =
                service->GetRegularContext().IsSet() && regular.id == profile->GetActiveTournamentID();
            if (openArrived || regularArrived)
            {
                // The same page is opened again without data; its Init takes a new snapshot and so
                // swaps JOIN and CREATE for MY TOURNAMENT where that applies.
                std::unique_ptr<IScreenData> none;
                CloseToScreen(kName, none);
            }
        }
        g_infoCountdown -= time.elapsed;
        if (g_infoCountdown <= 0.0)
        {
            // Set back to a full second instead of adding one, so a frame of three seconds causes
            // one refresh and not three in a row.
            g_infoCountdown = 1.0;
            RefreshOpenInfoText();
        }
    }
    CMenuHubPage::Process(time);
}

// The data lives on the stack, so AddScreen has to be finished with it when it returns. An alert
// that cannot be added for lack of a screen manager is still owned here and is deleted.
void CTournamentsMenuScreen::ShowAlert(const std::string &title, const std::string &text)
{
    CZorbsBaseScreen *alert = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (alert == nullptr || m_pScreenManager == nullptr)
    {
        delete alert;
        return;
    }
    SAlertScreenData data(nullptr, title, text);
    m_pScreenManager->AddScreen(alert, &data, 0, -10.0f);
}

std::string CTournamentsMenuScreen::OpenStartText() const
{
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    if (service == nullptr)
        return std::string();
    // The start in the context's own state goes first; 0 there means it is not known, and the
    // public record's start is used instead.
    std::uint64_t start = service->GetOpenContext().data.state.startAt;
    if (start == 0)
        start = service->GetOpenContext().publicData->startAt;
    return TournamentTime::GetTimeText(m_pLoc, start, ServerNow(), Tournament::Settings::qxopen_show_countdown_time_seconds,
                                       "%a %b %d %H:%M %Z", false);
}

// Picks the context from the snapshot of Init but reads its record live, so a tournament that has
// ended since is noticed. With both contexts held, open status 2 picks the open and status 3 the
// regular one. The flag is written even when null comes back.
const Tournament::STournamentPublicData *CTournamentsMenuScreen::CurrentRecord(bool &open) const
{
    open = m_contexts == 2 || (m_contexts == 3 && m_openStatus < 3);
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    if (service == nullptr || m_contexts < 1 || m_contexts > 3)
        return nullptr;
    const Tournament::STournamentPublicData &record =
        *(open ? service->GetOpenContext() : service->GetRegularContext()).publicData;
    // An emptied context is recognised by a blank id or creator, not by a missing record.
    return record.id.empty() || record.creator.empty() ? nullptr : &record;
}

// Decides what a press may do before anything moves. Refusals open an alert and return, leaving
// the hub as it is; a permitted press goes on to the base class, or for the open straight to
// CloseToScreen.
void CTournamentsMenuScreen::ActOnPress(CFlashingButton *button)
{
    const std::string name = button->GetName();
    if (name == "CurrentTournament")
    {
        // A tournament that has gone since the hub opened opens nothing; the hub stays for another press.
        bool open = false;
        if (CurrentRecord(open) == nullptr)
        {
            QXAssert(false, "No valid tournaments");
            return;
        }
        CMenuHubPage::ActOnPress(button);
        return;
    }
    // Tests the open's bit, so it holds for contexts 2 and 3 alike, and accepts one status more
    // than "mine" in Init does.
    const bool openHeld = (m_contexts & 2u) != 0 && m_openStatus <= 3;
    // Takes the numeric ids of title and message. The message's pattern is filled with the open's
    // start, and its id also forms the key for the checked formatting, so 311 becomes
    // "LOC_ID_311".
    const auto openAlert = [&](std::uint32_t title, std::uint32_t message) {
        const std::string pattern = m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string();
        const std::vector<LocFormat::SArgument> args {OpenStartText()};
        ShowAlert(m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                  m_pLoc != nullptr ? m_pLoc->FormatChecked(("LOC_ID_" + std::to_string(message)).c_str(), pattern, args)
                                    : std::string());
    };
    if (name == "CreateTournament")
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // The first obstacle wins and only one popup opens: a bundle error, creation switched off,
        // missing club access, then an open already held. A missing profile counts as no club
        // access.
        if (GetBundleErrorCode() != 0)
            ShowAlert(m_pLoc != nullptr ? m_pLoc->GetText(213) : std::string(),
                      m_pLoc != nullptr ? m_pLoc->GetText(214) : std::string());
        else if (!Tournament::Settings::creation_enabled)
            ShowAlert(Tournament::Settings::creation_disabled_title, Tournament::Settings::creation_disabled_message);
        else if (Tournament::Settings::creation_club_only && (profile == nullptr || !profile->HasClubRoomEntryPremium()))
        {
            CZorbsBaseScreen *popup =
                GetScreenForParadigm("ClubJoinPopup", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
            if (popup != nullptr && m_pScreenManager != nullptr)
            {
                SClubJoinPopupData data(nullptr, "CLUB ACCESS REQUIRED");
                m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
            }
            else
                delete popup;
        }
        else if (openHeld)
            openAlert(310, 311);
        else
            CMenuHubPage::ActOnPress(button);
        return;
    }
    if (name == "JoinTournament" && openHeld)
    {
        openAlert(308, 309);
        return;
    }
    if (name == "QXOpen")
    {
        const std::shared_ptr<CTournamentOpenManager> manager =
            m_pSystemPointers != nullptr ? m_pSystemPointers->m_pOpenTournamentManager : nullptr;
        if (GetBundleErrorCode() != 0)
            ShowAlert(m_pLoc != nullptr ? m_pLoc->GetText(213) : std::string(),
                      m_pLoc != nullptr ? m_pLoc->GetText(214) : std::string());
        else if (manager != nullptr && manager->GetCurrentSeason().IsValid())
        {
            // The open's screen needs its manager and a way back, so the data is built here at the
            // press and travels through CloseToScreen. Without a valid season the press has no
            // effect.
            auto data = std::make_unique<STournamentOpenScreenData>();
            data->openManager = manager;
            data->returnScreen = kName;
            std::unique_ptr<IScreenData> held = std::move(data);
            CloseToScreen("TournamentOpenScreen", held);
        }
        return;
    }
    CMenuHubPage::ActOnPress(button);
}

void CTournamentsMenuScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    // The null test matters on a page without a store button, where a null button would otherwise
    // equal the null pointer and open the store.
    if (button != nullptr && button == static_cast<CBaseButton *>(m_pStoreButton))
    {
        std::unique_ptr<IScreenData> store = std::make_unique<SStoreScreenData>();
        CloseToScreen("StoreScreen", store);
        return;
    }
    HoldPress(button);
}

// Returns false, with the data still in the caller's hands, when the page is not at rest or does
// not know the screen. Once accepted, the data belongs to the page until ActOnTarget passes it on.
// The store takes its own path and is given the hub as the place to return to.
bool CTournamentsMenuScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (screenName == "StoreScreen")
        return CloseToStore(screenName, data, "TournamentsMenu");
    if (m_ePageState != ePageIdle)
        return false;
    std::string target = screenName;
    // Joining and creating share one screen, so both names are mapped to it.
    if (screenName == "JoinTournamentScreen" || screenName == "CreateTournamentScreen")
        target = CTournamentScreen::kName;
    else if (screenName == kHallOfFameScreen)
    {
        // Left, the hall of fame asks the menu to open the hub again through its return state, which uncovers
        // the menu darkened under it.
        if (auto *hallOfFame = dynamic_cast<STournamentOpenHallOfFameScreenData *>(data.get()))
        {
            hallOfFame->sReturnScreen.clear();
            hallOfFame->sMenuText = "TournamentsMenu";
        }
    }
    else if (screenName != kName && screenName != "TournamentOpenScreen" && screenName != "TournamentSelectScreen" &&
             screenName != CTournamentScreen::kName)
        return false;
    m_pNextScreenData = std::move(data);
    StartTransitionOut(target);
    return true;
}

// Acts on the target the slide-out was started for. Targets come in two kinds: button names, whose
// data is built here, and screen names from CloseToScreen, whose data already waits in
// m_pNextScreenData. Without the main menu as parent nothing opens.
void CTournamentsMenuScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == "CreateTournament" || m_sTarget == "CurrentTournament")
    {
        auto data = std::make_unique<STournamentScreenData>();
        data->returnScreen = kName;
        if (m_sTarget == "CurrentTournament")
        {
            bool open = false;
            const Tournament::STournamentPublicData *record = CurrentRecord(open);
            if (record == nullptr)
            {
                // Gone while the hub slid out: the hub again, never the set-up page of a new tournament.
                QXAssert(false, "No valid tournaments");
                menu->OpenSubScreen(kName, nullptr);
                return;
            }
            data->publicData = *record;
            // CurrentRecord returns null without system pointers, so a record found above proves
            // they exist.
            if (open && m_pSystemPointers->m_pOpenTournamentManager != nullptr)
                data->openManager = m_pSystemPointers->m_pOpenTournamentManager;
        }
        menu->OpenSubScreen(CTournamentScreen::kName, std::move(data));
        menu->ChangeState(CMainMenuScreen::eDarkenToSubScreen);
    }
    else if (m_sTarget == "JoinTournament" || m_sTarget == "ViewTournaments")
    {
        auto data = std::make_unique<STournamentSelectScreenData>();
        // Joining leaves spectating and the return screen at their defaults; only viewing sets
        // them.
        if (m_sTarget == "ViewTournaments")
        {
            data->spectating = true;
            data->returnScreen = kName;
        }
        menu->OpenSubScreen("TournamentSelectScreen", std::move(data));
        menu->ChangeState(CMainMenuScreen::eDarkenToSubScreen);
    }
    else if (m_sTarget == "TournamentOpenScreen" || m_sTarget == "TournamentSelectScreen" ||
             m_sTarget == CTournamentScreen::kName || m_sTarget == kHallOfFameScreen)
    {
        // A full screen takes over: the menu darkens under it; the way back to the hub uncovers it again.
        menu->OpenSubScreen(m_sTarget, std::move(m_pNextScreenData));
        menu->ChangeState(CMainMenuScreen::eDarkenToSubScreen);
    }
    else if (m_sTarget == kName)
        menu->OpenSubScreen(m_sTarget, std::move(m_pNextScreenData));
    else if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
    else if (m_sTarget == "Back")
    {
        // Nothing parked for another screen may survive a step back, so it is dropped before the
        // social page opens.
        m_pNextScreenData.reset();
        menu->OpenSubScreen(CSocialPlayScreen::kFactoryName, nullptr);
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (m_pEventManager != nullptr)
        {
            // Without a profile the energy is unknown and its button is left alone; the medallions
            // event goes out in either case.
            if (profile != nullptr && profile->GetEnergy() >= kEnergyForEarnButton)
                m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
            m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        }
    }
}
