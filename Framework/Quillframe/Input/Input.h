#pragma once

#include "Input/GameController.h"

#include <memory>

// Stand-in: keeps no touch or key state yet; only the frame hooks and the game controller exist.
class CInput
{
public:
    CInput() : m_gameController(std::make_unique<CGameController>()) {}
    virtual ~CInput() = default;

    // Start of the frame: lets the game controller poll its device.
    void BeginFrame()
    {
        if (m_gameController)
            m_gameController->Update();
    }
    virtual void Update() {}
    void EndFrame() {}

    CGameController *GetGameController() const { return m_gameController.get(); }

private:
    std::unique_ptr<CGameController> m_gameController;
};
