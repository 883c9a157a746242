#pragma once

#include "Graphics/Buttons/SpriteButton.h"

#include <cstdint>
#include <string>

class CBasePositionableObject;
class CGameSystemPointers;
class CTextObject;

// One purchase of the income boost panel: a fixed raise of the side's income for a fixed price, at most once
// per cooldown (shared by every button of the same raise: the last purchase time lives in the side's match
// profile) and only while the raise keeps the income within the rules' "MaxGiveCashAmount". Its face shows
// whether it can be bought now and a timer fill rises over the cooldown. Main thread only.
class CIncomeBoostButton : public CSpriteButton
{
public:
    static constexpr const char *kName = "Income";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kYellow = "income_button_yellow";
    static constexpr const char *kRed = "income_button_red";
    static constexpr const char *kGreyed = "income_button_greyed";
    static constexpr const char *kGreenFill = "income_button_green_timer_fill";
    static constexpr const char *kRedFill = "income_button_red_timer_fill";
    static constexpr const char *kArrow = "cash_bonus_arrow";
    static constexpr const char *kFont = "verodizu_22_black_stroke";

    CIncomeBoostButton(CInput *input, const std::string &name, CGameSystemPointers *pointers, std::uint32_t boost,
                       std::uint32_t cost, float cooldown);
    ~CIncomeBoostButton() override;

    // The income after the raise stays within the cap; one below the cap a raise of 2 still passes. A cap of
    // 0 (or below) lets no raise through.
    bool IsBelowIncomeCap() const;
    bool IsReady() const;
    // Records the purchase at the match clock.
    void StartCooldown();
    // The part of the cooldown passed, 0..1.
    float GetPassedFraction() const;

    using CSpriteButton::Process;
    void Process(const float &dt) override;
    void Render(bool withChildren) override;

    std::uint32_t GetBoost() const { return m_boost; }
    std::uint32_t GetCost() const { return m_cost; }
    float GetCooldown() const { return m_cooldown; }
    CSprite *GetFill() const { return m_fill; }
    CTextObject *GetBoostText() const { return m_boostText; }
    CTextObject *GetCostText() const { return m_costText; }

private:
    double Money() const;
    double Clock() const;
    // Replaces the frame unless its name already holds the marker.
    static void ShowFrame(CSprite &sprite, CGameSystemPointers *pointers, const char *frame, const char *marker);

    CGameSystemPointers *m_pointers;
    std::uint32_t m_boost;
    std::uint32_t m_cost;
    float m_cooldown;
    CSprite *m_fill = nullptr;
    CBasePositionableObject *m_textHolder = nullptr;
    CTextObject *m_boostText = nullptr;
    CTextObject *m_costText = nullptr;
};
