#pragma once

#include "Platform/Shared/Clipboard.h"

// The desktop's system clipboard through SDL. SDL reaches it only while its video part runs (a window); until
// then the text stays in this object, so a headless shell still copies and pastes within itself. Main thread.
class CSdlClipboard : public IClipboard
{
public:
    void SetText(const std::string &text) override;
    bool HasText() const override;
    std::string GetText() const override;

private:
    static bool SystemReachable();

    CMemoryClipboard m_fallback;
};
