#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

// The geographic look-ups of the loopback web API: every caller is in one country (SetCountry).
// - "/utility/geoIP": the own address is located when "ownIP" is true; each address of "ips" is located too.
// - "/utility/country": {"country":<code>,"inEU":<whether the code is a European Union member's>}.
// State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackGeoIP
{
public:
    static constexpr const char *kPath = "/utility/geoIP";
    static constexpr const char *kCountryPath = "/utility/country";
    // Where every caller is until SetCountry.
    static constexpr const char *kDefaultCountry = "GB";

    // Registers the handler on api, which must outlive this.
    explicit CLoopbackGeoIP(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Services)
    {
        m_api.Handle(kPath, [this](const SWebAPICall &call) { return Locate(call); });
        m_api.Handle(kCountryPath, [this](const SWebAPICall &) { return Country(); });
    }

    static bool IsInEU(const std::string &code)
    {
        static constexpr std::array<std::string_view, 27> kMembers {
            "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU",
            "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
        return std::find(kMembers.begin(), kMembers.end(), code) != kMembers.end();
    }

    // Any text: a test may hand out a malformed code.
    void SetCountry(const std::string &code)
    {
        m_api.WithState([&] { m_country = code; });
    }

private:
    json_spirit::mObject Located(const std::string &ip) const
    {
        json_spirit::mObject located;
        located["country_code"] = m_country;
        located["country_code3"] = std::string();
        located["country_name"] = std::string();
        located["continent_code"] = std::string();
        located["found"] = true;
        located["ip"] = ip;
        located["distances"] = json_spirit::mObject();
        return located;
    }

    SWebAPIReply Locate(const SWebAPICall &call)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
            return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "Malformed geoIP request");
        const json_spirit::mObject &request = value.get_obj();
        json_spirit::mArray list;
        const auto own = request.find("ownIP");
        if (own != request.end() && own->second.type() == json_spirit::bool_type && own->second.get_bool())
            list.push_back(Located("127.0.0.1"));
        const auto ips = request.find("ips");
        if (ips != request.end() && ips->second.type() == json_spirit::array_type)
            for (const json_spirit::mValue &ip : ips->second.get_array())
                if (ip.type() == json_spirit::str_type)
                    list.push_back(Located(ip.get_str()));
        json_spirit::mObject answer;
        answer["geoIP"] = list;
        answer["licence"] = std::string();
        SWebAPIReply reply;
        reply.data = json_spirit::write(json_spirit::mValue(answer));
        return reply;
    }

    SWebAPIReply Country() const
    {
        json_spirit::mObject answer;
        answer["country"] = m_country;
        answer["inEU"] = IsInEU(m_country);
        SWebAPIReply reply;
        reply.data = json_spirit::write(json_spirit::mValue(answer));
        return reply;
    }

    CLoopbackWebAPI::CFamily m_api;
    std::string m_country = kDefaultCountry;
};
