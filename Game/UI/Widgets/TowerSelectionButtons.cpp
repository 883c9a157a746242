/*
 * Shows one tower of a strip and keeps its picture, price and counters current. Data arrives in
 * three ways: Process reads the counts through m_systemPointers, calls from outside bring the
 * price and the limit, and the spawn and removal events, heard after Subscribe, update
 * m_noneOnBoard or end the placeholder look. The sprites and texts depend on what the constructor
 * was given, so their pointers may be null. A swap to the alternative type changes m_towerType,
 * and later counts and events go by the new type.
 */
#include "Game/UI/Widgets/TowerSelectionButtons.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>
#include <utility>

namespace
{
constexpr std::uint32_t kButtonFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kButtonFnvPrime = 16777619u;
const CRGBA kButtonCostRed(255, 0, 0, 255);
const CRGBA kButtonCostWhite(255, 255, 255, 255);
const CRGBA kButtonLimitedColour(255, 234, 0, 255);
const CVec2 kButtonBadgeOffset(5.0f, 15.0f);
constexpr float kButtonCounterInset = 8.0f;

// Returns null and adds nothing without a frame, so a missing picture simply leaves its member
// null.
CSprite *ButtonChildSprite(CBasePositionableObject &parent, SSpriteInfo *frame)
{
    if (frame == nullptr)
        return nullptr;
    auto *sprite = new CSprite(frame);
    parent.AddChild(sprite);
    return sprite;
}

CTextObject *ButtonText(CBasePositionableObject &parent, const boost::shared_ptr<CFont> &font, const CVec2 &at,
                        SPRITE_ALIGNMENT horizontal)
{
    // Placed on whole units, with halves rounded away from zero: 12.5 becomes 13.
    auto *text = new CTextObject(CVec2(std::round(at.x), std::round(at.y)), font, "");
    text->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
    text->SetShown(false);
    parent.AddChild(text);
    return text;
}
} // namespace

CTowerSelectionButtons::CTowerSelectionButtons(std::uint64_t towerType, SSpriteInfo *overlayFrame,
                                               SSpriteInfo *iconFrame, SSpriteInfo *boxFrame, SSpriteInfo *badgeFrame,
                                               const std::string &name, const std::string &iconName,
                                               const boost::shared_ptr<CFont> &font, bool hideCounts)
    : m_iconFrame(iconFrame), m_towerType(towerType), m_name(name), m_iconName(iconName), m_hideCounts(hideCounts)
{
    m_box = ButtonChildSprite(*this, boxFrame);
    m_icon = ButtonChildSprite(*this, iconFrame);
    m_overlay = ButtonChildSprite(*this, overlayFrame);
    if (m_overlay != nullptr)
        m_overlay->SetShown(false);
    if (m_icon != nullptr && badgeFrame != nullptr)
    {
        // A child of the icon, so it is drawn through the icon and is absent from the list in
        // Render; UpdateCost shows it once a power has a price.
        m_badge = ButtonChildSprite(*m_icon, badgeFrame);
        m_badge->SetPosition(kButtonBadgeOffset.x, kButtonBadgeOffset.y);
        m_badge->SetShown(false);
    }
    if (!font)
        return;
    const CVec2 scale = m_box != nullptr ? m_box->GetScale() : CVec2(1.0f, 1.0f);
    const float halfW = boxFrame != nullptr ? boxFrame->width / 2.0f : 0.0f;
    const float halfH = boxFrame != nullptr ? boxFrame->height / 2.0f : 0.0f;
    m_costText = ButtonText(*this, font, CVec2(halfW * scale.x, halfH * scale.y), SPRITE_ALIGNMENT_RIGHT);
    // The price sits on the box's scaled corner, the counters inside its unscaled corners: for an
    // 80 by 60 box they are at (32, 22) and (32, -22).
    m_oneUseText = ButtonText(*this, font, CVec2(halfW - kButtonCounterInset, halfH - kButtonCounterInset),
                              SPRITE_ALIGNMENT_CENTRE);
    m_limitedText = ButtonText(*this, font, CVec2(halfW - kButtonCounterInset, kButtonCounterInset - halfH),
                               SPRITE_ALIGNMENT_CENTRE);
    m_limitedText->SetColour(kButtonLimitedColour);
}

CTowerSelectionButtons::~CTowerSelectionButtons()
{
    Subscribe(nullptr);
    // The button's own parts; a tree deleting the button has taken them already.
    DeleteChildren();
}

void CTowerSelectionButtons::Subscribe(CEventManager *events)
{
    // Both observer bases get the same manager. The base is named because a plain Subscribe would
    // call this method again.
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CTowerSelectionButtons::UpdateLimit(CTowerManager *towers)
{
    // Without a manager the last known answer stays.
    if (towers != nullptr)
        m_noneOnBoard = towers->CountTowersOfType(m_towerType) == 0;
}

void CTowerSelectionButtons::UpdateCost(std::int32_t cost)
{
    if (m_costText == nullptr)
        return;
    // A power ignores the passed cost and shows m_energyPrice; a one-use button matches neither
    // branch, so its price text is left as it is.
    if (m_kind == eTowerButtonKind_Energy)
    {
        if (m_energyPrice != 0)
        {
            if (m_badge != nullptr)
                m_badge->SetShown(true);
            m_costText->SetText(std::to_string(m_energyPrice));
        }
    }
    else if (m_kind == eTowerButtonKind_Money && cost != m_lastShownCost)
    {
        // A type without a definition (-1) has no price to show.
        m_lastShownCost = cost;
        // A cost of 250 reads "$250"; the same cost passed again does not get here, so the text is
        // not rebuilt.
        m_costText->SetText(cost >= 0 ? "$" + std::to_string(cost) : std::string());
    }
}

void CTowerSelectionButtons::SetPlaceholder(SSpriteInfo *frame, CEventManager *events)
{
    m_placeholderMode = true;
    // The sprite is made once; a later call with another frame keeps the first picture.
    if (m_placeholder == nullptr && frame != nullptr)
    {
        m_placeholder = ButtonChildSprite(*this, frame);
        m_placeholder->SetShaderId(StringHelper::HashFNV1a(kPlaceholderShader, kButtonFnvOffsetBasis, kButtonFnvPrime));
    }
    if (m_icon != nullptr)
        m_icon->SetShown(false);
    if (m_placeholder != nullptr)
        m_placeholder->SetShown(true);
    Subscribe(nullptr);
    Subscribe(events);
}

// Exchanges type, frame and name with the alternative's, so a second swap restores them. Setting
// m_allowMultiple stops the tower events from changing m_noneOnBoard.
void CTowerSelectionButtons::SwapToAlternative()
{
    std::swap(m_towerType, m_altTowerType);
    // Done before the frames are swapped, since afterwards m_altIconFrame is the old picture.
    if (m_icon != nullptr && m_altIconFrame != nullptr)
        m_icon->SetSpriteInfo(m_altIconFrame, true);
    std::swap(m_iconFrame, m_altIconFrame);
    std::swap(m_iconName, m_altIconName);
    m_cachedIconFrame = nullptr;
    m_cachedGreyFrame = nullptr;
    m_allowMultiple = true;
    m_noneOnBoard = true;
}

// Needs m_oneUseText; Process checks it before the call.
void CTowerSelectionButtons::UpdateCounts()
{
    const CPlayerProfileV1 *player = m_systemPointers != nullptr ? m_systemPointers->m_pProfile : nullptr;
    const CGameProfile *match = m_systemPointers != nullptr ? m_systemPointers->m_pGameProfile : nullptr;
    auto held = [&](std::uint64_t type, std::int32_t &p, std::int32_t &g) {
        p = player != nullptr ? player->GetTowerInventoryCount(type) : 0;
        g = match != nullptr ? match->GetInventoryTowerCount(type) : 0;
    };
    std::int32_t p = 0;
    std::int32_t g = 0;
    held(m_towerType, p, g);
    // The swap needs an alternative that is held: with 0 of its own type and 1 of the other it
    // swaps, with 0 of both it keeps the current type. The type swapped in has at least 1, so the
    // button does not swap straight back on the next frame.
    if (p + g <= 0 && m_altTowerType != 0)
    {
        std::int32_t altP = 0;
        std::int32_t altG = 0;
        held(m_altTowerType, altP, altG);
        if (altP + altG >= 1)
        {
            SwapToAlternative();
            held(m_towerType, p, g);
        }
    }
    // The profile's count wins over the match's and is the one that is capped: with a cap of 50,
    // 50 reads "50" and 51 reads "50+". m_hideCounts hides the number but does not prevent the
    // swap above.
    if (p > 0 && !m_hideCounts)
    {
        const auto count = static_cast<std::uint32_t>(p);
        m_oneUseText->SetText(count > m_countCap ? std::to_string(m_countCap) + "+" : std::to_string(count));
        m_oneUseText->SetShown(true);
    }
    else if (g > 0 && !m_hideCounts)
    {
        m_oneUseText->SetText(std::to_string(static_cast<std::uint32_t>(g)));
        m_oneUseText->SetShown(true);
    }
    else
    {
        m_oneUseText->SetShown(false);
    }
}

void CTowerSelectionButtons::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    if (m_costText != nullptr)
    {
        m_costText->SetShown(m_state != 2 && m_state != 3);
        m_costText->SetColour(m_state == 1 ? kButtonCostRed : kButtonCostWhite);
    }
    // Without the side nothing is counted: no swap, both counters hidden.
    if (m_oneUseText != nullptr && m_limitedText != nullptr && m_systemPointers != nullptr)
        UpdateCounts();
    // Follows UpdateCounts so that a swap made there is already in m_towerType.
    if (m_limitedText != nullptr && m_systemPointers != nullptr)
    {
        const CGameProfile *match = m_systemPointers->m_pGameProfile;
        const bool limited = match != nullptr && match->IsLimitedTowerType(m_towerType);
        if (limited)
            m_limitedText->SetText(std::to_string(match->GetLimitedTowerCount(m_towerType)));
        m_limitedText->SetShown(limited);
    }
}

void CTowerSelectionButtons::Render(bool)
{
    UpdateWorldMatrix(false);
    if (!IsShown())
        return;
    // Draws a fixed list instead of calling the base, so the order here is the stacking, with the
    // texts last. A new part must be added to the list or it is not drawn.
    for (CBasePositionableObject *part : {static_cast<CBasePositionableObject *>(m_box),
                                          static_cast<CBasePositionableObject *>(m_icon),
                                          static_cast<CBasePositionableObject *>(m_placeholder),
                                          static_cast<CBasePositionableObject *>(m_overlay),
                                          static_cast<CBasePositionableObject *>(m_costText),
                                          static_cast<CBasePositionableObject *>(m_limitedText),
                                          static_cast<CBasePositionableObject *>(m_oneUseText)})
        if (part != nullptr)
            part->Render(true);
}

void CTowerSelectionButtons::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    CBaseTower *tower = event != nullptr ? event->m_tower : nullptr;
    if (m_systemPointers == nullptr || tower == nullptr || tower->m_properties.type != m_towerType)
        return;
    // In placeholder mode a matching tower brings the icon back, and the removal handler does not
    // hide it again.
    if (m_placeholderMode)
    {
        if (m_icon != nullptr)
            m_icon->SetShown(true);
        if (m_placeholder != nullptr)
            m_placeholder->SetShown(false);
        SetShown(true);
    }
    else if (!m_allowMultiple && m_systemPointers->m_pTowerManager != nullptr &&
             m_systemPointers->m_pTowerManager->CountTowersOfType(m_towerType) != 0)
    {
        m_noneOnBoard = false;
    }
}

// A count of 1 is taken to be the tower that is leaving, so the type reads as absent; a count of 2
// leaves m_noneOnBoard as it is.
void CTowerSelectionButtons::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    CBaseTower *tower = event != nullptr ? event->m_tower : nullptr;
    if (m_systemPointers == nullptr || m_placeholderMode || tower == nullptr ||
        tower->m_properties.type != m_towerType || m_allowMultiple)
        return;
    // The tower being removed may still be counted.
    if (m_systemPointers->m_pTowerManager != nullptr &&
        m_systemPointers->m_pTowerManager->CountTowersOfType(m_towerType) <= 1)
        m_noneOnBoard = true;
}
