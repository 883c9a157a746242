/*
 * Shows the running open as a bracket on a sliding panel: groups outside, semi-finals further in,
 * the final in the middle. Init builds the panel and asks the host for fresh data; Process waits
 * for the manager's view, builds the bracket and then keeps countdown and connectors current.
 * Manager updates repaint the same objects through UpdateVisualisation. Taps go through
 * ButtonPressed to HandleBracketButton, which opens or closes a group or passes a stage and index
 * to GoToTournament. Each side has at most one open group, held in m_openGroup with two transition
 * groups that last until FinishClosing clears them.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Graphics/Objects/StateObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace OpenLiveLayout
{
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kLabelFont = "verodizu_24";
constexpr const char *kTimeFont = "verodizu_22_black_stroke";
constexpr const char *kTimePattern = "%b %d %H:%M %Z";
constexpr const char *kNextGamePrefix = "Your Next Game:\n";
constexpr const char *kPromptSuffix = "_PendingTournamentMatch";
constexpr std::uint32_t kPromptTitle = 235;
constexpr std::uint32_t kPromptText = 236;
constexpr std::uint32_t kJoinClosedText = 306;
constexpr std::uint32_t kUnavailableText = 307;
constexpr float kLabelScale = 0.7f;
constexpr float kBarThickness = 3.0f;
// Distances of the button columns from the bracket's middle. Mirror gives them their sign, so the
// semi-finals stand at x = -90 and x = 90.
constexpr float kFinalColumn = 0.0f;
constexpr float kSemiColumn = 90.0f;
constexpr float kGroupColumn = 180.0f;
constexpr float kQualifierSpacing = 39.0f;
constexpr float kPanelSlide = 208.0f;
const CRGBA kBarColour(200, 200, 255, 255);

// The opening and closing of a group's qualifiers, in seconds (d: rows between a group and the opened one).
struct SQualifierTimings
{
    // The neighbour row (d = 1) starts to fade at 1/28, about 0.036 s, and a row two away at 0.071
    // s, so the rows vanish outwards from the opened one.
    float othersOffPerRow = 1.0f / 28.0f;
    float othersFade = 2.0f / 35.0f;
    // On closing, the far rows return first: d = 1 starts at 17/56 - 3/56 = 0.25 s, just when the
    // opened button is back in its row (move), and d = 2 at 11/56, about 0.196 s. The start stays
    // positive up to d = 5.
    float othersBackStart = 17.0f / 56.0f;
    float othersBackFade = 3.0f / 56.0f;
    // Equals othersBackStart + othersBackFade, so a button takes taps again at the moment its fade
    // in ends. Change the three together.
    float othersEnabled = 20.0f / 56.0f;
    float othersBackPerRow = 3.0f / 56.0f;
    float moveDelay = 0.125f;
    float move = 0.25f;
    // Matches the end of the titles' fade in, which starts at 0.25 s and takes 0.25 s.
    float connectorsHidden = 0.5f;
};
constexpr SQualifierTimings kTimings;

float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }

float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }

std::uint64_t ServerNow()
{
    // A negative server time becomes 0. Cast straight to unsigned it would turn into a huge time,
    // and starts still to come would seem long past.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
}

float Mirror(std::uint32_t side) { return side == 0 ? -1.0f : 1.0f; }

void SetGrey(CTextObject *text, bool full)
{
    // The alpha factor stays 1 in both cases: dimming changes the brightness alone.
    const float grey = full ? 1.0f : 0.75f;
    if (text != nullptr)
        text->SetColourMultiplier(grey, grey, grey, 1.0f);
}

void SetSpriteGrey(CSprite *sprite, bool full)
{
    const float grey = full ? 1.0f : 0.75f;
    const float scale[4] = {grey, grey, grey, 1.0f};
    if (sprite != nullptr)
        sprite->SetColourScale(scale);
}

// Handed to m_timer when a sub-screen is constructed, so SetTimerClock has no effect on
// sub-screens that already exist.
tMediaClock g_timerClock = nullptr;
} // namespace OpenLiveLayout

void CTournamentOpenSubScreen_LiveArea::SetTimerClock(tMediaClock clock) { OpenLiveLayout::g_timerClock = clock; }

CTournamentOpenSubScreen_LiveArea::CTournamentOpenSubScreen_LiveArea(CGameSystemPointers *bundle)
      : CTournamentOpenSubScreen_Base(kName, bundle), m_timer(OpenLiveLayout::g_timerClock)
{
}

CTournamentOpenSubScreen_LiveArea::~CTournamentOpenSubScreen_LiveArea()
{
    CObserver<CTransitionHelperEvent_TransitionEnded>::Unsubscribe(m_pTransitionEvents);
    // The helper's cells point into the bracket: it goes first.
    m_helper.reset();
    DeleteBracket();
}

// Frees the bracket from both owners it can have: the closed qualifier panels by hand, and what
// hangs below m_root through DeleteChildren. Uninit and the destructor both call it; a second call
// finds empty lists and an empty root.
void CTournamentOpenSubScreen_LiveArea::DeleteBracket()
{
    // The buttons forget this screen before they go.
    for (CSpriteButton *button : m_registered)
    {
        button->RemoveDelegate(this);
        RemoveButton(button);
    }
    m_registered.clear();
    // Qualifier panels of closed groups hang nowhere: they are this screen's own.
    for (CBasePositionableObject *panel : m_qualifierPanels)
        if (panel != nullptr && panel->GetParent() == nullptr)
        {
            // An open group's panel has its clip as parent and goes with m_root. Deleting it here
            // as well would free it twice.
            panel->DeleteChildren();
            delete panel;
        }
    m_qualifierPanels.clear();
    m_root.DeleteChildren();
}

void CTournamentOpenSubScreen_LiveArea::RequestAssets()
{
    CTournamentOpenSubScreen_Base::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Texture, "main_menu");
}

void CTournamentOpenSubScreen_LiveArea::Init(IScreenData *data)
{
    CTournamentOpenSubScreen_Base::Init(data);
    m_pTransitionEvents = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(m_pTransitionEvents);
    // Leaves m_subState at eSub_New without a panel; Process then closes the sub-screen through
    // CloseWhenUnusable.
    if (!IsUsable())
    {
        QXAssert(false, "Bad screen data");
        return;
    }
    // The sheet's name depends on the season, which is known once the base Init has stored the
    // manager, so it is asked for here and not with the fixed names in RequestAssets.
    StartUsingAsset(CAssetBag::eAssetType_Texture, GetThemeSheet());
    BuildPanel();
    m_subState = eSub_Waiting;
    // The view may not be there yet: Process stays in eSub_Waiting until the manager reports it
    // loaded.
    m_pHost->RequestServiceUpdate();
}

// Makes the parts that do not need the open's view: the sliding background, the title block and
// the next-game line. The panel's origin is its centre and y grows downwards, so left and top are
// negative. A missing layout is left out, and without the season's icon there is no title block
// either.
void CTournamentOpenSubScreen_LiveArea::BuildPanel()
{
    const float w = OpenLiveLayout::Width();
    const float h = OpenLiveLayout::Height();
    m_panel = BuildSlidingPanel(m_root, kPanelWidth, kPanelHeight);
    const float left = -kPanelWidth / 2.0f;
    const float top = -kPanelHeight / 2.0f;
    const std::string sheet = GetThemeSheet();
    if (m_pTextureManager != nullptr)
    {
        const std::string folder = GetThemeLayoutFolder() + "UI/";
        for (const bool right : {false, true})
        {
            SCompoundSprite *layout = m_pTextureManager->LoadCompound(folder, right ? "qx_open_panel_bg_02.json"
                                                                                    : "qx_open_panel_bg_01.json");
            if (layout == nullptr)
                continue;
            auto *half = new CCompoundSprite(CVec2(), layout, nullptr);
            const float width = std::fabs(half->GetScaledWidth());
            // Each half gets half the panel's width less 8. For a panel 400 wide that is 196: the
            // left half spans -195 to 1 and the right one -1 to 195, so they overlap by 2 in the
            // middle. A width of 0 keeps scale 1 and avoids the division.
            const float scale = width > 0.0f ? (kPanelWidth - 8.0f) / 2.0f / width : 1.0f;
            // The negative scale mirrors the right half. halfWidth uses the positive one, so the
            // position is not mirrored with it.
            half->SetScale(right ? -scale : scale, 1.0f);
            const float halfWidth = width * scale / 2.0f;
            half->SetPosition(right ? kPanelWidth / 2.0f - 5.0f - halfWidth : left + 5.0f + halfWidth,
                              -top - 5.0f - std::fabs(half->GetScaledHeight()) / 2.0f);
            m_panel->AddChild(half);
        }
        // The title block: the season's icon with its theme mark, the open's name above and the season's below.
        if (SSpriteInfo *iconInfo = m_pTextureManager->GetSpriteInfoPtr(sheet, "qx_open_icon"))
        {
            auto *icon = new CSprite(iconInfo);
            icon->SetPosition(0.0f, top + 43.0f);
            m_panel->AddChild(icon);
            if (SSpriteInfo *themeInfo = m_pTextureManager->GetSpriteInfoPtr(sheet, "qx_open_icon_theme"))
                icon->AddChild(new CSprite(themeInfo));
            // The title stands bottom-aligned 3 above the icon's top edge and the season's name
            // top-aligned at its lower edge, so both follow the icon's height.
            const float half = std::fabs(icon->GetScaledHeight()) / 2.0f;
            CTextObject *title = PopupParts::MakeText(m_pFontManager, OpenLiveLayout::kTitleFont, "TAVROCK OPEN",
                                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            title->SetScale(0.6f, 0.6f);
            title->SetPosition(0.0f, top + 43.0f - half - 3.0f);
            m_panel->AddChild(title);
            RegisterText("title", title);
            CTextObject *season =
                PopupParts::MakeText(m_pFontManager, OpenLiveLayout::kTimeFont,
                                     m_openManager->GetCurrentSeason().display_name, SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_TOP);
            season->SetScale(0.75f, 0.75f);
            season->SetPosition(0.0f, top + 43.0f + half);
            m_panel->AddChild(season);
            RegisterText("season", season);
        }
    }
    // The next-game line, on the screen's bottom rather than in the panel.
    m_nextGameText = PopupParts::MakeText(m_pFontManager, OpenLiveLayout::kLabelFont, std::string(),
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_nextGameText->SetPosition(std::floor(w / 2.0f), h - 20.0f);
    // Stays hidden until RefreshForward finds a tournament for the player.
    m_nextGameText->SetShown(false);
    m_root.AddChild(m_nextGameText);
    RegisterText("next_game", m_nextGameText);
}

// With left = 90 and width = -45 the centre is 67.5 and the size 45, so the bar covers 45 to 90.
// Callers rely on this to draw toward the middle or away from it on either side.
CColouredQuad *CTournamentOpenSubScreen_LiveArea::AddBar(CBasePositionableObject *parent, float left, float centreY,
                                                         float width, float height)
{
    // A quad stands centred on its position; a negative width mirrors it.
    auto *bar = new CColouredQuad(left + width / 2.0f, centreY, std::fabs(width), height);
    bar->SetColour(OpenLiveLayout::kBarColour, CColouredQuad::kAllCorners);
    parent->AddChild(bar);
    return bar;
}

// Builds one bracket button inside a state object that carries the saturation value for the
// button's shader; callers keep the saturation pointer and grey the button by writing to it. The
// label and the light are children of the button, so they move with it when a group opens. The
// caller's entry receives these parts through the reference parameters.
CSpriteButton *CTournamentOpenSubScreen_LiveArea::AddBracketButton(CBasePositionableObject *parent,
                                                                   const std::string &sprite, const std::string &name,
                                                                   const std::string &label, float x, float y,
                                                                   std::shared_ptr<float> &saturation,
                                                                   CCompoundSprite *&light, CTextObject *&text,
                                                                   bool delegate)
{
    auto *state = new CStateObject();
    saturation = MakeSetStateStep(*state, g_SaturationDefaultAlphaShaderId, SaturationParameterHash(), 0.0f, 1.0f);
    parent->AddChild(state);
    SSpriteInfo *info =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(GetThemeSheet(), sprite) : nullptr;
    auto *button = new CSpriteButton(m_pInput, name, info, true, x, y);
    button->SetShaderId(g_SaturationDefaultAlphaShaderId);
    state->AddChild(button);
    // Qualifier buttons come here with delegate false: ToggleGroup adds the delegate when their
    // group opens and FinishClosing takes it away.
    if (delegate)
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(button);
    // DeleteBracket walks this list to unhook the buttons, and BuildFinal reads its last entry.
    m_registered.push_back(button);
    text = PopupParts::MakeText(m_pFontManager, OpenLiveLayout::kLabelFont, label, SPRITE_ALIGNMENT_CENTRE,
                                SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(OpenLiveLayout::kLabelScale, OpenLiveLayout::kLabelScale);
    button->AddChild(text);
    SCompoundSprite *layout =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(GetThemeLayoutFolder() + "UI/", "button_light.json")
                                     : nullptr;
    // Made even when no layout was loaded, so an entry's light is not null after this call.
    light = new CCompoundSprite(CVec2(), layout, nullptr);
    light->SetShown(false);
    button->AddChild(light);
    return button;
}

// Builds the bracket from the manager's view. The base call sets the built flag before the checks,
// so an early return is final: later updates refresh what exists and build no more.
void CTournamentOpenSubScreen_LiveArea::InitVisualisation()
{
    CTournamentOpenSubScreen_Base::InitVisualisation();
    if (!IsUsable() || m_panel == nullptr)
        return;
    auto *bracket = new CBasePositionableObject();
    bracket->SetPosition(0.0f, 15.0f);
    m_panel->AddChild(bracket);
    // Lines and titles go into lower, buttons into upper. Lower is added first and so lies
    // beneath, which lets the bars run under the buttons.
    auto *lower = new CBasePositionableObject();
    auto *upper = new CBasePositionableObject();
    bracket->AddChild(lower);
    bracket->AddChild(upper);

    const std::size_t lists = m_openManager->GetOpenView().stages.size();
    BuildFinal(lower, upper);
    // With another number of lists the final stands alone. The entry vectors stay empty then, and
    // the refresh loops over them do nothing.
    if (lists != 3)
    {
        QX_PRINT("We don't have 3 stages?! (has %d stages)", static_cast<int>(lists));
        return;
    }
    m_sizes = TournamentOpenLiveRules::BracketSizes(m_openManager->GetCurrentOpen().stages);
    if (m_sizes.cut)
        QX_PRINT("Open bracket of %u groups of %u qualifiers is larger than the screen shows; it is cut",
                 static_cast<unsigned>(m_sizes.semiFinals), static_cast<unsigned>(m_sizes.perGroup));
    // The lists get their full size before the build functions run, because those loop over the
    // sizes and fill the entries in place. A group gets its panel even if buildQualifiers is
    // false; the panel then holds no buttons.
    m_qualifierPanels.assign(m_sizes.semiFinals, nullptr);
    m_groups.assign(m_sizes.semiFinals, SOpenGroupEntry());
    m_semiFinals.assign(m_sizes.semiFinals, SOpenSemiFinalEntry());
    m_qualifiers.assign(m_sizes.semiFinals, std::vector<SOpenQualifierEntry>(
                                                m_sizes.buildQualifiers ? m_sizes.perGroup : 0u));
    BuildSemiFinals(lower, upper);
    BuildGroups(lower, upper);
    BuildQualifiers(lower);
    BuildConnectors(lower);
}

void CTournamentOpenSubScreen_LiveArea::BuildFinal(CBasePositionableObject *lower, CBasePositionableObject *upper)
{
    AddText(lower, OpenLiveLayout::kTitleFont, "FINAL", 0.0f, -31.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
    m_finalTime = AddText(lower, OpenLiveLayout::kTimeFont, "<time>", 0.0f, -18.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
    RegisterText("final_time", m_finalTime);
    // Runs from -45 to 45, where it meets the bars coming from the two semi-final sides.
    AddBar(lower, -45.0f, 0.0f, 90.0f, OpenLiveLayout::kBarThickness);
    AddBracketButton(upper, "button_rectangular", "final", "FINAL", OpenLiveLayout::kFinalColumn, 0.0f,
                     m_final.saturation, m_final.light, m_final.label, true);
    // The button just added is the last in m_registered, so this line has to follow
    // AddBracketButton directly.
    m_final.button = dynamic_cast<CSpriteButton *>(m_registered.back());
}

// Places the semi-finals in rows, the first half of them left and the rest right, and joins each
// side's rows with one upright bar next to the final. Names count from 0 and labels from 1:
// "semi_1" reads SEMI FINAL 2.
void CTournamentOpenSubScreen_LiveArea::BuildSemiFinals(CBasePositionableObject *lower,
                                                        CBasePositionableObject *upper)
{
    const std::uint32_t half = m_sizes.half;
    for (std::uint32_t i = 0; i < m_semiFinals.size(); ++i)
    {
        const std::uint32_t side = TournamentOpenLiveRules::SideOf(i, half);
        const float x = OpenLiveLayout::Mirror(side) * OpenLiveLayout::kSemiColumn;
        const float y = TournamentOpenLiveRules::RowY(i, half);
        SOpenSemiFinalEntry &entry = m_semiFinals[i];
        entry.button = AddBracketButton(upper, "button_rectangular", StringHelper::Format("semi_%u", i),
                                        StringHelper::Format("SEMI FINAL %u", i + 1), x, y, entry.saturation,
                                        entry.light, entry.label, true);
        // On the left the bar goes from -90 with width 45 to -45, on the right from 90 with width
        // -45 to 45.
        AddBar(lower, x, y, -OpenLiveLayout::Mirror(side) * 45.0f, OpenLiveLayout::kBarThickness);
    }
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const std::uint32_t first = side == 0 ? 0u : half;
        // The side has no semi-final, so it gets no upright bar and no titles.
        if (first >= m_semiFinals.size())
            continue;
        const float x = OpenLiveLayout::Mirror(side) * OpenLiveLayout::kSemiColumn;
        const float y = TournamentOpenLiveRules::RowY(first, half);
        const float barX = OpenLiveLayout::Mirror(side) * 45.0f;
        // Distance between the centres of the side's first and last row. The bar is longer by its
        // thickness of 3 to fill the outer corners: two rows give one row spacing plus 3. A single
        // row gives 0 and needs no bar.
        const float span = (static_cast<float>(half) - 1.0f) * TournamentOpenLiveRules::kRowSpacing;
        if (span > 0.0f)
            AddBar(lower, barX - 1.5f, 0.0f, OpenLiveLayout::kBarThickness, span + OpenLiveLayout::kBarThickness);
        AddText(lower, OpenLiveLayout::kTitleFont, "SEMI FINALS", x, y - 31.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
        m_semiTimes[side] = AddText(lower, OpenLiveLayout::kTimeFont, "<time>", x, y - 18.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
        RegisterText(StringHelper::Format("semi_time_%u", side), m_semiTimes[side]);
    }
}

// Each group stands in the same row as the semi-final of the same index, so one straight line
// joins them. FollowGroupButtons relies on this pairing too.
void CTournamentOpenSubScreen_LiveArea::BuildGroups(CBasePositionableObject *lower, CBasePositionableObject *upper)
{
    const std::uint32_t half = m_sizes.half;
    for (std::uint32_t g = 0; g < m_groups.size(); ++g)
    {
        const std::uint32_t side = TournamentOpenLiveRules::SideOf(g, half);
        const float mirror = OpenLiveLayout::Mirror(side);
        const float x = mirror * OpenLiveLayout::kGroupColumn;
        const float y = TournamentOpenLiveRules::RowY(g, half);
        SOpenGroupEntry &entry = m_groups[g];
        entry.button = AddBracketButton(upper, "button_rounded", StringHelper::Format("group_%u", g),
                                        StringHelper::Format("GROUP %u", g + 1), x, y, entry.saturation, entry.light,
                                        entry.label, true);
        const float inner = entry.button->GetScaledWidth() / 2.0f;
        // The line from the button's inner edge to the semi-final column, under the buttons.
        const float from = x - mirror * inner;
        // With a button 80 wide the left line runs from -180 + 40 = -140 to -90, and the right one
        // from 140 to 90 with a negative width.
        const float to = mirror * OpenLiveLayout::kSemiColumn;
        entry.line = AddBar(lower, from, y, to - from, OpenLiveLayout::kBarThickness);
        if (m_pTextureManager != nullptr)
        {
            entry.arrow = new CSprite(m_pTextureManager->GetSpriteInfoPtr(GetThemeSheet(), "arrow_white"));
            // Puts the arrow 8 inside the button's outer edge, the one away from the final. The
            // 180 degrees are its closed position; opening the group turns it to 0.
            entry.arrow->SetPosition(mirror * (inner - 8.0f), 0.0f);
            entry.arrow->SetAngle(180.0f);
            entry.button->AddChild(entry.arrow);
        }
    }
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const std::uint32_t first = side == 0 ? 0u : half;
        if (first >= m_groups.size())
            continue;
        const float x = OpenLiveLayout::Mirror(side) * OpenLiveLayout::kGroupColumn;
        const float y = TournamentOpenLiveRules::RowY(first, half);
        m_qualifierTitles[side] = AddText(lower, OpenLiveLayout::kTitleFont, "QUALIFIERS", x, y - 31.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
        m_qualifierTimes[side] = AddText(lower, OpenLiveLayout::kTimeFont, "<time>", x, y - 18.0f, 0.7f, SPRITE_ALIGNMENT_CENTRE);
        RegisterText(StringHelper::Format("qualifier_time_%u", side), m_qualifierTimes[side]);
    }
}

// Prepares one clip for each side and one hidden panel of qualifier buttons for each group. The
// panels get no parent here: ToggleGroup hangs the opened one into its side's clip, and until then
// they are held by m_qualifierPanels alone, from which DeleteBracket frees them.
void CTournamentOpenSubScreen_LiveArea::BuildQualifiers(CBasePositionableObject *lower)
{
    const float h = OpenLiveLayout::Height();
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        // Clips from just under the group button down one screen height; it follows the open group's button.
        auto *clip = new CScissorObject(CVec2(-50.0f, 13.0f), CVec2(100.0f, h));
        clip->m_followWorldPosition = true;
        clip->SetPosition(OpenLiveLayout::Mirror(side) * OpenLiveLayout::kGroupColumn, 0.0f);
        clip->SetShown(false);
        lower->AddChild(clip);
        m_clips[side] = clip;
    }
    for (std::uint32_t g = 0; g < m_groups.size(); ++g)
    {
        const std::uint32_t side = TournamentOpenLiveRules::SideOf(g, m_sizes.half);
        auto *panel = new CBasePositionableObject();
        panel->SetShown(false);
        m_qualifierPanels[g] = panel;
        for (std::uint32_t k = 0; k < m_qualifiers[g].size(); ++k)
        {
            SOpenQualifierEntry &entry = m_qualifiers[g][k];
            // Two columns 39 apart, filled row by row and beginning one row below the group
            // button: k = 3 gives x = 19.5 and y = 2 rows.
            const float x = (static_cast<float>(k % 2) - 0.5f) * OpenLiveLayout::kQualifierSpacing;
            const float y = static_cast<float>(k / 2 + 1) * TournamentOpenLiveRules::kRowSpacing;
            entry.button = AddBracketButton(panel, "button_qualifier",
                                            TournamentOpenLiveRules::QualifierName(side, g, k),
                                            StringHelper::Format("Q%u", k + 1), x, y, entry.saturation, entry.light,
                                            entry.label, false);
            // Stays disabled until RefreshGroups finds players in it while its group is open.
            entry.button->SetDisabled(true);
        }
    }
}

// Makes the three bars that link an opened group, moved to the top row, with its semi-final. Bar 0
// runs from the group column (180) inwards to 135, bar 1 from the semi-final column (90) outwards
// to 135, and bar 2 is the upright between them. The heights given here are starting values that
// FollowGroupButtons replaces while the group is open.
void CTournamentOpenSubScreen_LiveArea::BuildConnectors(CBasePositionableObject *lower)
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const float mirror = OpenLiveLayout::Mirror(side);
        m_connectors[side][0] = AddBar(lower, mirror * OpenLiveLayout::kGroupColumn, 0.0f, -mirror * 45.0f,
                                       OpenLiveLayout::kBarThickness);
        m_connectors[side][1] = AddBar(lower, mirror * OpenLiveLayout::kSemiColumn, 0.0f, mirror * 45.0f,
                                       OpenLiveLayout::kBarThickness);
        m_connectors[side][2] = AddBar(lower, mirror * 135.0f - 1.5f, 0.0f, OpenLiveLayout::kBarThickness,
                                       OpenLiveLayout::kBarThickness);
        for (CColouredQuad *bar : m_connectors[side])
            bar->SetShown(false);
    }
}

void CTournamentOpenSubScreen_LiveArea::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // Same order as in the destructor. With the helper gone, Process returns early and HandleEvent
    // ignores events.
    m_helper.reset();
    DeleteBracket();
    // The objects behind these pointers are deleted. Clearing m_panel also makes a late
    // UpdateVisualisation stop before it touches them.
    m_panel = nullptr;
    m_nextGameText = m_finalTime = nullptr;
    m_semiTimes = {};
    m_qualifierTimes = {};
    m_qualifierTitles = {};
    m_connectors = {};
    m_clips = {};
    m_qualifiers.clear();
    m_groups.clear();
    m_semiFinals.clear();
    m_final = SOpenSemiFinalEntry();
    m_pPendingButton = nullptr;
}

void CTournamentOpenSubScreen_LiveArea::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pHost != nullptr)
        m_pHost->ShowBackButton(false, false);
}

// True while the side's group opens or closes. Taps on the side's groups and qualifiers are
// dropped meanwhile, because parents, delegates and ids change when the movement ends.
bool CTournamentOpenSubScreen_LiveArea::IsSideMoving(std::uint32_t side) const
{
    if (side >= 2 || !m_helper)
        return false;
    return m_helper->IsGroupRunning(m_openingIds[side]) || m_helper->IsGroupRunning(m_closingIds[side]);
}

void CTournamentOpenSubScreen_LiveArea::Process(const GameTime &time)
{
    CBaseScreen::Process(time);
    const float dt = time.elapsed;
    m_root.ProcessAll(dt);
    if (!m_helper)
        return;
    m_transitions->Update(dt);
    m_helper->Process(time);
    // HandleEvent just flags an ended closing. The groups are cleared here, after the helper's
    // Process has returned, so that the helper does not lose a group it may still be working on.
    for (std::uint32_t side = 0; side < 2; ++side)
        if (m_closeEnded[side])
            FinishClosing(side);
    // Has to come before the switch, which uses m_openManager unchecked.
    if (CloseWhenUnusable())
        return;
    switch (m_subState)
    {
    case eSub_Waiting:
        if (m_openManager->IsViewLoaded())
        {
            m_subState = eSub_Opening;
            m_nextSubState = eSub_Running;
            // The path is taken before the first build, since RefreshPath and the next-game text
            // read it.
            m_playerPath = m_openManager->GetPlayerPath(SignedInPlayer());
            UpdateVisualisation();
            m_helper->Start(m_openingGroup, 1.0f);
        }
        break;
    case eSub_Opening:
        if (!m_helper->IsGroupRunning(m_openingGroup))
        {
            // Drops touches begun during the slide, so they do not press a button that has just
            // stopped under the finger.
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_subState = m_nextSubState;
        }
        break;
    case eSub_Closing:
        // No further state follows: the sub-screen stays in eSub_Closing, and IsTransitionOutDone
        // is true once the group has ended.
        if (!m_helper->IsGroupRunning(m_closingGroup) && m_pInput != nullptr)
            m_pInput->ResetTouches();
        break;
    case eSub_Running:
        // Both are needed each frame: the opened button may be moving, and the countdown runs on
        // between manager updates.
        FollowGroupButtons();
        RefreshStageStateText();
        break;
    default:
        break;
    }
    // A flashing button acts once its flash is over. The pointer is cleared before the action, so
    // the same press cannot run again on the next frame.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleBracketButton(button);
    }
}

void CTournamentOpenSubScreen_LiveArea::HandleInput(const GameTime &time)
{
    (void)time;
    // Buttons take input in eSub_Running alone, not while the panel slides in or out.
    if (IsUsable() && m_subState == eSub_Running)
        ProcessButtons(this);
}

void CTournamentOpenSubScreen_LiveArea::Draw() { m_root.Render(true); }

std::string CTournamentOpenSubScreen_LiveArea::SignedInPlayer() const
{
    return QXSession::Instance()->GetUserID().qxapiID;
}

// An update may arrive in eSub_Waiting. The bracket is then built here, and Process merely
// refreshes it before it starts the slide.
void CTournamentOpenSubScreen_LiveArea::OnOpenManagerUpdated()
{
    if (!IsUsable())
        return;
    m_playerPath = m_openManager->GetPlayerPath(SignedInPlayer());
    UpdateVisualisation();
}

std::string CTournamentOpenSubScreen_LiveArea::TimeText(std::uint64_t start, std::uint64_t now) const
{
    return TournamentTime::GetTimeText(m_pLoc, start, now, Tournament::Settings::qxopen_show_countdown_time_seconds,
                                       OpenLiveLayout::kTimePattern, true);
}

// The order counts: the base call builds the objects on first use, and RefreshPath stores each
// group's playerQualifier before RefreshGroups paints it.
void CTournamentOpenSubScreen_LiveArea::UpdateVisualisation()
{
    CTournamentOpenSubScreen_Base::UpdateVisualisation();
    if (!IsUsable() || m_panel == nullptr)
        return;
    RefreshStageMarks(OpenLiveLayout::ServerNow());
    RefreshPath();
    RefreshGroups();
    RefreshSemiFinals();
    RefreshForward();
}

void CTournamentOpenSubScreen_LiveArea::RefreshStageMarks(std::uint64_t now)
{
    const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists = m_openManager->GetOpenView().stages;
    // The marks below read lists 0 to 2, so with any other count the time texts stay as they are.
    if (lists.size() != 3)
    {
        QX_PRINT("Unexpected number of stage times! (%d vs expected 3)", static_cast<int>(lists.size()));
        return;
    }
    const auto format = [](std::uint64_t start) {
        return TournamentTime::FormatLocalTime(static_cast<std::int64_t>(start / 1000), OpenLiveLayout::kTimePattern);
    };
    const std::string marks[3] = {TournamentOpenLiveRules::StageMark(lists[0], now, format),
                                  TournamentOpenLiveRules::StageMark(lists[1], now, format),
                                  TournamentOpenLiveRules::StageMark(lists[2], now, format)};
    for (CTextObject *text : m_qualifierTimes)
        if (text != nullptr)
            text->SetText(marks[0]);
    for (CTextObject *text : m_semiTimes)
        if (text != nullptr)
            text->SetText(marks[1]);
    if (m_finalTime != nullptr)
        m_finalTime->SetText(marks[2]);
}

// Paints the player's own way through the bracket in the season's colour. A negative mark means no
// place in that stage, and the size checks skip marks beyond the built bracket, which may have
// been cut.
void CTournamentOpenSubScreen_LiveArea::RefreshPath()
{
    const CRGBA colour = m_openManager->GetCurrentSeason().brackets_local_winner_line_colour;
    // A label or arrow faded by an open group keeps its fade.
    const auto paintLabel = [&colour](CTextObject *label) {
        if (label != nullptr)
            label->SetColour(CRGBA(colour.r, colour.g, colour.b, label->GetColourTop().a));
    };
    // Reset first, so that RefreshGroups does not paint a qualifier from an earlier path again.
    for (SOpenGroupEntry &group : m_groups)
        group.playerQualifier = -1;
    const TournamentOpenLiveRules::SPathMarks marks = TournamentOpenLiveRules::PathMarks(m_playerPath, m_sizes.perGroup);
    if (marks.group >= 0 && static_cast<std::size_t>(marks.group) < m_groups.size())
    {
        SOpenGroupEntry &group = m_groups[static_cast<std::size_t>(marks.group)];
        paintLabel(group.label);
        if (group.arrow != nullptr)
            group.arrow->SetColour(CRGBA(colour.r, colour.g, colour.b, group.arrow->GetColour(0).a),
                                   CSprite::kAllCorners);
        group.playerQualifier = marks.qualifier;
    }
    if (marks.semiFinal >= 0 && static_cast<std::size_t>(marks.semiFinal) < m_semiFinals.size())
        paintLabel(m_semiFinals[static_cast<std::size_t>(marks.semiFinal)].label);
    if (marks.final)
        paintLabel(m_final.label);
}

// Shows the first stage's state on groups and qualifiers: light on or off, full or quarter
// saturation, bright or grey label. ToggleGroup calls it too, because a qualifier's button depends
// on the open group as well as on its players.
void CTournamentOpenSubScreen_LiveArea::RefreshGroups()
{
    const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists = m_openManager->GetOpenView().stages;
    if (lists.empty())
        return;
    const CRGBA colour = m_openManager->GetCurrentSeason().brackets_local_winner_line_colour;
    for (std::uint32_t g = 0; g < m_groups.size(); ++g)
    {
        SOpenGroupEntry &group = m_groups[g];
        std::vector<SOpenQualifierEntry> &qualifiers = m_qualifiers[g];
        if (group.playerQualifier >= 0 && static_cast<std::size_t>(group.playerQualifier) < qualifiers.size() &&
            qualifiers[static_cast<std::size_t>(group.playerQualifier)].label != nullptr)
            qualifiers[static_cast<std::size_t>(group.playerQualifier)].label->SetColour(colour);
        const TournamentOpenLiveRules::SGroupLook look =
            TournamentOpenLiveRules::GroupLook(lists[0], g, m_sizes.perGroup);
        // Runs to the shorter of the two lists, as the bracket may be cut or built without
        // qualifiers.
        for (std::uint32_t k = 0; k < qualifiers.size() && k < look.qualifiers.size(); ++k)
        {
            SOpenQualifierEntry &entry = qualifiers[k];
            const bool players = look.qualifiers[k].players;
            if (entry.light != nullptr)
                entry.light->SetShown(look.qualifiers[k].light);
            if (entry.saturation)
                *entry.saturation = players ? 1.0f : 0.25f;
            // Qualifier buttons take taps only while their group is open.
            const bool open = m_openGroup[TournamentOpenLiveRules::SideOf(g, m_sizes.half)] ==
                              static_cast<std::int32_t>(g);
            if (entry.button != nullptr)
                entry.button->SetDisabled(!players || !open);
            OpenLiveLayout::SetGrey(entry.label, players);
        }
        if (group.light != nullptr)
            group.light->SetShown(look.light);
        if (group.saturation)
            *group.saturation = look.players ? 1.0f : 0.25f;
        OpenLiveLayout::SetGrey(group.label, look.players);
        OpenLiveLayout::SetSpriteGrey(group.arrow, look.players);
    }
}

void CTournamentOpenSubScreen_LiveArea::RefreshSemiFinals()
{
    const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists = m_openManager->GetOpenView().stages;
    const auto refresh = [](SOpenSemiFinalEntry &entry, const Tournament::SOpenStageTournament &tournament) {
        if (entry.light != nullptr)
            entry.light->SetShown(tournament.tournamentState == Tournament::ETournamentState::Active);
        // A semi-final or final without players is greyed and takes no taps. A group button is
        // greyed in the same case but can still be opened.
        const bool players = tournament.playerCount != 0;
        if (entry.saturation)
            *entry.saturation = players ? 1.0f : 0.25f;
        OpenLiveLayout::SetGrey(entry.label, players);
        if (entry.button != nullptr)
            entry.button->SetDisabled(!players);
    };
    // Lists longer or shorter than the buttons: only the pairs that exist.
    if (lists.size() > 1)
        for (std::size_t i = 0; i < m_semiFinals.size() && i < lists[1].size(); ++i)
            refresh(m_semiFinals[i], lists[1][i]);
    // The bracket has one button for the last stage, so the list's first tournament is used.
    if (lists.size() > 2 && !lists[2].empty())
        refresh(m_final, lists[2].front());
}

// Ties the host's forward button and the next-game line to the profile's active open tournament:
// both show when the manager finds its id, and both go when there is no profile or the id is not
// found. The button gets its look before it is shown.
void CTournamentOpenSubScreen_LiveArea::RefreshForward()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::uint64_t found = profile != nullptr
                                    ? m_openManager->GetTournamentIndex(profile->GetActiveOpenTournamentID())
                                    : CTournamentOpenManager::kNotFound;
    if (found == CTournamentOpenManager::kNotFound)
    {
        m_pHost->HideForwardButton(false, false);
        if (m_nextGameText != nullptr)
            m_nextGameText->SetShown(false);
        return;
    }
    m_pHost->SetForwardButtonLook("Assets/JSON/UILayout/", "ok_button_right.json", "GO", std::string());
    m_pHost->ShowForwardButton(false, false);
    if (m_nextGameText != nullptr)
        m_nextGameText->SetShown(true);
    RefreshStageStateText();
}

// Writes the next-game line from one of two sources: the player's match if MatchDetail reports
// one, else the walk through the stages. It runs on each frame of eSub_Running, so the countdown
// moves without a manager update.
void CTournamentOpenSubScreen_LiveArea::RefreshStageStateText()
{
    if (!IsUsable() || m_nextGameText == nullptr || m_pSystemPointers == nullptr)
        return;
    Tournament::CService *service = m_pSystemPointers->m_pTournamentService;
    const std::shared_ptr<CTournamentOpenManager> &shared = m_pSystemPointers->m_pOpenTournamentManager;
    // The game's shared manager is preferred; the sub-screen's own stands in when that pointer is
    // empty.
    CTournamentOpenManager *manager = shared != nullptr ? shared.get() : m_openManager.get();
    if (!manager->GetCurrentSeason().IsValid())
        return;
    const std::uint64_t now = OpenLiveLayout::ServerNow();
    std::optional<std::string> detail;
    bool empty = false;
    TournamentOpenLiveRules::SMatchDetail match;
    if (service != nullptr)
        match = TournamentOpenLiveRules::MatchDetail(service->GetOpenContext().data, SignedInPlayer(), now);
    switch (match.kind)
    {
    case TournamentOpenLiveRules::EMatchDetail::eStartsIn:
        // The seconds are capped at 0x7FFFFFFF before the cast, since a larger 64-bit value would
        // not fit into an int. Without localisation the plain number is shown.
        detail = "Starts in " + (m_pLoc != nullptr ? m_pLoc->FormatDuration(static_cast<int>(std::min<std::uint64_t>(
                                                                                 match.seconds, 0x7FFFFFFF)),
                                                                             true, 100)
                                                   : std::to_string(match.seconds));
        break;
    case TournamentOpenLiveRules::EMatchDetail::eJoinNow:
        detail = "Join now!";
        // Reached on each frame as long as the match can be joined; m_joinHandled lets just the
        // first call act.
        ShowPendingPrompt();
        break;
    case TournamentOpenLiveRules::EMatchDetail::eJoinClosed:
        detail = m_pLoc != nullptr ? m_pLoc->GetText(OpenLiveLayout::kJoinClosedText) : std::string();
        break;
    case TournamentOpenLiveRules::EMatchDetail::eUnavailable:
        detail = m_pLoc != nullptr ? m_pLoc->GetText(OpenLiveLayout::kUnavailableText) : std::string();
        break;
    case TournamentOpenLiveRules::EMatchDetail::eNone:
    {
        TournamentOpenLiveRules::SWalk walk = TournamentOpenLiveRules::StageWalk(
            manager->GetCurrentOpen().stages, manager->GetOpenView().stages, m_playerPath, now,
            [this, now](std::uint64_t start) { return TimeText(start, now); });
        // The walk runs every frame: each of its complaints is logged once.
        for (const std::string &line : walk.logs)
            if (m_walkLogged.insert(line).second)
                QX_PRINT("%s", line.c_str());
        detail = std::move(walk.detail);
        empty = walk.empty;
        break;
    }
    }
    // There are three outcomes: empty clears the line, a detail replaces it, and neither leaves
    // the text of the previous frame.
    if (empty)
        m_nextGameText->SetText(std::string());
    else if (detail)
        m_nextGameText->SetText(OpenLiveLayout::kNextGamePrefix + *detail);
}

// Asks once whether to go to the match that can be joined now. If m_timer has already reached
// kPromptLimit, it goes there without asking.
void CTournamentOpenSubScreen_LiveArea::ShowPendingPrompt()
{
    if (m_joinHandled)
        return;
    // Set before anything else, so a popup that cannot be made is not tried again on the next
    // frame.
    m_joinHandled = true;
    if (m_timer.GetElapsed() >= kPromptLimit)
    {
        Forward();
        return;
    }
    CBaseScreen *host = m_pHost;
    CZorbsBaseScreen *popup =
        host != nullptr
            ? GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
            : nullptr;
    if (popup == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr,
                                 m_pLoc != nullptr ? m_pLoc->GetText(OpenLiveLayout::kPromptTitle) : std::string(),
                                 m_pLoc != nullptr ? m_pLoc->GetText(OpenLiveLayout::kPromptText) : std::string());
    data.sYesText = "GO";
    data.sNoText = "NOT YET";
    // Belongs to the names of the answer buttons. HandleBracketButton waits for
    // "ConfirmYes_PendingTournamentMatch", so the two strings have to change together.
    data.sButtonNameSuffix = OpenLiveLayout::kPromptSuffix;
    if (m_pTextureManager != nullptr)
        if (SSpriteInfo *icon = m_pTextureManager->GetSpriteInfoPtr("main_menu", "private_battle_icon"))
            data.pHeaderObject = std::make_unique<CSprite>(icon);
    host->AddScreen(popup, &data, 0, kPopupPriority);
    ++m_promptsShown;
}

void CTournamentOpenSubScreen_LiveArea::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    const std::string name = button->GetName();
    // Answers from the popup start with "Confirm" and act at once. Other flashing buttons wait in
    // m_pPendingButton until Process sees the flash end, and a second press before that replaces
    // the first.
    const bool answer = name.rfind("Confirm", 0) == 0;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button); flashing != nullptr && !answer)
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleBracketButton(button);
}

// Chooses the action by the button's name. The popup's yes comes before the state check, so it
// works in any state while the sub-screen is usable; the rest need eSub_Running, and a name that
// fits no branch does nothing.
void CTournamentOpenSubScreen_LiveArea::HandleBracketButton(CBaseButton *button)
{
    if (button == nullptr || !IsUsable())
        return;
    const std::string name = button->GetName();
    if (name == "ConfirmYes_PendingTournamentMatch")
    {
        Forward();
        return;
    }
    if (m_subState != eSub_Running)
        return;
    if (const std::optional<std::uint32_t> group = TournamentOpenLiveRules::ParseGroupName(name))
    {
        ToggleGroup(*group);
        return;
    }
    if (const auto qualifier = TournamentOpenLiveRules::ParseQualifierName(name))
    {
        // A qualifier counts just while its own group is the open one and stands still. A press
        // whose flash outlasts the start of a closing is dropped here.
        if (qualifier->side > 1 || m_openGroup[qualifier->side] != static_cast<std::int32_t>(qualifier->group) ||
            IsSideMoving(qualifier->side))
            return;
        const std::optional<std::uint32_t> index = TournamentOpenLiveRules::QualifierTournament(
            m_openManager->GetOpenView().stages, qualifier->group, qualifier->index);
        if (!index)
        {
            QX_PRINT("Open qualifier %s has no tournament to open", name.c_str());
            return;
        }
        GoToTournament(0, *index);
        return;
    }
    if (name.rfind("semi_", 0) == 0)
    {
        std::uint32_t index = 0;
        const std::string digits = name.substr(5);
        // With 1 to 9 digits stoul cannot throw, and the largest value, 999999999, still fits into
        // 32 bits. "semi_1" gives index 1.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        index = static_cast<std::uint32_t>(std::stoul(digits));
        GoToTournament(1, index);
        return;
    }
    if (name.rfind("final", 0) == 0)
        GoToTournament(2, 0);
}

// Common end of the bracket buttons and Forward. Stage 0 is the qualifiers, 1 the semi-finals and
// 2 the final. Both numbers are checked against the current view, which may have changed since the
// buttons were built.
void CTournamentOpenSubScreen_LiveArea::GoToTournament(std::uint32_t stage, std::uint32_t index)
{
    if (!IsUsable())
        return;
    const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists = m_openManager->GetOpenView().stages;
    if (stage >= lists.size())
    {
        QXAssert(false, StringHelper::Format("Invalid stage index %u", stage).c_str());
        return;
    }
    if (index >= lists[stage].size())
    {
        QXAssert(false, StringHelper::Format("Invalid tournament index %u", index).c_str());
        return;
    }
    auto data = std::make_unique<STournamentScreenData>(m_pHost->GetManager());
    data->publicData = Tournament::STournamentPublicData();
    data->publicData.id = lists[stage][index].id;
    // Names the host as the place to return to, so leaving the tournament leads back to the open.
    data->returnScreen = m_pHost->GetName();
    std::unique_ptr<IScreenData> screenData = std::move(data);
    m_pHost->CloseToScreen(CTournamentScreen::kName, screenData);
}

void CTournamentOpenSubScreen_LiveArea::Forward()
{
    if (!IsUsable() || m_pSystemPointers == nullptr || m_pSystemPointers->m_pProfile == nullptr)
        return;
    const std::uint64_t found =
        m_openManager->GetTournamentIndex(m_pSystemPointers->m_pProfile->GetActiveOpenTournamentID());
    if (found == CTournamentOpenManager::kNotFound)
        return;
    // The found value packs both numbers, the stage in the low 32 bits and the index in the high
    // ones: 0x0000000200000001 is stage 1, index 2. kNotFound is sorted out above, or it would be
    // split into numbers too.
    GoToTournament(static_cast<std::uint32_t>(found & 0xFFFFFFFFu), static_cast<std::uint32_t>(found >> 32));
}

// Opens the tapped group, or closes the one already open on that side. To open another, the player
// taps again after the closing has ended.
void CTournamentOpenSubScreen_LiveArea::ToggleGroup(std::uint32_t group)
{
    if (group >= m_groups.size())
        return;
    const std::uint32_t side = TournamentOpenLiveRules::SideOf(group, m_sizes.half);
    if (IsSideMoving(side))
        return;
    if (m_openGroup[side] >= 0)
    {
        // Whichever group was tapped, the open one closes first.
        if (m_closingIds[side] >= 0)
            m_helper->Start(m_closingIds[side], 1.0f);
        // m_openGroup keeps its value through the closing, because FinishClosing needs it to find
        // the panel and the buttons.
        return;
    }
    m_openGroup[side] = static_cast<std::int32_t>(group);
    // From here the panel belongs to the clip and so to m_root, until FinishClosing takes it out
    // again.
    if (m_clips[side] != nullptr && m_qualifierPanels[group] != nullptr)
        m_clips[side]->AddChild(m_qualifierPanels[group]);
    for (SOpenQualifierEntry &entry : m_qualifiers[group])
        if (entry.button != nullptr)
            entry.button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    if (SetupQualifierTransitions(group))
        m_helper->Start(m_openingIds[side], 1.0f);
    // Runs after m_openGroup is set, which is what allows the qualifiers with players to be
    // enabled.
    RefreshGroups();
}

// Fills two new transition groups, one that opens the group and one that undoes it, and returns
// whether the opening can start. The side's other groups fade away, the chosen button moves to the
// top row, and its qualifiers slide out below it. Nothing moves until ToggleGroup starts one of
// the two.
bool CTournamentOpenSubScreen_LiveArea::SetupQualifierTransitions(std::uint32_t group)
{
    if (group >= m_groups.size())
        return false;
    const std::uint32_t half = m_sizes.half;
    const std::uint32_t side = TournamentOpenLiveRules::SideOf(group, half);
    // FinishClosing sets both ids back to -1. Ids still set here mean that the last pair has not
    // been cleared yet.
    if (m_openingIds[side] >= 0 || m_closingIds[side] >= 0)
    {
        QX_PRINT("Can't create new transition group ids, already got some!");
        return false;
    }
    const int opening = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    const int closing = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_openingIds[side] = opening;
    m_closingIds[side] = closing;
    const OpenLiveLayout::SQualifierTimings &t = OpenLiveLayout::kTimings;
    const std::uint32_t first = side == 0 ? 0u : half;
    const std::uint32_t last = side == 0 ? half : static_cast<std::uint32_t>(m_groups.size());
    // Rows count within a side: with half = 4, group 5 is in row 1 and group 7 in row 3, so d = 2.
    // A half of 0 skips the modulo, which would divide by zero.
    const float rowOf = static_cast<float>(half == 0 ? group : group % half);
    for (std::uint32_t other = first; other < last; ++other)
    {
        if (other == group)
            continue;
        SOpenGroupEntry &entry = m_groups[other];
        const float d = std::fabs(static_cast<float>(half == 0 ? other : other % half) - rowOf);
        const float off = d * t.othersOffPerRow;
        // Timed to the start of the button's fade, so a vanishing group takes no taps.
        m_helper->AddDisableButtonAtEnd(opening, entry.button, off);
        m_helper->AddFadeOut(opening, entry.button, false, 0, true, t.othersFade, off);
        m_helper->AddFadeOut(opening, entry.arrow, false, 0, true, t.othersFade, off);
        m_helper->AddFadeOut(opening, entry.light, false, 0, true, t.othersFade, off);
        m_helper->AddTextFadeOut(opening, entry.label, 0, true, t.othersFade, off);
        m_helper->AddQuadAlpha(opening, entry.line, 0, t.othersFade, off, 1.0f, 0.0f);
        const float back = t.othersBackStart - d * t.othersBackPerRow;
        m_helper->AddFadeIn(closing, entry.button, false, 0, true, t.othersBackFade, back);
        m_helper->AddFadeIn(closing, entry.arrow, false, 0, true, t.othersBackFade, back);
        m_helper->AddFadeIn(closing, entry.light, false, 0, true, t.othersBackFade, back);
        m_helper->AddTextFadeIn(closing, entry.label, 0, true, t.othersBackFade, back);
        m_helper->AddQuadAlpha(closing, entry.line, 0, t.othersBackFade, back, 0.0f, 1.0f);
        m_helper->AddEnableButtonAtEnd(closing, entry.button, t.othersEnabled - d * t.othersBackPerRow);
    }
    SOpenGroupEntry &opened = m_groups[group];
    const float x = OpenLiveLayout::Mirror(side) * OpenLiveLayout::kGroupColumn;
    const float rowY = TournamentOpenLiveRules::RowY(group, half);
    const float topY = TournamentOpenLiveRules::TopRowY(half);
    m_helper->AddMove(opening, opened.button, 0, false, t.move, t.moveDelay, x, rowY, x, topY);
    m_helper->AddMove(closing, opened.button, 0, false, t.move, 0.0f, x, topY, x, rowY);
    // The straight line goes when the button starts to move, and the connectors, shown from time
    // 0, take its place. On closing it returns as the button arrives in its row.
    m_helper->AddHideAtEnd(opening, opened.line, t.moveDelay);
    m_helper->AddShowAtEnd(closing, opened.line, t.move);
    m_helper->AddRotation(opening, opened.arrow, 0, t.move, t.moveDelay, 180.0f, 0.0f);
    m_helper->AddRotation(closing, opened.arrow, 0, t.move, 0.0f, 0.0f, 180.0f);
    m_helper->AddShowAtEnd(opening, m_clips[side], t.moveDelay);
    m_helper->AddHideAtEnd(closing, m_clips[side], t.move);
    CBasePositionableObject *panel = m_qualifierPanels[group];
    m_helper->AddShowAtEnd(opening, panel, t.moveDelay);
    // The panel starts 208 above its place, where the clip's upper edge cuts it off, and so seems
    // to come out from under the button.
    m_helper->AddMove(opening, panel, 0, true, t.move, t.moveDelay, 0.0f, -OpenLiveLayout::kPanelSlide, 0.0f, 0.0f);
    m_helper->AddHideAtEnd(closing, panel, t.move);
    m_helper->AddMove(closing, panel, 0, false, t.move, 0.0f, 0.0f, 0.0f, 0.0f, -OpenLiveLayout::kPanelSlide);
    for (CColouredQuad *bar : m_connectors[side])
    {
        m_helper->AddShowAtEnd(opening, bar, 0.0f);
        m_helper->AddHideAtEnd(closing, bar, t.connectorsHidden);
    }
    m_helper->AddTextFadeOut(opening, m_qualifierTitles[side], 0, false, t.move, 0.0f);
    m_helper->AddTextFadeOut(opening, m_qualifierTimes[side], 0, false, t.move, 0.0f);
    // The titles wait 0.25 s, until the button has gone back to its row, and are fully visible at
    // 0.5 s.
    m_helper->AddTextFadeIn(closing, m_qualifierTitles[side], 0, false, t.move, t.move);
    m_helper->AddTextFadeIn(closing, m_qualifierTimes[side], 0, false, t.move, t.move);
    return true;
}

void CTournamentOpenSubScreen_LiveArea::HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &stop)
{
    (void)stop;
    // Group ids are counted separately for each sub-screen's helper, so the helper is compared
    // first: the same number from another one would mean a different animation.
    if (event == nullptr || !m_helper || event->m_helper != m_helper.get())
        return;
    for (std::uint32_t side = 0; side < 2; ++side)
        if (m_closingIds[side] >= 0 && event->m_group == m_closingIds[side])
            m_closeEnded[side] = true;
}

// Undoes what ToggleGroup did, once the closing has ended: the panel leaves the clip, and its
// buttons lose their delegate and are disabled. The transition groups are cleared by id before the
// ids go back to -1; after that the side can open a group again.
void CTournamentOpenSubScreen_LiveArea::FinishClosing(std::uint32_t side)
{
    m_closeEnded[side] = false;
    const std::int32_t group = m_openGroup[side];
    if (group >= 0 && static_cast<std::size_t>(group) < m_groups.size())
    {
        // Without a parent the panel is again one that DeleteBracket has to free by itself.
        if (m_clips[side] != nullptr && m_qualifierPanels[static_cast<std::size_t>(group)] != nullptr)
            m_clips[side]->RemoveChild(m_qualifierPanels[static_cast<std::size_t>(group)]);
        for (SOpenQualifierEntry &entry : m_qualifiers[static_cast<std::size_t>(group)])
            if (entry.button != nullptr)
            {
                entry.button->RemoveDelegate(this);
                entry.button->SetDisabled(true);
            }
    }
    m_helper->ClearGroup(m_openingIds[side]);
    m_helper->ClearGroup(m_closingIds[side]);
    m_openingIds[side] = m_closingIds[side] = -1;
    m_openGroup[side] = -1;
}

// Keeps the connectors and the clip of each open group level with its moving button, using the
// positions the buttons have at this point of Process. The group's index also picks its
// semi-final, whose button does not move.
void CTournamentOpenSubScreen_LiveArea::FollowGroupButtons()
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const std::int32_t group = m_openGroup[side];
        if (group < 0 || static_cast<std::size_t>(group) >= m_groups.size())
            continue;
        CSpriteButton *button = m_groups[static_cast<std::size_t>(group)].button;
        const std::size_t semi = static_cast<std::size_t>(group);
        if (button == nullptr || semi >= m_semiFinals.size() || m_semiFinals[semi].button == nullptr)
            continue;
        const float groupY = button->GetPosition().y;
        const float semiY = m_semiFinals[semi].button->GetPosition().y;
        const std::array<CColouredQuad *, 3> &bars = m_connectors[side];
        if (bars[0] != nullptr)
            bars[0]->SetPosition(bars[0]->GetPosition().x, groupY);
        if (bars[1] != nullptr)
            bars[1]->SetPosition(bars[1]->GetPosition().x, semiY);
        if (bars[2] != nullptr)
        {
            // The upright is centred between the two ends and longer by the thickness to close the
            // corners: groupY = -60 and semiY = 20 give a centre of -20 and a height of 83.
            bars[2]->SetPosition(bars[2]->GetPosition().x, (groupY + semiY) / 2.0f);
            bars[2]->SetSize(OpenLiveLayout::kBarThickness, std::fabs(groupY - semiY) + OpenLiveLayout::kBarThickness);
        }
        // The open qualifier panel hangs in the clip, so it moves with the button as well.
        if (m_clips[side] != nullptr)
            m_clips[side]->SetPosition(m_clips[side]->GetPosition().x, groupY);
    }
}
