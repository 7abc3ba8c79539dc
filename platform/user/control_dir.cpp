// Directory lists over the DOS name space: LB_DIR, DlgDirList and DlgDirSelect.
#include <cstring>
#include <string>

#include "platform/user/controls.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// Turns DOS directory searches into list box strings, and a chosen string back into a path.
// DlgDirList splits its path into folder and pattern, makes that folder the current one, and has
// FillDirectoryList search there by the pattern and send the list LB_ADDSTRING messages.
// DlgDirSelect undoes the brackets that FillDirectoryList puts round folders and drives, so the
// two must agree on the forms "[name]" and "[-c-]". The current drive and folder are shared state:
// once ChangeTo succeeds they stay changed after the call.
std::string Lower(std::string s) {
    AnsiLower(s.data());
    return s;
}

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// The byte just after the last '\' or ':' (stepping by character), 0 when none.
std::size_t NameStart(const std::string& path) {
    std::size_t start = 0;
    // In code page 932 the trail byte of a double-byte character can have the value of '\', so a
    // plain byte search could split a name. "c:\pics\*.bmp" gives 8.
    for (const char* p = path.c_str(); *p; p = AnsiNext(p)) {
        if (*p == '\\' || *p == ':') start = static_cast<std::size_t>(p - path.c_str()) + 1;
    }
    return start;
}

std::string CurrentDirectory() {
    char dir[MAXDIR + 1] = {};
    int drive = getdisk();
    // Drive 0 means the current one. The result has no drive and no leading backslash, so ":\"
    // goes in front; at a root it is empty and leaves "c:\".
    getcurdir(0, dir);
    std::string out;
    out += static_cast<char>('a' + drive);
    out += ":\\";
    out += dir;
    return Lower(out);
}

// True when the folder dir ("" for the current one) is not a drive's root.
bool HasParent(const std::string& dir) {
    find_t found{};
    std::string spec = dir + "*.*";
    // A DOS root has no ".." entry, so finding one proves there is a parent.
    for (UINT e = _dos_findfirst(spec.c_str(), _A_SUBDIR | _A_HIDDEN | _A_SYSTEM, &found); e == 0;
         e = _dos_findnext(&found)) {
        if (std::strcmp(found.name, "..") == 0) return true;
        if (found.name[0] != '.') return false;  // "." and ".." come first
    }
    return false;
}

bool IsDirectory(const std::string& path) {
    find_t found{};
    // The mask adds folders to the plain files rather than leaving files out, so the attribute
    // found must still be tested.
    if (_dos_findfirst(path.c_str(), _A_SUBDIR | _A_HIDDEN | _A_SYSTEM, &found) != 0) return false;
    return (found.attrib & _A_SUBDIR) != 0;
}

// Changes to the drive and folder of dir ("c:\pics\", "a:", "sub\", "" for here). The
// drive stays as it was when the folder does not exist.
bool ChangeTo(const std::string& dir) {
    int old_drive = getdisk();
    std::string rest = dir;
    if (rest.size() >= 2 && rest[1] == ':') {
        int c = static_cast<unsigned char>(rest[0]) | 0x20;
        if (c < 'a' || c > 'z') return false;
        if (!GetDriveType(c - 'a')) return false;
        setdisk(c - 'a');
        // The drive is read back to learn whether the switch took effect.
        if (getdisk() != c - 'a') return false;
        rest = rest.substr(2);
    }
    // A bare "a:" ends here and keeps whatever folder is current on that drive.
    if (rest.empty()) return true;
    // "\" is the root; otherwise the trailing backslash goes.
    if (rest.size() > 1 && rest.back() == '\\') rest.pop_back();
    if (_chdir(rest.c_str()) != 0) {
        setdisk(old_drive);
        return false;
    }
    return true;
}

}  // namespace

// Returns the index the list gave the last string it accepted, or LB_ERR when none was added. With
// DDL_EXCLUSIVE plain files drop out, and DDL_EXCLUSIVE with DDL_DRIVES alone runs no file search.
LRESULT FillDirectoryList(HWND list, UINT attributes, std::string_view pattern) {
    bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    UINT file_bits = attributes & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE);
    bool want_files = !exclusive || file_bits;
    bool want_dirs = (attributes & DDL_DIRECTORY) != 0;
    LRESULT last = LB_ERR;
    auto add = [&](const std::string& text) {
        LRESULT r = SendMessage(list, LB_ADDSTRING, 0, PointerToLParam(text.c_str()));
        if (r >= 0) last = r;
    };
    if (want_files || want_dirs) {
        std::string spec(pattern.empty() ? "*.*" : pattern);
        // The DDL_ bits go to DOS as they are and are later tested against found.attrib, so both
        // sets must keep the same values.
        UINT mask = (want_dirs ? _A_SUBDIR : 0) | (attributes & (DDL_HIDDEN | DDL_SYSTEM));
        find_t found{};
        UINT error = _dos_findfirst(spec.c_str(), mask, &found);
        // Error 3 is "path not found" and ends the call, drives included. Another error, such as
        // no match, just skips the loop, so "[..]" and the drives can still be listed.
        if (error == 3) return LB_ERR;
        // The parent is listed whatever the pattern, as a way up.
        if (want_dirs && HasParent(spec.substr(0, NameStart(spec)))) add("[..]");
        for (; error == 0; error = _dos_findnext(&found)) {
            std::string name = Lower(found.name);
            if (found.attrib & _A_SUBDIR) {
                if (want_dirs && name != "." && name != "..") add("[" + name + "]");
                continue;
            }
            if (!want_files) continue;
            BYTE a = found.attrib;
            if ((a & _A_RDONLY) && !(attributes & DDL_READONLY)) continue;
            if ((a & _A_HIDDEN) && !(attributes & DDL_HIDDEN)) continue;
            if ((a & _A_SYSTEM) && !(attributes & DDL_SYSTEM)) continue;
            // Exclusive: only files that carry one of the asked attributes.
            if (exclusive && !(a & file_bits)) continue;
            add(name);
        }
    }
    if (attributes & DDL_DRIVES) {
        for (int d = 0; d < 26; ++d) {
            if (!GetDriveType(d)) continue;
            add(std::string("[-") + static_cast<char>('a' + d) + "-]");
        }
    }
    return last;
}

}  // namespace win::user

using namespace win::user;

// Splits "c:\pics\*.bmp" into "c:\pics\" and "*.bmp". On failure it returns 0 before the path, the
// list or the static text is touched.
int DlgDirList(HWND dialog, LPSTR path, int list_id, int static_id, UINT attributes) {
    std::string text = path ? path : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    std::size_t start = NameStart(text);
    std::string dir = text.substr(0, start), name = text.substr(start);
    // A plain name of an existing folder is that folder.
    if (!name.empty() && !HasWildcard(name) && name != "." && IsDirectory(text)) {
        dir = text + "\\";
        name.clear();
    } else if (name == "." || name == "..") {
        // ".." becomes "..\"; ChangeTo takes the backslash off again.
        dir = text + "\\";
        name.clear();
    }
    if (name.empty()) name = "*.*";
    if (!ChangeTo(dir)) return 0;
    // The caller gets the pattern without its folder, which is now current. An empty path comes
    // back as "*.*", so the buffer needs room for at least 4 bytes.
    if (path) std::memcpy(path, name.c_str(), name.size() + 1);
    if (list_id) {
        if (HWND list = GetDlgItem(dialog, list_id)) {
            SendMessage(list, LB_RESETCONTENT, 0, 0);
            FillDirectoryList(list, attributes, name);
        }
    }
    if (static_id) SetDlgItemText(dialog, static_id, CurrentDirectory().c_str());
    return TRUE;
}

// TRUE means a folder or drive was chosen, and its text can go straight back to DlgDirList. FALSE
// means a file, or that nothing could be read.
BOOL DlgDirSelect(HWND dialog, LPSTR path, int list_id) {
    HWND list = GetDlgItem(dialog, list_id);
    if (!list || !path) return FALSE;
    auto index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (index < 0) return FALSE;
    auto length = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length < 0) return FALSE;
    // One byte more than the text, since LB_GETTEXT also writes the closing zero; the resize below
    // drops it.
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), PointerToLParam(item.data()));
    item.resize(static_cast<std::size_t>(length));
    std::string out;
    BOOL folder = FALSE;
    if (item.size() >= 5 && item.compare(0, 2, "[-") == 0 &&
        item.compare(item.size() - 2, 2, "-]") == 0) {
        // "[-c-]" becomes "c:". This test stands before the folder test, which the same string
        // would pass too.
        out = item.substr(2, item.size() - 4) + ":";
        folder = TRUE;
    } else if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        out = item.substr(1, item.size() - 2) + "\\";
        folder = TRUE;
    } else {
        out = item;
        if (out.find('.') == std::string::npos) out += ".";
    }
    // The caller's buffer holds 128 bytes; a longer item is cut at a whole character.
    constexpr std::size_t kMax = 127;
    // The loop keeps the last character end at or below 127, so a double-byte character across the
    // limit is dropped whole.
    if (out.size() > kMax) {
        std::size_t keep = 0;
        for (const char* p = out.c_str(); *p;) {
            const char* n = AnsiNext(p);
            if (static_cast<std::size_t>(n - out.c_str()) > kMax) break;
            keep = static_cast<std::size_t>(n - out.c_str());
            p = n;
        }
        out.resize(keep);
    }
    std::memcpy(path, out.c_str(), out.size() + 1);
    return folder;
}
