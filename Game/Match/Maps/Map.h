#pragma once

#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CBaseTower;
class CEventManager;
class CMapMask;
class CMapMaskModifier;
class CPath;
class CPathManager;
class CPropManager;
class CTextureManager;
class CTrackList;
struct JSON_PropertyReader;

// A tower of the level definition's "OnNewGame" "Towers": a tower type name, its position in world
// coordinates and the number of upgrades on path 0 and on path 1.
struct SPresetTower
{
    std::string type;
    CVec2 position;
    std::array<std::uint32_t, 2> upgrades {};
};

// What the placement test reads of a tower, in world coordinates: a circle of radius around the position,
// or a width by height rectangle centred on it, and where the tower may stand.
struct STowerFootprint
{
    CVec2 position;
    bool useRadiusPlacement = true;
    float radius = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool canBePlacedOnLand = true;
    bool canBePlacedInWater = false;
    bool canBePlacedOnPath = false;
    bool canBePlacedAnywhere = false;
};

// What the map reads and fills of its side; filled from the side's bundle, nothing owned.
struct SMapSide
{
    // Map names are checked against it.
    const CTrackList *tracks = nullptr;
    CBaseFileIO *fileIO = nullptr;
    CTextureManager *textures = nullptr;
    CEventManager *eventManager = nullptr;
    CPathManager *pathManager = nullptr;
    // The Zorb manager's path for Zorbs sent by the opponent.
    CPath **sendPath = nullptr;
    // Builds one preset tower on the side (the tower factory makes it, the tower manager upgrades and adds
    // it); false when it could not be built. Without it no preset tower is built.
    std::function<bool(const SPresetTower &)> buildPresetTower;
    // Whether the tower overlaps a tower placed on the side; without it nothing overlaps.
    std::function<bool(const CBaseTower *)> overlapsPlacedTower;
};

// One side's playing field during a match: loads the four level files of one side of a map (".props",
// ".mask", ".path", ".map" under "Assets/JSON/LevelDefinitions/<map>/<map>_<left|right>"), owns the side's
// mask and props, fills the side's path manager, builds the preset towers and answers the placement and
// board questions. Rectangles are left, right, bottom, top; the board's bottom is 0. Main thread only.
class CMap
{
public:
    // Weather-effect flags of "Effects".
    static constexpr std::uint32_t kSnowfall = 1;
    static constexpr std::uint32_t kRainfall = 2;

    CMap();
    virtual ~CMap();
    CMap(const CMap &) = delete;
    CMap &operator=(const CMap &) = delete;

    void SetSide(const SMapSide &side);

    // True only when the props, the mask and the path graph all loaded; the definition is read and applied
    // whatever they gave. A name that is not a valid track of the track list loads nothing.
    bool Load(const std::string &mapName, bool skipPresetTowers, float left, float right, float bottom, float top,
              bool rightSide, bool buildSendPath);
    // A missing or unreadable definition keeps every default.
    void LoadDefinition(const std::string &path, bool skipPresetTowers, bool buildSendPath);
    void LoadModifiers(JSON_PropertyReader &reader, const json_spirit::mObject &definition);
    void LoadMusic(JSON_PropertyReader &reader);
    void LoadEffects(JSON_PropertyReader &reader);
    // Entries without a "Type", two "Position" numbers and two "Upgrades" counts are skipped, logged.
    void LoadPresetTowers(const json_spirit::mObject &definition);

    // Whether a tower with this footprint may stand there: the mask test, then the side's overlap test.
    // The mask modifier that decided the mask test, if any, goes to blocker.
    bool CanPlaceAt(const STowerFootprint &footprint, const CBaseTower *tower,
                    CMapMaskModifier **blocker = nullptr) const;
    // Whether the circle is not strictly inside the board: touching the right or top edge is outside,
    // touching the left or bottom edge is not.
    bool IsOutsideBoard(const CVec2 &position, float radius) const;
    CVec2 ClampToBoard(const CVec2 &position) const;

    // Not owned; null is ignored.
    void AddMaskModifier(CMapMaskModifier *modifier);
    void RemoveMaskModifier(CMapMaskModifier *modifier);

    // One match step of the props.
    void UpdateProps(float dt);
    void DrawPropLayer1And16();
    void DrawPropLayer2();
    void DrawPropLayer4();
    void DrawPropLayer8();
    void DrawPropLayer32();

    bool IsSendNodeInSpawnPattern() const;

    const std::string &GetMapName() const { return m_mapName; }
    // The catalogue the map's name was checked against; null when the side gave none.
    const CTrackList *GetTracks() const { return m_side.tracks; }
    const std::string &GetMusic() const { return m_music; }
    std::uint32_t GetEffects() const { return m_effects; }
    const std::vector<std::int32_t> &GetSpawnPatternValues() const { return m_spawnPatternValues; }
    std::int32_t GetSendNode() const { return m_sendNode; }
    // left, right, bottom, top
    const std::array<float, 4> &GetBoard() const { return m_board; }
    // The board without loading a map (Load sets it from its arguments).
    void SetBoard(const std::array<float, 4> &board) { m_board = board; }
    // ((left + right) / 2, top / 2)
    CVec2 GetBoardCentre() const;
    CMapMask &GetMask() { return *m_mask; }
    const CMapMask &GetMask() const { return *m_mask; }
    CPropManager &GetProps() { return *m_props; }

private:
    std::string m_mapName;
    std::string m_music = "main.mp3";
    std::vector<std::int32_t> m_spawnPatternValues;
    std::int32_t m_sendNode = -1;
    SMapSide m_side;
    std::unique_ptr<CPropManager> m_props;
    std::unique_ptr<CMapMask> m_mask;
    std::array<float, 4> m_board {};
    std::uint32_t m_effects = 0;
};
