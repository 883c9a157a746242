#include "Game/Screens/Phone/Game/ZorbSpawningScreen_Phone.h"

#include "Game/Factories/GameRules.h"
#include "Game/Factories/ZorbFactory.h"
#include "Game/Factories/ZorbSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/ZorbButton.h"
#include "Game/Objects/Zorbs/Zorb.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char *kZspButtonFont = "verodizu_20";
constexpr const char *kZspUnaffordable = "tower_thumbs_box_red";
constexpr const char *kZspSetExtension = ".zorbset";
constexpr float kZspToggleGap = 6.0f;
constexpr std::size_t kZspMaxSetName = 64;

bool ZorbSetNameAllowed(const std::string &name)
{
    return !name.empty() && name.size() <= kZspMaxSetName &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}
} // namespace

CZorbSpawningScreen_Phone::CZorbSpawningScreen_Phone(CGameSystemPointers *bundle) : CZorbSpawningScreen(bundle) {}

std::vector<std::string> CZorbSpawningScreen_Phone::ReadSetList(const json_spirit::mObject &object)
{
    std::vector<std::string> names;
    const auto sets = object.find("Sets");
    if (sets == object.end() || sets->second.type() != json_spirit::array_type)
    {
        QX_PRINT("Zorb set list refused: no \"Sets\" array");
        return names;
    }
    for (const json_spirit::mValue &entry : sets->second.get_array())
    {
        if (entry.type() == json_spirit::str_type && ZorbSetNameAllowed(entry.get_str()))
            names.push_back(entry.get_str());
        else
            QX_PRINT("Zorb set list entry dropped: not a set name");
    }
    return names;
}

void CZorbSpawningScreen_Phone::LayoutPanel(const std::array<float, 4> &area)
{
    m_area = area;
    m_affordableBackground =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, CZorbButton::kBackground) : nullptr;
    m_unaffordableBackground =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kZspUnaffordable) : nullptr;
    m_floatingParent = &m_root;
}

CDynamicScroller *CZorbSpawningScreen_Phone::CreateSendButtons()
{
    CGameSystemPointers *side = Side();
    std::vector<std::string> names;
    if (m_pFileIO != nullptr)
        names = ReadSetList(CJSONWrapper(m_pFileIO).ReadObject(std::string(kSetListFolder) + kSetListFile, false));
    const float width = std::max(kButtonStep, m_area[1] - m_area[0]);
    const float centreX = (m_area[0] + m_area[1]) / 2.0f;
    const float rowY = m_area[3] - kRowHeight / 2.0f;
    auto *scroller = new CDynamicScroller(this, centreX, rowY, width, kRowHeight);
    scroller->m_step = CVec2(kButtonStep, 0.0f);
    scroller->m_spacing = kButtonStep;
    scroller->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, 0.0f, 0.0f);
    scroller->AddDelegate(this);
    m_root.AddChild(scroller);

    const boost::shared_ptr<CFont> font = PanelFont(kZspButtonFont);
    const std::uint32_t events = m_holdToRepeat ? eButtonEvent_Clicked | eButtonEvent_MovedInside |
                                                      eButtonEvent_DraggedOut | eButtonEvent_ReleasedInside
                                                : eButtonEvent_Clicked;
    for (const std::string &name : names)
    {
        const SZorbSetInfo *set = side != nullptr && side->m_pZorbSetFactory != nullptr
                                      ? side->m_pZorbSetFactory->GetInfo(name + kZspSetExtension)
                                      : nullptr;
        if (set == nullptr)
        {
            QX_PRINT("Zorb set %s has no definition", name.c_str());
            continue;
        }
        auto *item = new CZorbButtonScrollerItem();
        auto *button = new CZorbButton(m_pInput, CZorbButton::kName, m_pTextureManager, set,
                                       side != nullptr ? side->m_pZorbFactory : nullptr, font, font);
        button->AddDelegate({0xF, events, this});
        NameSet(button, name);
        AddButton(button);
        item->AddChild(button);
        scroller->AddItem(item);
    }

    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    const float toggleY = rowY - kRowHeight / 2.0f - kButtonStep / 2.0f - kZspToggleGap;
    const std::pair<const char *, std::int32_t> toggles[] = {
        {"Camo", rules != nullptr ? rules->m_values.camoUnlockRound : 0},
        {"Regen", rules != nullptr ? rules->m_values.regenUnlockRound : 0},
    };
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto *toggle = new CToggleButton(m_pInput, toggles[i].first, m_pTextureManager, font,
                                         static_cast<std::uint32_t>(std::max(0, toggles[i].second)));
        toggle->SetPosition(m_area[1] - kButtonStep * (2.0f - static_cast<float>(i)) + kButtonStep / 2.0f, toggleY);
        toggle->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(toggle);
        m_root.AddChild(toggle);
        (i == 0 ? m_camoToggle : m_regenToggle) = toggle;
    }
    return scroller;
}
