#pragma once

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdint>
#include <string>

// The body of a signed web-API call as a game client writes it: the auth object (a session "" goes as null), the
// data, the nonce and sig = md5(session + secret + data + nonce).
inline std::string SignedEnvelope(const std::string &secret, const std::string &session, const std::string &device,
                                  int64_t appID, int64_t skuID, const std::string &data, const std::string &nonce)
{
    json_spirit::mObject auth;
    auth["session"] = session.empty() ? json_spirit::mValue() : json_spirit::mValue(session);
    auth["device"] = device;
    auth["appID"] = appID;
    auth["skuID"] = skuID;
    json_spirit::mObject envelope;
    envelope["auth"] = auth;
    envelope["data"] = data;
    envelope["nonce"] = nonce;
    envelope["sig"] = Md5Hex(session + secret + data + nonce);
    return json_spirit::write(json_spirit::mValue(envelope));
}
