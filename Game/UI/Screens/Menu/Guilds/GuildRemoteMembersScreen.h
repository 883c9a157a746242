#pragma once

#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRosterTab.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NGuild
{
class CFetchDetailedGuildInfoTask;
}

// The members tab of another clan, picked in the top clans: the clan is fetched once into the popup's record of
// it, its members listed by keys then name (no lights, no removals), a member's statistics on a tap of the row.
// Exactly one loaded event tells the popup the fetch has ended: after the rows, or with the clan marked
// disbanded when it failed. Main thread only.
class CGuildRemoteMembersScreen : public CGuildRosterTab
{
public:
    static constexpr const char *kName = "GuildRemoteMembersScreen";
    static constexpr const char *kLoadingRow = "LOADING CLAN MEMBERS...";

    explicit CGuildRemoteMembersScreen(CGameSystemPointers *bundle);
    ~CGuildRemoteMembersScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    int GetRequiredPermissions() override { return 0; }
    int GetTabMask() override { return 18; }

    bool IsFetching() const { return m_task != nullptr; }
    std::uint32_t GetLoadedEvents() const { return m_loadedEvents; }
    std::uint32_t GetTasksStarted() const { return m_tasksStarted; }

private:
    void StartFetch();
    void BuildRows();
    void CreateRow(const NGuild::SGuildMemberInfo &member, std::size_t position);
    void SendLoaded();

    std::shared_ptr<NGuild::CFetchDetailedGuildInfoTask> m_task;
    NGuild::EError::Enum m_fetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    // Slots the fetch writes for an owner's migration state; this tab shows neither.
    bool m_migratedSlot = false;
    std::string m_fetchText;
    bool m_rowsShown = false;
    std::uint32_t m_loadedEvents = 0;
    std::uint32_t m_tasksStarted = 0;
};
