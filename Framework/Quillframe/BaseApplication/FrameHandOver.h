#pragma once

#include <atomic>
#include <barrier>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CTextureResourceHandler;

// The hand-over of each frame between the main thread and the render thread: the frame barrier, the pause
// lock, the swap of the render queue's sides and the texture pass. CApp drives the main side, the platform's
// view the render side.
//
// Who calls what:
//   Main thread    Start, Stop            (CApp::StartRenderThread, CApp::StopRenderThread, ~CApp)
//                  MeetAtFrameStart       (CApp::BeginFrame)
//                  MeetAtFrameEnd         (CApp::EndFrame)
//                  PauseRendering,        (CApp::OnEnterBackground, CApp::OnBecomeActive)
//                  ResumeRendering
//   Render thread  SetResourceHandler, SetUpDone, BeginDrawing, FinishDrawing   (the view's loop)
//   Any thread     IsRunning
//
// One frame:
//   main:    MeetAtFrameStart .. Update fills the render queue's write side .. MeetAtFrameEnd
//   render:  BeginDrawing (meets, takes the pause lock) .. draws the other side .. FinishDrawing (meets,
//            swaps the sides, runs the texture pass, lets go of the pause lock)
// In the background the main thread runs no frames and holds the pause lock.
//
// The path of a texture request:
//   1. Main thread: a screen's asset bag (Utilities/Misc/AssetBag.cpp) starts using a texture; the texture
//      manager (Graphics/Management/TextureManager.cpp) counts the use and sends the load through the sink
//      set in CApp::PreInit (BaseApplication/AppClass.cpp) to RequestTextureLoad (Graphics/Render/
//      RenderSystem.cpp), which adds it to the write side of the render queue (Graphics/Render/RenderQueue.cpp).
//   2. Render thread, FinishDrawing of that frame: after the swap the texture pass (Graphics/Render/
//      TextureResourceHandler.h) takes the registry lock and runs the request into
//      CTextureManager::LoadTexture, which queues the texture on the loader (Graphics/Management/
//      TextureLoader.cpp) and starts its thread.
//   3. "Tex Loader" thread: decodes the file through the file access with the reader of its type
//      (Graphics/Management/PNG, JPEG, JPNG or PVR) and marks the texture decoded.
//   4. Render thread, the next texture pass: CTextureManager::ProcessLoader hands the decoded texture to the
//      loader's listeners: the texture uploader the platform supplied (on the desktop, the OpenGL one)
//      makes the renderer's texture, and each asset bag notes the event.
//   5. Main thread: the bag applies the noted event in its next operation (AreAllLoaded).
// Without a resource handler (nothing is drawn) the texture pass drops the frame's requests.
class CFrameHandOver
{
public:
    CFrameHandOver();
    // Stops the render thread; lets go of the pause lock.
    ~CFrameHandOver();
    CFrameHandOver(const CFrameHandOver &) = delete;
    CFrameHandOver &operator=(const CFrameHandOver &) = delete;

    // Starts the render thread with body and returns once the body has called SetUpDone.
    void Start(std::function<void()> body);
    // Lets the render thread leave its loop and joins it; safe in the background and when never started.
    void Stop();
    void MeetAtFrameStart();
    void MeetAtFrameEnd();
    // A second pause (or resume) in a row does nothing.
    void PauseRendering();
    void ResumeRendering();

    bool IsRunning() const { return m_running.load(); }
    // Held by the main thread in the background and by the render thread while it draws a frame.
    std::mutex &GetPauseLock() { return m_pauseLock; }

    // Render thread: the resource half of its drawing; null (the default) drops texture requests.
    void SetResourceHandler(CTextureResourceHandler *handler) { m_resourceHandler = handler; }
    // Render thread, once drawing is set up.
    void SetUpDone();
    // Render thread: meets the frame's start and takes the pause lock; false when the thread is to leave.
    bool BeginDrawing();
    // Render thread, after drawing: meets the frame's end, swaps the render queue, runs the texture pass and
    // lets go of the pause lock.
    void FinishDrawing();

private:
    // Render thread.
    void RunTexturePass();

    std::thread m_thread;
    std::unique_ptr<std::barrier<>> m_barrier;
    std::atomic<bool> m_running {false};
    std::mutex m_pauseLock;
    // Main thread.
    bool m_pauseHeld = false;
    // Render thread.
    std::unique_lock<std::mutex> m_drawing;
    CTextureResourceHandler *m_resourceHandler = nullptr;
};
