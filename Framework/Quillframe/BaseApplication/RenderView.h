#pragma once

class CApp;

// The platform's view as the application sees it: it supplies the body of the render thread.
class IRenderView
{
public:
    virtual ~IRenderView() = default;
    // Render thread. Sets up drawing, then drives the render side of the application's frame hand-over
    // (CApp::GetFrameHandOver) until it says to leave.
    virtual void RenderThreadEntry(CApp &app) = 0;
};
