/*
 * Builds a message whose single text item is its tag, and accepts received bytes only when that
 * item matches.
 */
#include "Game/Match/Events/StringNetworkMessage.h"

#include <utility>

CStringNetworkMessage::CStringNetworkMessage(std::string tag) : m_tag(std::move(tag)) { AddItem(m_tag); }

bool CStringNetworkMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::string tag;
    return ReadItem(tag) && tag == m_tag;
}
