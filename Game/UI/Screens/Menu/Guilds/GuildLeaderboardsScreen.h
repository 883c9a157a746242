#pragma once

#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRosterTab.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCompoundSprite;

namespace NGuild
{
class CFetchGuildListTask;
}

// The top clans tab's rules without its widgets.
namespace NGuildTopClans
{
struct STab
{
    const char *name;
    const char *label;
    std::int32_t index;
    std::int32_t board; // the clan board of NLeaderboard::EType
    float x;
};
// The four tabs, left to right.
const std::vector<STab> &Tabs();
// The tab of that button name; null for any other name.
const STab *FindTab(const std::string &name);

constexpr std::int32_t kOverallBoard = 5;
// Only the overall board is kept, and read while fresh.
bool ShowsCache(std::int32_t board, bool cacheExpired);
// A finished fetch of the overall board is kept only when complete: no error, no page to follow, some clans.
bool StoresCache(std::int32_t board, bool failed, bool morePages, std::size_t clans, bool cacheExpired);

// What a batch of the fetch leaves below its rows.
enum class ETail
{
    None,
    Loading, // more pages follow
    Error,   // "There was a problem fetching top clans.\nPlease try again later."
    Empty,   // "THERE ARE NO TOP CLANS..."
};
// Appends the batch's clans not shown yet and not disbanded (positions close up); the number appended.
std::size_t TakeBatch(std::vector<NGuild::SGuildInfo> &shown, const std::vector<NGuild::SGuildInfo> &batch);
ETail TailOf(bool failed, bool morePages, std::size_t shownClans);
const char *TailText(ETail tail);
} // namespace NGuildTopClans

// The top clans tab of the clan popup: four rankings (overall, club, card, classic) of the clan boards, each
// fetched on selection but the overall one, which is kept five minutes for the whole program (the clan list
// reads it too). Each row carries its rank, the first three their bars, the symbol, the name, the keys and VIEW,
// which hands the row's clan to the popup and opens the other clan's members. A tab change drops only this
// tab's own fetch. Main thread only.
class CGuildLeaderboardsScreen : public CGuildRosterTab
{
public:
    static constexpr const char *kName = "GuildLeaderboardsScreen";
    static constexpr const char *kLoadingRow = "LOADING TOP CLANS...";
    static constexpr const char *kViewPrefix = "View_";

    explicit CGuildLeaderboardsScreen(CGameSystemPointers *bundle);
    ~CGuildLeaderboardsScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    int GetRequiredPermissions() override { return 8; }
    int GetTabMask() override { return 4; }

    std::int32_t GetBoard() const { return m_board; }
    std::int32_t GetTabIndex() const { return m_tabIndex; }
    bool IsFetching() const { return m_task != nullptr; }
    std::uint32_t GetTasksStarted() const { return m_tasksStarted; }
    const std::vector<NGuild::SGuildInfo> &GetShownClans() const { return m_shown; }
    // The status row's text under the rows; "" when none shows.
    const std::string &GetTailText() const { return m_tail; }
    // The tab whose highlight shows.
    std::string GetHighlightedTab() const;

private:
    void Refresh();
    void TakeBatch();
    // Rows for the clans from that index of the shown ones, after the rows already listed.
    void AddRows(std::size_t from);
    void CreateRow(const NGuild::SGuildInfo &clan, std::size_t position);
    // Deletes the items after the clan rows (status row and fillers).
    void TrimTail();
    void SetTail(const std::string &text);
    void PlaceTabBar();
    void OpenClan(const std::string &clanID);
    std::uint64_t Now() const;

    CBasePositionableObject *m_pTabBar = nullptr;
    std::map<std::string, CCompoundSprite *> m_highlights;
    std::vector<NGuild::SGuildInfo> m_shown;
    std::unique_ptr<NGuild::CFetchGuildListTask> m_task;
    std::int32_t m_tabIndex = 0;
    std::int32_t m_board = NGuildTopClans::kOverallBoard;
    bool m_refreshPending = false;
    bool m_rowsReady = false;
    std::string m_tail;
    std::uint32_t m_tasksStarted = 0;
};
