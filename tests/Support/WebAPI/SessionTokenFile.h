/*
 * Builds a login record, turns it into JSON text and puts it where the session's token file is
 * looked up, either wrapped in a data container or as raw bytes of the test's choice.
 */
#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Support/TempFolderFileIO.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// A login record as the token file holds it.
inline QXResponseLogin MakeTokenLogin(const std::string &sessionID, uint64_t expiresMS)
{
    // Just the session id and expiry vary; the user is fixed, so tests can compare against these
    // values.
    QXResponseLogin login;
    login.session.sessionID = sessionID;
    login.session.expires = expiresMS;
    login.user.qxapiID = "user-1";
    login.user.shortcode = "ABCD";
    login.user.displayName = "Ada";
    login.user.country = "GB";
    login.user.providersAvailable = {"gc"};
    return login;
}

inline std::string TokenJSON(const QXResponseLogin &login)
{
    json_spirit::mObject object;
    QXJSON::Write(login, object);
    return json_spirit::write(json_spirit::mValue(object));
}

// Writes bytes as the environment's token file at the location's root; returns the device path.
inline std::string PlaceTokenFile(const CTempFolderFileIO &fileIO, eFileLocation location, int environment,
                                  const std::string &bytes)
{
    const std::filesystem::path path = fileIO.PathOf(location, QXEndpoints::GetSessionFileName(environment));
    // An output stream does not create missing folders, so they are made first; existing ones are
    // no error.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned. Binary mode keeps them unchanged, and an earlier file is
    // overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

inline std::string PlaceTokenContainer(const CTempFolderFileIO &fileIO, eFileLocation location, int environment,
                                       const QXResponseLogin &login)
{
    return PlaceTokenFile(fileIO, location, environment, QFDataContainer::Wrap(TokenJSON(login)));
}
