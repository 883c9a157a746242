/*
 * Loads one side's level, then answers placement and board questions about it. Load turns the map
 * name into a checked base path, reads props, mask and path graph in that order, and passes on to
 * LoadDefinition, which applies the JSON settings and builds the preset towers. SetSide has to
 * come first, because Load gives up without a track list and a path manager. CanPlaceAt converts
 * world coordinates to unscaled units, asks the mask through SMaskQuery and MaskAllows, and
 * finishes with the side's overlap callback. Loading, placement and clamping share the rectangle
 * in m_board.
 */
#include "Game/Match/Maps/Map.h"

#include "Game/Match/Maps/LevelFiles.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskHelper.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Maps/Paths/PathModifierFactory.h"
#include "Game/Match/Maps/Props/PropManager.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::uint32_t kEffectsTable = 0;
constexpr std::int32_t kBlockTower = CMapMask::kBlockTower;
constexpr std::int32_t kPathTower = CMapMask::kPathTower;
constexpr std::int32_t kWater = CMapMask::kWater;

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid. Keep the order of the names in step with kSnowfall = 1 and kRainfall = 2.
const CFlagStringConvertor &EffectNames()
{
    static const CFlagStringConvertor names = [] {
        CFlagStringConvertor table;
        const std::string effects[] = {"Snowfall", "Rainfall"};
        table.AddTable(kEffectsTable, effects, 2, CFlagStringConvertor::kFlagTable);
        return table;
    }();
    return names;
}

// A footprint in unscaled units, asked of the mask as a rectangle or as a circle.
struct SMaskQuery
{
    // Held by reference, so a query must not outlive its mask; CanPlaceAt makes one on the stack
    // for each test. The circle flag selects which of the fields below count: rect, or centre and
    // radius.
    const CMapMask &mask;
    bool circle;
    float rect[4];
    CVec2 centre;
    float radius;

    bool Any(std::int32_t flags, CMapMaskModifier **decider) const
    {
        return circle ? mask.HasAnyFlagInCircle(centre, radius, flags, decider)
                      : mask.HasAnyFlagInRect(rect, flags, decider);
    }
    bool Every(std::int32_t flags, CMapMaskModifier **decider) const
    {
        return circle ? mask.HasFlagInEveryCellOfCircle(centre, radius, flags, decider)
                      : mask.HasFlagInEveryCellOfRect(rect, flags, decider);
    }
    // left >= board left, bottom >= board bottom, right < board right, top < board top
    bool InsideBoard(const std::array<float, 4> &board) const
    {
        // Both shapes are reduced to left, right, bottom, top. On a board from 0 to 100, a circle
        // of radius 10 fits at x = 10 (left edge 0) but not at x = 90, because its right edge 100
        // is not below 100.
        const float extent[4] = {circle ? centre.x - radius : rect[0], circle ? centre.x + radius : rect[1],
                                 circle ? centre.y - radius : rect[2], circle ? centre.y + radius : rect[3]};
        return extent[0] >= board[0] && extent[2] >= board[2] && extent[1] < board[1] && extent[3] < board[3];
    }
};

// Whole numbers count too: json_spirit's get_real converts an integer, so both 12 and 12.5 work as
// coordinates.
bool IsNumber(const json_spirit::mValue &value)
{
    return value.type() == json_spirit::int_type || value.type() == json_spirit::real_type;
}

// The array member of at least two elements that pass the test, or null.
template <class Test>
const json_spirit::mArray *PairOf(const json_spirit::mObject &object, const char *key, Test test)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::array_type)
        return nullptr;
    const json_spirit::mArray &array = found->second.get_array();
    // Elements after the second are ignored. The size test has to come first, since the others
    // index the array. The returned pointer refers into the object and lives only as long as it
    // does.
    if (array.size() < 2 || !test(array[0]) || !test(array[1]))
        return nullptr;
    return &array;
}

// The output is written only after all fields have passed, so a refused entry leaves the tower
// unchanged.
bool ReadPresetTower(const json_spirit::mValue &value, SPresetTower &tower)
{
    if (value.type() != json_spirit::obj_type)
        return false;
    const json_spirit::mObject &entry = value.get_obj();
    const auto type = entry.find("Type");
    if (type == entry.end() || type->second.type() != json_spirit::str_type || type->second.get_str().empty())
        return false;
    const json_spirit::mArray *position = PairOf(entry, "Position", [](const json_spirit::mValue &v) {
        // Finiteness is tested after narrowing to float, so a number like 1e300, finite as a
        // double, is refused as well.
        return IsNumber(v) && std::isfinite(static_cast<float>(v.get_real()));
    });
    const json_spirit::mArray *upgrades = PairOf(entry, "Upgrades", [](const json_spirit::mValue &v) {
        // Negative counts are refused before the unsigned read, and the upper limit keeps the
        // later cast from wrapping: 4294967296 would otherwise become 0.
        return v.type() == json_spirit::int_type && (v.is_uint64() || v.get_int64() >= 0) &&
               v.get_uint64() <= std::numeric_limits<std::uint32_t>::max();
    });
    if (position == nullptr || upgrades == nullptr)
        return false;
    tower.type = type->second.get_str();
    tower.position = CVec2(static_cast<float>((*position)[0].get_real()), static_cast<float>((*position)[1].get_real()));
    tower.upgrades = {static_cast<std::uint32_t>((*upgrades)[0].get_uint64()),
                      static_cast<std::uint32_t>((*upgrades)[1].get_uint64())};
    return true;
}

// Applies the terrain rules to one footprint. The blocker may be null; when given, it is written
// only if a modifier decided the answer, so the caller should set it to null beforehand.
bool MaskAllows(const SMaskQuery &query, const STowerFootprint &tower, const std::array<float, 4> &board,
                CMapMaskModifier **blocker)
{
    CMapMaskModifier *decider = nullptr;
    if (tower.canBePlacedOnPath)
    {
        // For path towers this is the whole test: touching one path cell is enough, and neither
        // the board, the water nor the block flag is looked at. The deciding modifier is reported
        // on success too.
        const bool onPath = query.Any(kPathTower, &decider);
        if (blocker != nullptr && decider != nullptr)
            *blocker = decider;
        return onPath;
    }
    const bool land = tower.canBePlacedOnLand;
    const bool water = tower.canBePlacedInWater;
    // Land and water towers are not held to the board: a footprint off the grid is free of flag 1.
    if (!(land && water))
    {
        if (!query.InsideBoard(board))
            return false;
        if (water)
        {
            // A water tower needs water under its entire footprint, whereas a land tower below is
            // refused by a single wet cell.
            const bool allWater = query.Every(kWater, &decider);
            if (blocker != nullptr && decider != nullptr)
                *blocker = decider;
            if (!allWater)
                return false;
        }
        else if (land)
        {
            const bool wet = query.Any(kWater, &decider);
            // Unlike the path and water cases, this keeps a blocker that the caller already holds.
            if (blocker != nullptr && decider != nullptr && *blocker == nullptr)
                *blocker = decider;
            if (wet)
                return false;
        }
        else
            return false;
    }
    // No decider is requested here, so a refusal by the block flag names no modifier.
    return !query.Any(kBlockTower, nullptr);
}
} // namespace

CMap::CMap() : m_props(std::make_unique<CPropManager>()), m_mask(std::make_unique<CMapMask>()) {}

// Defined here because the header only forward-declares CPropManager and CMapMask, and unique_ptr
// needs the complete types to delete them.
CMap::~CMap() = default;

void CMap::SetSide(const SMapSide &side)
{
    m_side = side;
    m_props->SetSide(side.textures, side.eventManager);
}

CVec2 CMap::GetBoardCentre() const
{
    // Halving the top gives the middle only because the bottom is 0: a board of 0, 100, 0, 80 has
    // its centre at (50, 40).
    return {(m_board[0] + m_board[1]) / 2.0f, m_board[3] / 2.0f};
}

bool CMap::Load(const std::string &mapName, bool skipPresetTowers, float left, float right, float bottom, float top,
                bool rightSide, bool buildSendPath)
{
    if (m_side.tracks == nullptr || m_side.pathManager == nullptr)
    {
        QX_PRINT("Map has no track list or path manager to load with");
        return false;
    }
    const std::string base = LevelFiles::BasePath(*m_side.tracks, mapName, rightSide);
    if (base.empty())
        return false;
    // Stored only once the name is accepted, so a refused name leaves the previous name and board
    // in place.
    m_mapName = mapName;
    m_board = {left, right, bottom, top};
    const CVec2 centre = GetBoardCentre();
    // An accepted base path contains a slash, so rfind finds one.
    // "Assets/JSON/LevelDefinitions/A/A_left" splits into the folder up to "A/" and the file name
    // "A_left".
    const std::size_t slash = base.rfind('/') + 1;
    const std::string folder = base.substr(0, slash);

    bool loaded = m_props->Load(folder, base.substr(slash) + ".props", centre);
    // The mask is centred on the board; the path graph is laid out from the same corner.
    CVec2 offset;
    if (CMapMaskHelper::Load(base + ".mask", *m_mask, m_side.fileIO, false))
    {
        // Half the difference in size on each axis: a mask 120 wide on a board from 0 to 100
        // starts at 50 - 60 = -10, overhanging both sides equally.
        offset = centre - CVec2(static_cast<float>(m_mask->GetWidth()), static_cast<float>(m_mask->GetHeight())) / 2.0f;
        m_mask->SetOrigin(offset);
    }
    else
    {
        QX_PRINT("Map mask %s.mask not loaded", base.c_str());
        loaded = false;
    }
    // Must run before LoadDefinition, which asks the path manager for the send path and spawn
    // nodes and gives it modifiers. A failure is kept in a local so that the definition is still
    // applied.
    const bool paths = m_side.pathManager->Load(base + ".path", offset);
    LoadDefinition(base + ".map", skipPresetTowers, buildSendPath);
    return loaded && paths;
}

// Needs a path manager from SetSide, which is used without a test. Each setting is read on its
// own, so one malformed property does not stop the others.
void CMap::LoadDefinition(const std::string &path, bool skipPresetTowers, bool buildSendPath)
{
    const json_spirit::mObject definition = CJSONWrapper(m_side.fileIO).ReadObject(path, false);
    JSON_PropertyReader reader;
    // The reader only points at the definition, which therefore has to stay alive until the last
    // Load call below.
    reader.properties = &definition;

    // Read into a copy, so a failed read cannot disturb the member.
    std::int32_t sendNode = m_sendNode;
    bool hasSendNode = false;
    try
    {
        hasSendNode = reader.TryRead("ZorbSendPath", sendNode);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Map definition %s: ZorbSendPath not read: %s", path.c_str(), error.what());
    }
    if (hasSendNode)
        m_sendNode = sendNode;
    // Written in either case: without a send node, or when no send path is wanted, the side's
    // pointer is cleared instead of keeping an older path.
    if (m_side.sendPath != nullptr)
        *m_side.sendPath = hasSendNode && buildSendPath ? m_side.pathManager->GetPath(m_sendNode, -1, true) : nullptr;

    LoadModifiers(reader, definition);
    m_spawnPatternValues = m_side.pathManager->GetPatternSpawnNodes();
    LoadMusic(reader);
    LoadEffects(reader);
    if (!skipPresetTowers)
        LoadPresetTowers(definition);
}

void CMap::LoadModifiers(JSON_PropertyReader &reader, const json_spirit::mObject &)
{
    json_spirit::mArray modifiers;
    try
    {
        if (!reader.TryRead("Modifiers", modifiers))
            return;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Map modifiers not read: %s", error.what());
        return;
    }
    const CPathModifierFactory factory;
    for (std::size_t i = 0; i < modifiers.size(); ++i)
    {
        if (modifiers[i].type() != json_spirit::obj_type)
        {
            QX_PRINT("Map modifiers array element %d is not an object", static_cast<int>(i));
            continue;
        }
        // One bad element costs only itself; the objects before and after it still reach the path
        // manager.
        m_side.pathManager->AddModifier(factory.Create(modifiers[i].get_obj()));
    }
}

void CMap::LoadMusic(JSON_PropertyReader &reader)
{
    try
    {
        // Read straight into the member, so a definition without "Music" keeps the name already
        // there, at first "main.mp3".
        reader.TryRead("Music", m_music);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Map music not read: %s", error.what());
    }
}

void CMap::LoadEffects(JSON_PropertyReader &reader)
{
    std::uint32_t effects = 0;
    try
    {
        reader.TryReadFlags("Effects", effects, &EffectNames(), kEffectsTable);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Map effects not read: %s", error.what());
    }
    // Flags are added to those already set: 1 combined with 2 gives 3, and a later call clears
    // nothing.
    m_effects |= effects;
}

void CMap::LoadPresetTowers(const json_spirit::mObject &definition)
{
    const auto onNewGame = definition.find("OnNewGame");
    if (onNewGame == definition.end() || onNewGame->second.type() != json_spirit::obj_type)
        return;
    const json_spirit::mObject &setup = onNewGame->second.get_obj();
    const auto towers = setup.find("Towers");
    if (towers == setup.end() || towers->second.type() != json_spirit::array_type)
        return;
    const json_spirit::mArray &list = towers->second.get_array();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        SPresetTower tower;
        if (!ReadPresetTower(list[i], tower))
        {
            QX_PRINT("Map preset tower %d skipped: it needs a \"Type\", two \"Position\" numbers and two \"Upgrades\" counts",
                     static_cast<int>(i));
            continue;
        }
        // Without a builder the entries are still parsed and bad ones logged, but none is built;
        // calling an empty std::function would throw.
        if (m_side.buildPresetTower && !m_side.buildPresetTower(tower))
            QX_PRINT("Map preset tower %d (%s) not built", static_cast<int>(i), tower.type.c_str());
    }
}

bool CMap::CanPlaceAt(const STowerFootprint &footprint, const CBaseTower *tower, CMapMaskModifier **blocker) const
{
    const float scale = SimulationMetrics::kContentScale;
    const CVec2 position = footprint.position / scale;
    bool allowed = true;
    if (!footprint.useRadiusPlacement)
    {
        // The position is the centre, so half the size is taken off before scaling. With a scale
        // of 2, x = 200 and width 40 give a left edge of 90 and a right edge of 110.
        const CVec2 corner = (footprint.position - CVec2(footprint.width, footprint.height) / 2.0f) / scale;
        const SMaskQuery query {*m_mask, false,
                                {corner.x, corner.x + footprint.width / scale, corner.y, corner.y + footprint.height / scale},
                                CVec2(), 0.0f};
        allowed = MaskAllows(query, footprint, m_board, blocker);
    }
    else if (!footprint.canBePlacedAnywhere)
    {
        const SMaskQuery query {*m_mask, true, {0.0f, 0.0f, 0.0f, 0.0f}, position, footprint.radius / scale};
        allowed = MaskAllows(query, footprint, m_board, blocker);
    }
    if (!allowed)
        return false;
    return !(m_side.overlapsPlacedTower && m_side.overlapsPlacedTower(tower));
}

bool CMap::IsOutsideBoard(const CVec2 &position, float radius) const
{
    // Position and radius must be in the board's own units, as nothing is scaled here.
    return m_board[0] > position.x - radius || m_board[2] > position.y - radius || m_board[1] <= position.x + radius ||
           m_board[3] <= position.y + radius;
}

CVec2 CMap::ClampToBoard(const CVec2 &position) const
{
    // The result can lie exactly on the right or top edge, which IsOutsideBoard counts as outside
    // even for radius 0.
    return {std::min(std::max(position.x, m_board[0]), m_board[1]), std::min(std::max(position.y, m_board[2]), m_board[3])};
}

void CMap::AddMaskModifier(CMapMaskModifier *modifier)
{
    m_mask->AddModifier(modifier);
}

void CMap::RemoveMaskModifier(CMapMaskModifier *modifier)
{
    if (modifier != nullptr)
        m_mask->RemoveModifier(modifier);
}

void CMap::UpdateProps(float dt)
{
    m_props->Update(dt);
}

void CMap::DrawPropLayer1And16()
{
    m_props->Draw(1);
    m_props->Draw(CPropManager::kClippedLayer);
}

void CMap::DrawPropLayer2()
{
    m_props->Draw(2);
}

void CMap::DrawPropLayer4()
{
    m_props->Draw(4);
}

void CMap::DrawPropLayer8()
{
    m_props->Draw(8);
}

void CMap::DrawPropLayer32()
{
    m_props->Draw(32);
}

bool CMap::IsSendNodeInSpawnPattern() const
{
    // Searches the copy taken by LoadDefinition, so later changes in the path manager are not
    // seen. For spawn nodes 0 and 3, a send node of 3 gives true.
    return std::find(m_spawnPatternValues.begin(), m_spawnPatternValues.end(), m_sendNode) != m_spawnPatternValues.end();
}
