#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"

CChatSystemManager::~CChatSystemManager() = default;
