// A small window program of the tests' own: classes whose procedure writes down what
// it is sent, on a fresh headless desktop with virtual time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "win/windows.h"

namespace testing_user {

// The name of a message, for readable logs.
std::string MessageName(UINT message);

struct Entry {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

class UserTest : public ::testing::Test {
  public:
    // A handler for a window's messages: return a value to answer, nullopt to go on to
    // DefWindowProc.
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  protected:
    UserTest();
    ~UserTest() override;

    // Registers "Rec" (CS_DBLCLKS, white background) and "RecPlain" (no double clicks).
    // Both record every message, then let `Handler` answer; DefWindowProc otherwise.
    HWND Create(const char* title, DWORD style, int x, int y, int w, int h, HWND parent = 0,
                int id = 0, const char* cls = "Rec");

    // The messages of one window (or of all windows with 0) since the last Clear, by
    // name; only the names in `only` when it is given.
    std::vector<std::string> Log(HWND window = 0, const std::vector<UINT>& only = {}) const;
    // As Log, but each entry "name@title".
    std::vector<std::string> LogAll(const std::vector<UINT>& only = {}) const;
    const std::vector<Entry>& Entries() const;
    void Clear();

    void Handle(HWND window, Handler handler);

    win::headless::Session session_;
};

}  // namespace testing_user
