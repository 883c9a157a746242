#pragma once

#include <functional>
#include <map>
#include <string>

// Who a session belongs to, for a service that knows players by their session: the sessions named to it first,
// then the resolver (the login's own table); "" for none. Read and written under the service's family lock.
struct SLoopbackSessionUsers
{
    std::map<std::string, std::string> named;
    std::function<std::string(const std::string &session)> resolver;

    std::string UserOf(const std::string &session) const
    {
        const auto user = named.find(session);
        if (user != named.end())
            return user->second;
        return resolver ? resolver(session) : std::string();
    }
};
