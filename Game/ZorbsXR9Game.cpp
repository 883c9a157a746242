/*
 * Ties the application to the debug stream and the music: start-up attaches a log buffer,
 * destruction detaches it, and a frame steps the music before the engine.
 */
#include "Game/ZorbsXR9Game.h"

#include "Game/Managers/GameMusicManager.h"
#include "Platform/Shared/GameTime.h"

#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/LogBuffer.h"

#include <typeinfo>

CZorbsXR9Game::CZorbsXR9Game() = default;

CZorbsXR9Game::~CZorbsXR9Game()
{
    // The debug stream outlives us; it must not keep a pointer to our buffer.
    if (m_logBuffer)
        CDebugStream::Instance()->RemoveComponent(m_logBuffer.get());
}

void CZorbsXR9Game::PreInit()
{
    CApp::PreInit();
    // If the stream already has a log buffer, m_logBuffer stays empty and the destructor removes
    // nothing.
    if (CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)) == nullptr)
    {
        m_logBuffer = std::make_unique<CLogBuffer>();
        CDebugStream::Instance()->AddComponent(m_logBuffer.get());
    }
}

void CZorbsXR9Game::Update()
{
    C_GameMusicManager::GetInstance()->Update(g_GameTime.elapsed);
    CApp::Update();
}
