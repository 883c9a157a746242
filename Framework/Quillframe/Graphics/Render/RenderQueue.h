#pragma once

#include <atomic>

// Stand-in: carries no commands or resource requests yet; only the side swap of each frame is real.
class CRenderQueue
{
public:
    static CRenderQueue &Get()
    {
        static CRenderQueue *instance = new CRenderQueue();
        return *instance;
    }

    // Render thread, right after the frame's second barrier meeting.
    void Swap() { m_commandSide.fetch_xor(1u); }
    unsigned GetCommandSide() const { return m_commandSide.load(); }

private:
    CRenderQueue() = default;
    std::atomic<unsigned> m_commandSide {0};
};
