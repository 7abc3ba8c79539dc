// A window class for a stand-in MainWindow that writes down the command (wParam) of
// each WM_COMMAND sent or posted to its windows, for the test to take.
#pragma once

#include <vector>

#include "win/windows.h"

namespace test {

class CommandHost {
  public:
    // Registers the class for the program's instance; one host records at a time.
    explicit CommandHost(LPCSTR class_name, HBRUSH background = 0);
    ~CommandHost();
    CommandHost(const CommandHost&) = delete;
    CommandHost& operator=(const CommandHost&) = delete;

    // The commands since the last call.
    std::vector<WPARAM> Take();

  private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::vector<WPARAM> commands_;
};

}  // namespace test
