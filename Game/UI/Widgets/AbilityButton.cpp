/*
 * Draws the button of one ability group and puts a press into effect. Process counts the ready
 * weapons and sets the count text and the cooldown wipe from that; the wipe's progress comes from
 * the weapon that will be ready first. The wipe marks its triangles stale when it is given a
 * progress and rebuilds them when it is rendered. UseAbility hands a tower id and slot index to
 * SubmitPanelAction, while FireFirstReadyAbility calls the weapon directly.
 */
#include "Game/UI/Widgets/AbilityButton.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/StateObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr float kAbCountInset = 8.0f;
// A last step shorter than this (degrees) is rounding, not a triangle.
constexpr double kAbAngleTolerance = 1e-6;

SSpriteInfo *AbilityFrame(CTextureManager *textures, const char *name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(CAbilityButton::kSheet, name) : nullptr;
}
} // namespace

CAbilityCooldownIcon::CAbilityCooldownIcon(SSpriteInfo *frame) : m_frame(frame)
{
    // Without a frame no texture or size is set, and BuildVertices then works on a zero rectangle,
    // which puts the whole fan at the centre.
    if (m_frame != nullptr)
    {
        SetTexture(m_frame->texture);
        SetSize(m_frame->width, m_frame->height);
    }
    m_verticesDirty = true;
}

CAbilityCooldownIcon::~CAbilityCooldownIcon() = default;

void CAbilityCooldownIcon::SetProgress(float progress)
{
    m_progress = progress;
    m_verticesDirty = true;
}

CVec2 CAbilityCooldownIcon::RayExit(float angle, float width, float height)
{
    const double turn = 2.0 * std::numbers::pi;
    double theta = std::fmod(static_cast<double>(angle), turn);
    if (theta < 0.0)
        theta += turn;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    double best = std::numeric_limits<double>::infinity();
    // Distances along the ray to the left, right and two horizontal sides. A side parallel to the
    // ray gets -1 and one behind the centre comes out negative, so the smallest value from 0 up is
    // the first side hit. For a 100 x 60 rectangle at 45 degrees the candidates ahead are about
    // 70.7 and 42.4, so the exit is (30, 30).
    const double candidates[4] = {c != 0.0 ? -width / 2.0 / c : -1.0, c != 0.0 ? width / 2.0 / c : -1.0,
                                  s != 0.0 ? -height / 2.0 / s : -1.0, s != 0.0 ? height / 2.0 / s : -1.0};
    for (double t : candidates)
        if (t >= 0.0 && t < best)
            best = t;
    if (!std::isfinite(best))
        best = 0.0;
    return {static_cast<float>(best * c), static_cast<float>(best * s)};
}

void CAbilityCooldownIcon::BuildVertices()
{
    m_verticesDirty = false;
    const double start = m_startAngle;
    // The sweep runs towards smaller angles and the clamp holds it to one turn: progress 0.25 goes
    // from -90 to -180 degrees.
    const double end = start + std::clamp(static_cast<double>(m_progress), 0.0, 1.0) * -360.0;
    // N segments give N - 1 steps per turn, so 200 make a step of about 1.81 degrees. The floor of
    // 2 keeps the divisor from reaching zero.
    const double step = 360.0 / static_cast<double>(std::max(2, m_segments) - 1);
    std::vector<STexturedVertex> fan;
    const float width = m_frame != nullptr ? m_frame->width : 0.0f;
    const float height = m_frame != nullptr ? m_frame->height : 0.0f;
    CVec2 uvCentre;
    float uvWidth = 0.0f;
    float uvHeight = 0.0f;
    if (m_frame != nullptr)
    {
        const CVec2 &topLeft = m_frame->corners[0];
        const CVec2 &bottomRight = m_frame->corners[3];
        uvCentre = CVec2((topLeft.x + bottomRight.x) / 2.0f, (topLeft.y + bottomRight.y) / 2.0f);
        uvWidth = bottomRight.x - topLeft.x;
        uvHeight = bottomRight.y - topLeft.y;
    }
    const CRGBA white {255, 255, 255, 255};
    const double toRadians = std::numbers::pi / 180.0;
    // The texture point moves with the position (the same fraction of the rectangle), so a frame whose
    // texture rectangle has another aspect than its display size is not sheared.
    auto outer = [&](double degrees) {
        const CVec2 point = RayExit(static_cast<float>(degrees * toRadians), width, height);
        // A point on the right edge has point.x / width = 0.5, which lands on the right edge of
        // the texture rectangle. The size tests avoid 0 / 0 when there is no frame.
        const float u = uvCentre.x + (width > 0.0f ? point.x / width * uvWidth : 0.0f);
        const float v = uvCentre.y + (height > 0.0f ? point.y / height * uvHeight : 0.0f);
        return STexturedVertex {point.x, point.y, white, u, v};
    };
    // Repeated subtraction can leave the angle a hair above the end, and the tolerance prevents an
    // extra sliver there: a full turn gives 199 triangles. A quarter turn gives 50, the last one
    // cut short by the max so that the fan stops exactly at the end angle.
    for (double a = start; a - end > kAbAngleTolerance; a -= step)
    {
        const double b = std::max(a - step, end);
        fan.push_back(STexturedVertex {0.0f, 0.0f, white, uvCentre.x, uvCentre.y});
        fan.push_back(outer(b));
        fan.push_back(outer(a));
    }
    // Progress 0 produces no triangles, so a null array goes in with a count of 0.
    auto vertices = fan.empty() ? nullptr : std::make_unique<STexturedVertex[]>(fan.size());
    std::copy(fan.begin(), fan.end(), vertices.get());
    SetVertexArray(std::move(vertices), static_cast<std::uint32_t>(fan.size()));
    m_verticesDirty = false;
}

void CAbilityCooldownIcon::Render(bool withChildren)
{
    // A hidden icon returns before the rebuild, so the stale mark waits until it is shown again.
    if (!IsShownInHierarchy())
        return;
    if (m_verticesDirty)
        BuildVertices();
    UpdateWorldMatrix(false);
    SubmitVertices(&m_worldMatrix);
    CBasePositionableObject::Render(withChildren);
}

// Picks the cooling weapon with the least time left and divides that by the same weapon's own
// cooldown. With 4 of 10 seconds left on one and 3 of 5 on another, the second is chosen and the
// result is 0.6, although the first has the smaller fraction.
float AbilityCooldownFraction(const tAbilityGroup &group)
{
    const CWeapon *soonest = nullptr;
    float soonestLeft = 0.0f;
    for (const CWeapon *weapon : group)
    {
        if (weapon == nullptr || weapon->m_state != CWeapon::kCoolingDown)
            continue;
        const float left = weapon->GetCooldownLeft();
        if (soonest == nullptr || left < soonestLeft)
        {
            soonest = weapon;
            soonestLeft = left;
        }
    }
    if (soonest == nullptr)
        return 1.0f;
    // A cooldown of zero or less counts as finished, which also avoids the division.
    const float cooldown = soonest->GetEffectiveCooldown();
    return cooldown > 0.0f ? std::clamp(soonestLeft / cooldown, 0.0f, 1.0f) : 0.0f;
}

std::uint32_t AbilityReadyCount(const tAbilityGroup &group)
{
    return static_cast<std::uint32_t>(std::count_if(group.begin(), group.end(), [](const CWeapon *weapon) {
        return weapon != nullptr && weapon->m_state == CWeapon::kReady;
    }));
}

CWeapon *FireFirstReadyAbility(const tAbilityGroup &group)
{
    // Being ready is not enough: when FireManually refuses, the search goes on to the next weapon.
    for (CWeapon *weapon : group)
        if (weapon != nullptr && weapon->m_state == CWeapon::kReady && weapon->FireManually())
            return weapon;
    return nullptr;
}

CAbilityButton::CAbilityButton(CInput *input, const std::string &name, CTextureManager *textures,
                               const boost::shared_ptr<CFont> &font, const std::string &icon,
                               const tAbilityGroup *group, CGameProfile *profile)
    : CSpriteButton(input, name, AbilityFrame(textures, kBox), true, 0.0f, 0.0f), m_profile(profile), m_group(group)
{
    auto *state = new CStateObject();
    // The returned pointer shares the value with the step, so Process can change the saturation by
    // writing through it, without touching the tree. The icon hangs below the state and the wipe
    // below the icon.
    m_saturation = MakeSetStateStep(*state, g_SaturationDefaultAlphaShaderId, SaturationParameterHash(), 0.0f, 1.0f);
    CSprite::AddChild(state);
    m_icon = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kSheet, icon) : nullptr);
    m_icon->SetShaderId(g_SaturationDefaultAlphaShaderId);
    state->AddChild(m_icon);
    m_wipe = new CAbilityCooldownIcon(AbilityFrame(textures, kRedBox));
    m_wipe->SetShaderId(g_SaturationDefaultAlphaShaderId);
    m_wipe->SetShown(false);
    m_icon->AddChild(m_wipe);
    AddCountText(font);
}

// Here m_saturation stays null, which is why Process tests it before writing.
CAbilityButton::CAbilityButton(CInput *input, const std::string &name, const boost::shared_ptr<CFont> &font,
                               SSpriteInfo *box, SSpriteInfo *wipe, SSpriteInfo *icon, const tAbilityGroup *group,
                               CGameProfile *profile)
    : CSpriteButton(input, name, box, true, 0.0f, 0.0f), m_profile(profile), m_group(group)
{
    m_icon = new CSprite(icon);
    m_icon->SetShaderId(g_SaturationDefaultAlphaShaderId);
    CSprite::AddChild(m_icon);
    m_wipe = new CAbilityCooldownIcon(wipe);
    m_wipe->SetShaderId(g_SaturationDefaultAlphaShaderId);
    m_wipe->SetShown(false);
    m_icon->AddChild(m_wipe);
    AddCountText(font);
}

CAbilityButton::~CAbilityButton() = default;

void CAbilityButton::AddCountText(const boost::shared_ptr<CFont> &font)
{
    // The offset is worked out once, from the scale at construction; a later SetScale does not
    // recompute it. A box 80 wide at scale 1 puts the text 40 - 8 = 32 right of the centre.
    const CVec2 scale = CSprite::GetScale();
    m_countText = new CTextObject(CVec2(CSprite::GetHalfWidth() * scale.x - kAbCountInset,
                                        CSprite::GetHalfHeight() * scale.y - kAbCountInset),
                                  font, std::string());
    m_countText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_countText->SetShown(false);
    CSprite::AddChild(m_countText);
}

std::uint32_t CAbilityButton::GetReadyCount() const
{
    return m_group != nullptr ? AbilityReadyCount(*m_group) : 0u;
}

void CAbilityButton::Process(const float &dt)
{
    CSpriteButton::Process(dt);
    if (m_profile != nullptr && m_saturation)
        *m_saturation = m_profile->m_disabledAbilities == 0 ? 1.0f : 0.0f;
    const std::uint32_t ready = GetReadyCount();
    if (m_hiddenUntilReady)
    {
        if (ready > 0)
        {
            CSprite::SetShown(true);
            m_icon->SetShown(true);
        }
        return;
    }
    // The text is rebuilt only when the count changes. The last count starts at 0, so a group with
    // nothing ready keeps its empty, hidden text; at 1 the text is set but stays hidden.
    if (ready != m_lastCount)
    {
        m_countText->SetText(std::to_string(ready));
        m_countText->SetShown(ready > 1);
    }
    m_lastCount = ready;
    // Runs on each frame with nothing ready, so the fan is rebuilt as the cooldown advances. With
    // no group the wipe keeps its last progress, which starts at 1, and covers the whole icon.
    if (ready == 0 && m_group != nullptr)
        m_wipe->SetProgress(AbilityCooldownFraction(*m_group));
    if (ready > 0 && !CSprite::IsShown())
        SetVisibleAndEnabled();
    m_wipe->SetShown(m_lastCount == 0);
}

void CAbilityButton::HideUntilReady()
{
    m_hiddenUntilReady = true;
    CSprite::SetShown(false);
    m_icon->SetShown(false);
}

bool UseAbilityOf(const tAbilityGroup &group)
{
    // The first ready weapon in the group's order that its match lets fire: the use is the match's action,
    // applied between steps and recorded, which tells the other device.
    for (CWeapon *weapon : group)
    {
        // A weapon that is null, not ready or without a tower ends up with slot -1 and is passed
        // over below.
        CBaseTower *tower = weapon != nullptr && weapon->m_state == CWeapon::kReady ? weapon->GetTower() : nullptr;
        const std::int32_t slot = tower != nullptr ? tower->GetWeaponSlotIndex(tower->FindSlotOfWeapon(weapon)) : -1;
        CGameSystemPointers *side = weapon != nullptr ? weapon->GetSystemPointers() : nullptr;
        if (slot < 0 || side == nullptr)
            continue;
        SPanelAction action;
        // The kind follows the tower's runtime type, so an aircraft's ability is submitted as a
        // different action from that of other towers.
        action.kind = dynamic_cast<CAircraft *>(tower) != nullptr ? SPanelAction::eKind::UseAircraftAbility
                                                                  : SPanelAction::eKind::UseAbility;
        // The action names the weapon by tower id and slot index rather than by pointer.
        action.towerId = tower->GetId();
        action.value = slot;
        SPanelActionSides sides;
        sides.local = side;
        if (CGame *game = side->ActiveGame())
            sides.sendRecord = [game](const SNetworkEventData &record) { game->SendRecord(record); };
        // Stops at the first accepted action, so one press uses at most one ability; a refused one
        // lets the next ready weapon try.
        if (SubmitPanelAction(sides, action))
            return true;
    }
    return false;
}

bool CAbilityButton::UseAbility()
{
    return m_group != nullptr && UseAbilityOf(*m_group);
}
