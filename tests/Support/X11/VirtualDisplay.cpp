#include "Support/X11/VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace
{
// How long Xvfb may take to say which display it took.
constexpr int kStartLimitMs = 30000;
// Between two looks at a shown window that is not drawn yet: X tells nothing of a client's drawing.
constexpr auto kDrawPoll = std::chrono::milliseconds(20);

Display *AsDisplay(void *display)
{
    return static_cast<Display *>(display);
}

// The title's bytes as the program set them: Latin-1 or UTF-8 (SDL's), which XFetchName does not return.
std::string WindowTitle(Display *display, Window window)
{
    XTextProperty property;
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr)
        return {};
    std::string title;
    if (property.format == 8)
        title.assign(reinterpret_cast<const char *>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

// A shown top-level window with this title, 0 when there is none.
Window FindShownWindow(Display *display, const std::string &title)
{
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            WindowTitle(display, children[i]) == title)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// A window vanishing between the query and a read is no failure of the test's.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}
} // namespace

CVirtualDisplay::~CVirtualDisplay()
{
    Stop();
}

bool CVirtualDisplay::Start(std::string &error)
{
    int fds[2];
    if (::pipe(fds) != 0)
    {
        error = "no pipe";
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Its own output would only mix with the test's.
        std::FILE *quiet = std::freopen("/dev/null", "w", stderr);
        (void)quiet;
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0)
    {
        ::close(fds[0]);
        error = "no fork";
        return false;
    }
    m_pid = pid;
    // Xvfb writes the display number and a new line once it accepts connections.
    std::string number;
    pollfd ready {fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    while (number.find('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[16];
        const ssize_t read = ::read(fds[0], buffer, sizeof buffer);
        if (read <= 0)
            break;
        number.append(buffer, static_cast<size_t>(read));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos)
    {
        error = "Xvfb did not start (is it installed?)";
        Stop();
        return false;
    }
    m_name = ":" + number.substr(0, number.find('\n'));
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr)
    {
        error = "the virtual display " + m_name + " does not take connections";
        Stop();
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    // New top-level windows are told to this connection.
    XSelectInput(AsDisplay(m_display), DefaultRootWindow(AsDisplay(m_display)), SubstructureNotifyMask);
    return true;
}

void CVirtualDisplay::Stop()
{
    if (m_display != nullptr)
    {
        XCloseDisplay(AsDisplay(m_display));
        m_display = nullptr;
    }
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

std::uint64_t CVirtualDisplay::WaitForDrawnWindow(const std::string &title, double seconds)
{
    Display *display = AsDisplay(m_display);
    if (display == nullptr)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const Window window = FindShownWindow(display, title);
        if (window != 0)
        {
            std::vector<std::uint8_t> rgba;
            int width = 0, height = 0;
            if (ReadPicture(window, rgba, width, height))
            {
                std::set<std::uint32_t> colours;
                for (size_t at = 0; at + 4 <= rgba.size() && colours.size() < 2; at += 4)
                    colours.insert(static_cast<std::uint32_t>(rgba[at]) << 16 | rgba[at + 1] << 8 | rgba[at + 2]);
                if (colours.size() > 1)
                    return window;
            }
            std::this_thread::sleep_for(kDrawPoll);
            continue;
        }
        // Nothing shown yet: wait for the next window event (a creation or a map) on the root. One that came in
        // with the query's answer may be the map itself: look again first.
        bool seen = false;
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            seen = true;
        }
        if (seen)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready {ConnectionNumber(display), POLLIN, 0};
        if (left.count() > 0)
            ::poll(&ready, 1, static_cast<int>(left.count()));
    }
    return 0;
}

bool CVirtualDisplay::ReadPicture(std::uint64_t window, std::vector<std::uint8_t> &rgba, int &width, int &height)
{
    Display *display = AsDisplay(m_display);
    XWindowAttributes attributes;
    if (display == nullptr || XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0)
        return false;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    width = attributes.width;
    height = attributes.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t *out = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            out[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<std::uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

bool CVirtualDisplay::Close(std::uint64_t window)
{
    Display *display = AsDisplay(m_display);
    if (display == nullptr)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // No event mask: the message goes to the program that made the window.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    return sent;
}
