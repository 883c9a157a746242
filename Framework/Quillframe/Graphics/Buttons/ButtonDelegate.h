#pragma once

#include <memory>
#include <vector>

class CBaseButton;
class CDelegateHandle;
struct SButtonCB;

// Handles the events of its buttons: every screen and many widgets are button delegates. Buttons added or
// removed while ProcessButtons runs (from a handler) take effect when it ends; a button deleted meanwhile is
// skipped at once, and a handler may delete the delegate itself (the walk stops). Main thread only.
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
    // From the button's destructor: the button must never be reached again, even by a walk under way.
    void ForgetDeletedButton(CBaseButton *button);

    const std::vector<CBaseButton *> &GetButtons() const { return m_buttons; }
    bool IsProcessingButtons() const { return m_processing; }

protected:
    // Not owned. While processing, the slot of a deleted button is null until the walk ends.
    std::vector<CBaseButton *> m_buttons;
    std::vector<CBaseButton *> m_pendingAdditions;
    std::vector<CBaseButton *> m_pendingRemovals;
    bool m_processing = false;
    std::vector<CDelegateHandle *> m_handles;

private:
    // Lets ProcessButtons notice that a handler deleted the delegate.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
