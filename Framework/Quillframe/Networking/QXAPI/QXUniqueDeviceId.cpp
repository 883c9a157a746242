/*
 * Reads the device's stored UUID, or makes and stores one, on a worker thread and reports the
 * outcome as an event. Retrieve and Wait share one worker guarded by a mutex. The thread runs
 * ReadOrCreate, which tests the stored text with IsWellFormed and turns to MakeIdentifier when
 * there is no usable one. The thread holds the event manager and the file access as plain
 * pointers, so both must outlive it.
 */
#include "Networking/QXAPI/QXUniqueDeviceId.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace
{
// The one retrieval thread; joined before another starts and at exit.
struct SDeviceIdWorker
{
    std::mutex mutex;
    std::thread thread;
    ~SDeviceIdWorker()
    {
        // Destroying a std::thread that is still joinable terminates the program.
        if (thread.joinable())
            thread.join();
    }
};

SDeviceIdWorker &DeviceIdWorker()
{
    static SDeviceIdWorker worker;
    return worker;
}

constexpr size_t kDeviceIdLength = 36;

std::string TrimDeviceIdText(const std::string &text)
{
    size_t end = text.size();
    // Only trailing white space goes, so a line end after the id does no harm; leading space still
    // makes it malformed. The cast is needed because isspace is undefined for negative char
    // values.
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

void KeepDamagedDeviceId(CBaseFileIO &fileIO)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    std::string aside = QXUniqueDeviceId::kDamagedName;
    // Takes the first free name among the plain one, then ".1", ".2" and so on, so earlier damaged
    // files are kept; the bound makes the loop end.
    for (int number = 1; fileIO.FileExists(aside, policy) && number < 100; ++number)
        aside = std::string(QXUniqueDeviceId::kDamagedName) + "." + std::to_string(number);
    if (!fileIO.FileRename(QXUniqueDeviceId::kFileName, aside, policy))
        QX_PRINT("The damaged device id file could not be kept aside as '%s'", aside.c_str());
}
}

void QXUniqueDeviceId::Retrieve(CEventManager *eventManager)
{
    Retrieve(eventManager, QXManager::Instance()->GetFileIO());
}

void QXUniqueDeviceId::Retrieve(CEventManager *eventManager, CBaseFileIO *fileIO)
{
    if (eventManager == nullptr)
        return;
    SDeviceIdWorker &worker = DeviceIdWorker();
    std::lock_guard<std::mutex> lock(worker.mutex);
    // Assigning over a joinable thread would terminate the program. The caller blocks here until
    // the earlier retrieval is done.
    if (worker.thread.joinable())
        worker.thread.join();
    worker.thread = std::thread([eventManager, fileIO] {
        std::string identifier;
        // Missing file access counts as a failure, and the event is queued either way, so a
        // listener is not left waiting.
        const bool success = fileIO != nullptr && ReadOrCreate(*fileIO, identifier);
        if (!success)
            QX_PRINT("The device id could not be read or stored");
        eventManager->QueueEvent(new CQXUniqueDeviceIdEvent(identifier, success));
    });
}

void QXUniqueDeviceId::Wait()
{
    SDeviceIdWorker &worker = DeviceIdWorker();
    std::lock_guard<std::mutex> lock(worker.mutex);
    if (worker.thread.joinable())
        worker.thread.join();
}

bool QXUniqueDeviceId::IsWellFormed(const std::string &identifier)
{
    if (identifier.size() != kDeviceIdLength)
        return false;
    for (size_t at = 0; at < identifier.size(); ++at)
    {
        // The dashes follow from the groups: 8, then 8+1+4 = 13, 18 and 23. Upper-case digits pass
        // too, and the version digit is not checked.
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        if (dash ? identifier[at] != '-' : !std::isxdigit(static_cast<unsigned char>(identifier[at])))
            return false;
    }
    return true;
}

std::string QXUniqueDeviceId::MakeIdentifier()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    uint8_t bytes[16];
    for (int at = 0; at < 16; at += 8)
    {
        const uint64_t value = generator();
        for (int bit = 0; bit < 8; ++bit)
            bytes[at + bit] = static_cast<uint8_t>(value >> (bit * 8));
    }
    // Sets the UUID version and variant bits: 0xC7 in byte 6 becomes 0x47, and in byte 8 it
    // becomes 0x87. The third group therefore starts with 4 and the fourth with 8, 9, a or b.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char *const kDigits = "0123456789abcdef";
    std::string text;
    for (int at = 0; at < 16; ++at)
    {
        if (at == 4 || at == 6 || at == 8 || at == 10)
            text += '-';
        text += kDigits[bytes[at] >> 4];
        text += kDigits[bytes[at] & 0x0F];
    }
    return text;
}

bool QXUniqueDeviceId::ReadOrCreate(CBaseFileIO &fileIO, std::string &out)
{
    out.clear();
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    if (fileIO.FileExists(kFileName, policy))
    {
        std::string text;
        {
            // The inner block closes the file before it may be renamed or replaced below, which
            // some platforms refuse for an open file.
            std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(kFileName, policy, Read));
            if (file)
                file->ReadString(text);
        }
        text = TrimDeviceIdText(text);
        if (IsWellFormed(text))
        {
            out = text;
            return true;
        }
        QX_PRINT("The stored device id is damaged; it is kept aside and a new one made");
        KeepDamagedDeviceId(fileIO);
    }
    const std::string made = MakeIdentifier();
    // Stored before it is handed out: if the write fails, out stays empty and no id is reported
    // that the next run would not know.
    const SFileIOResult written = ReplaceFileContent(fileIO, kFileName, kTemporaryName, policy, made);
    if (written.code != 0)
    {
        QX_PRINT("The device id could not be stored: %s", written.message.c_str());
        return false;
    }
    out = made;
    return true;
}
