#include "Networking/QXAPI/Modules/QXModuleGuild.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"
#include "Networking/QXAPI/QXError.h"

#include <array>
#include <utility>

namespace
{
using QXModuleData::ReadSpirit;
using QXModuleData::WriteSpirit;

// In the order of the kinds.
constexpr std::array<const char *, static_cast<size_t>(NGuild::eGuildError::Count)> kGuildErrorNames {
    "ERR_GUILD_NO_ERROR",
    "ERR_GUILD_UNKNOWN",
    "ERR_GUILD_INTERNAL_REACHABILITY",
    "ERR_GUILD_INTERNAL_NO_VELO",
    "ERR_GUILD_INTERNAL_NO_GUILD",
    "ERR_GUILD_BAD_PARAMETERS",
    "ERR_GUILD_BAD_RESPONSE",
    "ERR_GUILD_PERMISSION_DENIED",
    "ERR_FEATURE_UNAVAILABLE",
    "ERR_GUILD_INVALID_INPUT",
    "ERR_GUILD_CANNOT_CREATE_GUILD",
    "ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER",
    "ERR_GUILD_FULL",
    "ERR_GUILD_DOES_NOT_EXIST",
    "ERR_GUILD_CANNOT_BUILD_LIST",
    "ERR_GUILD_NAME_EXISTS",
    "ERR_GUILD_CANNOT_AUTOLEAVE_OWNER",
    "ERR_GUILD_CANNOT_DISBAND",
    "ERR_GUILD_MIGRATE_1",
    "ERR_GUILD_MIGRATE_2",
    "ERR_GUILD_MIGRATE_3",
    "ERR_GUILD_MIGRATE_4",
    "ERR_GUILD_MIGRATE_5",
};

NGuild::tErrorNames MakeGuildErrorNames()
{
    NGuild::tErrorNames names;
    for (size_t kind = 0; kind < kGuildErrorNames.size(); ++kind)
        names.emplace(static_cast<NGuild::eGuildError>(kind), kGuildErrorNames[kind]);
    return names;
}
}

void QXModuleGuild::Create(const QXMessageGuildCreate &request, QXResponseCallback<QXResponseGuildCreate> callback)
{
    Send(QXEndpoints::kPathGuildCreate, WriteSpirit(request), std::move(callback), &ReadSpirit<QXResponseGuildCreate>);
}

void QXModuleGuild::Update(const QXMessageGuildUpdate &request, QXResponseCallback<QXResponseGuildUpdate> callback)
{
    Send(QXEndpoints::kPathGuildUpdate, WriteSpirit(request), std::move(callback), &ReadSpirit<QXResponseGuildUpdate>);
}

void QXModuleGuild::Search(const QXMessageGuildSearch &request, QXResponseCallback<QXResponseGuildSearch> callback)
{
    Send(QXEndpoints::kPathGuildSearch, WriteSpirit(request), std::move(callback), &ReadSpirit<QXResponseGuildSearch>);
}

void QXModuleGuild::GetIdMulti(const QXMessageGuildGetIdMulti &request,
                               QXResponseCallback<QXResponseGuildGetIdMulti> callback)
{
    Send(QXEndpoints::kPathGuildGetIdMulti, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildGetIdMulti>);
}

void QXModuleGuild::GetMember(const QXMessageGuildGetMember &request,
                              QXResponseCallback<QXResponseGuildGetMember> callback)
{
    Send(QXEndpoints::kPathGuildGetMember, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildGetMember>);
}

void QXModuleGuild::ValidName(const QXMessageGuildValidName &request,
                              QXResponseCallback<QXResponseGuildValidName> callback)
{
    Send(QXEndpoints::kPathGuildValidName, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildValidName>);
}

void QXModuleGuild::OwnerUpdate(const QXMessageGuildOwnerUpdate &request,
                                QXResponseCallback<QXResponseGuildInfo> callback)
{
    Send(QXEndpoints::kPathGuildOwnerUpdate, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildInfo>);
}

void QXModuleGuild::MembersJoin(const QXMessageGuildMembersJoin &request,
                                QXResponseCallback<QXResponseGuildMembersJoin> callback)
{
    Send(QXEndpoints::kPathGuildMembersJoin, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersJoin>);
}

void QXModuleGuild::MembersFind(const QXMessageGuildMembersFind &request,
                                QXResponseCallback<QXResponseGuildMembersFind> callback)
{
    Send(QXEndpoints::kPathGuildMembersFind, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersFind>);
}

void QXModuleGuild::MembersList(const QXMessageGuildMembersList &request,
                                QXResponseCallback<QXResponseGuildMembersList> callback)
{
    Send(QXEndpoints::kPathGuildMembersList, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersList>);
}

void QXModuleGuild::MembersRemove(const QXMessageGuildMembersRemove &request,
                                  QXResponseCallback<QXResponseGuildMembersRemove> callback)
{
    Send(QXEndpoints::kPathGuildMembersRemove, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersRemove>);
}

void QXModuleGuild::MembersAccept(const QXMessageGuildMembersAccept &request,
                                  QXResponseCallback<QXResponseGuildMembersAccept> callback)
{
    Send(QXEndpoints::kPathGuildMembersAccept, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersAccept>);
}

void QXModuleGuild::MembersAcceptMulti(const QXMessageGuildMembersAcceptMulti &request,
                                       QXResponseCallback<QXResponseGuildMembersAcceptMulti> callback)
{
    Send(QXEndpoints::kPathGuildMembersAcceptMulti, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersAcceptMulti>);
}

void QXModuleGuild::MembersPermissions(const QXMessageGuildMembersPermissions &request,
                                       QXResponseCallback<QXResponseGuildMembersPermissions> callback)
{
    Send(QXEndpoints::kPathGuildMembersPermissions, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersPermissions>);
}

void QXModuleGuild::MembersPermissionsRemove(const QXMessageGuildMembersPermissions &request,
                                             QXResponseCallback<QXResponseGuildMembersPermissions> callback)
{
    Send(QXEndpoints::kPathGuildMembersPermissionsRemove, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseGuildMembersPermissions>);
}

void QXModuleGuild::MigrateStatus(const QXMessageGuildMigrateStatus &,
                                  QXResponseCallback<QXResponseGuildMigrateStatus> callback)
{
    Send(QXEndpoints::kPathGuildMigrateStatus, "{}", std::move(callback), &ReadSpirit<QXResponseGuildMigrateStatus>);
}

void QXModuleGuild::MigrateCreate(const QXMessageGuildMigrateCreate &,
                                  QXResponseCallback<QXResponseGuildMigrateCreate> callback)
{
    Send(QXEndpoints::kPathGuildMigrateCreate, "{}", std::move(callback), &ReadSpirit<QXResponseGuildMigrateCreate>);
}

namespace NGuild
{
const tErrorNames &GetErrorNames()
{
    static const tErrorNames names = MakeGuildErrorNames();
    return names;
}

eGuildError ErrorFromQXError(const QXError *error, const tErrorNames &names)
{
    if (error == nullptr)
        return eGuildError::NoError;
    for (const auto &[kind, name] : names)
    {
        if (name == error->type)
            return kind;
    }
    return eGuildError::Unknown;
}

eGuildError ErrorFromQXError(const QXError *error)
{
    return ErrorFromQXError(error, GetErrorNames());
}
}
