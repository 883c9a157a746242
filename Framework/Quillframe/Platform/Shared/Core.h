#pragma once

#include <cstdint>
#include <functional>
#include <string>

class IClipboard;

// The engine's threads, as registered with CCore::SetThreadID.
enum THREAD_ID
{
    THREAD_ID_MAIN = 0,
    THREAD_ID_RENDER = 1,
    THREAD_ID_TEXTURE_LOADER = 2,
    THREAD_ID_LEGACY_RECEIVE = 3,
    THREAD_ID_HTTP = 4,
    THREAD_ID_NETWORK = 5,
    THREAD_ID_COUNT = 6,
};

// Process-wide platform services: thread registry, media clock, opening URLs and e-mail, error texts.
class CCore
{
public:
    // Linux keeps at most 15 bytes of a thread name.
    static constexpr size_t kMaxThreadNameLength = 15;

    // Records the calling thread under id; ids outside the table are reported and ignored.
    static void SetThreadID(THREAD_ID id);
    // Clears the calling thread's entry, if it has one.
    static void ClearThreadID();
    // The calling thread's id, or -1 when it has none.
    static int GetThreadID();
    static bool IsThread(THREAD_ID id);

    // Names the calling thread (cut to 15 bytes, never inside a UTF-8 sequence).
    static void SetThreadName(const std::string &name);
    static std::string TruncateThreadName(const std::string &name);

    // Seconds on a monotonic clock.
    static double GetCurrentMediaTime();
    // Wall-clock time of the system's boot in milliseconds since 1970 (now minus the uptime), taken on the
    // first call and kept.
    static int64_t GetBootTimeMS();
    // The language code used where the system names none.
    static constexpr const char *kDefaultLanguage = "en";
    // The first of the user's preferred languages ("de", "en_GB"), from LANGUAGE, LC_ALL, LC_MESSAGES or
    // LANG in that order, without encoding or modifier; kDefaultLanguage when none is set or the locale is
    // C/POSIX (never empty).
    static std::string GetPreferredLanguage();
    // The hardware model text (the machine name the system reports); empty when it reports none.
    static std::string GetDeviceModel();
    // The system's advertising identifier (UUID form); empty where the system offers none (the desktop). The
    // platform hands it in once it knows it.
    static std::string GetAdvertisingIdentifier();
    static void SetAdvertisingIdentifier(const std::string &identifier);
    // The same rule over given values of those variables, in that order (null for an unset one).
    static std::string PickPreferredLanguage(const char *language, const char *all, const char *messages,
                                             const char *lang);

    // Hands the URL to the desktop's opener as one argument; no shell sees it. False when it cannot start.
    static bool OpenURL(const std::string &url);
    // Takes OpenURL's place while set (tests record the addresses instead of starting an opener); empty: the
    // desktop's opener.
    static void SetURLOpener(std::function<bool(const std::string &url)> opener);
    // The system share sheet: none on the desktop unless a sheet is set (tests script one). Share hands the
    // text and address to it; without one it does nothing.
    static bool IsShareSheetAvailable();
    static void Share(const std::string &text, const std::string &url);
    static void SetShareSheet(std::function<void(const std::string &text, const std::string &url)> sheet);
    // Opens a mail composer with the fields filled in.
    static bool SendEmail(const std::string &to, const std::string &subject, const std::string &body);
    // "mailto:" URL with every field percent-encoded.
    static std::string BuildMailtoURL(const std::string &to, const std::string &subject, const std::string &body);

    // The operating system's ad-attribution token; empty where the system offers none (the desktop).
    static std::string GetPlatformAttributionToken() { return std::string(); }

    // The clipboard's text, through the clipboard the platform installed (in memory when it installed none).
    // Main thread only.
    static void CopyToClipboard(const std::string &text);
    static bool HasClipboardText();
    // Empty when the clipboard holds no text.
    static std::string GetClipboardText();
    // Not owned; it must stay until it is replaced. Null goes back to the process's own clipboard.
    static void SetClipboard(IClipboard *clipboard);

    // The system's text for an errno value.
    static std::string GetErrorString(int error);
};
