#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <vector>

class CDynamicScroller;
class CFont;
class CIncomeBoostButton;
class CTextObject;

// One button of the panel's definition file.
struct SIncomeBoostDefinition
{
    std::uint32_t boost = 0;
    std::uint32_t cost = 0;
    float cooldown = 0.0f;
};

// Which edge the panel belongs to: +1 or -1, as the HUD's layout side.
class SIncomeBoostScreenData : public IScreenData
{
public:
    std::int32_t side = 1;
};

// The in-match panel that buys permanent income raises for money ("IncomeBoostScreen"). A press of a ready,
// affordable "Income" button spends its price, raises the income, announces it (CIncomeChangedEvent {boost,
// 1}), restarts the button's cooldown and shows "+$N" in green, which stands for 0.5 s and then rises 30
// units while fading out over 0.5 s. The device variants lay the panel out. Main thread only.
class CIncomeBoostScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "IncomeBoostScreen";
    static constexpr const char *kFont = "verodizu_22_black_stroke";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kClose = "close_button";
    static constexpr const char *kEnergyBar = "energy_bar_bg";
    static constexpr float kStripWidth = 48.0f;
    static constexpr float kStripHeight = 240.0f;
    static constexpr float kEdgeShift = 0.85f;
    static constexpr float kStandSeconds = 0.5f;
    static constexpr float kLifeSeconds = 1.0f;
    static constexpr float kRise = 30.0f;
    static constexpr const char *kDefinitionFile = "Assets/JSON/ScreenDefinitions/IncomeBoostButtons.json";
    static constexpr std::size_t kMaxButtons = 8;
    static constexpr std::uint32_t kMaxValue = 1000000;

    // One text shown after a purchase; holder is the text's own parent when the layout gave it one.
    struct SFloatingText
    {
        CTextObject *text;
        CBasePositionableObject *holder;
        float elapsed;
    };

    explicit CIncomeBoostScreen(CGameSystemPointers *bundle);
    ~CIncomeBoostScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Builds the panel inside the board bounds {left, right, top, bottom}; nothing here.
    virtual void CreateLayout(const std::array<float, 4> &bounds);

    // The entries of "Buttons"; one that is not an object of whole "Boost" and "Cost" from 1 to 1000000 and
    // a "Cooldown" of 0 or more seconds is dropped with a log line, as is every entry past the eighth.
    static std::vector<SIncomeBoostDefinition> ReadDefinitions(const json_spirit::mObject &file);
    CDynamicScroller *GetStrip() const { return m_strip; }
    CBasePositionableObject *GetIncomeTextAnchor() const { return m_floatingLayer; }

    // The floating texts' step by dt seconds.
    void StepFloatingTexts(float dt);
    const std::list<SFloatingText> &GetFloatingTexts() const { return m_floatingTexts; }
    std::int32_t GetSide() const { return m_side; }
    const std::array<float, 4> &GetBoardBounds() const { return m_boardBounds; }
    CBasePositionableObject &GetRoot() { return m_root; }
    const std::vector<CIncomeBoostButton *> &GetBoostButtons() const { return m_buttons; }
    // "%s$%d" of "+" and the raise's absolute whole value.
    static std::string FormatBoost(double boost);

protected:
    // The strip of "Income" buttons of the definition file, child of the frame at the position: items one step
    // apart, four slots centred on its origin, no drag-out. The buttons join m_buttons.
    CDynamicScroller *BuildButtonStrip(CBasePositionableObject &frame, const CVec2 &position, const CVec2 &step);
    // The panel's caption, child of the frame.
    CTextObject *AddCaption(CBasePositionableObject &frame, const std::string &text);

    CBasePositionableObject m_root;
    CDynamicScroller *m_strip = nullptr; // in the root's tree
    std::array<float, 4> m_boardBounds {};
    std::int32_t m_side = 1;
    CBasePositionableObject *m_floatingLayer = nullptr; // in the root's tree
    boost::shared_ptr<CFont> m_font;
    std::list<SFloatingText> m_floatingTexts;
    std::vector<CIncomeBoostButton *> m_buttons; // in the root's tree

private:
    void ShowFloatingText(CIncomeBoostButton &button);
    void DeleteFloatingText(const SFloatingText &entry);
};
