/*
 * Runs the passes over the screen tree once per frame; pausing stops only the drawing, while
 * input, processing and removal go on.
 */
#include "BaseApplication/Screens/ScreenManager.h"

#include "Graphics/Render/DrawnLayout.h"
#include "Math/Transitions/Transitions.h"

CScreenManager::CScreenManager(const IBasePointers *pointers)
    : CBaseScreen("ScreenManager")
{
    if (pointers)
        static_cast<IBasePointers &>(*this) = *pointers;
    // Has to follow the copy above, which would otherwise overwrite it.
    m_pScreenManager = this;
    SetState(eState_Running);
}

void CScreenManager::Update(const GameTime &time)
{
    if (m_pTransitions)
        m_pTransitions->Update(time.elapsed);
    InputTree(this, time);
    ProcessTree(this, time);
    if (!m_paused && !m_drawSkipped)
    {
        DrawnLayout::BeginFrame();
        DrawTree(this);
        DrawnLayout::EndFrame();
    }
    RemoveClosed(this);
}
