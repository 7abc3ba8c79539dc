#include "app/settings.h"

#include "app/application_state.h"
#include "app/messages.h"
#include "app/wait_cursor.h"

char ProgramIni[kPathBufferSize] = "";
char OwnIni[kPathBufferSize] = "";
char OpenPattern[21] = "*.*";
char DefaultExtension[5] = "";

namespace {

constexpr int kCopyBlock = 256;

// a + b into a path buffer; b alone when the whole would pass the 144 characters of a
// path, so that no path is ever cut in the middle.
void JoinPath(LPSTR path, LPCSTR a, LPCSTR b) {
    LPSTR joined = JoinText(a, b);
    lstrcpy(path, lstrlen(joined) < kPathBufferSize ? joined : b);
}

BOOL HasDirectory(LPCSTR file) {
    return FindChar(file, '\\') >= 0 || FindChar(file, ':') >= 0;
}

// The full DOS path of an INI file as the profile functions find it: a bare name lies
// in the Windows directory.
void FullIniPath(LPCSTR file, LPSTR out) {
    if (!HasDirectory(file)) {
        char windows[kPathBufferSize];
        GetWindowsDirectory(windows, sizeof windows);
        JoinPath(out, JoinText(windows, "\\"), file);
        return;
    }
    OFSTRUCT of;
    if (OpenFile(file, &of, OF_PARSE) == HFILE_ERROR) {
        lstrcpy(out, file);
    } else {
        lstrcpy(out, of.szPathName);
    }
}

BOOL SameFile(LPCSTR a, LPCSTR b) {
    char full_a[kPathBufferSize], full_b[kPathBufferSize];
    FullIniPath(a, full_a);
    FullIniPath(b, full_b);
    return lstrcmpi(full_a, full_b) == 0;
}

// A value of at most 144 characters, the empty text by default.
void ReadValue(LPCSTR section, LPCSTR key, LPSTR value, int size, LPCSTR file) {
    GetPrivateProfileString(section, key, "", value, size, file);
}

short GeometryValue(LPCSTR key, LPCSTR file) {
    char value[kPathBufferSize];
    ReadValue("Kiv DefView", key, value, sizeof value, file);
    if (value[0] == 0) return kGeometryNotSet;
    return static_cast<short>(NumberOf(value));
}

// A failed copy: message 10 for a read error, 11 for a short write; answers 0.
int CopyFailed(HWND owner, BOOL read_error, LPCSTR program_ini, HFILE in, HFILE out) {
    _lclose(in);
    _lclose(out);
    WaitCursor(0);
    if (read_error) {
        ShowMessageArgs(owner, 10, OwnIni, program_ini, 1, MB_ICONEXCLAMATION);
    } else {
        ShowMessageArg(owner, 11, OwnIni, 1, MB_ICONEXCLAMATION);
    }
    return 0;
}

}  // namespace

BOOL IsSettingsFile(LPCSTR file) {
    char keys[kPathBufferSize];
    GetPrivateProfileString("Kiv Directory", nullptr, "NO", keys, sizeof keys, file);
    return lstrcmpi(keys, "NO") != 0;
}

LPSTR ChooseIniFiles(LPCSTR module_name, LPCSTR start_directory) {
    char own_name[kPathBufferSize];
    JoinPath(own_name, module_name, ".ini");
    JoinPath(OwnIni, start_directory, own_name);
    if (IsSettingsFile(OwnIni)) {
        lstrcpy(ProgramIni, OwnIni);
        return ProgramIni;
    }
    OFSTRUCT of;
    if (OpenFile(own_name, &of, OF_EXIST) != HFILE_ERROR) {
        lstrcpy(OwnIni, AnsiLower(of.szPathName));
        lstrcpy(ProgramIni, OwnIni);
        return ProgramIni;
    }
    char shared[kPathBufferSize];
    JoinPath(shared, start_directory, DirectoryIni);
    lstrcpy(ProgramIni, IsSettingsFile(shared) ? shared : DirectoryIni);
    return ProgramIni;
}

void ReadViewSettings(LPCSTR program_ini) {
    char smart[kPathBufferSize];
    ReadValue("Kiv DefView", "SMART", smart, sizeof smart, program_ini);
    ToolBarShown = lstrcmpi(smart, "no") != 0;
    RequestedGeometry.x = GeometryValue("XS", program_ini);
    RequestedGeometry.y = GeometryValue("YS", program_ini);
    RequestedGeometry.width = GeometryValue("XP", program_ini);
    RequestedGeometry.height = GeometryValue("YP", program_ini);
    CurrentGeometry = RequestedGeometry;
}

void ReadDirectorySettings(LPCSTR program_ini) {
    if (CommandLine[0] != 0) return;
    char directory[kPathBufferSize];
    ReadValue("Kiv CurDir", "DEFDIR", directory, sizeof directory, program_ini);
    if (directory[0] == 0) return;
    if (ChangeDirectory(directory) != 0) {
        ChangeDirectory(CurrentDirectory);
        return;
    }
    lstrcpy(CurrentDirectory, directory);
    NormaliseDirectory(CurrentDirectory);
}

void ReadOpenDefaults(LPCSTR program_ini, LPCSTR default_extension, LPCSTR section) {
    SlideShowState = 0;
    // Both buffers are small: a longer extension or "DEFATR" is cut, never overrun.
    lstrcpy(DefaultExtension, AnsiLower(LeftText(default_extension, sizeof DefaultExtension - 1)));
    lstrcpy(OpenPattern, LeftText(JoinText("*", DefaultExtension), sizeof OpenPattern - 1));
    char pattern[sizeof OpenPattern];
    ReadValue(section, "DEFATR", pattern, sizeof pattern, program_ini);
    if (pattern[0] != 0) lstrcpy(OpenPattern, AnsiLower(pattern));
}

int IniWriteCheck(HWND owner, LPCSTR program_ini) {
    if (IsSettingsFile(OwnIni)) return 1;
    // The search of ChooseIniFiles can make both names one file; copying it onto itself
    // would empty it, and writing into it needs no copy.
    if (SameFile(OwnIni, program_ini)) return 1;
    if (ShowMessageArg(owner, 9, OwnIni, 1, MB_ICONQUESTION | MB_YESNO) != IDYES) return 0;
    WaitCursor(1);
    OFSTRUCT of_in, of_out;
    HFILE in = OpenFile(program_ini, &of_in, OF_READ);
    if (in == HFILE_ERROR) {
        WaitCursor(0);
        ShowMessageArgs(owner, 10, OwnIni, program_ini, 1, MB_ICONEXCLAMATION);
        return 0;
    }
    HFILE out = OpenFile(OwnIni, &of_out, OF_CREATE);
    if (out == HFILE_ERROR) {
        _lclose(in);
        WaitCursor(0);
        ShowMessageArg(owner, 11, OwnIni, 1, MB_ICONEXCLAMATION);
        return 0;
    }
    char block[kCopyBlock];
    int count;
    do {
        count = _lread(in, block, sizeof block);
        if (count == HFILE_ERROR) return CopyFailed(owner, TRUE, program_ini, in, out);
        if (count == 0) break;
        if (_lwrite(out, block, count) != count)
            return CopyFailed(owner, FALSE, program_ini, in, out);
    } while (count == kCopyBlock);
    _lclose(in);
    _lclose(out);
    WaitCursor(0);
    return 1;
}

void StartDirectory(LPSTR text) {
    char directory[MAXDIR];
    if (getcurdir(0, directory) != 0) directory[0] = 0;
    char drive[4] = {static_cast<char>('a' + getdisk()), ':', '\\', 0};
    JoinPath(text, drive, directory);
    NormaliseDirectory(text);
}

int ChangeDirectory(LPCSTR text) {
    if (lstrlen(text) >= kPathBufferSize) return 1;
    char path[kPathBufferSize];
    lstrcpy(path, text);
    NormaliseDirectory(path);
    int length = lstrlen(path);
    // A root such as c:\ keeps its backslash; NormaliseDirectory made it the last byte.
    if (length > 3 && path[length - 1] == '\\' &&
        AnsiPrev(path, path + length) == path + length - 1)
        path[length - 1] = 0;
    int remembered = getdisk();
    int drive = path[0] - 'a';
    setdisk(drive);
    if (getdisk() != drive) {
        setdisk(remembered);
        return 1;
    }
    return _chdir(path) == 0 ? 0 : 1;
}
