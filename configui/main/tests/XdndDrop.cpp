// The drop source's side of XDND (freedesktop.org's drag-and-drop protocol, version 5):
// XdndEnter with the offered type, XdndPosition until the target's XdndStatus, XdndDrop,
// then the data served through the XdndSelection until XdndFinished.
#include "configui/main/tests/XdndDrop.h"

#include <X11/Xatom.h>

#include <thread>
#include <vector>

namespace parlune::test {

namespace {

using Clock = std::chrono::steady_clock;

// Interned once for each drop; with False the server creates any atom that does not exist yet.
// stamp names a property that is used only to get a server time.
struct Atoms {
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)),
          targets(XInternAtom(d, "TARGETS", False)),
          stamp(XInternAtom(d, "PARLUNE_TEST_TIME", False)) {}
    Atom aware, enter, position, status, leave, drop, finished, selection, copy, uriList, targets, stamp;
};

// Sends a ClientMessage of format 32 carrying five longs. With an empty event mask and no
// propagation, X delivers it to the client that created target.
void sendMessage(Display* display, Window target, Atom type, const long (&data)[5]) {
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Serves a request for the dropped data: the URI list, or the list of what is offered.
void answer(Display* display, const Atoms& atoms, const XSelectionRequestEvent& request, const std::string& uriList) {
    // Answers with SelectionNotify. A request without a property gets its data under the target
    // atom instead. Any other target is refused with property None.
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    const Atom property = request.property != None ? request.property : request.target;
    reply.xselection.property = property;
    if (request.target == atoms.uriList) {
        XChangeProperty(display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
    } else if (request.target == atoms.targets) {
        // TARGETS answers with two atoms: TARGETS itself and text/uri-list.
        const Atom offered[] = {atoms.targets, atoms.uriList};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
    } else {
        reply.xselection.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace

bool dropUriList(Display* display, Window target, int x, int y, const std::string& uriList,
                 std::chrono::milliseconds limit) {
    const Atoms atoms(display);
    const Window root = DefaultRootWindow(display);
    // A 1 x 1 window that is never mapped serves as both the drag source and the selection owner.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    // A server time for the selection and the drop: the time of a change of our own.
    XChangeProperty(display, source, atoms.stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XFlush(display);
    Time now = CurrentTime;
    // One deadline covers the whole exchange, from getting the time to XdndFinished.
    const auto until = Clock::now() + limit;
    // Every event up to the end, the data served whenever the target asks for it.
    auto next = [&](XEvent& event) {
        while (Clock::now() < until) {
            if (XPending(display) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                answer(display, atoms, event.xselectionrequest, uriList);
                continue;
            }
            return true;
        }
        return false;
    };
    XEvent event;
    // If the deadline passes first, now stays CurrentTime and the drop goes on with it.
    while (now == CurrentTime && next(event))
        if (event.type == PropertyNotify && event.xproperty.window == source) now = event.xproperty.time;
    // Ownership is taken before XdndEnter so the target can ask for the data as soon as the drag
    // reaches it.
    XSetSelectionOwner(display, atoms.selection, source, now);

    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, root, x, y, &rootX, &rootY, &child);
    const long version = 5;
    // The version goes in the top byte of l[1]; bit 0 stays clear, so the target reads its types
    // only from l[2] to l[4], which here hold text/uri-list alone.
    sendMessage(display, target, atoms.enter,
                {static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0});
    // Root x goes in the high 16 bits and y in the low: (300, 200) gives 300 << 16 | 200. The
    // message offers the copy action.
    sendMessage(display, target, atoms.position,
                {static_cast<long>(source), 0, (static_cast<long>(rootX) << 16) | rootY, static_cast<long>(now),
                 static_cast<long>(atoms.copy)});
    bool accepted = false, answered = false;
    // Only the first XdndStatus counts; bit 0 of its l[1] tells whether the target accepts.
    while (!answered && next(event)) {
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status) {
            answered = true;
            accepted = (event.xclient.data.l[1] & 1) != 0;
        }
    }
    bool finished = false;
    if (accepted) {
        // The drop carries the same time, and next keeps serving the URI list until XdndFinished
        // arrives.
        sendMessage(display, target, atoms.drop, {static_cast<long>(source), 0, static_cast<long>(now), 0, 0});
        while (!finished && next(event))
            finished = event.type == ClientMessage && event.xclient.message_type == atoms.finished;
    } else {
        // When the target refused, or sent no status before the deadline, the drag is withdrawn.
        sendMessage(display, target, atoms.leave, {static_cast<long>(source), 0, 0, 0, 0});
    }
    XDestroyWindow(display, source);
    XFlush(display);
    // The result is true only when the target both accepted and finished.
    return accepted && finished;
}

}  // namespace parlune::test
