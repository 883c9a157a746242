// The web-API answer reader on arbitrary bytes: the envelope must read or fail cleanly, the signature check
// must answer without fault, and a request envelope carrying the bytes as data must read back whole.

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    QXMessageResponse response;
    if (QXJSON::TryParse(response, text))
        VerifyResponseSignature("", "00112233AABBCCDD", response.data, response.sig);

    QXMessageRequest request;
    request.appID = 2;
    request.skuID = 5;
    request.data = text;
    request.session = text.substr(0, size / 2);
    json_spirit::mValue written;
    // Bytes that are not UTF-8 may not survive a JSON round trip; everything else must come back unchanged.
    if (json_spirit::read(WriteRequestEnvelopeText(request), written))
    {
        const json_spirit::mObject &envelope = written.get_obj();
        if (envelope.at("data").get_str() != text)
            std::abort();
    }
    return 0;
}
