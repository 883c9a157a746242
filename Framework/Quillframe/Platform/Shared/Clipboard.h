#pragma once

#include <string>

// The system clipboard as the engine sees it: one text. The platform's shell hands its own to CCore; without
// one, CCore keeps the text in memory (headless runs and tests). Main thread only.
class IClipboard
{
public:
    virtual ~IClipboard() = default;

    virtual void SetText(const std::string &text) = 0;
    // True when the clipboard holds a text (an empty one counts as none).
    virtual bool HasText() const = 0;
    // Empty when there is none.
    virtual std::string GetText() const = 0;
};

// A clipboard that lives in the process.
class CMemoryClipboard : public IClipboard
{
public:
    void SetText(const std::string &text) override { m_text = text; }
    bool HasText() const override { return !m_text.empty(); }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};
