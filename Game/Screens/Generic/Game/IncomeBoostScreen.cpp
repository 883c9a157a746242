/*
 * Lets the player buy income with money through boost buttons and shows each purchase as a short
 * text that rises and fades. Init reads the side and the board area, lays the screen out and runs
 * one step of zero length; after that Process moves the layout and the texts. ButtonPressed checks
 * and pays for a boost, then hands it to ShowFloatingText. The floating texts live in two places,
 * the object tree under m_root and the list m_floatingTexts, so teardown must empty the list
 * before the tree is deleted.
 */
#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"
#include "Game/Objects/UI/Game/HudTexts.h"

#include "Events/EventManager.h"
#include "Game/Events/MatchEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/HudLayoutPieces.h"
#include "Game/Objects/UI/IncomeBoostButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Screens.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const CRGBA kIbsGreen {0, 221, 0, 255};
constexpr std::int32_t kIbsChangeKind = 1;
} // namespace

CIncomeBoostScreen::CIncomeBoostScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// The texts are detached and deleted before m_root deletes its children; in the other order the
// list would still point at objects already gone. After Uninit both are empty and this has nothing
// left to do.
CIncomeBoostScreen::~CIncomeBoostScreen()
{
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
    m_font = NHudText::Font(m_pFontManager, kFont);
    CZorbsBaseScreen::Init(data);
    // Data of another type leaves m_side as it was, and a parent that is no HUD screen does the
    // same for m_boardBounds.
    if (auto *record = dynamic_cast<SIncomeBoostScreenData *>(data))
        m_side = record->side;
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        m_boardBounds = hud->GetPanelArea();
    CreateLayout(m_boardBounds);
    // Works on a copy, so the global clock keeps its elapsed time. The zero step brings the layout
    // up to date without advancing any animation.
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
    // The buttons and the layer are forgotten before the tree goes, so no pointer to a deleted
    // child stays behind; a null layer also makes ShowFloatingText return early.
    m_buttons.clear();
    m_floatingLayer = nullptr;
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
        // The text stands still for kStandSeconds, then fades and rises over half a second because
        // of the factor 2. At 0.25 seconds past the stand t is 0.5: half the opacity and half of
        // kRise.
        const float t = std::clamp((entry->elapsed - kStandSeconds) * 2.0f, 0.0f, 1.0f);
        entry->text->SetColourMultiplier(1.0f, 1.0f, 1.0f, 1.0f - t);
        // Overwrites the text's own Y at each step, so a starting height has to come from the
        // parent; that is the holder's job.
        entry->text->SetY(-kRise * t);
        if (entry->elapsed > kLifeSeconds)
        {
            DeleteFloatingText(*entry);
            entry = m_floatingTexts.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

// Frees the objects only; the caller must drop the entry from the list itself, since its pointers
// are dangling afterwards.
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

// Drops the sign and the fraction: 12.9 gives "+$12" and -7.5 gives "+$7". The absolute value must
// fit an int.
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
    // Everything is checked before any money moves, so a refused press changes nothing. Money
    // equal to the cost is enough.
    if (profile == nullptr || !boost->IsReady() || profile->m_money < static_cast<double>(boost->GetCost()))
        return;
    profile->SpendMoney(static_cast<double>(boost->GetCost()));
    profile->AddIncome(static_cast<double>(boost->GetBoost()));
    if (m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(
            new CIncomeChangedEvent(static_cast<float>(boost->GetBoost()), kIbsChangeKind));
    boost->StartCooldown();
    ShowFloatingText(*boost);
}

void CIncomeBoostScreen::ShowFloatingText(CIncomeBoostButton &button)
{
    if (m_floatingLayer == nullptr)
        return;
    auto *text = new CTextObject(m_font, FormatBoost(button.GetBoost()));
    text->SetColour(kIbsGreen);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    SPRITE_ALIGNMENT horizontal = SPRITE_ALIGNMENT_CENTRE;
    // On a phone the side decides the alignment, and the two phone shapes mirror each other: side
    // 0 aligns right on a widescreen phone and left on a narrower one. Tablets stay centred.
    if (!tablet && IsWidescreenPhone())
        horizontal = m_side >= 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    else if (!tablet)
        horizontal = m_side < 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    text->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
    // A child's position counts from its parent, so the layer's position is taken off: a button at
    // x 300 over a layer at x 120 gives 180.
    const CVec3 buttonAt = button.CSprite::GetAccumulatedPosition();
    const CVec3 layerAt = m_floatingLayer->GetAccumulatedPosition();
    CBasePositionableObject *holder = nullptr;
    if (tablet)
    {
        text->SetX(buttonAt.x - layerAt.x);
        m_floatingLayer->AddChild(text);
    }
    else
    {
        holder = new CBasePositionableObject();
        holder->SetY(buttonAt.y - layerAt.y);
        m_floatingLayer->AddChild(holder);
        holder->AddChild(text);
    }
    m_floatingTexts.push_back({text, holder, 0.0f});
}
