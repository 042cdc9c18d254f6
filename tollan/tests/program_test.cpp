// Runs the real program on a virtual display and closes its window the way a
// window manager does, with a WM_DELETE_WINDOW message from another client.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "uhf_test/programs.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program under test on `display`, its error output in `error_log`. A
// sanitizer build of the program gets the same leak suppressions as the
// tests; other builds ignore that variable. The locale is one that every
// machine has, as an unknown one makes start-up warn.
uhf_test::ProgramSetup program_setup(const std::string& display, const std::string& error_log) {
    return {.env = {"DISPLAY=" + display, "LC_ALL=C.UTF-8",
                    "LSAN_OPTIONS=suppressions=" TOLLAN_LSAN_SUPPRESSIONS},
            .err_path = error_log};
}

long window_pid(Display* x, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr) XFree(data);
    return pid;
}

std::string window_title(Display* x, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(x, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// A top-level window of the process that the X server shows, or None.
Window viewable_window_of(Display* x, pid_t pid) {
    Window root = DefaultRootWindow(x), parent = None, *children = nullptr, found = None;
    unsigned int count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (window_pid(x, children[i]) == pid &&
            XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

void close_like_a_window_manager(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TollanProgram, ShowsItsWindowAndEndsCleanlyWhenTheWindowIsClosed) {
    std::string why;
    auto server = tollan_test::XvfbServer::start(&why);
    if (!server) GTEST_SKIP() << why;
    std::unique_ptr<Display, decltype(&XCloseDisplay)> x(XOpenDisplay(server->display().c_str()),
                                                         XCloseDisplay);
    ASSERT_NE(x, nullptr);

    char log_path[] = "/tmp/tollan-stderr-XXXXXX";
    int log_fd = mkstemp(log_path);
    ASSERT_GE(log_fd, 0);
    close(log_fd);
    uhf_test::RunningProgram program(TOLLAN_PROGRAM, {},
                                     program_setup(server->display(), log_path));
    ASSERT_GT(program.pid(), 0) << "cannot start " << TOLLAN_PROGRAM;

    Window window = None;
    auto deadline = Clock::now() + 30s;
    while (window == None && program.running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        window = viewable_window_of(x.get(), program.pid());
    }
    std::string errors = file_text(log_path);
    ASSERT_NE(window, None) << "no window on the display; the program said:\n" << errors;
    EXPECT_EQ(window_title(x.get(), window), "Tollan");

    // It stays up on its own: the end below is caused by the close.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(program.running()) << "ended without being closed";

    close_like_a_window_manager(x.get(), window);
    ASSERT_TRUE(program.wait_for_end(30s)) << "still running after its window was closed";
    EXPECT_TRUE(WIFEXITED(program.status())) << "status " << program.status();
    EXPECT_EQ(WEXITSTATUS(program.status()), 0);

    errors = file_text(log_path);
    unlink(log_path);
    EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("WARNING"), std::string::npos) << errors;
}

}  // namespace
