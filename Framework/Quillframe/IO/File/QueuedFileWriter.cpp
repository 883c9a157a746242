/*
 * Passes whole-file contents from callers to one background thread through a single slot guarded
 * by m_lock. Write fills the slot and numbers it, Run empties it and does the disk work unlocked,
 * then publishes the number in m_done for GetDone and Finish.
 */
#include "IO/File/QueuedFileWriter.h"

#include "IO/File/FileReplacer.h"
#include "IO/File/IFile.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>

CQueuedFileWriter::CQueuedFileWriter(CBaseFileIO &fileIO, const CFilePolicy &policy, std::string name,
                                     std::string temporary, std::string threadName)
    : m_fileIO(fileIO), m_policy(policy), m_name(std::move(name)), m_temporary(std::move(temporary)),
      m_threadName(std::move(threadName))
{
}

CQueuedFileWriter::~CQueuedFileWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_queued.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t CQueuedFileWriter::Write(std::string content)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_content = std::move(content);
        m_hasContent = true;
        ticket = ++m_lastTicket;
        m_queuedTicket = ticket;
        // Started under the lock, so two callers cannot both start it; Run then waits for this
        // lock before it looks at the slot.
        if (!m_thread.joinable())
            m_thread = std::thread(&CQueuedFileWriter::Run, this);
    }
    m_queued.notify_one();
    return ticket;
}

std::uint64_t CQueuedFileWriter::GetDone() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

void CQueuedFileWriter::Finish()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Returns at once when nothing was ever written (0 == 0). Contents that other threads queue
    // during the wait raise m_lastTicket and are waited for too.
    m_written.wait(lock, [this] { return m_done == m_lastTicket; });
}

void CQueuedFileWriter::Run()
{
    CCore::SetThreadName(m_threadName);
    QX_PRINT("Thread \"%s\" started", m_threadName.c_str());
    std::unique_lock<std::mutex> lock(m_lock);
    while (true)
    {
        m_queued.wait(lock, [this] { return m_hasContent || m_stop; });
        // What is queued is written before the thread ends.
        if (!m_hasContent)
            break;
        const std::string content = std::move(m_content);
        const std::uint64_t ticket = m_queuedTicket;
        // The flag, not an empty m_content, marks a free slot, because an empty string is valid
        // content.
        m_hasContent = false;
        // The disk work runs on the local copy, so Write can refill the slot meanwhile without
        // blocking.
        lock.unlock();
        const SFileIOResult result = ReplaceFileContent(m_fileIO, m_name, m_temporary, m_policy, content);
        if (result.code != 0)
            QX_PRINT("'%s' not saved: %s", m_name.c_str(), result.message.c_str());
        lock.lock();
        // Tickets may be skipped: if 2 and 3 are queued while 1 is being written, only 3 is left
        // in the slot and m_done goes from 1 to 3.
        m_done = ticket;
        m_written.notify_all();
    }
}
