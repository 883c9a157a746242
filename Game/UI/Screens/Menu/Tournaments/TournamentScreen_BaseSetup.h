#pragma once

#include "Events/Observer.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CFlashingButton;
class CPoppingObject;
class CRadioButtons;
class CRuleListItem;
class CSliderControl;
class CSprite;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CUIList;
struct SRuleSetInfo;

namespace Tournament
{
enum eTournamentSetupStage : int
{
    eSetupStage_Settings = 1,
    eSetupStage_MapSelect = 2,
    eSetupStage_RestrictTowers = 3,
};
} // namespace Tournament

// A later stage of the set-up page: the stage to show and what was chosen so far.
class STournamentScreen_BaseSetup_Data : public STournamentSubScreenData
{
public:
    using STournamentSubScreenData::STournamentSubScreenData;

    Tournament::eTournamentSetupStage stage = Tournament::eSetupStage_Settings;
    Tournament::STournamentRules rules;
    Tournament::STournamentState state;
};

// The set-up page's rules that need no screen: rounds and their names, the map pool's draws and cycling, the
// club rules' explanation.
namespace TournamentSetupRules
{
// The number of bracket rounds of a player count (2, 3, 4 for 4, 8, 16).
int RoundCount(int maxPlayers);
// The names of those rounds, the last of "ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL".
std::vector<std::string> RoundNames(int maxPlayers);
// Removes the first or every entry equal to text; the count removed.
int RemoveFromStringList(std::vector<std::string> &list, const std::string &text, bool all);
// Index of the first entry equal to text, or -1.
int IndexOfString(const std::vector<std::string> &list, const std::string &text);
// The map a cycling step shows: the pool entry after (or before) the current one, wrapping; a map not in the
// pool counts as the first. Empty for an empty pool.
std::string CycleMap(const std::vector<std::string> &pool, const std::string &current, bool left);
// Cuts the chosen maps to the rounds, then appends draws (index = next() modulo what is left) from the pool
// without the maps already chosen. Fewer maps than rounds when the pool runs out.
void FillMaps(std::vector<std::string> &maps, const std::vector<std::string> &pool, int rounds,
              const std::function<std::uint32_t()> &next);
// New draws for every round, distinct while the pool lasts.
std::vector<std::string> RandomMaps(const std::vector<std::string> &pool, int rounds,
                                    const std::function<std::uint32_t()> &next);
// One entry of the club rules' explanation: "{sheet:sprite}description".
struct SIconSegment
{
    std::string sheet;
    std::string sprite;
    std::string description;
};
// The segments of the text, from the start; stops at a missing brace or a '{' after its '}'.
std::vector<SIconSegment> ParseIconSegments(const std::string &text);
// The candidate towers a new tournament leaves usable, with "RaziriVillage" and "ZorodoVave" not enough on
// their own; when none is left, the alert's title and message texts (0 when some are).
struct SUsableTowers
{
    std::vector<std::uint64_t> towers;
    std::uint32_t alertTitle = 0;
    std::uint32_t alertMessage = 0;
};
SUsableTowers UsableTowers(std::vector<std::uint64_t> candidates, std::uint64_t restrictedMask,
                           bool allMapsHaveWater);
} // namespace TournamentSetupRules

// The tournament screen's set-up page "TournamentScreen_BaseSetup": the rules of a new tournament in up to three
// stages (settings, map select, restrict towers; card games skip the towers), each a new instance of this page
// carrying the rules chosen so far; the last stage creates the tournament and, on success, staging opens.
class CTournamentScreen_BaseSetup : public CTournamentSubScreen,
                                    public CObserver<Tournament::CreateTournamentResultEvent>,
                                    public CObserver<TournamentAdvancedSettingsChangedEvent>
{
public:
    static constexpr const char *kName = "TournamentScreen_BaseSetup";
    static constexpr const char *kRowFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kBodyFont = "verodizu_24";
    static constexpr const char *kButtonFont = "verodizu_24_black_stroke";
    static constexpr float kContentWidth = 470.0f;
    static constexpr float kContentHeight = 250.0f;
    // Where the map draws come from; decoration, not the match simulation.
    using tRandom = std::function<std::uint32_t()>;

    explicit CTournamentScreen_BaseSetup(CGameSystemPointers *bundle);
    ~CTournamentScreen_BaseSetup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // A radio row's option, by the row's name and the option's id ("players_4", "game_type_cards",
    // "tournament_public", "powers_off"): the options are buttons of their row, not of the page.
    CBaseButton *FindWidgetButton(const std::string &name) const override;

    bool HandleBack() override;
    void HandleNext() override;
    void BeginExit(bool animate) override;
    bool HasExited() override;
    bool CanNavigate() const override { return m_transitionState == eIdle; }

    void HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(TournamentAdvancedSettingsChangedEvent *event, bool &stop) override;

    void HandleButton(CBaseButton *button);
    void StoreSettings();
    void RestoreSettings();
    void UpdateForceRestrictTowers();
    void RandomiseMaps();
    void RefreshMapStages();

    // The generator every later draw uses (tests fix it); the process-wide one by default.
    static void SetRandomForTests(tRandom random);

    // What tests read.
    Tournament::eTournamentSetupStage GetStage() const { return m_stage; }
    const Tournament::STournamentRules &GetRules() const { return m_rules; }
    const Tournament::STournamentState &GetSetupState() const { return m_state; }
    const std::vector<std::string> &GetMapPool() const { return m_mapPool; }
    std::uint64_t GetForcedRestrictedMask() const { return m_forcedRestrictedMask; }
    bool AnyMapHasWater() const { return m_anyMapHasWater; }
    CRadioButtons *GetPlayersRadio() const { return m_playersRadio; }
    CRadioButtons *GetGameTypeRadio() const { return m_gameTypeRadio; }
    CRadioButtons *GetTournamentRadio() const { return m_tournamentRadio; }
    CRadioButtons *GetPowersRadio() const { return m_powersRadio; }
    CSliderControl *GetRoundLimitSlider() const { return m_roundLimitSlider; }
    CSliderControl *GetLivesSlider() const { return m_livesSlider; }
    CPoppingObject *GetBestOfTick() const { return m_bestOfTick; }
    CPoppingObject *GetHostTick() const { return m_hostTick; }
    CUIList *GetClubRulesList() const { return m_clubRulesList; }
    CUIList *GetRestrictGrid() const { return m_restrictGrid; }
    const std::set<std::string> &GetSelectedClubRules() const { return m_selectedClubRules; }
    const std::vector<CTextObject *> &GetRoundMapNames() const { return m_roundMapNames; }
    const std::vector<CTextObject *> &GetRoundNames() const { return m_roundNames; }
    const std::vector<CSprite *> &GetRoundThumbnails() const { return m_roundThumbnails; }
    bool IsIdle() const { return m_transitionState == eIdle; }

private:
    enum eTransitionState
    {
        eEntering = 0,
        eLeaving = 1,
        eIdle = 2,
    };

    void InitForSetupStage(Tournament::eTournamentSetupStage stage);
    void BuildSettingsStage();
    void BuildMapStage();
    void BuildTowerStage();
    void BuildTransitions();
    CNineSlice *AddFrame(float x, float y, float width, float height);
    CTextObject *AddText(CBasePositionableObject *parent, const std::string &font, const std::string &text, float x,
                         float y, SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical);
    void AddInfoButton(CBasePositionableObject *parent, const std::string &name, float x, float y);
    CPoppingObject *AddCheckBox(CBasePositionableObject *parent, const std::string &name, float x, float y);
    // A framed row at x from the content's left margin: the label, its info button at infoX and a check box.
    CPoppingObject *AddCheckBoxRow(const std::string &label, const std::string &infoName, const std::string &name,
                                   float x, float width, float y, float infoX);
    // A framed row of radio options; name names the row for FindWidgetButton.
    CRadioButtons *AddRadioRow(const std::string &name, const std::string &label,
                               const std::vector<std::pair<std::string, std::string>> &options,
                               float spacing, const std::string &infoName, bool compact, float x, float y, float height,
                               float widthAdjustment);
    CSliderControl *AddSliderRow(const std::string &label, const std::string &infoName, float y, std::uint32_t min,
                                 std::uint32_t max, CTextObject *&valueText);
    void RebuildClubRulesList();
    void OnGameTypeChanged(const std::string &gameType);
    void ToggleClubRule(const std::string &name, bool on);
    const SRuleSetInfo *FindRuleSetForClubRules(const std::set<std::string> &names) const;
    const SRuleSetInfo *DefaultRuleSet() const;
    void UpdateClubRuleLocks();
    void HandleSettingsAction(CBaseButton *button);
    void OpenInfoPopup(const std::string &name);
    void OpenAlert(std::uint32_t title, std::uint32_t message);
    void OpenAlertText(const std::string &title, const std::string &message);
    void ApplyRestrictedGrid();
    void CycleMap(const std::string &buttonName);
    void ToggleTower(CBaseButton *button);
    void SwitchStage(Tournament::eTournamentSetupStage stage, bool forward);
    void Create();
    bool AllChosenMapsHaveWater(bool &anyWet) const;
    void UpdateMapPoolControls();
    std::uint32_t NextRandom() const;

    std::unique_ptr<CBasePositionableObject> m_root;
    CBasePositionableObject *m_contentRoot = nullptr;
    CNineSlice *m_panel = nullptr;
    std::vector<CRadioButtons *> m_radioGroups;
    // The same rows by name.
    std::map<std::string, CRadioButtons *> m_radioRows;
    CRadioButtons *m_playersRadio = nullptr;
    CRadioButtons *m_gameTypeRadio = nullptr;
    CRadioButtons *m_tournamentRadio = nullptr;
    CRadioButtons *m_powersRadio = nullptr;
    CPoppingObject *m_bestOfTick = nullptr;
    CPoppingObject *m_hostTick = nullptr;
    std::set<std::string> m_selectedClubRules;
    const SRuleSetInfo *m_currentRuleSet = nullptr;
    CUIList *m_clubRulesList = nullptr;
    CSliderControl *m_roundLimitSlider = nullptr;
    CSliderControl *m_livesSlider = nullptr;
    CTextObject *m_roundLimitValue = nullptr;
    CTextObject *m_livesValue = nullptr;
    std::vector<CSprite *> m_roundThumbnails;
    std::vector<CTextObject *> m_roundMapNames;
    std::vector<CTextObject *> m_roundNames;
    std::vector<CBaseButton *> m_mapButtons;
    CBaseButton *m_randomButton = nullptr;
    std::vector<std::string> m_mapPool;
    std::map<std::string, std::string> m_mapDisplayNames;
    CUIList *m_restrictGrid = nullptr;
    Tournament::eTournamentSetupStage m_stage = Tournament::eSetupStage_Settings;
    eTransitionState m_transitionState = eEntering;
    bool m_bCameForward = true;
    bool m_bBuilt = false;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_slideInFromRight = 0;
    int m_slideInFromLeft = 0;
    int m_slideOutToLeft = 0;
    int m_slideOutToRight = 0;
    std::string m_lastButtonName;
    CFlashingButton *m_pPendingButton = nullptr;
    bool m_anyMapHasWater = false;
    std::uint64_t m_forcedRestrictedMask = 0;
    bool m_bPoolAlertShown = false;
    Tournament::STournamentRules m_rules;
    Tournament::STournamentState m_state;
};
