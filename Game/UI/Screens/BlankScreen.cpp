/*
 * Drives a display tree hung on a member root: Process advances it, Draw renders it, and teardown
 * deletes its children.
 */
#include "Game/UI/Screens/BlankScreen.h"

CBlankScreen::CBlankScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen("BlankScreen", bundle)
{
    // The root is a member, so the tree must not delete it.
    m_root.SetOwnedByTree(false);
}

CBlankScreen::~CBlankScreen()
{
    m_root.DeleteChildren();
}

void CBlankScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    m_root.DeleteChildren();
}

void CBlankScreen::Process(const GameTime &time)
{
    m_root.ProcessAll(time.elapsed);
}

void CBlankScreen::HandleInput(const GameTime &)
{
    ProcessButtons(this);
}

void CBlankScreen::Draw()
{
    m_root.Render(true);
}
