// MainWindow and the view window made as the tests, benchmarks and fuzz targets that
// show pictures without the whole program need them. Header-only, for all three.
#pragma once

#include "support/program_windows.h"
#include "view/view_window.h"
#include "win/windows.h"

namespace test {

// The view's class: SCREENPROC, with the background (0 for none) and the class style.
inline void RegisterViewClass(HBRUSH background = 0, UINT style = 0) {
    WNDCLASS view{};
    view.style = style;
    view.lpfnWndProc = SCREENPROC;
    view.hInstance = Instance;
    view.hbrBackground = background;
    view.lpszClassName = kViewClass;
    RegisterClass(&view);
}

// A class of its own with the procedure, and a visible popup of it at (0, 0).
inline HWND MakeHostWindow(LPCSTR class_name, WindowProcedure procedure, int width, int height,
                           LPCSTR caption = "") {
    WNDCLASS host{};
    host.lpfnWndProc = procedure;
    host.hInstance = Instance;
    host.lpszClassName = class_name;
    RegisterClass(&host);
    return CreateWindow(class_name, caption, WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                        Instance, nullptr);
}

// A view window, child 1 of MainWindow, at the place given.
inline HWND MakeViewWindow(int x, int y, int width, int height) {
    return CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE, x, y, width, height, MainWindow,
                        static_cast<HMENU>(1), Instance, nullptr);
}

}  // namespace test
