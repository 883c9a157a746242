#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CHeadlessMatch;

// An in-memory relay between two headless devices, each playing its own side: every record a device's local side
// sends reaches the other device a fixed number of steps later. A defeat message is the relay's to settle, as the
// match relay does: its sender hears it back as sent and the other device with the lost flag turned, both after
// the delay, in the order the relay heard the claims (devices run their steps in index order).
class CMatchRelay
{
public:
    // The devices are not owned and must outlive the relay's use; device i plays side i.
    CMatchRelay(CHeadlessMatch &device0, CHeadlessMatch &device1, std::uint64_t delaySteps);
    CMatchRelay(const CMatchRelay &) = delete;
    CMatchRelay &operator=(const CMatchRelay &) = delete;

    // The device's connection is gone for good at the step: nothing more of it is relayed, and the other device
    // is told so after the delay, as the relay tells a player whose opponent did not come back.
    void Disconnect(std::int32_t device, std::uint64_t step);
    // The records and defeat messages relayed so far.
    std::size_t GetRelayed() const { return m_relayed; }

private:
    std::array<CHeadlessMatch *, 2> m_devices;
    std::array<bool, 2> m_connected {true, true};
    std::uint64_t m_delay;
    std::size_t m_relayed = 0;
};
