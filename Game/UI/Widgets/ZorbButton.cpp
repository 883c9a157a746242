/*
 * Builds and draws the buttons for a priced Zorb set and for a queued wave, and the scroller item
 * that clips and fades them at the edges of its window. A set button creates its parts once, with
 * the same ones hidden as ShowLocked hides; later calls mostly switch visibility or replace text.
 * The parts are children, so DeleteChildren frees them, but each button's Render draws them itself
 * in a fixed order. The scroller item's Process sets the alpha and the disabled state of the
 * buttons it holds.
 */
#include "Game/UI/Widgets/ZorbButton.h"

#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Light, with its font's dark stroke: it reads on the dark Zorbs' figures as on the pale ones.
constexpr CRGBA kZbCountColour(235, 235, 235, 255);
constexpr CRGBA kZbGreen(0, 221, 0, 255);
constexpr CRGBA kZbRed(233, 0, 0, 255);

SSpriteInfo *ZorbButtonFrame(CTextureManager *textures, const char *name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(CZorbButton::kSheet, name) : nullptr;
}

// The figure of a Zorb of that type, with the parts of the picture it shows (a match builds those as it draws).
CZorb *MakeZorbFigure(CZorbFactory *zorbs, CTextureManager *textures, std::uint32_t type)
{
    // Null without a factory or when the factory makes none; the callers then go on without a
    // picture.
    CZorb *figure = zorbs != nullptr ? zorbs->Instantiate(zorbs->GetInfoForType(type)) : nullptr;
    if (figure != nullptr)
        figure->ShowCompound(textures);
    return figure;
}

CTextObject *MakeZorbButtonText(CBasePositionableObject &parent, const boost::shared_ptr<CFont> &font,
                                const std::string &text, SPRITE_ALIGNMENT horizontal)
{
    auto *label = new CTextObject(font, text);
    label->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
    parent.AddChild(label);
    return label;
}

void RenderZorbButtonPart(CBasePositionableObject *part)
{
    if (part != nullptr)
        part->Render(true);
}
} // namespace

// Shrinks a figure to at most the frame's width and 1.1 times its height, and never enlarges it.
// For a frame of 100 by 80 the limits are 100 and 88, so a figure of 150 by 110 gets the smaller
// of 88/110 and 100/150, about 0.67. A figure that already fits keeps its scale and position.
void FitZorbFigure(CZorb &figure, float frameWidth, float frameHeight)
{
    figure.ComputeBounds(false);
    const float *bounds = figure.GetBounds();
    const float height = bounds[3] - bounds[1];
    const float width = bounds[2] - bounds[0];
    const float limit = 1.1f * frameHeight;
    // A wide figure (a blimp) would reach over the neighbouring cells.
    if (height <= limit && width <= frameWidth)
        return;
    // The smaller factor wins so that both limits hold; an extent of 0 counts as factor 1, which
    // avoids the division.
    const float scale = std::min(height > 0.0f ? limit / height : 1.0f, width > 0.0f ? frameWidth / width : 1.0f);
    figure.SetScale(scale, scale);
    figure.ComputeBounds(false);
    bounds = figure.GetBounds();
    // The origin need not be the middle of the figure, so y makes up for the difference: bounds
    // from -60 to 40 have their middle at -10, and y becomes 10 times the scale.
    figure.SetY(scale * -0.5f * (bounds[1] + bounds[3]));
}

CZorbButton::CZorbButton(CInput *input, const std::string &name, CTextureManager *textures, const SZorbSetInfo *set,
                         CZorbFactory *zorbs, const boost::shared_ptr<CFont> &countFont,
                         const boost::shared_ptr<CFont> &priceFont)
    : CSpriteButton(input, name, ZorbButtonFrame(textures, kBackground), true, 0.0f, 0.0f), m_set(set)
{
    // The figure comes first because the count text below takes its position, which the fit may
    // have changed.
    SetFigure(set != nullptr ? MakeZorbFigure(zorbs, textures, set->zorbType) : nullptr);
    if (m_preview != nullptr)
        m_preview->SetShown(false);
    m_lockIcon = new CSprite(ZorbButtonFrame(textures, kPadlock));
    AddChild(m_lockIcon);
    m_countText = MakeZorbButtonText(*this, countFont, NHudText::Number(set != nullptr ? set->quantity : 0),
                                     SPRITE_ALIGNMENT_CENTRE);
    m_countText->SetColour(kZbCountColour);
    if (m_preview != nullptr)
        m_countText->SetPosition(m_preview->GetPosition());
    m_countText->SetShown(false);

    // Created empty and filled by SetPriceText, which needs the label to exist.
    m_priceLabel = MakeZorbButtonText(*this, priceFont, std::string(), SPRITE_ALIGNMENT_RIGHT);
    SetPriceText(set != nullptr ? set->cost : 0.0f);
    // Refreshed before it is measured, so that the half height used below belongs to the text just
    // set.
    m_priceLabel->RefreshVertices();
    // The anchor is the frame's bottom right corner, raised by half the label's height and rounded
    // to whole units. Half sizes of 50 and 40 with a label half height of 8 give (50, 32).
    const float x = std::round(GetHalfWidth() * GetScale().x);
    const float y = std::round(GetHalfHeight() * GetScale().y - m_priceLabel->GetHalfHeight() * m_priceLabel->GetScale().y);
    m_priceLabel->SetPosition(x, y);
    m_priceLabel->SetShown(false);
    // The count stands on the figure, kept clear of the price along the frame's bottom.
    m_countText->RefreshVertices();
    const float priceTop = y - m_priceLabel->GetHalfHeight() * m_priceLabel->GetScale().y;
    const float countHalf = m_countText->GetHalfHeight() * m_countText->GetScale().y;
    // With those numbers the price begins at y 24. A count of half height 12 standing at y 15
    // would reach 27, so it moves up to 12; rounding down keeps it clear of the price.
    if (m_countText->GetPosition().y + countHalf > priceTop)
        m_countText->SetY(std::floor(priceTop - countHalf));

    const float change = set != nullptr ? set->incomeChange : 0.0f;
    m_incomeText = MakeZorbButtonText(*this, priceFont, NHudText::SignedChange(change), SPRITE_ALIGNMENT_RIGHT);
    // A change of 0 counts as a gain and is green.
    m_incomeText->SetColour(change >= 0.0f ? kZbGreen : kZbRed);
    // The same corner as the price, so the two would overlap if both were shown; ShowUnlocked
    // hides this one.
    m_incomeText->SetPosition(x, y);
    m_incomeText->SetShown(false);

    m_unlockRoundLabel = MakeZorbButtonText(*this, countFont, std::string(), SPRITE_ALIGNMENT_CENTRE);
    m_unlockRoundLabel->SetPosition(0.0f, 5.0f);
    SetUnlockText(set != nullptr ? set->unlockRound : 0);
    m_repeat = set != nullptr && set->zorbType <= kHighestRepeatType;
}

CZorbButton::~CZorbButton()
{
    DeleteChildren();
}

// Takes ownership of the new figure; null leaves the button without one. The old figure's children
// are deleted first, while it can still reach them.
void CZorbButton::SetFigure(CZorb *figure)
{
    if (m_preview != nullptr)
    {
        m_preview->DeleteChildren();
        delete m_preview;
    }
    m_preview = figure;
    if (figure == nullptr)
        return;
    AddChild(figure);
    FitZorbFigure(*figure, GetScaledWidth(), GetScaledHeight());
}

void CZorbButton::Render(bool)
{
    if (!IsShown())
        return;
    // The base draws without the children, and the parts follow in list order. The lock and the
    // texts therefore stay above a figure that SetFigure added after them.
    CSpriteButton::Render(false);
    for (CBasePositionableObject *part : std::initializer_list<CBasePositionableObject *> {
             m_preview, m_lockIcon, m_countText, m_priceLabel, m_incomeText, m_unlockRoundLabel})
        RenderZorbButtonPart(part);
}

void CZorbButton::ShowLocked()
{
    // The check is for m_preview, which is null when no figure could be made.
    for (CBasePositionableObject *part : std::initializer_list<CBasePositionableObject *> {
             m_priceLabel, m_countText, m_preview, m_incomeText})
        if (part != nullptr)
            part->SetShown(false);
    m_lockIcon->SetShown(true);
    m_unlockRoundLabel->SetShown(true);
}

void CZorbButton::ShowUnlocked()
{
    for (CBasePositionableObject *part : std::initializer_list<CBasePositionableObject *> {m_priceLabel, m_countText, m_preview})
        if (part != nullptr)
            part->SetShown(true);
    m_incomeText->SetShown(false);
    m_lockIcon->SetShown(false);
    m_unlockRoundLabel->SetShown(false);
}

// Leaves the figure, the lock and the unlock round as they are.
void CZorbButton::HideCountAndPrice()
{
    m_countText->SetShown(false);
    m_priceLabel->SetShown(false);
}

std::string CZorbButton::FormatPrice(float price)
{
    return NHudText::Price(price);
}

void CZorbButton::SetPriceText(float price)
{
    // Only the text changes: the anchor set in the constructor stays, and right alignment lets a
    // longer price grow to the left.
    m_priceLabel->SetText(FormatPrice(price));
}

void CZorbButton::SetIncomeText(float change)
{
    m_incomeText->SetText(NHudText::SignedChange(change));
}

void CZorbButton::SetUnlockText(std::uint32_t round)
{
    m_unlockRoundLabel->SetText(NHudText::Number(round));
}

CZorbQueueButton::CZorbQueueButton(CInput *input, const std::string &name, std::uint32_t waveId, const SWaveInfo &wave,
                                   SSpriteInfo *frame, CTextureManager *textures, CZorbFactory *zorbs,
                                   const boost::shared_ptr<CFont> &font)
    : CSpriteButton(input, name, frame, true, 0.0f, 0.0f), m_waveId(waveId), m_wave(wave)
{
    m_figure = MakeZorbFigure(zorbs, textures, wave.type);
    if (m_figure != nullptr)
    {
        AddChild(m_figure);
        // Fitted before the status effects are added, so the scale comes from the plain figure.
        FitZorbFigure(*m_figure, GetScaledWidth(), GetScaledHeight());
        // Camo and regen are independent, and a wave can carry both.
        if (wave.camo)
            m_figure->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
        if (wave.regen)
            m_figure->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    }
    m_countText = MakeZorbButtonText(*this, font, NHudText::Number(wave.count), SPRITE_ALIGNMENT_CENTRE);
    m_countText->SetColour(kZbCountColour);
}

CZorbQueueButton::~CZorbQueueButton()
{
    DeleteChildren();
}

void CZorbQueueButton::Render(bool)
{
    if (!IsShown())
        return;
    // Frame, figure, then count, so that the number lies on top of the figure.
    CSpriteButton::Render(false);
    RenderZorbButtonPart(m_figure);
    RenderZorbButtonPart(m_countText);
}

CZorbButtonScrollerItem::~CZorbButtonScrollerItem()
{
    DeleteChildren();
}

void CZorbButtonScrollerItem::Render(bool withChildren)
{
    // Returns before the scissor rectangle is pushed, so every push here has its pop.
    if (!m_visible || m_scroller == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    const CVec3 at = m_scroller->GetAccumulatedPosition();
    const CVec2 size = m_scroller->GetScaledSize();
    // On tablets the list runs sideways, so the clip is the scroller's width over the full screen
    // height. Elsewhere it runs up and down, and the clip spans the screen's width with 10 units
    // to spare above and below: a scroller centred at 300 and 200 high clips from 190 to 410.
    if (tablet)
        PushScissorRect(at.x - size.x / 2.0f, 0.0f, size.x,
                        metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 0.0f);
    else
        PushScissorRect(0.0f, at.y - size.y / 2.0f - 10.0f,
                        metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 0.0f, size.y + 20.0f);
    CBaseScrollerItem::Render(withChildren);
    PopScissorRect();
}

void CZorbButtonScrollerItem::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    if (!m_visible || m_scroller == nullptr)
    {
        SetShown(false);
        // The fade may have disabled these buttons on the way out; they are enabled again so that
        // this does not outlast the item's time in view.
        for (CBasePositionableObject &child : GetChildren())
            if (auto *button = dynamic_cast<CBaseButton *>(&child); button != nullptr && button->IsDisabled())
                button->SetDisabled(false);
        return;
    }
    SetShown(true);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    const float margin = tablet ? 5.0f : 10.0f;
    const CVec3 item = GetAccumulatedPosition();
    const CVec3 window = m_scroller->GetAccumulatedPosition();
    // Only the scrolling axis matters for the fade: x on tablets, y elsewhere.
    const float p = tablet ? item.x : item.y;
    const float centre = tablet ? window.x : window.y;
    const float half = tablet ? m_scroller->GetScaledWidth() / 2.0f : m_scroller->GetScaledHeight() / 2.0f;
    // Full alpha holds inside the window less the margin at both ends: a centre of 400, a height
    // of 600 and a margin of 10 give 110 to 690.
    const float start = centre - half + margin;
    const float end = centre + half - margin;
    // How far the item's centre lies past the nearer end, in units of kFadeDistance: 0 within the
    // range, and from 1 on the alpha is 0.
    const float d = p < start ? (start - p) / kFadeDistance : (p > end ? (p - end) / kFadeDistance : 0.0f);
    m_alpha = std::max(1.0f - d, 0.0f);
    // A button is disabled once it is more than half faded; at exactly 0.5 it still works.
    const bool disable = m_alpha < 0.5f;
    for (CBasePositionableObject &child : GetChildren())
    {
        // Called only on a change. The fade alone decides here: a button disabled elsewhere is
        // enabled again while the alpha is 0.5 or more.
        if (auto *button = dynamic_cast<CBaseButton *>(&child); button != nullptr && button->IsDisabled() != disable)
            button->SetDisabled(disable);
        // Tested before the plain sprite case, because a set button has texts to fade as well. Its
        // constructor creates all four, so none needs a null check.
        if (auto *set = dynamic_cast<CZorbButton *>(&child))
        {
            set->SetAlphaF(m_alpha, 4);
            for (CTextObject *text : {set->m_countText, set->m_priceLabel, set->m_unlockRoundLabel, set->m_incomeText})
                text->SetAlpha(m_alpha);
        }
        else if (auto *sprite = dynamic_cast<CSprite *>(&child))
        {
            sprite->SetAlphaF(m_alpha, 4);
        }
    }
}
