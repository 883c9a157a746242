#pragma once

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Leaderboards/LeaderboardFetchRewardsTask.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBaseButton;
class CCompoundSprite;
class CGameSystemPointers;

// The popup that closes a finished weekly leaderboard or ladder season: the board's title, what was won (a
// badge, medallions, open-tournament tokens) or that nothing was, the final rank, and one button. "Accept"
// (while open) and the back key (in any state) collect and close; the reward is granted once whatever is
// pressed, and a popup for a reward already paid grants nothing. Main thread only.
class CLeaderboardRewardScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "LeaderboardRewardScreen";
    static constexpr const char *kAcceptButton = "Accept";
    static constexpr const char *kMedallionsDescription = "Weekly Leaderboard Reward";
    static constexpr const char *kTokensDescription = "lbreward";
    static constexpr const char *kRoundupFolder = "Assets/JSON/UILayout/Weekly Roundup/";
    static constexpr float kBackdropAlpha = 200.0f;
    static constexpr float kWidePanelWidth = 344.0f;
    static constexpr float kNarrowPanelWidth = 264.0f;
    static constexpr float kPanelHeight = 220.0f;
    static constexpr float kTileSize = 108.0f;

    // One reward as the popup grants it: the board's type, the player's entry, the band won (none: nothing
    // won), the leaderboard awaiting its reward and the ladder season pending its reward when it opened.
    struct SReward
    {
        std::int32_t type = 0;
        NLeaderboard::SLeaderboardResult entry;
        std::optional<SWeeklyAwardInfo> award;
        std::string awaited;
        std::string awaitedCountry;
        std::string season;
    };
    struct SGrantResult
    {
        // The reward was still due and is now in the profile.
        bool granted = false;
        // The profile holding it reached its file.
        bool saved = false;
    };

    explicit CLeaderboardRewardScreen(CGameSystemPointers *bundle);
    ~CLeaderboardRewardScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Grants the reward once, then starts closing; later calls only close.
    void Collect();

    // Pays a reward that is still due: the tokens to the bank under an id of this reward (taken once), then
    // the badge, the medallions, the claimed flag and (ladder) the cleared pending season into the profile in
    // one save; only once that save succeeded is the award reported. Not due: the board's reward is claimed
    // (the season no longer pending, for the ladder) or the profile awaits another one; nothing changes.
    static SGrantResult Grant(CGameSystemPointers *pointers, const SReward &reward);
    // The bank's change id of a reward's tokens: the same for every payment of one reward.
    static std::string TokenChangeId(const SReward &reward);
    // The title: the board's with an award, else "... You didn't place ..." (ladder: "this time").
    static std::string TitleOf(std::int32_t type, bool awarded);

    const SReward &GetReward() const { return m_reward; }
    float GetPanelWidth() const { return m_panelWidth; }
    // The reward tiles in order: "badge", "nothing_won", "medallions", "tokens".
    const std::vector<std::string> &GetTiles() const { return m_tiles; }
    bool IsCollected() const { return m_collected; }

private:
    void BuildLayout();
    CCompoundSprite *Compound(const std::string &folder, const std::string &name);
    void AddTile(CBasePositionableObject *row, const std::string &name, CBasePositionableObject *content);

    SReward m_reward;
    float m_panelWidth = kNarrowPanelWidth;
    std::vector<std::string> m_tiles;
    // The decorations in the content tree and the time each starts playing.
    std::vector<std::pair<CCompoundSprite *, float>> m_decorations;
    float m_openSeconds = 0.0f;
    bool m_decorationsStarted = false;
    CBaseButton *m_acceptButton = nullptr; // in the content tree
    bool m_collected = false;
};
