#include "Game/Objects/Zorbs/Zorb.h"

CZorb::CZorb() = default;

CZorb::~CZorb() = default;
