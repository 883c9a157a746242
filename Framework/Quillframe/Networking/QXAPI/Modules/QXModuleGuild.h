#pragma once

#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

#include <map>
#include <string>

// The clan service (the web API's "guild"): one signed request per operation, its answer's record handed to
// the callback. No validation, caching or retries: argument checks belong to the callers. Main thread only.
class QXModuleGuild : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::Guild;

    explicit QXModuleGuild(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void Create(const QXMessageGuildCreate &request, QXResponseCallback<QXResponseGuildCreate> callback);
    void Update(const QXMessageGuildUpdate &request, QXResponseCallback<QXResponseGuildUpdate> callback);
    void Search(const QXMessageGuildSearch &request, QXResponseCallback<QXResponseGuildSearch> callback);
    void GetIdMulti(const QXMessageGuildGetIdMulti &request, QXResponseCallback<QXResponseGuildGetIdMulti> callback);
    void GetMember(const QXMessageGuildGetMember &request, QXResponseCallback<QXResponseGuildGetMember> callback);
    void ValidName(const QXMessageGuildValidName &request, QXResponseCallback<QXResponseGuildValidName> callback);
    // The answer's data is the clan record itself, not wrapped in "guild".
    void OwnerUpdate(const QXMessageGuildOwnerUpdate &request, QXResponseCallback<QXResponseGuildInfo> callback);
    void MembersJoin(const QXMessageGuildMembersJoin &request, QXResponseCallback<QXResponseGuildMembersJoin> callback);
    void MembersFind(const QXMessageGuildMembersFind &request, QXResponseCallback<QXResponseGuildMembersFind> callback);
    void MembersList(const QXMessageGuildMembersList &request, QXResponseCallback<QXResponseGuildMembersList> callback);
    // Both leaving a clan (the caller's own id) and removing another member.
    void MembersRemove(const QXMessageGuildMembersRemove &request,
                       QXResponseCallback<QXResponseGuildMembersRemove> callback);
    void MembersAccept(const QXMessageGuildMembersAccept &request,
                       QXResponseCallback<QXResponseGuildMembersAccept> callback);
    void MembersAcceptMulti(const QXMessageGuildMembersAcceptMulti &request,
                            QXResponseCallback<QXResponseGuildMembersAcceptMulti> callback);
    void MembersPermissions(const QXMessageGuildMembersPermissions &request,
                            QXResponseCallback<QXResponseGuildMembersPermissions> callback);
    // Same records as MembersPermissions, to its own path.
    void MembersPermissionsRemove(const QXMessageGuildMembersPermissions &request,
                                  QXResponseCallback<QXResponseGuildMembersPermissions> callback);
    // The migrations send "{}" whatever the record holds.
    void MigrateStatus(const QXMessageGuildMigrateStatus &request,
                       QXResponseCallback<QXResponseGuildMigrateStatus> callback);
    void MigrateCreate(const QXMessageGuildMigrateCreate &request,
                       QXResponseCallback<QXResponseGuildMigrateCreate> callback);
};

namespace NGuild
{
// The clan error kinds; each one's name is the error type the web API puts into a clan call's error.
enum class eGuildError
{
    NoError,
    Unknown,
    InternalReachability,
    InternalNoVelo,
    InternalNoGuild,
    BadParameters,
    BadResponse,
    PermissionDenied,
    FeatureUnavailable,
    InvalidInput,
    CannotCreateGuild,
    CannotUpdateGuildNotOwner,
    Full,
    DoesNotExist,
    CannotBuildList,
    NameExists,
    CannotAutoleaveOwner,
    CannotDisband,
    Migrate1,
    Migrate2,
    Migrate3,
    Migrate4,
    Migrate5,
    Count,
};

using tErrorNames = std::map<eGuildError, std::string>;

// Every kind with its name; made once from a constant table and never changed.
const tErrorNames &GetErrorNames();
// Null gives NoError; otherwise the first kind in ascending order whose name equals the error's type byte for
// byte; no match, or an empty map, gives Unknown.
eGuildError ErrorFromQXError(const QXError *error, const tErrorNames &names);
eGuildError ErrorFromQXError(const QXError *error);
}
