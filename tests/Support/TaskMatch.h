#pragma once

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// One side of a match as its weapon tasks see it, filled by hand: its own event manager, rules, match
// profile, managers and round, with the task side pointing at them.
struct STestTaskSide
{
    explicit STestTaskSide(std::int32_t index)
    {
        side.sideIndex = index;
        side.eventManager = &events;
        side.zorbManager = &zorbs;
        side.weaponTaskManager = &tasks;
        side.towerManager = &towers;
        side.roundManager = &rounds;
        side.profile = &profile;
        side.rules = &rules;
        profile.m_sideIndex = static_cast<std::uint32_t>(index);
        towers.SetEventManager(&events);
    }
    STestTaskSide(const STestTaskSide &) = delete;
    STestTaskSide &operator=(const STestTaskSide &) = delete;

    CEventManager events;
    CGameRules rules {SGameRulesInfo {}};
    CGameProfile profile {SGameProfileSide {&events, nullptr, &rules, 0}};
    CZorbManager zorbs;
    CTowerManager towers;
    CRoundManager rounds;
    // Declared after what its tasks point at, so they go first.
    CWeaponTaskManager tasks;
    SWeaponTaskSide side;
};

// Both sides of a match joined as the match screen joins them, with the side played on this device.
struct STestTaskMatch
{
    explicit STestTaskMatch(std::int32_t local = 0)
    {
        match.sides[0] = &left.side;
        match.sides[1] = &right.side;
        match.localSide = local;
        left.side.match = &match;
        right.side.match = &match;
    }
    STestTaskMatch(const STestTaskMatch &) = delete;
    STestTaskMatch &operator=(const STestTaskMatch &) = delete;

    STestTaskSide &operator[](std::int32_t index) { return index == 0 ? left : right; }

    SMatchSides match;
    STestTaskSide left {0};
    STestTaskSide right {1};
};

// Reads a task's own keys from a JSON text the way the weapon factory points its reader.
class CTestTaskReader
{
public:
    void Read(CWeaponTask &task, const std::string &text, bool existing = false)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
            throw std::invalid_argument(text);
        m_object = value.get_obj();
        m_reader.Reset();
        m_reader.properties = &m_object;
        // An upgrade keeps what it does not name, also required keys.
        m_reader.allowMissing = existing;
        task.m_pNameTables = &m_tables;
        task.ReadJSON(m_reader, m_object, nullptr, existing, existing ? CWeaponTask::kReplace : CWeaponTask::kNewTask);
    }

    STaskNameTables m_tables;
    JSON_PropertyReader m_reader;
    json_spirit::mObject m_object;
};
