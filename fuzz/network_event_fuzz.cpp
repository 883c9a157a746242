// Feeds arbitrary bytes to the match's network-event readers: whole received messages through the translator
// and the classifier, "GE" payloads and every record kind's binary reader (recorded commands in JSON have
// network_command_fuzz). Counts
// come from the peer, so no single allocation made while translating may exceed the input's size (plus a
// fixed allowance for the records, events and bounded lists themselves). The first byte picks the reader; the
// fourth mode goes on through both sides' network controllers into the match screen's handlers, whose peer
// checks must refuse what is out of range without crashing, playing either side or watching.
#include "Events/EventManager.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Platform/Shared/DebugStream.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// Fixed-size objects and the lists whose counts have their own maxima.
constexpr std::size_t kAllowance = 4096;
std::size_t s_allocationLimit = 0;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Called by the sanitizer's allocator for every allocation.
void OnAllocation(const volatile void *, std::size_t size)
{
    Check(s_allocationLimit == 0 || size <= s_allocationLimit);
}

void OnFree(const volatile void *) {}

const int s_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);

// Watches the allocations of one reading.
class CAllocationLimit
{
public:
    explicit CAllocationLimit(std::size_t inputSize) { s_allocationLimit = inputSize + kAllowance; }
    ~CAllocationLimit() { s_allocationLimit = 0; }
    CAllocationLimit(const CAllocationLimit &) = delete;
    CAllocationLimit &operator=(const CAllocationLimit &) = delete;
};

// A last tick with every value set, so deltas decode against something.
LegacyNet::CGameNetTickMessage LastTick()
{
    LegacyNet::CGameNetTickMessage tick;
    tick.GameTime = 10.0;
    tick.LatencyMs = 50;
    tick.Speed = 1.0f;
    tick.Round = 4;
    tick.Cash = 300.0;
    tick.Income = 25.0;
    return tick;
}

void TranslateMessage(const std::uint8_t *data, std::size_t size)
{
    static CEventManager *events = new CEventManager;
    static const LegacyNet::CGameNetTickMessage *lastTick = new LegacyNet::CGameNetTickMessage(LastTick());
    CNetworkMessage message;
    message.SetBytes(data, size);
    CAllocationLimit limit(size);
    NetworkMessageTranslator(events, message, *lastTick);
    eNetworkEventType type = eNET_None;
    GetNetworkEventType(type, message);
}

void TranslatePayload(const std::uint8_t *data, std::size_t size)
{
    const LegacyNet::CGameEventNetworkMessage message(std::string(reinterpret_cast<const char *>(data), size));
    TranslateMessage(message.GetBytes().data(), message.GetSize());
}

// A "GE" payload translated on a match screen's event manager, heard by both sides' controllers, which hand
// the match's records to the screen's handlers. The kind byte picks the local side (-1 watching, 0 or 1).
void HandleOnScreen(std::uint8_t kind, const std::uint8_t *data, std::size_t size)
{
    static CEventManager *events = new CEventManager;
    static CGameScreen *screen = new CGameScreen();
    static CNetworkGameController *controllers[2] = {nullptr, nullptr};
    if (controllers[0] == nullptr)
        for (std::int32_t side = 0; side < 2; ++side)
        {
            controllers[side] = new CNetworkGameController(side, screen);
            controllers[side]->Subscribe(events);
        }
    screen->SetLocalSide(static_cast<std::int32_t>(kind % 3) - 1);
    static const LegacyNet::CGameNetTickMessage *lastTick = new LegacyNet::CGameNetTickMessage(LastTick());
    const LegacyNet::CGameEventNetworkMessage message(std::string(reinterpret_cast<const char *>(data), size));
    NetworkMessageTranslator(events, message, *lastTick);
    if (kind & 0x80u)
    {
        CNetworkMessage tick;
        tick.SetBytes(data, size);
        NetworkMessageTranslator(events, tick, *lastTick);
    }
}

// Any kind over any bytes; whatever reads must write bytes that read back to the same bytes.
void ReadRecord(std::int32_t type, const std::uint8_t *data, std::size_t size)
{
    std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(type);
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    bool read = false;
    {
        CAllocationLimit limit(size);
        read = record->ReadBinary(in);
    }
    if (!read)
        return;
    std::ostringstream out;
    record->WriteBinary(out);
    const std::string written = out.str();
    std::unique_ptr<SNetworkEventData> again = CreateNetworkEventRecord(type);
    std::istringstream writtenIn(written);
    Check(again->ReadBinary(writtenIn));
    std::ostringstream rewritten;
    again->WriteBinary(rewritten);
    Check(rewritten.str() == written);
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Check(s_hooksInstalled != 0);
    // The log's buffers are made once, on its first line; not inside a watched reading.
    static CDebugStream *const log = CDebugStream::Instance();
    (void)log;
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0] % 4;
    const std::uint8_t kind = data[1];
    data += 2;
    size -= 2;
    if (mode == 0)
        TranslateMessage(data, size);
    else if (mode == 1)
        TranslatePayload(data, size);
    else if (mode == 2)
        ReadRecord(1 + kind % (eNET_Count - 1), data, size);
    else
        HandleOnScreen(kind, data, size);
    return 0;
}
