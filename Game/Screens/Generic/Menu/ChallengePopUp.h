#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// A request to the main menu to open a popup over it by factory name. The menu queues the requests in
// arrival order and opens one at a time while no menu popup is open. The screen data goes with the request.
class COpenMenuPopupEvent : public IEvent
{
public:
    // Takes the data (may be null).
    COpenMenuPopupEvent(std::string screenName, std::int32_t depth, IScreenData *data, bool unique,
                        bool keepOnDiscard)
        : sScreenName(std::move(screenName)), iDepth(depth), pScreenData(data), bUnique(unique),
          bKeepOnDiscard(keepOnDiscard)
    {
    }

    std::string sScreenName;
    // Draw priority of the popup.
    std::int32_t iDepth;
    std::unique_ptr<IScreenData> pScreenData;
    // Dropped when one of that name is already queued or was the last opened from the queue.
    bool bUnique;
    // Survives a discard unless the discard is forced.
    bool bKeepOnDiscard;
};
