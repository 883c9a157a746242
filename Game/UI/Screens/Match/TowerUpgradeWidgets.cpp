/*
 * Builds and drives two widgets for a tower's upgrade paths: the buy button with its progress
 * cells, and a text box that slides out from its resting place. For the buttons, SetTower stores
 * the tower and sets icons and cells, then SetState uses that stored tower for name, price and
 * look, so SetTower has to come first. Phone and tablet get different child sprites in the
 * constructor, and the later methods branch on the same flag because some members exist in one
 * form only. For the info box, Layout derives the slide distance from the text height, Open and
 * Close arm a timed slide, and Process moves the panel.
 */
#include "Game/UI/Screens/Match/TowerUpgradeWidgets.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Platform/Shared/BasePointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
const CRGBA kTubWhite(255, 255, 255, 255);
const CRGBA kTubRed(233, 0, 0, 255);
const CRGBA kTubGreen(0, 221, 0, 255);
const CRGBA kTubGrey(175, 175, 175, 255);
// Same grey as above with a lower alpha, so a finished path looks fainter than an ordinary grey
// box.
const CRGBA kTubMaxGrey(175, 175, 175, 175);
constexpr std::uint32_t kTubTouchMask = 15;
// Fills the icon sprites at construction; SetTower swaps in the real icon when the factory has
// one.
constexpr const char *kTubPlaceholderIcon = "roda_reraru_longer_range_icon";
constexpr const char *kTubIconSheet = "upgrade_icons";
// Distance of each phone cell from the lowest one, indexed by cell number, so it needs an entry
// for every element of m_cells. The last gap is 15, the others 14.
constexpr std::array<float, 4> kTubPhoneCellOffsets = {0.0f, 14.0f, 28.0f, 43.0f};

// Rounds halves towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
float TubHalfUp(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

CTowerUpgradeButtons::CTowerUpgradeButtons(IButtonDelegate *delegate, CGameSystemPointers *side, std::int32_t tag,
                                           std::uint32_t path, bool tablet, const IBasePointers *engine)
    : m_side(side), m_path(path), m_tag(tag), m_tablet(tablet)
{
    // The engine's managers win when given; otherwise the side's are used. With neither, font,
    // input and textures are requested or passed on as null.
    const IBasePointers *managers = engine != nullptr ? engine : side;
    m_font = NHudText::Font(managers != nullptr ? managers->m_pFontManager : nullptr, kFont);
    CInput *input = managers != nullptr ? managers->m_pInput : nullptr;
    const char *name = path == 0 ? kFirstName : kSecondName;
    // Has to be set before the first Frame call below, since Frame reads this member.
    m_textures = managers != nullptr ? managers->m_pTextureManager : nullptr;
    CTextureManager *textures = m_textures;
    SSpriteInfo *placeholder = textures != nullptr ? textures->GetSpriteInfoPtr(kTubIconSheet, kTubPlaceholderIcon)
                                                   : nullptr;
    // The phone form is one button with the cells stacked in a strip at its right. The tablet form
    // is a box for the current upgrade, the buy button beside it, and the strip underneath.
    if (!m_tablet)
    {
        m_button = new CSpriteButton(input, name, Frame("upgrade_box_red"), true, 0.0f, 0.0f);
        m_button->AddDelegate({kTubTouchMask, eButtonEvent_Clicked, delegate});
        m_button->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        AddChild(static_cast<CSprite *>(m_button));
        m_nextIcon = new CSprite(placeholder, false, 65.0f, 30.0f);
        m_button->CSprite::AddChild(m_nextIcon);
        m_pathBackground = new CSprite(Frame("upgrade_path_bg"));
        // Placed at the button's bottom right corner and aligned left and bottom, so the strip
        // stands beside the button with their lower edges level. Rounding keeps it on whole units.
        m_pathBackground->SetPosition(TubHalfUp(m_button->GetWidth()), TubHalfUp(m_button->GetHeight()));
        m_pathBackground->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        AddChild(m_pathBackground);
        SetSize(m_button->GetWidth() + m_pathBackground->GetWidth(), m_button->GetHeight());
        for (std::size_t i = 0; i < m_cells.size(); ++i)
        {
            // Bottom aligned with falling y, so cells climb from the bottom: cell 0 sits at -2,
            // then -16, -30 and -45.
            m_cells[i] = new CSprite(Frame("upgrade_path_green_cell"), false, 2.0f, -2.0f - kTubPhoneCellOffsets[i]);
            m_cells[i]->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
            m_cells[i]->SetShown(false);
            m_pathBackground->AddChild(m_cells[i]);
        }
        m_priceText = new CTextObject(CVec2(5.0f, 41.0f), m_font, "");
        m_nameText = new CTextObject(CVec2(5.0f, 5.0f), m_font, "Next");
        m_stateText = new CTextObject(CVec2(50.0f, 25.0f), m_font, "State");
        m_priceText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_nameText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_stateText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    }
    else
    {
        m_currentBox = new CSprite(Frame("upgrade_box_greyscale"));
        m_currentBox->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        AddChild(m_currentBox);
        // Starts where the current box ends, so the width of that box decides the button's x.
        m_button = new CSpriteButton(input, name, Frame("upgrade_box_red_greyscale"), true, m_currentBox->GetWidth(),
                                     0.0f);
        m_button->AddDelegate({kTubTouchMask, eButtonEvent_Clicked, delegate});
        m_button->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        AddChild(static_cast<CSprite *>(m_button));
        m_currentIcon = new CSprite(placeholder, false, 25.0f, 26.0f);
        m_currentIcon->SetScale(0.9f, 0.9f);
        m_currentBox->AddChild(m_currentIcon);
        m_nextIcon = new CSprite(placeholder, false, 25.0f, 26.0f);
        m_nextIcon->SetScale(0.9f, 0.9f);
        m_button->CSprite::AddChild(m_nextIcon);
        m_pathBackground = new CSprite(Frame("upgrade_path_bg"), false, 0.0f, m_currentBox->GetHeight() + 1.0f);
        m_pathBackground->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        AddChild(m_pathBackground);
        SetSize(m_currentBox->GetWidth() + m_button->GetWidth(), m_currentBox->GetHeight());
        for (std::size_t i = 0; i < m_cells.size(); ++i)
        {
            m_cells[i] = new CSprite(Frame("upgrade_path_green_cell"));
            // Cells run left to right, one cell width apart after a margin of 1. With cells 12
            // wide they start at 1, 13, 25 and 37.
            m_cells[i]->SetPosition(static_cast<float>(i) * m_cells[i]->GetWidth() + 1.0f, 1.0f);
            m_cells[i]->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
            m_cells[i]->SetShown(false);
            m_pathBackground->AddChild(m_cells[i]);
        }
        const float iconX = std::trunc(m_nextIcon->GetPosition().x);
        m_priceText = new CTextObject(CVec2(m_nextIcon->GetPosition().x, m_nextIcon->GetPosition().y + 10.0f), m_font, "");
        m_currentText = new CTextObject(CVec2(m_currentIcon->GetPosition().x, 3.0f), m_font, "Current");
        m_currentText->SetScale(0.75f, 0.75f);
        // The wrap width is given in unscaled text units, hence the division by the text scale. In
        // a box 50 wide, (50 - 5) / 0.75 = 60 units, which cover 45 once drawn at 0.75. Scale and
        // wrap width must therefore change together.
        m_currentText->SetWrapWidth(true, (m_currentBox->GetWidth() - 5.0f) / 0.75f);
        m_currentText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_currentBox->AddChild(m_currentText);
        m_nameText = new CTextObject(CVec2(iconX, 3.0f), m_font, "Next");
        m_nameText->SetScale(0.54f, 0.54f);
        m_nameText->SetWrapWidth(true, (m_button->GetWidth() - 5.0f) / 0.54f);
        m_stateText = new CTextObject(CVec2(iconX, 25.0f), m_font, "State");
        m_priceText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_nameText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_stateText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    }
    // Both forms hang these texts on the button, so their positions are relative to it and not to
    // the whole widget.
    m_button->CSprite::AddChild(m_priceText);
    m_button->CSprite::AddChild(m_nameText);
    m_button->CSprite::AddChild(m_stateText);
}

CTowerUpgradeButtons::~CTowerUpgradeButtons()
{
    // The constructor's widgets are freed through the child tree; the member pointers only refer
    // to them and must not be deleted separately.
    DeleteChildren();
}

SSpriteInfo *CTowerUpgradeButtons::Frame(const char *name) const
{
    // Null without a texture manager, so a caller that swaps frames has to check the result.
    return m_textures != nullptr ? m_textures->GetSpriteInfoPtr(kSheet, name) : nullptr;
}

// Price of the next upgrade on the path. The current level doubles as the index: a tower at level
// 2 pays prices[2], its third upgrade. Zero comes back for a missing tower or definition, a path
// above 1, or a level past the end of the list, so zero can also mean that nothing is left to buy.
std::uint32_t CTowerUpgradeButtons::GetUpgradePrice(const CGameSystemPointers *side, const CBaseTower *tower,
                                                    const STowerInfo *definition, std::uint32_t path)
{
    if (tower == nullptr || definition == nullptr || path > 1)
        return 0;
    const std::int32_t level = tower->GetUpgradeLevel(static_cast<int>(path));
    const std::vector<std::int32_t> &prices = definition->upgradePrices[path];
    if (level < 0 || static_cast<std::size_t>(level) >= prices.size())
        return 0;
    // Clamped before the cast, because a negative price would turn into a huge unsigned number.
    const std::uint32_t base = static_cast<std::uint32_t>(std::max(0, prices[static_cast<std::size_t>(level)]));
    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    if (rules == nullptr)
        return base;
    // Without a profile the rules are asked for the price at round 0.
    const std::int32_t round = side->m_pGameProfile != nullptr ? side->m_pGameProfile->m_round : 0;
    return static_cast<std::uint32_t>(std::max(0, rules->GetUpgradeCost(tower, base, round)));
}

// Points the widget at a tower and refreshes what depends on its level alone. Name, price, colour
// and enabled state are left to SetState. Null is stored, but the icons and cells keep showing the
// previous tower.
void CTowerUpgradeButtons::SetTower(CBaseTower *tower)
{
    m_tower = tower;
    if (tower == nullptr)
        return;
    const std::int32_t level = tower->GetUpgradeLevel(static_cast<int>(m_path));
    CTowerFactory *factory = m_side != nullptr ? m_side->m_pTowerFactory : nullptr;
    const std::uint64_t type = tower->m_properties.type;
    if (m_tablet)
    {
        const bool bought = level >= 1;
        m_currentBox->SetColour(bought ? kTubGreen : kTubGrey, CSprite::kAllCorners);
        if (bought && factory != nullptr)
        {
            // Upgrade indices start at 0, so the last one bought is level - 1. At level 2 the
            // current icon uses index 1 and the next icon below uses index 2.
            if (SSpriteInfo *icon = factory->GetUpgradeIcon(
                    type, {m_path, static_cast<std::uint32_t>(level - 1)}))
                m_currentIcon->SetSpriteInfo(icon, true);
        }
        m_currentIcon->SetShown(bought);
        // The longer "NOT UPGRADED" gets the smaller scale, and the wrap width is recomputed to
        // match it.
        const float scale = bought ? 0.75f : 0.65f;
        m_currentText->SetScale(scale, scale);
        m_currentText->SetWrapWidth(true, (m_currentBox->GetWidth() - 5.0f) / scale);
        m_currentText->SetText(bought ? "BOUGHT" : "NOT UPGRADED");
    }
    // Levels 0 to 3 still have a next upgrade to picture; any other level hides the icon.
    if (level >= 0 && level <= 3)
    {
        if (factory != nullptr)
            if (SSpriteInfo *icon = factory->GetUpgradeIcon(type, {m_path, static_cast<std::uint32_t>(level)}))
                m_nextIcon->SetSpriteInfo(icon, true);
        m_nextIcon->SetShown(true);
    }
    else
    {
        m_nextIcon->SetShown(false);
    }
    // Lights one cell per upgrade bought: level 2 shows cells 0 and 1. The signed comparison keeps
    // a negative level from lighting them all.
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->SetShown(static_cast<std::int32_t>(i) < level);
}

std::int32_t CTowerUpgradeButtons::LitCells() const
{
    // Counts from the sprites' own shown flags, so the answer follows whatever SetTower last
    // displayed.
    return static_cast<std::int32_t>(
        std::count_if(m_cells.begin(), m_cells.end(), [](const CSprite *cell) { return cell->IsShown(); }));
}

// The phone swaps whole frames, while the tablet tints one greyscale frame. Unaffordable, closed
// and locked all share the red look; the texts tell them apart.
void CTowerUpgradeButtons::SetBoxLook(eUpgradeButtonState state)
{
    if (!m_tablet)
    {
        const char *frame = state == eUpgradeButtonState_Available     ? "upgrade_box_green"
                            : state == eUpgradeButtonState_MaxUpgrades ? "upgrade_box_grey"
                                                                       : "upgrade_box_red";
        // If the frame is not found, the button keeps its previous one.
        if (SSpriteInfo *info = Frame(frame))
            m_button->SetSpriteInfo(info, true);
        return;
    }
    const CRGBA &tint = state == eUpgradeButtonState_Available     ? kTubGreen
                        : state == eUpgradeButtonState_MaxUpgrades ? kTubMaxGrey
                                                                   : kTubRed;
    m_button->SetColour(tint, CSprite::kAllCorners);
}

void CTowerUpgradeButtons::SetStateText(const std::string &text)
{
    if (m_tablet)
    {
        // The scale is set first and the wrap width divided by the same 0.65, so the lines fill
        // the button's drawn width.
        m_stateText->SetScale(0.65f, 0.65f);
        m_stateText->SetWrapWidth(true, m_button->GetWidth() / 0.65f);
    }
    else
    {
        m_stateText->SetWrapWidth(true, m_button->GetWidth() - 15.0f);
    }
    m_stateText->SetText(text);
    m_stateText->SetColour(kTubWhite);
}

void CTowerUpgradeButtons::SetPriceText(std::uint32_t price)
{
    // Capped at the largest signed int before the cast for "%d": a price of 3000000000 would show
    // as $2147483647 and not as a negative amount.
    m_priceText->SetText(LocFormat::FormatArguments("$%d", {static_cast<int>(std::min<std::uint32_t>(price, 0x7FFFFFFF))}));
}

// Applies a path state to the button, its texts and the next icon. It does not work out the state
// or check it against the tower; the caller passes the result in.
void CTowerUpgradeButtons::SetState(eUpgradeButtonState state)
{
    m_state = state;
    CTowerFactory *factory = m_side != nullptr ? m_side->m_pTowerFactory : nullptr;
    const STowerInfo *definition =
        factory != nullptr && m_tower != nullptr ? factory->GetInfoForType(m_tower->m_properties.type) : nullptr;
    const std::int32_t level = m_tower != nullptr ? m_tower->GetUpgradeLevel(static_cast<int>(m_path)) : 0;
    // Cleared first, so a message such as "LOCKED" from an earlier state does not stay over the
    // name and price.
    SetStateText("");
    SetBoxLook(state);
    const bool enabled = state == eUpgradeButtonState_Available;
    // IsDisabled equal to enabled means the flag is the opposite of what is wanted, so SetDisabled
    // runs only on a real change.
    if (m_button->IsDisabled() == enabled)
        m_button->SetDisabled(!enabled);
    std::string upgradeName;
    // The level is again the index of the next upgrade; a negative one would wrap in the unsigned
    // cast, so the name stays empty.
    if (factory != nullptr && m_tower != nullptr && level >= 0)
        upgradeName = factory->GetUpgradeName(*m_tower, {m_path, static_cast<std::uint32_t>(level)});
    switch (state)
    {
    case eUpgradeButtonState_Available:
    case eUpgradeButtonState_CantAfford:
    {
        const CRGBA &colour = state == eUpgradeButtonState_Available ? kTubWhite : kTubRed;
        // The tablet replaces the upgrade's name with the warning. The phone keeps the name and
        // relies on red text; both still show the price.
        const bool affordText = state == eUpgradeButtonState_CantAfford && m_tablet;
        if (!m_tablet)
            m_nameText->SetWrapWidth(true, m_button->GetWidth() - 15.0f);
        m_nameText->SetText(affordText ? "CAN'T\nAFFORD" : upgradeName);
        m_nameText->SetColour(colour);
        m_nameText->SetShown(true);
        SetPriceText(GetUpgradePrice(m_side, m_tower, definition, m_path));
        m_priceText->SetColour(colour);
        m_priceText->SetShown(true);
        // Restores full opacity, which the locked state lowers to 0.4 on this same sprite.
        m_nextIcon->SetAlphaF(1.0f, CSprite::kAllCorners);
        m_nextIcon->SetShown(level <= 3);
        break;
    }
    case eUpgradeButtonState_PathClosed:
        m_nameText->SetShown(false);
        m_priceText->SetShown(false);
        m_nextIcon->SetShown(false);
        SetStateText(m_tablet ? "UPGRADE\nPATH\nCLOSED" : "UPGRADE PATH\nCLOSED");
        break;
    case eUpgradeButtonState_Locked:
        m_nameText->SetShown(false);
        m_priceText->SetShown(false);
        m_nextIcon->SetAlphaF(0.4f, CSprite::kAllCorners);
        m_nextIcon->SetShown(true);
        SetStateText("LOCKED");
        break;
    // Shares its branch with default, so a state without its own case also reads as finished.
    case eUpgradeButtonState_MaxUpgrades:
    default:
        m_nameText->SetShown(false);
        m_priceText->SetShown(false);
        m_nextIcon->SetShown(false);
        SetStateText("MAX\nUPGRADES");
        break;
    }
    // A tower that takes no upgrades never names one.
    if (m_tower != nullptr && !m_tower->m_properties.canUpgradeInMenu)
        m_nameText->SetShown(false);
}

bool CTowerUpgradeButtons::CheckHotkey(int key)
{
    // Hotkeys work in the tablet form only; the phone always reports no match.
    return m_tablet && m_button != nullptr && m_button->CheckHotkey(key);
}

void CTowerUpgradeButtons::Process(const float &dt)
{
    // Advances only the button, explicitly through CSprite's Process.
    if (m_button != nullptr)
        m_button->CSprite::Process(dt);
}

CTowerUpgradeInfoBox::CTowerUpgradeInfoBox(CGameSystemPointers *side, float directionX, float directionY,
                                           const IBasePointers *engine)
    : m_directionX(directionX), m_directionY(directionY)
{
    const IBasePointers *managers = engine != nullptr ? engine : side;
    CTextureManager *textures = managers != nullptr ? managers->m_pTextureManager : nullptr;
    m_panel = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(CTowerUpgradeButtons::kSheet, kPanelSprite)
                                              : nullptr);
    m_panel->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    const bool tablet = GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet;
    if (tablet)
        m_panel->SetScale(0.9f, 0.9f);
    AddChild(m_panel);
    // Measured while a tablet panel is at scale 0.9. The 0.85 set further down does not change
    // this size: a panel 200 wide gives 180 here.
    SetSize(m_panel->GetScaledWidth(), m_panel->GetScaledHeight());
    m_textObject = new CTextObject(CVec2(m_marginX, m_marginY),
                                   NHudText::Font(managers != nullptr ? managers->m_pFontManager : nullptr, kFont), "");
    m_textObject->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_panel->AddChild(m_textObject);
    if (tablet)
    {
        m_panel->SetScale(0.85f, 0.85f);
        m_textObject->SetScale(0.9f, 0.9f);
    }
}

CTowerUpgradeInfoBox::~CTowerUpgradeInfoBox()
{
    DeleteChildren();
}

// Fits the text to the panel and derives how far the box must slide to show it. Needed after any
// change of text or margins.
void CTowerUpgradeInfoBox::Layout()
{
    const CVec2 panelScale = m_panel->GetScale();
    // The lower bound prevents a division by zero when either scale is 0.
    const float divisor = std::max(0.0001f, panelScale.x * GetScale().x);
    // Takes both margins off in scaled units, then converts back. Panel 200 wide at scale 0.85,
    // margin 10, own scale 1: (170 - 17) / 0.85 = 180, which is 200 less two margins.
    const float width = (m_panel->GetScaledWidth() - 2.0f * m_marginX * panelScale.x) / divisor;
    m_textObject->SetWrapWidth(true, std::max(1.0f, width));
    m_textObject->SetPosition(m_marginX, m_marginY);
    m_textObject->SetText(m_text);
    // Comes before the height is read, so the measurement belongs to the text just set.
    m_textObject->RefreshVertices();
    // Longer text slides further: a text 60 high with a top margin of 5 gives 75.
    m_slideHeight = m_textObject->GetScaledHeight() + 10.0f + m_marginY;
}

void CTowerUpgradeInfoBox::SetText(const std::string &text)
{
    // Unchanged text skips the layout, which makes repeated calls with the same string cheap.
    if (text == m_text)
        return;
    m_text = text;
    Layout();
}

void CTowerUpgradeInfoBox::SetMargins(float x, float y)
{
    m_marginX = x;
    m_marginY = y;
    Layout();
}

// Arms the slide; the panel first moves in the next Process. It starts from 0 whatever the present
// position, so calling it again on an open box replays the slide.
void CTowerUpgradeInfoBox::Open()
{
    m_slideFrom = 0.0f;
    m_slideTo = 1.0f;
    m_slideTime = 0.0f;
    m_sliding = true;
    m_state = eState_Opening;
}

// Mirror of Open: starts from fully out, so it belongs on a box that is open.
void CTowerUpgradeInfoBox::Close()
{
    m_slideFrom = 1.0f;
    m_slideTo = 0.0f;
    m_slideTime = 0.0f;
    m_sliding = true;
    m_state = eState_Closing;
}

float CTowerUpgradeInfoBox::Ease(float t)
{
    // Quadratic in and out.
    return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

void CTowerUpgradeInfoBox::Process(const float &dt)
{
    if (m_sliding)
    {
        m_slideTime += dt;
        // The clamp lets a long frame overshoot the duration and still land exactly on the end
        // position.
        const float t = std::clamp(m_slideTime / kSlideSeconds, 0.0f, 1.0f);
        m_slideValue = m_slideFrom + (m_slideTo - m_slideFrom) * Ease(t);
        // The direction picks axis and sign. With direction (0, -1), slide height 75 and value
        // 0.5, the panel sits at (0, -37.5).
        m_panel->SetPosition(m_directionX * m_slideHeight * m_slideValue, m_directionY * m_slideHeight * m_slideValue);
        if (t >= 1.0f)
        {
            m_sliding = false;
            // The exact comparison holds because at t = 1 the eased value is exactly 1, leaving
            // the slide value at exactly its target of 0 or 1.
            m_state = m_slideValue == 1.0f ? eState_Open : eState_Closed;
        }
        return;
    }
    // A resting box is placed anew each pass, so an open one follows a slide height that Layout
    // has changed in the meantime.
    if (m_state != eState_Closed)
        m_panel->SetPosition(m_directionX * m_slideHeight, m_directionY * m_slideHeight);
    else
        m_panel->SetPosition(0.0f, 0.0f);
}
