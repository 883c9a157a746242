#pragma once

// Stand-in: no batching yet; the frame still calls EndFrame where the open batch will be flushed.
class RenderManager
{
public:
    static void EndFrame() {}
};
