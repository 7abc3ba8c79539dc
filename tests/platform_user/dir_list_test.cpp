// DlgDirList, DlgDirSelect and LB_DIR over a folder tree made by the test, in the
// program's own Open dialog template.
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/tasks.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/platform_user/dialog_fixture.h"
#include "win/kernel.h"

namespace testing_user {
namespace {

// Builds a small folder tree in a sandbox, then does its checks inside a running modal dialog,
// since the list boxes exist only while DialogBox has not returned. OpenProc stores the dialog
// handle in g_open, and the helpers use it to send list calls and read the results back. The
// current drive and folder are state shared by the steps of a test: each successful List moves
// them, and later relative paths start from there.
constexpr int kEdit = 101, kPath = 102, kFiles = 103, kDirs = 104, kDrives = 105;

// Set on WM_INITDIALOG and not reset afterwards, so it is good only inside the body given to
// WithOpenDialog.
HWND g_open = 0;

BOOL OpenProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    if (message == WM_INITDIALOG) g_open = h;
    if (message == WM_COMMAND && wparam == IDCANCEL) EndDialog(h, IDCANCEL);
    // TRUE for WM_INITDIALOG lets the dialog manager place the focus; FALSE leaves other messages
    // to its default handling.
    return message == WM_INITDIALOG;
}

LRESULT PieceProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(h, message, wparam, lparam);
}

class DirListTest : public DialogTest {
  protected:
    DirListTest() {
        const std::string w = sandbox_.Work();
        for (const char* f :
             {"/pics/a.bmp", "/pics/B.BMP", "/pics/readme", "/pics/ro.bmp", "/pics/sub/c.bmp"}) {
            sandbox_.WriteFile(w + f, "x");
        }
        // A folder whose name fits *.bmp, to tell whether a pattern filters folders as well as
        // files.
        sandbox_.MakeDir(w + "/pics/x.bmp");
        // Without write permission the file counts as read-only, so listings show it only when
        // DDL_READONLY is given.
        chmod((w + "/pics/ro.bmp").c_str(), 0444);
        // The frame pieces of the template belong to the program; a plain stand-in here.
        WNDCLASS wc{};
        wc.lpfnWndProc = PieceProc;
        wc.lpszClassName = "KivCustom";
        // Has to come before DialogBox: a template that names an unregistered control class cannot
        // be created.
        RegisterClass(&wc);
    }
    // Runs the Open dialog; body runs once it is up, then Cancel ends it.
    void WithOpenDialog(std::function<void()> body) {
        // Queued before DialogBox because that call blocks until EndDialog. Capturing by reference
        // works, as body outlives the dialog.
        Steps({[&] {
            body();
            // A failed ASSERT in body returns from body alone, so this key is still sent and the
            // dialog ends.
            session_.Key("escape");
        }});
        EXPECT_EQ(DialogBox(win::tasks::ProgramInstance(), "DLG_OPEN", 0, ToFarProc(OpenProc)),
                  IDCANCEL);
    }
    std::vector<std::string> Items(int list) {
        std::vector<std::string> out;
        int n = static_cast<int>(SendDlgItemMessage(g_open, list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so this must exceed the longest item; a bracketed
            // 8.3 name needs 15 bytes with its terminator.
            char text[64];
            SendDlgItemMessage(g_open, list, LB_GETTEXT, static_cast<WPARAM>(i),
                               PointerToLParam(text));
            out.push_back(text);
        }
        return out;
    }
    std::string Static(int id) {
        char text[145];
        GetDlgItemText(g_open, id, text, sizeof text);
        return text;
    }
    std::string Here() {
        char dir[MAXDIR + 1] = {};
        getcurdir(0, dir);
        // getdisk counts from 0 for A:, so 3 gives 'D'. getcurdir leaves out the drive and the
        // leading backslash, hence ":\\" is added here; at a root the result is "D:\".
        return std::string(1, static_cast<char>('A' + getdisk())) + ":\\" + dir;
    }
    int List(const char* text, std::string* rewritten = nullptr) {
        char path[145];
        // DlgDirList writes the remaining pattern back into its argument, so it gets a writable
        // copy. The text must fit 145 bytes with its terminator.
        std::strcpy(path, text);
        // DDL_EXCLUSIVE keeps ordinary files out, leaving folders only.
        int r = DlgDirList(g_open, path, kDirs, kPath, DDL_EXCLUSIVE | DDL_DIRECTORY);
        if (rewritten) *rewritten = path;
        return r;
    }
    std::string Select(int list, int index, BOOL* folder) {
        // An index of -1 clears the selection, which is how a caller tests the case with no item
        // chosen.
        SendDlgItemMessage(g_open, list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // The preset text shows whether DlgDirSelect wrote anything at all.
        char path[145] = "unchanged";
        *folder = DlgDirSelect(g_open, path, list);
        return path;
    }

    test::KernelSandbox sandbox_;
};

TEST_F(DirListTest, DlgDirListChangesFolderListsFoldersAndRewritesThePath) {
    WithOpenDialog([&] {
        std::string path;
        ASSERT_EQ(getdisk(), 3);  // D:, the start drive
        // Folder and pattern are split: "pics" becomes the current folder and "*.bmp" is what
        // stays in the path.
        EXPECT_EQ(List("pics\\*.bmp", &path), TRUE);
        EXPECT_EQ(path, "*.bmp");
        EXPECT_EQ(Here(), "D:\\PICS");
        EXPECT_EQ(Static(kPath), "d:\\pics");
        // Folders that match the pattern, and the parent.
        EXPECT_EQ(Items(kDirs), (std::vector<std::string>{"[..]", "[x.bmp]"}));

        EXPECT_EQ(List("sub", &path), TRUE);  // a folder's plain name opens it
        EXPECT_EQ(path, "*.*");
        EXPECT_EQ(Static(kPath), "d:\\pics\\sub");
        EXPECT_EQ(Items(kDirs), (std::vector<std::string>{"[..]"}));

        // Back up to pics, now with no pattern given, so "[sub]" appears where "*.bmp" had hidden
        // it.
        EXPECT_EQ(List("..\\", &path), TRUE);
        EXPECT_EQ(Items(kDirs), (std::vector<std::string>{"[..]", "[sub]", "[x.bmp]"}));

        // What does not exist changes nothing.
        EXPECT_EQ(List("nowhere\\", &path), 0);
        EXPECT_EQ(List("q:", &path), 0);
        // A valid drive and pattern do not help when the folder between them is missing.
        EXPECT_EQ(List("d:\\pics\\nowhere\\*.bmp", &path), 0);
        EXPECT_EQ(Here(), "D:\\PICS");
        EXPECT_EQ(getdisk(), 3);
        EXPECT_EQ(Static(kPath), "d:\\pics");

        EXPECT_EQ(List("c:"), TRUE);  // a drive alone: its current folder
        EXPECT_EQ(Static(kPath), "c:\\");
        // The backslash matters: "d:" alone would go back to that drive's current folder, still
        // \PICS.
        EXPECT_EQ(List("d:\\"), TRUE);
        EXPECT_EQ(Static(kPath), "d:\\");
        EXPECT_EQ(Items(kDirs), (std::vector<std::string>{"[pics]"}));  // no parent at a root
    });
}

TEST_F(DirListTest, LbDirListsFilesByAttributeAndTheDrives) {
    WithOpenDialog([&] {
        ASSERT_EQ(List("pics\\"), TRUE);
        auto dir = [&](UINT attributes, const char* pattern) {
            // LB_DIR adds to what is already there, so each listing starts from an empty box.
            SendDlgItemMessage(g_open, kFiles, LB_RESETCONTENT, 0, 0);
            return SendDlgItemMessage(g_open, kFiles, LB_DIR, attributes, PointerToLParam(pattern));
        };
        // DDL_READONLY adds read-only files to the ordinary ones instead of replacing them: three
        // items, so the last index is 2.
        EXPECT_EQ(dir(DDL_READONLY, "*.bmp"), 2);  // the index of the last one added
        EXPECT_EQ(Items(kFiles), (std::vector<std::string>{"a.bmp", "b.bmp", "ro.bmp"}));
        dir(DDL_READWRITE, "*.bmp");
        EXPECT_EQ(Items(kFiles), (std::vector<std::string>{"a.bmp", "b.bmp"}));
        // With DDL_EXCLUSIVE the attribute becomes a filter, and only the read-only file remains.
        dir(DDL_READONLY | DDL_EXCLUSIVE, "*.*");
        EXPECT_EQ(Items(kFiles), (std::vector<std::string>{"ro.bmp"}));
        // Folders join the ordinary files; ro.bmp is absent because DDL_READONLY is not set.
        dir(DDL_DIRECTORY, "*.*");
        EXPECT_EQ(Items(kFiles), (std::vector<std::string>{"[..]", "[sub]", "[x.bmp]", "a.bmp",
                                                           "b.bmp", "readme"}));
        EXPECT_EQ(dir(DDL_READWRITE, "nowhere\\*.*"), LB_ERR);
        SendDlgItemMessage(g_open, kDrives, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE,
                           PointerToLParam("*.*"));
        std::vector<std::string> drives = Items(kDrives);
        // Further drives are allowed, so only the first two are compared; the check also guards
        // the indexing below.
        ASSERT_GE(drives.size(), 2u);
        EXPECT_EQ(drives[0], "[-c-]");
        EXPECT_EQ(drives[1], "[-d-]");
    });
}

TEST_F(DirListTest, DlgDirSelectTurnsItemsIntoPathParts) {
    WithOpenDialog([&] {
        ASSERT_EQ(List("pics\\"), TRUE);
        SendDlgItemMessage(g_open, kFiles, LB_DIR, DDL_DIRECTORY | DDL_DRIVES,
                           PointerToLParam("*.*"));
        // [-c-] [-d-] [..] [sub] [x.bmp] a.bmp b.bmp readme
        struct Case {
            int index;
            // A folder gets a trailing backslash and a drive loses its brackets and dashes, so
            // either can be put before a pattern. "readme" gains a dot, which marks it as a file,
            // since a plain name may open a folder.
            const char* path;
            BOOL folder;
        } cases[] = {{0, "c:", TRUE},      {2, "..\\", TRUE},   {3, "sub\\", TRUE},
                     {4, "x.bmp\\", TRUE}, {5, "a.bmp", FALSE}, {7, "readme.", FALSE}};
        auto items = Items(kFiles);
        // Two drives, three folders and three files; ro.bmp is left out. The indexes in the table
        // depend on exactly this list.
        ASSERT_EQ(items.size(), 8u) << items[0];
        for (const Case& c : cases) {
            BOOL folder = 2;
            EXPECT_EQ(Select(kFiles, c.index, &folder), c.path) << c.index;
            EXPECT_EQ(folder, c.folder) << c.index;
        }
        BOOL folder = 2;
        EXPECT_EQ(Select(kFiles, -1, &folder), "unchanged");  // nothing selected
        EXPECT_EQ(folder, FALSE);
        SetDlgItemText(g_open, kEdit, "typed");
    });
}

}  // namespace
}  // namespace testing_user
