/*
 * Implements the process-wide services on POSIX and Linux calls, keeping their state in file-level
 * variables and function-local statics. The thread table and the advertising identifier each have
 * a mutex. The clipboard, URL opener and share sheet hooks have none, so setting one must not
 * overlap with its use on another thread. E-mail takes the same path as any URL: a mailto text is
 * built, and OpenURL gives it to the installed opener or else starts a separate process.
 */
#include "Platform/Shared/Core.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Clipboard.h"
#include "Platform/Shared/DebugStream.h"

#include <pthread.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace
{
std::mutex g_threadTableMutex;
// A default-constructed id marks a free slot. It equals no running thread's id, so a lookup cannot
// match an empty entry.
std::thread::id g_threadTable[THREAD_ID_COUNT];

constexpr const char *kURLOpener = "xdg-open";

// Keeps RFC 3986 unreserved characters (and those in keep); everything else becomes %XX.
std::string PercentEncode(const std::string &text, const char *keep)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that a byte above 0x7F shifts down to a table index from 8 to 15 and not to a
    // negative one.
    for (unsigned char c : text)
    {
        // strchr also finds the terminating null, so without the c != 0 test a zero byte would
        // count as a character to keep.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || (c != 0 && std::strchr(keep, c));
        if (unreserved)
        {
            out += static_cast<char>(c);
        }
        else
        {
            // One escape per byte: a space (0x20) becomes "%20", and a two-byte UTF-8 character C3
            // A9 becomes "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
}

void CCore::SetThreadID(THREAD_ID id)
{
    if (id < 0 || id >= THREAD_ID_COUNT)
    {
        _QXAssert(false, "Trying to set invalid thread ID", __FILE__, "static void CCore::SetThreadID(THREAD_ID)", __LINE__);
        return;
    }
    std::lock_guard<std::mutex> lock(g_threadTableMutex);
    g_threadTable[id] = std::this_thread::get_id();
}

void CCore::ClearThreadID()
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(g_threadTableMutex);
    // Goes through the whole table, since SetThreadID leaves a thread's earlier entries in place.
    // A stale entry could match a later thread, because ids may be reused once a thread has ended.
    for (std::thread::id &entry : g_threadTable)
    {
        if (entry == self)
            entry = std::thread::id();
    }
}

int CCore::GetThreadID()
{
    const std::thread::id self = std::this_thread::get_id();
    // Locked: another thread may be registering itself at the same moment.
    std::lock_guard<std::mutex> lock(g_threadTableMutex);
    // A thread registered under several ids gets the lowest, and IsThread then holds for that one
    // only.
    for (int i = 0; i < THREAD_ID_COUNT; ++i)
    {
        if (g_threadTable[i] == self)
            return i;
    }
    return -1;
}

bool CCore::IsThread(THREAD_ID id)
{
    return GetThreadID() == static_cast<int>(id);
}

std::string CCore::TruncateThreadName(const std::string &name)
{
    if (name.size() <= kMaxThreadNameLength)
        return name;
    // The name is longer than 15 bytes here, so name[15] exists. With 14 ASCII letters followed by
    // C3 A9, name[15] is the continuation byte A9, the length drops to 14, and the split character
    // is left out whole.
    size_t length = kMaxThreadNameLength;
    // Step back over UTF-8 continuation bytes so the cut falls between characters.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

void CCore::SetThreadName(const std::string &name)
{
    // Linux refuses a name that is too long instead of cutting it, so the cut comes first.
    pthread_setname_np(pthread_self(), TruncateThreadName(name).c_str());
}

double CCore::GetCurrentMediaTime()
{
    timespec now {};
    // This clock does not jump when the wall clock is set. Its starting point is arbitrary, so
    // only differences between two readings mean anything.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int64_t CCore::GetBootTimeMS()
{
    // The static is initialised once, even when threads race for the first call, so later changes
    // to the wall clock do not move the result.
    static const int64_t bootTime = [] {
        timespec wall {};
        timespec uptime {};
        clock_gettime(CLOCK_REALTIME, &wall);
        // CLOCK_BOOTTIME includes time spent suspended. CLOCK_MONOTONIC leaves it out on Linux,
        // which would place the boot too late by that amount.
        clock_gettime(CLOCK_BOOTTIME, &uptime);
        const int64_t wallMS = static_cast<int64_t>(wall.tv_sec) * 1000 + wall.tv_nsec / 1000000;
        const int64_t upMS = static_cast<int64_t>(uptime.tv_sec) * 1000 + (uptime.tv_nsec + 500000) / 1000000;
        return wallMS - upMS;
    }();
    return bootTime;
}

std::string CCore::PickPreferredLanguage(const char *language, const char *all, const char *messages,
                                         const char *lang)
{
    // "de_AT:en" gives "de_AT" and "en_GB.UTF-8" gives "en_GB". A value that is cut to nothing,
    // such as ":de", passes the turn to the next variable, while "C" or "POSIX" ends the search
    // with the default.
    for (const char *value : {language, all, messages, lang})
    {
        if (value == nullptr || *value == '\0')
            continue;
        std::string first(value);
        // LANGUAGE lists several, separated by ':'.
        first = first.substr(0, first.find(':'));
        first = first.substr(0, first.find_first_of(".@"));
        // The C locale names no language: a fresh system's "C.UTF-8" means the default.
        if (first == "C" || first == "POSIX")
            return kDefaultLanguage;
        if (!first.empty())
            return first;
    }
    return kDefaultLanguage;
}

namespace
{
std::mutex g_advertisingIdentifierMutex;
std::string g_advertisingIdentifier;
} // namespace

std::string CCore::GetAdvertisingIdentifier()
{
    // The returned copy is made before the lock is released, so a concurrent
    // SetAdvertisingIdentifier cannot change it halfway.
    std::lock_guard<std::mutex> lock(g_advertisingIdentifierMutex);
    return g_advertisingIdentifier;
}

void CCore::SetAdvertisingIdentifier(const std::string &identifier)
{
    std::lock_guard<std::mutex> lock(g_advertisingIdentifierMutex);
    g_advertisingIdentifier = identifier;
}

namespace
{
// Returns a reference to the pointer itself, so that SetClipboard can assign through it.
IClipboard *&InstalledClipboard()
{
    static IClipboard *installed = nullptr;
    return installed;
}

IClipboard &CurrentClipboard()
{
    // Keeps its text while another clipboard is installed; going back to null brings that text up
    // again.
    static CMemoryClipboard own;
    IClipboard *installed = InstalledClipboard();
    return installed != nullptr ? *installed : own;
}
}

void CCore::CopyToClipboard(const std::string &text)
{
    CurrentClipboard().SetText(text);
}

bool CCore::HasClipboardText()
{
    return CurrentClipboard().HasText();
}

std::string CCore::GetClipboardText()
{
    return CurrentClipboard().GetText();
}

void CCore::SetClipboard(IClipboard *clipboard)
{
    InstalledClipboard() = clipboard;
}

std::string CCore::GetPreferredLanguage()
{
    return PickPreferredLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

std::string CCore::GetDeviceModel()
{
    struct utsname name = {};
    if (uname(&name) != 0)
        return std::string();
    return name.machine;
}

namespace
{
std::function<bool(const std::string &)> &CoreURLOpener()
{
    // Built on first use, so it is ready even when another file's static initialisation sets an
    // opener.
    static std::function<bool(const std::string &)> s_opener;
    return s_opener;
}
}

void CCore::SetURLOpener(std::function<bool(const std::string &url)> opener) { CoreURLOpener() = std::move(opener); }

namespace
{
std::function<void(const std::string &, const std::string &)> &CoreShareSheet()
{
    static std::function<void(const std::string &, const std::string &)> s_sheet;
    return s_sheet;
}
}

bool CCore::IsShareSheetAvailable() { return static_cast<bool>(CoreShareSheet()); }

void CCore::Share(const std::string &text, const std::string &url)
{
    if (CoreShareSheet())
        CoreShareSheet()(text, url);
}

void CCore::SetShareSheet(std::function<void(const std::string &text, const std::string &url)> sheet)
{
    CoreShareSheet() = std::move(sheet);
}

bool CCore::OpenURL(const std::string &url)
{
    // Checked before the hook, so an installed opener is not called with an empty URL.
    if (url.empty())
        return false;
    if (CoreURLOpener())
        return CoreURLOpener()(url);

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls are allowed.
    std::string opener = kURLOpener;
    std::string argument = url;
    char *const argv[] = {opener.data(), argument.data(), nullptr};

    // Double fork: the opener is adopted by init, so nothing is left for us to reap later.
    const pid_t child = fork();
    if (child < 0)
    {
        // Saved at once, because the calls that follow may overwrite errno.
        const int error = errno;
        QX_PRINT("Unable to start %s: %s", kURLOpener, GetErrorString(error).c_str());
        return false;
    }
    if (child == 0)
    {
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execvp(argv[0], argv);
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed a second time.
            _exit(127);
        }
        // The status tells only whether the second fork worked: 1 when it failed, otherwise 0.
        _exit(grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    // A signal can interrupt the wait, which is then repeated. The wait is short, since the child
    // exits right after its own fork.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        QX_PRINT("Unable to start %s for a URL", kURLOpener);
        return false;
    }
    return true;
}

std::string CCore::BuildMailtoURL(const std::string &to, const std::string &subject, const std::string &body)
{
    // Encoding each field keeps its text from being read as URL syntax: a subject "a&b" becomes
    // "a%26b" and cannot start a new field. Only the address keeps its "@".
    return "mailto:" + PercentEncode(to, "@") + "?subject=" + PercentEncode(subject, "") +
           "&body=" + PercentEncode(body, "");
}

bool CCore::SendEmail(const std::string &to, const std::string &subject, const std::string &body)
{
    return OpenURL(BuildMailtoURL(to, subject, body));
}

std::string CCore::GetErrorString(int error)
{
    char buffer[512] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char *text = strerror_r(error, buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}
