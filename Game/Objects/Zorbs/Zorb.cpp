/*
 * Defines the constructors and destructors of CZorb and SZorbInfo out of line.
 */
#include "Game/Objects/Zorbs/Zorb.h"

#include "Game/Objects/Zorbs/ZorbInfo.h"

CZorb::CZorb() = default;

CZorb::~CZorb() = default;

SZorbInfo::SZorbInfo() = default;

SZorbInfo::~SZorbInfo() = default;
