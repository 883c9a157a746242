#pragma once

#include <memory>
#include <string>

// A web page shown in a popup over the game. Least form: the desktop has no such popup, so Create makes none
// and every caller takes the "no popup" path (the engine's web view, CWebViewPopup, shows document pages).
class C_WebPopupInterface
{
public:
    virtual ~C_WebPopupInterface() = default;

    // The platform's web popup; null where there is none (the desktop).
    static std::unique_ptr<C_WebPopupInterface> Create() { return nullptr; }
    // Whether Create makes one: what only a web popup shows has no button where it is false.
    static bool IsAvailable() { return false; }

    // Shows the page centred on (x, y) in logical units; false when it cannot be shown.
    virtual bool Show(const std::string &url, float x, float y) = 0;
    // While shown, the screens below it take no input.
    virtual bool IsBlocking() const = 0;
    // The frame's step (the page's own work); once a frame while the popup exists.
    virtual void Update(float /*dt*/) {}
    // Closes the page from the game's side (the back key); it stops blocking by the next Update.
    virtual void Close() {}
};
