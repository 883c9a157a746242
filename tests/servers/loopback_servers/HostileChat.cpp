/*
 * Speaks to the clan chat in hand-built HTTP/1.1 requests. FindChat has to come first, because
 * ChatExchange connects to the port and signs with the key it returns. SendBody makes the JSON for
 * a send's body, and Events reads the answer to a history call. No state is kept between calls.
 */
#include "servers/loopback_servers/HostileChat.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdlib>

namespace HostileClient
{
SChatService FindChat(const CServersProgram &servers)
{
    const std::string path = "/docs/qxapi/skusettings/" + Md5Hex("2_5main") + ".json";
    const SAnswer answer = CServersProgram::ReadAnswer(
        servers.Exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    SChatService chat;
    const std::string base = ReadText(answer.data, "settings/settings/chat/base_url");
    const size_t colon = base.rfind(':');
    if (colon != std::string::npos)
        chat.port = static_cast<uint16_t>(std::strtoul(base.c_str() + colon + 1, nullptr, 10));
    chat.key = ReadText(answer.data, "settings/settings/chat/secret_key");
    return chat;
}

SAnswer ChatExchange(const CServersProgram &servers, const SChatService &chat, const SChatCall &call)
{
    // Clan "abc" with no room gives "abc:main"; a given room is used unchanged, even one of
    // another clan.
    const std::string room = call.room.empty() ? call.clan + ":main" : call.room;
    const std::string target = "/clanchat/" + call.verb + "/" + call.clan + "/" + room + "/anyone";
    std::string request = (call.verb == "history" ? "GET " : "POST ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!call.session.empty())
        request += "qx-sessionid: " + call.session + "\r\n";
    // The signature covers the exact body bytes, so the body must not change after this. A history
    // call gets no Content-Length, so its body should be empty.
    if (call.verb != "history")
        request += "sig: " + Md5Hex(chat.key + ":" + call.body) + "\r\nContent-Length: " +
                   std::to_string(call.body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n" + call.body;
    return CServersProgram::ReadAnswer(servers.ExchangeAt(chat.port, request));
}

std::string SendBody(const std::string &from, const std::string &text, const std::string &id)
{
    json_spirit::mObject message;
    message["id"] = id;
    message["eventID"] = "rooms:message";
    message["from"] = from;
    message["addr"] = "";
    message["body"] = text;
    json_spirit::mObject body;
    body["buffer"] = json_spirit::mArray {message};
    return json_spirit::write(json_spirit::mValue(body));
}

std::vector<std::string> Events(const SAnswer &history)
{
    std::vector<std::string> events;
    json_spirit::mValue value;
    // The type is checked before get_array, which throws on any other type.
    if (history.status != 200 || !json_spirit::read(history.body, value) || value.type() != json_spirit::array_type)
        return events;
    // Elements that are not strings are skipped, so the result can be shorter than the array.
    for (const json_spirit::mValue &event : value.get_array())
        if (event.type() == json_spirit::str_type)
            events.push_back(event.get_str());
    return events;
}
} // namespace HostileClient
