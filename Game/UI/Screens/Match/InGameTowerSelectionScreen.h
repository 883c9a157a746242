#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class CAircraft;
class CBaseTower;
class CColouredQuad;
class CFont;
class CSprite;
class CTextObject;
class CWeapon;
struct SOpponentRedeploy;

// What the redeploy ability opens the move screen with (not owned).
class SInGameTowerSelectionData : public IScreenData
{
public:
    CBaseTower *carrier = nullptr; // the aircraft whose ability fired
    CWeapon *weapon = nullptr;     // the ability's weapon
    bool holdReady = false;        // keep the ability ready while the screen is open
};

// The move screen of a redeploy ability: the player touches one of his movable towers, drags it to a free
// spot of his board and lets go; the carrier aircraft then flies the tower there and the opponent is told
// with record 29. A drop on a refused spot returns to choosing; back, a touch away from every movable tower,
// the background, the match's end or the carried tower's removal cancel with the ability ready again. The
// carrier, its weapon (by slot) and the tower are kept as ids and looked up each frame: when one is gone the
// screen cancels.
class CInGameTowerSelectionScreen : public CZorbsBaseScreen,
                                    public CObserver<CWonGameEvent>,
                                    public CObserver<CLostGameEvent>,
                                    public CObserver<CDisconnectGameEvent>,
                                    public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr const char *kName = "InGameTowerSelectionScreen";
    static constexpr const char *kPrompt = "Select tower and drag to\nnew location...";
    static constexpr const char *kFont = "verodizu_44";
    static constexpr const char *kReticule = "reticule_small";
    static constexpr float kPickRadius = 65.0f;
    static constexpr float kHudPriority = -5.0f;
    static constexpr float kOverlayLimit = 0.5f;
    static constexpr std::uint64_t kSuperRaziri = 0x800;
    static constexpr std::uint64_t kRaziriVillage = 0x2000;
    static constexpr std::uint64_t kZorodoVave = 0x4000;
    enum eState : std::int32_t
    {
        eState_Choosing = 0,
        eState_Dragging = 1,
    };

    explicit CInGameTowerSelectionScreen(CGameSystemPointers *bundle);
    ~CInGameTowerSelectionScreen() override;

    // Opens the screen for the redeploy task's carrier under the HUD; false when there is no HUD or carrier.
    static bool OpenForRedeploy(CBaseScreen *hud, CGameSystemPointers *side, CBaseTower *carrier, CWeapon *weapon);

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void OnAppEnterBackground() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    // The side's towers within the radius of the point (all of them for a radius not above 0), in list order,
    // that may be moved: not the carrier, no aircraft, none of the fixed kinds.
    static std::vector<CBaseTower *> FindMovableTowers(CGameSystemPointers *side, const CBaseTower *carrier,
                                                       const CVec2 &point, float radius);
    static bool IsMovable(const CBaseTower &tower);
    // The record 29 of a drop: the ids and the drop point from the carrier's parent tower.
    static SOpponentRedeploy RedeployRecord(const CAircraft &carrier, std::uint32_t towerId, const CVec2 &drop);
    // Whether the tower may stand at the point on the side's map (it is put back where it was).
    static bool CanDropAt(CGameSystemPointers *side, CBaseTower &tower, const CVec2 &at);

    eState GetState() const { return m_state; }
    bool IsDropValid() const { return m_dropValid; }
    float GetOverlayLevel() const { return m_overlayLevel; }
    // Where the prompt's middle stands across the screen.
    float GetPromptX() const { return m_promptX; }
    std::uint32_t GetSelectedId() const { return m_selectedId; }
    // Ends the screen; refill makes the ability ready again.
    void Cancel(bool refill);

private:
    CBaseTower *Carrier() const;
    CWeapon *Weapon() const;
    CBaseTower *Selected() const;
    void FillCooldown();
    bool TestDrop(CBaseTower &tower, const CVec2 &at) const;
    void Drop(CBaseTower &tower, const CVec2 &at);
    void Subscribe(CEventManager *events);

    std::uint32_t m_carrierId = 0;
    std::int32_t m_weaponSlot = -1;
    std::uint32_t m_selectedId = 0;
    bool m_holdReady = false;
    bool m_cooldownHeld = false;
    bool m_dropValid = false;
    bool m_done = false;
    eState m_state = eState_Choosing;
    CVec2 m_reticuleAt;
    float m_promptX = 0.0f;
    float m_overlayLevel = 0.0f;
    std::unique_ptr<CSprite> m_reticule;
    std::unique_ptr<CColouredQuad> m_overlay;
    std::unique_ptr<CColouredQuad> m_shade;
    std::unique_ptr<CTextObject> m_prompt;
};
