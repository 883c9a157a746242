/*
 * Shows the menu of one placed tower and turns its buttons into match actions. Init builds the
 * widget tree and RefreshAll fills it; Process then finds the tower again by its id each frame,
 * refreshes what can change, and closes the menu when the tower is gone. HandleInput runs hotkeys
 * and buttons, which arrive in ButtonPressed by name and leave through Submit as panel actions. A
 * touch outside the panel moves the same menu to another tower or closes it. m_layout separates
 * phone from tablet, and m_closing stops work once a close is requested.
 */
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/AircraftPathScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Misc/DebugXml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

namespace
{
const CRGBA kTusNameColour(72, 185, 255, 255);
const CRGBA kTusLabelColour(212, 159, 96, 255);
const CRGBA kTusPopsColour(137, 233, 12, 255);
const CRGBA kTusWhite(255, 255, 255, 255);
const CRGBA kTusGrey(128, 128, 128, 255);
constexpr std::uint32_t kTusTouchMask = 15;
constexpr unsigned kTusAnalyticsBackEnds = 2;
constexpr float kTusHudPriority = -5.0f;
constexpr float kTusChildPriority = -20.0f;
constexpr float kTusManualPriority = -2.0f;
constexpr float kTabletSellScale = 0.9f;
constexpr const char *kTusBlackFont = "verodizu_22_black_stroke";
constexpr const char *kTusGreyFont = "verodizu_22_grey_stroke";
constexpr const char *kTusInfoFont = "verodizu_20";

// The sell format doubles as the key for its translation in FormatSellText, so changing the
// wording here also changes the lookup. Its %s takes an amount already turned into text: 1250
// reads "Sell: $1250" on the tablet.
const CTowerUpgradeScreen::SLayout kTusPhoneLayout {false, "Sell\n$%s", "Can't\nSell"};
const CTowerUpgradeScreen::SLayout kTusTabletLayout {true, "Sell: $%s", "Can't Sell"};

// Debug switches work only in builds without NDEBUG. With it this is always false, so
// GetUpgradePathState always checks locks and prices.
bool TusDebugFlag(const CGameSystemPointers *side, const char *key)
{
#ifdef NDEBUG
    (void)side;
    (void)key;
    return false;
#else
    return side != nullptr && side->m_pDebugXml != nullptr && side->m_pDebugXml->GetValue(key);
#endif
}

// The small buttons take touches over twice their sprite's width and height, around the same centre.
void TusDoubleHitArea(CSpriteButton &button)
{
    const float halfWidth = button.CSprite::GetWidth() / 2.0f;
    const float halfHeight = button.CSprite::GetHeight() / 2.0f;
    // Negative insets grow the rectangle outwards by half the sprite's size on each side: a 40 by
    // 30 sprite gets -20, -20, -15, -15 and takes touches over 80 by 60.
    const float insets[4] = {-halfWidth, -halfWidth, -halfHeight, -halfHeight};
    button.SetHitRect(insets);
}

// Gives the table's type name, which GetMaxUpgradeLevel takes as its key. The name shown to the
// player comes from a different table field.
std::string TusTowerTypeName(const CGameSystemPointers *side, std::uint64_t type)
{
    return side != nullptr && side->m_pTowerFactory != nullptr
               ? side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, type)
               : std::string();
}
} // namespace

CTowerUpgradeScreen::CTowerUpgradeScreen(CGameSystemPointers *bundle, const SLayout &layout)
    : CZorbsBaseScreen(kName, bundle), m_layout(layout)
{
    AddFlags(eFlag_BlocksInput);
}

// Repeats the cleanup of Uninit for a screen destroyed without it. ReleaseWidgets nulls the
// pointers it deletes, so running it twice deletes nothing twice.
CTowerUpgradeScreen::~CTowerUpgradeScreen()
{
    SubscribeAll(nullptr);
    ReleaseWidgets();
}

// Takes down everything BuildPanel and BuildActionPanel made. The text names go first, while the
// text objects they refer to still exist.
void CTowerUpgradeScreen::ReleaseWidgets()
{
    for (const char *name : {kTextName, kTextSell, kTextAction, kTextBalance, kTextPops, kTextInfo0, kTextInfo1,
                             kTextPath0, kTextPath1, kTextState0, kTextState1})
        UnregisterText(name);
    // Runs before the panel's children are deleted: it detaches the action widgets from the panel,
    // so DeleteChildren does not meet them again.
    ClearActionPanel();
    // The info boxes are not children of the panel, so each one is deleted here.
    for (CTowerUpgradeInfoBox *&box : m_infoBoxes)
    {
        delete box;
        box = nullptr;
    }
    if (m_panel)
        m_panel->DeleteChildren();
    m_panel.reset();
    // These buttons were children of the panel and are gone by now; only the pointers are left to
    // clear.
    m_upgradeButtons = {};
    m_infoButton = m_handButton = m_sellButton = nullptr;
}

CTowerUpgradeScreen_Phone::CTowerUpgradeScreen_Phone(CGameSystemPointers *bundle)
    : CTowerUpgradeScreen(bundle, kTusPhoneLayout)
{
}

CTowerUpgradeScreen_Tablet::CTowerUpgradeScreen_Tablet(CGameSystemPointers *bundle)
    : CTowerUpgradeScreen(bundle, kTusTabletLayout)
{
}

// Returns the opened menu, or null when there is no HUD, no tower or no matching screen. The HUD
// becomes its parent, which is where Hud() looks first.
CTowerUpgradeScreen *CTowerUpgradeScreen::OpenForTower(CBaseScreen *hud, CGameSystemPointers *side, CBaseTower *tower)
{
    if (hud == nullptr || tower == nullptr)
        return nullptr;
    // The factory picks the class for the device. The cast gives null both for a missing screen
    // and for one that is no tower upgrade screen.
    auto *screen = dynamic_cast<CTowerUpgradeScreen *>(
        GetScreenForParadigm(kFactoryName, GetDeviceUserInterfaceParadigm(), side));
    if (screen == nullptr)
        return nullptr;
    STowerUpgradeData data;
    data.tower = tower;
    hud->AddScreen(screen, &data, 0, kTusHudPriority);
    return screen;
}

void CTowerUpgradeScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kTusInfoFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTusBlackFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTusGreyFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, NHudText::kDefaultFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "upgrade_icons");
}

// Null ends all five subscriptions. On the tablet the three result events get null even while the
// menu is being opened.
void CTowerUpgradeScreen::SubscribeAll(CEventManager *events)
{
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CChangedMoneyMultEvent>::Subscribe(events);
    // The tablet menu stays through the match's end; the phone's closes.
    CEventManager *phoneOnly = m_layout.tablet ? nullptr : events;
    CObserver<CWonGameEvent>::Subscribe(phoneOnly);
    CObserver<CLostGameEvent>::Subscribe(phoneOnly);
    CObserver<CDisconnectGameEvent>::Subscribe(phoneOnly);
}

// Sets the menu up in a fixed order: the tower, its id and its definition must be known before
// BuildPanel and RefreshAll read them.
void CTowerUpgradeScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    m_side = m_pSystemPointers;
    // On the tablet both font members hold the grey stroke font, so m_blackFont is really black on
    // the phone only.
    m_blackFont = NHudText::Font(m_pFontManager, m_layout.tablet ? kTusGreyFont : kTusBlackFont);
    m_greyFont = NHudText::Font(m_pFontManager, kTusGreyFont);
    SubscribeAll(m_side != nullptr ? m_side->m_pEventManager : nullptr);
    if (const auto *record = dynamic_cast<STowerUpgradeData *>(data))
        m_tower = record->tower;
    // The id outlives the pointer: Process and Uninit look the tower up by it, since the tower can
    // be removed while the menu is open. 0 stands for no tower.
    m_towerId = m_tower != nullptr ? m_tower->GetId() : 0;
    if (m_pScreenManager != nullptr)
        m_gameScreen = dynamic_cast<CGameScreen *>(m_pScreenManager->FindChildScreen("GameScreen"));
    if (m_tower != nullptr && m_side != nullptr && m_side->m_pTowerFactory != nullptr)
        m_definition = m_side->m_pTowerFactory->GetInfoForType(m_tower->m_properties.type);
    // Without a tower no panel is built. The empty m_panel then makes Process, RefreshAll and Draw
    // return early until the screen is closed.
    if (m_tower == nullptr)
    {
        CloseMenu();
        return;
    }
    BuildPanel();
    RefreshAll();
    if (m_layout.tablet)
        return;
    // The phone's menu covers the HUD's lower panel: its rules button and quit tab make way.
    if (m_side != nullptr && m_side->m_pEventManager != nullptr)
        m_side->m_pEventManager->SendEvent(new CShowRulesButton(false));
    if (CGameHudScreen *hud = Hud())
        hud->HideLayoutExtras();
}

// The HUD is normally the parent, as OpenForTower adds the menu to it. For any other parent it is
// searched by name, and the result can be null.
CGameHudScreen *CTowerUpgradeScreen::Hud() const
{
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        return hud;
    return m_pScreenManager != nullptr ? dynamic_cast<CGameHudScreen *>(m_pScreenManager->FindChildScreen(CGameHudScreen::kName))
                                       : nullptr;
}

void CTowerUpgradeScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    const CGameRules *rules = m_side != nullptr ? m_side->m_pGameRules : nullptr;
    // Missing rules count as an ordinary game, so the tablet menu goes without the flag only in a
    // sandbox game.
    if (m_layout.tablet && (rules == nullptr || rules->m_values.sandboxGame != 1))
        AddFlags(eFlag_Opaque);
    // The phone HUD's ability list rises above the menu (lowered again when the rules button returns).
    if (!m_layout.tablet)
        if (CGameHudScreen *hud = Hud())
            hud->RaiseAbilityBar(true);
    if (m_side != nullptr && m_side->m_pEventManager != nullptr)
        m_side->m_pEventManager->SendEvent(new STutorialEvent(kTutorialOpened, 1));
}

void CTowerUpgradeScreen::Uninit()
{
    // A question about a tower whose menu is gone is not left open.
    if (IsSellQuestionOpen())
        CBaseScreen::MarkForClose(m_sellQuestion);
    // Forgotten before the rest of the teardown; the screen itself closes through its own mark.
    m_sellQuestion = nullptr;
    CZorbsBaseScreen::Uninit();
    SubscribeAll(nullptr);
    ReleaseWidgets();
    if (m_side != nullptr && m_side->m_pTowerManager != nullptr)
    {
        // The flags are cleared for the whole manager, not just for the tower shown here.
        m_side->m_pTowerManager->ClearPlacementFlags();
        // The range circle the menu's tower showed goes with the menu (looked up: the tower may be gone).
        if (CBaseTower *shown = m_towerId != 0 ? m_side->m_pTowerManager->GetTowerByID(m_towerId) : nullptr)
            shown->SetShowRange(false);
    }
    if (m_side != nullptr && m_side->m_pEventManager != nullptr)
    {
        // Pairs with the tutorial event from Activate and, on the phone, with the rules button
        // that Init hid. A change to either end needs the other.
        m_side->m_pEventManager->SendEvent(new STutorialEvent(kTutorialClosed, 1));
        if (!m_layout.tablet)
            m_side->m_pEventManager->SendEvent(new CShowRulesButton(true));
    }
}

// Returns x, y, width and height in screen units, whereas the board arrays it reads hold left,
// right, top and bottom. BuildPanel may still widen the phone's result.
std::array<float, 4> CTowerUpgradeScreen::PanelPlacement() const
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const CGameRules *rules = m_side != nullptr ? m_side->m_pGameRules : nullptr;
    const bool cards = rules != nullptr && rules->m_values.useCards;
    const std::int32_t localSide = m_gameScreen != nullptr ? m_gameScreen->GetLocalSide() : 0;
    // The strip runs along the bottom edge. It starts at kCardPanelX only when cards are in use
    // and the local side is 0.
    if (m_layout.tablet)
        return {cards && localSide == 0 ? kCardPanelX : 0.0f, height - kTabletPanelHeight, width, kTabletPanelHeight};
    // Phone: along the bottom of the local play area.
    std::array<float, 4> board {0.0f, width - 1.0f, 0.0f, height};
    // The game screen's layout is preferred, then the map's rectangle converted to the screen, and
    // last the full screen set above.
    if (m_gameScreen != nullptr)
        board = m_gameScreen->GetBoardLayout().boards[localSide == 1 ? 1 : 0];
    else if (m_side != nullptr && m_side->m_pMap != nullptr)
        board = CGameScreen::BoardRectToScreen(this, m_side->m_pMap->GetBoard());
    // The right edge is inclusive, hence the 1: the full screen default of a 480 wide display runs
    // from 0 to 479 and gives 479 - 0 + 1 = 480. The phone shares the tablet's panel height.
    return {board[0], height - kTabletPanelHeight, board[1] - board[0] + 1.0f, kTabletPanelHeight};
}

// The parent takes the sprite into its tree. With a null parent the caller has to attach it, or
// nothing will delete it.
CSprite *CTowerUpgradeScreen::NewSprite(const char *name, CBasePositionableObject *parent, float x, float y) const
{
    SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
    auto *sprite = new CSprite(info, false, x, y);
    if (parent != nullptr)
        parent->AddChild(sprite);
    return sprite;
}

// The name is what ButtonPressed acts on, so it has to match one of the names compared there. As
// with NewSprite, a null parent leaves attaching the button to the caller.
CSpriteButton *CTowerUpgradeScreen::NewButton(const char *name, const char *frame, CBasePositionableObject *parent,
                                              float x, float y)
{
    SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, frame) : nullptr;
    auto *button = new CSpriteButton(m_pInput, name, info, true, x, y);
    button->AddDelegate({kTusTouchMask, eButtonEvent_Clicked, this});
    if (parent != nullptr)
        parent->AddChild(static_cast<CSprite *>(button));
    return button;
}

CTextObject *CTowerUpgradeScreen::NewText(const boost::shared_ptr<CFont> &font, const std::string &text,
                                          CBasePositionableObject *parent, float x, float y)
{
    auto *object = new CTextObject(CVec2(x, y), font, text);
    if (parent != nullptr)
        parent->AddChild(object);
    return object;
}

// Detaches the widget before deleting it, so the parent keeps no pointer to a dead child, then
// deletes its children and itself. The caller's pointer is nulled through the reference.
void CTowerUpgradeScreen::DeleteWidget(CBasePositionableObject *&widget)
{
    if (widget == nullptr)
        return;
    widget->SetParent(nullptr);
    widget->DeleteChildren();
    delete widget;
    widget = nullptr;
}

// Creates the widgets that last as long as the menu; texts stay empty until RefreshAll. Children
// of m_panel are placed relative to it, but the info boxes stand outside the tree and use screen
// coordinates.
void CTowerUpgradeScreen::BuildPanel()
{
    const std::array<float, 4> place = PanelPlacement();
    m_panelX = place[0];
    m_panelY = place[1];
    m_panelWidth = place[2];
    m_panelHeight = place[3];
    m_panel = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the panel, so the tree must not delete it as well.
    m_panel->SetOwnedByTree(false);
    m_panel->SetPosition(m_panelX, m_panelY);
    const CGameRules *rules = m_side != nullptr ? m_side->m_pGameRules : nullptr;
    const bool cards = rules != nullptr && rules->m_values.useCards;

    SSpriteInfo *backInfo = CGameHudScreen::PanelLowerBackground(m_pTextureManager, Hud());
    m_background = new CSprite(backInfo);
    m_background->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    // Stretches the background over the panel, so a 256 wide sprite on a 512 wide panel is scaled
    // by 2. The size check avoids dividing by zero when the sprite has no size.
    if (m_background->GetWidth() > 0.0f && m_background->GetHeight() > 0.0f)
        m_background->SetScale(m_panelWidth / m_background->GetWidth(), m_panelHeight / m_background->GetHeight());
    m_background->SetAlpha(m_layout.tablet ? 230 : 255, CSprite::kAllCorners);
    m_panel->AddChild(m_background);

    m_portraitBox = NewSprite("tower_profile_pic_box", m_panel.get(), 3.0f, m_layout.tablet ? 4.0f : 6.0f);
    m_portraitBox->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    // Starts without an image and sits at the middle of its box; UpdatePortrait supplies the
    // sprite.
    m_portrait = new CSprite(nullptr, false, m_portraitBox->GetWidth() / 2.0f, m_portraitBox->GetHeight() / 2.0f);
    m_portraitBox->AddChild(m_portrait);

    m_infoArea = new CBasePositionableObject();
    // Starts just right of the portrait box: a box 60 wide puts the area at x 65.
    m_infoArea->SetPosition(m_portraitBox->GetScaledWidth() + 5.0f, 5.0f);
    m_panel->AddChild(m_infoArea);
    m_nameText = NewText(m_blackFont, "", m_infoArea, 0.0f, 0.0f);
    m_nameText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    RegisterText(kTextName, m_nameText);
    // Exactly one of the two is created: the level text in card games, the Info button otherwise.
    // Later code therefore tests each pointer before using it.
    if (cards)
    {
        // The negative x leads back from the info area to the portrait: with a box 60 wide the
        // area starts at 65, so the text lands at 5 on the panel.
        m_levelText = NewText(m_greyFont, "", m_infoArea, -m_portraitBox->GetScaledWidth(),
                              m_portraitBox->GetScaledHeight());
        m_levelText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    }
    else
    {
        m_infoButton = NewButton("Info", "info_icon", m_panel.get(), m_layout.tablet ? 200.0f : 75.0f,
                                 m_layout.tablet ? 50.0f : -20.0f);
        if (m_layout.tablet)
            TusDoubleHitArea(*m_infoButton);
    }

    m_handButton = NewButton("SwitchHand", "tower_thumbs_box", m_panel.get(), 12.0f, 12.0f);
    m_handButton->SetScale(0.75f, 0.75f);
    TusDoubleHitArea(*m_handButton);
    m_handIcon = NewSprite("disc_hand_switch_icon", nullptr, 0.0f, 0.0f);
    m_handButton->CSprite::AddChild(m_handIcon);

    const float sellX = m_layout.tablet ? 202.0f : (cards ? 242.0f : 234.0f);
    const float sellY = m_layout.tablet ? 22.0f : 2.0f;
    m_sellButton = NewButton("Sell", "sell_box", m_panel.get(), sellX, sellY);
    m_sellButton->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    const float halfW = m_sellButton->GetHalfWidth();
    const float halfH = m_sellButton->GetHalfHeight();
    if (m_layout.tablet)
    {
        // The box is aligned by its top right corner, so its inside lies at negative x. A box 100
        // wide puts the text at -96, which is 4 in from the left edge.
        m_sellText = NewText(m_blackFont, "", nullptr, 4.0f - m_sellButton->GetScaledWidth(), halfH);
        m_sellText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_sellText->SetScale(kTabletSellScale, kTabletSellScale);
    }
    else
    {
        m_sellText = NewText(m_blackFont, "", nullptr, std::round(-halfW), std::round(halfH));
        m_sellText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    }
    m_sellButton->CSprite::AddChild(m_sellText);
    RegisterText(kTextSell, m_sellText);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float screenWidth = static_cast<float>(metrics->logicalWidth);
    for (std::uint32_t path = 0; path < 2; ++path)
    {
        // The buttons join the panel and are deleted with its children.
        CTowerUpgradeButtons *buttons = m_layout.tablet
                                            ? new CTowerUpgradeButtons_Tablet(this, m_side, 2, path, this)
                                            : new CTowerUpgradeButtons(this, m_side, 2, path, this);
        m_upgradeButtons[path] = buttons;
        m_panel->AddChild(buttons);
        RegisterText(path == 0 ? kTextPath0 : kTextPath1, buttons->GetNameText());
        RegisterText(path == 0 ? kTextState0 : kTextState1, buttons->GetStateText());
        auto *box = new CTowerUpgradeInfoBox(m_side, 0.0f, -1.0f, this);
        // Kept out of the panel's tree because Draw renders the boxes itself before the panel;
        // ReleaseWidgets deletes them.
        box->SetOwnedByTree(false);
        box->SetMargins(15.0f, 14.0f);
        m_infoBoxes[path] = box;
        RegisterText(path == 0 ? kTextInfo0 : kTextInfo1, box->GetTextObject());
    }
    const float w0 = m_upgradeButtons[0]->GetScaledWidth();
    const float w1 = m_upgradeButtons[1]->GetScaledWidth();
    if (m_layout.tablet)
    {
        // Placed from the right edge of the screen: a width of 1024 puts the two groups at 812 and
        // 917.
        m_upgradeButtons[0]->SetPosition(screenWidth - 212.0f, 10.0f);
        m_upgradeButtons[1]->SetPosition(screenWidth - 107.0f, 10.0f);
    }
    else
    {
        // A play area too narrow for the two paths beside the sell box: the panel spans both boards, so on a
        // wide phone the tower or sending panel beside them covers none of it (the whole screen when even the
        // boards are too narrow). Its buttons keep their places on it whichever board is the player's.
        const float needed = 234.0f + w0 + w1 + 12.0f;
        // With two groups 100 wide, needed is 234 + 200 + 12 = 446: a 400 wide panel is widened, a
        // 500 wide one stays as it is.
        if (m_panelWidth < needed)
        {
            std::array<float, 2> boards {0.0f, screenWidth};
            if (m_gameScreen != nullptr)
            {
                const CGameScreen::SBoardLayout &layout = m_gameScreen->GetBoardLayout();
                // Takes the outermost edges of both boards, whichever of them is on the left.
                boards = {std::min(layout.boards[0][0], layout.boards[1][0]),
                          std::max(layout.boards[0][1], layout.boards[1][1])};
            }
            if (boards[1] - boards[0] < needed)
                boards = {0.0f, screenWidth};
            // The members have to follow the wider panel, because IsOutsidePanel and the info box
            // positions below read them.
            m_panelX = boards[0];
            m_panelWidth = boards[1] - boards[0];
            m_panel->SetPosition(m_panelX, m_panelY);
            if (m_background->GetWidth() > 0.0f)
                m_background->SetScaleX(m_panelWidth / m_background->GetWidth());
        }
        const float z = std::min(m_panelWidth - 1.0f, screenWidth - 10.0f);
        // Shares the free room equally before, between and after the two groups. With z at 500 and
        // both groups 100 wide the gap is 66 / 3 = 22, the groups start at 256 and 378, and 22
        // remain after the second.
        const float gap = (z - 234.0f - w0 - w1) / 3.0f;
        m_upgradeButtons[0]->SetPosition(234.0f + gap, 3.0f);
        m_upgradeButtons[1]->SetPosition(234.0f + 2.0f * gap + w0, 3.0f);
    }
    const float boxWidth = m_infoBoxes[0]->GetScaledWidth();
    for (std::uint32_t path = 0; path < 2; ++path)
    {
        float x = 0.0f;
        // Counted from the right, so path 0 lies left of path 1. The 0.95 lets the tablet's boxes
        // overlap slightly: boxes 200 wide on a 1024 wide screen start at 637 and 827.
        if (m_layout.tablet)
            x = (screenWidth - 7.0f) - 0.95f * (path == 0 ? 2.0f : 1.0f) * boxWidth;
        else
            x = m_panelX + m_panelWidth - (path == 0 ? 2.0f : 1.0f) * boxWidth;
        m_infoBoxes[path]->SetPosition(x, m_panelY + m_upgradeButtons[path]->GetPosition().y + 1.0f);
    }
    if (!UpgradesAllowed())
        for (CTowerUpgradeButtons *buttons : m_upgradeButtons)
            buttons->SetShown(false);
}

// Missing rules permit upgrades, but a missing tower does not. This gates the buttons, their
// hotkeys and the refresh in Process.
bool CTowerUpgradeScreen::UpgradesAllowed() const
{
    const CGameRules *rules = m_side != nullptr ? m_side->m_pGameRules : nullptr;
    return (rules == nullptr || rules->m_values.canUpgradeTowers) && m_tower != nullptr &&
           m_tower->m_properties.canUpgradeInMenu;
}

// Fills the existing widgets for the current tower. It runs after BuildPanel and again whenever
// HandleOutsideTouch moves the menu to another tower, so it must overwrite everything that depends
// on the tower.
void CTowerUpgradeScreen::RefreshAll()
{
    if (m_tower == nullptr || !m_panel)
        return;
    const std::string displayName =
        m_side != nullptr && m_side->m_pTowerFactory != nullptr
            ? m_side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerDisplayName, m_tower->m_properties.type)
            : std::string();
    m_nameText->SetText(displayName);
    m_nameText->SetColour(kTusNameColour);
    if (m_levelText != nullptr)
    {
        // Shows both path levels, for example "3-1" for three upgrades on the first path and one
        // on the second.
        m_levelText->SetText(LocFormat::FormatArguments(
            "%d-%d", {m_tower->GetUpgradeLevel(0), m_tower->GetUpgradeLevel(1)}));
        m_levelText->SetColour(kTusWhite);
    }
    if (m_infoButton != nullptr)
    {
        if (m_tower->m_properties.isAgent)
            m_infoButton->SetInvisibleAndDisabled();
        else
            m_infoButton->SetVisibleAndEnabled();
    }
    UpdatePortrait();
    UpdateBalanceTotal();
    UpdateSellLabel();
    UpdateUpgradeDisplays();
    // Rebuilt rather than updated, since another tower may need a different kind of action panel.
    BuildActionPanel();
    UpdatePopsCounter(false);
}

// Decides what one path's button shows. The first test that applies wins: an agent or a finished
// path, then a closed path, then a locked tier, and the price last. A missing tower or definition,
// or a path above 1, counts as locked.
eUpgradeButtonState CTowerUpgradeScreen::GetUpgradePathState(const CGameSystemPointers *side, const CBaseTower *tower,
                                                             const STowerInfo *definition, std::uint32_t path)
{
    if (tower == nullptr || definition == nullptr || path > 1)
        return eUpgradeButtonState_Locked;
    if (tower->m_properties.isAgent)
        return eUpgradeButtonState_MaxUpgrades;
    const std::int32_t level = tower->GetUpgradeLevel(static_cast<int>(path));
    // The level counts the upgrades bought, so it is also the index of the next one. At level 4 of
    // 4 upgrades no next one is left.
    if (level >= static_cast<std::int32_t>(definition->upgrades[path].size()))
        return eUpgradeButtonState_MaxUpgrades;
    // Only one path may pass level 2. With the other path at 3, this one can still go from 1 to 2,
    // but at 2 it is closed.
    if (level == 2 && tower->GetUpgradeLevel(static_cast<int>(1 - path)) > 2)
        return eUpgradeButtonState_PathClosed;
    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    if (rules != nullptr)
    {
        const std::int32_t limit = rules->GetMaxUpgradeLevel(TusTowerTypeName(side, tower->m_properties.type), path);
        // A limit of -1 means none. A limit of 2 closes the path once level 2 is reached.
        if (limit != -1 && level >= limit)
            return eUpgradeButtonState_PathClosed;
    }
    const CGameProfile *profile = side != nullptr ? side->m_pGameProfile : nullptr;
    if (!TusDebugFlag(side, "towerUpgradesIgnoreLevel"))
    {
        const std::uint32_t tier = static_cast<std::uint32_t>(level + 1);
        // The tier asked about is the one to be bought, level + 1. A grant from the match profile
        // overrides the player profile's lock, and without a player profile nothing is locked.
        const bool granted = profile != nullptr && profile->IsTowerAllowed(tower->m_properties.type, tier);
        const CPlayerProfileV1 *player = side != nullptr ? side->m_pProfile : nullptr;
        if (!granted && player != nullptr && player->IsTowerUpgradeLocked(tower->m_properties.type, tier))
            return eUpgradeButtonState_Locked;
    }
    if (TusDebugFlag(side, "towerUpgradesIgnoreMoney"))
        return eUpgradeButtonState_Available;
    if (rules != nullptr && rules->m_values.sandboxGame == 1)
        return eUpgradeButtonState_Available;
    // Without a profile the money counts as 0. Having exactly the price is enough: 500 against a
    // price of 500 is available.
    const double money = profile != nullptr ? profile->m_money : 0.0;
    return money < static_cast<double>(GetUpgradePrice(side, tower, definition, path)) ? eUpgradeButtonState_CantAfford
                                                                                      : eUpgradeButtonState_Available;
}

std::uint32_t CTowerUpgradeScreen::GetUpgradePrice(const CGameSystemPointers *side, const CBaseTower *tower,
                                                   const STowerInfo *definition, std::uint32_t path)
{
    return CTowerUpgradeButtons::GetUpgradePrice(side, tower, definition, path);
}

// The value before the sell multiplier, which UpdateSellLabel and AskToSell apply themselves.
// Without rules it is all the money spent on the tower, with fractions cut off.
std::int32_t CTowerUpgradeScreen::GetSellPrice(const CGameSystemPointers *side, const CBaseTower *tower)
{
    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    if (tower == nullptr)
        return 0;
    if (rules == nullptr)
        return static_cast<std::int32_t>(tower->m_moneySpent);
    const std::int32_t round = side->m_pGameProfile != nullptr ? side->m_pGameProfile->m_round : 0;
    return rules->GetSellValue(tower, nullptr, round);
}

// Runs each frame while upgrades are allowed, so a change in money shows on the buttons without an
// event.
void CTowerUpgradeScreen::UpdateUpgradeDisplays()
{
    const eUpgradeButtonState first = GetUpgradePathState(m_side, m_tower, m_definition, 0);
    const eUpgradeButtonState second = GetUpgradePathState(m_side, m_tower, m_definition, 1);
    ShowUpgradePathState(first, 0);
    ShowUpgradePathState(second, 1);
    // Both boxes get the taller one's height so that they slide out equally far: 60 and 80 both
    // become 80.
    const float tallest = std::max(m_infoBoxes[0]->GetSlideHeight(), m_infoBoxes[1]->GetSlideHeight());
    m_infoBoxes[0]->SetSlideHeight(tallest);
    m_infoBoxes[1]->SetSlideHeight(tallest);
    // Covers a tower that now has a bank weapon but whose panel was built without one. Once built,
    // m_balanceText is set, so the panel is not rebuilt on each frame.
    if (m_balanceText == nullptr && HasBankWeapon())
        BuildActionPanel();
}

// Applies one path's state to its buttons and info box. The agent and no-upgrade cases hide the
// buttons of both paths, whichever path was passed.
void CTowerUpgradeScreen::ShowUpgradePathState(eUpgradeButtonState state, std::uint32_t path)
{
    CTowerUpgradeInfoBox &box = *m_infoBoxes[path];
    if (m_tower->m_properties.isAgent)
    {
        for (CTowerUpgradeButtons *buttons : m_upgradeButtons)
            buttons->SetShown(false);
        box.SetShown(false);
        return;
    }
    if (!UpgradesAllowed())
    {
        for (CTowerUpgradeButtons *buttons : m_upgradeButtons)
            buttons->SetShown(false);
        // The tablet hides the box at once. On the phone an open box slides shut first, and
        // Process hides it when it is closed.
        if (m_layout.tablet)
            box.SetShown(false);
        else if (box.GetState() == CTowerUpgradeInfoBox::eState_Open)
            box.Close();
        return;
    }
    for (CTowerUpgradeButtons *buttons : m_upgradeButtons)
        buttons->SetShown(true);
    if (m_layout.tablet)
        box.SetShown(true);
    CTowerUpgradeButtons &buttons = *m_upgradeButtons[path];
    buttons.SetTower(m_tower);
    buttons.SetState(state);
    std::string text;
    const std::int32_t level = m_tower->GetUpgradeLevel(static_cast<int>(path));
    if (m_definition != nullptr && level >= 0)
    {
        // The level serves as the index of the next upgrade's text: a tower without upgrades shows
        // entry 0. The long description stands in when the short one is missing or empty.
        const std::size_t index = static_cast<std::size_t>(level);
        const auto &shorts = m_definition->shortUpgradeDescriptions[path];
        const auto &longs = m_definition->upgradeDescriptions[path];
        if (index < shorts.size())
            text = shorts[index];
        if (text.empty() && index < longs.size())
            text = longs[index];
    }
    // These two states replace the description, as there is no next upgrade to describe.
    if (state == eUpgradeButtonState_PathClosed)
        text = kNoFurtherText;
    else if (state == eUpgradeButtonState_MaxUpgrades)
        text = kAllBoughtText;
    box.SetText(text);
}

std::string CTowerUpgradeScreen::FormatSellText(double amount) const
{
    char number[48];
    // Rounds to whole money: 1250.4 becomes "1250".
    std::snprintf(number, sizeof(number), "%.0f", amount);
    const CLoc *loc = m_pLoc;
    const std::string translated = loc != nullptr ? loc->GetText(m_layout.sellFormat) : std::string();
    // Without a localiser or a translation, the layout's own English format is used.
    if (loc == nullptr || translated.empty())
        return LocFormat::FormatArguments(m_layout.sellFormat, {std::string(number)});
    return loc->FormatChecked(m_layout.sellFormat, translated, {std::string(number)});
}

void CTowerUpgradeScreen::FitSellLabel()
{
    // The tablet's one-line label starts 4 in from the box's left edge and stays on the box.
    const float scale = m_layout.tablet ? kTabletSellScale : 1.0f;
    // Goes back to the base scale before fitting. Otherwise a label shrunk for a long amount would
    // stay small for a shorter one.
    m_sellText->SetScale(scale, scale);
    m_sellText->SetWrapWidth(false, 0.0f);
    m_sellText->RefreshVertices();
    // The room left on a box 100 wide is 92 on the tablet and 96 on the phone; the limit of 1
    // below keeps the width positive.
    const float room = m_sellButton->GetScaledWidth() - (m_layout.tablet ? 8.0f : 4.0f);
    m_sellText->ShrinkToWidth(std::max(1.0f, room), 0.5f);
}

// Covers lasting refusals, by the rules or by the tower itself. A temporary ban on selling is
// shown by the button's transparency in Process and enforced by CanSell.
void CTowerUpgradeScreen::UpdateSellLabel()
{
    if (m_sellButton == nullptr || m_tower == nullptr)
        return;
    const CGameRules *rules = m_side != nullptr ? m_side->m_pGameRules : nullptr;
    const bool sellable = (rules == nullptr || rules->m_values.canSellAnyTowers) && m_tower->m_sellable;
    if (sellable)
    {
        const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
        // The label and the question in AskToSell both use price times multiplier, so a price of
        // 200 at 1.5 reads 300 in both. Keep the two in step.
        const double multiplier =
            profile != nullptr ? static_cast<double>(profile->GetMoneyMultiplier(eMoneySource_SellTower)) : 1.0;
        m_sellButton->SetDisabled(false);
        m_sellText->SetText(FormatSellText(multiplier * static_cast<double>(GetSellPrice(m_side, m_tower))));
        m_sellText->SetColour(kTusWhite);
        FitSellLabel();
    }
    else
    {
        m_sellButton->SetDisabled(true);
        m_sellText->SetText(m_layout.cannotSell);
        m_sellText->SetColour(kTusGrey);
        FitSellLabel();
    }
}

void CTowerUpgradeScreen::UpdatePortrait()
{
    if (m_portrait == nullptr || m_tower == nullptr)
        return;
    SSpriteInfo *info = nullptr;
    const std::int32_t level0 = m_tower->GetUpgradeLevel(0);
    const std::int32_t level1 = m_tower->GetUpgradeLevel(1);
    if ((level0 > 0 || level1 > 0) && m_definition != nullptr)
    {
        // The portrait follows the higher path, and path 0 wins a tie: 2-2 shows the first path's
        // second avatar, at index 1.
        const std::size_t path = level1 > level0 ? 1 : 0;
        const std::int32_t level = path == 1 ? level1 : level0;
        const auto &avatars = m_definition->upgradeAvatars[path];
        if (level >= 1 && static_cast<std::size_t>(level - 1) < avatars.size())
            info = avatars[static_cast<std::size_t>(level - 1)];
    }
    // An unupgraded tower, or one without an avatar for its level, gets the tower's icon. If that
    // is missing too, the portrait keeps its former image.
    if (info == nullptr && m_definition != nullptr && m_pTextureManager != nullptr)
        info = m_pTextureManager->GetSpriteInfoPtr(kSheet, m_definition->icon);
    if (info != nullptr)
        m_portrait->SetSpriteInfo(info, true);
}

// A pathIndex of 0 or more logs an upgrade; a negative one logs a sale with sellPrice in its
// place. It reads m_tower, so it has to run before that pointer is cleared.
void CTowerUpgradeScreen::LogTowerEvent(const char *name, std::int32_t pathIndex, std::int32_t sellPrice) const
{
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    if (profile == nullptr || m_tower == nullptr)
        return;
    AnalyticsEventBuilder event(name);
    event.AddAnalyticsString("start_game_timestamp", profile->m_matchStartTime)
        .AddAnalyticsInt("towerID", static_cast<int>(static_cast<std::uint32_t>(m_tower->m_properties.type)));
    if (pathIndex >= 0)
        event.AddAnalyticsInt("pathIndex", pathIndex);
    else
        event.AddAnalyticsInt("sellPrice", sellPrice);
    event.AddAnalyticsInt("firstUpgradePath", m_tower->GetUpgradeLevel(0))
        .AddAnalyticsInt("secondUpgradePath", m_tower->GetUpgradeLevel(1))
        .AddAnalyticsInt("round", profile->m_round)
        .AddAnalyticsInt("lives", profile->m_lives)
        .AddAnalyticsInt("money", static_cast<int>(std::clamp(profile->m_money, 0.0, 2147483647.0)));
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, eCategory_Gameplay, kTusAnalyticsBackEnds);
}

// Submits the next upgrade of a path. For towers flagged for it, the fourth upgrade of path 0
// first opens a question; its answer returns through ButtonPressed as "ConfirmYes" and calls this
// again with confirmed set.
void CTowerUpgradeScreen::BuyUpgrade(std::uint32_t path, bool confirmed)
{
    if (m_tower == nullptr || m_side == nullptr || m_side->m_pTowerManager == nullptr)
        return;
    if (path == 0 && !confirmed && m_tower->m_properties.confirmLevel4FirstUpgrade && m_tower->GetUpgradeLevel(0) == 3)
    {
        SConfirmationScreenData data(this, nullptr, kTempleTitle, kTempleText);
        data.sYesText = "DO IT!";
        data.sNoText = "CANCEL";
        data.eStyle = eConfirmationStyle_InGame;
        if (CZorbsBaseScreen *confirm =
                GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_side))
        {
            CBaseScreen *top = m_pScreenManager != nullptr ? static_cast<CBaseScreen *>(m_pScreenManager) : this;
            top->AddScreen(confirm, &data, 0, kTusChildPriority);
        }
        // Returns even when no question could be opened, so the upgrade is not bought without an
        // answer.
        return;
    }
    // Read before submitting, because the upgrade itself can change the targeting mode; the test
    // at the end needs both values.
    const bool wasAimed = m_tower->m_properties.targetingMode == CBaseTower::kTargetManualActive;
    SPanelAction action = TowerAction(SPanelAction::eKind::UpgradeTower);
    action.value = static_cast<std::int32_t>(path);
    if (!Submit(action))
        return;
    LogTowerEvent("towerUpgraded", static_cast<std::int32_t>(path), 0);
    // Level, price, sell value, portrait and targeting can all change with one upgrade, so each
    // display is refreshed.
    UpdateUpgradeDisplays();
    UpdateSellLabel();
    UpdatePortrait();
    BuildActionPanel();
    // An upgrade that makes the tower fire where the player aims asks for the point at once.
    if (!wasAimed && m_tower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
        OpenManualTarget();
}

bool CTowerUpgradeScreen::IsSellQuestionOpen()
{
    // The question may have closed without an answer (a disconnection closes it): only its place in the tree
    // says it is still there.
    if (m_sellQuestion == nullptr || m_pScreenManager == nullptr)
        return false;
    // The stored pointer is only compared with the open screens and not dereferenced, since its
    // screen may already be destroyed. If it is not found, the pointer is cleared as a side
    // effect.
    std::list<CBaseScreen *> open;
    m_pScreenManager->CollectDescendants(open);
    if (std::find(open.begin(), open.end(), m_sellQuestion) == open.end())
        m_sellQuestion = nullptr;
    return m_sellQuestion != nullptr;
}

// Asked when the question opens and again when it is answered, because the tower or the selling
// ban can change in between.
bool CTowerUpgradeScreen::CanSell() const
{
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    return m_tower != nullptr && m_tower->m_sellable && !m_tower->m_removeMe &&
           (profile == nullptr || profile->m_disabledTowerSelling == 0);
}

// Opens the sell question and sells nothing itself. A second press while the question is open does
// nothing.
void CTowerUpgradeScreen::AskToSell()
{
    if (!CanSell() || IsSellQuestionOpen())
        return;
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    const double multiplier =
        profile != nullptr ? static_cast<double>(profile->GetMoneyMultiplier(eMoneySource_SellTower)) : 1.0;
    char amount[48];
    std::snprintf(amount, sizeof(amount), "%.0f", multiplier * static_cast<double>(GetSellPrice(m_side, m_tower)));
    const std::string name =
        m_side != nullptr && m_side->m_pTowerFactory != nullptr
            ? m_side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerDisplayName, m_tower->m_properties.type)
            : std::string();
    SConfirmationScreenData data(this, nullptr, kSellTitle,
                                 LocFormat::FormatArguments(kSellText, {name, std::string(amount)}));
    data.sYesText = kSellYes;
    data.sNoText = kSellNo;
    // The suffix goes into the names of the answer buttons, which lets ButtonPressed tell them
    // from the "ConfirmYes" of the upgrade question.
    data.sButtonNameSuffix = kSellSuffix;
    data.eStyle = eConfirmationStyle_InGame;
    CZorbsBaseScreen *question =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_side);
    if (question == nullptr)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    CBaseScreen *top = m_pScreenManager != nullptr ? static_cast<CBaseScreen *>(m_pScreenManager) : this;
    top->AddScreen(question, &data, 0, kTusChildPriority);
    // Kept so that IsSellQuestionOpen can find the question and Uninit can close it along with the
    // menu.
    m_sellQuestion = question;
}

// Runs when the question is answered with yes. A refused action returns early and leaves the menu
// open and unchanged.
void CTowerUpgradeScreen::Sell()
{
    if (!CanSell())
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    // The sale (a bank's balance first) is the match's: applied and recorded between steps.
    const std::int32_t price = GetSellPrice(m_side, m_tower);
    if (!Submit(TowerAction(SPanelAction::eKind::SellTower)))
        return;
    // Both child screens work on the tower just sold, so they close with it.
    CloseChildScreen(CAircraftPathScreen::kName);
    CloseChildScreen(CManualTargetScreen::kName);
    UpdateBalanceTotal();
    LogTowerEvent("towerSold", -1, price);
    CloseMenu();
    // Cleared only after the balance and the log entry, which still read the tower.
    m_tower = nullptr;
    if (m_side->m_pTowerManager != nullptr)
        m_side->m_pTowerManager->PlaySellSound();
}

// Receives every button made by NewButton, the upgrade buttons and the answers of both questions,
// and tells them apart by name alone. A closing menu ignores them all.
void CTowerUpgradeScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || m_closing)
        return;
    // The arrows lie on the box and are processed before it: a touch an arrow took is not the box's too.
    const bool touched = info.touch != nullptr;
    if (touched && button == m_actionBox && m_arrowTouched)
        return;
    // Remembered until HandleInput clears it, so that the box below can tell its touch was already
    // used.
    if (touched && (button == m_prevArrow || button == m_nextArrow))
        m_arrowTouched = true;
    const std::string &name = button->GetName();
    // Set before the name is examined: even a press that leads to nothing belongs to the menu, and
    // the tablet's HUD must not take it too.
    m_noButtonPressed = false;
    if (m_tower == nullptr)
        return;
    const bool upgrade = name == "FirstUpgrade" || name == "SecondUpgrade";
    // When m_allowedUpgradeButton is set, only the upgrade button of that name works; an empty
    // string allows both.
    if (upgrade && !m_allowedUpgradeButton.empty() && name != m_allowedUpgradeButton)
        return;
    if (name == "FirstUpgrade")
        BuyUpgrade(0, false);
    else if (name == "SecondUpgrade")
        BuyUpgrade(1, false);
    else if (name == std::string(CConfirmationScreen::kYesPrefix) + kSellSuffix)
    {
        m_sellQuestion = nullptr;
        Sell();
    }
    else if (name == std::string(CConfirmationScreen::kNoPrefix) + kSellSuffix)
        m_sellQuestion = nullptr;
    else if (name == "ConfirmYes")
        BuyUpgrade(0, true);
    else if (name == "Sell")
        AskToSell();
    else if (name == "Info")
    {
        // The two boxes move together, so the first one's state stands for both. A press while
        // they slide is ignored, as the state is then neither open nor closed.
        CTowerUpgradeInfoBox &first = *m_infoBoxes[0];
        if (first.GetState() == CTowerUpgradeInfoBox::eState_Closed && (m_layout.tablet || UpgradesAllowed()))
            for (CTowerUpgradeInfoBox *box : m_infoBoxes)
                box->Open();
        else if (first.GetState() == CTowerUpgradeInfoBox::eState_Open)
            for (CTowerUpgradeInfoBox *box : m_infoBoxes)
                box->Close();
    }
    else if (name == "PrevTargetMode")
        CycleTargetMode(-1);
    else if (name == "NextTargetMode")
        CycleTargetMode(1);
    else if (name == "PrevFlightMode")
        CycleFlightMode(-1);
    else if (name == "NextFlightMode")
        CycleFlightMode(1);
    else if (name == "SetManualTarget")
    {
        OpenManualTarget();
        if (m_layout.tablet && m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
    else if (name == "CollectBalance")
        CollectBankBalance();
    else if (name == "SwitchHand")
        SwitchTowerHand();
}

// The action panel.

void CTowerUpgradeScreen::ClearActionPanel()
{
    UnregisterText(kTextAction);
    UnregisterText(kTextBalance);
    UnregisterText(kTextPops);
    // The arrows come before the box because they are its children. Each is detached and deleted
    // on its own, so deleting the box's children does not reach them a second time.
    for (CSpriteButton **button : {&m_prevArrow, &m_nextArrow, &m_actionBox})
    {
        if (*button == nullptr)
            continue;
        CBasePositionableObject *sprite = static_cast<CSprite *>(*button);
        *button = nullptr;
        DeleteWidget(sprite);
    }
    // The label and the path icon were children of the box and went with it.
    m_actionText = nullptr;
    m_pathIcon = nullptr;
    for (CTextObject **text : {&m_balanceText, &m_popsLabel})
    {
        CBasePositionableObject *object = *text;
        *text = nullptr;
        DeleteWidget(object);
    }
    // The count was a child of the label deleted above. The -1 below stands for no count shown
    // yet.
    m_popsCount = nullptr;
    m_shownPops = -1;
}

// Creates the label on first use and reuses it afterwards, so cycling through modes changes the
// text without rebuilding the panel. Without a box it does nothing.
void CTowerUpgradeScreen::SetActionLabel(const std::string &text, float x)
{
    if (m_actionBox == nullptr)
        return;
    if (m_actionText == nullptr)
    {
        m_actionText = NewText(m_greyFont, "", nullptr, 0.0f, 0.0f);
        m_actionText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_actionBox->CSprite::AddChild(m_actionText);
        RegisterText(kTextAction, m_actionText);
    }
    m_actionText->SetPosition(x, 0.0f);
    // The scale is reset so that an earlier shrink does not carry over. The width allowed below
    // leaves 16 for the arrows and the shift: a box 120 wide with x at 10 leaves 94.
    m_actionText->SetScale(1.0f, 1.0f);
    m_actionText->SetText(text);
    m_actionText->SetColour(kTusLabelColour);
    // Between the arrows.
    m_actionText->ShrinkToWidth(std::max(1.0f, m_actionBox->GetWidth() - 16.0f - std::fabs(x)), 0.4f);
}

// Rebuilds the panel for what the tower can do now. The first match wins: bank, manual target,
// aircraft with flight modes, then plain targeting.
void CTowerUpgradeScreen::BuildActionPanel()
{
    ClearActionPanel();
    if (m_tower == nullptr || !m_panel)
        return;
    const float boxX = m_layout.tablet ? 125.0f : 155.0f;
    auto newBox = [&](const char *name) {
        m_actionBox = NewButton(name, "target_box", m_panel.get(), boxX, 37.0f);
        m_actionBox->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    };
    if (HasBankWeapon())
    {
        newBox("CollectBalance");
        SetActionLabel("Collect Balance", 0.0f);
        m_balanceText = NewText(m_blackFont, "$0", m_panel.get(), 68.0f, 22.0f);
        m_balanceText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_balanceText->SetColour(kTusWhite);
        RegisterText(kTextBalance, m_balanceText);
        UpdateBalanceTotal();
        // A bank shows its balance and gets no pops counter.
        return;
    }
    if (m_tower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
    {
        newBox("SetManualTarget");
        SetActionLabel("Set Target", 0.0f);
    }
    else if (CAircraft *aircraft = FirstAircraft();
             aircraft != nullptr && (m_tower->m_properties.type & (kRaziriAce | kZoziRavud)) != 0)
    {
        // The box carries the name of the next arrow, so a touch on the box itself also steps
        // forward.
        newBox("NextFlightMode");
        BuildFlightPanel(*aircraft);
    }
    else
    {
        BuildTargetingPanel();
    }
    // The pops counter.
    m_popsLabel = NewText(m_greyFont, "Pops:", m_infoArea, 0.0f, m_layout.tablet ? 20.0f : 17.0f);
    m_popsLabel->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_popsLabel->SetColour(kTusPopsColour);
    // Brings the label's layout up to date before its width is read, which places the count 3 to
    // its right.
    m_popsLabel->RefreshVertices();
    m_popsCount = NewText(m_greyFont, "", m_popsLabel, m_popsLabel->GetScaledWidth() + 3.0f, 0.0f);
    m_popsCount->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_popsCount->SetColour(m_layout.tablet ? kTusWhite : kTusPopsColour);
    if (m_layout.tablet)
        m_popsLabel->SetScale(0.7f, 0.7f);
    RegisterText(kTextPops, m_popsCount);
    // Forced, because the new text is still empty.
    UpdatePopsCounter(true);
}

void CTowerUpgradeScreen::BuildTargetingPanel()
{
    const std::uint32_t mode = m_tower->m_properties.targetingMode;
    const std::vector<std::uint32_t> &own = m_tower->GetAvailableTargetingModes();
    const std::vector<std::uint32_t> empty;
    const std::vector<std::uint32_t> &listed = m_definition != nullptr ? m_definition->availableTargetingModes : empty;
    // A mode in kNoPanelModes hides the panel unless the definition lists at least two modes to
    // choose from.
    if ((mode & kNoPanelModes) != 0 && listed.size() < 2)
        return;
    m_actionBox = NewButton("", "target_box", m_panel.get(), m_layout.tablet ? 125.0f : 155.0f, 37.0f);
    m_actionBox->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    SetActionLabel(TargetModeLabel(mode), 0.0f);
    // The tower's own list decides when it has entries: one mode gives no arrows, two do. With an
    // empty own list, a single mode in the definition is enough for arrows.
    if (own.size() >= 2 || (own.empty() && !listed.empty()))
        AddArrows("PrevTargetMode", "NextTargetMode");
}

void CTowerUpgradeScreen::BuildFlightPanel(CAircraft &aircraft)
{
    const float halfW = m_actionBox->GetHalfWidth();
    if (aircraft.GetFlightMode() == CAircraft::kFollowPath)
    {
        SetActionLabel("Path", 10.0f);
        // Keeps the index within the three path shapes.
        const std::int32_t shape = std::clamp(aircraft.m_defaultFlightPath, 0, 2);
        // The two halves add up to one halfW, so the icon sits at 10 - halfW: a half width of 60
        // puts it at -50, left of the shifted label.
        m_pathIcon = NewSprite(kPathShapes[shape], nullptr, 10.0f - 0.5f * halfW - halfW * 0.5f, 0.0f);
        m_actionBox->CSprite::AddChild(m_pathIcon);
    }
    else
    {
        SetActionLabel(FlightModeLabel(aircraft.GetFlightMode()), 0.0f);
    }
    AddArrows("PrevFlightMode", "NextFlightMode");
}

// Puts both arrows 4 in from the ends of the box, at -56 and 56 for a half width of 60. The same
// sprite serves both, mirrored for the previous arrow. The box has to exist already.
void CTowerUpgradeScreen::AddArrows(const char *previous, const char *next)
{
    const float halfW = m_actionBox->GetHalfWidth();
    m_prevArrow = NewButton(previous, "arrow", nullptr, std::round(4.0f - halfW), 0.0f);
    m_prevArrow->SetScale(-1.0f, 1.0f);
    m_nextArrow = NewButton(next, "arrow", nullptr, std::round(halfW - 4.0f), 0.0f);
    m_actionBox->CSprite::AddChild(static_cast<CSprite *>(m_prevArrow));
    m_actionBox->CSprite::AddChild(static_cast<CSprite *>(m_nextArrow));
}

std::string CTowerUpgradeScreen::FollowText() const
{
    return m_layout.tablet && m_pInput != nullptr && m_pInput->IsMousePointer() ? "Follow Mouse" : "Follow Touch";
}

std::string CTowerUpgradeScreen::TargetModeLabel(std::uint32_t mode) const
{
    if (mode == CBaseTower::kTargetManualActive)
        return "Set Target";
    if (mode == CBaseTower::kTargetManualPassive)
        return FollowText();
    const std::string name = m_side != nullptr && m_side->m_pTowerFactory != nullptr
                                 ? m_side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TargetingMode, mode)
                                 : std::string("INVALID");
    if (mode == kTargetSubmerged)
        return name;
    // The submerged mode returned above is shown by its bare name; other table names get the
    // prefix.
    return "Target: " + name;
}

std::string CTowerUpgradeScreen::FlightModeLabel(std::uint32_t mode) const
{
    switch (mode)
    {
    case CAircraft::kPatrol:
        return "Patrol";
    case CAircraft::kFollowPlayer:
        return FollowText();
    case CAircraft::kLockInPlace:
        return "Lock In Place";
    case CAircraft::kPursuit:
        return "Pursuit";
    // Following a path ends up here with no text, because BuildFlightPanel labels it "Path"
    // itself.
    default:
        return std::string();
    }
}

void CTowerUpgradeScreen::CycleTargetMode(std::int32_t step)
{
    const std::vector<std::uint32_t> empty;
    const std::vector<std::uint32_t> &own = m_tower->GetAvailableTargetingModes();
    // The tower's own modes take precedence and the definition's list is the fallback, as in
    // BuildTargetingPanel.
    const std::vector<std::uint32_t> &list =
        !own.empty() ? own : (m_definition != nullptr ? m_definition->availableTargetingModes : empty);
    const auto found = std::find(list.begin(), list.end(), m_tower->m_properties.targetingMode);
    // A current mode that is not in the list gives no place to step from, so nothing changes.
    if (list.empty() || found == list.end())
        return;
    const auto count = static_cast<std::int32_t>(list.size());
    const std::int32_t index = static_cast<std::int32_t>(found - list.begin());
    // Adding count before the second remainder wraps backwards steps, since % keeps the sign in
    // C++: index 0 of 4 with step -1 gives -1, then 3.
    const std::uint32_t mode = list[static_cast<std::size_t>(((index + step) % count + count) % count)];
    SPanelAction action = TowerAction(SPanelAction::eKind::TargetMode);
    action.value = static_cast<std::int32_t>(mode);
    if (!Submit(action))
        return;
    SetActionLabel(TargetModeLabel(mode), 0.0f);
    if (mode == CBaseTower::kTargetManualActive)
        OpenManualTarget();
}

// Steps through the path shapes while the aircraft follows a path, and through its flight modes
// otherwise.
void CTowerUpgradeScreen::CycleFlightMode(std::int32_t step)
{
    CAircraft *aircraft = FirstAircraft();
    if (aircraft == nullptr)
        return;
    // Flight changes are the match's: applied and recorded between steps, the other device told.
    SPanelAction action;
    // The action names the aircraft and not the tower that owns it, so TowerAction is not used
    // here.
    action.towerId = aircraft->GetId();
    action.liveAircraft = aircraft;
    if (aircraft->GetFlightMode() == CAircraft::kFollowPath)
    {
        // Wraps within the three shapes: shape 0 with step -1 gives 2, and shape 2 with step 1
        // gives 0.
        const std::int32_t index = ((aircraft->m_defaultFlightPath + step) % 3 + 3) % 3;
        action.kind = SPanelAction::eKind::FlightPath;
        action.value = index;
        if (!Submit(action))
            return;
        // Only the icon changes; the label stays "Path".
        if (m_pathIcon != nullptr && m_pTextureManager != nullptr)
            if (SSpriteInfo *shape = m_pTextureManager->GetSpriteInfoPtr(kSheet, kPathShapes[index]))
                m_pathIcon->SetSpriteInfo(shape, true);
        return;
    }
    const std::vector<std::uint32_t> &modes = aircraft->m_availableFlightModes;
    // Searches from the end, so the last entry counts if a mode is listed twice. The index is
    // turned back to forward order below: in a list of 4, a match at index 2 is 3 steps from rend,
    // and 3 - 1 = 2.
    const auto found = std::find(modes.rbegin(), modes.rend(), aircraft->GetFlightMode());
    if (modes.empty() || found == modes.rend())
        return;
    const auto count = static_cast<std::int32_t>(modes.size());
    const std::int32_t index = static_cast<std::int32_t>(modes.rend() - found) - 1;
    const std::uint32_t mode = modes[static_cast<std::size_t>(((index + step) % count + count) % count)];
    // These modes need a place from the player: patrol opens the path screen on both layouts, lock
    // in place on the tablet only.
    const bool opens = mode == CAircraft::kPatrol || (m_layout.tablet && mode == CAircraft::kLockInPlace);
    // Closes the screen left from the former mode before a new one may open.
    CloseChildScreen(CAircraftPathScreen::kName);
    if (opens)
        OpenAircraftPath(*aircraft, mode == CAircraft::kPatrol ? SAircraftPathData::eMode_PatrolFromA
                                                               : SAircraftPathData::eMode_MovementTarget);
    action.kind = SPanelAction::eKind::FlightMode;
    action.value = static_cast<std::int32_t>(mode);
    if (Submit(action))
        SetActionLabel(FlightModeLabel(mode), 0.0f);
}

void CTowerUpgradeScreen::OpenAircraftPath(CAircraft &aircraft, std::int32_t mode)
{
    CBaseScreen *host = m_gameScreen != nullptr ? static_cast<CBaseScreen *>(m_gameScreen) : GetParent();
    CZorbsBaseScreen *screen = GetScreenForParadigm(CAircraftPathScreen::kName, GetDeviceUserInterfaceParadigm(), m_side);
    if (host == nullptr || screen == nullptr)
    {
        // The screen was never added to a parent, so it is still this method's to delete. Deleting
        // null does nothing.
        delete screen;
        return;
    }
    SAircraftPathData data;
    data.aircraft = &aircraft;
    data.localSide = m_gameScreen != nullptr ? m_gameScreen->GetLocalSide() : 0;
    data.mode = mode;
    host->AddScreen(screen, &data, 0, kTusChildPriority);
}

void CTowerUpgradeScreen::OpenManualTarget()
{
    CBaseScreen *host = m_gameScreen != nullptr ? static_cast<CBaseScreen *>(m_gameScreen) : GetParent();
    CZorbsBaseScreen *screen = GetScreenForParadigm(CManualTargetScreen::kName, GetDeviceUserInterfaceParadigm(), m_side);
    if (host == nullptr || screen == nullptr)
    {
        delete screen;
        return;
    }
    SManualTargetData data;
    data.tower = m_tower;
    host->AddScreen(screen, &data, 0, kTusManualPriority);
    // The phone's menu gives way to the target screen; the tablet's stays open beside it.
    if (!m_layout.tablet)
        CloseMenu();
}

void CTowerUpgradeScreen::CloseChildScreen(const char *name)
{
    if (m_pScreenManager == nullptr)
        return;
    if (CBaseScreen *open = m_pScreenManager->FindChildScreen(name))
        CBaseScreen::MarkForClose(open);
}

// Mirrors the tower at most once per kHandCooldown. m_sinceHandSwitch is advanced by
// UpdateHandButton, so that has to keep running for the button to work again.
void CTowerUpgradeScreen::SwitchTowerHand()
{
    if (!m_tower->m_properties.canSwitchHand || m_sinceHandSwitch < kHandCooldown)
        return;
    SPanelAction action = TowerAction(SPanelAction::eKind::SwitchHand);
    action.value = m_tower->m_mirrored ? 0 : 1;
    if (!Submit(action))
        return;
    if (m_handIcon != nullptr)
        m_handIcon->SetScaleX(-m_handIcon->GetScale().x);
    m_sinceHandSwitch = 0.0f;
}

void CTowerUpgradeScreen::UpdateHandButton(float dt)
{
    if (m_handButton == nullptr || m_tower == nullptr)
        return;
    if (!m_tower->m_properties.canSwitchHand)
    {
        m_handButton->SetInvisibleAndDisabled();
        return;
    }
    // Enables the button on each frame, and the cooldown check below disables it again. After the
    // cooldown it therefore comes back without further code.
    m_handButton->SetVisibleAndEnabled();
    if (m_handIcon != nullptr)
    {
        // The sign comes from the tower and not from the last flip, so the icon stays right after
        // the menu moves to another tower.
        const float scale = std::fabs(m_handIcon->GetScale().x);
        m_handIcon->SetScaleX(m_tower->m_mirrored ? scale : -scale);
    }
    if (m_sinceHandSwitch < kHandCooldown)
    {
        m_handButton->SetDisabled(true);
        m_sinceHandSwitch += dt;
    }
}

bool CTowerUpgradeScreen::HasBankWeapon() const
{
    if (m_tower == nullptr)
        return false;
    for (const CWeaponSlot *slot : m_tower->m_weaponSlots)
        if (slot != nullptr && slot->GetWeapon() != nullptr && slot->GetWeapon()->m_properties.typeIndex == kBankWeaponType)
            return true;
    return false;
}

void CTowerUpgradeScreen::CollectBankBalance()
{
    // The result is not needed: the balance is read again from the weapons either way.
    Submit(TowerAction(SPanelAction::eKind::CollectBank));
    UpdateBalanceTotal();
}

void CTowerUpgradeScreen::UpdateBalanceTotal()
{
    if (m_balanceText == nullptr || m_tower == nullptr)
        return;
    // Adds up the money of all the tower's weapons, so 100 and 250 show "$350". The format takes
    // an int, hence the cap at 0x7FFFFFFF.
    std::uint64_t total = 0;
    for (const CWeaponSlot *slot : m_tower->m_weaponSlots)
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            total += slot->GetWeapon()->GetMoney();
    m_balanceText->SetText(LocFormat::FormatArguments(
        "$%d", {static_cast<int>(std::min<std::uint64_t>(total, 0x7FFFFFFF))}));
}

void CTowerUpgradeScreen::UpdatePopsCounter(bool force)
{
    if (m_popsCount == nullptr || m_tower == nullptr)
        return;
    const auto pops = static_cast<std::int64_t>(m_tower->GetPops());
    // Called on each frame, so the text is set again only when the number changed or a new text
    // object needs its first value.
    if (!force && pops == m_shownPops)
        return;
    m_shownPops = pops;
    m_popsCount->SetText(NHudText::Number(pops));
}

// Flight controls act on the first aircraft among the sub-towers; further ones are not looked at.
CAircraft *CTowerUpgradeScreen::FirstAircraft() const
{
    if (m_tower == nullptr)
        return nullptr;
    for (CBaseTower *sub : m_tower->m_subTowers)
        if (auto *aircraft = dynamic_cast<CAircraft *>(sub))
            return aircraft;
    return nullptr;
}

SPanelAction CTowerUpgradeScreen::TowerAction(SPanelAction::eKind kind) const
{
    SPanelAction action;
    action.kind = kind;
    action.towerId = m_tower != nullptr ? m_tower->GetId() : 0;
    return action;
}

// Hands the action to the match and returns whether it was accepted. Callers change their display
// after a true result, so the menu does not show a refused change. Without a game screen the local
// side counts as 0.
bool CTowerUpgradeScreen::Submit(const SPanelAction &action) const
{
    SPanelActionSides sides;
    sides.local = m_side;
    sides.localSide = m_gameScreen != nullptr ? m_gameScreen->GetLocalSide() : 0;
    return SubmitPanelAction(sides, action);
}

// Life cycle and input.

void CTowerUpgradeScreen::CloseMenu()
{
    // Makes repeated calls harmless: several events can ask for the close in one frame, and the
    // screen is marked once.
    if (m_closing)
        return;
    m_closing = true;
    CBaseScreen::MarkForClose(this);
}

bool CTowerUpgradeScreen::HandleBackButton()
{
    CloseMenu();
    return true;
}

void CTowerUpgradeScreen::Process(const GameTime &time)
{
    if (m_closing || !m_panel)
        return;
    CTowerManager *towers = m_side != nullptr ? m_side->m_pTowerManager : nullptr;
    // The pointer is renewed from the id on each frame before anything reads the tower, so one
    // removed since the last frame is noticed here.
    m_tower = towers != nullptr ? towers->GetTowerByID(m_towerId) : nullptr;
    if (m_tower == nullptr || m_tower->m_removeMe || !m_tower->IsEnabledStat())
    {
        m_tower = nullptr;
        CloseMenu();
        return;
    }
    for (CTowerUpgradeInfoBox *box : m_infoBoxes)
    {
        box->Process(time.elapsed);
        // On the phone a closed box is hidden, while one that is open or sliding is shown.
        if (!m_layout.tablet)
            box->SetShown(box->GetState() != CTowerUpgradeInfoBox::eState_Closed);
    }
    UpdatePopsCounter(false);
    UpdateBalanceTotal();
    // Skipped when upgrades are not allowed, since BuildPanel or RefreshAll has already hidden the
    // buttons.
    if (UpgradesAllowed())
        UpdateUpgradeDisplays();
    const CGameProfile *profile = m_side->m_pGameProfile;
    // A ban on selling dims the button to half but leaves it enabled; CanSell turns the press
    // away.
    if (m_sellButton != nullptr)
        m_sellButton->SetAlphaF(profile != nullptr && profile->m_disabledTowerSelling > 0 ? 0.5f : 1.0f,
                                CSprite::kAllCorners);
    UpdateHandButton(time.elapsed);
    m_panel->ProcessAll(time.elapsed);
}

bool CTowerUpgradeScreen::IsOutsidePanel(const CVec2 &point) const
{
    return !(point.x > m_panelX && point.x < 2.0f * m_panelX + m_panelWidth && point.y > m_panelY &&
             point.y < 2.0f * m_panelY + m_panelHeight);
}

// Acts when the touch ends, at the point where it was lifted. A tower there takes over the menu,
// and an empty spot closes it.
void CTowerUpgradeScreen::HandleOutsideTouch()
{
    if (m_pInput == nullptr || !m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        return;
    const CVec2 end = m_pInput->GetTouchPos(0, CInput::eTouchValue_End);
    if (!IsOutsidePanel(end))
        return;
    // The phone's Info button sits above the panel's top edge, at y -20, so a touch on it would
    // otherwise count as outside.
    if (!m_layout.tablet && m_infoButton != nullptr && m_infoButton->CSprite::HitTest(end, 1.0f))
        return;
    CTowerManager *towers = m_side != nullptr ? m_side->m_pTowerManager : nullptr;
    const CVec2 onBoard = CGameScreen::ScreenToBoard(this, end);
    CBaseTower *found = towers != nullptr ? towers->GetNearestTower(false, onBoard.x, onBoard.y) : nullptr;
    if (towers != nullptr)
        towers->ClearPlacementFlags();
    if (found == nullptr)
    {
        CloseMenu();
        return;
    }
    // The range circle moves along: off for the former tower, on for the new one below.
    if (m_tower != nullptr)
        m_tower->SetShowRange(false);
    m_tower = found;
    // Must change together with m_tower, because Process looks the tower up by this id and would
    // go back to the former one.
    m_towerId = found->GetId();
    m_definition = m_side->m_pTowerFactory != nullptr ? m_side->m_pTowerFactory->GetInfoForType(found->m_properties.type)
                                                     : nullptr;
    towers->m_selectedTower = found;
    found->SetShowRange(true);
    // The touch has been used to select a tower, so the tablet's HUD must not handle it as well.
    m_noButtonPressed = false;
    RefreshAll();
}

// Works in order of precedence: hotkeys, the menu's buttons, touches outside the panel, then the
// HUD. Handlers may close the menu or drop the tower, so both are tested again after each of the
// first two steps.
void CTowerUpgradeScreen::HandleInput(const GameTime &time)
{
    (void)time;
    if (m_closing || m_tower == nullptr)
        return;
    // Both flags describe this frame only and must be reset before any button runs; ButtonPressed
    // changes them.
    m_noButtonPressed = true;
    m_arrowTouched = false;
    if (m_layout.tablet && m_pInput != nullptr)
    {
        // Keyboard shortcuts: a fired button takes no touches this frame.
        const bool sell = m_sellButton != nullptr && m_sellButton->CheckHotkey(CInput::eSpecialKey_Left);
        // The price and lock state are not checked here; only the menu's general permission gates
        // these keys.
        const bool first = UpgradesAllowed() && (m_upgradeButtons[0]->CheckHotkey(CInput::eSpecialKey_PageDown) ||
                                                 m_upgradeButtons[0]->CheckHotkey(','));
        const bool second = UpgradesAllowed() && (m_upgradeButtons[1]->CheckHotkey(CInput::eSpecialKey_Home) ||
                                                  m_upgradeButtons[1]->CheckHotkey('.'));
        const bool hand = m_handButton != nullptr && (m_handButton->CheckHotkey('q') || m_handButton->CheckHotkey('Q'));
        (void)sell;
        (void)first;
        (void)second;
        (void)hand;
        if (m_actionBox != nullptr && !m_actionBox->GetName().empty())
            m_actionBox->CheckHotkey(CInput::eSpecialKey_Right);
        if (m_nextArrow != nullptr)
            m_nextArrow->CheckHotkey(CInput::eSpecialKey_Right);
        if (m_closing || m_tower == nullptr)
            return;
    }
    ProcessButtons(this);
    if (m_closing || m_tower == nullptr)
        return;
    HandleOutsideTouch();
    CGameHudScreen *hud = Hud();
    if (hud == nullptr)
        return;
    // Nothing of the menu's took the touch: the tablet's HUD takes it whole; otherwise only its collectables.
    if (m_layout.tablet && m_noButtonPressed)
        hud->HandleInput(time);
    else
        hud->HandleCollectableTouch();
    // The tower panel's digit keys keep picking towers while the tablet's menu is open.
    if (m_layout.tablet)
        if (auto *towers = dynamic_cast<CTowerSelectionScreen *>(hud->FindChildScreen(CTowerSelectionScreen::kName)))
            towers->CheckTowerHotkeys();
}

bool CTowerUpgradeScreen::IsPanelDrawn() const
{
    if (!m_panel)
        return false;
    // On the phone the panel is hidden while the aircraft path screen is open, which leaves the
    // board free for drawing. The tablet's panel is drawn regardless.
    return m_layout.tablet || m_pScreenManager == nullptr ||
           m_pScreenManager->FindChildScreen(CAircraftPathScreen::kName) == nullptr;
}

void CTowerUpgradeScreen::Draw()
{
    if (!IsPanelDrawn())
        return;
    if (m_layout.tablet)
    {
        // The boxes slide up out of the strip: what lies below its top edge is clipped away.
        PushScissorRect(0.0f, 0.0f, static_cast<float>(GetScreenMetrics()->logicalWidth), m_panelY);
        for (CTowerUpgradeInfoBox *box : m_infoBoxes)
            if (box != nullptr && box->IsShown())
                box->Render(true);
        PopScissorRect();
    }
    else
    {
        // A closed box lies behind the panel: only a box out (or sliding) is drawn.
        for (CTowerUpgradeInfoBox *box : m_infoBoxes)
            if (box != nullptr && box->IsShown() && box->GetState() != CTowerUpgradeInfoBox::eState_Closed)
                box->Render(true);
    }
    // Drawn last, so the boxes appear to come out from behind it.
    m_panel->Render(true);
}

void CTowerUpgradeScreen::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event != nullptr && event->m_tower != nullptr && event->m_tower == m_tower)
    {
        // Dropped at once, without waiting for the lookup in Process, since the tower may not
        // outlive the event.
        m_tower = nullptr;
        CloseMenu();
    }
}

// Reaches the phone menu only, as do the next two handlers: SubscribeAll leaves the tablet out.
void CTowerUpgradeScreen::HandleEvent(CWonGameEvent *, bool &)
{
    CloseMenu();
}

void CTowerUpgradeScreen::HandleEvent(CLostGameEvent *, bool &)
{
    CloseMenu();
}

void CTowerUpgradeScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    if (m_side != nullptr && m_side->m_pTowerManager != nullptr)
        m_side->m_pTowerManager->ClearPlacementFlags();
    CloseMenu();
}

void CTowerUpgradeScreen::HandleEvent(CChangedMoneyMultEvent *, bool &)
{
    // The multiplier is part of the amount on the label, and Process does not refresh that label,
    // so it would stay out of date without this event.
    UpdateSellLabel();
}
