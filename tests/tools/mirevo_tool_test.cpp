// mirevo-tool and mirevo's own options, run as the built programs are run by users.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "tests/common/picture_reference.h"

namespace {

using test::pictures::Bytes;

using Outcome = test::CommandOutcome;

// Runs the built programs and judges them by exit status, output, error text and the files they
// leave. Inputs go through the sandbox into its work folder, where the program also runs, so
// command lines can use bare names. From the tool, 0 means that everything was done, 1 that some
// inputs failed, and 2 that no input was done or the arguments were wrong.
class MirevoTool : public ::testing::Test {
  protected:
    // Runs a program of the build in the work folder (a fresh DOS world).
    Outcome Start(const std::string& program, const std::string& args) {
        // Only the program's path is quoted. The arguments are passed on as they stand, so a test
        // quotes a name itself where the shell would change it.
        return sandbox_.RunInWork("'" MIREVO_BINARY_DIR "/" + program + "' " + args);
    }
    Outcome Tool(const std::string& args) { return Start("mirevo-tool", args); }
    void Put(const std::string& name, const Bytes& file) {
        // Building the string from both iterators keeps the zero bytes of a picture; a plain
        // character pointer would end at the first one.
        sandbox_.WriteFile("work/" + name, std::string(file.begin(), file.end()));
    }
    Bytes Get(const std::string& name) {
        std::string s = sandbox_.ReadFile("work/" + name);
        return Bytes(s.begin(), s.end());
    }

    // The line the tool prints for a message of the string table about a DOS path.
    static std::string MessageLine(const std::string& input, UINT id, const std::string& path) {
        // The message text is in code page 932 and the tool prints UTF-8, so it is converted
        // before it is compared, and carriage returns become blanks. For bad.bmp and number 81 the
        // line starts "bad.bmp: message 81: ".
        std::string text = win::cp932::ToUtf8(test::MessageBoxes::Message(id, path));
        for (char& c : text) {
            if (c == '\r') c = ' ';
        }
        return input + ": message " + std::to_string(id) + ": " + text + "\n";
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;  // the program's string table and a desktop for Message()
};

// The pixels of each output format as the reference's rows: 24-bit, bottom row first,
// padded to 4 bytes.
Bytes RowsOfBmp(const Bytes& file) {
    // The 54 bytes are the file header of 14 and the info header of 40. The bit count stands at 28
    // and the offset of the pixels at 10. A file that is not 24-bit gives an empty result, which
    // then differs from the reference rows.
    if (file.size() < 54 || test::reference::U16(file, 28) != 24) return {};
    return Bytes(file.begin() + test::reference::U32(file, 10), file.end());
}

// PPM rows run from the top, red first and without padding. So the rows are taken from the bottom
// up, red and blue change places, and the stride is rounded up: a width of 5 gives 15 bytes and a
// stride of 16, with the spare byte left at 0.
Bytes RowsOfPpm(const Bytes& file, int width, int height) {
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    if (file.size() != head.size() + 3u * width * height) return {};
    std::size_t stride = (3u * width + 3) / 4 * 4;
    Bytes rows(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = file.data() + head.size() + 3u * width * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            rows[stride * y + 3 * x] = from[3 * x + 2];
            rows[stride * y + 3 * x + 1] = from[3 * x + 1];
            rows[stride * y + 3 * x + 2] = from[3 * x];
        }
    }
    return rows;
}

// ReadPng opens a path of the host, which is why callers pass HostPath. Only the row order is
// turned round here; the bytes of a pixel are copied as the surface holds them, without the swap
// PPM needs.
Bytes RowsOfPng(const std::string& host_path) {
    win::gdi::Surface s;
    if (!win::gdi::ReadPng(host_path, &s)) return {};
    std::size_t stride = (s.stride() + 3) / 4 * 4;
    Bytes rows(stride * s.height(), 0);
    for (int y = 0; y < s.height(); ++y) {
        std::copy(s.Row(s.height() - 1 - y), s.Row(s.height() - 1 - y) + s.stride(),
                  rows.begin() + stride * y);
    }
    return rows;
}

// The oFFs chunk of a PNG: x, y and the unit; empty when there is none.
std::vector<long> OffsetOfPng(const Bytes& file) {
    // The chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, its
    // data and a 4-byte checksum, so the step to the next is 12 plus the length: 21 for an oFFs
    // chunk with its 9 bytes of data.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        std::uint32_t length =
            file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const std::uint8_t* d = file.data() + at + 8;
        if (type == "oFFs" && length == 9) {
            // Offsets can be negative, so the four bytes pass through a signed 32-bit type: FF FF
            // FF FD becomes -3, where converting the unsigned value straight to a 64-bit long
            // would give 4294967293.
            auto i32 = [](const std::uint8_t* p) {
                return static_cast<long>(static_cast<std::int32_t>(std::uint32_t{p[0]} << 24 |
                                                                   p[1] << 16 | p[2] << 8 | p[3]));
            };
            return {i32(d), i32(d + 4), d[8]};
        }
        at += 12 + length;
    }
    return {};
}

// The expected rows come from the reference decoder, which gets the same file bytes as the tool,
// so no pixel values are written down here. The table covers four bit depths as BMP and three
// methods of CS, and each picture is converted to three formats.
TEST_F(MirevoTool, ConvertShowsThePicturesAsTheViewerDoes) {
    using test::pictures::MakePicture;
    struct Case {
        const char* name;
        test::pictures::Picture picture;
        int method;  // -1 for a BMP file
        int x, y;
    } cases[] = {
        {"bmp1", MakePicture(1, 13, 3, false, 2, 1), -1, 0, 0},
        {"bmp4", MakePicture(4, 7, 5, true, 16, 2), -1, 0, 0},
        {"bmp8", MakePicture(8, 9, 4, false, 20, 3), -1, 0, 0},
        {"bmp24", MakePicture(24, 5, 6, false, 0, 4), -1, 0, 0},
        {"plain", MakePicture(8, 11, 7, false, 256, 5), 0, -3, 12},
        {"runs", MakePicture(8, 16, 9, false, 64, 6), 1, 40, -20},
        {"lzss", MakePicture(24, 10, 10, false, 0, 7), 2, 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string in = std::string(c.name) + (c.method < 0 ? ".bmp" : ".cs");
        Bytes file;
        if (c.method < 0) {
            file = test::pictures::BmpFile(c.picture);
        } else {
            // Method 0 leaves packed empty, method 1 fills both packed and values, and method 2
            // fills packed alone.
            test::pictures::CsLayout cs;
            cs.method = c.method;
            cs.x = c.x;
            cs.y = c.y;
            if (c.method == 1)
                cs.packed = test::pictures::EncodeRunTable(c.picture.pixels, &cs.values, nullptr);
            if (c.method == 2) cs.packed = test::pictures::EncodeLzss(c.picture.pixels);
            file = test::pictures::CsFile(c.picture, cs);
        }
        Put(in, file);
        auto want = test::reference::Decode(file);
        ASSERT_TRUE(want);

        for (const char* format : {"png", "bmp", "ppm"}) {
            SCOPED_TRACE(format);
            std::string out = std::string("out-") + c.name + "." + format;
            Outcome r = Tool("convert " + in + " " + out);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            Bytes written = Get(out);
            Bytes rows = std::string(format) == "bmp" ? RowsOfBmp(written)
                         : std::string(format) == "ppm"
                             ? RowsOfPpm(written, want->width, want->height)
                             : RowsOfPng(sandbox_.HostPath("work/" + out));
            EXPECT_EQ(rows, want->rows);
            // PNG output keeps the picture's place in an oFFs chunk with unit 0. A CS input gets
            // one even at 0, 0, as the lzss case shows, while a BMP input gets none.
            if (std::string(format) == "png") {
                std::vector<long> offset = OffsetOfPng(written);
                if (c.method < 0) {
                    EXPECT_TRUE(offset.empty());
                } else {
                    EXPECT_EQ(offset, (std::vector<long>{c.x, c.y, 0}));
                }
            }
        }
    }
}

// The status depends on how many inputs succeed: one good and one bad give 1, and bad ones alone
// give 2, be it one or two. Error lines come in the order of the inputs, so the third case expects
// the line for bad.bmp before that for empty.bmp.
TEST_F(MirevoTool, ExitStatusAndMessages) {
    Put("good.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 4, 4, false, 16, 9)));
    sandbox_.WriteFile("work/bad.bmp", "not a picture");
    sandbox_.WriteFile("work/empty.bmp", "");
    // A file that is no picture and an empty one get different messages, 81 and 73. The message
    // names the DOS path in capitals, while its line starts with the name given on the command
    // line.
    std::string bad = MessageLine("bad.bmp", 81, "D:\\BAD.BMP");
    std::string empty = MessageLine("empty.bmp", 73, "D:\\EMPTY.BMP");
    sandbox_.MakeDir("work/out");
    struct Case {
        const char* args;
        int status;
        std::string err;
        std::vector<const char*> written;
    } cases[] = {
        {"convert -o out good.bmp", 0, "", {"out/good.png"}},
        {"convert -o out --format ppm good.bmp bad.bmp", 1, bad, {"out/good.ppm"}},
        {"convert -o out bad.bmp empty.bmp", 2, bad + empty, {}},
        {"convert bad.bmp bad.png", 2, bad, {}},
        {"convert missing.bmp missing.png", 2, "missing.bmp: cannot be opened\n", {}},
        {"convert --format BMP good.bmp good.out", 0, "", {"good.out"}},
        {"info good.bmp bad.bmp", 1, bad, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        for (const char* path : c.written)
            EXPECT_TRUE(sandbox_.Exists("work/" + std::string(path)));
    }
    // A failed input must leave no output behind, not even an empty file.
    EXPECT_FALSE(sandbox_.Exists("work/bad.png"));
    EXPECT_FALSE(sandbox_.Exists("work/out/bad.png"));
    EXPECT_FALSE(sandbox_.Exists("work/out/empty.png"));
}

// A folder is said to be one, by the name it was given, and the other inputs are done.
TEST_F(MirevoTool, AFolderAmongTheInputsIsSaidToBeOne) {
    Put("good.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 4, 4, false, 16, 9)));
    sandbox_.MakeDir("work/pics");
    sandbox_.MakeDir("work/out");
    // The sandbox's root lies outside every drive: it would be mounted as E:.
    const std::string outside = sandbox_.Root();
    const std::string folder = ": is a folder, not a picture\n";
    struct Case {
        std::string args;
        int status;
        std::string err;
        bool good_written;  // out/good.png
    } cases[] = {
        {"convert -o out pics good.bmp", 1, "pics" + folder, true},
        {"convert -o out good.bmp pics/ '" + outside + "'", 1, "pics/" + folder + outside + folder,
         true},
        {"convert -o out pics", 2, "pics" + folder, false},
        {"convert pics pics.png", 2, "pics" + folder, false},
        {"info pics good.bmp", 1, "pics" + folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The cases share the folder out, so the picture of an earlier case is removed first;
        // otherwise those that expect no file would find it.
        std::filesystem::remove(sandbox_.HostPath("work/out/good.png"));
        Outcome r = Tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(sandbox_.Exists("work/out/good.png"), c.good_written);
    }
    // "pics/" has nothing after its slash, so an output name made from that last part would be
    // just ".png".
    EXPECT_FALSE(sandbox_.Exists("work/out/.png"));
    EXPECT_FALSE(sandbox_.Exists("work/pics.png"));
}

TEST_F(MirevoTool, APictureBeyondMemorySaysSoAndGoesOn) {
    // 72 MB of pixels (a sparse file) pass the largest block global memory gives: the
    // memory question has nobody to answer it, so it is given up, and the next file is read.
    auto p = test::pictures::MakePicture(24, 6000, 1, false, 0, 1);
    // The picture is made one row high and only then declared 4000 high, so the test never builds
    // the pixels itself. A row takes 6000 * 3 = 18000 bytes, and 4000 rows take 72,000,000.
    p.height = 4000;
    p.pixels.clear();
    Bytes head = test::pictures::BmpFile(p);
    Put("huge.bmp", head);
    // The file is stretched to the length its header promises, so that the size of the block is
    // what fails and not a file that ends too soon.
    std::filesystem::resize_file(sandbox_.HostPath("work/huge.bmp"), head.size() + p.PixelSize());
    Put("small.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 2, 2, false, 4, 1)));
    Outcome r = Tool("info huge.bmp small.bmp");
    EXPECT_EQ(r.status, 1);
    std::string text = win::cp932::ToUtf8(test::MessageBoxes::Message(8));
    EXPECT_EQ(r.err, "huge.bmp: message 8: " + text + "\n");
    EXPECT_EQ(r.out.rfind("small.bmp: format=BMP", 0), 0u) << r.out;
}

// One line that says why and where help is, not the whole help.
TEST_F(MirevoTool, WrongArgumentsSayWhyInOneLine) {
    struct Case {
        const char* program;
        const char* args;
        const char* why;
    } cases[] = {
        {"mirevo-tool", "", "no command given"},
        {"mirevo-tool", "frobnicate a.bmp", "unknown command frobnicate"},
        {"mirevo-tool", "convert", "convert takes IN OUT"},
        {"mirevo-tool", "convert a.bmp", "convert takes IN OUT"},
        {"mirevo-tool", "convert a b c", "convert takes IN OUT"},
        {"mirevo-tool", "convert a.bmp a.gif", "names no format"},
        {"mirevo-tool", "convert a.bmp -o", "-o needs a value (OUT)"},
        {"mirevo-tool", "convert -o out", "needs at least one file"},
        {"mirevo-tool", "convert --format gif a.bmp a.png", "unknown format gif"},
        {"mirevo-tool", "convert --format=gif a.bmp a.png", "unknown format gif"},
        {"mirevo-tool", "convert --bogus a b", "unknown option --bogus"},
        {"mirevo-tool", "convert --bogus=1 a b", "unknown option --bogus"},
        {"mirevo-tool", "convert -x a b", "unknown option -x"},
        {"mirevo-tool", "convert --help=yes a b", "--help takes no value"},
        {"mirevo-tool", "info", "info needs at least one file"},
        {"mirevo-tool", "info --format png a.bmp", "info takes no --format"},
        {"mirevo", "--bogus", "unknown option --bogus"},
        {"mirevo", "--scale", "--scale needs a value (N)"},
        {"mirevo", "--headless --scale 2", "--scale needs a window"},
        {"mirevo", "--events e.txt", "--events works only with --headless"},
    };
    // The files named in the table do not exist, yet the complaint is about the arguments: those
    // are checked before a picture is opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        Outcome r = Start(c.program, c.args);
        EXPECT_EQ(r.status, 2);
        std::string program = c.program;
        EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        // The hint at the help has to end the message, so everything from " (see " on is compared.
        // Together with the single newline counted below, this leaves room for one line only.
        EXPECT_EQ(r.err.substr(r.err.find(" (see ")), " (see " + program + " --help)\n") << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The conventions of the command line: an option's value after "=" or as the next word,
// options among the files, "--" before a name that starts with "-", "-" for standard
// output, a missing -o folder made, and an output that is its own input refused.
TEST_F(MirevoTool, TheCommandLineFollowsTheConventions) {
    Bytes good = test::pictures::BmpFile(test::pictures::MakePicture(8, 4, 3, false, 16, 9));
    Put("good.bmp", good);
    Put("-dash.bmp", good);
    sandbox_.WriteFile("work/plain", "a file");
    // The picture is 4 by 3, which gives this header. Names such as a.out say nothing about a
    // format, so only --format can have led to it.
    const std::string ppm = "P6\n4 3\n255\n";
    struct Case {
        const char* args;
        int status;
        const char* written;  // a file that must be there after, or null
        std::string starts;   // what it starts with ("" for stdout's own check)
        std::string err;
    } cases[] = {
        {"convert --format=ppm good.bmp a.out", 0, "a.out", ppm, ""},
        {"convert --format ppm good.bmp b.out", 0, "b.out", ppm, ""},
        {"convert good.bmp --format ppm c.out", 0, "c.out", ppm, ""},
        {"convert -- -dash.bmp dash.ppm", 0, "dash.ppm", ppm, ""},
        {"convert -o made/deep good.bmp", 0, "made/deep/good.png", "\x89PNG", ""},
        {"convert --output=made2 --format bmp good.bmp", 0, "made2/good.bmp", "BM", ""},
        {"convert -o plain good.bmp", 2, nullptr, "", "plain: is not a folder\n"},
        {"convert good.bmp good.bmp", 2, "good.bmp", std::string(good.begin(), good.end()),
         "good.bmp: not written: good.bmp is this input file itself; nothing was written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        if (!c.written) continue;
        Bytes file = Get(c.written);
        // For good.bmp converted onto itself the expected start is the whole original file, which
        // shows that the refusal left its bytes alone.
        EXPECT_EQ(std::string(file.begin(), file.end()).substr(0, c.starts.size()), c.starts);
    }
    // "-" as OUT: the picture on standard output, PNG unless --format says otherwise.
    Outcome png = Tool("convert good.bmp -");
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out.substr(0, 4), "\x89PNG");
    // ReadPng needs a file, so the captured output is saved first. It is compared with
    // made/deep/good.png, which a case of the table above wrote from the same input, so this check
    // depends on that case.
    sandbox_.WriteFile("work/stdout.png", png.out);
    EXPECT_EQ(RowsOfPng(sandbox_.HostPath("work/stdout.png")),
              RowsOfPng(sandbox_.HostPath("work/made/deep/good.png")));
    Outcome bmp = Tool("convert --format bmp good.bmp -");
    EXPECT_EQ(bmp.out.substr(0, 2), "BM");
    EXPECT_FALSE(sandbox_.Exists("work/-"));
    // -h is --help, and help goes to standard output.
    Outcome help = Tool("-h");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Tool("--help").out);
    EXPECT_NE(help.out.find("--format"), std::string::npos);
}

TEST_F(MirevoTool, TwoInputsOfOneNameDoNotOverwriteEachOther) {
    // Both inputs would become out/a.png. The pictures are 3 and 5 pixels wide, so the width of
    // the file that is left tells which input it came from.
    Put("a.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 3, 3, false, 4, 1)));
    Put("a.cs", test::pictures::CsFile(test::pictures::MakePicture(8, 5, 5, false, 4, 2), {}));
    sandbox_.MakeDir("work/out");
    Outcome r = Tool("convert -o out a.bmp a.cs");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a.cs: not written"), std::string::npos) << r.err;
    win::gdi::Surface s;
    ASSERT_TRUE(win::gdi::ReadPng(sandbox_.HostPath("work/out/a.png"), &s));
    EXPECT_EQ(s.width(), 3) << "the first picture stays";
}

TEST_F(MirevoTool, InfoLines) {
    // For a CS file the line gives the method, the place and the size of the packed pixels,
    // compared here with what the encoder returned. A BMP shows "-" for the method and the packed
    // size, and 0, 0 for its place.
    test::pictures::CsLayout cs;
    cs.method = 2;
    cs.x = -7;
    cs.y = 300;
    auto p = test::pictures::MakePicture(4, 21, 2, true, 16, 3);
    cs.packed = test::pictures::EncodeLzss(p.pixels);
    Put("pic.cs", test::pictures::CsFile(p, cs));
    // With 30 colours in an 8-bit picture, the expected colours=30 shows that the count is not
    // simply worked out from the bit depth, which would give 256.
    Put("pic.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 6, 1, false, 30, 4)));
    Outcome r = Tool("info pic.cs pic.bmp");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "pic.cs: format=CS method=2 width=21 height=2 bits=4 colours=16 x=-7 y=300 "
              "packed=" +
                  std::to_string(cs.packed.size()) +
                  "\n"
                  "pic.bmp: format=BMP method=- width=6 height=1 bits=8 colours=30 x=0 y=0 "
                  "packed=-\n");
}

TEST_F(MirevoTool, HelpAndVersionOfBothPrograms) {
    // The blank at the end of "usage: mirevo " matters: without it the help of mirevo-tool would
    // match as well.
    struct Case {
        const char* program;
        const char* args;
        const char* starts;
    } cases[] = {
        {"mirevo-tool", "--help", "usage: mirevo-tool"},
        {"mirevo-tool", "convert --help", "usage: mirevo-tool"},
        {"mirevo-tool", "--version", "mirevo-tool 8.00\n"},
        {"mirevo", "--help", "usage: mirevo "},
        {"mirevo", "-h", "usage: mirevo "},
        {"mirevo", "--version", "mirevo 8.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        Outcome r = Start(c.program, c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // A command's own page: its usage and options, none of the other commands'.
    struct Page {
        const char* args;
        const char* has;
        const char* lacks;
    } pages[] = {
        {"render --help", "--on-change", "--format"},
        {"help render", "--window", "--comments"},
        {"check -h", "--comments", "--seconds"},
        {"convert --help", "--format", "--fps"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.args);
        Outcome r = Start("mirevo-tool", p.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(p.has), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(p.lacks), std::string::npos) << r.out;
        // The missing word above covers one foreign option per page. Being shorter than the full
        // help is the broader sign that the other commands were left out.
        EXPECT_LT(r.out.size(), Start("mirevo-tool", "--help").out.size());
    }
    // mirevo --help explains every option on its line, as mirevo-tool's does.
    std::string help = Start("mirevo", "--help").out;
    // The options come from the program's own list, so a new one is checked without a change here:
    // with a help text it must be shown, without one its name must not appear.
    for (const win::command_line::Option& o : win::headless::ProgramOptions()) {
        SCOPED_TRACE(o.name);
        // The options a restarted session is started with are not the user's to give.
        if (!o.help) {
            EXPECT_EQ(help.find(std::string("--") + o.name), std::string::npos) << help;
            continue;
        }
        // An option that takes a value is followed by a blank, which is made part of the search so
        // that a longer option with the same beginning does not match.
        std::size_t at = help.find(std::string("--") + o.name + (o.value ? " " : ""));
        ASSERT_NE(at, std::string::npos) << help;
        std::size_t end = help.find('\n', at);
        std::string rest = help.substr(at, end - at);
        // Where fewer than 30 characters follow from the option's name to the end of its line, the
        // explanation is looked for on the next line instead.
        if (rest.size() < 30) rest = help.substr(end + 1, help.find('\n', end + 1) - end - 1);
        EXPECT_NE(rest.find(o.help), std::string::npos) << rest;
    }
}

}  // namespace

namespace {

// A failed write costs nothing that was there: a read-only picture and a folder under the
// output's name both stay, and the failure is said.
TEST_F(MirevoTool, AFailedWriteKeepsWhatWasThere) {
    Put("a.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 4, 4, false, 16, 9)));
    sandbox_.WriteFile("work/keep.png", "my own picture");
    chmod(sandbox_.HostPath("work/keep.png").c_str(), 0444);
    sandbox_.MakeDir("work/x.png");
    // A read-only file is tried for PNG and for BMP, and a folder in between. The single input
    // fails each time, hence status 2.
    for (const char* out : {"keep.png", "x.png", "keep.bmp"}) {
        SCOPED_TRACE(out);
        if (std::string(out) == "keep.bmp") {
            sandbox_.WriteFile("work/keep.bmp", "also mine");
            chmod(sandbox_.HostPath("work/keep.bmp").c_str(), 0444);
        }
        Outcome r = Tool(std::string("convert a.bmp ") + out);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(out) + ": cannot be written\n");
    }
    EXPECT_EQ(sandbox_.ReadFile("work/keep.png"), "my own picture");
    EXPECT_EQ(sandbox_.ReadFile("work/keep.bmp"), "also mine");
    EXPECT_TRUE(std::filesystem::is_directory(sandbox_.HostPath("work/x.png")));
    // Counting the entries finds a leftover under any name, which a check for one given name could
    // not.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(sandbox_.HostPath("work"))) {
        ++files;
    }
    EXPECT_EQ(files, 4u) << "a.bmp keep.png keep.bmp x.png, no temporary file";
}

// An output that is an input's own file, by its name or another, is refused before
// anything is written.
TEST_F(MirevoTool, AnOutputThatIsAnInputIsRefused) {
    Bytes original = test::pictures::BmpFile(test::pictures::MakePicture(8, 4, 4, false, 16, 9));
    Put("a.bmp", original);
    Put("b.bmp", original);
    // The link's target is relative and so is found within work. same.bmp and a.bmp are then one
    // file under two names, and comparing names alone would let the second case through.
    std::filesystem::create_symlink("a.bmp", sandbox_.HostPath("work/same.bmp"));
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {"convert -o . --format bmp a.bmp", "a.bmp: not written: ./a.bmp is this input file"},
        {"convert a.bmp same.bmp", "a.bmp: not written: same.bmp is this input file"},
        {"convert -o . --format bmp b.cs a.bmp", "a.bmp: not written"},
    };
    // In the third case b.cs comes first and would become ./b.bmp, a file that exists but is no
    // input. The refusal over a.bmp has to come before that write, so b.bmp must keep its bytes.
    Put("b.cs", test::pictures::CsFile(test::pictures::MakePicture(8, 2, 2, false, 4, 1), {}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Tool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(Get("a.bmp"), original);
    }
    EXPECT_FALSE(sandbox_.Exists("work/b.bmp") && Get("b.bmp") != original);
}

// A pipe or a device is refused at once by its name: the tool never waits on one.
TEST_F(MirevoTool, PipesAndDevicesAreRefusedAtOnce) {
    // Nothing writes to this pipe, so an ordinary open for reading would block, and /dev/zero
    // never ends. The good file comes last to show that the run got past both.
    ASSERT_EQ(mkfifo(sandbox_.HostPath("work/pipe.bmp").c_str(), 0644), 0);
    Put("good.bmp", test::pictures::BmpFile(test::pictures::MakePicture(8, 2, 2, false, 4, 1)));
    Outcome r = Tool("info pipe.bmp /dev/zero good.bmp");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "pipe.bmp: is a device or a pipe, not a picture\n"
              "/dev/zero: is a device or a pipe, not a picture\n");
    EXPECT_EQ(r.out.rfind("good.bmp: format=BMP", 0), 0u) << r.out;
}

// Headers no device bitmap can be made of are refused before their pixels, with the
// message that says the picture cannot be shown.
TEST_F(MirevoTool, ImpossibleHeadersSayWhy) {
    // The last case is about the product: 16384 and 16385 are both below the sides refused just
    // before, but together they make 268,451,840 pixels. In rle8of4 the packing for 8-bit pixels
    // is paired with a depth of 4.
    struct Case {
        const char* name;
        int bits;
        DWORD compression;
        long width, height;
    } cases[] = {
        {"bits2.bmp", 2, BI_RGB, 4, 4},        {"bits7.bmp", 7, BI_RGB, 4, 4},
        {"bits33.bmp", 33, BI_RGB, 4, 4},      {"fields.bmp", 16, 3, 4, 4},
        {"rle8of4.bmp", 4, BI_RLE8, 4, 4},     {"jpeg.bmp", 24, 4, 4, 4},
        {"wide.bmp", 1, BI_RGB, 32768, 1},     {"tall.bmp", 1, BI_RGB, 1, 40000},
        {"many.bmp", 1, BI_RGB, 16384, 16385},
    };
    std::string args = "info", expected;
    for (const Case& c : cases) {
        // A good 8-bit file is the base, and four header fields are overwritten: width at 18,
        // height at 22, bits at 28 and compression at 30. The rest stays as it was, so a refusal
        // comes from these.
        auto p = test::pictures::MakePicture(8, 2, 2, false, 4, 1);
        Bytes file = test::pictures::BmpFile(p);
        test::pictures::Set32(&file, 18, static_cast<std::uint32_t>(c.width));
        test::pictures::Set32(&file, 22, static_cast<std::uint32_t>(c.height));
        test::pictures::Set16(&file, 28, static_cast<unsigned>(c.bits));
        test::pictures::Set32(&file, 30, c.compression);
        // The pixels the header names are there (sparse): only the header can refuse.
        Put(c.name, file);
        // Four bytes per pixel cover depths up to 32 bits. The extra 4096 cover the 33-bit case,
        // whose 16 pixels need a little more than that.
        std::filesystem::resize_file(sandbox_.HostPath(std::string("work/") + c.name),
                                     file.size() + 4ull * c.width * c.height + 4096);
        args += std::string(" ") + c.name;
        std::string upper = c.name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
        // One run gets all nine files, so the expected lines are gathered in the order of the
        // arguments. The path in the message is in capitals, the name before it as given.
        expected += MessageLine(c.name, 82, "D:\\" + upper);
    }
    Outcome r = Tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, expected);
}

}  // namespace

namespace {

// A host name with a backslash in it, and a picture whose DOS path would pass 144
// characters (its folder then gets a letter of its own), open from the command line.
TEST_F(MirevoTool, NamesWithABackslashAndDeepFoldersOpen) {
    Bytes file = test::pictures::BmpFile(test::pictures::MakePicture(8, 3, 2, false, 4, 1));
    // The literal stands for a name with one backslash, an ordinary character in a host file name
    // but a separator in a DOS path. The single quotes in the command below keep the shell from
    // dropping it.
    Put("a\\b.bmp", file);
    std::string deep = "work";
    // Folders 0 to 9 add 8 characters each and 10 to 19 add 9, together 170, so the path passes
    // 144 whatever the sandbox's root is.
    for (int i = 0; i < 20; ++i) deep += "/folder" + std::to_string(i);
    sandbox_.WriteFile(deep + "/deep.bmp", std::string(file.begin(), file.end()));
    std::string deep_path = sandbox_.HostPath(deep + "/deep.bmp");
    Outcome r = Tool("info 'a\\b.bmp' '" + deep_path + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Each line names its file as the command line did, with the backslash or the full host path,
    // and not by a DOS path.
    EXPECT_EQ(r.out.rfind("a\\b.bmp: format=BMP", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(deep_path + ": format=BMP method=- width=3 height=2"), std::string::npos)
        << r.out;
}

}  // namespace
