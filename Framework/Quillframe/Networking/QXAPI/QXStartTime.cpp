/*
 * Chooses the start number for a process's nonces and stores it for the next process to compare
 * with. Reserve reads the file, lets ReadStored judge its text, and writes the chosen start back
 * through a temporary file.
 */
#include "Networking/QXAPI/QXStartTime.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
// Below the largest int64_t, so the stored start + 1 never overflows.
constexpr size_t kMaxStartDigits = 18;
}

bool QXStartTime::ReadStored(const std::string &text, int64_t &start)
{
    // One line end is dropped: "17\n" reads as 17, but "17\n\n" and "17\r\n" are refused.
    std::string digits = text;
    if (!digits.empty() && digits.back() == '\n')
        digits.pop_back();
    if (digits.empty() || digits.size() > kMaxStartDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    start = 0;
    for (const char digit : digits)
        start = start * 10 + (digit - '0');
    return true;
}

int64_t QXStartTime::Reserve(CBaseFileIO &fileIO, int64_t now)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    int64_t start = now;
    std::string text;
    switch (ReadStoredFile(fileIO, kFileName, policy, text))
    {
    case eStoredFileRead::Missing:
        break;
    case eStoredFileRead::Unreadable:
        QX_PRINT("The last nonce start does not read now; this run starts at the clock's second");
        // Returns before the write below, so a later start that the file may hold is not replaced
        // by a smaller one.
        return now;
    case eStoredFileRead::Read:
    {
        int64_t stored = 0;
        if (!ReadStored(text, stored))
        {
            // Never written over while it stays: this run's start is then not kept for the next one.
            if (MoveFileAside(fileIO, kFileName, kDamagedName, policy).empty())
                return now;
            break;
        }
        // With 1000 stored, a clock at 1000 or 900 gives 1001, and a clock at 2000 gives 2000.
        start = std::max(now, stored + 1);
        break;
    }
    }
    const SFileIOResult written =
        ReplaceFileContent(fileIO, kFileName, kTemporaryName, policy, std::to_string(start) + "\n");
    // A failed write is only logged; this run still uses its start.
    if (written.code != 0)
        QX_PRINT("The nonce start could not be kept for the next run: %s", written.message.c_str());
    return start;
}
