#pragma once

#include "Serialization/oArchiveRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseFileIO;
class CPlayerProfileV1;

// One paid purchase waiting to be granted.
struct SQueuedProductInfo
{
    std::string productId;     // "p": the store's generic product id
    std::string userId;        // "n": the web-API user at purchase time, empty when nobody was signed in
    std::string deviceId;      // "d": the device at purchase time
    std::string transactionId; // "t": the store's id of the payment; absent in files of older programs
    // "b": the decal bundle a bundle payment bought (the purchase's item text); empty for other products and
    // absent in files of older programs
    std::string bundle;
    // "r": delivered by a restore of earlier purchases, so its grant is not counted as a purchase again; absent
    // in files of older programs
    bool restored = false;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("p", productId) & oArchiveRef("n", userId) & oArchiveRef("d", deviceId) &
            oArchiveRef("t", transactionId) & oArchiveRef("b", bundle) & oArchiveRef("r", restored);
    }
    bool operator==(const SQueuedProductInfo &) const = default;
};

// The purchases paid and not yet granted, oldest first, mirrored in "purchase.queue" of the Document storage
// (a save container of the list). Every change is written through the atomic-write helper; a write that fails
// leaves the change in memory, marked pending, and Flush retries it. A file that does not read at load is moved
// aside as "purchase.queue.bad" (".bad.N" when that name is taken) and never written over. Main thread only.
class CPurchaseQueue
{
public:
    static constexpr const char *kFileName = "purchase.queue";
    static constexpr const char *kTemporaryName = "purchase.queue.tmp";
    static constexpr const char *kDamagedName = "purchase.queue.bad";
    // Limits of what a file may hold; a file past them counts as damaged.
    static constexpr std::size_t kMaxElements = 512;
    static constexpr std::size_t kMaxFieldLength = 256;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    explicit CPurchaseQueue(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}
    void SetFileIO(CBaseFileIO *fileIO) { m_fileIO = fileIO; }

    // Reads the file. Elements without a transaction id get a local one, written back before any is granted.
    void Load();
    // A queue text: a save container or the plain document. False (out unchanged) for a text that does not read
    // whole or an element out of the limits or without product or device id.
    static bool ParseText(const std::string &text, std::vector<SQueuedProductInfo> &out);
    static bool SerializeText(const std::vector<SQueuedProductInfo> &elements, std::string &out);

    // A payment the store delivered (again, perhaps).
    enum class eQueued
    {
        Queued,            // appended, and the file holds it
        QueuedInMemory,    // appended; the write failed and is retried by Flush
        AlreadyHeld,       // this payment is queued or was granted before: nothing changed
        DuplicateProduct,  // a non-consumable already waiting: not queued twice
        Refused,           // a payment without a transaction id: a second delivery could not be told apart
    };
    // The store may forget the payment once the result is not QueuedInMemory and nothing is pending.
    eQueued Queue(SQueuedProductInfo element, bool consumable, const CPlayerProfileV1 *profile);

    // What the replay does with one element.
    enum class eGrant
    {
        Granted,
        NoContent, // nothing in the game answers the product: kept and reported
        Refused,   // the content cannot be given now (an XP conversion without XP): kept and reported
        OtherAccount, // another account's element on this device: kept for that account
    };
    struct SReplay
    {
        CPlayerProfileV1 *profile = nullptr;
        CBaseFileIO *fileIO = nullptr;
        std::string localUserId;
        std::string localDeviceId;
        std::function<eGrant(const SQueuedProductInfo &)> grant;
        // Another device's element, dropped unseen.
        std::function<void(const SQueuedProductInfo &)> mismatch;
        // An element kept: another account's, or one whose grant was not Granted.
        std::function<void(const SQueuedProductInfo &, eGrant)> kept;
        // After each element that left the queue or was kept.
        std::function<void()> processed;
    };
    // Grants each element once, oldest first: the transaction id is recorded in the profile and the profile saved
    // (one atomic write) before the element leaves the queue; an element whose id the profile holds leaves without
    // a grant once the profile is saved. Another device's element is dropped; another account's is kept for it.
    // Stops at a profile that cannot be saved. The number of elements granted.
    std::size_t Replay(const SReplay &replay);

    // Appends and writes; true when the file holds the queue now.
    bool Append(SQueuedProductInfo element);
    // Removes the element and writes; true when the file holds the queue now.
    bool Erase(std::size_t index);
    // Writes the queue when a write is pending (an empty queue removes the file); true when nothing is pending.
    bool Flush();
    bool IsWritePending() const { return m_writePending; }

    const std::vector<SQueuedProductInfo> &Elements() const { return m_elements; }
    bool Empty() const { return m_elements.empty(); }
    bool HasTransaction(const std::string &transactionId) const;
    bool HasProduct(const std::string &productId) const;
    // The name the damaged file was moved to at the last Load, empty when none was.
    const std::string &GetSetAsideName() const { return m_setAsideName; }

    // Tests stop the process at a named step: "QueueWritten" after each write that reached the file, "Granted"
    // after a grant is in the profile, "ProfileSaved" after the profile holding it was saved.
    void SetStepHook(std::function<void(const char *)> hook) { m_stepHook = std::move(hook); }
    void Step(const char *name) const
    {
        if (m_stepHook)
            m_stepHook(name);
    }

private:
    // Until the file at load was read or moved aside, it is read again before every write: true once settled.
    bool SettleFile();
    void SetAside();

    CBaseFileIO *m_fileIO;
    std::vector<SQueuedProductInfo> m_elements;
    bool m_writePending = false;
    bool m_fileUnsettled = false;
    std::uint64_t m_localIdCounter = 0;
    std::string m_setAsideName;
    std::function<void(const char *)> m_stepHook;
};
