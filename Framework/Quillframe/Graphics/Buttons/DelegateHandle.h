#pragma once

class IButtonDelegate;

// A weak reference to a button delegate, cleared when the delegate is destroyed; for objects that may outlive
// the delegate they report to. Main thread only.
class CDelegateHandle
{
public:
    CDelegateHandle() = default;
    ~CDelegateHandle();
    CDelegateHandle(const CDelegateHandle &) = delete;
    CDelegateHandle &operator=(const CDelegateHandle &) = delete;

    // Points the handle at delegate; a null delegate changes nothing.
    CDelegateHandle &operator=(IButtonDelegate *delegate);

    IButtonDelegate *Get() const { return m_delegate; }
    explicit operator bool() const { return m_delegate != nullptr; }
    IButtonDelegate *operator->() const { return m_delegate; }

private:
    friend class IButtonDelegate;
    // The delegate is going away.
    void Clear() { m_delegate = nullptr; }

    IButtonDelegate *m_delegate = nullptr;
};
