// The live page as it stands: a panel page with its own summary line.
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"

#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Platform/Shared/DebugStream.h"

#include <string>

CTournamentPanelPage::CTournamentPanelPage(const std::string &name, const std::string &heading,
                                           bool backEndsCountdown, CGameSystemPointers *bundle)
    : CTournamentSubScreen(name, bundle), m_heading(heading), m_bBackEndsCountdown(backEndsCountdown)
{
}

CTournamentPanelPage::~CTournamentPanelPage() = default;

void CTournamentPanelPage::Init(IScreenData *data)
{
    // The base decides whether the page can be used. If it can't, no panel is built and no summary
    // is asked for.
    CTournamentSubScreen::Init(data);
    if (!IsUsable())
        return;
    BuildPagePanel(m_heading);
    SetPageInfo(Summary(*m_pTournament));
}

void CTournamentPanelPage::Uninit()
{
    CZorbsBaseScreen::Uninit();
    ClearPagePanel();
}

void CTournamentPanelPage::Activate()
{
    // With 3 seconds of countdown left, a page with m_bBackEndsCountdown clear skips the call
    // below, and one with it set makes it at once. At 0 or less both make it.
    CZorbsBaseScreen::Activate();
    // The live page leaves the button hidden while the parent's back countdown runs; the countdown shows it.
    if (m_pParent != nullptr && (m_bBackEndsCountdown || m_pParent->GetBackCountdown() <= 0.0f))
        m_pParent->ShowBackButton(false, false);
}

void CTournamentPanelPage::Process(const GameTime &time)
{
    // Rebuilt on every call, so a change in the record shows without any event. Summary takes a
    // reference, hence the null check.
    if (m_pTournament != nullptr)
        SetPageInfo(Summary(*m_pTournament));
    ProcessPagePanel(static_cast<float>(time.elapsed));
}

void CTournamentPanelPage::Draw()
{
    if (!m_bLeaving)
        DrawPagePanel();
}

void CTournamentPanelPage::BeginExit(bool animate)
{
    (void)animate;
    // Draw skips the panel from now on: the page vanishes at the next frame, whether or not an
    // animation was asked for.
    m_bLeaving = true;
}

std::string CTournamentScreen_LiveArea::Summary(const Tournament::STournamentData &tournament) const
{
    return "Rounds: " + std::to_string(tournament.bracket.rounds.size());
}
