#pragma once

#include <cstdint>
#include <vector>

// A listener on 127.0.0.1 and ::1 that never accepts, with its backlogs filled so that a further connect stays
// pending (the SYN is dropped) until the connecting side gives up.
class CStalledListener
{
public:
    CStalledListener();
    ~CStalledListener();
    CStalledListener(const CStalledListener &) = delete;
    CStalledListener &operator=(const CStalledListener &) = delete;

    uint16_t GetPort() const { return m_port; }
    // False when a backlog could not be filled (a connect would then succeed).
    bool IsStalled() const { return m_stalled; }

private:
    // Connects to the listening socket until one connect stays pending; true when one did.
    bool Fill(int listenSocket);

    std::vector<int> m_listen;
    uint16_t m_port = 0;
    bool m_stalled = false;
    std::vector<int> m_fillers;
};
