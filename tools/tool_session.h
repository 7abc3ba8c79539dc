// What every command of mirevo-tool shares: the layer run headless with no screen
// shown, pictures read by the program's own reader from host paths, the reader's
// messages on standard error, and a progress line on a terminal.
#pragma once

#include <string>

#include "win/windows.h"

namespace tool {

inline constexpr int kExitAllDone = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitAllFailed = 2;  // and wrong arguments

// The exit status of a run over count files of which failed failed.
int ExitStatus(int count, int failed);

// The headless layer for one run of the tool; while it lives the program's messages go
// to standard error, each as "IN: message NN: TEXT".
class Session {
  public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

  private:
    struct State;
    State* state_;
};

// One picture as the viewer reads it.
struct Picture {
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;
    BITMAPINFOHEADER header{};
    int colours = 0;   // colour-table entries
    int x = 0, y = 0;  // the CS placement point
    bool cs = false;
    int method = 0;    // of a CS file
    DWORD packed = 0;  // the CS packed size
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

// True when the host path is a file the tool may read; otherwise false after printing
// why, naming it as not being what (a folder, a pipe or a device, or missing): never
// waits on a pipe.
bool IsInputFile(const std::string& host_path, const std::string& what);

// Reads the host file; false after printing why (the reader's message, or a line of
// the tool's own when the file cannot be reached).
bool ReadPicture(const std::string& host_path, Picture* picture);

// A line on standard error, clearing the progress line first.
void PrintError(const std::string& line);
// Takes the progress line off the terminal before other output.
void ClearProgressLine();
// Shows text as the progress line (the caller knows standard error is a terminal).
void ShowProgressLine(const std::string& text);

// "[i/n] NAME" on standard error while many files are done, when it is a terminal.
class Progress {
  public:
    explicit Progress(int count);
    ~Progress();
    void Show(int index, const std::string& name);

  private:
    bool shown_;
    int count_;
};

}  // namespace tool
