/*
 * Declares the records of the utility and storage calls and the QXJSON overloads that write the
 * requests and read the answers. Nested structs follow the nesting of the JSON, and content
 * without a fixed shape stays a json_spirit object. One options struct serves both directions of
 * the storage calls, which lets the options sent be compared with the options reported back.
 */
#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

// "/utility/time": the request's data is "{}".
struct QXResponseUtilityTimeDate
{
    uint64_t time = 0; // ms since 1970-01-01 UTC
};

// The outer layer: {"date":{"time":1000}} reads as one second after the epoch.
struct QXResponseUtilityTime
{
    QXResponseUtilityTimeDate date;
};

// "/utility/geoIP"
struct QXMessageUtilityGeoIP
{
    std::vector<std::string> ips;
    bool ownIP = false;
    bool distances = false;
};

// The entry for one address. It can be present with found false, so check that flag before using
// the codes.
struct QXResponseUtilityGeoIPGeoI
{
    std::string country_code;
    std::string country_code3;
    std::string country_name;
    std::string continent_code;
    bool found = false;
    std::string ip;
    // Left as JSON, with no record type for its members.
    json_spirit::mObject distances;
};

struct QXResponseUtilityGeoIP
{
    // Only elements that read whole.
    std::vector<QXResponseUtilityGeoIPGeoI> geoIP;
    std::string licence;
};

// "/utility/ss/search"
struct QXMessageUtilitySsSearch
{
    std::string hint;
    std::string index;
    std::string query;
    uint64_t limit = 0;
    uint64_t offset = 0;
    json_spirit::mObject options;
};

// The three counters are stored as sent and are not checked against the size of results.
struct QXResponseUtilitySearch
{
    uint64_t total = 0;
    uint64_t next = 0;
    uint64_t found = 0;
    std::vector<json_spirit::mObject> results; // emptied before each reading
};

// Options of a stored file, the same in the save requests and the save-buffer answer.
struct QXMessageStorageOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;
    uint64_t expiresIn = 0;
    std::string render;
    std::string contentType;
    bool dorvane = false;

    // Compares member by member, and a new member joins the comparison by itself. The writer and
    // the reader list the options by hand and must be extended separately.
    bool operator==(const QXMessageStorageOptions &) const = default;
};
using QXResponseStorageSaveBufferStorageStorageOptions = QXMessageStorageOptions;

// "/storage/save"
struct QXMessageStorageSave
{
    std::string filename;
    std::string data;
    QXMessageStorageOptions options;
};

// "/storage/save/buffer"
struct QXMessageStorageSaveBuffer
{
    std::string filename;
    std::string data;
    QXMessageStorageOptions options;
    // This and the duration below go out at the top level of the request, beside the options.
    std::string storageEngine;
    uint64_t maximumBufferDuration = 0;
};
using QXRequestStorageSaveBuffer = QXMessageStorageSaveBuffer;

// "/storage/load"
struct QXMessageStorageLoad
{
    std::string filename;
    std::string owner;
    bool includeBody = false;
};

// What the answer reports about the stored file. If the options can't be read the whole reading
// returns false, even though other fields may already be set.
struct QXResponseStorageSaveBufferStorage
{
    std::string filename;
    std::string data;
    bool success = false;
    QXResponseStorageSaveBufferStorageStorageOptions storageOptions;
    std::string url;
    std::string etag;
};

struct QXResponseStorageSaveBuffer
{
    QXResponseStorageSaveBufferStorage storage;
};

namespace QXJSON
{
void Write(const QXMessageUtilityGeoIP &request, json_spirit::mObject &out);
void Write(const QXMessageUtilitySsSearch &request, json_spirit::mObject &out);
// Called by the writers of both save requests to fill their nested "options" object.
void Write(const QXMessageStorageOptions &options, json_spirit::mObject &out);
void Write(const QXMessageStorageSave &request, json_spirit::mObject &out);
void Write(const QXMessageStorageSaveBuffer &request, json_spirit::mObject &out);
void Write(const QXMessageStorageLoad &request, json_spirit::mObject &out);

bool TryParse(QXResponseUtilityTime &response, const json_spirit::mObject &object);
bool TryParse(QXResponseUtilityTimeDate &date, const json_spirit::mObject &object);
bool TryParse(QXResponseUtilityGeoIP &response, const json_spirit::mObject &object);
bool TryParse(QXResponseUtilityGeoIPGeoI &located, const json_spirit::mObject &object);
bool TryParse(QXResponseUtilitySearch &response, const json_spirit::mObject &object);
bool TryParse(QXResponseStorageSaveBuffer &response, const json_spirit::mObject &object);
bool TryParse(QXResponseStorageSaveBufferStorage &storage, const json_spirit::mObject &object);
// Takes the same struct as the options writer, under its alias.
bool TryParse(QXResponseStorageSaveBufferStorageStorageOptions &options, const json_spirit::mObject &object);
}
