// The help viewer window behind WinHelp, and what tests and the launcher see of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "win/types.h"
#include "win/user.h"

namespace win::help {

inline constexpr char kViewerClass[] = "HelpViewer";

enum class Page { kIndex, kTopic, kSearch, kHistory };

// Shows a page of a help file in the viewer, creating the window when none is up and
// replacing the file it shows. FALSE (and the viewer as it was) when the window cannot
// be made. show is the show command of a WINHELP.EXE started with WinExec: the
// SW_SHOWNORMAL of WinHelp brings the viewer up in front and active, another one is
// applied as it stands (SW_HIDE, an icon, not activated).
BOOL ShowHelp(HelpFile file, const std::string& full_path, Page page, int topic,
              const std::string& search_text, UINT show = SW_SHOWNORMAL);
// Closes the viewer when it is up.
void CloseViewer();
// The full DOS path of the file the viewer shows; empty when it is not up.
std::string ViewerPath();
// The task the viewer runs as when WINHELP.EXE started it (0 when WinHelp did); the
// task ends with the window.
void AdoptTask(HTASK task);

// Makes WinExec("WINHELP.EXE [-k KEY] FILE") start the viewer (the stand-in of the
// layer's tasks). The launcher calls it once at start.
void InstallHelpStandIn();

// What the viewer shows, for tests.
struct ViewerLink {
    std::string text;    // code page 932
    std::string target;  // the id of the topic it opens
    RECT rect;           // client coordinates of its first line; empty when scrolled away
};
struct ViewerState {
    HWND window = 0;
    HWND page_window = 0;  // the page below the buttons, with its scroll bar
    Page page = Page::kIndex;
    std::string topic;  // the id of the topic shown (kTopic)
    std::string search_text;
    int focus = -1;  // the focused link (or the search's chosen keyword)
    std::vector<ViewerLink> links;
    bool can_go_back = false;
    int scroll = 0;
    std::vector<std::string> visited;  // the ids of the topics shown, the last one first
};
std::optional<ViewerState> CurrentViewer();
// The client rectangles of the buttons Contents, Search, Back and History.
RECT ViewerButtonRect(int button);
// The commands of the viewer's menu bar.
inline constexpr UINT kOpenCommand = 200, kExitCommand = 201, kCopyCommand = 210,
                      kDefineBookmarkCommand = 220, kFirstBookmarkCommand = 230,
                      kAboutCommand = 240;
inline constexpr int kMaxBookmarkItems = 9;

// Forgets the viewer without messages (tests, after ResetUser).
void ResetViewer();

}  // namespace win::help
