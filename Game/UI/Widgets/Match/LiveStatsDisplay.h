#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>

class CGameSystemPointers;
class CTextObject;

// The viewers and likes of a watched match beside their icons; a negative figure in an update is unchanged.
class CLiveStatsDisplay : public CBasePositionableObject, public CObserver<CLiveStatsChangedEvent>
{
public:
    static constexpr std::int32_t kViewersRow = 1;
    static constexpr std::int32_t kLikesRow = 2;

    // Layout 2 mirrors the rows for the right-hand side; parts picks the rows.
    CLiveStatsDisplay(CGameSystemPointers *side, std::int32_t layout, std::int32_t parts);
    ~CLiveStatsDisplay() override;

    void HandleEvent(CLiveStatsChangedEvent *event, bool &stop) override;

    CTextObject *GetViewersText() const { return m_viewersText; }
    CTextObject *GetLikesText() const { return m_likesText; }

private:
    CTextObject *m_viewersText = nullptr;
    CTextObject *m_likesText = nullptr;
};
