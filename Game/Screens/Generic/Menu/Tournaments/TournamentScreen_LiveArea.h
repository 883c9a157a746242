#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_LiveArea": the live page (the running bracket), for now a panel page.
class CTournamentScreen_LiveArea : public CTournamentPanelPage
{
public:
    static constexpr const char *kName = "TournamentScreen_LiveArea";
    static constexpr const char *kHeading = "LIVE BRACKET";

    explicit CTournamentScreen_LiveArea(CGameSystemPointers *bundle) : CTournamentPanelPage(kName, kHeading, false, bundle) {}

protected:
    std::string Summary(const Tournament::STournamentData &tournament) const override;
};
