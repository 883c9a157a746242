// The head of the profile document (versions, profile id), its integrity digest and the order of its sections.
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileDocument.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/Strings/StringHelper.h"

namespace ProfileDocumentHead
{
// A zero group and a batch of two are passed to LogEvent together with the "chatPackFixed" event
// that LoadFromJSON sends.
constexpr int kAnalyticsGroupGlobal = 0;
constexpr unsigned kAnalyticsBackEndBatch = 2;

// Produces the [major, minor, patch] form that ReadVersionArray reads back. The parts are widened
// to 64 bits, the signed integer width in which JSON values are stored.
json_spirit::Array VersionArray(std::int32_t major, std::int32_t minor, std::int32_t patch)
{
    return json_spirit::Array{json_spirit::Value(static_cast<std::int64_t>(major)),
                              json_spirit::Value(static_cast<std::int64_t>(minor)),
                              json_spirit::Value(static_cast<std::int64_t>(patch))};
}

// Elements 0 to 2 of a version array, each a required integer.
std::array<std::int32_t, 3> ReadVersionArray(const json_spirit::mValue &value, const std::string &key)
{
    const json_spirit::mArray &array = ProfileDocument::AsArray(value, key);
    std::array<std::int32_t, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // A short array throws with the first absent index as its name, so [3, 5] fails on "2".
        // Elements after index 2 are not looked at, so a longer array still reads.
        if (i >= array.size())
            throw JSON_PropertyException(std::to_string(i), "No property or adjustment could be found at this index");
        if (array[i].type() != json_spirit::int_type)
            ProfileDocument::ThrowMistyped(std::to_string(i));
        parts[i] = static_cast<std::int32_t>(array[i].get_int64());
    }
    return parts;
}

// The optional "HigherVersionProfile" text into the profile; then the kept text as an object, when it is one.
bool KeptNewerDocument(CPlayerProfileV1 &profile, const json_spirit::mObject &document, json_spirit::mValue &parsed)
{
    // When the member is absent, the profile keeps the text it already held, and that text is what
    // the return statement below tests.
    const auto found = document.find("HigherVersionProfile");
    if (found != document.end())
    {
        if (found->second.type() != json_spirit::str_type)
            ProfileDocument::ThrowMistyped("HigherVersionProfile");
        profile.m_higherVersionProfile = found->second.get_str();
    }
    // The checks run from cheap to costly and stop at the first failure. A true result guarantees
    // that `parsed` holds an object, which is why both callers use get_obj() without a check of
    // their own.
    return !profile.m_higherVersionProfile.empty() && json_spirit::read(profile.m_higherVersionProfile, parsed) &&
           parsed.type() == json_spirit::obj_type;
}
} // namespace ProfileDocumentHead

// Joins the numbers as decimal text in array order, then one of two markers for the flag, and
// hashes the whole with MD5. The order, markers and separators are all part of the digest: change
// one of them and ReadDocument refuses documents already saved with a streamID.
std::string CPlayerProfileV1::GetHashForSelectDataV1(const sDataForHash &data)
{
    using namespace ProfileDocument::Digest;
    std::string text = std::string(kLeadingMarker) + kSeparator;
    for (const std::uint64_t value : data.values)
        text += std::to_string(value) + kSeparator;
    text += std::string(data.flag ? kFlagSetMarker : kFlagClearMarker) + kSeparator;
    text += kTrailingMarker;
    md5wrapper md5;
    return std::string(kPrefix) + md5.HashString(text);
}

// Packs "LastGame" into a single number that compares directly with m_systems.appVersion: [3, 5,
// 12] gives 3 * 10000 + 5 * 100 + 12 = 30512. The order of versions holds while minor and patch
// stay below 100, since [3, 4, 100] gives 30500, the same as [3, 5, 0]. A missing or mistyped part
// throws, so callers need a try block around it.
std::int32_t CPlayerProfileV1::GetVersionFromJSON(const json_spirit::mObject &document)
{
    const json_spirit::mObject &version = ProfileDocument::RequireObject(document, "Version");
    const auto found = version.find("LastGame");
    if (found == version.end())
        ProfileDocument::ThrowMissing("LastGame");
    const auto parts = ProfileDocumentHead::ReadVersionArray(found->second, "LastGame");
    // Computed wide: outside numbers must not overflow.
    const std::int64_t wide = std::int64_t{parts[0]} * 10000 + std::int64_t{parts[1]} * 100 + parts[2];
    return static_cast<std::int32_t>(wide);
}

// Besides returning the number, this stores the document's kept text in the profile. Zero means
// that no usable kept document exists, and LoadDocumentText relies on that. A kept object without
// a readable version throws, which refuses the outer document as well.
std::int32_t CPlayerProfileV1::GetHigherVersionProfileVersion(CPlayerProfileV1 &profile,
                                                              const json_spirit::mObject &document)
{
    json_spirit::mValue kept;
    if (!ProfileDocumentHead::KeptNewerDocument(profile, document, kept))
        return 0;
    return GetVersionFromJSON(kept.get_obj());
}

// Parses the kept text a second time, because GetHigherVersionProfileVersion hands back a number
// and not the parsed object.
void CPlayerProfileV1::ApplyHigherVersionProfile(CPlayerProfileV1 &profile, const json_spirit::mObject &document)
{
    json_spirit::mValue kept;
    if (!ProfileDocumentHead::KeptNewerDocument(profile, document, kept))
        return;
    profile.LoadFromJSON(kept.get_obj());
    profile.m_higherVersionProfile.clear();
}

// Entry point for a saved text. It settles the versions first, because they decide what happens to
// a document from a newer app, and then loads the fields. Text that is not a JSON object is
// refused before any member of the profile changes.
bool CPlayerProfileV1::LoadDocumentText(const std::string &text)
{
    json_spirit::mValue root;
    if (!json_spirit::read(text, root) || root.type() != json_spirit::obj_type)
    {
        QX_PRINT("Profile document is not a JSON object");
        return false;
    }
    const json_spirit::mObject &document = root.get_obj();
    const std::int32_t running = m_systems.appVersion;
    try
    {
        m_savedVersion = GetVersionFromJSON(document);
        m_higherVersion = GetHigherVersionProfileVersion(*this, document);
        // Suppose the running version is 30500. A kept document of 30400 or 30500 can be applied.
        // A document saved by 30600 is stored whole, so that WriteDocument can carry it along for
        // an app that knows its fields. A kept document of 30700 inside one saved by 30500 takes
        // neither branch: its text stays in the profile and is written out again.
        if (m_higherVersion != 0 && m_higherVersion <= running)
            ApplyHigherVersionProfile(*this, document);
        else if (m_savedVersion > running)
            m_higherVersionProfile = text;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Profile document refused: %s", error.what());
        return false;
    }
    // Stands outside the try block because ReadDocument catches the exceptions of the section
    // readers itself and reports them as false.
    return LoadFromJSON(document);
}

// Wraps ReadDocument so that its side effects wait for the outcome: the repair report and the held
// events go out after the document has been accepted. On a refusal the events are destroyed unsent
// along with `held`.
bool CPlayerProfileV1::LoadFromJSON(const json_spirit::mObject &document)
{
    // Events sent while reading (cards the document's progress unlocks) tell of a profile that loaded.
    std::vector<std::unique_ptr<IEvent>> held;
    // The previous target is remembered because m_heldEvents is shared by the whole profile. It
    // must be put back before `held` goes out of scope, or the member would point at a destroyed
    // vector.
    std::vector<std::unique_ptr<IEvent>> *outer = m_heldEvents;
    m_heldEvents = &held;
    ProfileDocument::SReadState state;
    const bool loaded = ReadDocument(document, state);
    m_heldEvents = outer;
    if (!loaded)
        return false;
    // Set by RepairChatPacks while the social section was being read.
    if (state.chatPackFixed)
    {
        AnalyticsEventBuilder fixed("chatPackFixed");
        QFAnalytics::Instance()->LogEvent(fixed, true, ProfileDocumentHead::kAnalyticsGroupGlobal,
                                          ProfileDocumentHead::kAnalyticsBackEndBatch);
    }
    // release() gives up this vector's ownership, so the event belongs to SendProfileEvent from
    // here on.
    for (std::unique_ptr<IEvent> &event : held)
        SendProfileEvent(event.release());
    return true;
}

// Reads the head, then the sections, then checks the digest. There is no rollback: members read
// before a failure keep their new values, so after false the profile must not be taken for
// unchanged.
bool CPlayerProfileV1::ReadDocument(const json_spirit::mObject &document, ProfileDocument::SReadState &state)
{
    QXAssert(m_systems.towerNames != nullptr, "null factory");
    state.profile = this;
    state.towerNames = m_systems.towerNames;
    try
    {
        state.documentVersion = GetVersionFromJSON(document);
        const json_spirit::mObject &version = ProfileDocument::RequireObject(document, "Version");
        if (const auto welcome = version.find("LastWelcomeSeen"); welcome != version.end())
        {
            if (welcome->second.type() != json_spirit::str_type)
                ProfileDocument::ThrowMistyped("LastWelcomeSeen");
            m_lastWelcomeSeen = welcome->second.get_str();
        }
        if (const auto original = version.find("OriginalVersion"); original != version.end())
            m_originalVersion = ProfileDocumentHead::ReadVersionArray(original->second, "OriginalVersion");
        else
        {
            const std::int32_t running = m_systems.appVersion;
            // Undoes the packing of GetVersionFromJSON: 30512 gives 30512 / 10000 = 3, 512 / 100 =
            // 5 and 30512 % 100 = 12. A document without "OriginalVersion" thus counts as first
            // made by the running version.
            m_originalVersion = {running / 10000, (running % 10000) / 100, running % 100};
        }
        if (const auto id = document.find("IAPHistory"); id != document.end())
        {
            if (id->second.type() != json_spirit::str_type)
                ProfileDocument::ThrowMistyped("IAPHistory");
            m_profileId = id->second.get_str();
        }
        // The key is looked up again because a document without it gets a new id even when the
        // profile already held one. An empty id and the sentinel id are replaced in the same way.
        if (document.find("IAPHistory") == document.end() || m_profileId.empty() ||
            m_profileId == ProfileDocument::kSentinelProfileId)
            m_profileId = GUIDBytesToString(CreateGUIDBytes());

        // The sections share `state`: what an earlier reader leaves there can be used by later
        // ones and by the digest check below. ReadSocial also runs the card unlock pass, so it
        // comes after the other sections have filled the profile.
        ProfileDocument::ReadLevels(document, state);
        ProfileDocument::ReadUnlocks(document, state);
        ProfileDocument::ReadItems(document, state);
        ProfileDocument::ReadUpgrades(document, state);
        ProfileDocument::ReadTracking(document, state);
        ProfileDocument::ReadFeatures(document, state);
        ProfileDocument::ReadSocial(document, state);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Profile document refused: %s", error.what());
        return false;
    }
    if (!document.empty())
        m_fresh = false;

    // An empty streamID means that there is no digest to compare, so the load ends here.
    if (state.streamID.empty())
        return true;
    // The digest covers the level values as they were read, which `state` keeps apart from the
    // live profile. Their sequence in data.values must stay as it is, because the hash takes them
    // in that order.
    const SProfileLevels &read = state.levelsAfterRead;
    sDataForHash data;
    data.values = {read.Medallions, read.VornCore, read.Energy, read.Wins, read.Losses, read.WinsCard, read.LossesCard};
    data.flag = state.documentClubRoomEntry;
    if (GetHashForSelectDataV1(data) == state.streamID)
        return true;
    QXAssert(false, "Invalid Data");
    return false;
}

// Appends members in the order in which they should appear, since json_spirit::Object keeps
// insertion order. The result is false when a tower type had no name, but the document is filled
// in completely either way.
bool CPlayerProfileV1::WriteDocument(json_spirit::Object &document)
{
    document.clear();
    const std::int32_t running = m_systems.appVersion;
    json_spirit::Object version;
    version.emplace_back("LastGame",
                         ProfileDocumentHead::VersionArray(running / 10000, (running % 10000) / 100, running % 100));
    version.emplace_back("OriginalVersion", ProfileDocumentHead::VersionArray(
                                                m_originalVersion[0], m_originalVersion[1], m_originalVersion[2]));
    version.emplace_back("LastWelcomeSeen", m_lastWelcomeSeen);
    const std::string user = QXSession::Instance()->GetUserID().qxapiID;
    // The member is left out when there is no user id, instead of being written as an empty
    // string.
    if (!user.empty())
        version.emplace_back("velo", user);
    version.emplace_back("analytics", QFAnalytics::Instance()->GetUnlinkedUserID());
    version.emplace_back("skuID", std::to_string(QXManager::Instance()->GetSkuID()));
    document.emplace_back("Version", std::move(version));
    document.emplace_back("IAPHistory", m_profileId);

    ProfileDocument::SWriteState state;
    state.profile = this;
    state.towerNames = m_systems.towerNames;
    ProfileDocument::WriteLevels(document, state);
    ProfileDocument::WriteItems(document, state);
    ProfileDocument::WriteUnlocks(document, state);
    ProfileDocument::WriteTracking(document, state);
    ProfileDocument::WriteFeatures(document, state);
    ProfileDocument::WriteSocial(document, state);
    // Written even when empty; KeptNewerDocument takes an empty text for "nothing kept".
    document.emplace_back("HigherVersionProfile", m_higherVersionProfile);
    return state.unnamedTowerTypes.empty();
}
