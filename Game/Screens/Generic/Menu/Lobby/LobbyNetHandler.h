#pragma once

#include <cstdint>

// Stand-in: the lobby's network side. It keeps the game-finished request only; nothing reaches the relay yet.
class CLobbyNetHandler
{
public:
    virtual ~CLobbyNetHandler() = default;

    // Mode 0 closes the relay connection at once; mode 1 sends the game-finished message first. The message
    // goes once per lobby: later requests are ignored.
    virtual void SendGameFinished(std::int32_t mode, bool opponentLeft);

    bool HasSentGameFinished() const { return m_gameFinishedSent; }
    std::int32_t GetGameFinishedMode() const { return m_gameFinishedMode; }
    bool GetGameFinishedOpponentLeft() const { return m_gameFinishedOpponentLeft; }

private:
    bool m_gameFinishedSent = false;
    std::int32_t m_gameFinishedMode = -1;
    bool m_gameFinishedOpponentLeft = false;
};
