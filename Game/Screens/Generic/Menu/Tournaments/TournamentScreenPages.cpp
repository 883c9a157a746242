// The tournament screen's three pages as they stand: each shows its heading and the record's summary on the
// page panel, shows the parent's back button when it becomes active (set-up and staging), and leaves at once.
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"

#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

#include <string>

namespace TournamentPageSummaries
{
std::string PlayersLine(const Tournament::STournamentData &tournament)
{
    return "Players: " + std::to_string(tournament.players.size()) + " / " +
           std::to_string(tournament.rules.maxPlayers);
}

std::string RoundsLine(const Tournament::STournamentData &tournament)
{
    return "Rounds: " + std::to_string(tournament.bracket.rounds.size());
}
}

CTournamentScreen_BaseSetup::CTournamentScreen_BaseSetup(CGameSystemPointers *bundle)
    : CTournamentSubScreen(kName, bundle)
{
}
CTournamentScreen_BaseSetup::~CTournamentScreen_BaseSetup() = default;

void CTournamentScreen_BaseSetup::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    if (!IsUsable())
        return;
    BuildPagePanel(kHeading);
    SetPageInfo("A new tournament's rules are chosen here.");
}

void CTournamentScreen_BaseSetup::Uninit()
{
    CZorbsBaseScreen::Uninit();
    ClearPagePanel();
}

void CTournamentScreen_BaseSetup::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pParent != nullptr)
        m_pParent->ShowBackButton(false, false);
}

void CTournamentScreen_BaseSetup::Process(const GameTime &time)
{
    ProcessPagePanel(static_cast<float>(time.elapsed));
}

void CTournamentScreen_BaseSetup::Draw()
{
    if (!m_bLeaving)
        DrawPagePanel();
}

void CTournamentScreen_BaseSetup::BeginExit(bool animate)
{
    (void)animate;
    m_bLeaving = true;
}

CTournamentScreen_StagingArea::CTournamentScreen_StagingArea(CGameSystemPointers *bundle)
    : CTournamentSubScreen(kName, bundle)
{
}
CTournamentScreen_StagingArea::~CTournamentScreen_StagingArea() = default;

void CTournamentScreen_StagingArea::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    if (!IsUsable())
        return;
    BuildPagePanel(kHeading);
    SetPageInfo(TournamentPageSummaries::PlayersLine(*m_pTournament));
}

void CTournamentScreen_StagingArea::Uninit()
{
    CZorbsBaseScreen::Uninit();
    ClearPagePanel();
}

void CTournamentScreen_StagingArea::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pParent != nullptr)
        m_pParent->ShowBackButton(false, false);
}

void CTournamentScreen_StagingArea::Process(const GameTime &time)
{
    // The parent overwrites the record in place: read it again every frame.
    if (m_pTournament != nullptr)
        SetPageInfo(TournamentPageSummaries::PlayersLine(*m_pTournament));
    ProcessPagePanel(static_cast<float>(time.elapsed));
}

void CTournamentScreen_StagingArea::Draw()
{
    if (!m_bLeaving)
        DrawPagePanel();
}

void CTournamentScreen_StagingArea::BeginExit(bool animate)
{
    (void)animate;
    m_bLeaving = true;
}

CTournamentScreen_LiveArea::CTournamentScreen_LiveArea(CGameSystemPointers *bundle)
    : CTournamentSubScreen(kName, bundle)
{
}
CTournamentScreen_LiveArea::~CTournamentScreen_LiveArea() = default;

void CTournamentScreen_LiveArea::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    if (!IsUsable())
        return;
    BuildPagePanel(kHeading);
    SetPageInfo(TournamentPageSummaries::RoundsLine(*m_pTournament));
}

void CTournamentScreen_LiveArea::Uninit()
{
    CZorbsBaseScreen::Uninit();
    ClearPagePanel();
}

void CTournamentScreen_LiveArea::Activate()
{
    CZorbsBaseScreen::Activate();
    // The back button stays hidden while the parent's back countdown runs; the countdown shows it.
    if (m_pParent != nullptr && m_pParent->GetBackCountdown() <= 0.0f)
        m_pParent->ShowBackButton(false, false);
}

void CTournamentScreen_LiveArea::Process(const GameTime &time)
{
    if (m_pTournament != nullptr)
        SetPageInfo(TournamentPageSummaries::RoundsLine(*m_pTournament));
    ProcessPagePanel(static_cast<float>(time.elapsed));
}

void CTournamentScreen_LiveArea::Draw()
{
    if (!m_bLeaving)
        DrawPagePanel();
}

void CTournamentScreen_LiveArea::BeginExit(bool animate)
{
    (void)animate;
    m_bLeaving = true;
}
