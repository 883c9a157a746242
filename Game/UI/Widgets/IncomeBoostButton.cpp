/*
 * Draws a button that offers an income raise and shows whether it can be bought. Process picks the
 * frames and the price colour from the profile's money, income and match clock; Render then draws
 * face, timer fill and texts in separate passes so that the fill alone is clipped. The cooldown is
 * not counted down here: it is worked out from the match clock and the purchase time that
 * StartCooldown stores in the profile. Without a profile the button stays greyed.
 */
#include "Game/UI/Widgets/IncomeBoostButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const CRGBA kIbGreen {0, 221, 0, 255};
const CRGBA kIbRed {233, 0, 0, 255};
const CRGBA kIbWhite {255, 255, 255, 255};

// A free function taking the pointers as an argument, because the constructor calls it for the
// base class before m_pointers is set.
SSpriteInfo *IncomeFrame(CGameSystemPointers *pointers, const char *name)
{
    return pointers != nullptr && pointers->m_pTextureManager != nullptr
               ? pointers->m_pTextureManager->GetSpriteInfoPtr(CIncomeBoostButton::kSheet, name)
               : nullptr;
}

std::string IncomeNumber(const char *prefix, std::uint32_t value)
{
    char text[32];
    // The cast makes the argument match %lu whatever type std::uint32_t is on the platform.
    std::snprintf(text, sizeof(text), "%s%lu", prefix, static_cast<unsigned long>(value));
    return text;
}
} // namespace

CIncomeBoostButton::CIncomeBoostButton(CInput *input, const std::string &name, CGameSystemPointers *pointers,
                                       std::uint32_t boost, std::uint32_t cost, float cooldown)
    : CSpriteButton(input, name, IncomeFrame(pointers, kYellow), true, 0.0f, 0.0f), m_pointers(pointers),
      m_boost(boost), m_cost(cost), m_cooldown(cooldown)
{
    m_fill = new CSprite(IncomeFrame(pointers, kGreenFill));
    CSprite::AddChild(m_fill);
    // The button takes its size from the fill, not from its face. This has to come before the
    // price text, which is placed by the button's half height.
    if (SSpriteInfo *fill = m_fill->GetSpriteInfo())
        CSprite::SetSize(fill->width, fill->height);
    boost::shared_ptr<CFont> font = NHudText::Font(pointers != nullptr ? pointers->m_pFontManager : nullptr, kFont);
    m_textHolder = new CBasePositionableObject();
    CSprite::AddChild(m_textHolder);

    m_boostText = new CTextObject(font, IncomeNumber("+", boost));
    m_boostText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_textHolder->AddChild(m_boostText);
    auto *arrow = new CSprite(IncomeFrame(pointers, kArrow));
    const float arrowHalf = arrow->GetHalfWidth() * arrow->GetScale().x;
    // The arrow goes directly left of the text, and the text then moves right by half an arrow so
    // that the pair is centred. With a text half width of 20 and an arrow half width of 8, the
    // pair spans -36 to 20 before the move and -28 to 28 after it.
    arrow->SetPosition(-(m_boostText->GetHalfWidth() * m_boostText->GetScale().x) - arrowHalf, 0.0f);
    m_boostText->AddChild(arrow);
    m_boostText->SetPosition(arrowHalf, 0.0f);
    m_boostText->SetColour(kIbGreen);

    // Centred on the button's lower edge, half the scaled height below the middle.
    m_costText = new CTextObject(CVec2(0.0f, CSprite::GetHalfHeight() * CSprite::GetScale().y), font,
                                 IncomeNumber("$", cost));
    m_costText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_textHolder->AddChild(m_costText);
}

CIncomeBoostButton::~CIncomeBoostButton() = default;

double CIncomeBoostButton::Money() const
{
    const CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->m_money : 0.0;
}

double CIncomeBoostButton::Clock() const
{
    const CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->m_matchClock : 0.0;
}

bool CIncomeBoostButton::IsBelowIncomeCap() const
{
    const CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    const CGameRules *rules = m_pointers != nullptr ? m_pointers->m_pGameRules : nullptr;
    if (profile == nullptr || rules == nullptr)
        return false;
    const double income = profile->GetIncome();
    const double cap = rules->m_values.maxGiveCashAmount;
    // With a cap of 100, an income of 99 accepts a raise of 2 although the sum is 101, but refuses
    // a raise of 3. The comparison is exact, so an income of 99.5 gets no such exception.
    if (income == cap - 1.0 && m_boost == 2)
        return true;
    return income + static_cast<double>(m_boost) <= cap;
}

// Covers the cap and the cooldown but not the price; a caller that sells the raise must compare
// the money itself, as Process does for the colours.
bool CIncomeBoostButton::IsReady() const
{
    const CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    return profile != nullptr && IsBelowIncomeCap() &&
           Clock() - profile->GetIncomeBoostTime(m_boost) >= static_cast<double>(m_cooldown);
}

void CIncomeBoostButton::StartCooldown()
{
    // Writes just the time, under the raise as key; money and income are left to the caller.
    if (CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr)
        profile->m_incomeBoostTimes[m_boost] = profile->m_matchClock;
}

float CIncomeBoostButton::GetPassedFraction() const
{
    const CGameProfile *profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    if (profile == nullptr)
        return 0.0f;
    // A button without a cooldown counts as fully recharged, and the division below never sees
    // zero.
    if (m_cooldown <= 0.0f)
        return 1.0f;
    // Bought at clock 40 with a cooldown of 30, the fraction is 0.5 at clock 55. The clamp holds
    // it at 1 once the cooldown is over.
    const double passed = (Clock() - profile->GetIncomeBoostTime(m_boost)) / static_cast<double>(m_cooldown);
    return static_cast<float>(std::clamp(passed, 0.0, 1.0));
}

void CIncomeBoostButton::ShowFrame(CSprite &sprite, CGameSystemPointers *pointers, const char *frame,
                                   const char *marker)
{
    // The marker must occur in the name of the frame being set; otherwise the test would never
    // match and the frame would be looked up and set again on each call.
    const SSpriteInfo *info = sprite.GetSpriteInfo();
    if (info != nullptr && info->name.find(marker) != std::string::npos)
        return;
    sprite.SetSpriteInfo(IncomeFrame(pointers, frame), false);
}

void CIncomeBoostButton::Process(const float &dt)
{
    CSpriteButton::Process(dt);
    const bool affordable = Money() >= static_cast<double>(m_cost);
    // Not being ready outranks the price: the face is grey whether or not the money suffices.
    if (!IsReady())
    {
        ShowFrame(*this, m_pointers, kGreyed, "_greyed");
        ShowFrame(*m_fill, m_pointers, kRedFill, "_red");
    }
    else
    {
        ShowFrame(*this, m_pointers, affordable ? kYellow : kRed, affordable ? "_yellow" : "_red");
        ShowFrame(*m_fill, m_pointers, kGreenFill, "_green");
    }
    // Set apart from the readiness, so a greyed button still tells whether the price can be paid.
    m_costText->SetColour(affordable ? kIbWhite : kIbRed);
}

void CIncomeBoostButton::Render(bool withChildren)
{
    if (!CSprite::IsShown())
        return;
    // Both children are hidden while the base draws, or they would appear unclipped with the face.
    // They are then drawn by hand, the fill first and the texts over it.
    m_fill->SetShown(false);
    m_textHolder->SetShown(false);
    CSprite::Render(withChildren);
    // At the income cap the fill stays hidden, however much of the cooldown has passed.
    m_fill->SetShown(IsBelowIncomeCap());
    const float passed = GetPassedFraction();
    const CVec3 at = CSprite::GetAccumulatedPosition();
    const float bx = std::round(at.x);
    const float by = std::round(at.y);
    const CVec2 size = m_fill->GetScaledSize();
    // The rectangle is anchored to the fill's lower edge and grows upwards. For a centre at y 300,
    // a height of 80 and a quarter passed, the edge is at 340, the top at 320 and the height 20.
    PushScissorRect(bx - size.x / 2.0f, std::round(by + size.y / 2.0f) - passed * size.y, size.x, passed * size.y);
    m_fill->Render(true);
    // The clip has to end before the texts are drawn, or they would be cut off with the fill.
    PopScissorRect();
    m_textHolder->SetShown(true);
    m_textHolder->Render(true);
}
