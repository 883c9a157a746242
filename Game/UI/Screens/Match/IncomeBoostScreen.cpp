/*
 * Sells income raises during a match through a strip of buttons read from a JSON file. Init takes
 * the font, side and board bounds, then calls the virtual CreateLayout, whose override is expected
 * to build the tree under m_root with BuildButtonStrip and AddCaption. A click arrives in
 * ButtonPressed, which changes the profile and starts a floating text that Process then moves and
 * finally deletes. The strip, layer, buttons and texts are raw pointers into the m_root tree, so
 * teardown removes the texts first and the remaining children after them.
 */
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/UI/Widgets/Match/HudTexts.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/IncomeBoostButton.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const CRGBA kIbsGreen {0, 221, 0, 255};
constexpr std::int32_t kIbsChangeKind = 1;
constexpr std::uint32_t kIbpTouchMask = 15;

// Takes integers and reals alike, so 5 and 5.0 both give 5 while 2.5 is refused by the floor test.
// The range is tested before the cast, which keeps the conversion to an unsigned value defined. On
// failure value is left untouched.
bool IbpWhole(const json_spirit::mObject &entry, const char *key, std::uint32_t &value)
{
    const auto found = entry.find(key);
    if (found == entry.end() || (found->second.type() != json_spirit::int_type &&
                                 found->second.type() != json_spirit::real_type))
        return false;
    const double number = found->second.get_real();
    if (number < 1.0 || number > CIncomeBoostScreen::kMaxValue || number != std::floor(number))
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}
} // namespace

CIncomeBoostScreen::CIncomeBoostScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CIncomeBoostScreen::~CIncomeBoostScreen()
{
    // Finds an empty list when Uninit has already run. Otherwise the texts must go before the
    // root's children, or the list would keep pointers into a tree that has been deleted.
    while (!m_floatingTexts.empty())
    {
        DeleteFloatingText(m_floatingTexts.front());
        m_floatingTexts.pop_front();
    }
    m_root.DeleteChildren();
}

void CIncomeBoostScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "in_game_hud");
    StartUsingAsset(CAssetBag::eAssetType_Font, NHudText::kDefaultFont);
}

void CIncomeBoostScreen::Init(IScreenData *data)
{
    // Needed before CreateLayout, because AddCaption builds its text with m_font.
    m_font = NHudText::Font(m_pFontManager, kFont);
    CZorbsBaseScreen::Init(data);
    // With no data, or data of another type, the side stays at its default of 1. Without a HUD as
    // parent the bounds stay all zero.
    if (auto *record = dynamic_cast<SIncomeBoostScreenData *>(data))
        m_side = record->side;
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        m_boardBounds = hud->GetPanelArea();
    // Side and bounds are set by now, so an override can rely on both.
    CreateLayout(m_boardBounds);
    // One pass with zero elapsed time updates the new tree before its first draw without advancing
    // any timer.
    GameTime still = g_GameTime;
    still.elapsed = 0.0f;
    Process(still);
}

void CIncomeBoostScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    while (!m_floatingTexts.empty())
    {
        DeleteFloatingText(m_floatingTexts.front());
        m_floatingTexts.pop_front();
    }
    // The pointers are dropped together with the tree they point into, so the getters return null
    // or an empty list afterwards.
    m_buttons.clear();
    m_floatingLayer = nullptr;
    m_strip = nullptr;
    m_root.DeleteChildren();
}

void CIncomeBoostScreen::Process(const GameTime &time)
{
    m_root.ProcessAll(time.elapsed);
    StepFloatingTexts(time.elapsed);
}

void CIncomeBoostScreen::StepFloatingTexts(float dt)
{
    for (auto entry = m_floatingTexts.begin(); entry != m_floatingTexts.end();)
    {
        entry->elapsed += dt;
        // The factor 2 is 1 / (kLifeSeconds - kStandSeconds), so the three must change together.
        // At 0.75 s t is (0.75 - 0.5) * 2 = 0.5, which gives half opacity and y = -15.
        const float t = std::clamp((entry->elapsed - kStandSeconds) * 2.0f, 0.0f, 1.0f);
        entry->text->SetColourMultiplier(1.0f, 1.0f, 1.0f, 1.0f - t);
        // Overwrites y on each step, so a text's starting height has to come from its parent.
        entry->text->SetY(-kRise * t);
        if (entry->elapsed > kLifeSeconds)
        {
            // The entry supplies the pointers to delete, so it is erased afterwards; erase then
            // yields the next entry.
            DeleteFloatingText(*entry);
            entry = m_floatingTexts.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

// Leaves the list alone: the caller must remove the entry, or the next step would touch a deleted
// text.
void CIncomeBoostScreen::DeleteFloatingText(const SFloatingText &entry)
{
    // Detached first: the layer never keeps a deleted child; the holder goes with its text.
    CBasePositionableObject *top = entry.holder != nullptr ? entry.holder : entry.text;
    top->SetParent(nullptr);
    top->DeleteChildren();
    delete top;
}

void CIncomeBoostScreen::HandleInput(const GameTime &)
{
    ProcessButtons(this);
}

void CIncomeBoostScreen::Draw()
{
    m_root.Render(true);
}

void CIncomeBoostScreen::CreateLayout(const std::array<float, 4> &) {}

std::vector<SIncomeBoostDefinition> CIncomeBoostScreen::ReadDefinitions(const json_spirit::mObject &file)
{
    std::vector<SIncomeBoostDefinition> definitions;
    const auto buttons = file.find("Buttons");
    if (buttons == file.end() || buttons->second.type() != json_spirit::array_type)
        return definitions;
    const json_spirit::mArray &entries = buttons->second.get_array();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The limit counts accepted definitions, so a rejected entry uses no place: if entry 0 is
        // bad, entries 1 to 8 can still fill the strip.
        if (definitions.size() == kMaxButtons)
        {
            QX_PRINT("Income boost buttons past the first %zu dropped", kMaxButtons);
            break;
        }
        SIncomeBoostDefinition definition;
        bool valid = entries[i].type() == json_spirit::obj_type;
        if (valid)
        {
            const json_spirit::mObject &entry = entries[i].get_obj();
            const auto cooldown = entry.find("Cooldown");
            // The order matters: the cooldown is looked up and its type checked before its number
            // is read. A cooldown has no upper limit.
            valid = IbpWhole(entry, "Boost", definition.boost) && IbpWhole(entry, "Cost", definition.cost) &&
                    cooldown != entry.end() &&
                    (cooldown->second.type() == json_spirit::int_type ||
                     cooldown->second.type() == json_spirit::real_type) &&
                    cooldown->second.get_real() >= 0.0;
            if (valid)
                definition.cooldown = static_cast<float>(cooldown->second.get_real());
        }
        if (!valid)
        {
            QX_PRINT("Income boost button %zu dropped: it needs whole Boost and Cost (1 to %u) and a Cooldown of 0 or more",
                     i, kMaxValue);
            continue;
        }
        definitions.push_back(definition);
    }
    return definitions;
}

CDynamicScroller *CIncomeBoostScreen::BuildButtonStrip(CBasePositionableObject &frame, const CVec2 &position,
                                                       const CVec2 &step)
{
    auto *strip = new CDynamicScroller(this, 0.0f, 0.0f, kStripWidth, kStripHeight);
    strip->SetPosition(MathHelper::Round(position.x), MathHelper::Round(position.y));
    frame.AddChild(strip);
    strip->m_step = step;
    // The spacing is the length of the step, so a step of (3, 4) gives 5.
    strip->m_spacing = step.Length();
    // Four slots centred on the origin lie at -1.5, -0.5, 0.5 and 1.5 steps, hence the start at
    // -1.5.
    strip->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, -1.5f, 0.0f);
    strip->SetDragEnabled(false);
    // Without file access the list stays empty and the caller still gets a valid strip with no
    // buttons.
    std::vector<SIncomeBoostDefinition> definitions;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pFileIO != nullptr)
        definitions = ReadDefinitions(CJSONWrapper(m_pSystemPointers->m_pFileIO).ReadObject(kDefinitionFile, false));
    for (const SIncomeBoostDefinition &definition : definitions)
    {
        auto *item = new CBaseScrollerItem();
        auto *button = new CIncomeBoostButton(m_pInput, CIncomeBoostButton::kName, m_pSystemPointers, definition.boost,
                                              definition.cost, definition.cooldown);
        button->AddDelegate({kIbpTouchMask, eButtonEvent_Clicked, this});
        // The button enters the tree through its CSprite base, the same base ShowFloatingText
        // reads the position from.
        item->AddChild(static_cast<CSprite *>(button));
        strip->AddItem(item);
        m_buttons.push_back(button);
    }
    strip->SetScrollPosition(0.0f);
    return strip;
}

CTextObject *CIncomeBoostScreen::AddCaption(CBasePositionableObject &frame, const std::string &text)
{
    // Falls back to the key itself when there is no localiser or it returns an empty text.
    const std::string shown = m_pLoc != nullptr ? m_pLoc->GetText(text) : std::string();
    auto *caption = new CTextObject(m_font, shown.empty() ? text : shown);
    caption->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    frame.AddChild(caption);
    RegisterText("Title", caption);
    return caption;
}

// The sign is dropped and the fraction cut off, not rounded: -250.9 gives "+$250".
std::string CIncomeBoostScreen::FormatBoost(double boost)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%s$%d", "+", static_cast<int>(std::fabs(boost)));
    return text;
}

void CIncomeBoostScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    auto *boost = dynamic_cast<CIncomeBoostButton *>(button);
    if (boost == nullptr || button->GetName() != CIncomeBoostButton::kName)
        return;
    CGameProfile *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    // Everything is checked before anything changes, so a refused press has no effect. Money equal
    // to the price is enough.
    if (profile == nullptr || !boost->IsReady() || profile->m_money < static_cast<double>(boost->GetCost()))
        return;
    profile->SpendMoney(static_cast<double>(boost->GetCost()));
    profile->AddIncome(static_cast<double>(boost->GetBoost()));
    // Sent after the profile is updated, so a handler that reads the profile sees the new income.
    // Without an event manager the purchase still completes.
    if (m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(
            new CIncomeChangedEvent(static_cast<float>(boost->GetBoost()), kIbsChangeKind));
    boost->StartCooldown();
    ShowFloatingText(*boost);
}

void CIncomeBoostScreen::ShowFloatingText(CIncomeBoostButton &button)
{
    // The purchase is already done here; a layout without a floating layer just shows no text.
    if (m_floatingLayer == nullptr)
        return;
    auto *text = new CTextObject(m_font, FormatBoost(button.GetBoost()));
    text->SetColour(kIbsGreen);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    // Tablets centre the text. On a widescreen phone side 1 aligns right and side -1 left; on
    // other phones it is the reverse. Missing metrics count as not a tablet.
    SPRITE_ALIGNMENT horizontal = SPRITE_ALIGNMENT_CENTRE;
    if (!tablet && IsWidescreenPhone())
        horizontal = m_side >= 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    else if (!tablet)
        horizontal = m_side < 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    text->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
    const CVec3 buttonAt = button.CSprite::GetAccumulatedPosition();
    const CVec3 layerAt = m_floatingLayer->GetAccumulatedPosition();
    CBasePositionableObject *holder = nullptr;
    if (tablet)
    {
        // Converts to the layer's own coordinates: a button at x 200 over a layer at x 150 gives
        // 50. Only x is set, since StepFloatingTexts writes y.
        text->SetX(buttonAt.x - layerAt.x);
        m_floatingLayer->AddChild(text);
    }
    else
    {
        // The holder carries the button's height, so the rise written to the text's y starts from
        // the button instead of replacing its position.
        holder = new CBasePositionableObject();
        holder->SetY(buttonAt.y - layerAt.y);
        m_floatingLayer->AddChild(holder);
        holder->AddChild(text);
    }
    // A null holder tells DeleteFloatingText to delete the text itself.
    m_floatingTexts.push_back({text, holder, 0.0f});
}
