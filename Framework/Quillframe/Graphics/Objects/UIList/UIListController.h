#pragma once

#include "Graphics/Objects/UIList/UIListControllerBase.h"

#include <vector>

class IBasePointers;

// A controller that tells listeners of type TListener, in the order they were added (not owned).
template <typename TListener>
class CUIListController : public IUIListControllerBase
{
public:
    explicit CUIListController(IBasePointers *pointers) : m_pointers(pointers) {}

    void HandleInput(CUIList *, const GameTime &) override {}
    void Process(CUIList *, const float &) override {}
    void OnListChanged(CUIList *) override {}

    void AddListener(TListener *listener) { m_listeners.push_back(listener); }

protected:
    std::vector<TListener *> m_listeners;
    IBasePointers *m_pointers;
};
