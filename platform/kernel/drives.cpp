/*
 * Keeps the table of 26 drive letters, each with a host folder as its root and a current
 * directory, and turns host paths back into DOS paths. The table is one shared object built on
 * first use: State() runs StartDrives, while Raw() gives the table as it stands, for the code that
 * runs during the start. Mount stores real paths with links resolved, so IsInsideRoot can compare
 * prefixes. HostToDosPath picks the deepest mount that holds a path, or takes a letter for its
 * folder, and then names each folder below the root.
 */
#include "platform/kernel/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_directory.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/dos_state.h"
#include "platform/kernel/replace_file.h"

namespace win::dos {

namespace {

struct DriveState {
    bool started = false;
    unsigned long long uses = 0;
    std::array<Drive, 26> drives;
    int current = 2;
    std::string program_directory;
};

DriveState& Raw() {
    static DriveState state;
    return state;
}

std::optional<std::string> RealPath(std::string_view path) {
    char real[PATH_MAX];
    if (!realpath(std::string(path).c_str(), real)) return std::nullopt;
    return std::string(real);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder of an absolute host path.
void MakeHostDirectories(const std::string& path) {
    // For "/a/b" this makes "/a" and then "/a/b". Errors, including those for folders already
    // there, are ignored; MakeDriveC learns from Mount whether the root exists.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

// The DOS names of the folders from root down to a host folder inside it.
std::vector<std::string> DosNamesBelow(const Drive& drive, const std::string& host) {
    std::vector<std::string> names;
    std::string dir = drive.root;
    // The host path must lie inside the root, or the cut falls in the wrong place. For root /data
    // and host /data/a/b the rest is "/a/b", whose empty first piece is skipped below.
    std::string_view rest = std::string_view(host).substr(drive.root.size());
    // Host names are split at "/" only: a backslash is part of a host name.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= rest.size();) {
        std::size_t slash = rest.find('/', at);
        if (slash == std::string_view::npos) slash = rest.size();
        parts.emplace_back(rest.substr(at, slash - at));
        at = slash + 1;
    }
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        std::string dos;
        for (const DosEntry& e : ListDirectory(drive.root, dir, drive.read_only)) {
            if (e.host_name == part) dos = e.dos_name;
        }
        if (dos.empty()) {
            // A name not there (yet) keeps its own spelling.
            std::vector<std::string> forms = DosFormsOfHostName(part);
            dos = UpperDos(forms.empty() ? cp932::FromUtf8(part) : forms.front());
        }
        names.push_back(dos);
        // Follows the host spelling, not the DOS one, because the next ListDirectory call needs a
        // host folder.
        dir += "/" + part;
    }
    return names;
}

// Paths hold at most 144 characters (the program's buffers are 145 bytes).
constexpr std::size_t kLongestDosPath = 144;

// The mount whose root holds the host path, the deepest one when mounts nest.
int DriveHolding(const std::string& host) {
    int best = -1;
    for (int d = 0; d < 26; ++d) {
        const Drive& drive = Raw().drives[d];
        // Of two roots that hold the same path, the longer lies deeper. With C: on /data and D: on
        // /data/games, /data/games/x belongs to D:; with equal roots the lower letter stays.
        if (drive.Mounted() && IsInsideRoot(drive.root, host) &&
            (best < 0 || drive.root.size() > Raw().drives[best].root.size())) {
            best = d;
        }
    }
    return best;
}

void WriteIfMissing(const std::string& path, const char* content) {
    struct stat st;
    // An existing file is left as it is, so what programs wrote to it in earlier sessions survives
    // the start.
    if (stat(path.c_str(), &st) == 0) return;
    ReplaceHostFile(path, content, Replace::kOnlyNew);
}

void MakeDriveC() {
    std::string data = DataHome();
    if (data.empty()) return;
    std::string root = data + "/mirevo";
    MakeHostDirectories(root + "/WINDOWS/SYSTEM");
    MakeHostDirectories(root + "/WINDOWS/TEMP");
    if (!Mount('C', root)) return;
    std::string windows = Raw().drives[2].root + "/WINDOWS/";
    WriteIfMissing(windows + "WIN.INI", "[windows]\r\n");
    // Programs look for the help program before they call WinHelp; the viewer itself
    // runs inside the layer, so the file only has to be there.
    WriteIfMissing(windows + "WINHELP.EXE",
                   "The help viewer runs inside the platform layer; this file stands for it.\r\n");
}

void StartDrives() {
    DriveState& s = Raw();
    // Set before any mounting: Mount and State test this flag, and setting it later would make
    // them call StartDrives again without end.
    s.started = true;
    MakeDriveC();
    s.current = 2;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        std::optional<std::string> real = RealPath(cwd);
        int d = real ? DriveHolding(*real) : -1;
        if (d < 0 && real) {
            char letter = MountNextFree(*real);
            d = letter ? letter - 'A' : -1;
        }
        std::vector<std::string> below;
        if (d >= 0) below = DosNamesBelow(s.drives[d], *real);
        std::size_t length = 3;
        for (const std::string& name : below) length += name.size() + 1;
        // A folder too deep for a DOS path becomes a drive of its own.
        if (d >= 0 && length > kLongestDosPath) {
            // As the root of a new drive, the folder needs no names below it. When no letter is
            // left, d becomes -1 and C: stays current.
            char letter = MountNextFree(*real);
            d = letter ? letter - 'A' : -1;
            below.clear();
        }
        if (d >= 0) {
            s.current = d;
            s.drives[d].directory = below;
        }
    }
    StartEnvironment();
}

DriveState& State() {
    if (!Raw().started) StartDrives();
    return Raw();
}

}  // namespace

bool IsInsideRoot(std::string_view root, std::string_view host_path) {
    // A plain prefix test would put /database inside /data, so the character after the root must
    // be a slash or the end. The root "/" already ends in its slash and is handled apart.
    if (root == "/") return !host_path.empty() && host_path.front() == '/';
    return host_path.substr(0, root.size()) == root &&
           (host_path.size() == root.size() || host_path[root.size()] == '/');
}

// Null for a number outside 0 to 25 and for a letter with no mount. The pointer leads into the
// table itself, so a later Mount, Unmount or ResetDosState changes the drive behind it.
Drive* GetDrive(int drive) {
    if (drive < 0 || drive >= 26) return nullptr;
    Drive& d = State().drives[drive];
    return d.Mounted() ? &d : nullptr;
}

int CurrentDrive() {
    return State().current;
}

void SetCurrentDrive(int drive) {
    if (GetDrive(drive)) State().current = drive;
}

bool Mount(char letter, std::string_view host_dir, bool read_only) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    std::optional<std::string> real = RealPath(host_dir);
    if (!real || !IsDirectory(*real)) return false;
    // The start comes first because it mounts C: itself and would otherwise overwrite a mount the
    // caller had just made there.
    if (!Raw().started) StartDrives();
    Drive& drive = Raw().drives[letter - 'A'];
    drive.root = *real;
    drive.read_only = read_only;
    drive.directory.clear();
    // MountForHostPath sets this to true after its own call; a drive mounted in another way keeps
    // false and so is not given back.
    drive.automatic = false;
    return true;
}

void Unmount(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return;
    State().drives[letter - 'A'] = Drive{};
}

// Starts at D:, so A:, B: and C: are never handed out. Only the first free letter is tried: when
// the folder cannot be mounted there, the result is 0.
char MountNextFree(std::string_view host_dir, bool read_only) {
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        if (!State().drives[letter - 'A'].Mounted()) {
            return Mount(letter, host_dir, read_only) ? letter : 0;
        }
    }
    return 0;
}

void TouchDrive(int drive) {
    if (drive >= 0 && drive < 26) Raw().drives[drive].last_used = ++Raw().uses;
}

namespace {

// A letter for a folder outside every mount: a free one, else the one given back by the
// mount for a host path that was used longest ago and holds nothing open now.
char MountForHostPath(const std::string& folder) {
    char letter = MountNextFree(folder);
    if (!letter) {
        int oldest = -1;
        for (int d = 3; d < 26; ++d) {
            const Drive& drive = State().drives[d];
            // The current drive and drives with open files keep their letters, since the program
            // is still using them.
            if (!drive.Mounted() || !drive.automatic || d == State().current || HasOpenFiles(d)) {
                continue;
            }
            if (oldest < 0 || drive.last_used < State().drives[oldest].last_used) oldest = d;
        }
        if (oldest < 0 || !Mount(static_cast<char>('A' + oldest), folder)) return 0;
        letter = static_cast<char>('A' + oldest);
    }
    // Mount has just cleared the flag, so it must be set afterwards; the touch then makes this
    // letter the most recently used.
    State().drives[letter - 'A'].automatic = true;
    TouchDrive(letter - 'A');
    return letter;
}

}  // namespace

std::optional<MountSpec> ParseMount(std::string_view spec) {
    if (spec.size() < 4 || spec.substr(1, 2) != ":=") return std::nullopt;
    char letter = spec[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    std::string_view dir = spec.substr(3);
    // "d:=/games:ro" gives D, /games and read-only. The size test leaves at least one character
    // for the folder, so ":ro" alone is taken as a folder name.
    bool read_only = dir.size() > 3 && dir.substr(dir.size() - 3) == ":ro";
    if (read_only) dir.remove_suffix(3);
    if (dir.empty()) return std::nullopt;
    MountSpec result{letter, std::string(dir), read_only, {}};
    if (dir.find(',') != std::string_view::npos) {
        while (true) {
            std::size_t comma = dir.find(',');
            std::string_view one = dir.substr(0, comma);
            // An empty item rejects the whole spec, as in "/a,,/b" or "/a,".
            if (one.empty()) return std::nullopt;
            result.disks.emplace_back(one);
            if (comma == std::string_view::npos) break;
            dir.remove_prefix(comma + 1);
        }
    }
    return result;
}

bool Mount(const MountSpec& spec) {
    if (spec.disks.empty()) return Mount(spec.letter, spec.host_dir, spec.read_only);
    std::optional<std::string> whole = RealPath(spec.host_dir);
    // A folder whose own name contains a comma wins over reading the text as a list of disks.
    if (whole && IsDirectory(*whole)) return Mount(spec.letter, spec.host_dir, spec.read_only);
    std::vector<std::string> disks;
    // Each disk is checked before the drive is touched, so one bad folder leaves the earlier mount
    // in place.
    for (const std::string& d : spec.disks) {
        std::optional<std::string> real = RealPath(d);
        if (!real || !IsDirectory(*real)) return false;
        disks.push_back(*real);
    }
    if (!Mount(spec.letter, disks.front(), spec.read_only)) return false;
    Drive& drive = State().drives[spec.letter - 'A'];
    drive.disks = std::move(disks);
    drive.disk = 1;
    return true;
}

bool ChangeDisk(char letter, int disk) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    Drive& drive = State().drives[letter - 'A'];
    if (disk < 1 || disk > static_cast<int>(drive.disks.size())) return false;
    drive.root = drive.disks[static_cast<std::size_t>(disk - 1)];
    drive.disk = disk;
    // The current directory may not exist on the other disk, so the drive returns to its root.
    drive.directory.clear();
    return true;
}

int NextDisk(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    const Drive& drive = State().drives[letter - 'A'];
    if (drive.disks.empty()) return 0;
    // Steps round the set, counting from 1: with three disks, 2 gives 2 % 3 + 1 = 3, and 3 gives
    // 1. The disk itself is not changed.
    return drive.disk % static_cast<int>(drive.disks.size()) + 1;
}

char FirstDiskSetDrive() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!State().drives[letter - 'A'].disks.empty()) return letter;
    }
    return 0;
}

std::vector<std::string> DiskOptions() {
    std::vector<std::string> options;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const Drive& drive = State().drives[letter - 'A'];
        // Mount puts in disk 1, so only a later one needs to be written down, for example "D:2".
        if (!drive.disks.empty() && drive.disk > 1)
            options.push_back(std::string(1, letter) + ":" + std::to_string(drive.disk));
    }
    return options;
}

bool MountProgramDirectory(std::string_view host_dir) {
    if (!Mount('Z', host_dir, true)) return false;
    State().program_directory = "Z:\\";
    return true;
}

std::string ProgramDirectory() {
    return State().program_directory;
}

std::optional<std::string> HostToDosPath(std::string_view host_path) {
    std::string path(host_path);
    if (path.empty()) return std::nullopt;
    // Called only for the start it triggers: DriveHolding reads Raw() and would see no mounts
    // before it.
    State();
    if (path.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
        path = std::string(cwd) + "/" + path;
    }
    // A path that does not exist yet is placed by its folder.
    std::string leaf;
    std::optional<std::string> real = RealPath(path);
    if (!real) {
        // Only the last name may be missing. For a new /data/new.txt the leaf is "new.txt" and
        // real becomes the resolved /data; a missing folder in between gives no path.
        std::size_t slash = path.find_last_of('/');
        leaf = path.substr(slash + 1);
        real = RealPath(slash == 0 ? "/" : path.substr(0, slash));
        if (!real || leaf.empty() || leaf == "." || leaf == "..") return std::nullopt;
    }
    int d = DriveHolding(*real);
    if (d < 0) {
        std::string folder = *real;
        // Only a folder can be mounted, so an existing file is reached through the folder that
        // holds it.
        if (leaf.empty() && !IsDirectory(folder))
            folder = folder.substr(0, folder.find_last_of('/'));
        if (folder.empty()) folder = "/";
        char letter = MountForHostPath(folder);
        if (!letter) return std::nullopt;
        d = letter - 'A';
    } else {
        TouchDrive(d);
    }
    std::string target = leaf.empty() ? *real : (*real == "/" ? "" : *real) + "/" + leaf;
    auto dos_path = [&](int drive) {
        std::vector<std::string> names = DosNamesBelow(State().drives[drive], target);
        std::string dos = std::string(1, static_cast<char>('A' + drive)) + ":\\";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) dos += '\\';
            dos += names[i];
        }
        return dos;
    };
    std::string dos = dos_path(d);
    // A path too long for a DOS path gets its folder on a letter of its own.
    if (dos.size() > kLongestDosPath) {
        std::string folder =
            leaf.empty() && IsDirectory(*real) ? *real : target.substr(0, target.find_last_of('/'));
        if (folder.empty()) folder = "/";
        int own = DriveHolding(folder);
        // A drive whose root already is this folder is used again instead of taking a second
        // letter.
        if (own < 0 || State().drives[own].root != folder) {
            char letter = MountForHostPath(folder);
            if (!letter) return std::nullopt;
            own = letter - 'A';
        }
        dos = dos_path(own);
    }
    return dos;
}

void ResetDosState() {
    ResetOpenFiles();
    ResetSearches();
    ResetEnvironment();
    ForgetFolderNames();
    // Clears started as well, so the next call to State() builds the drives anew.
    Raw() = DriveState{};
}

}  // namespace win::dos
