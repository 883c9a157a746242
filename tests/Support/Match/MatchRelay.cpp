/*
 * Joins two headless matches by hooking each one's sent messages and delivering delayed copies to
 * its peer. The observers and the disconnect share the connection flags, so a cut device's later
 * messages stop here, while copies already delivered are not taken back.
 */
#include "Support/Match/MatchRelay.h"

#include "Support/Match/HeadlessMatch.h"

CMatchRelay::CMatchRelay(CHeadlessMatch &device0, CHeadlessMatch &device1, std::uint64_t delaySteps)
    : m_devices {&device0, &device1}, m_delay(delaySteps)
{
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // The observer keeps this relay's address, so the relay must outlive any further sending
        // by the devices.
        m_devices[static_cast<std::size_t>(side)]->SetSentObserver([this, side](const SMatchMessage &sent) {
            // A device's copy of the opponent sends nothing the opponent's own device does not send itself.
            if (sent.side != side || !m_connected[static_cast<std::size_t>(side)])
                return;
            SMatchMessage delivered = sent;
            delivered.received = true;
            delivered.step = sent.step + m_delay;
            if (sent.kind == SMatchMessage::eKind::Defeat && delivered.bytes.size() == 2)
            {
                m_devices[static_cast<std::size_t>(side)]->Deliver(delivered);
                // Turned after the sender's copy went out: flag 1 comes back as 1 and reaches the
                // peer as 0.
                delivered.bytes[1] = delivered.bytes[1] != 0 ? 0 : 1;
            }
            m_devices[static_cast<std::size_t>(1 - side)]->Deliver(delivered);
            ++m_relayed;
        });
    }
}

void CMatchRelay::Disconnect(std::int32_t device, std::uint64_t step)
{
    // A repeated call ends here, so the peer gets one notice.
    if ((device != 0 && device != 1) || !m_connected[static_cast<std::size_t>(device)])
        return;
    m_connected[static_cast<std::size_t>(device)] = false;
    SMatchMessage gone;
    gone.step = step + m_delay;
    gone.side = device;
    gone.received = true;
    gone.kind = SMatchMessage::eKind::Gone;
    m_devices[static_cast<std::size_t>(1 - device)]->Deliver(gone);
}
