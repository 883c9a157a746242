/*
 * Builds and animates the two bottom-of-screen loadout strips a spectator sees: towers, abilities
 * and powers, or a hand of cards with powers. InitLoadout copies the screen data, picks the layout
 * area and makes one container per side, then calls the virtual BuildSide, which fills it and
 * finishes through BuildPowers. In a live match the tower screen starts with generic icons and
 * keeps the real frames in reveal records until power and tower events uncover them. The card
 * screen queues hand changes per slot as events arrive, and Process plays them one at a time as
 * slide, recharge sweep and ripple.
 */
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DebugCircle.h"
#include "Graphics/Objects/StateObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cmath>

namespace
{
// The first five values are state ids handed to CStateObject; the compare and pass values are what
// those states are set to. A compare mode is shifted into the upper 16 bits of the stencil
// function, with the reference number in the lower ones.
constexpr std::uint32_t kLoadoutStencilTest = 15;
constexpr std::uint32_t kLoadoutStencilFunction = 16;
constexpr std::uint32_t kLoadoutStencilWriteMask = 17;
constexpr std::uint32_t kLoadoutStencilPass = 18;
constexpr std::uint32_t kLoadoutColourMask = 8;
constexpr std::uint32_t kLoadoutCompareEqual = 2;
constexpr std::uint32_t kLoadoutCompareNotEqual = 5;
constexpr std::uint32_t kLoadoutCompareAlways = 7;
constexpr std::uint32_t kLoadoutPassKeep = 0;
constexpr std::uint32_t kLoadoutPassReplace = 2;
constexpr float kLoadoutPitchFactor = 1.1f;
constexpr float kLoadoutCardPitch = 32.0f;

// Rounds halves upwards rather than away from zero: 2.5 gives 3, and -2.5 gives -2.
float LoadoutRoundHalf(float value)
{
    return std::floor(value + 0.5f);
}

// Gives the icon a frame, scaled down to sit inside its box.
void FitIcon(CSprite &icon, SSpriteInfo *frame, const SSpriteInfo &box)
{
    icon.SetSpriteInfo(frame, true);
    // A null frame counts as size 0, so the scale falls to 1 and nothing is divided. Icons are
    // only ever shrunk: in a 40 by 50 box the room is 36, so a 72 wide frame gets scale 0.5 while
    // a 20 wide one stays at 1.
    const float size = frame != nullptr ? std::max(frame->width, frame->height) : 0.0f;
    const float room = std::min(box.width, box.height) * 0.9f;
    const float scale = size > room && size > 0.0f ? room / size : 1.0f;
    icon.SetScale(scale, scale);
}

// Returns a bare pointer made with new; each caller here passes it on to a parent sprite through
// AddChild.
CSprite *FittedIcon(SSpriteInfo *frame, const SSpriteInfo &box)
{
    auto *icon = new CSprite(frame);
    FitIcon(*icon, frame, box);
    return icon;
}
} // namespace

CSpectatorLoadoutBase::CSpectatorLoadoutBase(const std::string &name, CGameSystemPointers *bundle)
    : CZorbsBaseScreen(name, bundle), m_root(std::make_unique<CBasePositionableObject>())
{
}

// The containers and everything hung below them were made with new, so the tree is released from
// its root. The pointers in m_sides, the reveal records and the card slots merely borrow from that
// tree and must not be used afterwards.
CSpectatorLoadoutBase::~CSpectatorLoadoutBase()
{
    m_root->DeleteChildren();
}

void CSpectatorLoadoutBase::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kPowerSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kGenericTowerSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_22");
}

bool CSpectatorLoadoutBase::IsTablet() const
{
    return GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet;
}

// Looks the sprite up by name and falls back to the generic one. The generic name also picks the
// sheet: kGenericTower comes from the tower sheet, anything else from the power sheet. An empty
// name goes to the fallback without a log line. Callers that need to know which sprite they got
// compare the returned frame's name.
SSpriteInfo *CSpectatorLoadoutBase::Frame(const std::string &sheet, const std::string &name, const char *generic) const
{
    if (m_pTextureManager == nullptr)
        return nullptr;
    if (!name.empty() && m_pTextureManager->HasSprite(sheet, name))
        return m_pTextureManager->GetSpriteInfoPtr(sheet, name);
    if (!name.empty())
        QX_PRINT("Loadout icon '%s' is not in sheet '%s': the generic icon shows", name.c_str(), sheet.c_str());
    return m_pTextureManager->GetSpriteInfoPtr(std::string(generic) == kGenericTower ? kGenericTowerSheet : kPowerSheet,
                                               generic);
}

// The order matters: BuildSide reads m_data, m_hidden and m_box, so all of them are set before the
// loop. A subclass must likewise have its own inputs ready before it calls this.
void CSpectatorLoadoutBase::InitLoadout(IScreenData *data, bool hideWhenLive)
{
    CZorbsBaseScreen::Init(data);
    // The record is copied into m_data; data of another type, or null, leaves m_data as it was.
    if (auto *record = dynamic_cast<SSpectatorLoadoutData *>(data))
        m_data = *record;
    const SGameScreenPacket *packet = m_data.packet;
    const Replays::tSpectateClients *streams = packet != nullptr ? packet->spectateClients.get() : nullptr;
    // Hiding needs both the caller's wish and a first stream that is not a recording. Without a
    // packet or streams nothing is hidden, and only the first stream is asked, so both sides share
    // one answer.
    m_hidden = hideWhenLive && streams != nullptr && (*streams)[0].IsRecorded() == 0;
    if (m_hidden)
        CObserver<CPowerDisplayEvent>::Subscribe(m_pEventManager);
    if (m_pTextureManager != nullptr)
    {
        m_box = m_pTextureManager->GetSpriteInfoPtr(kSheet, "tower_thumbs_box");
        m_farmerBox = m_pTextureManager->GetSpriteInfoPtr(kSheet, "farmer_box");
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_area = {0.0f, static_cast<float>(metrics->logicalWidth), 0.0f, static_cast<float>(metrics->logicalHeight)};
    // The union of both boards, as the HUD found it.
    if (m_data.area[1] > m_data.area[0])
        m_area = m_data.area;
    const float mid = (m_area[0] + m_area[1]) / 2.0f;
    const float y = static_cast<float>(metrics->logicalHeight) - (IsTablet() ? 45.0f : 40.0f);
    // The second side is built only when both games exist. Side 0 is built in either case, so code
    // that walks both sides has to allow for a null container on side 1.
    const bool opponent = m_data.games[0] != nullptr && m_data.games[1] != nullptr;
    for (std::int32_t side = 0; side < (opponent ? 2 : 1); ++side)
    {
        auto *container = new CBasePositionableObject();
        // Each side is anchored 10 in from its outer edge and spans to the middle. With an area
        // from 0 to 1000, the containers sit at 10 and 990 and both are 490 wide; the abs keeps
        // side 1's width positive.
        const float x = side == 0 ? m_area[0] + 10.0f : m_area[1] - 10.0f;
        container->SetPosition(x, y);
        container->SetSize(std::abs(mid - x), 50.0f);
        m_root->AddChild(container);
        // Stored before BuildSide runs, because BuildSide asks GetSideContainer for it.
        m_sides[static_cast<std::size_t>(side)] = container;
        BuildSide(side);
    }
}

// Adds a panel of power buttons at the inner end of the side's container. The scale argument
// changes the size of the buttons but not their spacing, which lets the card screen use smaller
// buttons in the same layout.
void CSpectatorLoadoutBase::BuildPowers(std::int32_t side, float scale)
{
    CBasePositionableObject *container = GetSideContainer(side);
    if (container == nullptr || m_data.packet == nullptr || m_pTextureManager == nullptr)
        return;
    auto *panel = new CBasePositionableObject();
    container->AddChild(panel);
    const bool tablet = IsTablet();
    const float c = tablet ? 0.72f : 0.59f;
    // Side 1 mirrors side 0 but with the last two entries swapped, so power 1 stays left of power
    // 2 on both sides: on a tablet -5 and 32 for side 0, -32 and 5 for side 1.
    const std::array<CVec2, 3> tabletSlots0 = {CVec2(32.0f, 36.0f), CVec2(-5.0f, 0.0f), CVec2(32.0f, 0.0f)};
    const std::array<CVec2, 3> tabletSlots1 = {CVec2(-32.0f, 36.0f), CVec2(-32.0f, 0.0f), CVec2(5.0f, 0.0f)};
    const std::array<CVec2, 3> phoneSlots0 = {CVec2(30.0f, 40.0f), CVec2(-15.0f, -5.0f), CVec2(30.0f, -5.0f)};
    const std::array<CVec2, 3> phoneSlots1 = {CVec2(-30.0f, 40.0f), CVec2(-30.0f, -5.0f), CVec2(15.0f, -5.0f)};
    const std::array<CVec2, 3> &slots = tablet ? (side == 0 ? tabletSlots0 : tabletSlots1) : (side == 0 ? phoneSlots0 : phoneSlots1);
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const std::vector<std::string> shown =
        NSpectatorHud::ShownPowers(m_data.packet->players[static_cast<std::size_t>(side)].powerLoadout);
    CGameSystemPointers *own = Side(side);
    // The side's own factory is preferred, with the screen's as the fallback. The same factory
    // serves both the icon lookup here and the type stored below, which HandleEvent compares with
    // the event's power type.
    CPowerFactory *sidePowers = own != nullptr && own->m_pPowerFactory != nullptr ? own->m_pPowerFactory : powers;
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        std::string icon;
        if (sidePowers != nullptr)
            if (const SPowerInfo *info =
                    sidePowers->GetInfoForType(sidePowers->StringToFlag(FlagNames::kPowerTable_PowerName, shown[i])))
                icon = info->hudIcon;
        if (icon.empty())
            QX_PRINT("Power '%s' has no icon: the generic icon shows", shown[i].c_str());
        auto *button = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "powers_button_greyed"));
        // The real frame is looked up even while hidden and kept in the record, so that Reveal
        // needs no further lookup; only the sprite starts out generic.
        SSpriteInfo *frame = Frame(kPowerSheet, icon, kGenericPower);
        auto *sprite = FittedIcon(m_hidden ? Frame(kPowerSheet, kGenericPower, kGenericPower) : frame, *m_box);
        SRevealedIcon reveal;
        // A type of 0 means the power could not be resolved. HandleEvent skips such records, so in
        // a live match that icon stays generic.
        reveal.type = sidePowers != nullptr ? sidePowers->StringToFlag(FlagNames::kPowerTable_PowerName, shown[i]) : 0;
        reveal.icon = sprite;
        reveal.frame = frame;
        reveal.name = icon;
        reveal.revealed = !m_hidden;
        m_powerIcons[static_cast<std::size_t>(side)].push_back(reveal);
        button->AddChild(sprite);
        button->SetPosition(c * slots[i].x, c * slots[i].y);
        button->SetScale(c * scale, c * scale);
        panel->AddChild(button);
        m_powers[static_cast<std::size_t>(side)].push_back(sprite);
    }
    // Places the panel by its distance from the inner end, mirrored for side 1. On a phone c is
    // 0.59, so a 490 wide container puts it at 490 - 53.1 = 436.9 for side 0 and at -436.9 for
    // side 1.
    const float w = container->GetWidth() * container->GetScale().x;
    panel->SetPosition(side == 0 ? w - 90.0f * c : 90.0f * c - w, 5.0f * c);
}

void CSpectatorLoadoutBase::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    m_root->ProcessAll(time.elapsed);
}

void CSpectatorLoadoutBase::Draw()
{
    m_root->Render(true);
}

void CSpectatorLoadoutBase::Uninit()
{
    CObserver<CPowerDisplayEvent>::Subscribe(nullptr);
    CZorbsBaseScreen::Uninit();
}

// Works one way and once: a record already revealed is left alone, so repeated events do no harm.
// The icon is fitted again because the real frame may differ in size from the generic one it
// replaces.
void CSpectatorLoadoutBase::Reveal(SRevealedIcon &icon, const SSpriteInfo &box)
{
    if (icon.revealed || icon.icon == nullptr)
        return;
    FitIcon(*icon.icon, icon.frame, box);
    icon.revealed = true;
}

// One event uncovers at most one icon. If a side carries the same power twice, the first event
// reveals the first copy and a second event the other. The player index is checked first because
// it indexes m_powerIcons.
void CSpectatorLoadoutBase::HandleEvent(CPowerDisplayEvent *event, bool &)
{
    if (!m_hidden || event == nullptr || m_box == nullptr || (event->m_playerIndex != 0 && event->m_playerIndex != 1))
        return;
    for (SRevealedIcon &icon : m_powerIcons[static_cast<std::size_t>(event->m_playerIndex)])
        if (!icon.revealed && icon.type != 0 && icon.type == event->m_powerType)
        {
            Reveal(icon, *m_box);
            return;
        }
}

// Any side other than 1 reads side 0, and an index past the end gives false.
bool CSpectatorLoadoutBase::IsPowerRevealed(std::int32_t side, std::size_t index) const
{
    const std::vector<SRevealedIcon> &icons = m_powerIcons[side == 1 ? 1 : 0];
    return index < icons.size() && icons[index].revealed;
}

// ---- Towers ----

CSpectatorTowerLoadoutScreen::CSpectatorTowerLoadoutScreen(CGameSystemPointers *bundle)
    : CSpectatorLoadoutBase(kName, bundle),
      m_spawnWatches {std::make_unique<CSpawnWatch>(*this, 0), std::make_unique<CSpawnWatch>(*this, 1)}
{
}

CSpectatorTowerLoadoutScreen::~CSpectatorTowerLoadoutScreen() = default;

// Each watch is bound to one side and subscribes to that side's event manager, so the side comes
// from the watch that fired and not from the event.
void CSpectatorTowerLoadoutScreen::CSpawnWatch::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    if (event != nullptr && event->m_tower != nullptr)
        m_screen.RevealTowerType(m_side, event->m_tower->m_properties.type);
}

// Resolves a tower name through the side's factory, then the screen's. With neither it returns 0,
// which RevealTowerType treats as no type at all.
std::uint64_t CSpectatorTowerLoadoutScreen::TowerType(std::int32_t side, const std::string &name) const
{
    const CGameSystemPointers *bundle = Side(side);
    CTowerFactory *towers = bundle != nullptr && bundle->m_pTowerFactory != nullptr ? bundle->m_pTowerFactory
                            : m_pSystemPointers != nullptr                          ? m_pSystemPointers->m_pTowerFactory
                                                                                    : nullptr;
    return towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, name) : 0;
}

// Unlike a power event, this uncovers every tower icon of the type and also shows the ability
// boxes tied to it. Calling it again for the same type changes nothing, so the spawn watches and
// the scan in Init may both report one tower.
void CSpectatorTowerLoadoutScreen::RevealTowerType(std::int32_t side, std::uint64_t type)
{
    if (!m_hidden || type == 0 || m_box == nullptr || (side != 0 && side != 1))
        return;
    const auto s = static_cast<std::size_t>(side);
    for (std::size_t i = 0; i < m_towerReveals[s].size(); ++i)
    {
        SRevealedIcon &icon = m_towerReveals[s][i];
        if (icon.revealed || icon.type != type)
            continue;
        Reveal(icon, *m_box);
        // m_towerIcons and m_towerReveals are filled in step by BuildSide, so one index serves
        // both. Pushing to one without the other would put the wrong name here.
        m_towerIcons[s][i] = icon.name;
    }
    for (SAbilityBox &box : m_abilityBoxes[s])
        if (box.revealType == type && box.box != nullptr)
            box.box->SetShown(true);
}

bool CSpectatorTowerLoadoutScreen::IsTowerRevealed(std::int32_t side, std::size_t index) const
{
    const std::vector<SRevealedIcon> &icons = m_towerReveals[side == 1 ? 1 : 0];
    return index < icons.size() && icons[index].revealed;
}

bool CSpectatorTowerLoadoutScreen::IsAbilityShown(std::int32_t side, std::size_t index) const
{
    const std::vector<SAbilityBox> &boxes = m_abilityBoxes[side == 1 ? 1 : 0];
    return index < boxes.size() && boxes[index].box != nullptr && boxes[index].box->IsShown();
}

// Both icon tables are read before InitLoadout because that call already runs BuildSide, which
// draws from them. Loaded later, the towers would all get generic icons and the abilities would be
// missing.
void CSpectatorTowerLoadoutScreen::Init(IScreenData *data)
{
    CBaseFileIO *files = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr;
    if (files != nullptr)
    {
        const json_spirit::mObject towers = CJSONWrapper(files).ReadObject(kTowerIconsFile, false);
        // The type is checked first because json_spirit throws when get_obj is called on a value
        // that is not an object.
        if (const auto found = towers.find("Items"); found != towers.end() && found->second.type() == json_spirit::obj_type)
            m_towerItems = found->second.get_obj();
        const json_spirit::mObject abilities = CJSONWrapper(files).ReadObject(kAbilityIconsFile, false);
        if (const auto found = abilities.find("Items");
            found != abilities.end() && found->second.type() == json_spirit::obj_type)
            m_abilityItems = found->second.get_obj();
        else
            QX_PRINT("'%s' has no \"Items\" object: no abilities show", kAbilityIconsFile);
    }
    InitLoadout(data, true);
    if (!m_hidden)
        return;
    // Runs after InitLoadout, since revealing needs the records BuildSide made. A side without a
    // container or a game is passed over.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CGameSystemPointers *bundle = Side(side);
        if (GetSideContainer(side) == nullptr || bundle == nullptr)
            continue;
        m_spawnWatches[static_cast<std::size_t>(side)]->Subscribe(bundle->m_pEventManager);
        // A watcher who joins late sees the towers already placed.
        if (bundle->m_pTowerManager != nullptr)
            for (const CBaseTower *tower : bundle->m_pTowerManager->GetObjects())
                if (tower != nullptr)
                    RevealTowerType(side, tower->m_properties.type);
    }
}

// Lays out two strips, towers at the container's origin and abilities 30 below, and then the
// powers. The loadout comes from the side's own profile; without one it is empty.
void CSpectatorTowerLoadoutScreen::BuildSide(std::int32_t side)
{
    CBasePositionableObject *container = GetSideContainer(side);
    CGameSystemPointers *bundle = Side(side);
    if (container == nullptr || m_pTextureManager == nullptr || m_box == nullptr)
        return;
    const std::vector<std::string> loadout =
        bundle != nullptr && bundle->m_pGameProfile != nullptr ? bundle->m_pGameProfile->m_loadoutTowerNames
                                                               : std::vector<std::string>();
    // The spacing is a whole number: a box 33 wide gives 36.3, rounded to 36.
    const float pitch = LoadoutRoundHalf(m_box->width * kLoadoutPitchFactor);
    const float scale = IsTablet() ? 0.9f : 0.75f;
    const float direction = side == 0 ? 1.0f : -1.0f;
    const auto strip = [&](float y) {
        auto *object = new CBasePositionableObject();
        object->SetPosition(0.0f, y);
        object->SetScale(scale, scale);
        container->AddChild(object);
        return object;
    };
    // Towers: each in its box, first tower outermost.
    CBasePositionableObject *towers = strip(0.0f);
    std::vector<std::string> &towerIcons = m_towerIcons[static_cast<std::size_t>(side)];
    const std::vector<std::string> order = NSpectatorHud::TowerOrder(loadout, side);
    SSpriteInfo *generic = Frame(kGenericTowerSheet, kGenericTower, kGenericTower);
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const std::string icon = NSpectatorHud::TowerIcon(m_towerItems, order[i], kGenericTower);
        auto *box = new CSprite(m_box);
        // The half step centres each box in its cell. At a pitch of 44 the boxes of side 0 sit at
        // 22, 66 and 110, and those of side 1 at the negatives, all before the strip's own scale
        // is applied.
        box->SetPosition(direction * pitch * (static_cast<float>(i) + 0.5f), 0.0f);
        SRevealedIcon reveal;
        reveal.type = TowerType(side, order[i]);
        // An icon that is already the generic name reuses the frame fetched above, as looking it
        // up in kSheet would log a missing sprite.
        reveal.frame = icon == kGenericTower ? generic : Frame(kSheet, icon, kGenericTower);
        // Frame may have fallen back to the generic sprite, so the recorded name follows the frame
        // actually returned, not the one asked for.
        reveal.name = reveal.frame != nullptr && reveal.frame->name == kGenericTower ? std::string(kGenericTower) : icon;
        reveal.revealed = !m_hidden;
        reveal.icon = FittedIcon(m_hidden ? generic : reveal.frame, *m_box);
        box->AddChild(reveal.icon);
        towers->AddChild(box);
        // Holds the name of what is on screen, so it is generic while hidden; RevealTowerType
        // later puts the real name in.
        towerIcons.push_back(m_hidden ? std::string(kGenericTower) : reveal.name);
        m_towerReveals[static_cast<std::size_t>(side)].push_back(reveal);
    }
    // Abilities and extra towers; in a live match each shows once its tower is placed.
    std::vector<std::string> &abilityIcons = m_abilityIcons[static_cast<std::size_t>(side)];
    CBasePositionableObject *abilities = strip(30.0f);
    // Counts cells, not slots. A placeholder leaves one cell empty and a slot takes one cell per
    // entry, so one entry, a placeholder and two entries land at 0.5, 2.5 and 3.5 pitches.
    float at = 0.0f;
    for (const NSpectatorHud::SAbilitySlot &slot : NSpectatorHud::AbilitySlots(m_abilityItems, loadout, side))
    {
        if (slot.placeholder)
        {
            at += 1.0f;
            continue;
        }
        for (const NSpectatorHud::SAbilityEntry &entry : slot.entries)
        {
            // Extra towers get the farmer box when the sheet has it. The icon inside is still
            // fitted to m_box, which keeps all icons to the same size limit.
            auto *box = new CSprite(entry.extraTower && m_farmerBox != nullptr ? m_farmerBox : m_box);
            box->SetPosition(direction * pitch * (at + 0.5f), 0.0f);
            box->SetScale(0.9f, 0.9f);
            SSpriteInfo *frame = Frame(kSheet, entry.icon, entry.extraTower ? kGenericTower : kGenericPower);
            box->AddChild(FittedIcon(frame, *m_box));
            abilities->AddChild(box);
            box->SetShown(!m_hidden);
            // An extra tower appears when its own type is placed, an ability when the tower of its
            // slot is. The box pointer is borrowed from the strip that holds it.
            m_abilityBoxes[static_cast<std::size_t>(side)].push_back(
                {TowerType(side, entry.extraTower ? entry.type : slot.tower), box});
            // Records the name of the sprite in the box, generic if the lookup fell back. Unlike
            // m_towerIcons, it holds this name even while the box is hidden.
            abilityIcons.push_back(frame != nullptr && frame->name == entry.icon ? entry.icon
                                                                                 : std::string(entry.extraTower ? kGenericTower : kGenericPower));
            at += 1.0f;
        }
    }
    BuildPowers(side, 1.0f);
}

// ---- Cards ----

CSpectatorCardLoadoutScreen::CSpectatorCardLoadoutScreen(CGameSystemPointers *bundle) : CSpectatorLoadoutBase(kName, bundle) {}

CSpectatorCardLoadoutScreen::~CSpectatorCardLoadoutScreen() = default;

// Cards are never hidden, hence the false. The two sides use separate event types, so one object
// can observe both and tell them apart by handler. Subscribing comes after InitLoadout, once the
// slots and m_shown are filled.
void CSpectatorCardLoadoutScreen::Init(IScreenData *data)
{
    InitLoadout(data, false);
    if (Side(0) != nullptr)
        CObserver<CCardHandChangedEvent0>::Subscribe(Side(0)->m_pEventManager);
    if (Side(1) != nullptr)
        CObserver<CCardHandChangedEvent1>::Subscribe(Side(1)->m_pEventManager);
}

const SBattleCardInfo *CSpectatorCardLoadoutScreen::FindCard(const std::string &name) const
{
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    return cards != nullptr && !name.empty() ? cards->GetInfo(name, false) : nullptr;
}

// Recharge times are measured on this match clock, not on frame time, so the sweep follows the
// side's game. Without a profile the clock reads 0.
float CSpectatorCardLoadoutScreen::SideClock(std::int32_t side) const
{
    const CGameSystemPointers *bundle = Side(side);
    return bundle != nullptr && bundle->m_pGameProfile != nullptr ? static_cast<float>(bundle->m_pGameProfile->m_matchClock)
                                                                  : 0.0f;
}

// Each slot's children are added in drawing order: mask, grey card, inside state, coloured card,
// stencil off. The mask writes the swept circle into the stencil, the grey card shows outside it
// and the coloured card inside it. Reordering the children breaks that split.
void CSpectatorCardLoadoutScreen::BuildSide(std::int32_t side)
{
    CBasePositionableObject *container = GetSideContainer(side);
    CGameSystemPointers *bundle = Side(side);
    if (container == nullptr || bundle == nullptr)
        return;
    const float d = side == 0 ? 1.0f : -1.0f;
    auto *hand = new CBasePositionableObject();
    hand->SetPosition(5.0f * d, 10.0f);
    container->AddChild(hand);
    for (std::size_t k = 0; k < NSpectatorHud::kHandSlots; ++k)
    {
        SSlot &slot = m_slots[static_cast<std::size_t>(side)][k];
        const SBattleCardInfo *card = bundle->m_pGameProfile != nullptr ? bundle->m_pGameProfile->GetHandCard(k) : nullptr;
        // An empty hand slot shows the card named "0". If that is not found either, the shown name
        // is empty and the display type is 0.
        if (card == nullptr)
            card = FindCard("0");
        m_shown[static_cast<std::size_t>(side)][k] = card != nullptr ? card->name : std::string();
        const eBattleCardDisplayType type =
            card != nullptr ? CBattleCardDisplayItem::DisplayTypeOf(*card) : static_cast<eBattleCardDisplayType>(0);
        slot.object = new CBasePositionableObject();
        slot.object->SetPosition(kLoadoutCardPitch * d * static_cast<float>(k), 0.0f);
        hand->AddChild(slot.object);
        // Slot 0 uses reference 1, slot 1 uses 2 and so on, so one slot's circle does not count as
        // a match for its neighbour in the same hand.
        const std::uint32_t reference = static_cast<std::uint32_t>(k + 1);
        auto *mask = new CStateObject();
        // While the circle is drawn, colour writes are off and every covered pixel takes the
        // slot's reference. The end states turn colour back on, stop stencil writes and pass only
        // pixels that differ from the reference, which is what confines the grey card to the part
        // not yet swept.
        mask->AddStartState(kLoadoutStencilTest, 1);
        mask->AddStartState(kLoadoutStencilWriteMask, 0xffff);
        mask->AddStartState(kLoadoutStencilFunction, (kLoadoutCompareAlways << 16) | reference);
        mask->AddStartState(kLoadoutStencilPass, kLoadoutPassReplace);
        mask->AddStartState(kLoadoutColourMask, 0);
        mask->AddEndState(kLoadoutStencilFunction, (kLoadoutCompareNotEqual << 16) | reference);
        mask->AddEndState(kLoadoutStencilPass, kLoadoutPassKeep);
        mask->AddEndState(kLoadoutStencilWriteMask, 0);
        mask->AddEndState(kLoadoutColourMask, 0xffffffffu);
        mask->SetShown(false);
        slot.circle = new CDebugCircle(CVec2(0.0f, 0.0f), 10.0f, CRGBA(255, 255, 255, 255), 0.0f);
        slot.circle->SetAngle(-90.0f);
        mask->AddChild(slot.circle);
        slot.object->AddChild(mask);
        slot.mask = mask;
        slot.greyHolder = new CBasePositionableObject();
        slot.greyHolder->SetShown(false);
        slot.grey = new CBattleCardDisplayItem(bundle, card, type, eBattleCardDisplaySize_Mini, true, false);
        slot.grey->SetColourMultiplier(true, {0.2f, 0.2f, 0.2f, 1.0f});
        slot.greyHolder->AddChild(slot.grey);
        slot.object->AddChild(slot.greyHolder);
        auto *inside = new CStateObject();
        // Flips the test to equal for the coloured card that follows. This object is never hidden,
        // but it does not switch the stencil test on; only the mask does.
        inside->AddEndState(kLoadoutStencilFunction, (kLoadoutCompareEqual << 16) | reference);
        inside->AddEndState(kLoadoutStencilWriteMask, 0xffff);
        slot.object->AddChild(inside);
        slot.card = new CBattleCardDisplayItem(bundle, card, type, eBattleCardDisplaySize_Mini, true, false);
        slot.object->AddChild(slot.card);
        // Ends the stencil test the mask began, so it must be shown and hidden together with the
        // mask, or the test would carry over into whatever is drawn next.
        auto *off = new CStateObject();
        off->AddStartState(kLoadoutStencilTest, 0);
        off->SetShown(false);
        slot.object->AddChild(off);
        slot.stencilOff = off;
    }
    BuildPowers(side, IsTablet() ? 0.72f : 0.6f);
}

// As in the two getters below, a slot index past the end is clamped to the last slot, and any side
// other than 1 reads side 0.
bool CSpectatorCardLoadoutScreen::IsSlotMasked(std::int32_t side, std::size_t slot) const
{
    const SSlot &record = m_slots[side == 1 ? 1 : 0][std::min(slot, NSpectatorHud::kHandSlots - 1)];
    return record.mask != nullptr && record.mask->IsShown();
}

float CSpectatorCardLoadoutScreen::GetSlotSweep(std::int32_t side, std::size_t slot) const
{
    const SSlot &record = m_slots[side == 1 ? 1 : 0][std::min(slot, NSpectatorHud::kHandSlots - 1)];
    return record.circle != nullptr ? record.circle->m_sweep : 0.0f;
}

// Gives the position with all parents applied, so it moves while the slot slides in.
CVec3 CSpectatorCardLoadoutScreen::GetSlotPosition(std::int32_t side, std::size_t slot) const
{
    const SSlot &record = m_slots[side == 1 ? 1 : 0][std::min(slot, NSpectatorHud::kHandSlots - 1)];
    return record.card != nullptr ? record.card->GetAccumulatedPosition() : CVec3();
}

// Only queues; the slots change later, in Process. An event with an invalid number of names is
// dropped whole. The clock is read on arrival, so a change that waits behind a running slide still
// recharges from when the event came in.
void CSpectatorCardLoadoutScreen::QueueChange(std::int32_t side, const std::vector<std::string> &names,
                                              const std::vector<bool> &played)
{
    std::string message;
    if (!NSpectatorHud::IsHandEventValid(names.size(), message))
    {
        QXAssert(false, message.c_str());
        return;
    }
    if (GetSideContainer(side) == nullptr)
        return;
    const auto s = static_cast<std::size_t>(side);
    NSpectatorHud::QueueHandChange(m_shown[s], names, played, SideClock(side), m_pending[s]);
}

void CSpectatorCardLoadoutScreen::HandleEvent(CCardHandChangedEvent0 *event, bool &)
{
    // The event's m_slotUnlocked values serve as the played flags, which later choose the effect
    // and whether the slot recharges.
    if (event != nullptr)
        QueueChange(0, event->m_cardNames, event->m_slotUnlocked);
}

void CSpectatorCardLoadoutScreen::HandleEvent(CCardHandChangedEvent1 *event, bool &)
{
    if (event != nullptr)
        QueueChange(1, event->m_cardNames, event->m_slotUnlocked);
}

// Puts one queued change into its slot and restarts the slot's animations. A card name that is not
// found leaves the slot untouched, and the change is lost because Process has already taken it off
// the queue.
void CSpectatorCardLoadoutScreen::ApplyChange(std::int32_t side, std::size_t index, const NSpectatorHud::SHandChange &change)
{
    const SBattleCardInfo *card = FindCard(change.card);
    if (card == nullptr)
        return;
    SSlot &slot = m_slots[static_cast<std::size_t>(side)][index];
    m_shown[static_cast<std::size_t>(side)][index] = card->name;
    if (m_pEventManager != nullptr && slot.card != nullptr)
    {
        // Read before the slide restarts, so the effect appears where the outgoing card was.
        const CVec3 at = slot.card->GetAccumulatedPosition();
        const NHud::HudEffect effect = change.played
                                           ? NHud::CreateSmokeEffect(CVec2(at.x, at.y), m_pTransitions, m_pTextureManager)
                                           : NHud::CreateCardBurstEffect(CVec2(at.x, at.y), m_pTransitions, m_pTextureManager);
        m_pEventManager->SendEvent(new NHud::CAddHudEffectEvent(effect, m_pTransitions));
    }
    const std::int32_t type = static_cast<std::int32_t>(CBattleCardDisplayItem::DisplayTypeOf(*card));
    // The grey and the coloured item are two drawings of one card and have to change together, or
    // the sweep would uncover a different card.
    for (CBattleCardDisplayItem *display : {slot.card, slot.grey})
        if (display != nullptr)
            display->SetCard(card, type, true);
    // Zero starts the slide and a negative value means idle; ripple uses -1 for idle too.
    slot.slideTimer = 0.0f;
    // Only a played change shows the mask group. Any other change hides it, so the new card slides
    // in with no recharge.
    for (CBasePositionableObject *part : {slot.mask, slot.greyHolder, slot.stencilOff})
        if (part != nullptr)
            part->SetShown(change.played);
    if (slot.circle != nullptr)
    {
        // Clears what an interrupted ripple or sweep left behind. For a played card Process sets
        // the sweep from the clock later in the same pass.
        slot.circle->SetScale(1.0f, 1.0f);
        slot.circle->m_sweep = 360.0f;
        slot.circle->m_verticesDirty = true;
    }
    slot.ripple = -1.0f;
    const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
    slot.rechargeStart = change.time;
    // Without rules the duration is 0, which Process treats as already recharged.
    slot.rechargeEnd = change.time + (rules != nullptr ? rules->m_values.cardTrashLockDurationSecs : 0.0f);
}

void CSpectatorCardLoadoutScreen::Process(const GameTime &time)
{
    CSpectatorLoadoutBase::Process(time);
    const float dt = time.elapsed;
    for (std::int32_t side = 0; side < 2; ++side)
        for (std::size_t k = 0; k < NSpectatorHud::kHandSlots; ++k)
        {
            SSlot &slot = m_slots[static_cast<std::size_t>(side)][k];
            // A side that was not built has null slots.
            if (slot.object == nullptr)
                continue;
            // The slide-in: from 80 below over a quarter second.
            if (slot.slideTimer >= 0.0f)
            {
                slot.slideTimer += dt;
                // Capping at 1 makes the last step land exactly on y 0 however long the frame was.
                // After 0.1 of 0.25 seconds f is 0.4 and y is 48.
                const float f = std::min(1.0f, slot.slideTimer / kSlideSeconds);
                slot.object->SetY(80.0f * (1.0f - f));
                if (f >= 1.0f)
                    slot.slideTimer = -1.0f;
            }
            std::vector<NSpectatorHud::SHandChange> &pending = m_pending[static_cast<std::size_t>(side)][k];
            // One change per slot at a time, and only once the slide is over, so quick changes
            // play in turn. The entry is copied before the erase because erasing invalidates a
            // reference to it.
            if (!pending.empty() && slot.slideTimer < 0.0f)
            {
                const NSpectatorHud::SHandChange change = pending.front();
                pending.erase(pending.begin());
                ApplyChange(side, k, change);
            }
            // The recharge sweep, then a ripple.
            if (slot.mask != nullptr && slot.mask->IsShown() && slot.ripple < 0.0f && slot.circle != nullptr)
            {
                const float span = slot.rechargeEnd - slot.rechargeStart;
                // With a recharge from 100 to 104 and the clock at 101, left is 0.75 and the sweep
                // 90 degrees. An empty span gives 0 and avoids the division, and the clamp covers
                // a clock outside the span.
                const float left = span > 0.0f ? std::clamp((slot.rechargeEnd - SideClock(side)) / span, 0.0f, 1.0f) : 0.0f;
                // Cut to whole degrees, so the circle's vertices are rebuilt only when the angle
                // moves by at least one degree.
                const float sweep = static_cast<float>(static_cast<std::int32_t>(360.0f * (1.0f - left)));
                if (sweep != slot.circle->m_sweep)
                {
                    slot.circle->m_sweep = sweep;
                    slot.circle->m_verticesDirty = true;
                }
                if (left <= 0.0f)
                    slot.ripple = kRippleSeconds;
            }
            if (slot.ripple > 0.0f)
            {
                slot.ripple -= dt;
                // The circle grows from scale 1 to 3 over the last half second, uncovering the
                // rest of the coloured card: with 0.25 left x is 0.5 and the scale 2.5.
                const float x = std::clamp(2.0f * slot.ripple, 0.0f, 1.0f);
                if (slot.circle != nullptr)
                    slot.circle->SetScale(3.0f - 2.0f * x * x, 3.0f - 2.0f * x * x);
                if (slot.ripple <= 0.0f)
                {
                    // Hiding all three returns the slot to plain drawing without the stencil. The
                    // hidden mask also keeps the recharge block from running again now that ripple
                    // is back at -1.
                    for (CBasePositionableObject *part : {slot.mask, slot.greyHolder, slot.stencilOff})
                        if (part != nullptr)
                            part->SetShown(false);
                    slot.ripple = -1.0f;
                }
            }
        }
}
