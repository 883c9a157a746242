#pragma once

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/TestFrames.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>

// Zorbs of definitions made here, on a straight path along x from 0 to 10000, and a texture manager whose
// sheet "InGame" holds the given frames (10 x 10 units each).
class CTestZorbs
{
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr float kBaseSpeed = 60.0f;

    explicit CTestZorbs(std::initializer_list<const char *> frames = {}) : m_textures(nullptr, nullptr)
    {
        SGraphNode node;
        node.points = {{0.0f, 0.0f}, {10000.0f, 0.0f}};
        m_graph.AddNode(node);
        m_path.SetNodes({0});
        AddTestFrames(m_textures, "InGame", frames);
    }

    // A Zorb of the type (a bit of the Zorb type table) with the health, at the start of the path, numbered
    // from 1 as a side numbers the Zorbs that join it.
    std::unique_ptr<CZorb> Make(std::uint32_t type, float health = 5.0f)
    {
        SZorbInfo &info = m_infos[type];
        info.type = type;
        info.baseSpeed = kBaseSpeed;
        info.speedMultiplier = 1.0f;
        info.initialHealth = health;
        auto zorb = std::make_unique<CZorb>();
        zorb->SetId(++m_lastId);
        zorb->m_pInfo = &info;
        zorb->SetPath(&m_path);
        zorb->m_health = health;
        zorb->m_maxHealth = health;
        return zorb;
    }

    CTextureManager &Textures() { return m_textures; }

private:
    CSparseGraph m_graph;
    CPath m_path{&m_graph};
    std::map<std::uint32_t, SZorbInfo> m_infos;
    CTextureManager m_textures;
    std::uint32_t m_lastId = 0;
};
