#pragma once

#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectRules.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class CBasePositionableObject;
class CFont;
class CGameSystemPointers;

namespace NRoomSelect
{
constexpr const char *kEntryTokenSheet = "daily_spin";
constexpr const char *kEntryTokenSprite = "arena_token";

// The entry button's label as widgets, centred on the button: the label's texts in the font, with the cost
// in medallions below them (digits in red when the player is short) or the entry token beside them. A
// watch-ad room's label is drawn at three quarters. Owned by the caller.
CBasePositionableObject *BuildEntryLabel(const SEntryLabel &label, std::int32_t entryCost, bool watchAdRoom,
                                         CGameSystemPointers *pointers, const boost::shared_ptr<CFont> &font);
} // namespace NRoomSelect
