#include "Support/Match/MatchRelay.h"

#include "Support/Match/HeadlessMatch.h"

CMatchRelay::CMatchRelay(CHeadlessMatch &device0, CHeadlessMatch &device1, std::uint64_t delaySteps)
    : m_devices {&device0, &device1}, m_delay(delaySteps)
{
    for (std::int32_t side = 0; side < 2; ++side)
    {
        m_devices[static_cast<std::size_t>(side)]->SetSentObserver([this, side](const SMatchMessage &sent) {
            // A device's copy of the opponent sends nothing the opponent's own device does not send itself.
            if (sent.side != side)
                return;
            SMatchMessage delivered = sent;
            delivered.received = true;
            delivered.step = sent.step + m_delay;
            if (sent.defeat && delivered.bytes.size() == 2)
            {
                m_devices[static_cast<std::size_t>(side)]->Deliver(delivered);
                delivered.bytes[1] = delivered.bytes[1] != 0 ? 0 : 1;
            }
            m_devices[static_cast<std::size_t>(1 - side)]->Deliver(delivered);
            ++m_relayed;
        });
    }
}
