#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The shared base of the two map steps (choosing by hand and the random roll): the maps this match may be
// played on, the thumbnail and name of the map on show in the lobby's map panel, and SetMap, which shows a
// map and may record it in the lobby data and tell the opponent. Its widgets live in the module data, so
// later steps reuse them; it deletes none of them. Main thread only.
struct SSpriteInfo;

class CLobbyModule_Map : public CLobbyModule
{
public:
    static constexpr const char *kThumbSheet = "map_preview_thumbs";
    static constexpr const char *kThumbSuffix = "_thumb";
    static constexpr const char *kNameFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Championship/";
    static constexpr const char *kEdgeLayout = "map_edges.json";

    CLobbyModule_Map(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_Map() override;

    // A name missing from the list changes nothing (reported once per name).
    void SetMap(const std::string &name, bool send, bool store);
    // send: the host tells the opponent (the record carries the lobby data's map, so a send also stores);
    // store: the map becomes the lobby data's. An index outside the list keeps the map on show (reported once).
    void SetMap(std::int32_t index, bool send, bool store);

    std::int32_t GetMapIndex() const { return m_mapIndex; }
    const std::vector<std::string> &GetMapList() const { return m_mapList; }
    const std::string &GetCurrentMap() const { return m_currentMap; }
    std::string GetDisplayName(const std::string &map) const;
    bool IsHost() const;

    // The thumbnail frame of a map in the thumbnail sheet; null without a texture manager.
    static SSpriteInfo *ThumbFrame(CGameSystemPointers *pointers, const std::string &map);

protected:
    std::int32_t m_mapIndex = 0;
    std::vector<std::string> m_mapList;
    std::map<std::string, std::string> m_displayNames;
    std::string m_currentMap;

private:
    void BuildThumbnail();
    bool m_reportedBadIndex = false;
    std::string m_reportedMissingName;
};
