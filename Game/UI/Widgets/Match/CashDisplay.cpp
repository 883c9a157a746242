/*
 * Shows a side's money, income and income multiplier, and adds short effects for gains and taxes.
 * Process reads the profile on each call, while the handlers for income and highlight events
 * merely store values that Process uses later; a tax event builds its badge at once. Events are
 * received from the side's event manager, but finished gain labels are sent to the HUD's, whose
 * effects then carry them. Transitions live in a shared manager and are held here by number, with
 * -1 for none.
 */
#include "Game/UI/Widgets/Match/CashDisplay.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/TransitionHandler.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"

#include <cmath>

namespace
{
constexpr const char *kCashSheet = "in_game_hud";
constexpr const char *kCashFont = "verodizu_22_black_stroke";
constexpr const char *kGainFont = "verodizu_30_black_stroke";
constexpr const char *kTaxFont = "verodizu_24";
constexpr CRGBA kCashGreen(0, 221, 0, 255);
constexpr CRGBA kCashRed(233, 0, 0, 255);
constexpr CRGBA kCashWhite(255, 255, 255, 255);

CVec2 RoundedCashPosition(float x, float y)
{
    return CVec2(std::round(x), std::round(y));
}

// Without a texture manager the sprite gets no frame but still exists, so callers can position and
// attach it unchecked.
CSprite *MakeCashSprite(CTextureManager *textures, const char *sheet, const char *name)
{
    return new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr);
}

boost::shared_ptr<CFont> CashFont(CFontManager *fonts, const char *name)
{
    return NHudText::Font(fonts, name);
}
} // namespace

CCashDisplay::CCashDisplay(CGameSystemPointers *side, CEventManager *hudEvents, std::int32_t layout, bool shiftIncome)
    : m_side(side), m_fonts(side != nullptr ? side->m_pFontManager : nullptr),
      m_textures(side != nullptr ? side->m_pTextureManager : nullptr),
      m_transitions(side != nullptr ? side->m_pTransitions : nullptr),
      m_sideEvents(side != nullptr ? side->m_pEventManager : nullptr), m_hudEvents(hudEvents)
{
    const boost::shared_ptr<CFont> font = CashFont(m_fonts, kCashFont);
    // The text is a filler until Process first finds a profile and writes the real amount.
    m_moneyText = new CTextObject(RoundedCashPosition(-15.0f, 0.0f), font, "100000");
    m_moneyText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    AddChild(m_moneyText);
    CSprite *cashIcon = MakeCashSprite(m_textures, kCashSheet, "cash_icon");
    // Leaves 3 units between the icon's right edge and the text's origin, before rounding: a
    // scaled half width of 12 gives x = -15. The icon is a child of the text, so it follows later
    // moves.
    cashIcon->SetPosition(RoundedCashPosition(-(cashIcon->GetHalfWidth() * cashIcon->GetScale().x + 3.0f), 0.0f));
    m_moneyText->AddChild(cashIcon);

    m_incomeText = new CTextObject(RoundedCashPosition(-15.0f, 20.0f), font, std::string());
    m_incomeText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    AddChild(m_incomeText);
    m_multiplierText = new CTextObject(RoundedCashPosition(-2.0f, -4.0f), font, std::string());
    m_multiplierText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_multiplierText->SetColour(kCashWhite);
    m_multiplierText->SetScale(0.75f, 0.75f);
    m_multiplierText->SetShown(false);
    m_incomeText->AddChild(m_multiplierText);
    CSprite *arrow = MakeCashSprite(m_textures, kCashSheet, "cash_bonus_arrow");
    arrow->SetPosition(RoundedCashPosition(-(arrow->GetHalfWidth() * arrow->GetScale().x + 6.0f), 0.0f));
    m_incomeText->AddChild(arrow);

    // Layouts 1 and 2 pull the income line up from 20 to 15 and shrink both icons; layout 2 is
    // mirrored as well below.
    if (layout == 2 || layout == 1)
    {
        m_incomeText->SetY(15.0f);
        cashIcon->SetScale(0.85f, 0.85f);
        arrow->SetScale(0.85f, 0.85f);
    }
    if (layout == 2)
    {
        // Mirroring needs the alignment and the sign of x changed together: a left-aligned text at
        // -15 becomes a right-aligned one at 15. The icons are placed relative to their texts, so
        // their own x is negated too.
        for (CTextObject *text : {m_moneyText, m_incomeText})
        {
            text->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
            text->SetX(-text->GetPosition().x);
        }
        cashIcon->SetX(-cashIcon->GetPosition().x);
        arrow->SetX(-arrow->GetPosition().x);
    }
    else if (layout != 1 && shiftIncome)
    {
        // From (-15, 20) to (-11, 15); layouts 1 and 2 never get this shift.
        m_incomeText->MoveBy(4.0f, -5.0f);
        arrow->MoveX(5.0f);
    }

    m_taxHolder = new CTransitioningObject(m_transitions);
    m_taxHolder->SetDeleteReplacedTargets(true);
    AddChild(m_taxHolder);

    CObserver<CIncomeChangedEvent>::Subscribe(m_sideEvents);
    CObserver<CHighlightCashGain>::Subscribe(m_sideEvents);
    CObserver<CTaxEffectEvent>::Subscribe(m_sideEvents);
}

CCashDisplay::~CCashDisplay()
{
    // The pulse belongs to the transition manager and not to the children, so DeleteChildren would
    // leave it running.
    if (m_pulse != -1 && m_transitions != nullptr)
        m_transitions->DeleteTransition(m_pulse);
    DeleteChildren();
}

void CCashDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    if (profile == nullptr)
        return;
    const double money = profile->m_money;
    m_moneyText->SetText(NHudText::Money(money));
    // A pulse starts when the money differs from the previous call, and never while another is
    // running. A count of 0 blocks new pulses; a negative count sets no limit.
    if (money != m_lastMoney && m_highlight && m_pulse == -1 && m_pulsesLeft != 0 && m_transitions != nullptr)
        m_pulse = m_transitions->AddTransition(eTransition_QuadIn, 0, true, 0.0f, 1.0f, 0.2f);
    // Must follow the comparison above, which needs the amount of the previous call.
    m_lastMoney = money;

    if (m_pulse != -1 && m_transitions != nullptr)
    {
        m_pulseValue = m_transitions->GetValue(m_pulse);
        if (m_transitions->IsFinished(m_pulse))
        {
            m_transitions->DeleteTransition(m_pulse);
            m_pulse = -1;
            if (m_pulsesLeft == 0)
            {
                m_pulsesLeft = -1;
                m_highlight = false;
            }
            else if (m_pulsesLeft > 0)
            {
                // Counted when a pulse ends: a count of 2 allows two pulses, going 2, 1, 0.
                // Negative counts are left alone.
                --m_pulsesLeft;
            }
        }
    }
    if (m_highlight)
    {
        // The copy is made when first needed, takes the alignment of the money text and sits on it
        // as a child.
        if (m_pulseCopy == nullptr)
        {
            m_pulseCopy = new CTextObject(m_moneyText->GetFont(), m_moneyText->GetText());
            m_pulseCopy->SetAlignment(m_moneyText->GetHorizontalAlignment(), m_moneyText->GetVerticalAlignment());
            m_moneyText->AddChild(m_pulseCopy);
        }
        m_pulseCopy->SetText(m_moneyText->GetText());
        // Shrinks from 1.5 to 1 while the copy fades in: a pulse value of 0.5 gives a scale of
        // 1.25 and an alpha of 0.5.
        const float scale = 1.5f + (1.0f - 1.5f) * m_pulseValue;
        m_pulseCopy->SetScale(scale, scale);
        m_pulseCopy->SetAlpha(m_pulseValue);
    }
    else if (m_pulseCopy != nullptr)
    {
        m_pulseCopy->DeleteChildren();
        delete m_pulseCopy;
        // Cleared so that the next highlight makes a new copy instead of using the deleted one.
        m_pulseCopy = nullptr;
    }

    m_incomeText->SetText(NHudText::Money(profile->GetIncome()));
    m_incomeText->SetColour(kCashGreen);
    const float multiplier = profile->GetIncomeMultiplier();
    if (multiplier == 1.0f)
    {
        m_multiplierText->SetShown(false);
    }
    else
    {
        m_multiplierText->SetText(NHudText::Multiplier(multiplier));
        // Both texts have just changed, so their vertices are refreshed before the line widths are
        // read.
        m_multiplierText->RefreshVertices();
        m_incomeText->RefreshVertices();
        const float incomeWidth =
            m_incomeText->GetHorizontalAlignment() == SPRITE_ALIGNMENT_RIGHT ? 0.0f : m_incomeText->GetLineWidth(0);
        // A left-aligned income text extends to the right of its origin, so its width is added; a
        // right-aligned one ends there and adds nothing. With an income width of 60 and a
        // multiplier width of 30, x is 15 - 2 + 60 = 73, or 13 when right-aligned.
        m_multiplierText->SetX(0.5f * m_multiplierText->GetLineWidth(0) - 2.0f + incomeWidth);
        m_multiplierText->SetShown(true);
    }

    // Gains are summed over a window and shown as one label. The early return ends most calls
    // here, so work needed on each frame has to stand above it.
    if (m_gainTimer <= kGainWindow)
    {
        m_gainTimer += dt;
        return;
    }
    // Changes that cancel out within one window, such as 50 and -50, show no label.
    if (m_pendingGain != 0.0f)
        SendGainLabel(m_pendingGain);
    m_pendingGain = 0.0f;
    m_gainTimer = 0.0f;
}

// The label is not a child of this widget, so it takes the income text's accumulated position. It
// leaves with the effect, and this class keeps no pointer to it.
void CCashDisplay::SendGainLabel(float gain)
{
    auto *label = new CTextObject(CashFont(m_fonts, kGainFont), NHudText::Gain(gain));
    label->SetAlignment(m_incomeText->GetHorizontalAlignment(), SPRITE_ALIGNMENT_CENTRE);
    label->SetColour(gain < 0.0f ? kCashRed : kCashGreen);
    label->RefreshVertices();
    const CVec3 at = m_incomeText->GetAccumulatedPosition();
    label->SetPosition(at.x, at.y);
    CSprite *arrow = MakeCashSprite(m_textures, kCashSheet, gain < 0.0f ? "cash_bonus_arrow_red" : "cash_bonus_arrow");
    arrow->SetAngle(gain < 0.0f ? 180.0f : 0.0f);
    // The arrow goes on the side where the text does not extend: left of a left-aligned label,
    // otherwise right.
    const float half = m_incomeText->GetHorizontalAlignment() == SPRITE_ALIGNMENT_LEFT ? -arrow->GetHalfWidth()
                                                                                     : arrow->GetHalfWidth();
    arrow->SetX(arrow->GetScale().x * half);
    label->AddChild(arrow);

    NHud::HudEffect effect;
    effect.object = label;
    if (m_transitions != nullptr)
        effect.transition = m_transitions->AddTransitionEx(1, eTransition_QuadOut, 0, true, 0.0f, 1.0f, 1.0f);
    effect.startPosition = label->GetPosition();
    // Gains drift up by 15 and losses down by 15, as y grows downwards.
    effect.endPosition = effect.startPosition + CVec2(0.0f, gain > 0.0f ? -15.0f : 15.0f);
    if (m_hudEvents != nullptr)
        m_hudEvents->SendEvent(new NHud::CAddHudEffectEvent(effect, m_transitions));
    else
        NHud::DestroyEffect(effect, m_transitions);
}

void CCashDisplay::HandleEvent(CIncomeChangedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    const bool cards = m_side != nullptr && m_side->m_pGameRules != nullptr && m_side->m_pGameRules->m_values.useCards;
    // With cards each change counts. Otherwise an amount must be above 20 or come from a task: 20
    // is ignored and 21 is added, and losses are dropped unless they are of the task kind.
    if (cards || event->m_amount > 20.0f || event->m_kind == CIncomeChangedEvent::kTaskKind)
        m_pendingGain += event->m_amount;
}

void CCashDisplay::HandleEvent(CHighlightCashGain *event, bool &)
{
    if (event == nullptr)
        return;
    m_highlight = event->m_highlight;
    // The event's amount is a number of pulses, not money. A pulse already running is not
    // interrupted.
    m_pulsesLeft = event->m_amount;
}

void CCashDisplay::HandleEvent(CTaxEffectEvent *event, bool &)
{
    if (event == nullptr)
        return;
    const double amount = event->m_amount;
    CSprite *badge = MakeCashSprite(m_textures, "InGame", "tax");
    // Starts at nothing, so the first transition below can make it grow.
    badge->SetScale(0.0f, 0.0f);
    auto *label = new CTextObject(CVec2(0.0f, 10.0f), CashFont(m_fonts, kTaxFont), NHudText::Tax(amount));
    label->SetColour(amount < 0.0 ? kCashRed : kCashGreen);
    badge->AddChild(label);
    // A waiting badge is a hidden child already, so it goes with the widget even if it never shows.
    m_taxHolder->AddChild(badge);
    if (m_taxHolder->IsAnimating())
    {
        badge->SetShown(false);
        // The swap is queued behind the badge now showing and ahead of the new badge's own
        // transitions, so the old one finishes first.
        m_taxHolder->AddSpriteSwap(eTransitionChannel_Scale, badge);
    }
    else
    {
        m_taxHolder->SetTarget(badge);
    }
    // Three steps played in turn: grow to full size in 0.5, hold for 1.5 by going from 1 to 1, and
    // shrink to nothing in 0.5, which makes 2.5 for each badge.
    m_taxHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackOut, nullptr, false, 1.0f, 1.0f, 0.5f);
    m_taxHolder->AddTransition(eTransitionChannel_Scale, eTransition_Linear, nullptr, false, 1.0f, 1.0f, 1.5f);
    m_taxHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackIn, nullptr, false, 0.0f, 0.0f, 0.5f);
}
