#pragma once

class CApp;

// The platform's view as the application sees it: it supplies the body of the render thread.
class IRenderView
{
public:
    virtual ~IRenderView() = default;
    // Render thread. Sets up drawing, meets the application at its render barrier once set up, then
    // draws until CApp::IsRenderThreadRunning turns false.
    virtual void RenderThreadEntry(CApp &app) = 0;
};
