/*
 * Ties tower buttons to the scroller they sit in. Process measures the item's world x against the
 * parent's edges and turns the distance into a fade, which it hands to the tower buttons in its
 * tree as alpha and a disabled flag; Render clips the drawing to the parent. Without a parent, or
 * with m_visible false, nothing is drawn and Process disables the buttons.
 */
#include "Game/UI/Widgets/TowerButtonScrollerItem.h"

#include "Game/UI/Widgets/TowerButton.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFadedOutAlpha = 0.975f;

template <typename F> void ForEachInTree(CBasePositionableObject &object, F f)
{
    f(object);
    for (CBasePositionableObject &child : object.GetChildren())
        ForEachInTree(child, f);
}
} // namespace

void CTowerButtonScrollerItem::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    CBasePositionableObject *parent = GetParent();
    if (!m_visible || parent == nullptr)
    {
        SetShown(false);
        ForEachInTree(*this, [](CBasePositionableObject &object) {
            if (auto *button = dynamic_cast<CBaseButton *>(&object); button != nullptr && !button->IsDisabled())
                button->SetDisabled(true);
        });
        return;
    }
    SetShown(true);
    const float x = GetWorldPosition().x;
    const float centre = parent->GetWorldPosition().x;
    const float extent = parent->GetHalfWidth() * parent->GetScale().x;
    const float left = centre - extent + kEdgeInset;
    const float right = centre + extent - kEdgeInset;
    // With a centre of 100 and an extent of 50 the inner edges are 55 and 145: at x = 151 the
    // excess is 6 / 15 = 0.4 and the fade 0.6, and from x = 160 on the fade is 0.
    float excess = 0.0f;
    if (x < left)
        excess = std::fabs(x - left) / kFadeLength;
    else if (x > right)
        excess = (x - right) / kFadeLength;
    const float fade = std::max(1.0f - excess, 0.0f);
    ForEachInTree(*this, [fade](CBasePositionableObject &object) {
        auto *tower = dynamic_cast<CTowerButton *>(&object);
        if (tower == nullptr)
            return;
        const float alpha = fade * tower->GetBaseAlpha();
        for (CSprite *sprite : {tower->GetInnerSprite(), tower->GetIcon(), tower->GetRestrictedBox()})
            sprite->SetAlphaF(alpha, CSprite::kAllCorners);
        // The alpha is read back after being set above, so a base alpha of 0.5 disables the button
        // even in the middle of the scroller.
        const bool disable = tower->GetIcon()->GetAlpha(CSprite::kAllCorners) <= kFadedOutAlpha || tower->IsGreyed();
        if (disable != tower->GetInnerButton()->IsDisabled())
            tower->GetInnerButton()->SetDisabled(disable);
    });
}

void CTowerButtonScrollerItem::Render(bool withChildren)
{
    UpdateWorldMatrix(false);
    CBasePositionableObject *parent = GetParent();
    if (!m_visible || parent == nullptr)
        return;
    const float extent = parent->GetHalfWidth() * parent->GetScale().x;
    // The full height limits the clip to the left and right edges. The early return comes before
    // the push, so push and pop stay paired.
    PushScissorRect(parent->GetWorldPosition().x - extent, 0.0f, parent->GetScaledWidth(),
                    static_cast<float>(GetScreenMetrics()->fullLogicalHeight));
    CBaseScrollerItem::Render(withChildren);
    PopScissorRect();
}
