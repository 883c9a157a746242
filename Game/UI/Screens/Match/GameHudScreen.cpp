/*
 * Builds the in-match display around the two boards and refreshes it each frame from the sides'
 * profiles. Init copies the opening data, measures the boards and builds the pieces back to front;
 * Process then rewrites texts and runs the timed effects, and Draw paints the layers. The visible
 * objects belong to trees (m_root, m_backdrop) or to unique pointers, while members such as
 * m_bars, m_names and m_lives are plain pointers into those trees. Uninit must therefore clear
 * them together with the trees. Sides are numbered 0 (left) and 1 (right), and the local player
 * can be either, so much of the placing is mirrored by a sign.
 */
#include "Game/UI/Screens/Match/GameHudScreen.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/Match/HealthBar.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/Match/RefusalNote.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// The top bar's centre below the display's top edge.
constexpr float kTopBarOffset = 16.0f;
// Measured from a bar's outer end, or from the right board edge for the sandbox label.
constexpr float kNameInset = 45.0f;
constexpr float kNameGap = 1.0f; // units between a bar's lower edge and its player's name
constexpr float kSignalInset = 7.0f;
// Between the connection icon's bars and the lives beside them, clear of the figures' outline.
constexpr float kSignalGap = 6.0f;
// To the left of the centre line for local side 0, to the right for side 1.
constexpr float kEnergyFromCentre = 48.0f;
constexpr CRGBA kHudLivesColour(137, 233, 12, 255);
constexpr CRGBA kHudEnergyColour(228, 11, 254, 255);
constexpr CRGBA kHudTimerColour(175, 229, 255, 255);
constexpr float kHudBinOffset = 63.0f;
constexpr float kHudBinCostInset = 10.0f;
constexpr float kHudSuddenDeathIn = 0.25f;
constexpr float kHudSuddenDeathHold = 0.75f;
constexpr float kHudSuddenDeathOut = 0.15f;
// Where a refusal's word may stand on the local board: in from its sides, below the names and the banner's
// figures, above its bottom row of buttons.
constexpr float kRefusalInset = 4.0f;
// Together with kRefusalBottom this trims the board's height: a board from 0 to 320 leaves 60 to
// 270 for the word.
constexpr float kRefusalTop = 60.0f;
constexpr float kRefusalBottom = 50.0f;

// t is not clamped here; the callers pass a fraction from 0 to 1.
float HudLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

// The root exists from construction, so Draw and Process may use it without a check. The other
// pieces are made in Init and are tested for null.
CGameHudScreen::CGameHudScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), m_root(std::make_unique<CBasePositionableObject>())
{
}

// Covers a screen destroyed without Uninit as well as after it: once Uninit has run, the widgets
// and the backdrop are already null and the root is empty. The music volume is a setting of a
// shared manager, so it has to be put back here too.
CGameHudScreen::~CGameHudScreen()
{
    C_GameMusicManager::GetInstance()->SetVolumeFactor(1.0f);
    DeletePowerWidgets();
    m_widgets.reset();
    m_root->DeleteChildren();
    if (m_backdrop)
        m_backdrop->DeleteChildren();
}

// Asks for the sheets and fonts whatever the rules are. The card assets and a custom HUD sheet
// depend on the match data, so Init adds those.
void CGameHudScreen::RequestAssets()
{
    for (const char *sheet : {kSheet, kRuleIconSheet, kPowerIconSheet, "battle_cards", "InGame"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_20", "verodizu_24", "verodizu_30", "verodizu_44"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

// Null when localSide is neither 0 nor 1, or when that side has no bundle, so callers test the
// result before using it.
CGameSystemPointers *CGameHudScreen::LocalSide() const
{
    const std::int32_t local = m_data.localSide;
    return local == 0 || local == 1 ? m_data.bundles[static_cast<std::size_t>(local)] : nullptr;
}

// The other side is 1 - local: 0 gives 1 and 1 gives 0. Null under the same conditions as
// LocalSide.
CGameSystemPointers *CGameHudScreen::OpponentSide() const
{
    const std::int32_t local = m_data.localSide;
    return local == 0 || local == 1 ? m_data.bundles[static_cast<std::size_t>(1 - local)] : nullptr;
}

// Without a local side or its rules the answer is false, which means an ordinary match.
bool CGameHudScreen::IsSandbox() const
{
    const CGameSystemPointers *own = LocalSide();
    return own != nullptr && own->m_pGameRules != nullptr && own->m_pGameRules->m_values.sandboxGame == 1;
}

// Halted means that the local profile's clock is stopped. A missing profile counts as not halted.
bool CGameHudScreen::IsHalted() const
{
    const CGameSystemPointers *own = LocalSide();
    return own != nullptr && own->m_pGameProfile != nullptr && !own->m_pGameProfile->m_clockRunning;
}

// The order matters: the bounds come first because the pieces are placed by them, the sheet check
// comes before the backdrop that reads its result, and the bars come before the texts, which hide
// them in a sandbox.
void CGameHudScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data of another type, or null, fails the cast and leaves m_data as it was.
    if (auto *record = dynamic_cast<SGameHudData *>(data))
        m_data = *record;
    m_inputInUse = m_data.tutorialInput != nullptr ? m_data.tutorialInput : m_pInput;
    if (m_data.gameScreen != nullptr)
    {
        const CGameScreen::SBoardLayout &layout = m_data.gameScreen->GetBoardLayout();
        // The local player's own board; a localSide other than 1 falls back to board 0.
        m_panelArea = layout.boards[m_data.localSide == 1 ? 1 : 0];
        const std::array<float, 4> &a = layout.boards[0];
        const std::array<float, 4> &b = layout.boards[1];
        // A board is {left, right, top, bottom}, and the bounds are the smallest rectangle around
        // both. Boards spanning 10 to 230 and 250 to 470 across give 10 to 470.
        m_bounds = {std::min(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::max(a[3], b[3])};
    }
    else
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        m_bounds = {0.0f, static_cast<float>(metrics->logicalWidth), 0.0f, static_cast<float>(metrics->logicalHeight)};
    }
    // Settles m_layoutIndex and m_customHud, which the backdrop and the panels' backgrounds are
    // chosen by.
    CheckCustomSheet();
    // The hand's cards draw from the card sheets and fonts.
    const CGameSystemPointers *own = LocalSide();
    if (own != nullptr && own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCards && GetAssetBag())
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());
    m_widgets = std::make_unique<CGameHudWidgets>(*this, m_data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    if (m_pTextureManager != nullptr)
    {
        // Centred on the display's width, not on the boards, unlike the texts and the bin.
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
            m_layout = std::make_unique<CCompoundSprite>(CVec2(std::round(width / 2.0f), kTopBarOffset), definition, nullptr);
    }
    BuildBackdrop();
    BuildSides();
    BuildTexts();
    BuildAudioIcon();
    CreatePowerWidgets();
    SubscribeObservers();
    // Folded to 0 or 1 so that it can index the packet's players even when localSide holds
    // something else.
    const std::int32_t local = m_data.localSide == 1 ? 1 : 0;
    BuildLoadout(m_data.packet != nullptr ? m_data.packet->players[static_cast<std::size_t>(local)].powerLoadout
                                          : std::vector<std::string>());
    if (m_timerText != nullptr)
        RegisterText(kTimerText, m_timerText);
    // m_refusal owns the note, so it is marked as not owned by a tree; Process and Draw call it
    // directly rather than through m_root.
    m_refusal = std::make_unique<CRefusalNote>(NHudText::Font(m_pFontManager, kHudFont));
    m_refusal->SetOwnedByTree(false);
    RegisterText(kRefusalText, m_refusal->GetTextObject());
    OpenCannedChat();
}

// Does nothing before Init or after Uninit, when there is no note. The note gets the spot asked
// for and the rectangle it may stand in, in the boards' order of left, right, top, bottom.
void CGameHudScreen::ShowRefusal(const std::string &text, const CVec2 &at)
{
    if (!m_refusal)
        return;
    // Below the names and the banner's figures, above the board's bottom row of buttons.
    const std::array<float, 4> &board = m_panelArea;
    m_refusal->Show(text, at,
                    {board[0] + kRefusalInset, board[1] - kRefusalInset, board[2] + kRefusalTop,
                     board[3] - kRefusalBottom});
}

// Lets a panel match its background to the HUD it opens over. When hud is null or another kind of
// screen, the cast gives null and the lookup gets index -1 and no custom sheet.
SSpriteInfo *CGameHudScreen::PanelSideBackground(CTextureManager *textures, const CBaseScreen *hud)
{
    const auto *own = dynamic_cast<const CGameHudScreen *>(hud);
    return NHud::GetHUDSideBG(textures, own != nullptr ? own->m_layoutIndex : -1, own != nullptr && own->m_customHud);
}

SSpriteInfo *CGameHudScreen::PanelLowerBackground(CTextureManager *textures, const CBaseScreen *hud)
{
    const auto *own = dynamic_cast<const CGameHudScreen *>(hud);
    return NHud::GetHUDLowerBG(textures, own != nullptr ? own->m_layoutIndex : -1, own != nullptr && own->m_customHud);
}

// Picks the look by the room: its image index chooses the layout, and the rules decide whether a
// custom sheet is wanted. Without a packet, a room list or a valid room the index stays 0.
void CGameHudScreen::CheckCustomSheet()
{
    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    m_customHud = rules != nullptr && rules->m_values.useCustomInGameHUD;
    m_layoutIndex = 0;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // roomValue is tested for being negative before it is cast to unsigned for the comparison with
    // the count.
    if (m_data.packet != nullptr && rooms != nullptr && m_data.packet->roomValue >= 0 &&
        static_cast<std::uint32_t>(m_data.packet->roomValue) < rooms->GetCount())
        if (const RoomInfo *room = rooms->RecordAt(static_cast<std::uint32_t>(m_data.packet->roomValue)))
            m_layoutIndex = std::max(0, room->imageIndex);
    if (!m_customHud)
        return;
    char suffix[16];
    // The sheets are numbered from 1 with at least two digits: image index 0 gives "_01" and 11
    // gives "_12".
    std::snprintf(suffix, sizeof(suffix), "_%02d", m_layoutIndex + 1);
    const std::string sheet = std::string(kCustomSheetPrefix) + suffix;
    // The texture is looked for before it is requested, so a room without its own sheet takes the
    // fallback below.
    if (m_pTextureManager != nullptr && m_pTextureManager->HasTexture(sheet))
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
        return;
    }
    // With the flag cleared, the later background lookups ask for the standard pieces instead of
    // the custom ones.
    m_customHud = false;
    QXAssert(false, kNoCustomSheet);
}

// Puts a strip between the boards and a matching piece on each outer side. Which side piece is
// used depends on the device class, on cards and on the room left beside the boards. Without a
// texture manager the backdrop exists but stays empty.
void CGameHudScreen::BuildBackdrop()
{
    m_backdrop = std::make_unique<CBasePositionableObject>();
    if (m_pTextureManager == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float left = m_bounds[0];
    const float right = m_bounds[1];
    // The width the boards leave free, both sides together: a display 568 wide with boards
    // spanning 480 leaves 88.
    const float freeWidth = static_cast<float>(metrics->logicalWidth) - (right - left);
    SSpriteInfo *centre = NHud::GetHUDCenterStrip(m_pTextureManager, m_layoutIndex, m_customHud);
    if (centre != nullptr)
    {
        m_centreStrip = new CSprite(centre);
        m_centreStrip->SetPosition(BoardCentreX(), kBackdropY);
        m_backdrop->AddChild(m_centreStrip);
    }
    const CGameSystemPointers *own = LocalSide();
    const bool cards = own != nullptr && own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCards;
    const bool tablet = metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    const bool wide = !tablet && IsWidescreenPhone();
    // The piece and how far inside the board edges the two stand.
    SSpriteInfo *frame = nullptr;
    // How far each piece reaches in over the board's edge; 1 unit overlaps the edge, 0 meets it.
    float inset = 1.0f;
    bool lower = false;
    // Phones with cards, and phones that are not widescreen. A widescreen phone without cards
    // takes the next branch, and the last branch is left to tablets.
    if (!tablet && (cards || !wide))
    {
        // Boards that fill the display leave frame null, and the method then ends without side
        // pieces.
        if (freeWidth > 0.0f)
            frame = NHud::GetHUDSideBG(m_pTextureManager, m_layoutIndex, m_customHud);
        inset = cards ? 1.0f : 0.0f;
    }
    else if (wide)
        frame = NHud::GetHUDSideBG(m_pTextureManager, m_layoutIndex, m_customHud);
    else
    {
        // On a tablet the centre strip is reused at both sides unless two of them are too narrow
        // to fill the free width. With a strip 20 wide and 50 free, 2 * 20 = 40 is less than 50,
        // so the lower piece is used.
        lower = centre != nullptr && 2.0f * static_cast<float>(centre->width) < freeWidth;
        frame = lower ? NHud::GetHUDLowerBG(m_pTextureManager, m_layoutIndex, m_customHud) : centre;
    }
    if (frame == nullptr)
        return;
    auto *leftPiece = new CSprite(frame);
    auto *rightPiece = new CSprite(frame);
    // Anchored by the edge that faces the board, so a piece of any width grows outwards and
    // doesn't cover the board.
    leftPiece->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    leftPiece->SetPosition(std::round(left + inset), kBackdropY);
    rightPiece->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    rightPiece->SetPosition(std::round(right - inset), kBackdropY);
    m_backdrop->AddChild(leftPiece);
    m_backdrop->AddChild(rightPiece);
    // Plain pointers for later use; m_backdrop owns both pieces.
    m_sidePieces = {leftPiece, rightPiece};
    WidenSidePieces(leftPiece, rightPiece, left, right, m_bounds[2], m_bounds[3]);
    if (!lower)
        return;
    if (m_customHud)
    {
        // Along the bottom edge, the left one mirrored.
        const float y = static_cast<float>(metrics->fullLogicalHeight) - kLowerBackdropRise;
        // Replaces the inner-edge alignment set above, since these pieces are placed by their
        // bottom.
        for (CSprite *piece : m_sidePieces)
            piece->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        leftPiece->SetPosition(std::round(left), y);
        // A negative horizontal scale does the mirroring, so one sprite serves both sides.
        leftPiece->SetScaleX(-leftPiece->GetScale().x);
        rightPiece->SetPosition(std::round(right), y);
        return;
    }
    // Stood on end just outside the boards, the left one mirrored.
    for (CSprite *piece : m_sidePieces)
    {
        piece->SetAngle(270.0f);
        piece->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    }
    // Turned by 270 degrees, the sprite's height lies across the screen, so half the height is the
    // sideways offset. It is read before the left piece's vertical scale is negated, which would
    // turn it negative.
    const float half = leftPiece->GetHalfHeight() * leftPiece->GetScale().y;
    leftPiece->SetPosition(std::round(left - half), kLowerBackdropY);
    leftPiece->SetScaleY(-leftPiece->GetScale().y);
    rightPiece->SetPosition(std::round(right + half), kLowerBackdropY);
}

// Makes a bar with lives and name for each side that has a bundle, then adds the connection icon
// and the energy count to the local side. In each case where a bundle or a bar is missing, the
// matching pointers stay null, and the per-frame code tests them.
void CGameHudScreen::BuildSides()
{
    const float centreX = std::round((m_bounds[0] + m_bounds[1]) / 2.0f);
    // Both games must exist for side 1 to get a bar; side 0 gets one with its bundle alone.
    const bool hasOpponent = m_data.games[0] != nullptr && m_data.games[1] != nullptr;
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, kHudFont);
    for (std::size_t side = 0; side < 2; ++side)
    {
        CGameSystemPointers *bundle = m_data.bundles[side];
        if (bundle == nullptr || (side == 1 && !hasOpponent))
            continue;
        const std::int32_t lives = bundle->m_pGameProfile != nullptr ? bundle->m_pGameProfile->m_lives : 0;
        // The full length stands for at least kFullScaleLives. A side that starts with more takes
        // its own count as full, so its bar doesn't begin beyond the end.
        m_fullScale[side] = std::max(lives, kFullScaleLives);
        // Half the span less 40: bounds 0 to 480 put the centre at 240 and give a fill of 200.
        // Very narrow bounds give 0 rather than a negative width.
        const float fillWidth = std::max(0.0f, centreX - m_bounds[0] - 40.0f);
        auto *bar = new CHealthBar(bundle, side == 0 ? 1 : 2, fillWidth, static_cast<float>(m_fullScale[side]));
        // The HUD flashes the bars itself (never while play is halted).
        bar->CObserver<CZorbEscapedEvent>::Subscribe(nullptr);
        const float halfWidth = bar->GetWidth() / 2.0f;
        // The bar is positioned by its centre, so half its width is added or taken away to put its
        // outer end on the boards' edge.
        const float x = side == 0 ? m_bounds[0] + halfWidth : m_bounds[1] - halfWidth;
        bar->SetPosition(std::round(x), std::round(bar->GetHeight() / 2.0f));
        m_root->AddChild(bar);
        // Two bolts run along the fill to its far end.
        bar->AddLightning();
        m_bars[side] = bar;
        m_lives[side] = bar->GetLivesText();
        RegisterText(kLivesText[side], m_lives[side]);

        std::string name;
        if (m_data.packet != nullptr)
            name = m_data.packet->players[side].stats.Name;
        auto *nameText = new CTextObject(font, name);
        // Hung just under the bar, 45 units in from its outer end: on the bar the fill and its bolts cover it.
        nameText->SetAlignment(side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
        // The name is a child of the bar, so its place is relative to the bar's centre. With a bar
        // 220 wide, side 0 gets 45 - 110 = -65 and side 1 gets 65.
        nameText->SetPosition(std::round(side == 0 ? kNameInset - halfWidth : halfWidth - kNameInset),
                              std::round(bar->GetHeight() / 2.0f + kNameGap));
        bar->AddChild(nameText);
        m_names[side] = nameText;
        RegisterText(kNameText[side], nameText);
    }
    // The connection icon on the local side's bar, 7 units in from its outer end; the name and lives move in.
    const std::int32_t local = m_data.localSide;
    CHealthBar *own = local == 0 || local == 1 ? m_bars[static_cast<std::size_t>(local)] : nullptr;
    if (own != nullptr && m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kSignalLayout))
        {
            auto *signal = new CCompoundSprite(CVec2(), definition, nullptr);
            // The animation time picks the look, and 2 is the one SignalLook gives for the lowest
            // latency. It stands until the first measured value is applied.
            signal->SetAnimationTime(2.0f);
            own->AddChild(signal);
            m_signal = signal;
            const std::size_t index = static_cast<std::size_t>(local);
            // The places of the lives and the name before the icon pushes them in. PlaceSignal
            // adds its shift to these, so placing the icon again doesn't add up shifts.
            m_signalBase = {m_lives[index] != nullptr ? m_lives[index]->GetPosition().x : 0.0f,
                            m_names[index] != nullptr ? m_names[index]->GetPosition().x : 0.0f};
            PlaceSignal();
        }
    // Energy on the local bar, 48 units from the centre line.
    const CGameSystemPointers *ownSide = LocalSide();
    // The energy count appears only when the rules charge energy for powers.
    if (own != nullptr && ownSide != nullptr && ownSide->m_pGameRules != nullptr &&
        ownSide->m_pGameRules->m_values.powerEnergyCost > 0)
    {
        // With the centre at 240 the icon stands at 192 for local side 0 and at 288 for side 1.
        const float sign = local == 0 ? -1.0f : 1.0f;
        const float x = centreX + sign * kEnergyFromCentre;
        if (SSpriteInfo *icon = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "energy_icon")
                                                              : nullptr)
        {
            auto *sprite = new CSprite(icon);
            sprite->SetPosition(std::round(x), std::round(own->GetPosition().y));
            m_root->AddChild(sprite);
        }
        const std::uint64_t energy = ownSide->m_pProfile != nullptr ? ownSide->m_pProfile->GetEnergy() : 0;
        m_energyText = new CTextObject(font, NHudText::Number(static_cast<std::int64_t>(energy)));
        m_energyText->SetAlignment(local == 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_energyText->SetPosition(std::round(x - sign * 8.0f), std::round(own->GetPosition().y));
        m_energyText->SetColour(kHudEnergyColour);
        m_root->AddChild(m_energyText);
        RegisterText(kEnergyText, m_energyText);
    }
}

// The new text belongs to nobody yet: the caller has to add it to a tree, which then deletes it.
CTextObject *CGameHudScreen::MakeText(const std::string &text, const char *font)
{
    auto *object = new CTextObject(NHudText::Font(m_pFontManager, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return object;
}

SSpriteInfo *CGameHudScreen::HudSprite(const char *name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
}

// Rounded to a whole unit, so what is centred between the boards shares the same line.
float CGameHudScreen::BoardCentreX() const
{
    return std::round((m_bounds[0] + m_bounds[1]) / 2.0f);
}

// The text is returned without a parent, so the caller adds and places it. m_roundText is kept for
// the flicker in ProcessDisplays.
CTextObject *CGameHudScreen::MakeRoundText()
{
    m_roundText = MakeText(m_phaseLabel, kHudFont);
    RegisterText(kRoundText, m_roundText);
    return m_roundText;
}

// Runs after BuildSides, because the sandbox branch at its end hides the bars and names made
// there. The countdown and sudden death texts are made now but stay invisible until something
// starts them.
void CGameHudScreen::BuildTexts()
{
    const float centreX = std::round((m_bounds[0] + m_bounds[1]) / 2.0f);
    const std::array<float, 4> &board = m_panelArea;
    const float boardX = std::round((board[0] + board[1]) / 2.0f);
    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    // The card bin, hidden until the hand opens.
    if (rules != nullptr && rules->m_values.useCards)
        if (SSpriteInfo *bin = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "bin") : nullptr)
        {
            m_bin = new CPoppingObject(m_pTransitions, 0, static_cast<TRANSITION_TYPE>(6), static_cast<TRANSITION_TYPE>(1),
                                       0.2f);
            m_bin->SetPosition(centreX, std::round(m_bounds[3] - kHudBinOffset));
            auto *binSprite = new CSprite(bin);
            m_binSprite = binSprite;
            m_bin->AddChild(binSprite);
            m_root->AddChild(m_bin);
            // What a card dropped in the bin costs, at its lower right.
            if (rules->m_values.cardTrashCost > 0)
            {
                m_binCost = MakeText(NHudText::Money(rules->m_values.cardTrashCost), kHudFont);
                // Relative to the bin's centre: a sprite with a scaled half width of 30 puts the
                // cost 20 units to the right of it.
                m_binCost->SetPosition(std::round(binSprite->GetHalfWidth() * binSprite->GetScale().x - kHudBinCostInset),
                                       std::round(binSprite->GetHalfHeight() * binSprite->GetScale().y - kHudBinCostInset));
                m_bin->AddChild(m_binCost);
                RegisterText(kBinCostText, m_binCost);
            }
        }
    m_bannerAnchor = new CBasePositionableObject();
    // The banner hangs 30% down the local board: for a board from 20 to 320 that is 20 + 300 * 0.3
    // = 110.
    m_bannerAnchor->SetPosition(boardX, std::round(board[2] + (board[3] - board[2]) * 0.3f));
    m_root->AddChild(m_bannerAnchor);

    m_countdownText = MakeText(std::string(), "verodizu_60_yellow");
    m_countdownText->SetPosition(boardX, std::round((board[2] + board[3]) / 2.0f));
    m_countdownText->SetShown(false);
    m_root->AddChild(m_countdownText);
    RegisterText(kCountdownText, m_countdownText);

    m_suddenDeathText = MakeText(std::string(), "verodizu_60_yellow");
    // Spans both boards and stands a little above the middle: bounds from 0 to 320 give 128, where
    // the middle would be 160.
    m_suddenDeathText->SetPosition(centreX, std::round((m_bounds[2] + m_bounds[3]) * 0.4f));
    // Hidden by alpha rather than by SetShown, because the effect in ProcessDisplays drives the
    // alpha.
    m_suddenDeathText->SetAlpha(0.0f);
    m_root->AddChild(m_suddenDeathText);
    RegisterText(kSuddenDeathText, m_suddenDeathText);

    if (IsSandbox())
    {
        for (std::size_t side = 0; side < 2; ++side)
        {
            if (m_bars[side] != nullptr)
                m_bars[side]->SetShown(false);
            if (m_names[side] != nullptr)
                m_names[side]->SetShown(false);
        }
        // The opponent's name slot, on its own since its bar is hidden.
        auto *sandbox = MakeText(kSandboxText, kHudFont);
        sandbox->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        sandbox->SetPosition(std::round(m_bounds[1] - kNameInset), 12.0f);
        m_root->AddChild(sandbox);
        // The sandbox label takes over the slot and, below, its registered name. A label made
        // earlier for side 1 still belongs to its bar and is deleted with it.
        m_names[1] = sandbox;
        RegisterText(kNameText[1], sandbox);
    }
}

// Each event type is a separate CObserver base with its own Subscribe, so the calls must name the
// base they mean.
void CGameHudScreen::SubscribeObservers()
{
    CEventManager *events = m_pEventManager;
    CObserver<CMoveToMainMenuEvent>::Subscribe(events);
    CObserver<Tournament::PendingMatchupEvent>::Subscribe(events);
    CObserver<CEnergyUpdated>::Subscribe(events);
    CObserver<CZorbEscapedEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>::Subscribe(events);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<COutOfEnergyEvent>::Subscribe(events);
    CObserver<CShowRulesButton>::Subscribe(events);
    CObserver<CCardPlacementDone>::Subscribe(events);
    // These two events concern the life bars, which a sandbox keeps hidden.
    if (!IsSandbox())
    {
        CObserver<CAddLifeVampireEffect>::Subscribe(events);
        CObserver<CFlashHealthBar>::Subscribe(events);
    }
    CObserver<CSuddenDeathEvent>::Subscribe(events);
    CObserver<CWatchMatchEvent>::Subscribe(events);
    CObserver<CPowerDisplayEvent>::Subscribe(events);
}

// Takes the screen back to its state before Init. Names are unregistered before their texts are
// deleted, and the pointers into the trees are cleared so that a later Process or Draw finds null
// instead of freed objects.
void CGameHudScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // Process lowers the music during a recorded commentary and won't run again to raise it, so it
    // is raised here.
    C_GameMusicManager::GetInstance()->SetVolumeFactor(1.0f);
    m_widgets.reset();
    DeletePowerWidgets();
    // Walks a copy of the map, so removing names during the loop can't invalidate the iterator.
    for (const auto &[name, text] : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(name);
    // Deletes the bars, texts and icons in the tree, which leaves the member pointers below
    // dangling until they are reset.
    m_root->DeleteChildren();
    m_bars = {};
    m_names = {};
    m_lives = {};
    m_energyText = nullptr;
    m_signal = nullptr;
    m_audioIcon = nullptr;
    m_countdownText = nullptr;
    m_countdownSource = nullptr;
    m_suddenDeathText = nullptr;
    m_bannerAnchor = nullptr;
    m_bannerHolder = nullptr;
    m_bannerLetters.clear();
    m_roundText = nullptr;
    m_timerText = nullptr;
    m_rulesButton = nullptr;
    m_rulesSlider = nullptr;
    m_cashDisplay = nullptr;
    m_bin = nullptr;
    m_binCost = nullptr;
    UnregisterText(kBinCostText);
    m_refusal.reset();
    m_layout.reset();
    if (m_backdrop)
        m_backdrop->DeleteChildren();
    m_backdrop.reset();
    m_centreStrip = nullptr;
    m_sidePieces = {};
}

// Painted back to front: the backdrop lies under everything, and a refusal's word stands over the
// rest. The null checks let it run when parts haven't been built or are already gone.
void CGameHudScreen::Draw()
{
    if (m_backdrop)
        m_backdrop->Render(true);
    if (m_layout)
        m_layout->Render(true);
    if (m_widgets)
        m_widgets->Draw();
    m_root->Render(true);
    if (m_powerLayer)
        m_powerLayer->Render(true);
    if (m_refusal)
        m_refusal->Render(true);
}

// Turns latency into the icon's look, 2 being the best: 0.1 s gives 2, exactly 0.25 s gives 1, and
// 1 s or more gives 0.
std::int32_t CGameHudScreen::SignalLook(double latencySeconds)
{
    if (latencySeconds < 0.25)
        return 2;
    return latencySeconds < 1.0 ? 1 : 0;
}

std::string CGameHudScreen::LivesText(std::int64_t lives)
{
    return NHudText::LivesWithMillions(lives);
}

// Keeps the pointer, not the value, and ProcessDisplays reads it again each frame. The float must
// stay alive until null is set or a value below zero has been read. Null hides the countdown at
// once.
void CGameHudScreen::SetCountdownSource(const float *value)
{
    m_countdownSource = value;
    if (m_countdownText == nullptr)
        return;
    m_countdownText->SetShown(value != nullptr);
    // Rounded up, so 2.3 shows 3 and the last second shows 1 until zero is reached; a negative
    // value shows 0.
    if (value != nullptr)
        m_countdownText->SetText(NHudText::Number(static_cast<std::int64_t>(std::max(0.0f, std::ceil(*value)))));
}

// The trees advance first and the displays after them, so the texts and colours written from the
// profiles are the ones Draw shows in this frame.
void CGameHudScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    m_root->ProcessAll(time.elapsed);
    if (m_powerLayer)
        m_powerLayer->ProcessAll(time.elapsed);
    if (m_widgets)
        m_widgets->Process(time.elapsed);
    ProcessDisplays(time.elapsed);
    ProcessBanner(time.elapsed);
    if (m_refusal)
        m_refusal->Process(time.elapsed);
}

// The icon is made only if recording and audio commentary are both on in the profile when the
// screen opens. ProcessDisplays later changes its alpha and doesn't create it.
void CGameHudScreen::BuildAudioIcon()
{
    const CPlayerProfileV1 *player = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (player == nullptr || !player->IsRecordingOn() || !player->IsAudioCommentaryOn() || m_pTextureManager == nullptr)
        return;
    SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kAudioLayout);
    if (definition == nullptr)
        return;
    m_audioIcon = new CCompoundSprite(CVec2(std::round(BoardCentreX()), std::round(m_bounds[3] - kAudioIconRise)),
                                      definition, nullptr);
    // The animation is held still; the icon shows its state by its alpha.
    if (CAnimationSystem *animation = m_audioIcon->GetAnimation())
        animation->Pause(true);
    m_root->AddChild(m_audioIcon);
}

// Fits the icon into the bar's outer end and moves the lives and the name inwards to make room. It
// can be called repeatedly, because it works from the places stored in m_signalBase.
void CGameHudScreen::PlaceSignal()
{
    const std::int32_t local = m_data.localSide;
    CHealthBar *own = local == 0 || local == 1 ? m_bars[static_cast<std::size_t>(local)] : nullptr;
    if (m_signal == nullptr || own == nullptr)
        return;
    // By the bars' drawn extent (all three, whatever the look): the icon's outer edge 7 in from the bar's end,
    // the lives and the name a gap beyond its inner edge.
    m_signal->ComputeBounds(false);
    const float *extent = m_signal->GetBounds();
    const float scale = std::fabs(m_signal->GetScale().x);
    const float sign = local == 0 ? 1.0f : -1.0f;
    // In the bar's own coordinates, with sign mirroring side 1. A bar 220 wide gives -103 for side
    // 0 and 103 for side 1.
    const float outer = sign * (kSignalInset - own->GetWidth() / 2.0f);
    // Moves the centre so that the drawn edge, not the centre, lands on outer. With an extent of
    // -8 to 8 at scale 1, side 0 gets -103 + 8 = -95.
    const float x = std::round(local == 0 ? outer - scale * extent[0] : outer - scale * extent[2]);
    m_signal->SetX(x);
    const float inner = local == 0 ? x + scale * extent[2] : x + scale * extent[0];
    // Continuing with those numbers, the inner edge is at -87 and the shift is -87 + 6 + 103 = 22
    // to the right; side 1 gets -22.
    const float shift = inner + sign * kSignalGap - outer;
    const std::size_t index = static_cast<std::size_t>(local);
    if (m_lives[index] != nullptr)
        m_lives[index]->SetX(std::round(m_signalBase[0] + shift));
    if (m_names[index] != nullptr)
        m_names[index]->SetX(std::round(m_signalBase[1] + shift));
    // Remembered so that ProcessDisplays can tell when the drawn width no longer matches this
    // placing.
    m_signalWidth = scale * (extent[2] - extent[0]);
}

// Brings the figures in line with the profiles and advances the timed effects. A negative
// m_roundFlicker or m_suddenDeathTime means that the effect isn't running.
void CGameHudScreen::ProcessDisplays(float dt)
{
    // A latency source set on the screen takes precedence over the measured average.
    m_signalLook = SignalLook(m_latency ? m_latency() : GetAverageLatency());
    if (m_signal != nullptr)
    {
        m_signal->SetAnimationTime(static_cast<float>(m_signalLook));
        // The icon drawn at another size than it was placed for (its frames came later, or its scale
        // changed): placed again, so the lives never run under it.
        m_signal->ComputeBounds(false);
        const float *extent = m_signal->GetBounds();
        // Half a unit of tolerance keeps tiny differences from placing the icon again each frame.
        // PlaceSignal stores the new width, so one call settles it.
        if (std::fabs(std::fabs(m_signal->GetScale().x) * (extent[2] - extent[0]) - m_signalWidth) > 0.5f)
            PlaceSignal();
    }
    {
        // The icon is full and the music lowered while the match's recorder records the commentary.
        const CPlayerProfileV1 *player = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        const CRecordingInterface *recorder = m_data.gameScreen != nullptr ? m_data.gameScreen->GetMatchRecorder() : nullptr;
        // A paused recording counts as none: the icon dims and the music returns to full volume
        // during the pause.
        const bool recording = recorder != nullptr && recorder->IsRecording() && !recorder->IsRecordingPaused();
        const bool audio = recording && player != nullptr && player->IsAudioCommentaryOn();
        const bool faceCam = recording && player != nullptr && player->IsFaceCamCommentaryOn();
        if (m_audioIcon != nullptr)
            m_audioIcon->SetAlphaRecursive(audio ? 1.0f : kAudioIconIdleAlpha, CSprite::kAllCorners);
        // Written each frame, so the volume follows the recorder without a separate event for its
        // start or stop. Face-cam commentary lowers the music too, though it doesn't light the
        // icon.
        C_GameMusicManager::GetInstance()->SetVolumeFactor(audio || faceCam ? kCommentaryMusicFactor : 1.0f);
    }
    const CGameSystemPointers *own = LocalSide();
    const CGameProfile *ownProfile = own != nullptr ? own->m_pGameProfile : nullptr;
    // While play is halted the text simply keeps its last value.
    if (!IsHalted() && m_timerText != nullptr && m_timerText->IsShown() && ownProfile != nullptr)
    {
        // Fractions are cut off and a negative clock counts as zero: 125.9 seconds shows 02:05.
        const std::int32_t seconds = static_cast<std::int32_t>(std::max(0.0, ownProfile->m_matchClock));
        char clock[16];
        std::snprintf(clock, sizeof(clock), "%02d:%02d", seconds / 60, seconds % 60);
        m_timerText->SetText(clock);
        m_timerText->SetColour(kHudTimerColour);
    }
    for (std::size_t side = 0; side < 2; ++side)
    {
        CHealthBar *bar = m_bars[side];
        const CGameSystemPointers *bundle = m_data.bundles[side];
        if (bar == nullptr || bundle == nullptr || bundle->m_pGameProfile == nullptr)
            continue;
        if (m_lives[side] != nullptr)
        {
            m_lives[side]->SetText(LivesText(bundle->m_pGameProfile->m_lives));
            m_lives[side]->SetColour(kHudLivesColour);
        }
        // Counts the time set by Flash down and stops at zero.
        m_flash[side] = std::max(0.0f, m_flash[side] - dt);
    }
    // The round text flickers on for 0.1 s, off, on, off, then stays.
    if (m_roundText != nullptr && m_roundFlicker >= 0.0f)
    {
        m_roundFlicker += dt;
        // Tenths of a second since the start: 0.15 s is phase 1 and off, 0.25 s is phase 2 and on,
        // and from 0.4 s the text stays on.
        const std::int32_t phase = static_cast<std::int32_t>(m_roundFlicker / 0.1f);
        m_roundText->SetAlpha(phase >= 4 || phase % 2 == 0 ? 1.0f : 0.0f);
    }
    // own needs no check of its own here, because ownProfile is non-null only when own is. The
    // colour is left alone while the bin is hidden.
    if (m_binCost != nullptr && m_bin != nullptr && m_bin->GetState() != ePoppingState_Hidden && ownProfile != nullptr &&
        own->m_pGameRules != nullptr)
        m_binCost->SetColour(ownProfile->m_money >= static_cast<double>(own->m_pGameRules->m_values.cardTrashCost)
                                 ? CRGBA(255, 255, 255, 255)
                                 : CRGBA(255, 0, 0, 255));
    if (m_countdownText != nullptr)
    {
        m_countdownText->SetShown(m_countdownSource != nullptr);
        if (m_countdownSource != nullptr)
        {
            const float value = *m_countdownSource;
            m_countdownText->SetText(NHudText::Number(static_cast<std::int64_t>(std::max(0.0f, std::ceil(value)))));
            // Zero still counts as running. The first value below zero shows 0 for this frame and
            // drops the source, so the text is hidden on the next one.
            if (value < 0.0f)
                m_countdownSource = nullptr;
        }
    }
    if (m_suddenDeathText != nullptr && m_suddenDeathTime >= 0.0f)
    {
        m_suddenDeathTime += dt;
        const float t = m_suddenDeathTime;
        float alpha = 0.0f;
        float scale = 3.0f;
        if (t < kHudSuddenDeathIn)
        {
            const float k = t / kHudSuddenDeathIn;
            alpha = k;
            // The square makes the shrinking start slowly and speed up: halfway in, at 0.125 s,
            // the scale is 8 - 6 * 0.25 = 6.5 and the alpha 0.5.
            scale = HudLerp(8.0f, 2.0f, k * k);
        }
        else if (t < kHudSuddenDeathIn + kHudSuddenDeathHold)
        {
            alpha = 1.0f;
            scale = 2.0f;
        }
        else if (t < kHudSuddenDeathIn + kHudSuddenDeathHold + kHudSuddenDeathOut)
        {
            const float k = (t - kHudSuddenDeathIn - kHudSuddenDeathHold) / kHudSuddenDeathOut;
            alpha = 1.0f - k;
            // Grows again while fading: halfway out, at 1.075 s, the scale is 2.5 and the alpha
            // 0.5.
            scale = HudLerp(2.0f, 3.0f, k);
        }
        else
        {
            // Ends the effect. The alpha of 0 set at the top is still applied below, so the text
            // is left invisible.
            m_suddenDeathTime = -1.0f;
        }
        m_suddenDeathText->SetAlpha(alpha);
        m_suddenDeathText->SetScale(scale, scale);
    }
}

// Ignored while play is halted and for a side other than 0 or 1. The timer is set even if that
// side has no bar.
void CGameHudScreen::Flash(std::int32_t side)
{
    if (IsHalted() || (side != 0 && side != 1))
        return;
    m_flash[static_cast<std::size_t>(side)] = kFlashSeconds;
    if (CHealthBar *bar = m_bars[static_cast<std::size_t>(side)])
        bar->Flash();
}

// Returns true only when it opened the panel. Closing an open one, or lacking a side, an opponent
// or a panel, gives false.
bool CGameHudScreen::ToggleSendPanel()
{
    if (CloseOpenChild(CZorbSpawningScreen::kName))
        return false;
    const std::int32_t local = m_data.localSide;
    if (local != 0 && local != 1)
        return false;
    CGameSystemPointers *bundle = m_data.bundles[static_cast<std::size_t>(local)];
    CGame *opponent = m_data.games[static_cast<std::size_t>(1 - local)];
    if (bundle == nullptr || opponent == nullptr)
        return false;
    // The panel is obtained before the income boost panel is closed, so if there is none to show,
    // the other one stays open.
    CZorbsBaseScreen *panel = GetScreenForParadigm(CZorbSpawningScreen::kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (panel == nullptr)
        return false;
    SZorbSpawningScreenData data;
    data.opponentGame = opponent;
    // -1 for local side 0 and +1 for side 1, the same convention that OpenTowerSelection uses.
    data.sideSign = local == 0 ? -1 : 1;
    // The sending panel stands where the income boost panel does.
    CloseOpenChild(CIncomeBoostScreen::kName);
    MakeRoomForSecondPanel();
    AddScreen(panel, &data, 0, kPanelPriority);
    return true;
}

// Returns whether it closed something. A child that is already closing counts as not open, so a
// toggle pressed during the closing opens a new panel instead of being swallowed.
bool CGameHudScreen::CloseOpenChild(const char *name)
{
    CBaseScreen *open = FindChildScreen(name);
    if (open == nullptr || open->GetState() == eState_CloseRequested || open->GetState() == eState_Closed)
        return false;
    MarkForClose(open);
    return true;
}

// The display is added to the parent, which owns it; m_cashDisplay is only a plain pointer to the
// latest one. Null means that the local side has no profile and nothing was added.
CCashDisplay *CGameHudScreen::BuildCashDisplay(CBasePositionableObject &parent, float x, float y, bool shiftIncome)
{
    CGameSystemPointers *own = LocalSide();
    if (own == nullptr || own->m_pGameProfile == nullptr)
        return nullptr;
    m_cashDisplay = new CCashDisplay(own, m_pEventManager, 0, shiftIncome);
    m_cashDisplay->SetPosition(std::round(x), std::round(y));
    // Created in a sandbox as well but hidden, so callers still get an object to work with.
    m_cashDisplay->SetShown(!IsSandbox());
    parent.AddChild(m_cashDisplay);
    return m_cashDisplay;
}

// True only for an online match with both games present; a local match with two games gives false.
bool CGameHudScreen::HasLiveOpponent() const
{
    return m_data.packet != nullptr && m_data.packet->onlineMatch && m_data.games[0] != nullptr &&
           m_data.games[1] != nullptr;
}

// Without the widgets, before Init or after Uninit, it gives a default position instead of
// failing.
CVec2 CGameHudScreen::GetCardSlotPosition(std::size_t slot) const
{
    return m_widgets != nullptr ? m_widgets->GetCardPosition(slot) : CVec2();
}

void CGameHudScreen::AddPanel(CBaseScreen *panel, IScreenData *data, float priority)
{
    AddScreen(panel, data, 0, priority);
}

// Returns false, with nothing opened, when there is no local side or no such screen for this
// device's interface.
bool CGameHudScreen::OpenTowerSelection()
{
    constexpr const char *kTowerSelection = "TowerSelectionScreen";
    CGameSystemPointers *own = LocalSide();
    CZorbsBaseScreen *panel =
        own != nullptr ? GetScreenForParadigm(kTowerSelection, GetDeviceUserInterfaceParadigm(), own) : nullptr;
    if (panel == nullptr)
        return false;
    STowerSelectionData data;
    data.gameScreen = m_data.gameScreen;
    // The edge the panel stands against: -1 for the local side 0, +1 for side 1.
    data.side = m_data.localSide == 1 ? 1 : -1;
    AddScreen(panel, &data, 0, kPanelPriority);
    return true;
}
