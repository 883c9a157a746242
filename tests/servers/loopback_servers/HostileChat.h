#pragma once

#include "servers/loopback_servers/HostileClient.h"

#include <cstdint>
#include <string>
#include <vector>

// The clan chat of the shipped servers program as any client reaches it: its port and signing key come from the
// settings document every client downloads.
namespace HostileClient
{
struct SChatService
{
    uint16_t port = 0;
    std::string key;
};

SChatService FindChat(const CServersProgram &servers);

// A chat request: the room of the clan, the session given ("" for none), a send signed with the downloaded key.
struct SChatCall
{
    std::string verb; // "history" or "send"
    std::string clan;
    std::string session;
    std::string body; // a send's
    std::string room; // "" for the clan's own
};

SAnswer ChatExchange(const CServersProgram &servers, const SChatService &chat, const SChatCall &call);

// A send's body of one message that names its own sender.
std::string SendBody(const std::string &from, const std::string &text, const std::string &id = "1");

// The history's events as the service sends them; empty for none or a refusal.
std::vector<std::string> Events(const SAnswer &history);
} // namespace HostileClient
