#pragma once

#include "BaseApplication/AppClass.h"

#include <memory>
#include <string>

class CLogBuffer;

// Stand-in: the game's application class with only what the engine's start-up needs; no game content yet.
class CZorbsXR9Game : public CApp
{
public:
    CZorbsXR9Game();
    ~CZorbsXR9Game() override;

    std::string GetApplicationName() override { return "zorbstdvorn"; }
    // Keeps the newest log lines for support e-mails.
    void PreInit() override;
    // Networking is set up later by the game, never by the engine.
    bool LoadContent() override { return Init(false); }
    // The game's part of the frame (the music's fade), then the engine's.
    void Update() override;

private:
    std::unique_ptr<CLogBuffer> m_logBuffer;
};
