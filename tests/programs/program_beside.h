// Test programs that run the program itself beside a hidden top-level window of another
// program, whose class name and procedure stand for that program; the rest is here.
#pragma once

#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "win/entry.h"
#include "win/windows.h"

namespace test::beside {

inline LPCSTR& ClassName() {
    static LPCSTR name = nullptr;
    return name;
}
inline WindowProcedure& Procedure() {
    static WindowProcedure procedure = nullptr;
    return procedure;
}

inline int BesideMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure();
    wc.hInstance = instance;
    wc.lpszClassName = ClassName();
    RegisterClass(&wc);
    CreateWindow(ClassName(), "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

// The body of main: the headless run of the program with the window of class_name.
inline int RunBeside(int argc, char** argv, LPCSTR class_name, WindowProcedure procedure) {
    ClassName() = class_name;
    Procedure() = procedure;
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), BesideMain);
}

}  // namespace test::beside
