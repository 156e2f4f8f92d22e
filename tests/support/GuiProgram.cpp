#include "tests/support/GuiProgram.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace parlune::test {
namespace {

// Leaks of the system's libraries, reported in every Qt program on X; ours are still found.
std::filesystem::path leakSuppressions() {
    const auto file = testRoot() / "system-library-leaks.supp";
    if (!std::filesystem::exists(file))
        std::ofstream(file) << "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\nleak:libX11.so\n";
    return file;
}

}  // namespace

pid_t startGuiProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::string& display, const std::vector<std::string>& environment) {
    std::vector<std::string> first = environment;
    first.push_back("DISPLAY=" + display);
    first.push_back("QT_QPA_PLATFORM=xcb");
    first.push_back("LSAN_OPTIONS=suppressions=" + leakSuppressions().string());
    std::vector<std::string> env = childEnvironment(std::move(first));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A test that is itself killed (a time limit) takes the program with it: a window
        // left on the display would cover it for every later test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        // A group of its own, which the programs it starts join: they are ended together.
        ::setpgid(0, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid < 0 ? 0 : pid;
}

void stopGuiProgram(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    const bool running = ::waitpid(pid, &status, WNOHANG) == 0;
    // The group outlives its first program while what that started runs on.
    if (::kill(-pid, 0) == 0) ::kill(-pid, SIGTERM);
    if (running) ::waitpid(pid, nullptr, 0);
    waitUntil([&] { return ::kill(-pid, 0) != 0; }, std::chrono::seconds(5));
    if (::kill(-pid, 0) == 0) ::kill(-pid, SIGKILL);
}

int waitForExit(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& serve) {
    int status = 0;
    const bool ended = waitUntil(
        [&] {
            if (serve) serve();
            return ::waitpid(pid, &status, WNOHANG) == pid;
        },
        limit);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Windows come and go while a test looks at them: an error about one that has just gone
// is no reason to end the test (Xlib's own handler would end the process).
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct Typist::Impl {
    Display* display = nullptr;
    ~Impl() {
        if (display) XCloseDisplay(display);
    }
    // The mapped top-level window of that title (the topmost of several), or 0.
    Window shown(const std::string& title) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                titleOf(children[i]) == title)
                found = children[i];
        }
        if (children) XFree(children);
        return found;
    }
    void releaseHeldKeys() {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        for (int code = 8; code < 256; ++code)
            if (keys[code / 8] & (1 << (code % 8))) XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
        XSync(display, False);
    }
    std::string titleOf(Window window) {
        std::string title;
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            title.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return title;
    }
};

std::unique_ptr<Typist> Typist::open(const std::string& display) {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(display.c_str());
    if (!impl->display) return nullptr;
    XSetErrorHandler(ignoreXErrors);
    impl->releaseHeldKeys();
    return std::unique_ptr<Typist>(new Typist(std::move(impl)));
}

Typist::Typist(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Typist::~Typist() = default;

void Typist::press(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
    Display* d = m_impl->display;
    for (auto modifier : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, modifier), True, CurrentTime);
    const KeyCode key = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, CurrentTime);
    XSync(d, False);
}

void Typist::type(const std::string& text) {
    Display* d = m_impl->display;
    for (const char c : text) {
        // Printable ASCII characters are their own keysyms.
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode key = XKeysymToKeycode(d, keysym);
        const bool shifted = XkbKeycodeToKeysym(d, key, 0, 0) != keysym;
        press(keysym, shifted ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
        // Each key on its own, as a person types: the program sees them in order.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Typist::movePointer(int x, int y) {
    XTestFakeMotionEvent(m_impl->display, -1, x, y, CurrentTime);
    XSync(m_impl->display, False);
}

unsigned long Typist::focusedWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_impl->display, &focus, &revert);
    while (focus != 0 && focus != PointerRoot) {
        if (!m_impl->titleOf(focus).empty()) return focus;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_impl->display, focus, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root) break;
        focus = parent;
    }
    return 0;
}

std::string Typist::focusedWindowTitle() {
    const unsigned long window = focusedWindow();
    return window ? m_impl->titleOf(window) : std::string();
}

bool Typist::windowShown(const std::string& title) { return m_impl->shown(title) != 0; }

bool Typist::giveFocus(const std::string& title) {
    const Window window = m_impl->shown(title);
    if (!window) return false;
    XSetInputFocus(m_impl->display, window, RevertToParent, CurrentTime);
    XSync(m_impl->display, False);
    return true;
}

std::string Typist::describeScreen() {
    Display* d = m_impl->display;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::string text = "focus on \"" + focusedWindowTitle() + "\"; windows bottom to top:";
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return text;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        text += " [\"" + m_impl->titleOf(children[i]) + "\" " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                "+" + std::to_string(a.x) + "+" + std::to_string(a.y) + (a.override_redirect ? " override" : "") + "]";
    }
    if (children) XFree(children);
    return text;
}

}  // namespace parlune::test
