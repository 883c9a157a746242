#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/Match/SpectatorHudRules.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CBattleCardDisplayItem;
class CDebugCircle;
class CSprite;
class CTransitionHelper;
struct SBattleCardInfo;
struct SSpriteInfo;

// What the loadout strips share: a container per side along the bottom edge, side 0 on the left, side 1 on
// the right (only when the match has an opponent), built from the match area of both boards. A live match's
// power icons stay generic until the player plays the power.
class CSpectatorLoadoutBase : public CZorbsBaseScreen, public CObserver<CPowerDisplayEvent>
{
public:
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kPowerSheet = "powers_icons";
    static constexpr const char *kGenericTower = "icon_generic_tower";
    static constexpr const char *kGenericTowerSheet = "shop_towers";
    static constexpr const char *kGenericPower = "icon_generic_power";

    CSpectatorLoadoutBase(const std::string &name, CGameSystemPointers *bundle);
    ~CSpectatorLoadoutBase() override;

    void RequestAssets() override;
    void Process(const GameTime &time) override;
    void Draw() override;
    void Uninit() override;
    void HandleEvent(CPowerDisplayEvent *event, bool &stop) override;

    CBasePositionableObject *GetSideContainer(std::int32_t side) const
    {
        return side == 0 || side == 1 ? m_sides[static_cast<std::size_t>(side)] : nullptr;
    }
    // The power icons a side shows (at most three).
    const std::vector<CSprite *> &GetPowerIcons(std::int32_t side) const { return m_powers[side == 1 ? 1 : 0]; }
    bool IsHidden() const { return m_hidden; }
    // Whether a side's power icon shows the power (always in a replay, once played in a live match).
    bool IsPowerRevealed(std::int32_t side, std::size_t index) const;

protected:
    // An icon that a live match shows as generic until the item is used.
    struct SRevealedIcon
    {
        std::uint64_t type = 0;
        CSprite *icon = nullptr;
        SSpriteInfo *frame = nullptr;
        std::string name;
        bool revealed = true;
    };

    // Copies the data, builds the containers and calls BuildSide for each built side.
    void InitLoadout(IScreenData *data, bool hideWhenLive);
    virtual void BuildSide(std::int32_t side) = 0;
    // A frame of the sheet, or the generic frame when the sheet lacks it.
    SSpriteInfo *Frame(const std::string &sheet, const std::string &name, const char *generic) const;
    void BuildPowers(std::int32_t side, float scale);
    // Shows the icon's own frame, scaled down to sit inside the box.
    static void Reveal(SRevealedIcon &icon, const SSpriteInfo &box);
    CGameSystemPointers *Side(std::int32_t side) const { return m_data.bundles[side == 1 ? 1 : 0]; }
    bool IsTablet() const;

    SSpectatorLoadoutData m_data;
    std::unique_ptr<CBasePositionableObject> m_root;
    std::array<CBasePositionableObject *, 2> m_sides {};
    std::array<std::vector<CSprite *>, 2> m_powers;
    std::array<std::vector<SRevealedIcon>, 2> m_powerIcons;
    std::array<float, 4> m_area {};
    SSpriteInfo *m_box = nullptr;
    SSpriteInfo *m_farmerBox = nullptr;
    bool m_hidden = false;
};

// The strip of each player's towers, the abilities and extra towers those towers bring, and the powers. A live
// match hides the loadout: generic icons stand for the towers and powers, abilities and extra towers are not
// shown, each until the player places the tower (or the extra tower) or plays the power; a replay shows
// everything.
class CSpectatorTowerLoadoutScreen : public CSpectatorLoadoutBase
{
public:
    static constexpr const char *kName = "SpectatorTowerLoadoutScreen";
    static constexpr const char *kTowerIconsFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
    static constexpr const char *kAbilityIconsFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";

    explicit CSpectatorTowerLoadoutScreen(CGameSystemPointers *bundle);
    ~CSpectatorTowerLoadoutScreen() override;

    void Init(IScreenData *data) override;

    // The icon names a side's tower strip and ability strip show, in strip order.
    const std::vector<std::string> &GetTowerIcons(std::int32_t side) const { return m_towerIcons[side == 1 ? 1 : 0]; }
    const std::vector<std::string> &GetAbilityIcons(std::int32_t side) const { return m_abilityIcons[side == 1 ? 1 : 0]; }
    // Whether a tower shows its own icon, and an ability strip entry is shown, in strip order.
    bool IsTowerRevealed(std::int32_t side, std::size_t index) const;
    bool IsAbilityShown(std::int32_t side, std::size_t index) const;

protected:
    void BuildSide(std::int32_t side) override;

private:
    // Hears one side's tower placements.
    class CSpawnWatch : public CObserver<CTowerSpawnedEvent>
    {
    public:
        CSpawnWatch(CSpectatorTowerLoadoutScreen &screen, std::int32_t side) : m_screen(screen), m_side(side) {}
        void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;

    private:
        CSpectatorTowerLoadoutScreen &m_screen;
        std::int32_t m_side;
    };
    struct SAbilityBox
    {
        std::uint64_t revealType = 0;
        CSprite *box = nullptr;
    };
    void RevealTowerType(std::int32_t side, std::uint64_t type);
    std::uint64_t TowerType(std::int32_t side, const std::string &name) const;

    std::array<std::vector<SRevealedIcon>, 2> m_towerReveals;
    std::array<std::vector<SAbilityBox>, 2> m_abilityBoxes;
    std::array<std::unique_ptr<CSpawnWatch>, 2> m_spawnWatches;
    json_spirit::mObject m_towerItems;
    json_spirit::mObject m_abilityItems;
    std::array<std::vector<std::string>, 2> m_towerIcons;
    std::array<std::vector<std::string>, 2> m_abilityIcons;
};

// The strip of each player's card hand (each slot masked by a sweep while it recharges) and powers, kept up to
// date by the hand events of the side's controller.
class CSpectatorCardLoadoutScreen : public CSpectatorLoadoutBase,
                                    public CObserver<CCardHandChangedEvent0>,
                                    public CObserver<CCardHandChangedEvent1>
{
public:
    static constexpr const char *kName = "SpectatorCardLoadoutScreen";
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kRippleSeconds = 0.5f;

    explicit CSpectatorCardLoadoutScreen(CGameSystemPointers *bundle);
    ~CSpectatorCardLoadoutScreen() override;

    void Init(IScreenData *data) override;
    void Process(const GameTime &time) override;
    using CSpectatorLoadoutBase::HandleEvent;
    void HandleEvent(CCardHandChangedEvent0 *event, bool &stop) override;
    void HandleEvent(CCardHandChangedEvent1 *event, bool &stop) override;

    // The card names a side's hand shows, slot by slot.
    const std::array<std::string, NSpectatorHud::kHandSlots> &GetShownCards(std::int32_t side) const
    {
        return m_shown[side == 1 ? 1 : 0];
    }
    // The slot's mask (and grey card) shows while its card recharges.
    bool IsSlotMasked(std::int32_t side, std::size_t slot) const;
    float GetSlotSweep(std::int32_t side, std::size_t slot) const;
    // Where the slot's card stands on the screen (logical units); the origin before the side is built.
    CVec3 GetSlotPosition(std::int32_t side, std::size_t slot) const;

protected:
    void BuildSide(std::int32_t side) override;

private:
    struct SSlot
    {
        CBasePositionableObject *object = nullptr;
        CBasePositionableObject *mask = nullptr;
        CBasePositionableObject *greyHolder = nullptr;
        CBasePositionableObject *stencilOff = nullptr;
        CDebugCircle *circle = nullptr;
        CBattleCardDisplayItem *card = nullptr;
        CBattleCardDisplayItem *grey = nullptr;
        float slideTimer = -1.0f;
        float rechargeEnd = -1.0f;
        float rechargeStart = 0.0f;
        float ripple = -1.0f;
    };
    void QueueChange(std::int32_t side, const std::vector<std::string> &names, const std::vector<bool> &played);
    void ApplyChange(std::int32_t side, std::size_t slot, const NSpectatorHud::SHandChange &change);
    const SBattleCardInfo *FindCard(const std::string &name) const;
    float SideClock(std::int32_t side) const;

    std::array<std::array<SSlot, NSpectatorHud::kHandSlots>, 2> m_slots {};
    std::array<std::array<std::string, NSpectatorHud::kHandSlots>, 2> m_shown {};
    std::array<std::array<std::vector<NSpectatorHud::SHandChange>, NSpectatorHud::kHandSlots>, 2> m_pending {};
};
