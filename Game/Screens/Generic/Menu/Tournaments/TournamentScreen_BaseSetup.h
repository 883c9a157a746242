#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_BaseSetup": the set-up page (the rules of a new tournament). For now a panel with its heading
// and the record's summary, which leaves at once when the parent replaces it.
class CTournamentScreen_BaseSetup : public CTournamentSubScreen
{
public:
    static constexpr const char *kName = "TournamentScreen_BaseSetup";
    static constexpr const char *kHeading = "NEW TOURNAMENT";

    explicit CTournamentScreen_BaseSetup(CGameSystemPointers *bundle);
    ~CTournamentScreen_BaseSetup() override;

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
