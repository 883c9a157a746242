/*
 * Runs the battle card deck editor, either as a sub-screen of the main menu or embedded in a lobby
 * (lobbyMode). Init takes in the opener's data, copies the shown deck from the profile and builds
 * two object trees: m_root for the screen itself and m_topLayer for what lies over it. From then
 * on m_deckState decides what may happen: HandleInput passes touches to the buttons and lists,
 * HandleButton acts on a button's name, and Process advances timers, slides and the state.
 * Visibility and positions are derived again each frame in PlaceForState and ProcessSlides, so a
 * change of state is enough to move the screen. Leaving outside the lobby starts in TransitionOut
 * and ends in Leave once the animations have run, and Uninit deletes both trees and clears the raw
 * pointers into them.
 */
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Map.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

// A row is the collection's filter flag, the feature that ends the button's name, and the sprite
// name with a place for "on" or "off". The row order is the left to right order on the strip.
// BuildStrip names the second button "Filter_PopCamo", and HandleButton cuts the feature out of
// that name to find the row again, so the features must stay distinct. Both loops count to 5, so a
// row added here has to be added there too.
const CBattleCardDeckScreen::STargetFilter CBattleCardDeckScreen::kTargetFilters[5] = {
    {128, "PopLead", "lead_toggle_%s"},    {64, "PopCamo", "camo_toggle_%s"},
    {8192, "PopRegen", "regen_toggle_%s"}, {256, "PopBlack", "black_toggle_%s"},
    {2048, "PopVARO", "varo_toggle_%s"},
};

namespace
{
// Also decides the number of columns: BuildLayout fits as many whole cells as the width allows, so
// a logical width of 480 gives floor(480 / 95) = 5 columns.
constexpr float kCollectionCellWidth = 95.0f;
constexpr float kCollectionCellHeight = 135.0f;
constexpr float kSlotWidth = 32.0f;
constexpr float kSlotHeight = 50.0f;
constexpr float kDeckListY = 30.0f;
constexpr float kDeckRowY = 66.0f;
constexpr float kTabStep = 22.0f;
constexpr float kDeckTitleWidth = 46.0f;
constexpr float kButtonDelay = 0.21f;
// SetMode holds input for this long when editing starts in the lobby; Process turns kModeEdit into
// kStateIdle when the hold has run out.
constexpr float kEnterDelay = 0.4f;
// The least time spent in kStateSettling. A card still in flight makes it longer, because Process
// also waits for PlacementAnimating to end.
constexpr float kSettleSeconds = 0.2f;
constexpr std::uint8_t kDimAlpha = 170;
constexpr float kCountdownInset = 30.0f;
constexpr const char *kTowersScreen = "TowersShopScreen";
constexpr const char *kBurstLayout = "card_place_burst.json";
constexpr const char *kTowersLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kTowersLayout = "tower_button_round.json";
// The tower the shop centres on when opened from here.
constexpr const char *kTowersFocus = "RodaReraru";

// Makes a text in the deck font, centred vertically. The horizontal alignment decides which edge a
// later SetPosition refers to: left for "DECK", right for the average cost, so that text grows
// away from the fixed edge. The object has no parent yet; the caller hands it to a tree, which
// then holds it.
CTextObject *DeckText(CFontManager *fonts, const std::string &text, SPRITE_ALIGNMENT horizontal)
{
    auto *object = new CTextObject(NHudText::Font(fonts, CBattleCardDeckScreen::kFont), text);
    object->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
    return object;
}

// Fills the "%s" of a filter's sprite name: "camo_toggle_%s" with on set gives "camo_toggle_on".
std::string SpriteOf(const char *format, bool on)
{
    return LocFormat::FormatArguments(format, {std::string(on ? "on" : "off")});
}

// The pop of a lobby widget that stays in the lobby's tree, scaling it in place: a popper of the lobby itself,
// any other widget through its parts (a corner button's sliding group through its button), each about its own
// place and from the scale it had when the pop began. Holds no children; the widget is dropped before the lobby
// may delete it.
class CLobbyWidgetPop : public CPoppingObject
{
public:
    // Starts shown and with an empty part list, so applying a value moves nothing until
    // TakeBaseScale has listed the parts. ScaleParts is installed as the apply function, which is
    // what makes the pop scale the widget's parts in place of the pop object itself.
    CLobbyWidgetPop(CGameSystemPointers *bundle, CBasePositionableObject *widget)
        : CPoppingObject(bundle, ePoppingState_Shown, eTransition_BackOut, eTransition_QuadOut,
                         CBattleCardDeckScreen::kLobbyPopSeconds),
          m_widget(widget)
    {
        SetApply(&ScaleParts);
    }
    // The widget's parts as they are now (the lobby may have changed them since the last pop); a part seen
    // before keeps the size it had when first taken in sight.
    void TakeBaseScale()
    {
        // The old list is moved aside and m_parts starts empty, so parts that have left the widget
        // since the last pop are forgotten and a dropped widget ends with no parts at all.
        std::vector<SPart> before;
        before.swap(m_parts);
        if (m_widget == nullptr)
            return;
        // A part's present scale is its resting size only while the pop is fully shown. Halfway
        // through a pop a part of size 1.0 may stand at 0.5; taking that as its base would make
        // the next pop end at half size, so known parts then keep their earlier base.
        const bool inSight = GetState() == ePoppingState_Shown;
        const auto take = [&](CBasePositionableObject *part) {
            // Compares addresses only and does not follow the old pointers, since a part listed at
            // the last pop may have been deleted by now.
            const auto known = std::find_if(before.begin(), before.end(), [&](const SPart &p) { return p.object == part; });
            if (!inSight && known != before.end())
                m_parts.push_back(*known);
            // A popper of the lobby ends at its own size: full when shown, none when hidden.
            else if (const auto *popper = dynamic_cast<const CPoppingObject *>(part))
            {
                // The popper's own scale may be somewhere between its two ends at this moment, so
                // the base comes from its state and not from GetScale.
                const float full = popper->GetState() == ePoppingState_Hidden ? 0.0f : 1.0f;
                m_parts.push_back({part, CVec2(full, full)});
            }
            else
                m_parts.push_back({part, part->GetScale()});
        };
        // A popper or a widget without children is scaled as one piece. Otherwise its direct
        // children are scaled one by one, so that they shrink where they stand and do not slide
        // towards the widget's origin.
        if (dynamic_cast<CPoppingObject *>(m_widget) != nullptr || m_widget->GetChildren().empty())
            take(m_widget);
        else
            for (CBasePositionableObject &child : m_widget->GetChildren())
                take(&child);
    }
    // Must run before the widget is deleted, because both the pointer and the part list refer to
    // objects this pop does not own. Afterwards the pop can go on running: ScaleParts loops over
    // nothing and TakeBaseScale returns early.
    void DropWidget()
    {
        m_widget = nullptr;
        m_parts.clear();
    }

private:
    // One scaled object and its scale at a pop value of 1. The object belongs to the widget's own
    // tree.
    struct SPart
    {
        CBasePositionableObject *object;
        CVec2 base;
    };
    // Static because SetApply is given a plain function. The cast holds because the function is
    // installed in this class's constructor on the object itself. With a base of (0.8, 0.8) a
    // value of 0.5 sets the part to (0.4, 0.4), worked out from the base each time so that
    // rounding does not build up.
    static void ScaleParts(CPoppingObject *object, float value)
    {
        for (const SPart &part : static_cast<CLobbyWidgetPop *>(object)->m_parts)
            part.object->SetScale(part.base.x * value, part.base.y * value);
    }

    CBasePositionableObject *m_widget;
    // Until the first pop the widget's scale is the lobby's.
    std::vector<SPart> m_parts;
};
} // namespace

CBattleCardDeckScreen::CBattleCardDeckScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Also covers a screen destroyed without Uninit. After Uninit both roots are null, and what is
// left is to detach from the events and the store once more, so that neither keeps a pointer to
// this object.
CBattleCardDeckScreen::~CBattleCardDeckScreen()
{
    Subscribe(false);
    if (m_root)
        m_root->DeleteChildren();
    if (m_topLayer)
        m_topLayer->DeleteChildren();
}

// The remainder takes the sign of its left operand in C++, so -1 would stay -1. Adding the count
// and taking the remainder again brings it into 0 to kSortModes - 1: with 4 modes, stepping left
// from 0 gives (-1 + 4) % 4 = 3, and stepping right from 3 gives 0.
std::int32_t CBattleCardDeckScreen::WrapSortMode(std::int32_t mode)
{
    return ((mode % kSortModes) + kSortModes) % kSortModes;
}

// The mean over the cards that have a tower section, rounded down. Empty slots, unknown ids and
// cards without that section count neither in the sum nor in the divisor: towers of 200 and 325
// beside an empty slot give 525 / 2 = 262.
std::int32_t CBattleCardDeckScreen::AverageTowerCost(const std::vector<std::string> &deck, CBattleCardDataList *cards)
{
    if (cards == nullptr)
        return 0;
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const std::string &id : deck)
    {
        // HasInfo is asked first, so that an id the list does not know is skipped before GetInfo
        // is called with it.
        const SBattleCardInfo *card = id.empty() || !cards->HasInfo(id) ? nullptr : cards->GetInfo(id, false);
        const SBattleCardSection *tower =
            card != nullptr ? card->sections[CBattleCardDataList::kSection_Tower].get() : nullptr;
        if (tower == nullptr)
            continue;
        sum += tower->cost;
        ++count;
    }
    // A deck without towers gives 0 and avoids a division by zero; a sum below 1 gives 0 as well.
    return count == 0 || sum < 1 ? 0 : static_cast<std::int32_t>(sum / count);
}

// Copies the data but rebuilds nothing, so it has to come before BuildLayout to shape the screen.
// The countdown is rounded up: 4.2 seconds left shows as 5, and 0 appears only when no time is
// left.
void CBattleCardDeckScreen::SetScreenData(const SBattleCardDeckScreenData &data)
{
    m_deckData = data;
    m_countdown = static_cast<std::int32_t>(std::ceil(data.countdown));
}

// Enters a state and restarts its clock. Outside the lobby that is all, apart from the input hold.
// In the lobby it also hands the view over between the lobby's widgets and the editor's: kModeEdit
// opens the editor, and kModeLobby is the resting place after a collapse.
void CBattleCardDeckScreen::SetMode(std::int32_t mode)
{
    m_deckState = mode;
    m_stateTime = 0.0f;
    // The larger of the two is kept, so that a longer hold already running is not cut short.
    if (mode == kModeEdit)
        m_inputDelay = std::max(m_inputDelay, kEnterDelay);
    if (!m_deckData.lobbyMode)
        return;
    // The pops first: the lobby's widgets stay in sight while they pop out.
    if (mode == kModeEdit)
        PopLobbyGroups(true);
    ShowLobbyObjects(mode == kModeLobby);
    if (mode == kModeEdit)
    {
        // The shade lifts off the collection at once; the strip comes out from under the deck window once the
        // panel is up. The lobby's widgets pop out as Back and Bin pop in; sorting and filtering work.
        m_shadeSlide.Start(m_shadeSlide.Value(), 0.0f, 0.0f, kShadeSeconds);
        // Starts from the present value, so a slide reversed midway does not jump. The second
        // kPanelSeconds is the duration and the first the wait, which lets the panel arrive before
        // the strip moves.
        m_stripSlide.Start(m_stripSlide.Value(), kStripY, kPanelSeconds, kPanelSeconds);
        for (CBaseButton *button : m_stripButtons)
            button->SetDisabled(false);
    }
    else if (mode == kModeLobby)
    {
        // The values are set without a slide, so that the next opening starts from the fully
        // shaded and tucked-in look even when this state was reached without Collapse.
        m_shadeSlide.Snap(kShadeAlpha);
        m_stripSlide.Snap(kStripCollapsedY);
    }
}

// Starts the way back from editing to the collapsed window. The state is set directly and not
// through SetMode, because SetMode(kModeLobby) would snap the slides to their ends and bring the
// lobby's objects back at once. Process calls it after the slides have finished.
void CBattleCardDeckScreen::Collapse()
{
    ClearSelection();
    // The panel goes down, the strip back under the deck window and the shade over the collection; the lobby's
    // widgets come back when all has ended.
    m_deckState = kModeCollapsing;
    m_stateTime = 0.0f;
    m_shadeSlide.Start(m_shadeSlide.Value(), kShadeAlpha, 0.0f, kShadeSeconds);
    m_stripSlide.Start(m_stripSlide.Value(), kStripCollapsedY, 0.0f, kPanelSeconds);
    // Holds input for the panel's travel. Process also reads this hold, so the collapse cannot
    // count as finished sooner.
    m_inputDelay = std::max(m_inputDelay, kPanelSeconds);
    PopLobbyGroups(false);
    for (CBaseButton *button : m_stripButtons)
        button->SetDisabled(true);
}

// For a lobby that is moving on. The state set here also keeps HandleInput, Process and Draw away
// from the lobby's objects, whose pointers remain in m_deckData. Process does not call Leave for
// it in lobby mode, so ending the screen is up to the lobby.
void CBattleCardDeckScreen::BeginClosing()
{
    m_deckState = kModeClosing;
    // The lobby deletes its widgets as it moves on: the pops let go of them now.
    if (m_lobbyPops != nullptr)
        for (CPoppingObject *pop : m_lobbyPops->GetPoppers())
            static_cast<CLobbyWidgetPop *>(pop)->DropWidget();
}

// Builds two groups that work against each other: Back and Bin start hidden, the lobby's widgets
// start shown. It needs the finished buttons, so BuildLayout calls it after they have been made.
// Without lobby mode both groups stay null, and the code that uses them checks for that.
void CBattleCardDeckScreen::BuildLobbyPops()
{
    if (!m_deckData.lobbyMode || m_root == nullptr)
        return;
    m_backBinPops = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                               eTransition_BackOut, eTransition_QuadOut, kLobbyPopStep,
                                               kLobbyPopSeconds);
    m_root->AddChild(m_backBinPops);
    if (m_backButton != nullptr)
    {
        m_backBinPops->AddPoppingChild(m_backButton);
        // Being added to the group may give the button a popper as its parent. If so, that popper
        // is what has to be moved from now on, which BackCarrier takes care of.
        m_backPop = dynamic_cast<CPoppingObject *>(m_backButton->GetParent());
    }
    if (m_binButton != nullptr)
        m_backBinPops->AddPoppingChild(static_cast<CSprite *>(m_binButton));
    m_lobbyPops = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Shown,
                                             eTransition_BackOut, eTransition_QuadOut, kLobbyPopStep, kLobbyPopSeconds);
    m_root->AddChild(m_lobbyPops);
    for (CBasePositionableObject *object : m_deckData.lobbyObjects)
    {
        if (object == nullptr)
            continue;
        // The pop hangs in m_root, which advances and deletes it, while the widget stays where it
        // is in the lobby's tree. The group merely decides when the pop runs.
        auto *pop = new CLobbyWidgetPop(m_pSystemPointers, object);
        m_root->AddChild(pop);
        m_lobbyPops->AddChildPopper(pop);
    }
}

// The group that goes starts at once and the other comes in kLobbyPopSeconds later, so the two do
// not overlap at their start. Opening sends the lobby's widgets out and Back and Bin in;
// collapsing does the reverse.
void CBattleCardDeckScreen::PopLobbyGroups(bool editing)
{
    if (m_lobbyPops != nullptr)
    {
        // The sizes are taken before PopOut or PopIn, because afterwards the pop is no longer in
        // its shown state and the parts' scales are no longer their resting sizes.
        for (CPoppingObject *pop : m_lobbyPops->GetPoppers())
            static_cast<CLobbyWidgetPop *>(pop)->TakeBaseScale();
        if (editing)
            m_lobbyPops->PopOut(0.0f);
        else
            m_lobbyPops->PopIn(kLobbyPopSeconds);
    }
    if (m_backBinPops != nullptr)
    {
        if (editing)
            m_backBinPops->PopIn(kLobbyPopSeconds);
        else
            m_backBinPops->PopOut(0.0f);
    }
}

// The object to move when Back slides: its popper if it has one, else the button. May be null when
// there is no button.
CBasePositionableObject *CBattleCardDeckScreen::BackCarrier() const
{
    return m_backPop != nullptr ? static_cast<CBasePositionableObject *>(m_backPop) : m_backButton;
}

// The flag is stored even before the screen is built, and BuildDeckWindow and RefreshTabs read it
// later. Once built, RefreshTabs hides the tabs and the add button at once.
void CBattleCardDeckScreen::HideDeckTabs()
{
    m_deckData.showDeckTabs = false;
    if (m_deckTitle != nullptr)
        m_deckTitle->SetShown(false);
    if (m_built)
        RefreshTabs();
}

// Hides the lobby's objects and disables their buttons, or gives them back as they were. Hiding is
// repeated every frame while m_lobbyObjectsHidden is set, so it must cope with being called again;
// giving back works from the record made by the first hiding call.
void CBattleCardDeckScreen::ShowLobbyObjects(bool shown)
{
    if (shown)
    {
        // Returns the recorded state and not simply "shown" and "enabled": a button the lobby had
        // disabled stays disabled.
        for (const SHiddenLobbyObject &hidden : m_hiddenLobbyObjects)
        {
            hidden.object->SetShown(hidden.shown);
            for (const auto &[button, disabled] : hidden.buttons)
                button->SetDisabled(disabled);
        }
        m_hiddenLobbyObjects.clear();
        m_lobbyObjectsHidden = false;
        return;
    }
    // Kept hidden every frame: the lobby pops its holders in while the player is not ready.
    const bool first = !m_lobbyObjectsHidden;
    // The record is made on the first call alone. A later call would find the objects already
    // hidden and disabled and would record that as their own state, and they would then never come
    // back.
    m_lobbyObjectsHidden = true;
    for (std::size_t i = 0; i < m_deckData.lobbyObjects.size(); ++i)
    {
        CBasePositionableObject *object = m_deckData.lobbyObjects[i];
        if (object == nullptr)
            continue;
        // Lists the object and all its descendants. The vector grows while it is walked, so the
        // loop uses an index and reads the size anew; an iterator would be invalidated by
        // push_back.
        std::vector<CBasePositionableObject *> tree = {object};
        std::vector<std::pair<CBaseButton *, bool>> buttons;
        for (std::size_t at = 0; at < tree.size(); ++at)
        {
            if (auto *button = dynamic_cast<CBaseButton *>(tree[at]))
                buttons.emplace_back(button, button->IsDisabled());
            for (CBasePositionableObject &child : tree[at]->GetChildren())
                tree.push_back(&child);
        }
        if (first)
            m_hiddenLobbyObjects.push_back({object, object->IsShown(), buttons});
        // Seen while they pop out; hidden once they have.
        const bool poppingOut = m_lobbyPops != nullptr && m_lobbyPops->GetState() == ePoppingState_PoppingOut;
        if (!poppingOut)
            object->SetShown(false);
        // The buttons are disabled even while their widgets are still seen popping out, so a touch
        // during the pop does not reach the lobby.
        for (const auto &entry : buttons)
            entry.first->SetDisabled(true);
    }
}

// Negative values are ignored and leave the last number standing. Before the text exists the value
// is just stored, and BuildLayout shows it later.
void CBattleCardDeckScreen::SetCountdown(std::int32_t seconds)
{
    if (seconds < 0)
        return;
    m_countdown = seconds;
    if (m_countdownText)
        m_countdownText->SetText(LocFormat::FormatArguments("%d", {seconds}));
}

// Shows the given cards in place of a profile deck. kNoDeckIndex marks that no profile deck is on
// display, so no tab is lit and switching or emptying decks is refused. The selection is cleared
// before the slots are rebuilt, because it refers to items of the old ones. Nothing is written to
// the profile.
void CBattleCardDeckScreen::SetForcedDeck(const std::vector<std::string> &cards)
{
    m_matchDeck = cards;
    m_shownDeck = kNoDeckIndex;
    m_shownCards = cards;
    ClearSelection();
    if (m_built)
    {
        FillDeckSlots();
        RefreshTabs();
    }
}

// The order matters: the opener's data first, since the layout depends on lobbyMode; then the
// assets and the profile's deck, which the layout shows; then the layout itself; and last the
// state and the entering slides, which move the finished objects.
void CBattleCardDeckScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    if (const auto *deckData = dynamic_cast<const SBattleCardDeckScreenData *>(data))
        SetScreenData(*deckData);
    for (const char *sheet : {kSheet, "power_cards", "in_game_hud", "lobby_screen", "shared_sheet", "map_preview_thumbs"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kFont, "verodizu_60_yellow", MenuSubScreenParts::kLabelFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    if (GetAssetBag() != nullptr)
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());
    // The locked cards' colouring (loaded at start-up too).
    LoadColourizeShaders();

    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
    {
        // Copied before ValidateDecks, so a deck altered by the validation also differs from its
        // copy and is reported by Uninit.
        m_decksAtOpen.clear();
        for (std::size_t deck = 0; deck < profile->GetNumDecks(); ++deck)
            m_decksAtOpen.push_back(profile->GetDeck(static_cast<std::int32_t>(deck)));
        profile->ValidateDecks();
        if (!m_deckData.lobbyMode)
            profile->SetOfferSeenInitial("VeteranCardUpdate", true);
        m_shownDeck = static_cast<std::int32_t>(profile->GetCurrentDeckIndex());
        m_shownCards = profile->GetDeck(m_shownDeck);
    }
    // The menu's currency overlay would cover the deck window.
    if (!m_deckData.lobbyMode && m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false));
    BuildLayout();
    // Comes after the layout, so the first event or store call finds the objects it works on.
    Subscribe(true);
    m_built = true;
    // Set before StartEntering, because DeckPanelTarget reads the state to decide where the panel
    // comes to rest.
    m_deckState = m_deckData.lobbyMode ? kModeLobby : kStateEntering;
    StartEntering(false);
}

// Builds the screen in its resting form. Children added later lie over earlier ones, so the order
// of the AddChild calls is the order in depth: backdrop, collection, shade, deck panel, lobby bar,
// Back. The collection has to exist before the strip and the deck window, since BuildStrip reads
// its sort mode and FillDeckSlots marks the deck's cards in it.
void CBattleCardDeckScreen::BuildLayout()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Both roots belong to their unique_ptr, hence SetOwnedByTree(false), and their children are
    // deleted explicitly in Uninit or the destructor.
    m_root = std::make_unique<CBasePositionableObject>();
    m_root->SetOwnedByTree(false);
    m_topLayer = std::make_unique<CBasePositionableObject>();
    m_topLayer->SetOwnedByTree(false);
    m_backdrop = new CColouredQuad(0.0f, 0.0f, width, height);
    m_backdrop->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_backdrop->SetColourRGBA(22, 6, 36, 255, CColouredQuad::kAllCorners);
    m_root->AddChild(m_backdrop);

    // The collection: full cards of every card the player has or may unlock, the shown deck's cards marked.
    m_collection = new CBattleCardCollectionDisplay(m_pSystemPointers, m_shownCards, width * 0.5f, kCollectionTop,
                                                    width, height - kCollectionTop);
    m_collection->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_collection->m_cellWidth = kCollectionCellWidth;
    m_collection->m_cellHeight = kCollectionCellHeight;
    // Whole columns only, and at least one on a very narrow screen: a width of 480 gives 5, a
    // width of 90 gives 1 where floor alone would give 0.
    m_collection->m_columns = std::max(1, static_cast<int>(std::floor(width / kCollectionCellWidth)));
    m_collection->m_spotlightEnabled = !m_deckData.lobbyMode;
    m_collection->m_lockOverlaysEnabled = !m_deckData.lobbyMode;
    m_root->AddChild(m_collection);
    // In the lobby, the shade over the collection while the deck window opens or collapses.
    m_collectionShade = new CColouredQuad(0.0f, 0.0f, width, height);
    m_collectionShade->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_collectionShade->SetColourRGBA(50, 0, 50, 0, CColouredQuad::kAllCorners);
    m_collectionShade->SetShown(false);
    m_root->AddChild(m_collectionShade);
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (cards != nullptr)
    {
        const QXManager *web = QXManager::Instance();
        // Without a synchronised server time no spotlight card is revealed here; the device's own
        // clock is not used in its place.
        if (web != nullptr && web->IsServerTimeSynced())
        {
            // Clamped at 0 before the cast, because a negative time turned into an unsigned one
            // would become a huge value, later than any start time.
            cards->RevealStartedSpotlightCards(static_cast<std::uint64_t>(std::max<std::int64_t>(0, web->GetServerTime())));
            m_collection->UpdateUpcomingSpotlightCard();
            m_collection->UpdateSpotlightCard();
        }
        // The same three conditions as the total in UpdateCollectionCount: visible, in the
        // spotlight, or unlockable by this profile. Change both together, or the number on the
        // strip no longer matches the cards on show.
        for (std::uint32_t i = 0; i < cards->GetCount(); ++i)
        {
            const SBattleCardInfo *card = cards->RecordAt(i);
            if (card != nullptr && (cards->IsVisible(card) || cards->IsSpotlightCard(card) ||
                                    (profile != nullptr && profile->MeetsCardUnlockRequirements(*card))))
                m_collection->AddCard(card, false);
        }
    }
    // The cards were added one by one without sorting or laying out in between; this single pass
    // does it for all of them.
    m_collection->Refilter(false);
    auto scroller = boost::shared_ptr<CUIListController_Scroller>(
        new CUIListController_Scroller(m_pSystemPointers, false, true));
    scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 40.0f);
    // Only a mostly vertical move scrolls: a sideways one picks a card up.
    scroller->m_dragAxis = CVec2(0.0f, 1.0f);
    scroller->m_maxDragAngle = 45.0f;
    // A borrowed pointer. The collection shares ownership of the controller, so m_scroller is good
    // for as long as the collection is, and Uninit clears it with the rest.
    m_scroller = scroller.get();
    m_collection->AddController(scroller);
    auto collectionClick =
        boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(m_pSystemPointers, true, 10.0f));
    collectionClick->AddListener(this);
    m_collection->AddController(collectionClick);

    // The deck panel covers the band above the collection.
    m_deckRoot = new CBasePositionableObject();
    m_root->AddChild(m_deckRoot);
    m_deckBand = new CColouredQuad(0.0f, 0.0f, width, kCoveredBand);
    m_deckBand->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_deckBand->SetColourRGBA(40, 8, 52, 255, CColouredQuad::kAllCorners);
    m_deckRoot->AddChild(m_deckBand);
    // The strip lies under the deck window: in the lobby it slides out from under it.
    BuildStrip(width);
    BuildDeckWindow(width);
    // Only the slides' values are set here. The strip and the shade follow when ProcessSlides next
    // writes them, which StartEntering does before the first frame.
    m_stripSlide.Snap(m_deckData.lobbyMode ? kStripCollapsedY : kStripY);
    m_shadeSlide.Snap(m_deckData.lobbyMode ? kShadeAlpha : 0.0f);

    // The lobby bar lies under Back.
    if (m_deckData.lobbyMode)
        BuildLobbyBar(width, height);
    CTextObject *backLabel = nullptr;
    m_backButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_root.get(),
                                                  "Back", "BACK", MenuSubScreenParts::kBackButton, true, 0.0f, 0.0f,
                                                  std::string(), backLabel);
    if (m_backButton != nullptr)
    {
        AddButton(m_backButton);
        // Back has no use while the deck window is collapsed; PlaceForState enables it as soon as
        // the deck is being edited.
        if (m_deckData.lobbyMode)
            m_backButton->SetDisabled(true);
    }
    // The way to the tower shop, in the bottom-right corner; the lobby has none.
    if (!m_deckData.lobbyMode)
    {
        m_towersButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kTowersLayoutFolder, kTowersLayout,
                                                        "Towers", this);
        m_towersButton->SetScale(kTowersButtonScale, kTowersButtonScale);
        m_root->AddChild(m_towersButton);
        AddButton(m_towersButton);
    }

    m_dimCollection = new CColouredQuad(0.0f, 0.0f, width, height);
    m_dimCollection->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_dimCollection->SetColourRGBA(50, 0, 50, kDimAlpha, CColouredQuad::kAllCorners);
    m_dimCollection->SetShown(false);
    // Goes into m_topLayer because Draw renders that tree after m_root and after the lobby's
    // widgets, so the shade covers them all.
    m_topLayer->AddChild(m_dimCollection);
    m_busy = MakeStoreBusyOverlay(m_pTextureManager, width, height);
    m_busy->SetPosition(width * 0.5f, height * 0.5f);
    m_topLayer->AddChild(m_busy);
    // The burst is optional. Without a texture manager or its layout m_burst stays null, and the
    // code that plays it does nothing.
    if (SCompoundSprite *burst =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kBurstLayout) : nullptr)
    {
        m_burst = new CCompoundSprite(CVec2(), burst, nullptr);
        m_burst->SetShown(false);
        m_topLayer->AddChild(m_burst);
    }
    m_hintText = DeckText(m_pFontManager, "Tap slot in deck\n to replace card", SPRITE_ALIGNMENT_CENTRE);
    m_hintText->SetShown(false);
    m_topLayer->AddChild(m_hintText);
    RegisterText("hint", m_hintText);

    // After all buttons exist, and before the anchors are taken: the pops may give Back a new
    // parent.
    BuildLobbyPops();
    AnchorCornerButtons();
    if (m_deckData.lobbyMode)
    {
        // Belongs to no tree. Draw renders it by itself as the last thing, so neither the cards
        // nor the top layer's shade can cover the countdown.
        m_countdownText = std::make_unique<CTextObject>(NHudText::Font(m_pFontManager, "verodizu_60_yellow"),
                                                        std::string());
        m_countdownText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_countdownText->SetPosition(CVec2(width * 0.5f, height * 0.5f + 40.0f));
        RegisterText(kCountdownTextName, m_countdownText.get());
        SetCountdown(m_countdown);
    }
    UpdateCollectionCount();
    UpdateScroller();
    PlaceForState();
    if (m_lobbyObjectsHidden && m_deckState != kModeClosing && m_deckState != kStateGone)
        ShowLobbyObjects(false);
}

// Derives what is seen and what can be pressed from the state and the slides alone. Process calls
// it last in the frame, so other code may simply change m_deckState. A visibility set elsewhere on
// the parts handled here lasts until the next call.
void CBattleCardDeckScreen::PlaceForState()
{
    // Collapsed in the lobby: the deck window alone, under the lobby's players.
    const bool collapsed = m_deckData.lobbyMode && m_deckState == kModeLobby;
    for (CBasePositionableObject *part : {static_cast<CBasePositionableObject *>(m_backdrop),
                                          static_cast<CBasePositionableObject *>(m_collection),
                                          static_cast<CBasePositionableObject *>(m_strip),
                                          static_cast<CBasePositionableObject *>(m_deckBand)})
        if (part != nullptr)
            part->SetShown(!collapsed);
    // The countdown under the collapsed deck window; while the deck is edited, in the corner the collection leaves
    // free, off the cards.
    if (m_countdownText)
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->logicalWidth);
        const float height = static_cast<float>(metrics->logicalHeight);
        // The bar's y is 0 in place and the screen height when it is down, and adding it makes the
        // countdown ride with the bar. On a 320 high screen with an inset of 30 it stands at 290
        // with the bar up and at 610, out of sight, with the bar down.
        const float bar = m_lobbyBar != nullptr ? m_lobbyBar->GetPosition().y : 0.0f;
        m_countdownText->SetPosition(collapsed ? CVec2(width * 0.5f, height * 0.5f + 40.0f)
                                               : CVec2(width - kCountdownInset, height - kCountdownInset + bar));
    }
    // Below 1 the value would become an alpha of 0 when cut to a whole number, so the quad is not
    // drawn at all.
    if (m_collectionShade != nullptr)
        m_collectionShade->SetShown(!collapsed && m_shadeSlide.Value() >= 1.0f);
    // Lobby mode: Back and Bin are seen while their pop shows them and act only while the deck is edited.
    if (m_deckData.lobbyMode)
    {
        // Visible and usable are decided apart: the buttons may be seen while they pop out during
        // a collapse, but they no longer react then.
        const bool editing = !collapsed && m_deckState != kModeCollapsing && m_deckState != kModeClosing &&
                             m_deckState != kStateGone;
        const bool seen = m_backBinPops != nullptr && m_backBinPops->GetState() != ePoppingState_Hidden;
        if (m_backButton != nullptr)
        {
            m_backButton->SetShown(seen);
            m_backButton->SetDisabled(!editing);
        }
        if (m_binButton != nullptr)
        {
            // A forced deck belongs to no profile slot, so there is nothing to bin, whatever the
            // pop shows.
            if (ForcedDeckShown())
                m_binButton->SetInvisibleAndDisabled();
            else
            {
                static_cast<CSprite *>(m_binButton)->SetShown(seen);
                m_binButton->SetDisabled(!editing);
            }
        }
    }
}

// Makes a button that reports its clicks to this screen, and enters it twice: in the parent's
// tree, which draws and deletes it, and in the screen's button list, which ProcessButtons works
// through. Uninit therefore takes it off the list before the tree goes. The sprite info is null
// without a texture manager.
CSpriteButton *CBattleCardDeckScreen::MakeSpriteButton(CBasePositionableObject *parent, const std::string &name,
                                                      const std::string &sheet, const std::string &sprite, float x,
                                                      float y)
{
    SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, sprite) : nullptr;
    auto *button = new CSpriteButton(m_pInput, name, info, false, x, y);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    parent->AddChild(static_cast<CSprite *>(button));
    AddButton(button);
    return button;
}

// Builds the window with its slots, the deck tabs, the average cost and Bin. Positions are
// relative to the window, which sits at the middle of the screen's width. The tabs and buttons are
// made with a neutral sprite; RefreshTabs at the end gives them their final look.
void CBattleCardDeckScreen::BuildDeckWindow(float width)
{
    auto *window = new CCompoundSprite(
        CVec2(width * 0.5f, 0.0f),
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "cb_ui_deck_window.json") : nullptr,
        nullptr);
    m_deckRoot->AddChild(window);
    // Exactly as wide as the slots together, so they fill one row.
    m_deckList = new CUIList(m_pSystemPointers, 0.0f, kDeckListY, kSlotWidth * CPlayerProfileV1::kDeckSlots,
                             kSlotHeight);
    m_deckList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_deckList->m_cellWidth = kSlotWidth;
    m_deckList->m_cellHeight = kSlotHeight;
    window->AddChild(m_deckList);
    auto click = boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(m_pSystemPointers, false, 10.0f));
    click->AddListener(this);
    m_deckList->AddController(click);
    FillDeckSlots();

    m_deckTitle = DeckText(m_pFontManager, "DECK", SPRITE_ALIGNMENT_LEFT);
    m_deckTitle->SetPosition(-250.0f, kDeckRowY);
    window->AddChild(m_deckTitle);
    m_deckTitle->SetShown(m_deckData.showDeckTabs);
    // Comes to -250 + 46 + 16.5 = -187.5. With a step of 22 the third tab lies at -187.5 + 44 =
    // -143.5.
    const float tabsFrom = -250.0f + kDeckTitleWidth + 16.5f;
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(CPlayerProfileV1::kMaxDecks); ++n)
    {
        // The name counts from 0 and the label from 1: "ChangeDeck 2" carries a 3. HandleButton
        // forms the same name to find the deck, so the two formats must stay alike. A tab is made
        // for every possible deck, so a deck bought later needs no new button.
        CSpriteButton *tab = MakeSpriteButton(window, LocFormat::FormatArguments("ChangeDeck %i", {n}), kSheet,
                                              "deck_no_box_off", tabsFrom + kTabStep * static_cast<float>(n), kDeckRowY);
        CTextObject *label = DeckText(m_pFontManager, LocFormat::FormatArguments("%i", {n + 1}), SPRITE_ALIGNMENT_CENTRE);
        tab->CSprite::AddChild(label);
        m_tabs.push_back(tab);
    }
    if (!m_deckData.lobbyMode)
    {
        // The place of the first tab is provisional; RefreshTabs moves the button behind the last
        // owned deck.
        m_addDeckButton = MakeSpriteButton(window, "AddDeck", kSheet, "deck_no_box_off", tabsFrom, kDeckRowY);
        if (SSpriteInfo *plus = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "plus_icon")
                                                              : nullptr)
            m_addDeckButton->CSprite::AddChild(new CSprite(plus));
    }
    m_averageText = DeckText(m_pFontManager, std::string(), SPRITE_ALIGNMENT_RIGHT);
    m_averageText->SetPosition(200.0f, kDeckRowY);
    window->AddChild(m_averageText);
    RegisterText("averageCost", m_averageText);
    m_binButton = MakeSpriteButton(window, "Bin", kSheet, "deck_no_box_off", 225.0f, kDeckRowY);
    RefreshTabs();
    UpdateAverageCost();
}

// Builds the bar with the card count, the sort arrows and the target filters. It needs
// m_collection, whose sort mode it shows from the start. The arrows and filters are also gathered
// in m_stripButtons, so the lobby can switch them all on or off together.
void CBattleCardDeckScreen::BuildStrip(float width)
{
    auto *strip = new CCompoundSprite(
        CVec2(width * 0.5f, kStripY),
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "card_collection_strip.json")
                                     : nullptr,
        nullptr);
    m_strip = strip;
    m_deckRoot->AddChild(strip);
    m_countText = DeckText(m_pFontManager, std::string(), SPRITE_ALIGNMENT_CENTRE);
    m_countText->SetPosition(-225.0f, 0.0f);
    strip->AddChild(m_countText);
    RegisterText("collectionCount", m_countText);
    CTextObject *sortBy = DeckText(m_pFontManager, "SORT BY:", SPRITE_ALIGNMENT_CENTRE);
    sortBy->SetPosition(-118.0f, 0.0f);
    strip->AddChild(sortBy);
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    m_sortText = DeckText(m_pFontManager,
                          cards != nullptr ? cards->FlagToString(CBattleCardDataList::kTable_CardSort,
                                                                 static_cast<std::uint64_t>(m_collection->GetSortMode()))
                                           : std::string(),
                          SPRITE_ALIGNMENT_CENTRE);
    m_sortText->SetPosition(5.0f, 0.0f);
    strip->AddChild(m_sortText);
    RegisterText("sortMode", m_sortText);
    CSpriteButton *left = MakeSpriteButton(strip, "Sort_Left", kSheet, "sort_arrow", -45.0f, 0.0f);
    CSpriteButton *right = MakeSpriteButton(strip, "Sort_Right", kSheet, "sort_arrow", 55.0f, 0.0f);
    // The left arrow's sprite, mirrored.
    right->CSprite::SetScaleX(-1.0f);
    m_stripButtons = {left, right};
    CTextObject *targets = DeckText(m_pFontManager, "TARGETS:", SPRITE_ALIGNMENT_CENTRE);
    targets->SetPosition(125.0f, 0.0f);
    strip->AddChild(targets);
    // The buttons stand at x = 185, 205, 225, 245 and 265. All show their "off" sprite, matching a
    // collection on which no filter has been set yet.
    for (std::size_t i = 0; i < 5; ++i)
    {
        const STargetFilter &filter = kTargetFilters[i];
        CSpriteButton *button =
            MakeSpriteButton(strip, LocFormat::FormatArguments("Filter_%s", {std::string(filter.feature)}), kSheet,
                             SpriteOf(filter.sprite, false), 185.0f + 20.0f * static_cast<float>(i), 0.0f);
        m_filterButtons.push_back(button);
        m_stripButtons.push_back(button);
    }
    // Collapsed, the strip is tucked under the deck window. SetMode(kModeEdit) enables the
    // buttons, and Collapse disables them again.
    if (m_deckData.lobbyMode)
        for (CBaseButton *button : m_stripButtons)
            button->SetDisabled(true);
}

// Rebuilds every slot of the deck window from m_shownCards, then the average cost and the marks in
// the collection, which depend on the same cards. Does nothing before the list exists. Call it
// after each change of m_shownCards that should be seen in full.
void CBattleCardDeckScreen::FillDeckSlots()
{
    if (m_deckList == nullptr)
        return;
    // The pressed and hovered items, the preview and a running fade may refer to items that
    // ClearItems is about to delete, so they are let go first.
    m_pressedItem = nullptr;
    m_hoveredItem = nullptr;
    EndPreview();
    EndSlotFade();
    m_deckList->ClearItems(true);
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    CTransitions *transitions = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTransitions : nullptr;
    for (std::size_t slot = 0; slot < CPlayerProfileV1::kDeckSlots; ++slot)
    {
        // A deck shorter than the number of slots is treated as if the rest were empty, and an id
        // the card list does not know leaves its slot empty too.
        const std::string id = slot < m_shownCards.size() ? m_shownCards[slot] : std::string();
        const SBattleCardInfo *card = !id.empty() && cards != nullptr && cards->HasInfo(id) ? cards->GetInfo(id, false)
                                                                                          : nullptr;
        auto *background = new CCompoundSprite(
            CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "mini_empty_slot.json")
                                                  : nullptr,
            nullptr);
        // A null display leaves the bare slot. With lockedPlaceholders set, an empty slot gets a
        // display without a card, for which there is no card to ask for a type, so the split type
        // is used.
        CBattleCardDisplayItem *display = nullptr;
        if (card != nullptr || m_deckData.lockedPlaceholders)
            display = new CBattleCardDisplayItem(m_pSystemPointers, card,
                                                 card != nullptr ? CBattleCardDisplayItem::DisplayTypeOf(*card)
                                                                 : eBattleCardDisplay_Split,
                                                 eBattleCardDisplaySize_Mini, false, m_deckData.lockedPlaceholders);
        m_deckList->AddItem(new CBattleCardListItem(background, display, transitions, kSlotWidth, kSlotHeight));
    }
    m_deckList->Relayout();
    UpdateAverageCost();
    if (m_collection != nullptr)
        m_collection->SetMarkedCards(m_shownCards);
}

// Brings the tabs, the add button and Bin in line with the decks owned and the one shown. Without
// a profile the count is 0 and all tabs are hidden. It changes no deck, so it may be called
// whenever one of these may have changed.
void CBattleCardDeckScreen::RefreshTabs()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::int32_t owned = profile != nullptr ? static_cast<std::int32_t>(profile->GetNumDecks()) : 0;
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(m_tabs.size()); ++n)
    {
        CSpriteButton *tab = m_tabs[static_cast<std::size_t>(n)];
        if (!m_deckData.showDeckTabs || n >= owned)
        {
            tab->SetInvisibleAndDisabled();
            continue;
        }
        tab->SetVisibleAndEnabled();
        tab->SetSpriteInfo(m_pTextureManager != nullptr
                               ? m_pTextureManager->GetSpriteInfoPtr(kSheet, n == m_shownDeck ? "deck_no_box_on"
                                                                                              : "deck_no_box_off")
                               : nullptr,
                           true);
    }
    if (m_addDeckButton != nullptr)
    {
        if (!m_deckData.showDeckTabs || owned >= static_cast<std::int32_t>(CPlayerProfileV1::kMaxDecks) || m_tabs.empty())
            m_addDeckButton->SetInvisibleAndDisabled();
        else
        {
            m_addDeckButton->SetVisibleAndEnabled();
            // Right behind the last owned tab: with 3 decks it lies 3 * 22 = 66 to the right of
            // the first tab, where the fourth would be.
            m_addDeckButton->CSprite::SetPosition(m_tabs.front()->CSprite::GetPosition().x + kTabStep * owned,
                                                  kDeckRowY);
        }
    }
    if (m_binButton != nullptr)
    {
        // In the lobby its pop and the state show it (PlaceForState); a forced deck has none.
        if (ForcedDeckShown())
            m_binButton->SetInvisibleAndDisabled();
        else if (!m_deckData.lobbyMode)
            m_binButton->SetVisibleAndEnabled();
        // The icon is a child of the button, so the old one is deleted first; otherwise the icons
        // would pile up with each refresh.
        m_binButton->CSprite::DeleteChildren();
        // The first deck is refilled with the starting cards, the others are emptied (see
        // EmptyShownDeck), and the icon says which.
        const char *icon = m_shownDeck == 0 ? "reset_deck_icon" : "bin_deck_icon";
        if (SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, icon) : nullptr)
            m_binButton->CSprite::AddChild(new CSprite(info));
    }
}

// Counts the cards whose unlock requirements the profile meets against the cards the collection
// offers. With 6 cards met and 2 more merely visible it reads "COLLECTION: 6/8".
void CBattleCardDeckScreen::UpdateCollectionCount()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    if (profile == nullptr || cards == nullptr || m_countText == nullptr)
        return;
    std::int32_t met = 0;
    std::int32_t shown = 0;
    for (std::uint32_t i = 0; i < cards->GetCount(); ++i)
    {
        const SBattleCardInfo *card = cards->RecordAt(i);
        if (card == nullptr)
            continue;
        const bool meets = profile->MeetsCardUnlockRequirements(*card);
        met += meets ? 1 : 0;
        // The condition joins all three tests before the choice of 1 or 0. A card that is met is
        // counted here as well, so the second number is never below the first.
        shown += meets || cards->IsSpotlightCard(card) || cards->IsVisible(card) ? 1 : 0;
    }
    if (met == m_lastCollectionCount)
        return;
    m_lastCollectionCount = met;
    m_countText->SetText(LocFormat::FormatArguments("COLLECTION: %i/%i", {met, shown}));
}

void CBattleCardDeckScreen::UpdateAverageCost()
{
    // The text may not exist yet: FillDeckSlots runs early in BuildDeckWindow, which calls this
    // again once the text has been made.
    if (m_averageText == nullptr)
        return;
    const std::int32_t average =
        AverageTowerCost(m_shownCards, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr);
    m_averageText->SetText(LocFormat::FormatArguments("AVERAGE TOWER COST: $%i", {average}));
}

// Decides each frame whether the collection may scroll. When all cards fit, the offset is reset
// too, so that a filter that shortens the list does not leave it scrolled out of sight.
void CBattleCardDeckScreen::UpdateScroller()
{
    if (m_scroller == nullptr || m_collection == nullptr)
        return;
    const float room = static_cast<float>(GetScreenMetrics()->logicalHeight) - kCollectionTop;
    if (m_collection->GetContentSize().y <= room)
    {
        m_scroller->SetOffset(0.0f, 0.0f);
        m_scroller->SetEnabled(false);
        return;
    }
    // Scrolling stops while a card is dragged. With a card selected it works only if that card
    // lies in the deck, since the replacement is then looked for in the collection.
    m_scroller->SetEnabled(m_dragCopy == nullptr &&
                           (m_deckState == kStateIdle ||
                            (m_deckState == kStateSelected && m_selectionList == m_deckList)));
}

void CBattleCardDeckScreen::Save()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->MarkDirty();
    // A save refused within the same second stays dirty; the frame's save retries it.
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

// Takes the screen apart in order: events and store, registered texts, the button list, the
// pointers into the trees, and then the trees themselves. Last, the changed decks are reported,
// which needs just the profile and the copies in m_decksAtOpen.
void CBattleCardDeckScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    Subscribe(false);
    m_busy = nullptr;
    m_addDeckButton = nullptr;
    m_binButton = nullptr;
    // The names are given up before the text objects behind them are deleted.
    for (const char *name : {kCountdownTextName, "hint", "averageCost", "collectionCount", "sortMode"})
        UnregisterText(name);
    // Walks a copy, because RemoveButton changes the list that GetButtons refers to.
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    m_selected = nullptr;
    m_highlight = nullptr;
    m_flying = nullptr;
    m_fadingHighlight = nullptr;
    m_highlightSwapCard = nullptr;
    m_infoButton = nullptr;
    m_preview = nullptr;
    m_dragCopy = nullptr;
    m_dragItem = nullptr;
    m_dragList = nullptr;
    m_pressedItem = nullptr;
    m_hoveredItem = nullptr;
    if (m_root)
        m_root->DeleteChildren();
    if (m_topLayer)
        m_topLayer->DeleteChildren();
    m_root.reset();
    m_topLayer.reset();
    m_countdownText.reset();
    m_collection = nullptr;
    m_deckList = nullptr;
    m_deckRoot = nullptr;
    m_backdrop = nullptr;
    m_deckBand = nullptr;
    m_strip = nullptr;
    m_scroller = nullptr;
    m_lobbyBar = nullptr;
    m_mapThumbnail = nullptr;
    m_thumbOuter = nullptr;
    m_thumbInner = nullptr;
    m_backButton = nullptr;
    m_towersButton = nullptr;
    m_dimCollection = nullptr;
    m_collectionShade = nullptr;
    m_backBinPops = nullptr;
    m_backPop = nullptr;
    m_lobbyPops = nullptr;
    m_slotFade = SSlotFade();
    m_cardMotions.clear();
    m_tabs.clear();
    m_filterButtons.clear();
    m_stripButtons.clear();
    m_built = false;

    // Decks whose set of cards changed since the screen opened are reported; a reorder is no change.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    if (profile == nullptr || cards == nullptr)
        return;
    // Puts a deck into a form that can be compared: empty slots go and the rest is sorted, so
    // {"B", "", "A"} and {"A", "B"} count as the same deck. It takes its argument by value, so the
    // decks themselves keep their order.
    const auto sorted = [](std::vector<std::string> deck) {
        deck.erase(std::remove(deck.begin(), deck.end(), std::string()), deck.end());
        std::stable_sort(deck.begin(), deck.end());
        return deck;
    };
    for (std::size_t deck = 0; deck < profile->GetNumDecks(); ++deck)
    {
        const std::vector<std::string> now = profile->GetDeck(static_cast<std::int32_t>(deck));
        // A deck with no copy from the opening, such as one bought on this visit, has nothing to
        // be compared with and is reported.
        if (deck < m_decksAtOpen.size() && sorted(m_decksAtOpen[deck]) == sorted(now))
            continue;
        SendCardDeckChangedAnalytics(now, deck, cards->GetLargestCardNumber());
    }
}

// One frame: a button whose flash has ended acts first, then the timers and both trees advance,
// then the slides and card movements place their objects, and last the state moves on. The
// scroller and the visibility are updated after the state switch, so they already follow a state
// entered in this frame.
void CBattleCardDeckScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    m_frameStep = dt;
    m_stateTime += dt;
    if (m_pendingFlash != nullptr && !m_pendingFlash->IsFlashing())
    {
        CFlashingButton *button = m_pendingFlash;
        // Cleared before the button acts, because HandleBackButton and CloseToScreen refuse to
        // work while a flash is pending.
        m_pendingFlash = nullptr;
        HandleButton(button);
    }
    if (m_inputDelay > 0.0f)
    {
        m_inputDelay -= dt;
        if (m_inputDelay <= 0.0f && m_pInput != nullptr)
            m_inputDelay = 0.0f;
    }
    if (m_root)
        m_root->ProcessAll(dt);
    if (m_topLayer)
        m_topLayer->ProcessAll(dt);
    // After ProcessAll, so that the positions set by the slides are the ones that remain for
    // drawing.
    ProcessSlides(dt);
    ProcessPlacement(dt);
    ProcessSlotFade(dt);
    ProcessBurst(dt);
    switch (m_deckState)
    {
    case kStateEntering:
    case kStateReentering:
        if (m_inputDelay <= 0.0f)
            m_deckState = kStateIdle;
        break;
    case kModeEdit:
        if (m_inputDelay <= 0.0f)
            m_deckState = kStateIdle;
        break;
    case kModeCollapsing:
        // Comparing the panel's target makes sure its downward slide has been started by
        // ProcessSlides. Without that, the finished slide from the last opening would already
        // count as done and the collapse could end before the panel moved.
        if (m_inputDelay <= 0.0f && m_deckSlide.Done() && m_deckSlide.to == DeckPanelTarget() && m_stripSlide.Done() &&
            m_shadeSlide.Done())
            SetMode(kModeLobby);
        break;
    case kStatePreviewEnding:
        // A preview ends in a step of its own: the next frame's Process takes it down and goes on
        // to the state noted in m_pendingState.
        EndPreview();
        m_deckState = m_pendingState;
        break;
    case kStateSettling:
        // The hint, the info button and the shade go at once; the flight and the highlight's swap end first.
        if (m_hintText != nullptr)
            m_hintText->SetShown(false);
        if (m_infoButton != nullptr)
        {
            // The button leaves the screen's list and its parent's tree before it is deleted, so
            // neither keeps a dangling pointer. Setting the member to null makes this happen once,
            // although the state lasts several frames.
            RemoveButton(m_infoButton);
            auto *infoSprite = static_cast<CSprite *>(m_infoButton);
            if (infoSprite->GetParent() != nullptr)
                infoSprite->GetParent()->RemoveChild(infoSprite);
            delete m_infoButton;
            m_infoButton = nullptr;
        }
        if (m_dimCollection != nullptr)
            m_dimCollection->SetShown(false);
        // Both conditions must hold: the clock gives the shortest stay, and PlacementAnimating
        // keeps the state until cards in motion have landed. ClearSelection would otherwise cut
        // them off.
        if (m_stateTime >= kSettleSeconds && !PlacementAnimating())
        {
            ClearSelection();
            m_deckState = kStateIdle;
        }
        break;
    case kModeClosing:
        // m_leaveAfter is worked out in StartLeaving and covers the panels as well as the last
        // falling card. In the lobby the screen does not leave by itself.
        if (!m_deckData.lobbyMode && m_stateTime >= m_leaveAfter)
            Leave();
        break;
    default:
        break;
    }
    UpdateScroller();
    PlaceForState();
    if (m_lobbyObjectsHidden && m_deckState != kModeClosing && m_deckState != kStateGone)
        ShowLobbyObjects(false);
}

// Plays the burst on a slot after a delay. In the frame in which the delay runs out it is placed,
// shown and started; in later frames it is hidden once its animation has stopped.
void CBattleCardDeckScreen::ProcessBurst(float dt)
{
    if (m_burst == nullptr)
        return;
    CAnimationSystem *animation = m_burst->GetAnimation();
    if (m_burstDelay > 0.0f)
    {
        m_burstDelay -= dt;
        if (m_burstDelay > 0.0f)
            return;
        m_burstDelay = 0.0f;
        // The slot is kept as a number and looked up only now, because FillDeckSlots may have
        // replaced the list's items during the delay.
        CUIListItem *slot = m_deckList != nullptr && m_burstSlot >= 0 ? m_deckList->GetItem(m_burstSlot) : nullptr;
        if (slot == nullptr || animation == nullptr)
            return;
        // The list moves with the deck panel, so the slot's matrix is brought up to date before
        // its place is read.
        slot->UpdateWorldMatrix(true);
        const CVec3 at = slot->GetWorldPosition();
        m_burst->SetPosition(at.x, at.y);
        m_burst->SetShown(true);
        // Back to the start first, since the same burst object serves all placements and has
        // stopped at its end after the last one.
        animation->SetTime(0.0f, true);
        animation->Play(true, true);
        return;
    }
    if (m_burst->IsShown() && (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped))
        m_burst->SetShown(false);
}

// Handles one pass of touch and mouse input: first the buttons, then a drag, then the two lists,
// and last the tap that ends a selection and the upkeep of press and hover. Each stage can end the
// pass, because it may change the state or use up the touch.
void CBattleCardDeckScreen::HandleInput(const GameTime &time)
{
    // Numbers the pass. A tap noted in m_tapPass with this number was already dealt with in this
    // pass and must not also end the selection further down.
    ++m_inputPass;
    // Before the lobby's own input, which comes after the deck's: the lobby enables its buttons as it updates.
    if (m_lobbyObjectsHidden && m_deckState != kModeClosing && m_deckState != kStateGone)
        ShowLobbyObjects(false);
    m_hoveredThisFrame = false;
    // Relies on the numeric order of the states: those above kModeEdit and up to kStateSettling
    // take input. A new state has to be placed with this range in mind, and the test is repeated
    // below. A pending flash, the input hold and the store's busy overlay block everything.
    if (m_deckState <= kModeEdit || m_deckState > kStateSettling || m_pendingFlash != nullptr || m_inputDelay > 0.0f ||
        IsBusy())
        return;
    if (m_deckState == kStateIdle)
        ProcessButtons(this);
    else if (m_deckState == kStateSelected)
    {
        // With a card selected, just these two buttons are worked; the tabs, sorting and filters
        // stay out, as HandleButton would ignore them in this state anyway.
        for (CBaseButton *button : {static_cast<CBaseButton *>(m_backButton), static_cast<CBaseButton *>(m_infoButton)})
            if (button != nullptr)
                button->Process(this);
    }
    // A button may have started the exit.
    if (m_deckState <= kModeEdit || m_deckState > kStateSettling || m_deckList == nullptr)
        return;
    // A card being dragged takes the touch.
    if (m_deckState == kStateIdle && TrackDrag())
        return;
    m_deckList->Update(time, true);
    // While a press is being held, m_holdTimer is above 0 and the collection gets no update, so
    // the held card does not scroll away under the finger.
    if (m_holdTimer <= 0.0f && m_collection != nullptr)
        m_collection->Update(time, true);
    // A selection ends with a tap anywhere else than a card, the info button or Back.
    if (m_deckState == kStateSelected && m_tapPass != m_inputPass && m_pInput != nullptr &&
        m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
    {
        // The finished touch is used up here, so it is not taken for a tap on something else in a
        // later pass.
        m_pInput->ResetTouches();
        m_deckState = kStateSettling;
        m_stateTime = 0.0f;
    }
    if (m_pInput != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Down) &&
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
    {
        // With no finger down, the hold and the pressed card are over; the next press starts from
        // zero.
        m_holdTimer = 0.0f;
        m_pressedItem = nullptr;
    }
    // For a mouse alone: no item reported the pointer in this pass, so the pointer has left the
    // cards. The hover starts again, and an open preview is ended unless the button is still down.
    if (!m_hoveredThisFrame && m_pInput != nullptr && m_pInput->IsMousePointer())
    {
        m_hoveredItem = nullptr;
        m_hoverTime = 0.0f;
        if (m_deckState == kStatePreview && !m_pInput->IsTouchInState(0, CInput::eTouchState_Down))
            m_deckState = kStatePreviewEnding;
    }
}

void CBattleCardDeckScreen::Draw()
{
    // Parked under the tower shop: nothing of it is in sight.
    if (!m_root || IsParked())
        return;
    // Four layers from back to front: the screen, the lobby's widgets during their pops, the top
    // layer and the countdown. The widgets have to be rendered again here because m_root covers
    // the place where they stand.
    m_root->Render(true);
    // Over the collection, the lobby's widgets as they pop out or in (collapsed, the lobby draws them).
    if (m_lobbyPops != nullptr && m_lobbyPops->GetState() != ePoppingState_Hidden && m_deckState != kModeLobby &&
        m_deckState != kModeClosing && m_deckState != kStateGone)
        for (CBasePositionableObject *object : m_deckData.lobbyObjects)
            if (object != nullptr)
                object->Render(true);
    if (m_topLayer)
        m_topLayer->Render(true);
    if (m_countdownText)
        m_countdownText->Render(true);
}

// Returns true when this screen has used the back key, false to leave it to others. It undoes one
// step at a time: a selection first, then editing in the lobby or the whole screen in the menu.
// The Back button comes here as well, so both act alike.
bool CBattleCardDeckScreen::HandleBackButton()
{
    // A popup over the screen takes back itself.
    if (m_pendingFlash != nullptr || !GetChildren().empty())
        return false;
    // Ends the selection by way of kStateSettling, so that cards in motion land before
    // ClearSelection runs.
    if (m_selected != nullptr && (m_deckState == kStateIdle || m_deckState == kStateSelected))
    {
        m_deckState = kStateSettling;
        m_stateTime = 0.0f;
        return true;
    }
    if (m_deckData.lobbyMode)
    {
        // Editing goes back to the collapsed deck window; collapsed, back is the lobby's.
        if (m_deckState == kModeCollapsing)
            return true;
        // kStateIdle counts as editing here, since Process turns kModeEdit into it once the
        // opening has finished.
        if (m_deckState != kModeEdit && m_deckState != kStateIdle)
            return false;
        Collapse();
        return true;
    }
    // Back is accepted even while the screen is still coming in; StartLeaving then begins from
    // where the panels are at that moment.
    if (m_deckState == kStateEntering || m_deckState == kStateReentering || m_deckState == kStateIdle)
    {
        GoBack();
        return true;
    }
    return false;
}

// A flashing button waits for its flash: it is remembered here, and Process calls HandleButton
// when the flash is over. Other buttons act at once. HandleInput takes nothing more while a flash
// is pending, so a second press cannot replace the first.
void CBattleCardDeckScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == nullptr)
        return;
    m_pressedItem = nullptr;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pendingFlash = flashing;
    else
        HandleButton(button);
    // Uses up the touch. HandleInput goes on to the lists after the buttons, and the same touch
    // could otherwise also tap a card lying there.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

// Acts on the button's name, which is the only link to where the button was made. Back and the
// card information come before the state check because they also work with a card selected; the
// rest need kStateIdle. Answers from the question popups arrive here too, as "ConfirmYes" followed
// by the suffix given to the popup.
void CBattleCardDeckScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (name == "Back")
    {
        // An idle lobby editor is refused by HandleBackButton when a child screen is open; the
        // on-screen button collapses the editor even then.
        if (!HandleBackButton() && m_deckData.lobbyMode && m_deckState == kStateIdle)
            Collapse();
    }
    else if (name == "ShowCardInfoScreen")
        OpenCardInfo();
    else if (m_deckState != kStateIdle)
        return;
    else if (name.find("Filter_") != std::string::npos)
    {
        // 7 is the length of "Filter_": "Filter_PopCamo" leaves "PopCamo", which is compared with
        // the table.
        const std::string feature = name.substr(name.find("Filter_") + 7);
        for (std::size_t i = 0; i < 5; ++i)
        {
            if (feature != kTargetFilters[i].feature)
                continue;
            // A press reverses the present state: if the flag is clear in the collection, the
            // filter is being switched on. The collection holds the truth, and the sprite follows
            // it.
            const bool on = (m_collection->GetFilterFlags() & kTargetFilters[i].flag) == 0;
            if (on)
                m_collection->AddFilterFlags(kTargetFilters[i].flag);
            else
                m_collection->RemoveFilterFlags(kTargetFilters[i].flag);
            auto *sprite = dynamic_cast<CSpriteButton *>(button);
            if (sprite == nullptr)
                QXAssert(false, "CBattleCardDeckScreen::ButtonPressed() - trying to access button as a CSpriteButton "
                                "when it is not");
            else if (m_pTextureManager != nullptr)
                sprite->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kSheet, SpriteOf(kTargetFilters[i].sprite, on)),
                                      true);
        }
        m_inputDelay = kButtonDelay;
        PlayGameSound(kTapSound);
    }
    else if (name == "Sort_Left" || name == "Sort_Right")
    {
        // Stepping past either end comes round to the other one, and the text then shows the name
        // of the wrapped mode.
        const std::int32_t mode = WrapSortMode(m_collection->GetSortMode() + (name == "Sort_Left" ? -1 : 1));
        m_collection->SetSortMode(mode);
        if (CBattleCardDataList *cards = m_pSystemPointers->m_pBattleCardList)
            m_sortText->SetText(cards->FlagToString(CBattleCardDataList::kTable_CardSort, static_cast<std::uint64_t>(mode)));
        m_inputDelay = kButtonDelay;
        PlayGameSound(kTapSound);
    }
    else if (name.find("ChangeDeck") != std::string::npos)
    {
        PlayGameSound(kTapSound);
        // The lobby's forced deck stays shown: it is the match's.
        if (ForcedDeckShown())
            return;
        // Pressing the tab of the deck already shown does nothing, which saves rebuilding the
        // slots and the selection with them.
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(m_tabs.size()); ++n)
            if (name == LocFormat::FormatArguments("ChangeDeck %i", {n}) && n != m_shownDeck)
                ShowDeck(n);
    }
    else if (name == "Bin")
        OpenBinQuestion();
    else if (name == "ConfirmYes_Bin")
        EmptyShownDeck();
    else if (name == "Towers" && !m_deckData.lobbyMode)
    {
        // The shop's back brings this screen, parked meanwhile, in again.
        auto towers = std::make_unique<STowersShopScreenData>();
        towers->sReturnScreen = kName;
        towers->sTowerName = kTowersFocus;
        std::unique_ptr<IScreenData> data = std::move(towers);
        // Set from the result, after the call, because CloseToScreen clears the flag itself.
        // Parking is thus asked for only if the exit has really begun; Leave reads the flag at the
        // end.
        m_parkOnLeave = CloseToScreen(kTowersScreen, data);
    }
    else if (name == "AddDeck" && profile != nullptr)
    {
        PlayGameSound(kTapSound);
        ClearSelection();
        OpenAddDeckQuestion();
    }
    else if (name == "ConfirmYes_AddDeck")
        BuyDeckSlot();
    UpdateScroller();
}

// Switches the window to another profile deck. An index outside the decks owned is ignored. The
// selection goes first, while the old slots still exist; then the cards are copied from the
// profile and the slots and tabs rebuilt.
void CBattleCardDeckScreen::ShowDeck(std::int32_t deck)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || deck < 0 || static_cast<std::size_t>(deck) >= profile->GetNumDecks())
        return;
    ClearSelection();
    // A burst still waiting belongs to the deck that was shown.
    m_burstDelay = 0.0f;
    if (m_burst != nullptr)
        m_burst->SetShown(false);
    m_shownDeck = deck;
    m_shownCards = profile->GetDeck(deck);
    FillDeckSlots();
    RefreshTabs();
    // A short hold, so a quick second tap does not fall on the new cards.
    m_inputDelay = std::max(m_inputDelay, 0.2f);
    // Only a full deck becomes the profile's current one. An unfinished deck can be looked at and
    // edited while the deck chosen before stays current.
    if (m_deckData.makeCurrentOnSwitch && profile->GetNumCardsInDeck(deck) >= static_cast<std::int32_t>(CPlayerProfileV1::kDeckSlots))
    {
        profile->SetCurrentDeckIndex(static_cast<std::uint32_t>(deck));
        Save();
    }
}

// Asks before the shown deck is emptied. A second question is not opened over the first, and a
// forced deck has nothing to bin. The suffix makes the yes button "ConfirmYes_Bin", which
// HandleButton passes to EmptyShownDeck.
void CBattleCardDeckScreen::OpenBinQuestion()
{
    if (ForcedDeckShown() || FindChildScreen("ConfirmationScreen") != nullptr)
        return;
    CZorbsBaseScreen *question = GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(),
                                                      m_pSystemPointers);
    if (question == nullptr)
        return;
    const bool reset = m_shownDeck == 0;
    SConfirmationScreenData data(this, nullptr, LocFormat::FormatArguments("%s DECK?", {std::string(reset ? "RESET" : "CLEAR")}),
                                 reset ? "Deck 1 will reset to the default starter deck.\n\nAre you sure?"
                                       : "Are you sure you want to clear your deck?");
    data.sButtonNameSuffix = "_Bin";
    data.eStyle = eConfirmationStyle_MainMenu;
    AddScreen(question, &data, 0, -5.0f);
}

// Names the store item for the next deck slot, or returns an empty string when none is for sale.
// With 3 decks the next one is number 4, giving "DeckSlot4"; with 2 it would be number 3, which is
// below 4, so nothing is offered. At kMaxDecks there is no further slot.
std::string CBattleCardDeckScreen::NextDeckSlotItem(std::size_t decksOwned)
{
    if (decksOwned + 1 < 4 || decksOwned >= CPlayerProfileV1::kMaxDecks)
        return std::string();
    return LocFormat::FormatArguments("DeckSlot%i", {static_cast<std::int32_t>(decksOwned + 1)});
}

// Offers the next deck slot with its price. It ends quietly in the lobby, with a question already
// open, or when NextDeckSlotItem has nothing to sell. The suffix makes the yes button
// "ConfirmYes_AddDeck", which leads to BuyDeckSlot.
void CBattleCardDeckScreen::OpenAddDeckQuestion()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_deckData.lobbyMode || FindChildScreen("ConfirmationScreen") != nullptr)
        return;
    const std::string item = NextDeckSlotItem(profile->GetNumDecks());
    if (item.empty())
        return;
    CZorbsBaseScreen *question = GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(),
                                                      m_pSystemPointers);
    if (question == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr, "ADD DECK SLOT", "Would you like to buy an additional deck slot?");
    data.sButtonNameSuffix = "_AddDeck";
    data.eStyle = eConfirmationStyle_MainMenu;
    // The yes button shows the store's price of the slot, or "BUY" without one.
    data.sYesText = "BUY";
    CPremiumItemsManager *items = m_pSystemPointers->m_pPremiumItemsManager;
    CStoreInterface *store = m_pSystemPointers->m_pStoreInterface;
    if (items != nullptr && store != nullptr && items->HasProduct(item))
    {
        // Two steps: the item's own id leads to the store's product id, and that to the product's
        // information. The price may be missing at either the product or its text, and then the
        // word set above stays.
        const std::optional<SProductInfo> product =
            store->FindProductInfo(items->GetItemCostDataByProductId(item, false).StoreProductID);
        if (product && !product->price.empty())
            data.sYesText = product->price;
    }
    if (SSpriteInfo *image = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "add_deck_image")
                                                           : nullptr)
        data.pHeaderObject = std::make_unique<CSprite>(image);
    AddScreen(question, &data, 0, -5.0f);
}

// Starts the purchase. The item is worked out and checked again here, since the store or the
// number of decks may have changed while the question was open. The deck itself does not appear
// here but when CDeckPurchased arrives.
void CBattleCardDeckScreen::BuyDeckSlot()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CPremiumItemsManager *items = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    if (profile == nullptr || items == nullptr || store == nullptr || IsBusy() ||
        store->GetStoreState() != CStoreInterface::kStateReady)
        return;
    const std::string item = NextDeckSlotItem(profile->GetNumDecks());
    if (item.empty() || !items->HasProduct(item))
        return;
    const std::string productId = items->GetItemCostDataByProductId(item, false).StoreProductID;
    // Shown before the request, so that a store callback arriving during the call can hide the
    // overlay again and is not overruled afterwards. If the request was not accepted, no callback
    // is waited for and the overlay goes at once.
    ShowBusy(true);
    if (!StorePurchase::Ask(*m_pSystemPointers, productId, kName, productId))
        ShowBusy(false);
}

bool CBattleCardDeckScreen::IsBusy() const { return m_busy != nullptr && m_busy->IsShown(); }

// Does nothing without an overlay, so store callbacks may also come in after Uninit has cleared
// the pointer. While it is shown, HandleInput takes no input.
void CBattleCardDeckScreen::ShowBusy(bool busy)
{
    if (m_busy != nullptr)
        m_busy->SetShown(busy);
}

// Attaches the screen to its events and the store, or detaches it. For detaching, the observers
// are given a null manager, while the store is asked to remove the delegate. Init, Uninit and the
// destructor keep the two in balance.
void CBattleCardDeckScreen::Subscribe(bool on)
{
    CEventManager *events =
        on && m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<ScreenResizedEvent>::Subscribe(events);
    CObserver<CTowerCardUnlockedEvent>::Subscribe(events);
    CObserver<CCardUnlocked>::Subscribe(events);
    CObserver<CDeckPurchased>::Subscribe(events);
    CObserver<CClubPurchased>::Subscribe(events);
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    if (store == nullptr)
        return;
    if (on)
        store->AddDelegate(this);
    else
        store->RemoveDelegate(this);
}

// The store's callbacks do no more than raise and lower the overlay. Each way a request can end
// lowers it, because an overlay left up would lock the screen.
void CBattleCardDeckScreen::OnRequestStarted() { ShowBusy(true); }
void CBattleCardDeckScreen::OnTransactionCancelled(const std::string &) { ShowBusy(false); }
void CBattleCardDeckScreen::OnTransactionFailed(const SStoreError &) { ShowBusy(false); }
void CBattleCardDeckScreen::OnProductPurchased(const std::string &, const std::string &) { ShowBusy(false); }
void CBattleCardDeckScreen::OnRequestEnded() { ShowBusy(false); }
void CBattleCardDeckScreen::OnRestoreFailed(const std::string &) { ShowBusy(false); }
void CBattleCardDeckScreen::OnRestoreCompleted() { ShowBusy(false); }

void CBattleCardDeckScreen::HandleEvent(CTowerCardUnlockedEvent *, bool &) { UpdateCollectionCount(); }

void CBattleCardDeckScreen::HandleEvent(CCardUnlocked *event, bool &)
{
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    if (event == nullptr || m_collection == nullptr || cards == nullptr)
        return;
    // A card that was not on offer when the screen was built, for example one hidden until it was
    // unlocked, is added first, so that the refresh and the filter that follow include it.
    if (!m_collection->ContainsCard(event->GetCard()) && cards->HasInfo(event->GetCard()))
        m_collection->AddCard(cards->GetInfo(event->GetCard(), false), true);
    m_collection->RefreshUnlockedCards();
    m_collection->Refilter(true);
    UpdateCollectionCount();
}

void CBattleCardDeckScreen::HandleEvent(CDeckPurchased *, bool &)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || !m_built)
        return;
    ShowBusy(false);
    RefreshTabs();
    // The new deck is the last one: with 4 decks owned, index 3 is shown.
    ShowDeck(static_cast<std::int32_t>(profile->GetNumDecks()) - 1);
}

void CBattleCardDeckScreen::HandleEvent(CClubPurchased *, bool &)
{
    if (m_collection != nullptr)
        m_collection->RebuildItems(false, true);
}

// Clears the shown deck, or refills it with the starting cards if it is the first. Runs after the
// question has been answered with yes, and checks the deck index again before using it. The result
// is saved and then shown through ShowDeck.
void CBattleCardDeckScreen::EmptyShownDeck()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    // The forced deck of the lobby has no deck index: nothing to empty.
    if (profile == nullptr || cards == nullptr || ForcedDeckShown() ||
        static_cast<std::size_t>(m_shownDeck) >= profile->GetNumDecks())
        return;
    if (m_shownDeck > 0)
    {
        profile->ClearDeck(m_shownDeck);
        // An emptied deck must not stay the current one, so the choice falls back to the first
        // deck, which is refilled and never cleared here.
        if (profile->GetCurrentDeckIndex() == static_cast<std::uint32_t>(m_shownDeck))
            profile->SetCurrentDeckIndex(0);
    }
    else
    {
        // Brought to exactly kDeckSlots entries: missing ones become empty strings, which stand
        // for empty slots, and surplus ones are cut off.
        std::vector<std::string> starter = cards->GetStartingCards();
        starter.resize(CPlayerProfileV1::kDeckSlots);
        profile->ReplaceDeck(0, starter);
    }
    Save();
    // Remembered because m_shownDeck is set to no deck before ShowDeck reads the cards again. If
    // makeCurrentOnSwitch is set, a refilled first deck with all slots taken also becomes current
    // there.
    const std::int32_t deck = m_shownDeck;
    m_shownDeck = kNoDeckIndex;
    ShowDeck(deck);
}

// Starts leaving for another screen, which Leave opens when the animations are over. It returns
// false while the screen is not idle, a flash is pending or input is held; data is then untouched
// and still the caller's. On success it has been moved from.
bool CBattleCardDeckScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (m_deckState != kStateIdle || m_pendingFlash != nullptr || m_inputDelay > 0.0f)
        return false;
    m_leaveTarget = screenName;
    m_leaveData = std::move(data);
    m_parkOnLeave = false;
    TransitionOut();
    return true;
}

// Brings a parked screen back without building it anew. False means the request is not for this
// screen, or that it is not parked or not built, and the caller has to open one by other means.
bool CBattleCardDeckScreen::Resume(const std::string &screenName)
{
    if (screenName != kName || !IsParked() || !m_built)
        return false;
    m_parked = false;
    // Set before StartEntering, as in Init, since the panel's resting place and the treatment of
    // the slides depend on the state.
    m_deckState = kStateReentering;
    m_stateTime = 0.0f;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false));
    // The shop may have unlocked cards or tiers: the cards come in with their faces as they are now.
    if (m_collection != nullptr)
        m_collection->RefreshUnlockedCards();
    UpdateCollectionCount();
    StartEntering(true);
    return true;
}

// The return screen is set explicitly, because Leave goes back to the menu only when it finds this
// name.
void CBattleCardDeckScreen::GoBack()
{
    m_deckData.returnScreen = "MainMenuScreen";
    TransitionOut();
}

// The one way into the closing state outside the lobby's BeginClosing. A second call is ignored,
// as it would restart the clock and the slides of an exit already running.
void CBattleCardDeckScreen::TransitionOut()
{
    if (m_deckState == kModeClosing || m_deckState == kStateGone)
        return;
    ClearSelection();
    m_deckState = kModeClosing;
    m_stateTime = 0.0f;
    StartLeaving();
    if (CBaseScreen *popup = FindChildScreen("CardLockedPopupScreen"))
        MarkForClose(popup);
}

// Ends the exit once the animations have run. A target screen goes before the return to the menu,
// and it can only be opened through a main menu as parent. Afterwards the screen is either parked
// for a later Resume or marked for closing.
void CBattleCardDeckScreen::Leave()
{
    // Set first, so that Process does not come here again in the next frame.
    m_deckState = kStateGone;
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    const bool toTarget = !m_leaveTarget.empty() && menu != nullptr;
    if (toTarget)
        menu->OpenSubScreen(m_leaveTarget, std::move(m_leaveData));
    else if (m_deckData.returnScreen == "MainMenuScreen")
        ReturnToMenu();
    m_leaveTarget.clear();
    m_leaveData.reset();
    if (!m_deckData.lobbyMode && m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true));
    // Parked only if the other screen was really opened. Otherwise nothing would bring this one
    // back, so it is closed.
    m_parked = toTarget && m_parkOnLeave;
    m_parkOnLeave = false;
    if (!m_parked)
        MarkForClose(this);
}

// Applies only when the parent is the main menu and this screen has the priority of its
// sub-screens; otherwise the menu is left alone. A menu state asked for by the opener goes first,
// and without one the way back depends on how the menu stood while this screen was open.
void CBattleCardDeckScreen::ReturnToMenu()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr || GetPriority() != CMainMenuScreen::kSubScreenPriority)
        return;
    const CMainMenuScreen::eState state = menu->GetMenuState();
    if (!m_deckData.menuState.empty())
    {
        menu->m_sPendingButton = m_deckData.menuState;
        menu->ChangeState(CMainMenuScreen::eSwitchToPending);
    }
    else if (state == CMainMenuScreen::eSubScreenOverMenu)
        menu->ChangeState(CMainMenuScreen::eReturnToMenu);
    else if (state == CMainMenuScreen::eSubScreenInPlace)
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
}

// The slides: the panels coming in and going, the collection dealt in from the left and, on leaving, its cards
// flipping face down and falling; the lobby bar with the map and the countdown; the layout following a new
// screen size.
namespace DeckScreenMotion
{
constexpr float kDealFromY = 80.0f;
constexpr float kDealWait = 0.2f;
constexpr float kDealStep = 0.025f;
constexpr float kDealSeconds = 0.2f;
constexpr float kFlipSeconds = 0.2f;
constexpr float kFallWait = 0.25f;
constexpr float kFallSeconds = 0.4f;
// In screen heights. More than one, so that a card falling from the top edge also ends below the
// screen: at a height of 320 it falls 512.
constexpr float kFallHeights = 1.6f;
constexpr float kFlipSpread = 0.25f;
constexpr float kThumbScale = 0.45f;
constexpr float kThumbBorder = 2.0f;
constexpr float kBarThumbInset = 8.0f;

float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }

// Fast at first, then slowing: t = 0.5 gives 1 - 0.25 = 0.75. Values outside 0 to 1 are clamped,
// so a card still waiting stays at its start and a finished one at its end.
float EaseOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// The matrix is updated first, since the object or its parents may have been moved since it was
// last worked out.
CVec2 WorldOf(CBasePositionableObject &object)
{
    object.UpdateWorldMatrix(true);
    const CVec3 at = object.GetWorldPosition();
    return CVec2(at.x, at.y);
}
} // namespace DeckScreenMotion

using namespace DeckScreenMotion;

// Sets out a slide and starts its clock at zero. Nothing moves during the wait. The start value is
// passed in, so callers can go on from where the object is now.
void CBattleCardDeckScreen::SSlide::Start(float start, float target, float wait, float seconds)
{
    from = start;
    to = target;
    delay = wait;
    duration = seconds;
    elapsed = 0.0f;
}

// Slides from 100 to 0 with a wait of 0.2 and a duration of 0.4 stand at 25 after 0.4 s: half the
// duration has passed, which eases to 0.75. A duration of 0 jumps to the target once the wait is
// over, and the division is not reached.
float CBattleCardDeckScreen::SSlide::Value() const
{
    if (elapsed <= delay)
        return from;
    if (duration <= 0.0f || elapsed >= delay + duration)
        return to;
    return from + (to - from) * EaseOut((elapsed - delay) / duration);
}

// Where the deck panel should rest in the present state: 0 when it is open, and 30 above the
// middle when collapsed in the lobby, which is 130 on a screen 320 high. ProcessSlides compares it
// with the running target to notice a change.
float CBattleCardDeckScreen::DeckPanelTarget() const
{
    const bool collapsed = m_deckData.lobbyMode && (m_deckState == kModeLobby || m_deckState == kModeCollapsing ||
                                                    m_deckState == kModeClosing);
    return collapsed ? Height() * 0.5f - 30.0f : 0.0f;
}

float CBattleCardDeckScreen::GetStripY() const { return m_strip != nullptr ? m_strip->GetPosition().y : 0.0f; }

float CBattleCardDeckScreen::GetDeckPanelY() const { return m_deckRoot != nullptr ? m_deckRoot->GetPosition().y : 0.0f; }

CVec2 CBattleCardDeckScreen::GetBackPlace() const
{
    const CBasePositionableObject *back = BackCarrier();
    return back != nullptr ? CVec2(back->GetPosition().x, back->GetPosition().y) : CVec2();
}

CVec2 CBattleCardDeckScreen::GetTowersPlace() const
{
    return m_towersButton != nullptr ? CVec2(m_towersButton->GetPosition().x, m_towersButton->GetPosition().y) : CVec2();
}

// Counts the cards not yet at their goal, including those still waiting for their turn.
std::int32_t CBattleCardDeckScreen::MovingCards() const
{
    return static_cast<std::int32_t>(std::count_if(m_cardMotions.begin(), m_cardMotions.end(), [&](const SCardMotion &m) {
        return m_cardTime < m.delay + m.duration;
    }));
}

// Works out the resting places of Back and the tower button for the present screen size.
// ProcessSlides adds the sideways offset to them each frame, so the buttons themselves are not
// moved here. Has to be called again when the size changes.
void CBattleCardDeckScreen::AnchorCornerButtons()
{
    if (m_backButton != nullptr)
    {
        m_backBase = MenuSubScreenParts::BottomLeft(*m_backButton, 3.0f).Resolve();
    }
    if (m_towersButton != nullptr)
    {
        // The half sizes are scaled here, as the button is drawn scaled. The offset is measured to
        // the button's centre, and rounding keeps it on whole units.
        const float halfWidth = m_towersButton->GetHalfWidth() * kTowersButtonScale;
        const float halfHeight = m_towersButton->GetHalfHeight() * kTowersButtonScale;
        const CVec2 offset(MathHelper::Round(-kTowersButtonInset - halfWidth), MathHelper::Round(-kTowersButtonInset - halfHeight));
        m_towersBase = SAnchoredPosition(SAnchoredPosition::kRight | SAnchoredPosition::kHighEdge, offset).Resolve();
    }
}

// Sets everything up for coming in, both after Init and, with again set, after Resume. The panel
// comes from below in the lobby and from above in the menu. The collection's cards are dealt in
// the menu only, because it is hidden behind the collapsed window in the lobby.
void CBattleCardDeckScreen::StartEntering(bool again)
{
    const float width = Width();
    const float height = Height();
    AnchorCornerButtons();
    m_deckSlide.Start(m_deckData.lobbyMode ? height : -height, DeckPanelTarget(), 0.0f, kPanelSeconds);
    m_sideSlide.Start(1.0f, 0.0f, 0.0f, kPanelSeconds);
    m_barSlide.Snap(height);
    m_cardMotions.clear();
    m_cardTime = 0.0f;
    std::int32_t moving = 0;
    if (!m_deckData.lobbyMode && m_collection != nullptr)
    {
        m_collection->UpdateWorldMatrix(true);
        for (int i = 0; i < m_collection->GetItemCount(); ++i)
        {
            CUIListItem *item = m_collection->GetItem(i);
            if (item == nullptr || !item->IsShown())
                continue;
            const CVec2 cell = WorldOf(*item);
            // Cards below the screen are in place at once.
            if (cell.y - 0.5f * m_collection->m_cellHeight > height)
                continue;
            // The step counts cards that really move, not list positions, so hidden items leave no
            // gap in the rhythm.
            const float wait = kDealWait + kDealStep * static_cast<float>(moving);
            // The values are index, from and to in y, from and to in x, delay and duration, all
            // relative to the card's own cell. On a 480 wide screen a cell at (100, 200) starts at
            // (-340, -120), which is the point (-240, 80) shared by all cards, and ends at (0, 0).
            m_cardMotions.push_back({i, kDealFromY - cell.y, 0.0f, -0.5f * width - cell.x, 0.0f, wait, kDealSeconds});
            ++moving;
            // Coming in again, the card (face down since it left) turns into a new face once it has arrived.
            if (again)
                PopInNewFace(i, wait + kDealSeconds);
        }
    }
    // Remembered so that ProcessSlides can tell when the collection has been rebuilt and the
    // indices in the motions no longer fit.
    m_cardItemCount = m_collection != nullptr ? m_collection->GetItemCount() : 0;
    // Input opens when the last card has arrived: it waits 0.2 s plus its steps and travels 0.2 s.
    // Ten cards give 0.4 + 9 * 0.025 = 0.625 s; with one card or none it is 0.4 s, the time of the
    // slides alone counting for nothing here.
    m_inputDelay = std::max(0.2f, moving > 1 ? 0.4f + kDealStep * static_cast<float>(moving - 1) : 0.4f);
    // Puts all parts at their starting points now. Without it the first frame could show them in
    // their resting places.
    ProcessSlides(0.0f);
}

// Replaces a card's face-down side by a freshly made one, so that anything unlocked meanwhile is
// shown. The new face hangs under the item but stays hidden until the swap. Nothing happens
// without transitions or when the index has no shown card.
void CBattleCardDeckScreen::PopInNewFace(int index, float after)
{
    CTransitions *transitions = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTransitions : nullptr;
    if (m_collection == nullptr || transitions == nullptr || index < 0)
        return;
    CBattleCardListItem *item = m_collection->GetCardItem(index);
    const std::vector<const SBattleCardInfo *> &shown = m_collection->GetShownCards();
    if (item == nullptr || static_cast<std::size_t>(index) >= shown.size() || shown[static_cast<std::size_t>(index)] == nullptr)
        return;
    CBattleCardDisplayItem *face = m_collection->CreateCardDisplay(*shown[static_cast<std::size_t>(index)]);
    face->SetShown(false);
    item->AddChild(face);
    CTransitionAnimator &animator = item->GetAnimator();
    // Whatever is left of the flip from leaving is dropped before the new effect is queued. The
    // wait comes first in the queue, then the swap.
    animator.ClearAll();
    animator.SetDeleteReplacedTargets(true);
    animator.AddSpriteSwapAfter(eTransitionChannel_Scale, nullptr, false, after);
    animator.PlayEffect(CTransitionAnimator::eEffect_ShrinkSwapGrow, face, 1.0f, 1.0f, kReenterPopSeconds);
}

// Sets out the exit and how long it takes. In the menu the cards turn over and fall first while
// the panels wait kLeavePanelWait; in the lobby the panel goes at once and no card moves.
void CBattleCardDeckScreen::StartLeaving()
{
    const float width = Width();
    const float height = Height();
    const float panelWait = m_deckData.lobbyMode ? 0.0f : kLeavePanelWait;
    m_deckSlide.Start(GetDeckPanelY(), m_deckData.lobbyMode ? height : -height, panelWait, kPanelSeconds);
    m_sideSlide.Start(m_sideSlide.Value(), 1.0f, panelWait, kPanelSeconds);
    m_leaveAfter = panelWait + kPanelSeconds;
    m_cardMotions.clear();
    m_cardTime = 0.0f;
    float cardsEnd = 0.0f;
    if (!m_deckData.lobbyMode && m_collection != nullptr)
    {
        CTransitions *transitions = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTransitions : nullptr;
        for (int i = 0; i < m_collection->GetItemCount(); ++i)
        {
            auto *item = dynamic_cast<CBattleCardListItem *>(m_collection->GetItem(i));
            if (item == nullptr || !item->IsShown())
                continue;
            const CVec2 cell = WorldOf(*item);
            // Cards entirely above or below the screen are left alone, which saves making faces
            // that nobody would see.
            if (cell.y - 0.5f * m_collection->m_cellHeight > height || cell.y + 0.5f * m_collection->m_cellHeight < 0.0f)
                continue;
            // Nearer the bottom-left corner, sooner.
            const float distance = std::sqrt(cell.x * cell.x + (height - cell.y) * (height - cell.y));
            // On a 480 by 320 screen a cell at (90, 200) is 150 from the corner and waits 0.25 *
            // 150 / 480, or about 0.08 s. Dividing by the width keeps the spread alike on other
            // screens, and the lower limit of 1 avoids a division by zero.
            const float wait = kFlipSpread * distance / std::max(1.0f, width);
            CBattleCardDisplayItem *shown = item->GetDisplay();
            if (transitions != nullptr && shown != nullptr)
            {
                // A display without a card and with its last argument set, as FillDeckSlots uses
                // for locked placeholders, serves as the face-down side.
                auto *faceDown = new CBattleCardDisplayItem(m_pSystemPointers, nullptr, eBattleCardDisplay_Split,
                                                            eBattleCardDisplaySize_Full, false, true);
                item->GetAnimator().ClearAll();
                item->GetAnimator().AddSpriteSwapAfter(eTransitionChannel_Scale, nullptr, false, wait);
                item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Flip, faceDown, 1.0f, 1.0f, kFlipSeconds);
            }
            // The fall starts 0.25 s after the card's flip, which takes 0.2 s, so the card is face
            // down before it drops.
            m_cardMotions.push_back({i, 0.0f, kFallHeights * height, 0.0f, 0.0f, wait + kFallWait, kFallSeconds});
            cardsEnd = std::max(cardsEnd, wait + kFallWait + kFallSeconds);
        }
    }
    m_cardItemCount = m_collection != nullptr ? m_collection->GetItemCount() : 0;
    // The later of the panels and the last falling card. Process calls Leave after this time, and
    // input stays held until then.
    m_leaveAfter = std::max(m_leaveAfter, cardsEnd);
    m_inputDelay = std::max(m_inputDelay, m_leaveAfter);
}

// Advances all slides and writes their values to the objects, then moves the cards that are being
// dealt or are falling. A step of 0 just applies the present values, which StartEntering and the
// resize handler use.
void CBattleCardDeckScreen::ProcessSlides(float dt)
{
    const float width = Width();
    m_deckSlide.Advance(dt);
    m_sideSlide.Advance(dt);
    m_barSlide.Advance(dt);
    m_stripSlide.Advance(dt);
    m_shadeSlide.Advance(dt);
    const bool leaving = m_deckState == kModeClosing || m_deckState == kStateGone;
    // The lobby's collapse and expand: the panel and the bar follow the state.
    if (m_deckData.lobbyMode && !leaving && m_deckSlide.Done() && m_deckSlide.to != DeckPanelTarget())
    {
        // Starts from where the panel is, so that opening during a collapse turns it round without
        // a jump. The new target also ends the condition above, so this runs once for each change.
        m_deckSlide.Start(GetDeckPanelY(), DeckPanelTarget(), 0.0f, kPanelSeconds);
        const bool editing = m_deckState != kModeLobby && m_deckState != kModeCollapsing;
        // When opening, the bar waits until the panel has arrived and then rises; when collapsing,
        // it goes down at once.
        m_barSlide.Start(m_lobbyBar != nullptr ? m_lobbyBar->GetPosition().y : Height(), editing ? 0.0f : Height(),
                         editing ? kPanelSeconds : 0.0f, kPanelSeconds);
    }
    if (m_deckRoot != nullptr)
        m_deckRoot->SetY(m_deckSlide.Value());
    if (m_strip != nullptr)
        m_strip->SetY(m_stripSlide.Value());
    // Clamped before the cast, because turning a float outside the range of 0 to 255 into an 8-bit
    // number is undefined.
    if (m_collectionShade != nullptr)
        m_collectionShade->SetAlpha(static_cast<std::uint8_t>(std::clamp(m_shadeSlide.Value(), 0.0f, 255.0f)),
                                    CColouredQuad::kAllCorners);
    // The slide runs from 0 in place to 1 a full screen width away. Back goes to the left and the
    // tower button to the right by the same distance, so one slide moves both.
    const float side = m_sideSlide.Value() * width;
    if (CBasePositionableObject *back = BackCarrier())
        back->SetPosition(m_backBase.x - side, m_backBase.y);
    if (m_towersButton != nullptr)
        m_towersButton->SetPosition(m_towersBase.x + side, m_towersBase.y);
    if (m_lobbyBar != nullptr)
        m_lobbyBar->SetY(m_barSlide.Value());

    if (m_cardMotions.empty() || m_collection == nullptr)
        return;
    // A rebuilt collection has other items: they stand in their cells.
    if (m_collection->GetItemCount() != m_cardItemCount)
    {
        // The motions refer to items by index. After a change in number an index could mean
        // another card, so the rest of the deal is given up.
        m_cardMotions.clear();
        return;
    }
    m_cardTime += dt;
    bool moving = false;
    for (const SCardMotion &motion : m_cardMotions)
    {
        auto *item = dynamic_cast<CBattleCardListItem *>(m_collection->GetItem(motion.index));
        CBattleCardDisplayItem *display = item != nullptr ? item->GetDisplay() : nullptr;
        if (display == nullptr)
            continue;
        // Negative while the card waits for its turn; both easings clamp it to 0, which holds the
        // card at its start. A duration of 0 counts as finished.
        const float t = motion.duration > 0.0f ? (m_cardTime - motion.delay) / motion.duration : 1.0f;
        // Falling cards speed up (t squared, 0.5 gives 0.25), while dealt cards slow down as they
        // arrive.
        const float eased = leaving ? std::clamp(t, 0.0f, 1.0f) * std::clamp(t, 0.0f, 1.0f) : EaseOut(t);
        display->SetPosition(motion.fromX + (motion.toX - motion.fromX) * eased,
                             motion.fromY + (motion.toY - motion.fromY) * eased);
        // While leaving, the motions are kept even when all have ended, so the fallen cards are
        // held below the screen until the screen has gone.
        moving = moving || t < 1.0f;
    }
    // Dealt in: the cards stay in their cells.
    if (!moving && !leaving)
        m_cardMotions.clear();
}

// Builds the bar with the map's thumbnail at the screen's foot. Its children are placed in screen
// coordinates, so the bar is in place at y = 0 and out of sight at y = height, where it starts.
void CBattleCardDeckScreen::BuildLobbyBar(float width, float height)
{
    m_lobbyBar = new CBasePositionableObject();
    m_lobbyBar->SetY(height);
    m_root->AddChild(m_lobbyBar);
    SSpriteInfo *plate = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "blue_hud_bg")
                                                      : nullptr;
    if (plate != nullptr)
    {
        auto *sprite = new CSprite(plate, false, width * 0.5f, height);
        // Stretched to the screen's width but never shrunk: a plate of 400 on a 480 wide screen is
        // scaled by 1.2. The inner limit of 1 avoids dividing by a width of 0.
        sprite->SetScale(std::max(1.0f, width / std::max(1.0f, sprite->GetWidth())), 1.0f);
        m_lobbyBar->AddChild(sprite);
    }
    m_thumbOuter = new CColouredQuad(0.0f, 0.0f, 1.0f, 1.0f);
    m_thumbOuter->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_thumbOuter->SetColourRGBA(33, 116, 186, 255, CColouredQuad::kAllCorners);
    m_lobbyBar->AddChild(m_thumbOuter);
    m_thumbInner = new CColouredQuad(0.0f, 0.0f, 1.0f, 1.0f);
    m_thumbInner->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_thumbInner->SetColourRGBA(140, 221, 255, 255, CColouredQuad::kAllCorners);
    m_lobbyBar->AddChild(m_thumbInner);
    m_mapThumbnail = new CSprite(nullptr, false, 0.0f, 0.0f);
    m_mapThumbnail->SetScale(kThumbScale, kThumbScale);
    m_lobbyBar->AddChild(m_mapThumbnail);
    // The name is unchanged here, but the thumbnail has no sprite yet, and that makes SetMapName
    // load it all the same.
    SetMapName(m_deckData.mapName);
}

// Takes a new map name and shows its thumbnail. Without a bar the name is just kept, and
// BuildLobbyBar picks it up. The same name with a sprite in place is left alone, so it may be set
// repeatedly at little cost.
void CBattleCardDeckScreen::SetMapName(const std::string &mapName)
{
    // Compared before the name is stored; afterwards the two would always be equal.
    const bool changed = mapName != m_deckData.mapName;
    m_deckData.mapName = mapName;
    if (m_mapThumbnail == nullptr || (!changed && m_mapThumbnail->GetSpriteInfo() != nullptr))
        return;
    SSpriteInfo *thumb = m_pTextureManager != nullptr && !mapName.empty()
                             ? m_pTextureManager->GetSpriteInfoPtr(CLobbyModule_Map::kThumbSheet,
                                                                   mapName + CLobbyModule_Map::kThumbSuffix)
                             : nullptr;
    m_mapThumbnail->SetSpriteInfo(thumb, true);
    // Without a thumbnail the frame goes too, or an empty coloured box would remain.
    m_mapThumbnail->SetShown(thumb != nullptr);
    m_thumbOuter->SetShown(thumb != nullptr);
    m_thumbInner->SetShown(thumb != nullptr);
    PlaceLobbyBar();
}

void CBattleCardDeckScreen::PlaceLobbyBar()
{
    if (m_lobbyBar == nullptr)
        return;
    const float width = Width();
    const float height = Height();
    // The sizes are those of the unscaled sprite, so the thumbnail's scale is applied here to make
    // the frame fit.
    const float thumbHeight = m_mapThumbnail->GetHeight() * kThumbScale;
    const float thumbWidth = m_mapThumbnail->GetWidth() * kThumbScale;
    // The thumbnail in the middle of the bar, in its two-coloured frame, between Back and the countdown.
    const CVec2 centre(MathHelper::Round(width * 0.5f),
                       MathHelper::Round(height - kBarThumbInset - kThumbBorder * 2.0f - thumbHeight * 0.5f));
    m_mapThumbnail->SetPosition(centre.x, centre.y);
    // The two quads lie behind the thumbnail as borders of 2 units each: the inner one is 4 larger
    // in each direction, the outer one 8. With a thumbnail 90 high on a 320 high screen the centre
    // lies at 320 - 8 - 4 - 45 = 263, so the outer frame ends at 312, 8 above the edge.
    m_thumbOuter->SetSize(thumbWidth + kThumbBorder * 4.0f, thumbHeight + kThumbBorder * 4.0f);
    m_thumbOuter->SetPosition(centre.x, centre.y);
    m_thumbInner->SetSize(thumbWidth + kThumbBorder * 2.0f, thumbHeight + kThumbBorder * 2.0f);
    m_thumbInner->SetPosition(centre.x, centre.y);
}

// Fits the built layout to a new screen size: the corner anchors, the full-screen quads, the busy
// overlay with its shades, and the lobby bar. Nothing is done before the layout exists.
void CBattleCardDeckScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    if (!m_built)
        return;
    const float width = Width();
    const float height = Height();
    AnchorCornerButtons();
    for (CColouredQuad *quad : {m_backdrop, m_dimCollection, m_collectionShade})
        if (quad != nullptr)
            quad->SetSize(width, height);
    if (m_deckBand != nullptr)
        m_deckBand->SetWidth(width);
    if (m_busy != nullptr)
    {
        m_busy->SetPosition(width * 0.5f, height * 0.5f);
        for (CBasePositionableObject &child : m_busy->GetChildren())
            if (auto *shade = dynamic_cast<CColouredQuad *>(&child))
                shade->SetSize(width, height);
    }
    PlaceLobbyBar();
    // The panel's resting place depends on the height, so a panel at rest is moved there at once.
    // One that has already left keeps its old target, as it should not come back into view. A
    // slide still running is left to finish.
    if (m_deckSlide.Done())
        m_deckSlide.Snap(m_deckState == kModeClosing || m_deckState == kStateGone ? m_deckSlide.to : DeckPanelTarget());
    // Applies the new anchors and the panel's place in this same call, without letting time pass.
    ProcessSlides(0.0f);
}
