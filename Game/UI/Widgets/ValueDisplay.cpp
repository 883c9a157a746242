/*
 * Shows a whole number as text, with an icon, colour and number format chosen by type. Changes of
 * value or format go through UpdateText, which builds the string, colours it and calls Layout;
 * scale changes need just Layout. SetValue jumps to a value, while AnimateToValue sets a target
 * that Process approaches each frame through one transition of the shared pool. The text and icon
 * sit in a content layer between a back and a front layer for extra sprites.
 */
#include "Game/UI/Widgets/ValueDisplay.h"

#include "Game/App/GameSystemPointers.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace
{
constexpr CRGBA kWhite(255, 255, 255, 255);
constexpr CRGBA kRed(233, 0, 0, 255);
// The localised thousands separator.
constexpr uint32_t kSeparatorTextId = 2;

// One row per type below eValueDisplayType_Plain.
struct STypeRow
{
    const char *sheet; // null: no icon
    // May be null beside a sheet when IconFrame picks the name itself, as it does for the clan
    // chest.
    const char *sprite;
    float iconX;
    float iconY;
    float iconScale;
    // Space between icon and text; SetType adds it to the icon's width to get the text's offset.
    float gap;
    CRGBA colour;
    // Whether thousands are separated; SetType copies it, replacing an earlier SetDigitGrouping.
    bool grouping;
};

// The type is the index into this table, so the rows must follow the order of the enum. The
// assertion below checks the number of rows, not their order.
const STypeRow kTypeRows[] = {
    {"lobby_screen", "points_icon", 4, 0, 1, 4, CRGBA(201, 235, 108, 255), false},
    {"lobby_screen", "medallion_icon_small", 4, 0, 1, 4, CRGBA(255, 185, 1, 255), true},
    {"lobby_screen", "medallion_icon_small", 4, 0, 1, 4, kWhite, true},
    {"lobby_screen", "medallion_icon_small", 2, 0, 1, 1, kWhite, true},
    {"lobby_screen", "energy_icon", 0, 2, 1, 1, CRGBA(228, 11, 254, 255), false},
    {"lobby_screen", "energy_icon", 0, 2, 1, 1, kWhite, false},
    {"in_game_hud", "energy_icon", 0, 2, 1, 1, kWhite, false},
    {nullptr, nullptr, 0, 0, 1, 0, kWhite, false},
    {nullptr, nullptr, 0, 0, 1, 0, kWhite, false},
    {"lobby_screen", "lobby_stopwatch", -7, -3, 1, 4, kWhite, false},
    {"lobby_screen", "lobby_stopwatch", 4, 0, 1, 4, kWhite, false},
    {"clans_sheet", "clans_key_icon", 4, 0, 1, 4, CRGBA(212, 212, 212, 255), false},
    {"clans_sheet", nullptr, 0, 0, 1, 0, kWhite, false},
    {nullptr, nullptr, 0, 0, 1, 0, kWhite, true},
    {nullptr, nullptr, 0, 0, 1, 0, kWhite, false},
    {"shared_sheet", "qx_open_icon_small", 4, 0, 0.8f, 4, kWhite, true},
    {nullptr, nullptr, 0, 0, 1, 0, CRGBA(115, 255, 1, 255), true},
    {nullptr, nullptr, 0, 0, 1, 0, CRGBA(125, 250, 240, 255), true},
    {nullptr, nullptr, 0, 0, 1, 0, kWhite, true},
};
static_assert(sizeof(kTypeRows) / sizeof(kTypeRows[0]) == eValueDisplayType_Plain);

// The chest icon of a clan chest level, by level.
const char *const kChestIcons[] = {
    "clans_chest_level_icon_no_chest",      "clans_chest_level_icon_stone",
    "clans_chest_level_icon_wood",          "clans_chest_level_icon_bronze",
    "clans_chest_level_icon_bronze_silver", "clans_chest_level_icon_silver",
    "clans_chest_level_icon_silver_gold",   "clans_chest_level_icon_gold",
    "clans_chest_level_icon_diamond",       "clans_chest_level_icon_ruby",
    "clans_chest_level_icon_black_diamond", "clans_chest_level_icon_black_diamond_ruby",
};
constexpr const char *kChestIconOther = "clans_chest_level_icon";

// Negative types and those from eValueDisplayType_Plain upwards have no row; SetType then uses its
// defaults and shows no icon.
const STypeRow *RowOf(std::int32_t type)
{
    return type >= 0 && type < eValueDisplayType_Plain ? &kTypeRows[type] : nullptr;
}

// Both types get the x prefix, but UpdateText gives just eValueDisplayType_Multiplier the red
// zero.
bool IsMultiplier(std::int32_t type)
{
    return type == eValueDisplayType_Multiplier || type == eValueDisplayType_MultiplierWhite;
}

// Relies on the energy types being consecutive in the enum.
bool IsEnergy(std::int32_t type)
{
    return type >= eValueDisplayType_Energy && type <= eValueDisplayType_EnergyInGame;
}

std::string PrintWhole(std::int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 32 leaves room for the
    // terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%" PRId64, value);
    return buffer;
}

// Hundredths with two decimals, the sign in front: 1234 "12.34", 5 "0.05", -5 "-0.05".
std::string PrintHundredths(std::int64_t value)
{
    // Adding 1 before negating avoids overflow at the lowest 64-bit value, whose magnitude has no
    // signed form. For -5 it computes 4 + 1 = 5.
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1u : static_cast<std::uint64_t>(value);
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%s%" PRIu64 ".%02" PRIu64, value < 0 ? "-" : "", magnitude / 100u,
                  magnitude % 100u);
    return buffer;
}
} // namespace

// Value, count start and target begin equal, so Process has nothing to count until AnimateToValue
// is called.
CValueDisplay::CValueDisplay(std::int64_t value, const boost::shared_ptr<CFont> &font, CGameSystemPointers *pointers,
                             std::int32_t alignment, std::int32_t iconSide, std::int32_t type,
                             const std::string &prefix, const std::string &suffix, bool allowNegative)
    : m_root(new CBasePositionableObject()), m_contentLayer(new CBasePositionableObject()),
      m_backLayer(new CBasePositionableObject()), m_frontLayer(new CBasePositionableObject()), m_font(font),
      m_pointers(pointers), m_value(value), m_countStart(value), m_target(value), m_iconSide(iconSide),
      m_alignment(alignment), m_prefix(prefix), m_suffix(suffix), m_allowNegative(allowNegative)
{
    AddChild(m_root);
    // The order of these calls is the drawing order: backgrounds, then icon and text, then
    // foregrounds.
    m_root->AddChild(m_backLayer);
    m_root->AddChild(m_contentLayer);
    m_root->AddChild(m_frontLayer);
    if (!m_font && m_pointers != nullptr && m_pointers->m_pFontManager != nullptr)
        m_font = m_pointers->m_pFontManager->GetFont(kDefaultFont);
    if (m_font)
    {
        const std::string &name = m_font->GetName();
        // Text in these two fonts is moved by -5 in y, which Layout applies on each pass.
        if (name == "verodizu_30_grey_stroke" || name == "verodizu_30_yellow_grey_stroke")
            m_textYOffset = -5.0f;
    }
    // Must exist before SetType, which uses the text without a null check.
    m_text = new CTextObject(m_font, "");
    m_contentLayer->AddChild(m_text);
    SetType(type, pointers);
}

CValueDisplay::~CValueDisplay()
{
    // The transition is made with the keep flag and reused for each count, so it has to be given
    // back here.
    if (m_countTransition != -1 && m_pointers != nullptr && m_pointers->m_pTransitions != nullptr)
        m_pointers->m_pTransitions->DeleteTransition(m_countTransition);
}

void CValueDisplay::Render(bool withChildren) { CBasePositionableObject::Render(withChildren); }

SSpriteInfo *CValueDisplay::IconFrame(CGameSystemPointers *pointers) const
{
    const STypeRow *row = RowOf(m_type);
    if (row == nullptr || row->sheet == nullptr || pointers == nullptr || pointers->m_pTextureManager == nullptr)
        return nullptr;
    const char *sprite = row->sprite;
    if (m_type == eValueDisplayType_ClanChest)
    {
        const auto count = static_cast<std::int64_t>(sizeof(kChestIcons) / sizeof(kChestIcons[0]));
        // The value is the chest level: 3 picks the bronze icon, while -1 or 12 falls outside the
        // table and picks the general one.
        sprite = m_value >= 0 && m_value < count ? kChestIcons[m_value] : kChestIconOther;
    }
    return pointers->m_pTextureManager->GetSpriteInfoPtr(row->sheet, sprite);
}

void CValueDisplay::SetType(std::int32_t type, CGameSystemPointers *pointers)
{
    m_type = type;
    // Everything a row may set goes back to its default first, so a type without a row inherits
    // nothing from the previous type.
    m_textColour = kWhite;
    m_iconSlot = 0.0f;
    m_gap = 4.0f;
    m_digitGrouping = false;
    const STypeRow *row = RowOf(type);
    if (row != nullptr)
    {
        m_gap = row->gap;
        m_textColour = row->colour;
        m_digitGrouping = row->grouping;
    }
    // A prefix chosen by the caller is kept.
    if (IsMultiplier(type) && m_prefix.empty())
        m_prefix.push_back('x'); // not = "x": GCC 12 at -O2 warns wrongly on that assignment
    // The clan chest is shown by its icon alone: the text is hidden and the icon reserves no slot
    // beside it.
    m_centredIcon = type == eValueDisplayType_ClanChest;
    m_text->SetShown(!m_centredIcon);
    // Hundredths are digits only: no glyph stands in for a missing one.
    m_text->SetUseFallback(type != eValueDisplayType_Hundredths);

    // A frame implies a row, since IconFrame returns null without one; that is why row is used
    // below without a check.
    if (SSpriteInfo *frame = IconFrame(pointers))
    {
        if (m_icon != nullptr)
        {
            m_icon->SetSpriteInfo(frame, true);
        }
        else
        {
            const float iconX = IsEnergy(type) ? (m_iconSide == kIconLeft ? 2.0f : 0.0f) : row->iconX;
            m_icon = new CSprite(frame, false, iconX, row->iconY);
            m_contentLayer->AddChild(m_icon);
            m_icon->SetAlignment(m_centredIcon ? SPRITE_ALIGNMENT_CENTRE : SPRITE_ALIGNMENT_LEFT,
                                 SPRITE_ALIGNMENT_CENTRE);
            m_icon->SetScale(row->iconScale, row->iconScale);
        }
        // The distance from the icon's outer edge to the text: an icon 20 wide with a gap of 4
        // gives 24.
        m_iconSlot = m_centredIcon ? 0.0f : m_icon->GetScaledWidth() + m_gap;
    }
    else
    {
        if (m_icon != nullptr)
        {
            m_icon->DeleteChildren();
            delete m_icon;
            // Layout and the setters test m_icon to see whether there is an icon, so it must not
            // keep the deleted address.
            m_icon = nullptr;
        }
        m_gap = 0.0f;
    }
    m_text->SetColour(m_textColour);
    UpdateText();
}

void CValueDisplay::SetValue(std::int64_t value)
{
    m_value = value;
    // Moving the target as well stops a running count; otherwise the next Process would overwrite
    // the new value.
    m_target = value;
    UpdateText();
}

void CValueDisplay::AnimateToValue(std::int64_t target, bool startNow, float duration, float delay)
{
    m_countDelay = delay;
    // A new count starts from the value now shown, even if it interrupts another count.
    m_countStart = m_value;
    CTransitions *pool = m_pointers != nullptr ? m_pointers->m_pTransitions : nullptr;
    if (pool != nullptr)
    {
        // One kept transition per display, reset for every count.
        if (m_countTransition != -1 && pool->IsValidTransition(m_countTransition))
            pool->ResetTransitionEx(m_countTransition, 1, eTransition_QuadInOut, 0, true, 0.0f, 1.0f, duration);
        else
            m_countTransition = pool->AddTransitionEx(1, eTransition_QuadInOut, 0, true, 0.0f, 1.0f, duration);
        // A held count waits in Process until its delay has run down. With a delay of 0 it waits
        // for StartCountAfter; with startNow the delay has no effect.
        if (!startNow)
            pool->SetPending(m_countTransition);
    }
    m_target = target;
    UpdateText();
}

void CValueDisplay::StartCountAfter(float delay)
{
    // Zero has to start the count here, because Process starts a held count just when a positive
    // delay runs out.
    if (delay == 0.0f)
    {
        if (m_pointers != nullptr && m_pointers->m_pTransitions != nullptr && m_countTransition != -1)
            m_pointers->m_pTransitions->StartIfPending(m_countTransition);
        return;
    }
    m_countDelay = delay;
}

void CValueDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    CTransitions *pool = m_pointers != nullptr ? m_pointers->m_pTransitions : nullptr;
    if (m_value == m_target || pool == nullptr || m_countTransition == -1)
        return;
    if (pool->IsPending(m_countTransition))
    {
        if (m_countDelay > 0.0f)
        {
            // When the delay runs out the transition starts, but the value first moves on the next
            // call.
            m_countDelay -= dt;
            if (m_countDelay <= 0.0f)
                pool->StartIfPending(m_countTransition);
        }
        return;
    }
    const float t = pool->GetValue(m_countTransition);
    // The cast cuts the fraction towards the start value: from 0 to 10 at t 0.25 gives 2, and from
    // 10 to 0 gives 8.
    m_value = m_countStart + static_cast<std::int64_t>(static_cast<float>(m_target - m_countStart) * t);
    UpdateText();
}

std::string CValueDisplay::ShortForm(std::int64_t unit, const char *letter) const
{
    // Exact multiples need no decimals: 3000 becomes "3k".
    if (m_value % unit == 0)
        return PrintWhole(m_value / unit) + letter;
    // An empty result tells FormatNumber that there is no short form under the current settings.
    if (m_abbreviationDecimals < 1)
        return {};
    char buffer[64];
    // Rounds to the chosen decimals: with one decimal 1234 gives "1.2k" and 1999 gives "2.0k". The
    // cap of 9 keeps the text well inside the buffer.
    std::snprintf(buffer, sizeof(buffer), "%.*f", static_cast<int>(std::min(m_abbreviationDecimals, 9)),
                  static_cast<double>(static_cast<float>(m_value) / static_cast<float>(unit)));
    return std::string(buffer) + letter;
}

std::string CValueDisplay::FormatNumber() const
{
    // Tested before the types, so a forbidden negative value shows a dash for durations and
    // hundredths too.
    if (m_value < 0 && !m_allowNegative)
        return "-";
    if (m_type == eValueDisplayType_Duration || m_type == eValueDisplayType_DurationUnit)
    {
        const CLoc *loc = m_pointers != nullptr ? m_pointers->m_pLoc : nullptr;
        // Without localisation a duration falls through and is printed as a plain number of
        // seconds.
        if (loc != nullptr)
        {
            // Clamped before the narrowing, so a huge value stays at the limit instead of
            // wrapping.
            const int seconds = static_cast<int>(std::clamp<std::int64_t>(m_value, INT32_MIN, INT32_MAX));
            return m_type == eValueDisplayType_Duration ? loc->FormatDuration(seconds, true, 3)
                                                        : loc->FormatDurationUnit(seconds, false);
        }
    }
    if (m_type == eValueDisplayType_Hundredths)
        return PrintHundredths(m_value);
    std::string shortForm;
    if (m_abbreviateMillions && m_value >= 1000000)
        shortForm = ShortForm(1000000, "M");
    // Also reached when the millions form came back empty: 1500000 without decimals then becomes
    // "1500k". Negative values are not shortened, as both tests need a positive minimum.
    if (shortForm.empty() && m_abbreviateThousands && m_value >= 1000)
        shortForm = ShortForm(1000, "k");
    if (!shortForm.empty())
        return shortForm;
    const std::string text = PrintWhole(m_value);
    if (!m_digitGrouping)
        return text;
    const CLoc *loc = m_pointers != nullptr ? m_pointers->m_pLoc : nullptr;
    // A comma separates the groups when there is no localisation.
    return StringHelper::GroupDigits(text, loc != nullptr ? loc->GetText(kSeparatorTextId) : std::string(","));
}

void CValueDisplay::UpdateText()
{
    // The zero text replaces the number alone; prefix and suffix still surround it.
    const std::string number = m_value == 0 && m_zeroTextOn ? m_zeroText : FormatNumber();
    m_text->SetText(m_prefix + number + m_suffix);
    // This type ignores m_textColour, so SetTextColour does not show on it.
    if (m_type == eValueDisplayType_Multiplier)
        m_shownColour = m_value == 0 ? kRed : kWhite;
    else
        m_shownColour = m_textColour;
    m_text->SetColour(m_shownColour);
    // Last in the content layer, so the text draws over the icon.
    m_text->SetParent(nullptr);
    m_contentLayer->AddChild(m_text);
    Layout();
}

void CValueDisplay::Layout()
{
    // Gap and slot follow the icon scale and are cut to whole units: a slot of 24 at scale 0.5
    // becomes 12.
    const int gap = static_cast<int>(m_gap * m_iconScale);
    const int slot = static_cast<int>(m_iconScale * m_iconSlot);
    // The string may just have changed, so the vertices are rebuilt before the width is measured.
    m_text->RefreshVertices();
    int width = static_cast<int>(m_text->GetScaledWidth());
    if (m_icon != nullptr)
        width = static_cast<int>(m_icon->GetScaledWidth() + static_cast<float>(width) + static_cast<float>(gap));
    SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    // Half the width to the left centres content that starts at 0: a width of 60 gives -30. A
    // centred icon already lies around the origin and needs no shift.
    int shift = m_alignment == kAlignCentre && !m_centredIcon ? -width / 2 : 0;
    const float y = m_textYOffset;
    if (m_icon != nullptr && m_iconSide == kIconRight)
    {
        // The text ends at -slot and the icon follows after the gap. With an icon of 20 and a gap
        // of 4, the text ends at -24 and the icon covers -20 to 0.
        m_text->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        m_text->SetPosition(static_cast<float>(-slot), y);
        m_icon->SetX(static_cast<float>(gap - slot));
    }
    else if (m_icon != nullptr && m_iconSide == kIconLeft)
    {
        // The icon starts at 0 and the text at slot. For right alignment the whole block moves
        // back by its width, so a block of 60 covers -60 to 0.
        m_text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_text->SetPosition(static_cast<float>(slot), y);
        m_icon->SetX(0.0f);
        if (m_alignment == kAlignRight)
            shift = -width;
    }
    else if (m_icon != nullptr)
    {
        m_text->SetPosition(0.0f, y);
    }
    else
    {
        const SPRITE_ALIGNMENT horizontal = m_alignment == kAlignLeft    ? SPRITE_ALIGNMENT_LEFT
                                            : m_alignment == kAlignRight ? SPRITE_ALIGNMENT_RIGHT
                                                                         : SPRITE_ALIGNMENT_CENTRE;
        m_text->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
        m_text->SetPosition(static_cast<float>(-slot), y);
        // Without an icon the text's own alignment places it around the origin, so a shift would
        // move it twice.
        shift = 0;
    }
    // The front layer moves with the content, while the back layer stays at the origin.
    m_contentLayer->SetX(static_cast<float>(shift));
    m_frontLayer->SetX(static_cast<float>(shift));
}

CVec2 CValueDisplay::GetScaledSize() const
{
    if (m_icon != nullptr)
    {
        const CVec2 icon = m_icon->GetScaledSize();
        const CVec2 text = m_text->GetScaledSize();
        // Widths add up and the taller part gives the height: a 20 by 20 icon and a 36 by 24 text
        // give 56 by 24.
        return {icon.x + text.x, std::max(icon.y, text.y)};
    }
    return m_text->GetScaledSize();
}

float CValueDisplay::GetScaledWidth() const { return GetScaledSize().x; }

float CValueDisplay::GetScaledHeight() const { return GetScaledSize().y; }

void CValueDisplay::SetCornerAlpha(float alpha, int corner)
{
    if (m_icon != nullptr)
        m_icon->SetAlpha(static_cast<uint8_t>(alpha * 255.0f), corner);
    m_text->SetAlpha(alpha);
}

void CValueDisplay::SetContentScale(float scale)
{
    // Replaces separate icon and text scales, including the icon scale from the type's row.
    m_iconScale = scale;
    m_textScale = scale;
    if (m_icon != nullptr)
        m_icon->SetScale(scale, scale);
    m_text->SetScale(scale, scale);
    Layout();
}

void CValueDisplay::SetPrefix(const std::string &prefix, bool refresh)
{
    m_prefix = prefix;
    // Without refresh the new prefix appears at the next UpdateText, so several settings can be
    // changed with one rebuild.
    if (refresh)
        UpdateText();
}

void CValueDisplay::SetDigitGrouping(bool grouping, bool refresh)
{
    m_digitGrouping = grouping;
    if (refresh)
        UpdateText();
}

void CValueDisplay::SetZeroText(bool on, const std::string &text, bool refresh)
{
    m_zeroTextOn = on;
    m_zeroText = text;
    if (refresh)
        UpdateText();
}

void CValueDisplay::SetAbbreviateThousands(bool on)
{
    m_abbreviateThousands = on;
    UpdateText();
}

void CValueDisplay::SetAbbreviateMillions(bool on)
{
    m_abbreviateMillions = on;
    UpdateText();
}

void CValueDisplay::SetAbbreviationDecimals(std::int32_t decimals)
{
    // Below 1, just exact multiples are shortened: 1500 stays "1500" with 0 decimals and becomes
    // "1.5k" with 1, if thousands are abbreviated.
    m_abbreviationDecimals = decimals;
    UpdateText();
}

void CValueDisplay::SetTextColour(const CRGBA &colour)
{
    // Lasts until the next SetType, which sets the colour of the new type.
    m_textColour = colour;
    UpdateText();
}

void CValueDisplay::SetIconScale(float scale)
{
    m_iconScale = scale;
    if (m_icon != nullptr)
        m_icon->SetScale(scale, scale);
    // The space reserved for the icon depends on its scale, so the text has to be placed again.
    Layout();
}

void CValueDisplay::SetTextScale(float scale)
{
    m_textScale = scale;
    m_text->SetScale(scale, scale);
    Layout();
}

void CValueDisplay::SetAlpha(float alpha)
{
    if (m_icon != nullptr)
        m_icon->SetAlphaF(alpha, CSprite::kAllCorners);
    m_text->SetAlpha(alpha);
}

void CValueDisplay::AddBackgroundSprite(SSpriteInfo *sprite, float x, float y)
{
    auto *background = new CSprite(sprite, false, x, y);
    // Lies beneath the icon and text, at a position that does not follow the content's alignment
    // shift.
    m_backLayer->AddChild(background);
    background->SetHorizontalAlignment(SPRITE_ALIGNMENT_CENTRE);
}

void CValueDisplay::AddForegroundSprite(SSpriteInfo *sprite, float x, float y)
{
    auto *foreground = new CSprite(sprite, false, x, y);
    // Lies above the icon and text; x counts from the shifted content, so the sprite moves along
    // when the width changes.
    m_frontLayer->AddChild(foreground);
    foreground->SetHorizontalAlignment(SPRITE_ALIGNMENT_CENTRE);
}
