#include "Game/Screens/Phone/Game/IncomeBoostScreen_Phone.h"

#include "Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/IncomeBoostButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <cmath>

namespace
{
constexpr std::uint32_t kIbpTouchMask = 15;
constexpr float kIbpTitleY = 26.0f;
constexpr float kIbpFirstButtonY = 80.0f;
constexpr float kIbpStripWidth = 64.0f;
constexpr float kIbpTextGap = 6.0f;
const CRGBA kIbpStripColour {0, 0, 0, 150};

bool IbpWhole(const json_spirit::mObject &entry, const char *key, std::uint32_t &value)
{
    const auto found = entry.find(key);
    if (found == entry.end() || (found->second.type() != json_spirit::int_type &&
                                 found->second.type() != json_spirit::real_type))
        return false;
    const double number = found->second.get_real();
    if (number < 1.0 || number > CIncomeBoostScreen_Phone::kMaxValue || number != std::floor(number))
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}
} // namespace

CIncomeBoostScreen_Phone::CIncomeBoostScreen_Phone(CGameSystemPointers *bundle) : CIncomeBoostScreen(bundle) {}

CIncomeBoostScreen_Phone::~CIncomeBoostScreen_Phone() = default;

std::vector<SIncomeBoostDefinition> CIncomeBoostScreen_Phone::ReadDefinitions(const json_spirit::mObject &file)
{
    std::vector<SIncomeBoostDefinition> definitions;
    const auto buttons = file.find("Buttons");
    if (buttons == file.end() || buttons->second.type() != json_spirit::array_type)
        return definitions;
    const json_spirit::mArray &entries = buttons->second.get_array();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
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

void CIncomeBoostScreen_Phone::Init(IScreenData *data)
{
    CIncomeBoostScreen::Init(data);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
}

void CIncomeBoostScreen_Phone::Uninit()
{
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    CIncomeBoostScreen::Uninit();
}

void CIncomeBoostScreen_Phone::CreateLayout(const std::array<float, 4> &bounds)
{
    // The strip on the board's outer edge: the left for side -1 (the board on the left), the right otherwise.
    const bool left = m_side < 0;
    const float x = left ? bounds[0] + kIbpStripWidth / 2.0f : bounds[1] - kIbpStripWidth / 2.0f;
    CTextureManager *textures = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTextureManager : nullptr;
    if (SSpriteInfo *square = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "white_square") : nullptr)
    {
        auto *strip = new CSprite(square);
        strip->SetPosition(x, (bounds[2] + bounds[3]) / 2.0f);
        strip->SetScale(kIbpStripWidth / std::max(1.0f, square->width),
                        (bounds[3] - bounds[2]) / std::max(1.0f, square->height));
        strip->SetColour(kIbpStripColour, CSprite::kAllCorners);
        m_root.AddChild(strip);
    }
    auto *title = new CTextObject(CVec2(x, bounds[2] + kIbpTitleY), m_font, kTitle);
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_root.AddChild(title);
    RegisterText("Title", title);

    std::vector<SIncomeBoostDefinition> definitions;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pFileIO != nullptr)
        definitions = ReadDefinitions(CJSONWrapper(m_pSystemPointers->m_pFileIO).ReadObject(kDefinitionFile, false));
    float y = bounds[2] + kIbpFirstButtonY;
    for (const SIncomeBoostDefinition &definition : definitions)
    {
        auto *button = new CIncomeBoostButton(m_pInput, CIncomeBoostButton::kName, m_pSystemPointers, definition.boost,
                                              definition.cost, definition.cooldown);
        button->AddDelegate({kIbpTouchMask, eButtonEvent_Clicked, this});
        button->CSprite::SetPosition(x, y);
        m_root.AddChild(static_cast<CSprite *>(button));
        m_buttons.push_back(button);
        y += kButtonStep;
    }
    // The texts float on the board side of the strip.
    m_floatingLayer = new CBasePositionableObject();
    m_floatingLayer->SetPosition(left ? x + kIbpStripWidth / 2.0f + kIbpTextGap : x - kIbpStripWidth / 2.0f - kIbpTextGap,
                                 0.0f);
    m_root.AddChild(m_floatingLayer);
}

void CIncomeBoostScreen_Phone::CloseAndReset()
{
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

bool CIncomeBoostScreen_Phone::HandleBackButton()
{
    CloseAndReset();
    return true;
}

void CIncomeBoostScreen_Phone::HandleEvent(CWonGameEvent *, bool &) { CloseAndReset(); }

void CIncomeBoostScreen_Phone::HandleEvent(CLostGameEvent *, bool &) { CloseAndReset(); }

void CIncomeBoostScreen_Phone::HandleEvent(CDisconnectGameEvent *, bool &) { CloseAndReset(); }
