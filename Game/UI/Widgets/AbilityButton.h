#pragma once

#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/RenderableTextureObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFont;
class CGameProfile;
class CInput;
class CSprite;
class CStateObject;
class CTextObject;
class CTextureManager;
class CWeapon;
struct SSpriteInfo;

// The weapons of one ability group, ordered by tower id then slot (the manual-weapon manager's order).
using tAbilityGroup = std::vector<CWeapon *>;

// A sprite drawn as a clock wipe: a fan of triangles from its centre covering a fraction of a full turn,
// clockwise from the start angle (-90 degrees), reaching into the frame's corners. Main thread only.
class CAbilityCooldownIcon : public CRenderableTextureObject
{
public:
    static constexpr float kStartAngle = -90.0f;
    static constexpr std::int32_t kSegments = 200;

    explicit CAbilityCooldownIcon(SSpriteInfo *frame);
    ~CAbilityCooldownIcon() override;

    // Stores the value; the fan is rebuilt at the next render (or BuildVertices).
    void SetProgress(float progress);
    float GetProgress() const { return m_progress; }
    // The fan of the progress: three vertices per triangle (centre, outer point, outer point).
    void BuildVertices();
    void Render(bool withChildren) override;

    // Where the ray from the centre at the angle (radians) leaves a w x h rectangle centred on the origin.
    static CVec2 RayExit(float angle, float width, float height);

private:
    SSpriteInfo *m_frame;
    float m_progress = 1.0f;
    float m_startAngle = kStartAngle;
    std::int32_t m_segments = kSegments;
};

// The fraction of the soonest cooling ability still to run, 0..1; 1 when none cools down.
float AbilityCooldownFraction(const tAbilityGroup &group);
// Weapons of the group in the ready state.
std::uint32_t AbilityReadyCount(const tAbilityGroup &group);
// Fires the first ready weapon of the group in its order; null when none fired.
CWeapon *FireFirstReadyAbility(const tAbilityGroup &group);
// Fires the first ready weapon of the group as its match's recorded ability action, which tells the other
// device which one (record 25: tower id, slot, aircraft flag); false when none was ready.
bool UseAbilityOf(const tAbilityGroup &group);

// The in-match button of one ability group: the icon, the count of ready abilities (shown from 2), a red
// wipe while none is ready, grey while the side's abilities are disabled. Its screen calls UseAbility on a
// press. The group belongs to the creator and outlives the button; the children belong to the tree.
class CAbilityButton : public CSpriteButton
{
public:
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kBox = "tower_thumbs_box";
    static constexpr const char *kRedBox = "tower_thumbs_box_red";

    // The box, wipe and icon of "in_game_hud" by name, with a saturation step before the contents.
    CAbilityButton(CInput *input, const std::string &name, CTextureManager *textures,
                   const boost::shared_ptr<CFont> &font, const std::string &icon, const tAbilityGroup *group,
                   CGameProfile *profile);
    // Given frames; no saturation step.
    CAbilityButton(CInput *input, const std::string &name, const boost::shared_ptr<CFont> &font, SSpriteInfo *box,
                   SSpriteInfo *wipe, SSpriteInfo *icon, const tAbilityGroup *group, CGameProfile *profile);
    ~CAbilityButton() override;

    using CSpriteButton::Process;
    // The per-frame look: saturation, count, wipe.
    void Process(const float &dt) override;

    // Fires the first ready ability of the group and tells the other device (record 25); false when none
    // was ready.
    bool UseAbility();
    // Hidden until an ability of the group is ready.
    void HideUntilReady();
    std::uint32_t GetReadyCount() const;
    // The ready count the last Process showed.
    std::uint32_t GetLastCount() const { return m_lastCount; }

    CTextObject *GetCountText() const { return m_countText; }
    CAbilityCooldownIcon *GetWipe() const { return m_wipe; }
    CSprite *GetIcon() const { return m_icon; }
    const std::shared_ptr<float> &GetSaturation() const { return m_saturation; }
    const tAbilityGroup *GetGroup() const { return m_group; }

private:
    void AddCountText(const boost::shared_ptr<CFont> &font);

    CGameProfile *m_profile;
    std::shared_ptr<float> m_saturation;
    CSprite *m_icon = nullptr;
    CAbilityCooldownIcon *m_wipe = nullptr;
    CTextObject *m_countText = nullptr;
    std::uint32_t m_lastCount = 0;
    const tAbilityGroup *m_group;
    bool m_hiddenUntilReady = false;
};
