/*
 * Gives the chat list's virtual destructor its one out-of-line definition.
 */
#include "Game/Factories/CannedChatDataList.h"

CCannedChatDataList::~CCannedChatDataList() = default;
