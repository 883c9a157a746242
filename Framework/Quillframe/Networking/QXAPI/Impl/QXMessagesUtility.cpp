/*
 * Converts the time, geolocation, search and storage messages between records and json_spirit
 * objects. Both save requests pass through one helper, which nests the storage options in an
 * object of their own, and the save-buffer answer reads the same options struct back. Readers with
 * nested objects delegate to the overload of the inner type, and lists of addresses go through
 * ReadRecordList. Fields land directly in the caller's record, so a failed reading can leave it
 * partly filled.
 */
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

namespace
{
// The part the two save requests have in common. It takes the fields one by one because the
// request structs have no common base.
void WriteSavedFile(const std::string &filename, const std::string &data, const QXMessageStorageOptions &options,
                    json_spirit::mObject &out)
{
    out["filename"] = filename;
    out["data"] = data;
    // Filled separately so that the options nest instead of mixing with the file's own keys,
    // giving {"filename":...,"data":...,"options":{"isPublic":false,...}}.
    json_spirit::mObject written;
    QXJSON::Write(options, written);
    out["options"] = written;
}
}

namespace QXJSON
{
void Write(const QXMessageUtilityGeoIP &request, json_spirit::mObject &out)
{
    out["ips"] = QXReading::StringArray(request.ips);
    out["ownIP"] = request.ownIP;
    out["distances"] = request.distances;
}

void Write(const QXMessageUtilitySsSearch &request, json_spirit::mObject &out)
{
    out["hint"] = request.hint;
    out["index"] = request.index;
    out["query"] = request.query;
    out["limit"] = request.limit;
    out["offset"] = request.offset;
    // Free JSON from the caller, not the storage options struct used further down.
    out["options"] = request.options;
}

// These keys are the ones the storage options reader looks up, so a new or renamed option has to
// change in both places to survive a round trip.
void Write(const QXMessageStorageOptions &options, json_spirit::mObject &out)
{
    out["isPublic"] = options.isPublic;
    out["compress"] = options.compress;
    out["decode"] = options.decode;
    out["reducedRedundancy"] = options.reducedRedundancy;
    out["expiresIn"] = options.expiresIn;
    out["render"] = options.render;
    out["contentType"] = options.contentType;
    out["dorvane"] = options.dorvane;
}

void Write(const QXMessageStorageSave &request, json_spirit::mObject &out)
{
    WriteSavedFile(request.filename, request.data, request.options, out);
}

void Write(const QXMessageStorageSaveBuffer &request, json_spirit::mObject &out)
{
    WriteSavedFile(request.filename, request.data, request.options, out);
    // Set beside "options", not inside it: these two belong to the buffered save as a whole.
    out["storageEngine"] = request.storageEngine;
    out["maximumBufferDuration"] = request.maximumBufferDuration;
}

void Write(const QXMessageStorageLoad &request, json_spirit::mObject &out)
{
    out["filename"] = request.filename;
    out["owner"] = request.owner;
    out["includeBody"] = request.includeBody;
}

bool TryParse(QXResponseUtilityTime &response, const json_spirit::mObject &object)
{
    // Two layers deep: {"date":{"time":1000}} ends up as date.time 1000.
    return QX_GUARDED_READING([&] { return TryParse(response.date, QXReading::RequireObject(object, "date")); });
}

bool TryParse(QXResponseUtilityTimeDate &date, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        date.time = GetUInt(object, "time");
        return true;
    });
}

bool TryParse(QXResponseUtilityGeoIP &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The lambda selects the reader for a single address, as the name TryParse alone is
        // overloaded.
        QXReading::ReadRecordList(GetArray(object, "geoIP"), response.geoIP,
                                  [](QXResponseUtilityGeoIPGeoI &located, const json_spirit::mObject &element) {
                                      return TryParse(located, element);
                                  });
        response.licence = GetString(object, "licence");
        return true;
    });
}

bool TryParse(QXResponseUtilityGeoIPGeoI &located, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        located.country_code = GetString(object, "country_code");
        located.country_code3 = GetString(object, "country_code3");
        located.country_name = GetString(object, "country_name");
        located.continent_code = GetString(object, "continent_code");
        // Says whether this address was located. It doesn't influence the result, which tells just
        // whether the fields could be read.
        located.found = GetBool(object, "found");
        located.ip = GetString(object, "ip");
        located.distances = QXReading::RequireObject(object, "distances");
        return true;
    });
}

bool TryParse(QXResponseUtilitySearch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        response.total = GetUInt(object, "total");
        response.next = GetUInt(object, "next");
        response.found = GetUInt(object, "found");
        // Without this a reused record would collect hits across readings: three hits followed by
        // an answer with two would give five instead of two.
        response.results.clear();
        // A hit that is no JSON object makes get_obj throw, which ends the loop with the earlier
        // hits already stored.
        for (const json_spirit::mValue &hit : GetArray(object, "results"))
            response.results.push_back(hit.get_obj());
        return true;
    });
}

bool TryParse(QXResponseStorageSaveBuffer &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.storage, QXReading::RequireObject(object, "storage")); });
}

bool TryParse(QXResponseStorageSaveBufferStorage &storage, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        storage.filename = GetString(object, "filename");
        storage.data = GetString(object, "data");
        // The outcome of the save as the answer reports it, separate from the result of this
        // reading.
        storage.success = GetBool(object, "success");
        // Held back until the end so that url and etag are still read after the options reader has
        // returned false.
        const bool options = TryParse(storage.storageOptions, QXReading::RequireObject(object, "storageOptions"));
        storage.url = GetString(object, "url");
        storage.etag = GetString(object, "etag");
        return options;
    });
}

// The parameter type is an alias of QXMessageStorageOptions, so this is the counterpart of the
// options writer above.
bool TryParse(QXResponseStorageSaveBufferStorageStorageOptions &options, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        options.isPublic = GetBool(object, "isPublic");
        options.compress = GetBool(object, "compress");
        options.decode = GetBool(object, "decode");
        options.reducedRedundancy = GetBool(object, "reducedRedundancy");
        options.expiresIn = GetUInt(object, "expiresIn");
        options.render = GetString(object, "render");
        options.contentType = GetString(object, "contentType");
        options.dorvane = GetBool(object, "dorvane");
        return true;
    });
}
}
