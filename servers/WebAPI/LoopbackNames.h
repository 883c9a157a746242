#pragma once

#include <cstddef>
#include <string>

// The rules the local servers hold player-chosen names to (clan names, display names): kept with their spaces
// normalised, refused when they hide characters or disguise Latin letters, and compared by how they read.
namespace LoopbackNames
{
// The name as it is kept: every space of any width one ASCII space, runs of them one, none at either end.
std::string Normalise(const std::string &name);
// Why a name as kept is refused, "" when it is not: empty, past maxBytes, holding a control, invisible or
// direction character, or Latin letters disguised by lookalikes of another script or in another dress.
std::string Refusal(const std::string &name, size_t maxBytes);
// Two names are one when they read the same: spaces normalised, then folded as the profanity check folds.
std::string Key(const std::string &name);
} // namespace LoopbackNames
