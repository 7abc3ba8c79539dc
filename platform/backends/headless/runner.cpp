/*
 * Runs a program without a window and turns what happened into an exit status. The arguments
 * become options, then mounted drives, an events list and a trace file; only after that does the
 * program's entry point run. While it waits for input, the session calls back into the event
 * player, which feeds it one small step per call. The run ends when the program returns, when the
 * events are used up, when an event fails, or when a requested restart replaces the process. The
 * parsing and drive helpers outside the unnamed namespace work without a headless session.
 */
#include "platform/backends/headless/runner.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/backends/headless/events.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/headless/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/session_settings.h"
#include "platform/kernel/tasks.h"
#include "platform/shell/drop.h"
#include "win/windows.h"

namespace win::headless {

bool ParseScreenSize(const std::string& s, int* w, int* h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there only to catch trailing text: "800x600" converts three items,
    // "800x600p" four and "800x" two, so a count of exactly three means the whole text matched.
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) {
        return false;
    }
    // The range is checked before anything is stored, so the caller's width and height stay as
    // they were on every failure.
    if (a < 160 || b < 120 || a > 8192 || b > 8192) return false;
    *w = a;
    *h = b;
    return true;
}

std::optional<std::pair<char, int>> ParseDisk(const std::string& text) {
    char letter = 0, extra = 0;
    int disk = 0;
    // As with the screen size, the extra character makes "b:2x" fail, while "b:2" gives ('B', 2).
    // Only the lower bound is checked here; whether the drive has that disk shows later, in
    // PrepareDrives.
    if (std::sscanf(text.c_str(), "%c:%d%c", &letter, &disk, &extra) != 2 || disk < 1 ||
        !std::isalpha(static_cast<unsigned char>(letter))) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))),
                          disk);
}

std::vector<std::string> RestartArguments(const std::vector<std::string>& kept,
                                          const tasks::RestartPrograms& plan) {
    std::vector<std::string> args = kept;
    args.push_back("--dos-command-line");
    args.push_back(plan.command_line);
    for (const std::string& other : plan.others) {
        args.push_back("--start");
        args.push_back(other);
    }
    // The disks come from the drives' present state and not from the options the session began
    // with, so a disk changed during the run is still in its drive after the restart. This is why
    // --disk must not be among the kept options too.
    for (const std::string& disk : dos::DiskOptions()) {
        args.push_back("--disk");
        args.push_back(disk);
    }
    return args;
}

void ExecAgain(const std::vector<std::string>& args) {
    std::vector<std::string> words{"mirevo"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must be complete before this loop and
    // must not change until execv has been called.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // execv replaces the process image and drops whatever stdio still holds in its buffers, so
    // both streams are written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    // /proc/self/exe is the running binary itself, so neither the search path nor the working
    // directory matters. There is no result to check: if execv returns at all, it has failed, and
    // the caller goes on from there.
    execv("/proc/self/exe", argv.data());
}

bool IsProgramSwitch(const std::string& arg) {
    return strcasecmp(arg.c_str(), "/show-min") == 0 || strcasecmp(arg.c_str(), "/show-hide") == 0;
}

std::string ProgramCommandLine(const std::vector<std::string>& args) {
    // Only the program's switches stay as they are: a host path may begin with "/" too.
    std::string line;
    // Only the first argument can be a host path. The later ones are just converted to code page
    // 932 and joined with single spaces.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        if (i == 0 && !args[0].empty() && !IsProgramSwitch(args[0])) {
            auto dos = dos::HostToDosPath(args[0]);
            // A path for which HostToDosPath gives nothing is passed on as it was typed, in code
            // page 932.
            line += dos ? *dos : cp932::FromUtf8(args[0]);
            // A folder ends in "\": the program takes it as the folder and no file, and
            // opens the Open dialog there.
            std::error_code ec;
            // With the error_code overload, a path that cannot be examined counts as no folder
            // instead of throwing.
            if (dos && std::filesystem::is_directory(args[0], ec) && line.back() != '\\') {
                line += '\\';
            }
        } else {
            line += cp932::FromUtf8(args[i]);
        }
    }
    return line;
}

// Besides storing the value, this tells the caller what to do at a restart: kTaken means the
// option is to be repeated as given, kRestarted that RestartArguments will write it anew. Repeated
// --mount, --disk and --start options add up, while the last --dos-command-line wins.
SessionOption TakeSessionOption(const std::string& name, const std::string& value,
                                SessionStart* start, std::string* error) {
    if (name == "mount") {
        auto spec = dos::ParseMount(value);
        if (!spec) {
            *error = "--mount takes X:=DIR or X:=DIR:ro, not \"" + value + "\"";
            return SessionOption::kMalformed;
        }
        start->mounts.push_back(*spec);
        return SessionOption::kTaken;
    }
    if (name == "dos-command-line") {
        start->dos_command_line = value;
    } else if (name == "start") {
        start->start.push_back(value);
    } else if (name == "disk") {
        auto disk = ParseDisk(value);
        if (!disk) {
            *error = "--disk takes X:N, not \"" + value + "\"";
            return SessionOption::kMalformed;
        }
        start->disks.push_back(*disk);
    } else {
        return SessionOption::kOther;
    }
    return SessionOption::kRestarted;
}

// The folders are mounted before the disks are chosen, because a disk number refers to the set
// mounted on its drive. The first failure ends the work, and drives mounted up to then stay
// mounted.
bool PrepareDrives(const SessionStart& start) {
    for (const dos::MountSpec& m : start.mounts) {
        if (!dos::Mount(m)) {
            std::fprintf(stderr, "mirevo: cannot mount %s as %c:\n", m.host_dir.c_str(), m.letter);
            return false;
        }
    }
    for (const auto& [letter, disk] : start.disks) {
        if (!dos::ChangeDisk(letter, disk)) {
            std::fprintf(stderr, "mirevo: drive %c: has no disk %d\n", letter, disk);
            return false;
        }
    }
    return true;
}

// A DOS command line handed over by a restart replaces the one built from the arguments entirely.
// The results of WinExec are not looked at, so another program that does not start does not keep
// the session from starting.
std::string StartPrograms(const SessionStart& start, const std::vector<std::string>& args) {
    std::string command_line =
        start.dos_command_line ? *start.dos_command_line : ProgramCommandLine(args);
    for (const std::string& other : start.start) WinExec(other.c_str(), SW_SHOWNORMAL);
    return command_line;
}

namespace {

// The last field says which kinds of run accept the option; ParseProgramOptions tests it as a bit
// mask. The third is null for an option without a value, and ParseOptions relies on that when it
// keeps options for a restart. A new headless option needs its own branch in ParseOptions as well,
// or it is accepted and kept without any effect.
constexpr command_line::Option kProgramOptions[] = {
    {"headless", 0, nullptr, "no window: virtual time, the input from --events",
     kWindowRun | kHeadlessRun},
    {"screen", 0, "WxH", "the screen's size, 160x120 to 8192x8192 (1024x768)",
     kWindowRun | kHeadlessRun},
    {"scale", 0, "N", "each pixel as N x N, 1 to 16 (the most that fits)", kWindowRun},
    {"fullscreen", 0, nullptr, "fill the display (Alt+Enter switches)", kWindowRun},
    {"mount", 0, "X:=DIR[,DIR...][:ro]",
     "the folder DIR (a set of disks: DIR,DIR,...) as X: (:ro read-only)",
     kWindowRun | kHeadlessRun},
    {"disk", 0, "X:N", "start with disk N of the set on drive X:", kWindowRun | kHeadlessRun},
    {"trace", 0, "FILE", "write what the program shows and asks to FILE",
     kWindowRun | kHeadlessRun},
    {"seed", 0, "N", "fix the program's random numbers (0 to 65535)", kHeadlessRun},
    {"events", 0, "FILE", "play the input in FILE (docs/windows.md), then end", kHeadlessRun},
    {"screenshot", 0, "FILE", "write the screen at the end as PNG to FILE", kHeadlessRun},
    {"help", 'h', nullptr, "show this help and end", kWindowRun | kHeadlessRun},
    {"version", 0, nullptr, "show the version and end", kWindowRun | kHeadlessRun},
    // What a restarted session is started with (ExitWindows(EW_RESTARTWINDOWS)).
    {"resume-at", 0, "EVENT:TIME", nullptr, kHeadlessRun},
    {"dos-command-line", 0, "LINE", nullptr, kWindowRun | kHeadlessRun},
    {"start", 0, "LINE", nullptr, kWindowRun | kHeadlessRun},
};

struct Options {
    int width = gdi::kDefaultScreenWidth;
    int height = gdi::kDefaultScreenHeight;
    std::optional<UINT> seed;
    SessionStart session;
    std::string events_file;
    std::string trace_file;
    std::string screenshot_file;
    std::vector<std::string> program_args;
    // The options again, as a restart passes them on.
    std::vector<std::string> kept;
    // After a restart: where the events go on, and the clock.
    std::optional<std::size_t> resume_event;
    // Read only when resume_event is set.
    std::uint64_t resume_time = 0;
};

// Fills the options and at the same time builds kept, the list a restarted process gets. Given
// "--screen 800x600 --disk B:2", kept holds "--screen" and "800x600"; the disk is left out because
// RestartArguments supplies it. On failure *o may be partly filled.
bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    std::optional<command_line::Parsed> parsed = ParseProgramOptions(args, kHeadlessRun, error);
    if (!parsed) return false;
    for (const command_line::Given& g : parsed->options) {
        const std::string name = g.option->name;
        const std::string& v = g.value;
        SessionOption taken = TakeSessionOption(name, v, &o->session, error);
        if (taken == SessionOption::kMalformed) return false;
        if (taken == SessionOption::kRestarted) continue;
        // A --mount comes back as kTaken, so it skips this block and goes straight to the kept
        // list below.
        if (taken == SessionOption::kOther) {
            if (name == "screen") {
                if (!ParseScreenSize(v, &o->width, &o->height)) {
                    *error =
                        "--screen takes WIDTHxHEIGHT (160x120 to 8192x8192), not \"" + v + "\"";
                    return false;
                }
            } else if (name == "seed") {
                char* end = nullptr;
                unsigned long n = std::strtoul(v.c_str(), &end, 10);
                // strtoul alone is too lenient: it takes empty text as 0, stops quietly at the "x"
                // of "12x", and wraps a negative number round, which could land in the range
                // again. A number too large for it becomes the largest unsigned long and fails the
                // limit.
                if (v.empty() || *end || n > 0xFFFF || v[0] == '-') {
                    *error = "--seed takes a number from 0 to 65535, not \"" + v + "\"";
                    return false;
                }
                o->seed = static_cast<UINT>(n);
            } else if (name == "events") {
                o->events_file = v;
            } else if (name == "trace") {
                o->trace_file = v;
            } else if (name == "screenshot") {
                o->screenshot_file = v;
            } else if (name == "resume-at") {
                unsigned long long event = 0, time = 0;
                if (std::sscanf(v.c_str(), "%llu:%llu", &event, &time) != 2) {
                    *error = "--resume-at takes EVENT:TIME";
                    return false;
                }
                o->resume_event = static_cast<std::size_t>(event);
                o->resume_time = time;
                // Not kept: each restart appends its own --resume-at with the position and time
                // reached by then.
                continue;
            }
        }
        // RunHeadless puts --headless at the front of the new arguments itself.
        if (name == "headless") continue;
        o->kept.push_back("--" + name);
        if (g.option->value) o->kept.push_back(v);
    }
    o->program_args = std::move(parsed->operands);
    return true;
}

// Plays the events one step at a time, each when the program waits for input.
class EventPlayer {
  public:
    // The session and the trace are held by reference and must outlive the player. The watcher may
    // be null; name only prefixes the messages about failed events.
    EventPlayer(Session& session, Trace& trace, std::vector<Event> events, std::string name,
                std::function<void()> at_end, RunWatcher* watcher)
        : session_(session),
          trace_(trace),
          events_(std::move(events)),
          name_(std::move(name)),
          at_end_(std::move(at_end)),
          watcher_(watcher) {}

    // Does one piece of work per call: the next queued step, or, with the queue empty, the first
    // step of the next event. True means the program was given something; false means there is
    // nothing more to give, because a step failed or the events ended.
    bool Step() {
        if (failed_) return false;
        if (!steps_.empty()) {
            auto step = std::move(steps_.front());
            // The step leaves the queue before it runs, so should it lead back into Step, the
            // following one is played and not the same one again.
            steps_.pop_front();
            if (!step()) {
                // A failure is final: every later call returns false at the top, and the remaining
                // steps and events are not played.
                failed_ = true;
                trace_.Stop();
                return false;
            }
            return true;
        }
        if (next_ >= events_.size()) {
            // A watcher can prolong the run here. Nothing advances in the player meanwhile, so the
            // next call with an empty queue asks it again, until it answers false.
            if (watcher_ && watcher_->AfterEvents(session_)) return true;
            // This line has to come before Stop, since a stopped trace drops what it is given.
            trace_.Line("running");
            trace_.Stop();
            stopped_ = true;
            at_end_();
            return false;
        }
        Expand(events_[next_++]);
        // This goes only one level deep, because every kind of event queues at least one step. A
        // kind that queued none would fall through to the next event at once.
        return Step();
    }

    bool stopped() const { return stopped_; }
    bool failed() const { return failed_; }
    // The next event to expand; a restart goes on from there.
    std::size_t Next() const { return next_; }
    // The limit covers a position beyond the end of the list: then no event is left to play, and
    // Step goes straight to the end of the run.
    void SkipTo(std::size_t next) { next_ = std::min(next, events_.size()); }

  private:
    // Only prints the place and the reason. What fails the run is the false that the step returns
    // afterwards.
    void Fail(const Event& e, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s\n", name_.c_str(), e.line, message.c_str());
    }

    // Like Button, this queues the input and does not perform it, so the program gets to handle
    // the move before a press that follows it.
    void Move(int x, int y) {
        steps_.push_back([x, y] {
            user::InjectMouseMove(x, y);
            return true;
        });
    }
    void Button(int button, bool down) {
        steps_.push_back([button, down] {
            user::InjectButton(button, down);
            return true;
        });
    }

    // Breaks one event into steps that Step plays on separate calls. The steps copy what they need
    // from the event, and checks inside them look at the state when they run, not when they are
    // queued.
    void Expand(const Event& e) {
        switch (e.kind) {
            case Event::Kind::kWait:
                steps_.push_back([this, ms = e.ms] {
                    session_.Wait(static_cast<std::uint64_t>(ms));
                    return true;
                });
                break;
            case Event::Kind::kMove:
                Move(e.x, e.y);
                break;
            case Event::Kind::kClick:
            case Event::Kind::kRightClick:
            case Event::Kind::kDoubleClick: {
                int button = e.kind == Event::Kind::kRightClick ? 1 : 0;
                Move(e.x, e.y);
                // A double click becomes five steps: the move, then down, up, down, up at the same
                // place.
                for (int n = e.kind == Event::Kind::kDoubleClick ? 2 : 1; n > 0; --n) {
                    Button(button, true);
                    Button(button, false);
                }
                break;
            }
            case Event::Kind::kDown:
                Move(e.x, e.y);
                Button(0, true);
                break;
            case Event::Kind::kUp:
                Move(e.x, e.y);
                Button(0, false);
                break;
            case Event::Kind::kDrag: {
                Move(e.x, e.y);
                Button(0, true);
                constexpr int kSteps = 8;
                for (int i = 1; i <= kSteps; ++i) {
                    // Multiplying before dividing keeps the path even and makes the last step land
                    // exactly on the target. From x = 10 to x2 = 30 the first three moves go to
                    // 12, 15 and 17, and the eighth to 30.
                    Move(e.x + (e.x2 - e.x) * i / kSteps, e.y + (e.y2 - e.y) * i / kSteps);
                }
                Button(0, false);
                break;
            }
            case Event::Kind::kKey:
                // The session's answer is the step's result, so a false from Key fails the run,
                // and no message is printed here.
                steps_.push_back([this, chord = e.text] { return session_.Key(chord); });
                break;
            case Event::Kind::kType:
                steps_.push_back([this, text = e.text] {
                    session_.Type(text);
                    return true;
                });
                break;
            case Event::Kind::kDrop:
                steps_.push_back([paths = e.paths] {
                    // A drop carries no position of its own: it lands where the cursor is, which
                    // an earlier event may have set.
                    POINT at;
                    GetCursorPos(&at);
                    shell::DropHostFiles(paths, at);
                    return true;
                });
                break;
            case Event::Kind::kAnswer:
                steps_.push_back([this, e] {
                    // Checked only when the step runs, as the box may have been opened by the step
                    // just before.
                    if (!user::CurrentMessageBox()) {
                        Fail(e, "answer: no message box is up");
                        return false;
                    }
                    if (!user::AnswerMessageBox(e.answer)) {
                        Fail(e, "answer: the message box has no such button");
                        return false;
                    }
                    return true;
                });
                break;
            case Event::Kind::kScreenshot:
                steps_.push_back([this, e] {
                    if (!gdi::WritePng(e.text, gdi::Screen(), gdi::PngPacking::kFast)) {
                        Fail(e, "screenshot: cannot write " + e.text);
                        return false;
                    }
                    return true;
                });
                break;
            case Event::Kind::kClose:
                steps_.push_back([] {
                    user::EndWindowsSession(true);
                    return true;
                });
                break;
            case Event::Kind::kDisk:
                steps_.push_back([this, e] {
                    // For this kind, text starts with the drive letter and x is the disk's number.
                    // The trace line follows only a successful change and reads, for example,
                    // "disk B: 2".
                    if (!dos::ChangeDisk(e.text[0], e.x)) {
                        Fail(e, "disk: the drive has no such disk");
                        return false;
                    }
                    trace_.Line("disk " + e.text + ": " + std::to_string(e.x));
                    return true;
                });
                break;
        }
    }

    Session& session_;
    Trace& trace_;
    std::vector<Event> events_;
    std::string name_;
    // Index of the next event to expand; it is already past the event whose steps are in the
    // queue.
    std::size_t next_ = 0;
    // What is left of the one event expanded last. Step expands another only when this is empty.
    std::deque<std::function<bool()>> steps_;
    std::function<void()> at_end_;
    RunWatcher* watcher_;
    // Set when the events ran out and no watcher wanted to go on. It is never set after a failure,
    // so the two flags tell the two early endings apart.
    bool stopped_ = false;
    bool failed_ = false;
};

}  // namespace

std::span<const command_line::Option> ProgramOptions() {
    return kProgramOptions;
}

std::optional<command_line::Parsed> ParseProgramOptions(const std::vector<std::string>& args,
                                                        unsigned run, std::string* error) {
    // Parsing accepts the options of both kinds of run, and the loop then refuses those of the
    // other kind. In a headless run --scale has the groups value 1, and 1 & 2 is 0, so the message
    // says that it needs a window.
    std::optional<command_line::Parsed> parsed = command_line::Parse(kProgramOptions, args, error);
    if (!parsed) return parsed;
    for (const command_line::Given& g : parsed->options) {
        if (g.option->groups & run) continue;
        *error = std::string("--") + g.option->name +
                 (run == kHeadlessRun ? " needs a window (not --headless)"
                                      : " works only with --headless");
        return std::nullopt;
    }
    return parsed;
}

// The list of options is generated from the table; the text around it is written by hand and has
// to be kept in step with the program.
std::string ProgramUsage() {
    return "usage: mirevo [OPTION...] [FILE|FOLDER [/show-min] [/show-hide]]\n"
           "Shows BMP and CS pictures as they looked on Windows 3.1, in a window of its own.\n"
           "FILE opens that picture, FOLDER the Open dialog in that folder; several files\n"
           "open a window each. /show-min and /show-hide start the program as an icon or\n"
           "hidden.\n"
           "\n"
           "Options:\n" +
           command_line::Describe(kProgramOptions) +
           "\n"
           "In the window: F1 help, Alt opens the menus, Alt+Enter full screen,\n"
           "Ctrl+Alt+Plus and Ctrl+Alt+Minus the scale, Print Screen saves a screenshot\n"
           "into the pictures folder, Ctrl+F12 puts the next disk of a set in its drive.\n"
           "Exit status: the program's own; 2 for wrong options.\n";
}

// The order matters: everything that can be refused with status 2 is dealt with before the session
// exists, and the watcher's Ended is not called for those returns.
int RunHeadless(const std::vector<std::string>& args, ProgramEntry entry, RunWatcher* watcher) {
    Options options;
    std::string error;
    if (!ParseOptions(args, &options, &error)) return command_line::WrongArguments("mirevo", error);
    std::vector<Event> events;
    if (!options.events_file.empty()) {
        EventsError parse_error;
        auto parsed = ReadEventsFile(options.events_file, &parse_error);
        if (!parsed && parse_error.line == 0) {
            std::fprintf(stderr, "mirevo: cannot read the events file %s\n",
                         options.events_file.c_str());
            return 2;
        }
        if (!parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", options.events_file.c_str(), parse_error.line,
                         parse_error.message.c_str());
            return 2;
        }
        events = std::move(*parsed);
    }
    std::FILE* trace_out = nullptr;
    if (!options.trace_file.empty()) {
        // A restarted session goes on with the trace of the one before.
        trace_out = std::fopen(options.trace_file.c_str(), options.resume_event ? "a" : "w");
        if (!trace_out) {
            std::fprintf(stderr, "mirevo: cannot write the trace %s\n", options.trace_file.c_str());
            return 2;
        }
    }
    if (!PrepareDrives(options.session)) {
        if (trace_out) std::fclose(trace_out);
        return 2;
    }

    int code = 0;
    bool stopped = false, failed = false, event_failed = false;
    {
        // The block makes the player, the trace and the session end, in that order, before the
        // trace file is closed below. The trace's destructor still flushes that file.
        Session session(options.width, options.height);
        session::FixRandomSeed(options.seed);
        // Set before the trace writes anything, so its times go on from those of the session
        // before the restart.
        if (options.resume_event) session.Clock().Set(options.resume_time);
        Trace trace(trace_out, session.Clock());
        // Passes each started program on to the user observers, the trace among them. It is
        // registered before StartPrograms, which starts programs itself.
        int exec_observer = tasks::AddExecObserver([](std::string_view cmd, UINT show, UINT r) {
            user::NotifyProgramStarted(cmd, show, r);
        });
        bool shot_failed = false;
        // The screen as it stood when the run ended, before the program unwinds.
        auto final_screenshot = [&] {
            if (!options.screenshot_file.empty() &&
                !gdi::WritePng(options.screenshot_file, gdi::Screen(), gdi::PngPacking::kFast)) {
                std::fprintf(stderr, "mirevo: cannot write the screenshot %s\n",
                             options.screenshot_file.c_str());
                shot_failed = true;
            }
        };
        EventPlayer player(session, trace, std::move(events), options.events_file, final_screenshot,
                           watcher);
        if (options.resume_event) player.SkipTo(*options.resume_event);
        // From here on the session draws its input from the player. SkipTo has to come first, or a
        // resumed run would begin with the first event again.
        session.SetDriver([&] { return player.Step(); });
        if (watcher) session.SetIdleWatch([&] { watcher->Idle(session); });
        // A program that never takes WM_QUIT is ended here, its trace complete.
        user::SetAbandonHandler([&] {
            // _Exit runs no destructors and flushes no streams, so the trace and stdout are
            // written out by hand.
            if (trace_out) std::fflush(trace_out);
            int status = player.failed() ? 1 : 0;
            if (watcher) status = watcher->Ended(status, player.failed());
            std::fflush(stdout);
            std::_Exit(status);
        });
        std::string command_line = StartPrograms(options.session, options.program_args);
        // Clears a request left from before, so that only one made by the program during this run
        // counts below.
        session::RequestRestart(false);
        code = entry(tasks::ProgramInstance(), 0, command_line.c_str(), SW_SHOWNORMAL);
        // A failed event takes precedence: the run then ends with its error and is not started
        // again.
        if (session::RestartRequested() && !player.failed()) {
            trace.Line("restart");
            tasks::RestartPrograms plan = tasks::ReadRestartPrograms();
            // A recording (mirevo-tool render) ends at the restart: the process is not
            // this program to be started again.
            if (plan.program && !watcher) {
                // ExecAgain flushes only stdout and stderr. Lines still buffered for the trace
                // would be lost when the process is replaced, and the next one appends to the same
                // file.
                if (trace_out) std::fflush(trace_out);
                std::vector<std::string> again{"--headless"};
                again.insert(again.end(), options.kept.begin(), options.kept.end());
                again.push_back("--resume-at");
                // The position counts whole events: with Next() at 12 and the clock at 5000 the
                // argument is "12:5000", and the new process goes on with the event at index 12.
                again.push_back(std::to_string(player.Next()) + ":" +
                                std::to_string(session.Now()));
                ExecAgain(RestartArguments(again, plan));
                // Reached only when the process could not be replaced.
                std::fprintf(stderr, "mirevo: cannot start the session again\n");
                code = 1;
            } else {
                // Nothing starts this program again: the session ends here.
                code = 0;
            }
        }
        stopped = player.stopped();
        failed = player.failed();
        // Copied before a failed screenshot is added to failed, so the watcher can tell a failed
        // event from a failed picture.
        event_failed = failed;
        // Here the program ended by itself. When the events ended first, the player has already
        // taken the screenshot; after a failed event none is taken.
        if (!stopped && !failed) {
            trace.Line("exit " + std::to_string(code));
            final_screenshot();
        }
        // Has to follow the screenshot above, which may set shot_failed.
        failed = failed || shot_failed;
        // The handler refers to locals of this block, so it must be gone before they are.
        user::SetAbandonHandler(nullptr);
        tasks::RemoveExecObserver(exec_observer);
        session::FixRandomSeed(std::nullopt);
    }
    if (trace_out) std::fclose(trace_out);
    // A failure outranks everything and gives 1. If the events ended first the status is 0
    // whatever the program returned, so a program that returns 3 after that still gives 0.
    int status = failed ? 1 : stopped ? 0 : code;
    return watcher ? watcher->Ended(status, event_failed) : status;
}

}  // namespace win::headless
