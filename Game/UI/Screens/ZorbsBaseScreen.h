#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Graphics/Buttons/ButtonDelegate.h"

#include <map>
#include <string>

class CBaseButton;
class CTextObject;

class CGameSystemPointers;

// Base of every game screen: a screen of the engine's tree that owns buttons and reaches the game's systems
// through the bundle (not owned). Logs its registered name when it starts running and when it closes; a back
// request is ignored while an alert or a confirmation is anywhere in the tree (except by that screen itself).
// One back request is taken by one screen: the first that handles it (children before their parent, the
// front-most first); the screens it reaches after that leave it.
class CZorbsBaseScreen : public CBaseScreen, public IButtonDelegate
{
public:
    // One back request: the outermost scope starts it untaken. Main thread only.
    class CBackRequestScope
    {
    public:
        CBackRequestScope();
        ~CBackRequestScope();
        CBackRequestScope(const CBackRequestScope &) = delete;
        CBackRequestScope &operator=(const CBackRequestScope &) = delete;
    };
    // A screen that handled the current request outside HandleBackButton marks it taken.
    static void TakeBackRequest();
    static bool IsBackRequestTaken();

    CZorbsBaseScreen(const std::string &name, CGameSystemPointers *bundle);
    ~CZorbsBaseScreen() override;

    void Activate() override;
    void Close() override;
    void OnBackRequested() override;

    // The screen's own reaction to a back request; true when it handled it (a "TAP" sound then plays).
    virtual bool HandleBackButton() { return false; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        (void)button;
        (void)info;
    }

    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    // The screen's texts that tools and tests read by name; null for a name not registered.
    CTextObject *FindText(const std::string &name) const;
    // A button of the screen's own widgets that is not one of its delegate's buttons (items of a toolbar), by
    // name, for tools and tests; null by default.
    virtual CBaseButton *FindWidgetButton(const std::string &name) const
    {
        (void)name;
        return nullptr;
    }
    const std::map<std::string, CTextObject *> &GetNamedTexts() const { return m_namedTexts; }

protected:
    // Not owned; a screen unregisters a text before deleting it.
    void RegisterText(const std::string &name, CTextObject *text) { m_namedTexts[name] = text; }
    void UnregisterText(const std::string &name) { m_namedTexts.erase(name); }

    CGameSystemPointers *m_pSystemPointers;

private:
    std::map<std::string, CTextObject *> m_namedTexts;
};
