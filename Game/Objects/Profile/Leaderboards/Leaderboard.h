#pragma once

#include "Events/EventManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace NLeaderboard
{
// The leaderboard kinds 0 to 9, one leaderboard object each.
constexpr std::size_t kLeaderboardKindCount = 10;

// One leaderboard kind: the id of its current leaderboard, which names the current period.
class CLeaderboard
{
public:
    const std::string &GetCurrentLeaderboardID() const { return m_currentID; }
    void SetCurrentLeaderboardID(std::string id) { m_currentID = std::move(id); }

private:
    std::string m_currentID;
};

// An answer of the leaderboard service.
class CLeaderboardEvent : public IEvent
{
public:
    bool m_success = false;
    std::int32_t m_number = 0;
    std::string m_leaderboardID;
    std::string m_message;
};

// The current leaderboard was learnt; its leaderboard id identifies the period.
class CCurrentLeaderboardIDEvent : public CLeaderboardEvent
{
public:
    bool m_flag = false;
    std::array<std::int64_t, 4> m_data{};
};
} // namespace NLeaderboard
