#pragma once

#include "Platform/Shared/RecordingInterface.h"

// Least form of the screen recorder of the platform: records nothing on the desktop.
class CReplayKitInterface : public CRecordingInterface
{
};
