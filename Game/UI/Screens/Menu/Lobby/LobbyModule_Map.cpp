/*
 * Shows one map of the match's pool as a thumbnail with its name in the lobby's map panel. The
 * constructor prepares the widgets, fetches the pool and selects the map named in the lobby data.
 * Selecting by name only looks up an index and hands over to the overload that takes an index,
 * which does the work: it updates the module's own index and name, then on request the lobby data,
 * then the two widgets, and last, on request and for the host, the message to the opponent.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Map.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>

namespace
{
constexpr float kNameTextLift = 18.0f;
constexpr float kNameTextScale = 0.8f;
constexpr float kFramedNameTextTop = 4.0f;
constexpr float kEdgeFrameY = 17.0f;
} // namespace

// The widgets are prepared before SetMap runs, because SetMap writes the frame and the name into
// them. This first selection neither stores nor sends, as the name has just been read from the
// lobby data. Without lobby data the list stays empty and SetMap refuses every index.
CLobbyModule_Map::CLobbyModule_Map(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    BuildThumbnail();
    if (m_data.lobbyData != nullptr)
    {
        SAvailableTracks maps = GetLobbyMapList(m_data.pointers, m_data.lobbyRules, m_data.roomIndex,
                                                m_data.lobbyData->isPrivate);
        m_mapList = std::move(maps.trackNames);
        m_displayNames = std::move(maps.displayNames);
        SetMap(m_data.lobbyData->mapName, false, false);
    }
}

CLobbyModule_Map::~CLobbyModule_Map() = default;

// The frame's name is the map's name plus the suffix, so a map called "river" is looked up as
// "river_thumb".
SSpriteInfo *CLobbyModule_Map::ThumbFrame(CGameSystemPointers *pointers, const std::string &map)
{
    if (pointers == nullptr || pointers->m_pTextureManager == nullptr)
        return nullptr;
    return pointers->m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, map + kThumbSuffix);
}

// The thumbnail and the text are tested separately, so either can be reused while the other is
// built. With neither an existing thumbnail nor a panel to hold one the method stops early, since
// the text and the frame are both children of the thumbnail.
void CLobbyModule_Map::BuildThumbnail()
{
    CGameSystemPointers *pointers = m_data.pointers;
    const std::string mapName = m_data.lobbyData != nullptr ? m_data.lobbyData->mapName : std::string();
    LobbyModuleParts::EnsureMapPanel(m_data);
    bool newThumbnail = false;
    if (m_data.mapThumbnail == nullptr && m_data.mapPanel != nullptr)
    {
        auto *thumbnail = new CSprite(ThumbFrame(pointers, mapName), false, 0.0f, 0.0f);
        m_data.mapPanel->AddChild(thumbnail);
        m_data.mapThumbnail = thumbnail;
        newThumbnail = true;
    }
    if (m_data.mapThumbnail == nullptr)
        return;
    // Half the scaled height: 100 for a thumbnail 200 high, which puts the plain name at 100 - 18
    // = 82. With a medallion cup or a custom border it goes to floor(4 - 50 + 0.5) = -46 instead;
    // the added 0.5 makes the floor round to the nearest whole unit.
    const float h = m_data.mapThumbnail->GetScaledHeight() * 0.5f;
    const bool framed = m_data.lobbyRules != nullptr && m_data.lobbyRules->m_values.useCustomMapBorder;
    if (m_data.mapNameText == nullptr)
    {
        CTextObject *text = PopupParts::MakeText(pointers != nullptr ? pointers->m_pFontManager : nullptr, kNameFont,
                                                 "MAP_NAME", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetPosition(0.0f, h - kNameTextLift);
        text->SetScale(kNameTextScale, kNameTextScale);
        m_data.mapThumbnail->AddChild(text);
        if (m_data.medallionCup != nullptr || framed)
            text->SetPosition(0.0f, std::floor(kFramedNameTextTop - 0.5f * h + 0.5f));
        m_data.mapNameText = text;
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->RegisterLobbyText("MapName", text);
    }
    // The frame belongs to the thumbnail: made with it, so a second map step does not stack another.
    if (newThumbnail && framed && pointers != nullptr && pointers->m_pTextureManager != nullptr)
    {
        SCompoundSprite *layout = pointers->m_pTextureManager->LoadCompound(kLayoutFolder, kEdgeLayout);
        if (layout != nullptr)
        {
            auto *edges = new CCompoundSprite(CVec2(0.0f, kEdgeFrameY), layout, pointers->m_pEventManager);
            m_data.mapThumbnail->AddChild(edges);
            // The frame's pose at the room's card image.
            edges->SetAnimationTime(static_cast<float>(m_data.room != nullptr ? m_data.room->imageIndex : 0));
        }
    }
}

// The two players have indices 0 and 1, so an opponent at 1 means the local player is 0, the host.
// Without lobby data the answer is false.
bool CLobbyModule_Map::IsHost() const
{
    return m_data.lobbyData != nullptr && m_data.lobbyData->opponentIndex == 1;
}

// A map without an entry gives an empty string, so SetMap then blanks the name text.
std::string CLobbyModule_Map::GetDisplayName(const std::string &map) const
{
    const auto found = m_displayNames.find(map);
    return found != m_displayNames.end() ? found->second : std::string();
}

void CLobbyModule_Map::SetMap(const std::string &name, bool send, bool store)
{
    for (std::size_t i = 0; i < m_mapList.size(); ++i)
    {
        if (m_mapList[i] == name)
        {
            SetMap(static_cast<std::int32_t>(i), send, store);
            return;
        }
    }
    // Only the last missing name is remembered, which keeps repeated calls with the same name from
    // asserting each time.
    if (m_reportedMissingName != name)
    {
        m_reportedMissingName = name;
        QXAssert(false, StringHelper::Format("Map %s not found in map list", name.c_str()).c_str());
    }
}

void CLobbyModule_Map::SetMap(std::int32_t index, bool send, bool store)
{
    // With four maps the indices 0 to 3 pass and 4 is refused; an empty list refuses everything.
    // Returning here leaves the index, the name and the widgets matching each other.
    if (index < 0 || static_cast<std::size_t>(index) >= m_mapList.size())
    {
        if (!m_reportedBadIndex)
        {
            m_reportedBadIndex = true;
            QXAssert(false, StringHelper::Format("Map index %d out of bounds of map list", index).c_str());
        }
        return;
    }
    m_mapIndex = index;
    m_currentMap = m_mapList[static_cast<std::size_t>(index)];
    // Stored before the send at the end, because the message takes its map from the lobby data.
    if (store && m_data.lobbyData != nullptr)
        m_data.lobbyData->SetMapName(m_currentMap);
    if (auto *thumbnail = dynamic_cast<CSprite *>(m_data.mapThumbnail))
    {
        // When no frame is found the thumbnail keeps its old picture, although the name text and
        // the current map still change.
        if (SSpriteInfo *frame = ThumbFrame(m_data.pointers, m_currentMap))
            thumbnail->SetSpriteInfo(frame, true);
    }
    if (auto *text = dynamic_cast<CTextObject *>(m_data.mapNameText))
        text->SetText(GetDisplayName(m_currentMap));
    if (send && IsHost() && m_data.netHandler != nullptr)
        m_data.netHandler->SendNetEvent(eNET_ChangeMap);
}
