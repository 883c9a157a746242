#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/Transitions/Transition.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CFont;
class CGameSystemPointers;
class CSprite;
class CTextObject;
struct SSpriteInfo;

// What a value display shows: the icon and colour of a currency or measure.
enum eValueDisplayType : std::int32_t
{
    eValueDisplayType_BattlePoints = 0,
    eValueDisplayType_Medallions = 1,
    eValueDisplayType_MedallionsWhite = 2,
    eValueDisplayType_MedallionsTight = 3,
    eValueDisplayType_Energy = 4,
    eValueDisplayType_EnergyWhite = 5,
    eValueDisplayType_EnergyInGame = 6,
    eValueDisplayType_Multiplier = 7, // red at 0
    eValueDisplayType_MultiplierWhite = 8,
    eValueDisplayType_Duration = 9,
    eValueDisplayType_DurationUnit = 10,
    eValueDisplayType_ClanKeys = 11,
    eValueDisplayType_ClanChest = 12, // the chest icon of the level, centred, no text
    eValueDisplayType_Grouped = 13,
    eValueDisplayType_Hundredths = 14, // 1234 reads "12.34"
    eValueDisplayType_OpenIcon = 15,
    eValueDisplayType_GreenGrouped = 16,
    eValueDisplayType_CyanGrouped = 17,
    eValueDisplayType_WhiteGrouped = 18,
    eValueDisplayType_Plain = 19, // and every type above
};

// A whole number drawn as text with an optional icon, prefix and suffix, "k"/"M" short forms, digit grouping,
// a zero text or a duration form; it can count to a new value along an ease-in-out curve, at once, after a
// delay, or when its owner releases it. Prefix, suffix and zero text are shown as they are, never used as a
// format. Its layers, icon and text are children in the tree; the display holds one count transition in the
// shared pool, reused by every count and deleted with the display. Main thread only.
class CValueDisplay : public CBasePositionableObject
{
public:
    static constexpr const char *kDefaultFont = "verodizu_24_black_stroke";
    static constexpr std::int32_t kAlignCentre = 0;
    static constexpr std::int32_t kAlignLeft = 1;
    static constexpr std::int32_t kAlignRight = 2;
    // 0 the icon keeps its own place, 1 left of the text, 2 right of it.
    static constexpr std::int32_t kIconKeepsPlace = 0;
    static constexpr std::int32_t kIconLeft = 1;
    static constexpr std::int32_t kIconRight = 2;

    // An empty font handle takes the default font. The pointers (not owned) give the texture and font
    // managers, the texts and the transition pool.
    CValueDisplay(std::int64_t value, const boost::shared_ptr<CFont> &font, CGameSystemPointers *pointers,
                  std::int32_t alignment, std::int32_t iconSide, std::int32_t type, const std::string &prefix,
                  const std::string &suffix, bool allowNegative);
    // Deletes the count transition; the children stay with the tree.
    ~CValueDisplay() override;

    void Render(bool withChildren) override;
    // Advances a count.
    void Process(const float &dt) override;
    // Icon and text side by side (the gap not counted); the taller of the two.
    CVec2 GetScaledSize() const override;
    float GetScaledWidth() const override;
    float GetScaledHeight() const override;
    // The icon's corner takes alpha x 255; the text takes the alpha.
    virtual void SetCornerAlpha(float alpha, int corner);
    virtual void SetContentScale(float scale);

    // Keeps value, prefix, suffix and flags; colour, gap and grouping become the type's.
    void SetType(std::int32_t type, CGameSystemPointers *pointers);
    // Ends any count.
    void SetValue(std::int64_t value);
    // Counts from the value shown to target over duration seconds. A held count (startNow false) waits for
    // its delay, or with a delay of 0 or less for StartCountAfter.
    void AnimateToValue(std::int64_t target, bool startNow, float duration, float delay);
    // 0 releases a held count now; any other value becomes its delay.
    void StartCountAfter(float delay);
    void UpdateText();

    void SetPrefix(const std::string &prefix, bool refresh);
    void SetDigitGrouping(bool grouping, bool refresh);
    void SetZeroText(bool on, const std::string &text, bool refresh);
    void SetAbbreviateThousands(bool on);
    void SetAbbreviateMillions(bool on);
    // Decimals of a short form that is not a whole number of thousands or millions; below 1, no short form.
    void SetAbbreviationDecimals(std::int32_t decimals);
    void SetTextColour(const CRGBA &colour);
    void SetIconScale(float scale);
    void SetTextScale(float scale);
    void SetAlpha(float alpha);
    void AddBackgroundSprite(SSpriteInfo *sprite, float x, float y);
    void AddForegroundSprite(SSpriteInfo *sprite, float x, float y);

    std::int64_t GetValue() const { return m_value; }
    std::int64_t GetTarget() const { return m_target; }
    std::int32_t GetType() const { return m_type; }
    CSprite *GetIcon() const { return m_icon; }
    CTextObject *GetText() const { return m_text; }
    CBasePositionableObject *GetContentLayer() const { return m_contentLayer; }
    CBasePositionableObject *GetBackLayer() const { return m_backLayer; }
    CBasePositionableObject *GetFrontLayer() const { return m_frontLayer; }
    const std::string &GetPrefix() const { return m_prefix; }
    TRANS_ID GetCountTransition() const { return m_countTransition; }
    // The colour of the last refresh.
    const CRGBA &GetShownColour() const { return m_shownColour; }

private:
    void Layout();
    // The number before prefix, suffix and zero text.
    std::string FormatNumber() const;
    // The "k" or "M" form of the value, or empty when it does not apply.
    std::string ShortForm(std::int64_t unit, const char *letter) const;
    SSpriteInfo *IconFrame(CGameSystemPointers *pointers) const;

    CBasePositionableObject *m_root;
    CBasePositionableObject *m_contentLayer;
    CBasePositionableObject *m_backLayer;
    CBasePositionableObject *m_frontLayer;
    CSprite *m_icon = nullptr;
    CTextObject *m_text;
    boost::shared_ptr<CFont> m_font;
    CGameSystemPointers *m_pointers;
    std::int64_t m_value;
    std::int64_t m_countStart;
    std::int64_t m_target;
    float m_iconSlot = 0.0f;
    float m_textYOffset = 0.0f;
    float m_gap = 4.0f;
    float m_iconScale = 1.0f;
    float m_textScale = 1.0f;
    TRANS_ID m_countTransition = -1;
    float m_countDelay = -1.0f;
    std::int32_t m_iconSide;
    std::int32_t m_alignment;
    std::string m_prefix;
    std::string m_suffix;
    std::int32_t m_type = eValueDisplayType_Plain;
    bool m_digitGrouping = false;
    bool m_zeroTextOn = false;
    bool m_abbreviateThousands = false;
    bool m_abbreviateMillions = false;
    std::int32_t m_abbreviationDecimals = -1;
    bool m_centredIcon = false;
    std::string m_zeroText;
    CRGBA m_textColour {255, 255, 255, 255};
    CRGBA m_shownColour {255, 255, 255, 255};
    bool m_allowNegative;
};
