// End-to-end tests of the drawing commands (gradient, fill, paint, text,
// shape, shapes): each writes frames of the right size and number, starts on
// its background and ends on the library's drawing; bad options give one
// line, exit status 2 and no file.
#include "tool.h"

#include <duvivu15r.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace duvivu::test {
namespace {

namespace fs = std::filesystem;
using namespace gdi;

// Colours here are 0xRRGGBB with no alpha, so a pixel compares equal to them only after its top
// byte is masked off.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

// Drops the alpha byte, so the checks do not depend on what alpha a frame or a decoded PNG
// carries.
std::uint32_t Rgb(const Image& img, int x, int y) { return img.at(x, y) & 0xFFFFFF; }

// Whether the library's 3-D text draws yet: its early stand-in refuses, and
// it needs the GDI's text layout.
bool TextBuilt() {
    HDC screen = CreateCompatibleDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // A small bitmap of the probe's own: 32 x 24 is enough, because a single marked pixel settles
    // the question.
    HBITMAP bm = CreateCompatibleBitmap(screen, 32, 24);
    HGDIOBJ old = SelectObject(dc, bm);
    // Starts from pure white, so that any other colour found afterwards must come from the text
    // call.
    PatBlt(dc, 0, 0, 32, 24, WHITENESS);
    const RECT rc{0, 0, 32, 24};
    const int r = Qor_EfxDrawRotated3dText(dc, u"H", &rc, 0, 0, 1, 1, 0, 0, 0, nullptr, nullptr);
    bool marked = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) marked = marked || (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    // The bitmap must be out of the DC before it is deleted, so the old object goes back first;
    // the DCs follow.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteDC(screen);
    // Both halves are needed: a call that reports success but draws nothing counts as not built,
    // and so does one that leaves marks and then fails.
    return r == ResultSuccess && marked;
}

// Each test gets a fresh fixture, hence its own directory holding only pic.png. Tests may
// therefore compare directory listings and reuse file names without disturbing one another.
class DrawingTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A picture whose left half is red and right half blue.
        Image pic;
        pic.width = 8;
        pic.height = 4;
        // Pixels are appended row by row from the top, so pixel (x, y) ends up at index y * 8 + x.
        // The opaque alpha is written explicitly.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) pic.pixels.push_back(0xFF000000u | (x < 4 ? kRed : kBlue));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // missing picture.
        ASSERT_TRUE(WritePngFile(dir / "pic.png", pic));
    }
    // The frames a command writes as raw B, G, R, A to standard output.
    std::vector<Image> Frames(std::vector<std::string> args, int w, int h) {
        const std::string raw = dir / "frames.raw";
        // An output of "-" sends the raw frames to standard output, which RunTool directs into the
        // file; -q goes with every call.
        args.insert(args.end(), {"-q", "-o", "-"});
        const RunResult r = RunTool(args, raw);
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream in(raw, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The raw file is removed once it is read, so a later call in the same test cannot pick up
        // stale frames.
        fs::remove(raw);
        // Raw output has no header, so a wrong frame size shows only as a remainder: 64 x 48 takes
        // 12288 bytes a frame, and ten frames must give 122880. This is EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(bytes.size() % (std::size_t(w) * std::size_t(h) * 4), 0u) << "frames of another size";
        return SplitRaw(bytes, w, h);
    }
    TempDir dir;
};

// Every command: the frames fps x duration asks for (one for a picture drawn
// at once), the first its background, the last the library's drawing.
TEST_F(DrawingTool, EveryCommandMakesItsFrames) {
    using Check = std::function<void(const Image& first, const Image& last)>;
    // One command line with the frame size and count it must give. The size is also what cuts the
    // raw bytes into frames, so a wrong w or h here garbles the pictures given to check.
    struct Case {
        std::vector<std::string> args;
        int w, h;
        std::size_t frames;
        bool needsText;
        // For a command that makes one frame, first and last are the same picture; such cases look
        // at last alone.
        Check check;
    };
    // Builds a check that every pixel has colour c. The inner lambda captures c by value since it
    // outlives this call. A failing ASSERT leaves only that inner lambda, so the case's other
    // checks still run.
    const auto solidFirst = [](std::uint32_t c) {
        return [c](const Image& first) {
            for (std::uint32_t p : first.pixels) ASSERT_EQ(p & 0xFFFFFF, c);
        };
    };
    // The backgrounds expected when a case names none: black for gradient and fill, light grey for
    // text.
    const auto black = solidFirst(kBlack), grey = solidFirst(0xC0C0C0);
    // The frame count depends on the command as well as on the timing. Gradient and paint animate
    // without an --effect, whereas shape and text without one give a single picture; --effect none
    // gives a single picture too.
    const Case cases[] = {
        {{"gradient", "1000", "--colors", "#ff0000,#0000ff", "--size", "64x48", "--fps", "10", "--duration", "1"},
         64, 48, 10, false,
         [&](const Image& first, const Image& last) {
             black(first);
             EXPECT_EQ(Rgb(last, 0, 20), kRed);  // band 0 has the start colour exactly
             EXPECT_EQ(Rgb(last, 63, 20), kBlue);
         }},
        {{"gradient", "1002", "--colors", "#ff0000,#0000ff", "--steps", "4", "--effect", "none", "--size", "40x40"},
         40, 40, 1, false,
         [](const Image&, const Image& last) {
             // This style changes colour down the picture, so the same column is read in the top
             // and bottom rows. Both ends must be exact even with only four steps.
             EXPECT_EQ(Rgb(last, 20, 0), kRed);
             EXPECT_EQ(Rgb(last, 20, 39), kBlue);
         }},
        {{"gradient", "1000", "--rect", "10,10,20,20", "--background", "#00ff00", "--effect", "2000", "--fps", "10",
          "--duration", "0.5", "--size", "48x40"},
         48, 40, 5, false,
         [](const Image&, const Image& last) {
             EXPECT_EQ(Rgb(last, 5, 5), kGreen);  // outside the fill's rectangle
             EXPECT_EQ(Rgb(last, 40, 30), kGreen);
             // Only "not green" is asked here, as the blend at this point is neither end colour
             // for certain. The rectangle is x, y, width, height, so it covers 10 to 29 both ways
             // and (20, 20) lies inside.
             EXPECT_NE(Rgb(last, 20, 20), kGreen);
         }},
        {{"fill", "0", "--colors", "#ff0000,#000000", "--effect", "12005", "--fps", "10", "--duration", "0.5", "--size",
          "32x24"},
         32, 24, 5, false,
         [&](const Image& first, const Image& last) {
             black(first);
             // Style 0 uses the first colour alone; the black second colour must not show
             // anywhere.
             for (std::uint32_t p : last.pixels) ASSERT_EQ(p & 0xFFFFFF, kRed);
         }},
        {{"fill", "5", "--colors", "#ffffff,#0000ff", "--effect", "none", "--size", "32x24"}, 32, 24, 1, false,
         [](const Image&, const Image& last) {
             std::size_t hatch = 0;
             for (std::uint32_t p : last.pixels) {
                 // The first colour is the ground and the second the hatch lines, with no blended
                 // pixels between them.
                 ASSERT_TRUE((p & 0xFFFFFF) == 0xFFFFFF || (p & 0xFFFFFF) == kBlue);
                 hatch += (p & 0xFFFFFF) == kBlue;
             }
             EXPECT_GT(hatch, 0u);
             // Lines must cover less than half of the 768 pixels, which would fail if ground and
             // hatch colours were swapped.
             EXPECT_LT(hatch, last.pixels.size() / 2);
         }},
        {{"paint", dir / "pic.png", "--dest", "8,8,32,16", "--size", "64x48", "--background", "#00ff00", "--fps", "10",
          "--duration", "1"},
         64, 48, 10, false,
         [](const Image& first, const Image& last) {
             for (std::uint32_t p : first.pixels) ASSERT_EQ(p & 0xFFFFFF, kGreen);
             for (int y = 0; y < 48; ++y)
                 for (int x = 0; x < 64; ++x) {
                     // The destination 8,8,32,16 covers x 8 to 39 and y 8 to 23. The 8 x 4 picture
                     // is stretched four times each way, so its red half ends at 8 + 4 * 4 = 24.
                     const bool inside = x >= 8 && x < 40 && y >= 8 && y < 24;
                     ASSERT_EQ(Rgb(last, x, y), !inside ? kGreen : x < 24 ? kRed : kBlue) << x << "," << y;
                 }
         }},
        {{"paint", dir / "pic.png", "--effect", "none", "--depth", "8"}, 8, 4, 1, false,  // the picture's own size
         [](const Image&, const Image& last) {
             // Grey levels of red and blue.
             EXPECT_EQ(Rgb(last, 0, 0), 0x4D4D4Du);
             // The grey is (77 r + 150 g + 29 b + 128) >> 8. Pure red gives 19763 >> 8 = 77, or
             // 0x4D, and pure blue 7523 >> 8 = 29, or 0x1D.
             EXPECT_EQ(Rgb(last, 7, 3), 0x1D1D1Du);
         }},
        {{"shape", "2000", "--brush", "0:#ff0000", "--pen", "0", "--size", "40x30"}, 40, 30, 1, false,
         [](const Image&, const Image& last) { EXPECT_EQ(Rgb(last, 20, 15), kRed); }},
        {{"shape", "7000", "--brush", "0:#0000ff", "--canvas", "#00ff00", "--effect", "2000", "--fps", "10",
          "--duration", "1", "--size", "40x30"},
         40, 30, 10, false,
         [](const Image& first, const Image& last) {
             for (std::uint32_t p : first.pixels) ASSERT_EQ(p & 0xFFFFFF, kGreen);
             EXPECT_EQ(Rgb(last, 20, 15), kBlue);  // the circle's middle
             EXPECT_EQ(Rgb(last, 1, 1), kGreen);   // beside it
         }},
        {{"shape", "2000", "--brush", "1", "--pen", "0", "--background", "3:" + dir / "pic.png", "--size", "40x30"},
         40, 30, 1, false,
         [](const Image&, const Image& last) {
             // The hollow fill shows the tiled picture (red and blue halves of
             // 8 x 4 tiles) all over the inside.
             for (int y = 4; y < 26; ++y)
                 for (int x = 4; x < 36; ++x) ASSERT_TRUE(Rgb(last, x, y) == kRed || Rgb(last, x, y) == kBlue);
             // Tiles are 8 wide with halves of 4, so two pixels four apart in a row always fall in
             // opposite halves, wherever the tiling starts. This rules out a fill of one plain
             // colour.
             EXPECT_NE(Rgb(last, 20, 15), Rgb(last, 24, 15));
         }},
        {{"text", "HH", "--pattern", dir / "pic.png", "--style", "0", "--font", "DejaVu Sans:bold:30", "--size",
          "80x40"},
         80, 40, 1, true,
         [](const Image&, const Image& last) {
             std::size_t red = 0, blue = 0, face = 0;
             for (std::uint32_t p : last.pixels) {
                 red += (p & 0xFFFFFF) == kRed;
                 blue += (p & 0xFFFFFF) == kBlue;
                 // Counts pixels of 0x3050C0, which must be absent when a picture fills the face.
                 face += (p & 0xFFFFFF) == 0x3050C0;
             }
             EXPECT_GT(red, 0u);  // the face shows the picture
             EXPECT_GT(blue, 0u);
             EXPECT_EQ(face, 0u);
         }},
        {{"text", "Hi", "--color", "#ff0000", "--font", "DejaVu Sans:bold:24", "--size", "80x40", "--fps", "10",
          "--duration", "1", "--effect", "12005"},
         80, 40, 10, true,
         [&](const Image& first, const Image& last) {
             grey(first);
             // Asks only for some pixels of the exact text colour, since their number depends on
             // the font.
             EXPECT_NE(std::count_if(last.pixels.begin(), last.pixels.end(),
                                     [](std::uint32_t p) { return (p & 0xFFFFFF) == kRed; }),
                       0);
         }},
        {{"text", "Hi", "--angle", "900", "--style", "9", "--size", "60x60"}, 60, 60, 1, true,
         [](const Image&, const Image& last) {
             // Shows that turned text leaves marks on the grey background; the angle itself is not
             // checked.
             EXPECT_NE(std::count_if(last.pixels.begin(), last.pixels.end(),
                                     [](std::uint32_t p) { return (p & 0xFFFFFF) != 0xC0C0C0; }),
                       0);
         }},
    };
    // Probed once before the loop, as the answer holds for all cases.
    const bool textBuilt = TextBuilt();
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        if (c.needsText && !textBuilt) {
            std::printf("not checked while the library's 3-D text is not built: %s\n", joined.c_str());
            continue;
        }
        const std::vector<Image> frames = Frames(c.args, c.w, c.h);
        // Must be fatal: front() and back() below are undefined on an empty vector.
        ASSERT_EQ(frames.size(), c.frames);
        c.check(frames.front(), frames.back());
    }
}

// The drawing commands write every kind of output render writes.
TEST_F(DrawingTool, OutputsDecode) {
    const std::vector<std::string> base = {"fill", "2", "-q", "--size", "48x32", "--fps", "10", "--duration", "1"};
    const auto run = [&](const std::string& out) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"-o", out});
        return RunTool(args);
    };
    for (const char* kind : {"anim.webp", "anim.gif"}) {
        SCOPED_TRACE(kind);
        const RunResult r = run(dir / kind);
        ASSERT_EQ(r.status, 0) << r.err;
        Animation anim;
        // The file name's ending picks the decoder, so a further kind in the list needs its own
        // branch here.
        ASSERT_TRUE(std::string(kind).ends_with("webp") ? DecodeWebp(dir / kind, anim) : DecodeGif(dir / kind, anim));
        // Two frames are enough for the comparison of first and last below; the exact count is
        // checked on the PNG sequence instead.
        ASSERT_GE(anim.frames.size(), 2u);
        EXPECT_EQ(anim.frames[0].width, 48);
        EXPECT_EQ(anim.frames[0].height, 32);
        // The first frame is the background and the last the finished fill, so a large mean
        // difference shows that the animation really went somewhere.
        EXPECT_GT(MeanDifference(anim.frames.front(), anim.frames.back()), 20.0);
    }
    // The trailing slash asks for a directory of PNG files, one a frame: 10 fps for 1 s makes ten.
    ASSERT_EQ(run(dir / "seq/").status, 0);
    std::size_t count = 0;
    for (const auto& e : fs::directory_iterator(dir / "seq")) count += e.path().extension() == ".png";
    EXPECT_EQ(count, 10u);
    // The same animated options with a .png name write a single picture.
    ASSERT_EQ(run(dir / "last.png").status, 0);
    Image last;
    ASSERT_TRUE(ReadPngFile(dir / "last.png", last));
    EXPECT_EQ(last.width, 48);
    // No file whose name starts with a dot may stay beside the finished outputs.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().filename().string()[0], '.');
}

// The contact sheet: one labelled cell for each of the eighty codes, each
// with a shape drawn in it.
TEST_F(DrawingTool, ShapesMakesASheet) {
    const RunResult r =
        RunTool({"shapes", "-q", "--cell", "60x60", "--columns", "16", "--canvas", "#ffffff", "-o", dir / "sheet.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    Image sheet;
    ASSERT_TRUE(ReadPngFile(dir / "sheet.png", sheet));
    ASSERT_EQ(sheet.width, 16 * 60);
    ASSERT_EQ(sheet.height, 5 * 60);
    // Height of the label strip at the foot of a cell, in integer arithmetic: 60 / 9 + 6 = 12,
    // which leaves the upper 48 rows for the shape. It has to agree with the tool's own layout.
    const int label = 60 / 9 + 6;
    // Whether anything differs from the white canvas in a rectangle whose right and bottom edges
    // are excluded.
    const auto marked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Rgb(sheet, x, y) != 0xFFFFFF) return true;
        return false;
    };
    // Labels are text: the library's, or GDI's where the library's is not built.
    const bool labels = TextBuilt();
    if (!labels) std::printf("labels not checked while the library's 3-D text is not built\n");
    for (int i = 0; i < 80; ++i) {
        // Cells fill row by row: cell 37 is column 5 of row 2, so its corner is at (300, 120).
        const int x = (i % 16) * 60, y = (i / 16) * 60;
        EXPECT_TRUE(marked(x, y, x + 60, y + 60 - label)) << "no shape in cell " << i;
        if (labels) {
            EXPECT_TRUE(marked(x, y + 60 - label, x + 60, y + 60)) << "no label in cell " << i;
        }
    }
}

// Bad values: one line naming the cause, exit status 2, nothing written.
TEST_F(DrawingTool, BadOptionsAreRefusedWithOneLine) {
    const std::string out = dir / "out.webp", pic = dir / "pic.png";
    struct Case {
        std::vector<std::string> args;
        const char* cause;
    };
    // Each cause is a piece of the message, enough to show that the right option was blamed. Text
    // without an effect has only frame 0, which is why --frame 1 is refused.
    const Case cases[] = {
        {{"gradient", "999", "-o", out}, "gradient style '999'"},
        {{"gradient", "1000", "--steps", "1", "-o", out}, "--steps"},
        {{"gradient", "1000", "--colors", "red,blue", "-o", out}, "--colors"},
        {{"gradient", "1000", "--effect", "wipe", "-o", out}, "--effect"},
        {{"gradient", "1000", "--rect", "0,0,700,10", "-o", out}, "rectangle"},
        {{"gradient", "1000", "--background", "#12345", "-o", out}, "--background"},
        {{"gradient", "-o", out}, "style"},
        {{"fill", "7", "-o", out}, "fill style '7'"},
        {{"paint", dir / "missing.png", "-o", out}, "cannot read"},
        {{"paint", pic, "--dest", "1,2,3", "-o", out}, "--dest"},
        {{"paint", pic, "--rect", "0,0,2,2", "-o", out}, "--dest"},
        {{"paint", pic, "--depth", "16", "-o", out}, "--depth"},
        {{"text", "", "-o", out}, "no text"},
        {{"text", "Hi", "--style", "12", "-o", out}, "--style"},
        {{"text", "Hi", "--font", "DejaVu Sans:heavy:20", "-o", out}, "--font"},
        {{"text", "Hi", "--font", "DejaVu Sans:0", "-o", out}, "--font"},
        {{"text", "Hi", "--align", "middle", "-o", out}, "--align"},
        {{"text", "Hi", "--offset", "4", "-o", out}, "--offset"},
        {{"text", "Hi", "--color", "blue", "-o", out}, "--color"},
        {{"text", "Hi", "--pattern", dir / "missing.png", "-o", out}, "cannot read"},
        {{"text", "Hi", "--frame", "1", "-o", dir / "f.png"}, "no frame 1"},
        {{"text", "\xff", "-o", out}, "UTF-8"},
        {{"shape", "1234", "-o", out}, "shape '1234'"},
        {{"shape", "2000", "--brush", "9", "-o", out}, "--brush"},
        {{"shape", "2000", "--pen", "1:2:black", "-o", out}, "--pen"},
        {{"shape", "2000", "--background", "3", "-o", out}, "styles 3 and 4"},
        {{"shape", "2000", "--outer", "1", "-o", out}, "--outer"},
        {{"shape", "2000", "--inner", "1:2:#ffffff", "-o", out}, "--inner"},
        {{"shape", "2000", "--shadow", "5", "-o", out}, "--shadow"},
        {{"shapes", "--cell", "10x10", "-o", out}, "--cell"},
        {{"shapes", "--size", "100x100", "-o", out}, "--size"},
        {{"shapes", "--columns", "0", "-o", out}, "--columns"},
        // What the library would refuse is caught first, with the range: a wave needs a speed of 1..256.
        {{"gradient", "1000", "--effect", "18000", "--speed", "0", "-o", out}, "--speed 0: effect 18000 (waves) takes a speed of 1 to 256"},
    };
    // Taken after SetUp, so pic.png is already in the list; every refused command must leave it
    // unchanged.
    const std::vector<std::string> before = dir.List();
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::vector<std::string> args = c.args;
        args.push_back("-q");
        const RunResult r = RunTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        // Exactly one newline, so neither a usage text nor a second message may follow the cause.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(r.err.rfind("duvivu: ", 0), 0u) << r.err;
        EXPECT_EQ(dir.List(), before);
    }
}

TEST_F(DrawingTool, HelpForEveryDrawingCommand) {
    for (const char* sub : {"gradient", "fill", "paint", "text", "shape", "shapes"}) {
        const RunResult r = RunTool({sub, "--help"});
        // Asking for help is a success, and its text goes to standard output, not to the error
        // stream.
        EXPECT_EQ(r.status, 0) << sub;
        EXPECT_NE(r.out.find("--effect"), std::string::npos) << sub;
    }
}

}  // namespace
}  // namespace duvivu::test
