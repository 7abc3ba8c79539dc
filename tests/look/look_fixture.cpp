/*
 * Gives each test the same starting globals, makes its windows on the headless desktop and reads
 * back what they drew. Register comes before any window of the look's classes, and MakeHost before
 * MakeControl, whose controls are children of host_. The destructor destroys a host that is still
 * alive before it resets the look.
 */
#include "tests/look/look_fixture.h"

#include <initializer_list>

namespace look_test {

LookTest::LookTest() {
    ResetLook();
    Instance = win::tasks::ProgramInstance();
    LineHeight = 16;
    CharWidth = 8;
    DisplayMode = 1;
    FileShown = FALSE;
    ToolBarShown = FALSE;
}

LookTest::~LookTest() {
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    ResetLook();
    MainWindow = 0;
}

void LookTest::Register(const std::string& ini) {
    sandbox_.WriteFile(sandbox_.Work() + "/MIREVO.INI", ini);
    lstrcpy(ProgramIni, "D:\\MIREVO.INI");
    // Classes left by an earlier test would make RegisterLookClasses fail, as it does when a first
    // instance registers twice.
    for (LPCSTR name : {kCustomClass, kLogoClass, kBarClass}) UnregisterClass(name, Instance);
    ASSERT_EQ(RegisterLookClasses(Instance, 0), 0);
}

HWND LookTest::MakeHost(int x, int y, int w, int h) {
    // A popup has no frame, so its client area is the size asked for.
    host_ =
        CreateWindow("LookHost", "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, Instance, nullptr);
    MainWindow = host_;
    session_.RunUntilIdle();
    return host_;
}

HWND LookTest::MakeControl(int kind, const char* text, int x, int y, int w, int h, WORD id) {
    HWND c = CreateWindow(kCustomClass, text, WS_CHILD | WS_VISIBLE | static_cast<DWORD>(kind), x,
                          y, w, h, host_, static_cast<HMENU>(id), Instance, nullptr);
    session_.RunUntilIdle();
    return c;
}

RECT LookTest::ClientOnScreen(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    POINT p{0, 0};
    ClientToScreen(window, &p);
    return RECT{p.x, p.y, p.x + r.right, p.y + r.bottom};
}

COLORREF LookTest::ScreenPixel(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    // Read from the screen, not the window's DC, so whatever covers the window counts too.
    return win::gdi::Screen().Pixel(p.x, p.y);
}

POINT LookTest::Centre(HWND window) {
    RECT r = ClientOnScreen(window);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace look_test
