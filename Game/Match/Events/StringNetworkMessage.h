#pragma once

#include "Networking/Core/Message/NetworkMessage.h"

#include <string>

// A match message that is only its tag: one text item.
class CStringNetworkMessage : public CNetworkMessage
{
public:
    explicit CStringNetworkMessage(std::string tag);

    // True when the first item is exactly the tag.
    bool ReadFrom(const CNetworkMessage &received) override;

    const std::string &GetTag() const { return m_tag; }

private:
    std::string m_tag;
};
