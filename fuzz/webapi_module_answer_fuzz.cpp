// The service modules' answer path on arbitrary bytes: the first byte picks a module call and how the answer
// comes (status, signed data or a raw body); the rest is the answer. Every call must hand its callback exactly
// one outcome without fault.

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "Networking/QXAPI/Modules/QXModuleGuild.h"
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModulePubSub.h"
#include "Networking/QXAPI/Modules/QXModulePush.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/Modules/QXModuleStorage.h"
#include "Networking/QXAPI/Modules/QXModuleTournament.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Made-up values of the right forms, for fuzzing only.
constexpr const char *kFuzzSecret = "0F14324556AE776D";
// Used both as the index of the base URL and as the environment given to Init, so the two agree.
constexpr int kFuzzEnvironment = 3;
// HMAC pads its key to the hash's block length, which is 64 bytes for SHA-1.
constexpr unsigned kSha1Block = 64;

// Keeps the one request of a run and its completion.
class CKeptRequest : public IHttpRequestManager
{
public:
    void SetUserAgent(const std::string &) override {}
    void SetProxy(const std::string &, const int32_t &) override {}
    void ProcessCompletedRequests() override {}
    // Sends nothing: it copies the request, borrows the callback and returns 1, the id the
    // finished request carries later. A second send in the same run would overwrite the first.
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) override
    {
        sent = request;
        completion = callback;
        return 1;
    }

    SHttpRequest sent;
    IHttpCallback *completion = nullptr;
};

// The endpoints get the address of http, so it has to outlive every run; the caller keeps it
// static for that reason.
void Setup(CKeptRequest &http)
{
    SQXWebAPISettings settings;
    settings.baseURL[kFuzzEnvironment] = "https://api.fuzz.test";
    settings.timeURL = "https://time.fuzz.test/now";
    QXEndpoints::SetSettings(settings);
    QXEndpoints::SetHttpRequestManager(&http);
    // The secret given here is the one that signs the made-up answers below; with different keys
    // the signed answers would not verify.
    QXManager::Instance()->Init(2, 5, kFuzzSecret, kFuzzEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CKeptRequest http;
    // The comma expression runs Setup once, on the first input, and later inputs reuse the result.
    // It comes before any module is made.
    static const bool ready = (Setup(http), true);
    (void)ready;
    if (size == 0)
        return 0;
    // One byte serves three choices: the value modulo the number of calls picks the call, bit 0x80
    // the status and bit 0x40 a raw body. For example 0x41 is 65, and 65 % 56 = 9 picks
    // matchMaker.Start with a raw body and status 200.
    const uint8_t pick = data[0];
    const std::string answer(reinterpret_cast<const char *>(data + 1), size - 1);

    // The clock stands still at zero, so no time passes for the scheduler during a run. It is
    // declared before the modules that hold its address and is therefore destroyed after them.
    QXModuleScheduler scheduler([] { return int64_t {0}; }, 1);
    QXModuleMatchMaker matchMaker(&scheduler);
    QXModuleUtility utility(&scheduler);
    QXModuleUser user(&scheduler);
    QXModuleStorage storage(&scheduler);
    QXModuleIAPVerification payment(&scheduler);
    QXModuleGuild guild(&scheduler);
    QXModuleTournament tournament(&scheduler);
    QXModuleBank bank(&scheduler);
    QXModuleLeaderboard leaderboard(&scheduler);
    QXModulePubSub pubsub(&scheduler);
    QXModulePush push(&scheduler);
    int outcomes = 0;
    // The generic second parameter lets one lambda serve as the callback for every answer type;
    // errors and successes count alike.
    const auto count = [&outcomes](const QXError *, auto) { ++outcomes; };
    // Each entry captures its module by reference and only one is run. The two flag bits leave 64
    // values for each combination, so every call can meet every kind of answer as long as the list
    // holds no more than 64 entries.
    const std::vector<std::function<void()>> calls = {
        [&] { matchMaker.Create({}, count); },     [&] { matchMaker.Find({}, count); },
        [&] { matchMaker.Join({}, count); },       [&] { matchMaker.Remove("m", count); },
        [&] { matchMaker.Leave({}, count); },      [&] { matchMaker.Region(count); },
        [&] { matchMaker.InviteSet({}, count); },  [&] { matchMaker.InviteGet({}, count); },
        [&] { matchMaker.InviteRemove({}, count); }, [&] { matchMaker.Start("m", count); },
        [&] { matchMaker.Update({}, count); },     [&] { matchMaker.Get("m", count); },
        [&] { utility.Time(count); },              [&] { utility.GeoIP({}, count); },
        [&] { utility.Country(count); },           [&] { utility.SsSearch({}, count); },
        [&] { utility.SsCreate({}, count); },      [&] { utility.SsUpdate({}, count); },
        [&] { user.Online({}, count); },           [&] { user.OnlineGamestate({}, count); },
        [&] { user.CheckOnline({}, count); },      [&] { user.Search({}, count); },
        [&] { user.SearchUsers("{}", count); },    [&] { storage.SaveBuffer({}, count); },
        [&] { payment.VerifyIos({}, count); },     [&] { payment.AppleAttribution({}, count); },
        [&] { guild.Create({}, count); },          [&] { guild.Search({}, count); },
        [&] { guild.GetMember({}, count); },       [&] { guild.OwnerUpdate({}, count); },
        [&] { guild.MembersFind({}, count); },     [&] { guild.MembersList({}, count); },
        [&] { guild.MembersAcceptMulti({}, count); }, [&] { guild.MigrateStatus({}, count); },
        [&] { tournament.SeasonOpenJoin({}, count); }, [&] { tournament.SeasonOpenLeave({}, count); },
        [&] { tournament.SeasonOpenView({}, count); }, [&] { bank.Balances({}, count); },
        [&] { bank.Update({}, count); },           [&] { bank.GlobalUpdate({}, count); },
        [&] { leaderboard.SetMulti({}, count); },  [&] { leaderboard.RanksMulti({}, count); },
        [&] { leaderboard.Epoch({}, count); },     [&] { pubsub.GlobalSend({}, count, false); },
        [&] { pubsub.UserRead({}, count); },       [&] { pubsub.GlobalRead({}, count); },
        [&] { push.Register({}, count); },
        // The clan answers the calls above leave out.
        [&] { guild.Update({}, count); },          [&] { guild.GetIdMulti({}, count); },
        [&] { guild.ValidName({}, count); },       [&] { guild.MembersJoin({}, count); },
        [&] { guild.MembersRemove({}, count); },   [&] { guild.MembersAccept({}, count); },
        [&] { guild.MembersPermissions({}, count); }, [&] { guild.MembersPermissionsRemove({}, count); },
        [&] { guild.MigrateCreate({}, count); },
    };
    // The static request keeper still holds the callback of the previous run, whose modules are
    // gone. Clearing it also makes the check after the call prove that this call sent something.
    http.completion = nullptr;
    // The request must go out within the call itself, as nothing here runs the scheduler
    // afterwards.
    calls[pick % calls.size()]();
    if (http.completion == nullptr)
        std::abort();

    // Starting from the request as sent keeps its other fields as the module filled them in; only
    // the parts an answer brings are set.
    SHttpRequest finished = http.sent;
    finished.id = 1;
    finished.state = HTTP_STATE_COMPLETE;
    // 503 stands for an unavailable service, the case in which a call may stay open for a re-send.
    finished.responseCode = (pick & 0x80) != 0 ? 503 : 200;
    std::string body = answer;
    // With the bit clear, the bytes are wrapped and signed so that they can get beyond the
    // envelope to the call's own answer reader. With it set, they are the whole body and try the
    // envelope reader itself.
    if ((pick & 0x40) == 0)
    {
        json_spirit::mObject envelope;
        envelope["data"] = answer;
        envelope["sig"] = HmacSha1Hex(kFuzzSecret, answer, kSha1Block);
        body = json_spirit::write(json_spirit::mValue(envelope));
    }
    finished.responseData.assign(body.begin(), body.end());
    // Runs the completion directly, while the modules still exist, so any outcome it reports is
    // counted before the check below.
    http.completion->HttpComplete(finished);
    // An unavailable answer waits for its re-send, which never comes here; anything else ends the call.
    const size_t outstanding = matchMaker.GetOutstandingCount() + utility.GetOutstandingCount() +
                               user.GetOutstandingCount() + storage.GetOutstandingCount() +
                               payment.GetOutstandingCount() + guild.GetOutstandingCount() +
                               tournament.GetOutstandingCount() + bank.GetOutstandingCount() +
                               leaderboard.GetOutstandingCount() + pubsub.GetOutstandingCount() +
                               push.GetOutstandingCount();
    // Two outcomes always fail. None is accepted only while exactly one call is outstanding over
    // all modules, so an answer that is dropped without a callback is caught.
    if (outcomes > 1 || (outcomes == 0 && outstanding != 1))
        std::abort();
    return 0;
}
