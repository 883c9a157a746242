#pragma once

#include <vector>

class CBaseButton;
class CDelegateHandle;
struct SButtonCB;

// Handles the events of its buttons: every screen and many widgets are button delegates. Buttons added or
// removed while ProcessButtons runs (from a handler) take effect when it ends. Main thread only.
class IButtonDelegate
{
public:
    IButtonDelegate() = default;
    // Every button forgets this delegate and every handle to it is cleared.
    virtual ~IButtonDelegate();
    IButtonDelegate(const IButtonDelegate &) = delete;
    IButtonDelegate &operator=(const IButtonDelegate &) = delete;

    virtual void ButtonPressed(CBaseButton *button, SButtonCB &info) = 0;
    // Processes the buttons from the last added to the first, then applies the deferred changes.
    virtual void ProcessButtons(IButtonDelegate *caller);
    virtual void AddButton(CBaseButton *button);
    virtual void RemoveButton(CBaseButton *button);
    virtual void AddHandle(CDelegateHandle *handle);
    virtual void RemoveHandle(CDelegateHandle *handle);

    const std::vector<CBaseButton *> &GetButtons() const { return m_buttons; }
    bool IsProcessingButtons() const { return m_processing; }

protected:
    // Not owned.
    std::vector<CBaseButton *> m_buttons;
    std::vector<CBaseButton *> m_pendingAdditions;
    std::vector<CBaseButton *> m_pendingRemovals;
    bool m_processing = false;
    std::vector<CDelegateHandle *> m_handles;
};
