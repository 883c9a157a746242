/*
 * Slides the four lobby layers off the screen and reports Done once the slide has ended and no
 * finish is pending in the network handler. Enter goes straight to Exit, so the module passes from
 * Done to Exiting and is never Active; Process does all the remaining work.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_BackOut.h"

#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

CLobbyModule_BackOut::CLobbyModule_BackOut(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
}

CLobbyModule_BackOut::~CLobbyModule_BackOut() = default;

void CLobbyModule_BackOut::Exit()
{
    m_status = eLobbyModuleStatus_Exiting;
    m_slide = LobbyModuleParts::MakeSlide(0.0f, 1.0f, kSlideSeconds);
}

void CLobbyModule_BackOut::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    if (m_status != eLobbyModuleStatus_Exiting || !m_slide)
        return;
    m_slide->Update(time.elapsed);
    const float value = m_slide->m_value;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = metrics != nullptr ? static_cast<float>(metrics->fullLogicalWidth) : 0.0f;
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 0.0f;
    // Each layer moves by the slide value times the screen size. At 0.5 on a 480 by 320 screen the
    // top layer is at y = -160, the bottom at 160, the left at x = -240 and the right at 240.
    if (m_data.topLayer != nullptr)
        m_data.topLayer->SetY(value * -height);
    if (m_data.bottomLayer != nullptr)
        m_data.bottomLayer->SetY(value * height);
    if (m_data.leftLayer != nullptr)
        m_data.leftLayer->SetX(value * -width);
    if (m_data.rightLayer != nullptr)
        m_data.rightLayer->SetX(value * width);
    const bool closePending = m_data.netHandler != nullptr && m_data.netHandler->IsFinishPending();
    // While a close is pending the ended slide is kept, so the layers stay out and the check
    // repeats each frame.
    if (m_slide->m_endReached && !closePending)
    {
        m_status = eLobbyModuleStatus_Done;
        m_slide.reset();
    }
}
