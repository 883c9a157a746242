#include "Graphics/Buttons/DelegateHandle.h"

#include "Graphics/Buttons/ButtonDelegate.h"

CDelegateHandle::~CDelegateHandle()
{
    if (m_delegate != nullptr)
        m_delegate->RemoveHandle(this);
}

CDelegateHandle &CDelegateHandle::operator=(IButtonDelegate *delegate)
{
    if (delegate == nullptr)
        return *this;
    if (m_delegate != nullptr)
        m_delegate->RemoveHandle(this);
    m_delegate = delegate;
    m_delegate->AddHandle(this);
    return *this;
}
