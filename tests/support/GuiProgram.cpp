// Starting our Qt programs on the test display, and seeing and driving the display through
// Xlib and XTest. The typist watches the root window's children (maps and unmaps) and reads
// every event on its connection itself, so a step can tell that a window went away even when
// its program showed it again at once.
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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace parlune::test {

using namespace std::chrono_literals;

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

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

}  // namespace

struct Typist::Impl {
    Display* d = nullptr;
    Window root = 0;
    Atom utf8 = 0, netWmName = 0, netWmWindowType = 0, wmProtocols = 0, netWmPing = 0;
    // A window of our own that takes the focus while a hot key is pressed.
    Window witness = 0;
    long lastPing = 0;
    std::set<long> pingsAnswered;
    std::map<Window, int> unmaps;
    std::vector<unsigned> witnessKeys;

    ~Impl() {
        if (!d) return;
        if (witness) XDestroyWindow(d, witness);
        XCloseDisplay(d);
    }

    // Reads every event that has arrived, keeping what the steps look for.
    void pump() {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == UnmapNotify && event.xunmap.event == root) {
                ++unmaps[event.xunmap.window];
            } else if (event.type == ClientMessage && event.xclient.window == root &&
                       event.xclient.message_type == wmProtocols &&
                       static_cast<Atom>(event.xclient.data.l[0]) == netWmPing) {
                pingsAnswered.insert(event.xclient.data.l[1]);
            } else if (event.type == KeyPress && event.xkey.window == witness) {
                witnessKeys.push_back(event.xkey.keycode);
            }
        }
    }

    std::string property(Window window, Atom name, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(d, window, name, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return text;
    }
    std::string titleOf(Window window) {
        std::string title = property(window, netWmName, utf8);
        if (title.empty()) title = property(window, XA_WM_NAME, XA_STRING);
        return title;
    }
    std::string typeOf(Window window) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string type;
        if (XGetWindowProperty(d, window, netWmWindowType, 0, 1, False, XA_ATOM, &actual, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (format == 32 && count == 1) {
                if (char* name = XGetAtomName(d, static_cast<Atom>(reinterpret_cast<unsigned long*>(data)[0]))) {
                    type = name;
                    XFree(name);
                }
            }
            XFree(data);
        }
        const std::string prefix = "_NET_WM_WINDOW_TYPE_";
        return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : type;
    }
    bool speaksPing(Window window) {
        Atom* protocols = nullptr;
        int count = 0;
        bool found = false;
        if (XGetWMProtocols(d, window, &protocols, &count)) {
            found = std::find(protocols, protocols + count, netWmPing) != protocols + count;
            XFree(protocols);
        }
        return found;
    }
    bool viewable(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
    }
    void fakeKey(KeySym keysym, bool down) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
    }
    // Puts the keyboard and the pointer at rest: a key an earlier client left down (one that
    // ended between a press and its release) would repeat into every window this test
    // types in, and a lock left on would change every letter. Says what it found.
    void rest() {
        std::string found;
        char keys[32];
        XQueryKeymap(d, keys);
        for (int code = 8; code < 256; ++code) {
            if (!(keys[code / 8] & (1 << (code % 8)))) continue;
            const char* name = XKeysymToString(XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0));
            found += " " + (name ? std::string(name) : "key " + std::to_string(code));
            XTestFakeKeyEvent(d, static_cast<unsigned>(code), False, CurrentTime);
        }
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
        for (unsigned button = 1; button <= 5; ++button) {
            if (!(mask & (Button1Mask << (button - 1)))) continue;
            found += " button" + std::to_string(button);
            XTestFakeButtonEvent(d, button, False, CurrentTime);
        }
        XkbStateRec state {};
        if (XkbGetState(d, XkbUseCoreKbd, &state) == Success && state.locked_mods != 0) {
            found += " locks " + std::to_string(state.locked_mods);
            XkbLockModifiers(d, XkbUseCoreKbd, state.locked_mods, 0);
        }
        XSync(d, False);
        if (!found.empty()) std::fprintf(stderr, "The test display had keys left down or locked:%s; released\n", found.c_str());
    }
    void makeWitness() {
        if (witness) return;
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.event_mask = KeyPressMask;
        // Input only and outside the screen: it draws nothing over what the tests read back.
        witness = XCreateWindow(d, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attributes);
        XMapWindow(d, witness);
        XSync(d, False);
    }
};

std::unique_ptr<Typist> Typist::open(const std::string& display) {
    auto impl = std::make_unique<Impl>();
    impl->d = XOpenDisplay(display.c_str());
    if (!impl->d) return nullptr;
    XSetErrorHandler(ignoreXErrors);
    Display* d = impl->d;
    impl->root = DefaultRootWindow(d);
    impl->utf8 = XInternAtom(d, "UTF8_STRING", False);
    impl->netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    impl->netWmWindowType = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    impl->wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
    impl->netWmPing = XInternAtom(d, "_NET_WM_PING", False);
    // Maps and unmaps of every top-level window, and the programs' answers to pings, which
    // they send to the root window for a window manager's structure masks.
    XSelectInput(d, impl->root, SubstructureNotifyMask | StructureNotifyMask);
    impl->rest();
    return std::unique_ptr<Typist>(new Typist(std::move(impl)));
}

Typist::Typist(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Typist::~Typist() = default;

_XDisplay* Typist::connection() const { return m_impl->d; }

std::vector<ShownWindow> Typist::shownWindows() {
    Impl& i = *m_impl;
    std::vector<ShownWindow> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(i.d, i.root, &root, &parent, &children, &count)) return shown;
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes attributes;
        if (children[k] == i.witness || !XGetWindowAttributes(i.d, children[k], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        ShownWindow window;
        window.id = children[k];
        window.title = i.titleOf(children[k]);
        window.x = attributes.x;
        window.y = attributes.y;
        window.width = attributes.width;
        window.height = attributes.height;
        window.overrideRedirect = attributes.override_redirect;
        window.type = i.typeOf(children[k]);
        shown.push_back(std::move(window));
    }
    if (children) XFree(children);
    return shown;
}

unsigned long Typist::shownWindow(const std::string& title, unsigned long other) {
    const std::vector<ShownWindow> shown = shownWindows();
    for (auto window = shown.rbegin(); window != shown.rend(); ++window)
        if (window->title == title && window->id != other) return window->id;
    return 0;
}

unsigned long Typist::waitForWindow(const std::string& title, std::chrono::milliseconds limit,
                                           unsigned long other) {
    unsigned long window = 0;
    waitUntil([&] { return (window = shownWindow(title, other)) != 0; }, limit);
    return window;
}

std::vector<unsigned long> Typist::shownMenus() {
    std::vector<unsigned long> menus;
    for (const ShownWindow& window : shownWindows())
        if (window.overrideRedirect && window.type != "TOOLTIP") menus.push_back(window.id);
    return menus;
}

unsigned long Typist::focusedWindow() {
    Impl& i = *m_impl;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(i.d, &focus, &revert);
    while (focus != None && focus != PointerRoot && focus != i.root) {
        if (!i.titleOf(focus).empty()) return focus;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(i.d, focus, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        focus = parent;
    }
    return 0;
}

std::string Typist::focusedWindowTitle() {
    const unsigned long window = focusedWindow();
    return window ? m_impl->titleOf(window) : std::string();
}

std::string Typist::describeScreen() {
    const unsigned long focus = focusedWindow();
    std::string text = "keyboard focus: " + (focus ? hex(focus) + " \"" + m_impl->titleOf(focus) + "\"" : "none") +
                       "\nshown windows, bottom to top:";
    for (const ShownWindow& w : shownWindows()) {
        text += "\n  " + hex(w.id) + " \"" + w.title + "\" " + std::to_string(w.width) + "x" +
                std::to_string(w.height) + "+" + std::to_string(w.x) + "+" + std::to_string(w.y);
        if (!w.type.empty()) text += " " + w.type;
        if (w.overrideRedirect) text += " override-redirect";
        if (w.id == focus) text += " (focused)";
    }
    return text;
}

bool Typist::caughtUp(unsigned long window, std::chrono::milliseconds limit) {
    Impl& i = *m_impl;
    if (!i.speaksPing(window)) return false;
    const long token = ++i.lastPing;
    XEvent ping {};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = i.wmProtocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(i.netWmPing);
    ping.xclient.data.l[1] = token;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(i.d, window, False, NoEventMask, &ping);
    XSync(i.d, False);
    return waitUntil(
        [&] {
            i.pump();
            return i.pingsAnswered.count(token) != 0;
        },
        limit);
}

bool Typist::activate(unsigned long window) {
    Impl& i = *m_impl;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!waitUntil([&] { return i.viewable(window); }, 5s)) return false;
        XSetInputFocus(i.d, window, RevertToParent, CurrentTime);
        XSync(i.d, False);
        if (!waitUntil([&] { return focusedWindow() == window; }, 2s)) continue;
        // A Qt program hands keys to the window it holds active, which it changes when it
        // handles the focus's arrival: it has once it answers a ping sent after that.
        if (!i.speaksPing(window)) return true;
        if (caughtUp(window) && focusedWindow() == window) return true;
    }
    return false;
}

void Typist::press(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
    Impl& i = *m_impl;
    for (unsigned long key : modifiers) i.fakeKey(key, true);
    i.fakeKey(keysym, true);
    i.fakeKey(keysym, false);
    for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key) i.fakeKey(*key, false);
    XSync(i.d, False);
}

void Typist::type(const std::string& text) {
    Impl& i = *m_impl;
    for (const char c : text) {
        // Printable ASCII characters are their own keysyms.
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(i.d, keysym);
        if (code == 0) continue;
        if (XkbKeycodeToKeysym(i.d, code, 0, 0) == keysym)
            press(keysym);
        else
            press(keysym, {XK_Shift_L});
        // Each key on its own, as a person types: the program sees them in order.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Typist::movePointer(int x, int y) {
    XTestFakeMotionEvent(m_impl->d, -1, x, y, CurrentTime);
    XSync(m_impl->d, False);
}

void Typist::click(unsigned long window, int x, int y, const std::vector<unsigned long>& modifiers) {
    Impl& i = *m_impl;
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(i.d, window, i.root, x, y, &rootX, &rootY, &child);
    for (unsigned long key : modifiers) i.fakeKey(key, true);
    XTestFakeMotionEvent(i.d, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(i.d, 1, True, CurrentTime);
    XTestFakeButtonEvent(i.d, 1, False, CurrentTime);
    for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key) i.fakeKey(*key, false);
    XSync(i.d, False);
}

bool Typist::pressGrabbedKey(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
    Impl& i = *m_impl;
    i.makeWitness();
    if (!waitUntil([&] {
            XSetInputFocus(i.d, i.witness, RevertToPointerRoot, CurrentTime);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(i.d, &focus, &revert);
            return focus == i.witness;
        }, 5s))
        return false;
    i.pump();
    i.witnessKeys.clear();
    press(keysym, modifiers);
    // The server has handled the press (press ends with a round trip): a key that no grab
    // took is already on its way to the witness.
    i.pump();
    const unsigned code = XKeysymToKeycode(i.d, keysym);
    return std::find(i.witnessKeys.begin(), i.witnessKeys.end(), code) == i.witnessKeys.end();
}

unsigned long Typist::menu(unsigned long window, unsigned long menuLetter,
                                  std::initializer_list<unsigned long> items, const std::string& opens) {
    auto closeMenus = [&] {
        for (int k = 0; k < 10 && !shownMenus().empty(); ++k) {
            const std::size_t open = shownMenus().size();
            press(XK_Escape);
            waitUntil([&] { return shownMenus().size() < open; }, 2s);
        }
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A dialog that came late, after an earlier try was given up.
        if (!opens.empty())
            if (const unsigned long dialog = shownWindow(opens)) return dialog;
        closeMenus();
        if (!activate(window)) continue;
        std::size_t menus = shownMenus().size();
        press(menuLetter, {XK_Alt_L});
        bool shown = waitUntil([&] { return shownMenus().size() > menus; }, 5s);
        // Every item but the last opens a submenu.
        for (auto item = items.begin(); shown && item != items.end(); ++item) {
            menus = shownMenus().size();
            press(*item);
            if (item + 1 != items.end()) shown = waitUntil([&] { return shownMenus().size() > menus; }, 5s);
        }
        if (!shown) {
            closeMenus();
            continue;
        }
        if (opens.empty()) {
            if (waitUntil([&] { return shownMenus().empty(); }, 5s)) return 1;
        } else if (const unsigned long dialog = waitForWindow(opens, 10s)) {
            return dialog;
        }
    }
    closeMenus();
    return 0;
}

bool Typist::closeWith(const std::string& title, const std::function<void()>& keys, unsigned long other) {
    Impl& i = *m_impl;
    // The window the keys were last pressed in, and how often it had gone before.
    unsigned long pressed = 0;
    int before = 0;
    auto gone = [&] {
        i.pump();
        return pressed != 0 && i.unmaps[pressed] > before;
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Keys that took effect late are not pressed twice (the program may be showing its
        // next prompt in the same window already).
        if (gone()) return true;
        const unsigned long window = waitForWindow(title, attempt == 0 ? 20s : 5s, other);
        if (!window || !activate(window)) continue;
        i.pump();
        pressed = window;
        before = i.unmaps[window];
        keys();
        if (waitUntil(gone, 5s)) return true;
        // The program has had every key once it answers a ping sent after them; what it
        // does with them is given a little longer before they are pressed again.
        caughtUp(window);
        if (waitUntil(gone, 2s)) return true;
    }
    return gone();
}

bool Typist::answer(const std::string& title, const std::string& text, unsigned long other) {
    return closeWith(
        title,
        [&] {
            if (!text.empty()) {
                press(XK_a, {XK_Control_L});   // over whatever it holds
                type(text);
            }
            press(XK_Return);
        },
        other);
}

bool redoUntil(int tries, std::chrono::milliseconds limit, const std::function<void()>& step,
               const std::function<bool()>& shows) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (shows()) return true;
        step();
        if (waitUntil(shows, limit)) return true;
    }
    return shows();
}

}  // namespace parlune::test
