#pragma once

// Private to the asio methods' sources, which are the only files that include it: it brings in asio.

#include "Networking/Core/Transport/TransportInterface.h"
#include "Platform/Shared/DebugStream.h"

#include <boost/asio.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace Transport
{
struct SIORecord
{
    boost::asio::io_context io;
    // Incremented before use, so the first handle of each kind is 1.
    std::atomic<uint64_t> connectionHandles {0};
    std::atomic<uint64_t> listenerHandles {0};
    std::atomic<uint64_t> timerHandles {0};
    // Methods using the record; the last one to go frees it.
    int users = 0;
};

namespace Method
{
// Calls a user callback (a copy, so that the callback may replace the stored one). Whatever it throws is
// logged here: nothing may leave a completion handler.
template <typename tCallback, typename... tArgs>
void InvokeGuarded(const tCallback &stored, tArgs &&...args)
{
    tCallback callback = stored;
    if (!callback)
        return;
    try
    {
        callback(std::forward<tArgs>(args)...);
    }
    catch (const std::exception &exception)
    {
        QX_PRINT("## Transport - A callback threw: %s", exception.what());
    }
    catch (...)
    {
        QX_PRINT("## Transport - A callback threw an unknown exception");
    }
}

inline Error ToError(const boost::system::error_code &code)
{
    return code ? Error::Failure(code.message()) : Error::Success();
}

// EMFILE or ENFILE: the process or the system has run out of descriptors for now.
inline bool IsTooManyOpenFiles(const boost::system::error_code &code)
{
    return code == boost::system::errc::too_many_files_open ||
           code == boost::system::errc::too_many_files_open_in_system;
}

// The address to resolve: address when set, else host.
inline const std::string &AddressOf(const SNetworkHost &host)
{
    return host.address.empty() ? host.host : host.address;
}
}
}
