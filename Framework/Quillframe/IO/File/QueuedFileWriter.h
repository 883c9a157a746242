#pragma once

// One file that must survive a crash, written off the caller's thread: each Write hands the file's whole new
// content to a thread of the writer's own, which replaces the file through the atomic-write helper (written,
// synced, read back, renamed, folder synced). Contents handed over while a write runs replace one another: only
// the latest is written next. A write is done once GetDone reaches its ticket: that content, or a later one, is on
// disk, or its failure was logged (as the caller's own replacing would have left it). The destructor writes what
// is still queued before the thread ends.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class CBaseFileIO;
class CFilePolicy;

class CQueuedFileWriter
{
public:
    // The file and its temporary copy under the policy (both kept by reference: they must outlive the writer);
    // threadName names the writer's thread.
    CQueuedFileWriter(CBaseFileIO &fileIO, const CFilePolicy &policy, std::string name, std::string temporary,
                      std::string threadName);
    ~CQueuedFileWriter();
    CQueuedFileWriter(const CQueuedFileWriter &) = delete;
    CQueuedFileWriter &operator=(const CQueuedFileWriter &) = delete;

    // Queues the content; returns its ticket (1, 2, ...). The thread starts with the first write.
    std::uint64_t Write(std::string content);
    // The highest ticket whose write is done; 0 before any.
    std::uint64_t GetDone() const;
    // Blocks until every content queued so far is done.
    void Finish();

private:
    // Writer thread.
    void Run();

    CBaseFileIO &m_fileIO;
    const CFilePolicy &m_policy;
    const std::string m_name;
    const std::string m_temporary;
    const std::string m_threadName;

    mutable std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_written;
    std::string m_content;
    bool m_hasContent = false;
    std::uint64_t m_lastTicket = 0;
    std::uint64_t m_queuedTicket = 0;
    std::uint64_t m_done = 0;
    bool m_stop = false;
    std::thread m_thread;
};
