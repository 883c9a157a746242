#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

// An empty screen: its creator attaches display objects to the root and may register buttons with the
// screen. Made directly, never through the screen factory.
class CBlankScreen : public CZorbsBaseScreen
{
public:
    explicit CBlankScreen(CGameSystemPointers *bundle);
    ~CBlankScreen() override;

    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    CBasePositionableObject &GetRoot() { return m_root; }

private:
    CBasePositionableObject m_root;
};
