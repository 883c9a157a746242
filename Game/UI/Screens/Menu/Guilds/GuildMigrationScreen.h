#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <memory>
#include <string>
#include <vector>

class CExplodedPoppingObject;
class CSpriteChangeButton;

namespace NGuild
{
class CGuildMigrateCreateTask;
}

// The migration popup's rules without its widgets.
namespace NGuildMigration
{
// The ready face: the state is known and set.
bool IsReady(const bool *migrated);
// Whether the promotion address may be opened: the settings were read and it is an https address on one of the
// hosts.
bool MayOpenPromo(bool settingsRead, const std::string &url, const std::vector<std::string> &hosts);
} // namespace NGuildMigration

// The clan migration popup over the clan popup: "MOVING TO VORN 2" (an explanation and the create button) or
// "CLAN READY" (the joining code to copy and, during the migration event, a button to the sibling title's page).
// A successful creation opens a new popup on the ready face in its place; input and back wait while it runs.
// Main thread only.
class CGuildMigrationScreen : public CPopupScreenBase, public CObserver<NGuild::CGuildMigrateCreateEvent>
{
public:
    static constexpr const char *kName = "GuildMigrationScreen";
    static constexpr const char *kCopyButton = "copy_join_code";
    static constexpr const char *kOpenButton = "open_v2";
    static constexpr const char *kMigrateButton = "migrate";
    static constexpr const char *kBackButton = "Back";
    static constexpr float kPriority = -20.0f;

    explicit CGuildMigrationScreen(CGameSystemPointers *bundle);
    ~CGuildMigrationScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(NGuild::CGuildMigrateCreateEvent *event, bool &stop) override;

    bool IsReadyFace() const { return m_ready; }
    bool IsBusy() const { return m_busy; }
    int GetCreations() const { return m_creations; }

private:
    bool IsBlocked() const;
    void HandleButton(const std::string &name);
    CSpriteChangeButton *MakeButton(const std::string &name, const std::string &label, float x, float y);

    std::vector<CBaseButton *> m_buttons;
    CPendingFlashClick m_pending;
    CExplodedPoppingObject *m_buttonPopper = nullptr;
    std::vector<CBasePositionableObject *> m_overlays;
    std::shared_ptr<NGuild::CGuildMigrateCreateTask> m_task;
    bool *m_migrated = nullptr;
    std::string *m_migrationCode = nullptr;
    NGuild::SGuildInfo *m_guild = nullptr;
    bool m_ready = false;
    bool m_busy = false;
    int m_creations = 0;
    NGuild::EError::Enum m_error = NGuild::EError::ERR_GUILD_NO_ERROR;
};
