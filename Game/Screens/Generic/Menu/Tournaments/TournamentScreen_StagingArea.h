#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_StagingArea": the staging page (players gathering before the start). For now a panel with its heading
// and the record's summary, which leaves at once when the parent replaces it.
class CTournamentScreen_StagingArea : public CTournamentSubScreen
{
public:
    static constexpr const char *kName = "TournamentScreen_StagingArea";
    static constexpr const char *kHeading = "STAGING AREA";

    explicit CTournamentScreen_StagingArea(CGameSystemPointers *bundle);
    ~CTournamentScreen_StagingArea() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    void HandleNext() override {}
    void BeginExit(bool animate) override;
    bool HasExited() override { return m_bLeaving; }

private:
    bool m_bLeaving = false;
};
