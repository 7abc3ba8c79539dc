// A whole installation from a read-only set of two disks, as an installer of the time
// did it: a set-up script copies the installer into TEMP and hands over to it; the
// installer makes its folder from Install.inf, copies from disk 1, asks for disk 2 until
// CHK_VOLID finds it, names itself in WIN.INI's run= line, saves its label and restarts
// the session; started again, it goes on after the label, finishes, and the program's end
// cleans TEMP. And a copy that fails half-way (a full disk) keeps the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

namespace fs = std::filesystem;

void SetTime(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    std::time_t t = std::mktime(&when);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

constexpr char kSetup[] =
    "Set-up: the installer into TEMP, then on to it.\r\n"
    "Bac Data\r\n"
    "COPY_FILE [WINDOWS] A:\\INSTALL.BAC TEMP\\INSTALL.BAC\r\n"
    "COPY_FILE [WINDOWS] A:\\INSTALL.INF TEMP\\INSTALL.INF\r\n"
    "COPY_FILE [WINDOWS] A:\\MIREVO.EXE TEMP\\MIREVO.EXE\r\n"
    "COPY_FILE [WINDOWS] A:\\BARNEX.EXE TEMP\\BARNEX.EXE\r\n"
    "SET_CURDIR C:\\WINDOWS\\TEMP\r\n"
    "LOAD_BAC INSTALL.BAC\r\n";

constexpr char kInstall[] =
    "Bac Data\r\n"
    "MAKE_DIR C:\\MIREVO\r\n"
    "SET_CURDIR [INF] INSTALL.INF\r\n"
    "IF_IDCANCEL END\r\n"
    "COPY_FILE x A:\\PROG1.DAT PROG1.DAT\r\n"
    "IF_IDCANCEL END\r\n"
    "DO\r\n"
    "  CHK_VOLID A:\\DISK2.ID DISK2\r\n"
    "  IF_IDOK EXIT_DO\r\n"
    "  MSG_BOX BEEP_OFF IDOKCANCEL Setup \"Please insert disk 2\"\r\n"
    "  IF_IDCANCEL END\r\n"
    "LOOP\r\n"
    "COPY_FILE x A:\\PROG2.DAT PROG2.DAT\r\n"
    "IF_IDCANCEL END\r\n"
    "REWRITE_INI WIN.INI windows run \"C:\\WINDOWS\\TEMP\\MIREVO.EXE "
    "C:\\WINDOWS\\TEMP\\INSTALL.BAC\"\r\n"
    "SAVE_LABEL @RESTARTED\r\n"
    "RST_WIN\r\n"
    "@RESTARTED\r\n"
    "REWRITE_INI WIN.INI windows run \"\"\r\n"
    "SET_INI Installed yes\r\n"
    "SET_BMPCAPTION Installed\r\n"
    "END\r\n";

// The lines of the trace that are not script steps.
std::vector<std::string> Events(const std::vector<std::string>& trace) {
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
        if (line.rfind("step ", 0) != 0) lines.push_back(line);
    }
    return lines;
}

TEST(Installation, FromTwoReadOnlyDisksAcrossARestart) {
    test::ProgramRun run;
    run.Write("disk1/SETUP.BAC", kSetup);
    run.Write("disk1/INSTALL.BAC", kInstall);
    run.Write("disk1/INSTALL.INF", "c:\\mirevo\r\n");
    run.Write("disk1/DISK1.ID", "DISK1\r\n");
    run.Write("disk1/MIREVO.EXE", "program");
    run.Write("disk1/BARNEX.EXE", "companion");
    run.Write("disk1/PROG1.DAT", std::string(100000, '1'));
    run.Write("disk2/DISK2.ID", "DISK2\r\n");
    run.Write("disk2/PROG2.DAT", "two");
    SetTime(run.Dir() / "disk1/PROG1.DAT", 1995, 3, 4, 5, 6, 8);
    SetTime(run.Dir() / "disk2/PROG2.DAT", 1996, 7, 8, 9, 10, 12);
    std::string events =
        "wait 500\n"
        "disk A: 2\n"
        "answer ok\n"
        "wait 2000\n";
    ASSERT_EQ(run.Run(events, "--mount A:=disk1,disk2:ro disk1/SETUP.BAC"), 0)
        << run.Read("stderr.txt");

    std::vector<std::string> want = {
        "caption class=\"Mirevo\" text=\"Mirevista\"",
        "caption class=\"Mirevo\" text=\"アニメーション制御\"",
        "box caption=\"Setup\" text=\"Please insert disk 2\" style=0x0021 answer=1",
        "restart",
        "caption class=\"Mirevo\" text=\"Mirevista\"",
        "caption class=\"Mirevo\" text=\"アニメーション制御\"",
        "caption class=\"Mirevo\" text=\"Installed\"",
        "exit 0",
    };
    std::vector<std::string> seen = Events(run.Trace());
    // The disk is changed while the box asks for it.
    auto disk = std::find(seen.begin(), seen.end(), "disk A: 2");
    ASSERT_NE(disk, seen.end()) << testing::PrintToString(seen);
    seen.erase(disk);
    EXPECT_EQ(seen, want);

    fs::path c = run.Dir() / "data/mirevo";
    EXPECT_EQ(run.Read("data/mirevo/MIREVO/PROG1.DAT"), std::string(100000, '1'));
    EXPECT_EQ(run.Read("data/mirevo/MIREVO/PROG2.DAT"), "two");
    EXPECT_EQ(fs::last_write_time(c / "MIREVO/PROG1.DAT"),
              fs::last_write_time(run.Dir() / "disk1/PROG1.DAT"));
    EXPECT_EQ(fs::last_write_time(c / "MIREVO/PROG2.DAT"),
              fs::last_write_time(run.Dir() / "disk2/PROG2.DAT"));
    std::string win_ini = run.Read("data/mirevo/WINDOWS/WIN.INI");
    EXPECT_NE(win_ini.find("run=\r\n"), std::string::npos) << win_ini;
    EXPECT_EQ(win_ini.find("INSTALL.BAC"), std::string::npos) << win_ini;
    // The save file beside the installer, by whatever case the loader gave its name.
    std::string saved;
    for (const auto& entry : fs::directory_iterator(c / "WINDOWS/TEMP")) {
        std::string name = entry.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name == "INSTALL.INI")
            saved = run.Read("data/mirevo/WINDOWS/TEMP/" + entry.path().filename().string());
    }
    EXPECT_NE(saved.find("Label=@RESTARTED"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Installed=yes"), std::string::npos) << saved;
    // The program's end took the installer's files out of TEMP.
    for (const char* name : {"MIREVO.EXE", "BARNEX.EXE", "INSTALL.BAC", "INSTALL.INF"}) {
        EXPECT_FALSE(fs::exists(c / "WINDOWS/TEMP" / name)) << name;
    }
    // The disks were not written.
    EXPECT_EQ(std::distance(fs::directory_iterator(run.Dir() / "disk1"), fs::directory_iterator()),
              7);
}

TEST(Installation, ACopyCutShortByAFullDiskKeepsTheOldFile) {
    test::ProgramRun run;
    run.Write("NEW.DAT", std::string(65536, 'n'));
    run.Write("dest/OLD.DAT", "the old file");
    SetTime(run.Dir() / "dest/OLD.DAT", 1990, 1, 1, 0, 0, 0);
    run.Write("COPY.BAC",
              "Bac Data\r\nCOPY_FILE x NEW.DAT DEST\\OLD.DAT\r\nIF_IDCANCEL THEN\r\n"
              "SET_BMPCAPTION failed\r\nEND_IF\r\n");
    // Files of the run may grow to 16 KB (ulimit counts 512-byte blocks in sh).
    run.SetPrefix("ulimit -f 32 &&");
    ASSERT_EQ(run.Run("", "COPY.BAC"), 0) << run.Read("stderr.txt");
    std::vector<std::string> seen = Events(run.Trace());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "caption class=\"Mirevo\" text=\"failed\""),
              seen.end())
        << testing::PrintToString(seen);
    EXPECT_EQ(run.Read("dest/OLD.DAT"), "the old file");
    // Nothing of the half-made copy is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(run.Dir() / "dest"), fs::directory_iterator()),
              1);
}

}  // namespace

namespace {

// Names that would lead out of the drives are files that do not exist: a source there
// copies nothing (IDOK, as for any missing source), a destination there fails, and
// nothing outside is read, made or deleted.
TEST(Installation, NamesLeadingOutOfTheDrivesAreMissingFiles) {
    test::ProgramRun run;
    fs::path outside = run.Dir().parent_path() / (run.Dir().filename().string() + "-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "SECRET.TXT") << "secret";
    fs::create_symlink(outside, run.Dir() / "out");
    run.Write("NEW.TXT", "new");
    run.Write("RUN.BAC",
              "Bac Data\r\n"
              "COPY_FILE x OUT\\SECRET.TXT GOT.TXT\r\n"
              "IF_IDCANCEL END\r\n"
              "COPY_FILE x NEW.TXT OUT\\PUT.TXT\r\n"
              "IF_IDOK END\r\n"
              "DLT_FILE x OUT\\SECRET.TXT\r\n"
              "IF_IDOK END\r\n"
              "CHK_VOLID OUT\\SECRET.TXT secret\r\n"
              "IF_IDOK END\r\n"
              "COPY_FILE x ..\\..\\..\\NEW.TXT UP.TXT\r\n"
              "IF_IDCANCEL END\r\n"
              "COPY_FILE x " +
                  (outside / "SECRET.TXT").string() +
                  " GOT2.TXT\r\n"
                  "IF_IDCANCEL END\r\n"
                  "SET_BMPCAPTION done\r\n");
    ASSERT_EQ(run.Run("", "RUN.BAC"), 0) << run.Read("stderr.txt");
    std::vector<std::string> seen = Events(run.Trace());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "caption class=\"Mirevo\" text=\"done\""),
              seen.end())
        << testing::PrintToString(run.Trace());
    EXPECT_FALSE(fs::exists(run.Dir() / "GOT.TXT"));
    EXPECT_FALSE(fs::exists(run.Dir() / "GOT2.TXT"));
    EXPECT_FALSE(fs::exists(outside / "PUT.TXT"));
    EXPECT_TRUE(fs::exists(outside / "SECRET.TXT"));
    // ".." stops at the drive's root: the copy stays inside.
    EXPECT_EQ(run.Read("UP.TXT"), "new");
    fs::remove_all(outside);
}

}  // namespace
