// The three-dimensional shape: the boxes, masks and transfers of the
// composition as the recorder sees them in every off-screen surface, the
// pixels they leave, the background styles, and the release of everything
// on every way out.
#include "effect/fixture.h"

#include "shapes3d/draw_3d_shape.h"

#include <deque>
#include <sstream>
#include <string>

namespace {

using namespace gdi;
using duv::ShapeSurface;
using duvtest::Canvas;

// Three different channel values, so that a mix-up of red and blue would show in the comparisons.
constexpr std::uint32_t kDest = 0x204060;

// Attaches a recorder to every surface the drawing makes.
struct Surfaces : duv::ShapeSurfaceObserver {
    struct Made {
        ShapeSurface surface;
        HDC dc;
        soft::Recording ops;
    };
    std::deque<Made> made;  // stable addresses for the recorders

    // The entry is added first, and the recorder is then given the address of the recording inside
    // it. A surface whose DC is null still gets an entry, so Order() lists it, but with nothing to
    // record.
    void Made(ShapeSurface surface, HDC dc) override {
        made.push_back({surface, dc, {}});
        if (dc) soft::SetRecorder(dc, &made.back().ops);
    }
    std::vector<ShapeSurface> Order() const {
        std::vector<ShapeSurface> out;
        for (const auto& m : made) out.push_back(m.surface);
        return out;
    }
    // Returns the first surface of that kind. If there is none, the test is marked as failed and a
    // static empty recording is returned, so the reference stays valid and the caller's comparison
    // can go on.
    const soft::Recording& Of(ShapeSurface s) const {
        for (const auto& m : made)
            if (m.surface == s) return m.ops;
        static const soft::Recording none;
        ADD_FAILURE() << "no surface " << int(s);
        return none;
    }
    HDC Dc(ShapeSurface s) const {
        for (const auto& m : made)
            if (m.surface == s) return m.dc;
        return nullptr;
    }
};

// An operation as a line: what, where, how large, from where, which rop.
std::string Line(const soft::RecordedOp& op, const Surfaces& s) {
    std::ostringstream o;
    const auto points = [&] {
        for (const POINT& p : op.points) o << " " << p.x << "," << p.y;
    };
    switch (op.kind) {
    case soft::OpKind::BitBlt: {
        o << "BitBlt " << op.x << "," << op.y << " " << op.width << "x" << op.height << " from ";
        // The source is named by looking up its DC among the surfaces made. A DC the observer was
        // not told of, such as the caller's canvas, stays "other". All masks share one name, and
        // their sizes and order tell them apart.
        const char* name = "other";
        for (const auto& m : s.made)
            if (m.dc == op.src) name = m.surface == ShapeSurface::Composition ? "comp"
                                       : m.surface == ShapeSurface::Picture   ? "picture"
                                                                              : "mask";
        // std::hex stays in force on the stream, so the rop has to come last; coordinates written
        // after it would turn hexadecimal.
        o << name << " " << op.srcX << "," << op.srcY << " rop " << std::hex << op.rop;
        break;
    }
    case soft::OpKind::PatBlt:
        o << "PatBlt " << op.x << "," << op.y << " " << op.width << "x" << op.height << " rop " << std::hex << op.rop;
        break;
    // Shapes are printed as points, not sizes: "Rectangle 9,4 96,50" names two corners, while
    // "PatBlt 0,0 87x46" gives a position and an extent.
    case soft::OpKind::Rectangle: o << "Rectangle", points(); break;
    case soft::OpKind::Polygon: o << "Polygon", points(); break;
    case soft::OpKind::Ellipse: o << "Ellipse", points(); break;
    // An operation without a format of its own still yields a line, so an unexpected one breaks
    // the list comparison and does not vanish from it.
    default: o << "op " << int(op.kind); break;
    }
    return o.str();
}

std::vector<std::string> Lines(const soft::Recording& ops, const Surfaces& s) {
    std::vector<std::string> out;
    for (const auto& op : ops) out.push_back(Line(op, s));
    return out;
}

// This rop takes the brush where the mask is 0 and keeps the destination where it is 1. That is
// why every mask below is cleared with ff0062 (WHITENESS) before the shape is drawn on it.
const std::string kMask = " rop b8074a";  // paint through a mask

// The fixture: a canvas of kDest with the drawing's rectangle somewhere in it.
class Draw3dShapeTest : public ::testing::Test {
protected:
    // The counts are compared with their values at the start of the test, not with zero, so
    // objects alive before the test do not disturb it.
    void SetUp() override {
        live_ = dz::LiveCount();
        objects_ = soft::LiveObjectCount();
    }
    // Runs after the locals of the test body are gone, so canvases and tiles have been released by
    // now and any difference comes from the drawing.
    void TearDown() override {
        EXPECT_EQ(dz::LiveCount(), live_);
        EXPECT_EQ(soft::LiveObjectCount(), objects_);
    }
    std::size_t live_ = 0, objects_ = 0;
};

TEST_F(Draw3dShapeTest, ParallelogramWithShadowAndOuterBevel) {
    // 3000 in 100 x 60 with shadow (5, 6), outer style 2 width 4, pen 3:
    // O = (4, 4, 91, 50), S = (5, 5, 90, 49).
    Canvas canvas(120, 80);
    canvas.Fill([](int, int) { return kDest; });
    // The offset (7, 5) separates canvas coordinates from those of the composition, which starts
    // at (0, 0). Just the first and last copies may carry it.
    const RECT rect{7, 5, 107, 65};
    soft::Recording onCanvas;
    soft::SetRecorder(canvas.dc(), &onCanvas);
    duv::Shape3dArgs a;
    a.hdc = canvas.dc(), a.shape = 3000, a.rect = &rect;
    a.backStyle = 1, a.brushStyle = 0, a.penStyle = 1, a.penWidth = 3;
    // The box O is what remains after the bevel on both sides and the shadow: 100 - 2 * 4 - 5 = 87
    // wide and 60 - 2 * 4 - 6 = 46 high. S lies another pixel in, half of the pen width 3 rounded
    // down.
    a.outerStyle = 2, a.outerWidth = 4, a.shadowX = 5, a.shadowY = 6;
    Surfaces s;
    EXPECT_EQ(duv::Draw3dShape(a, &s), ResultSuccess);
    // The recorder is detached before the results are read. onCanvas is also destroyed before
    // canvas, so the DC must not keep its address.
    soft::SetRecorder(canvas.dc(), nullptr);

    // A single silhouette mask serves the shadow and both sides of the bevel, which appear below
    // as three transfers of the same 87 x 46 size at different offsets.
    EXPECT_EQ(s.Order(), (std::vector<ShapeSurface>{ShapeSurface::Composition, ShapeSurface::SilhouetteMask}));
    // The shadow lands at O plus the bevel width plus its own offset: (4 + 4 + 5, 4 + 4 + 6) =
    // (13, 14). From there 87 x 46 pixels end exactly at 100 x 60, so nothing is cut off.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::Composition), s),
              (std::vector<std::string>{
                  "BitBlt 0,0 100x60 from other 7,5 rop cc0020",
                  "BitBlt 13,14 87x46 from mask 0,0" + kMask,  // the shadow, moved past the bevel
                  "BitBlt 0,0 87x46 from mask 0,0" + kMask,    // outerColor1, up-left
                  "BitBlt 8,8 87x46 from mask 0,0" + kMask,    // outerColor2, down-right
                  "Polygon 5,5 68,5 89,48 26,48",
              }));
    // The mask has the size of O, so its origin is (4, 4) of the composition. The composition's
    // polygon corner (5, 5) becomes (1, 1) here, and (89, 48) becomes (85, 44).
    EXPECT_EQ(Lines(s.Of(ShapeSurface::SilhouetteMask), s),
              (std::vector<std::string>{"PatBlt 0,0 87x46 rop ff0062", "Polygon 1,1 64,1 85,44 22,44"}));
    // All work happens off-screen; the caller's DC receives one finished copy.
    EXPECT_EQ(Lines(onCanvas, s), (std::vector<std::string>{"BitBlt 7,5 100x60 from comp 0,0 rop cc0020"}));
}

TEST_F(Draw3dShapeTest, ThePictureMaskHasTheShapeBoxSize) {
    Canvas canvas(100, 60);
    const RECT rect{0, 0, 100, 60};
    duv::Shape3dArgs a;
    a.hdc = canvas.dc(), a.shape = 3000, a.rect = &rect;
    a.backStyle = 0, a.brushStyle = 1, a.penStyle = 1, a.penWidth = 3;
    a.outerStyle = 2, a.outerWidth = 4, a.shadowX = 5, a.shadowY = 6;
    Surfaces s;
    EXPECT_EQ(duv::Draw3dShape(a, &s), ResultSuccess);
    EXPECT_EQ(s.Order(), (std::vector<ShapeSurface>{ShapeSurface::Composition, ShapeSurface::Picture,
                                                    ShapeSurface::PictureMask, ShapeSurface::SilhouetteMask}));
    // The picture begins as a copy of the composition while that still holds the untouched
    // destination.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::Picture), s),
              (std::vector<std::string>{"BitBlt 0,0 100x60 from comp 0,0 rop cc0020"}));
    // 85 x 44 is the size of S, without the pixel on each side that the silhouette mask has for
    // the pen. The polygon therefore starts at (0, 0), and the masked copy goes to the corner of
    // S, (5, 5).
    EXPECT_EQ(Lines(s.Of(ShapeSurface::PictureMask), s),
              (std::vector<std::string>{"PatBlt 0,0 85x44 rop ff0062", "Polygon 0,0 63,0 84,43 21,43"}));
    const auto comp = Lines(s.Of(ShapeSurface::Composition), s);
    // back() on an empty vector is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(comp.empty());
    EXPECT_EQ(comp.back(), "BitBlt 5,5 85x44 from other 0,0 rop cc0020");  // the masked copy's one transfer
}

TEST_F(Draw3dShapeTest, RectangleWithShadowAndBothBevels) {
    // 2000 in 100 x 60, shadow (-5, 6), outer style 1 width 4, pen style 1
    // width 3, inner style 1 width 2: O = S = (9, 4, 96, 50), I = (11, 6, 94, 48).
    Canvas canvas(100, 60);
    canvas.Fill([](int, int) { return kDest; });
    const RECT rect{0, 0, 100, 60};
    duv::Shape3dArgs a;
    a.hdc = canvas.dc(), a.shape = 2000, a.rect = &rect;
    // Every colour in this drawing is different, so a single probed pixel identifies the step that
    // painted it.
    a.backStyle = 0, a.brushStyle = 0, a.brushColor = RGB(0, 0, 0xAA), a.penStyle = 1, a.penWidth = 3,
    a.penColor = RGB(0x11, 0x11, 0x11);
    a.outerStyle = 1, a.outerWidth = 4, a.outerColor1 = RGB(0xB1, 0, 0), a.outerColor2 = RGB(0xB2, 0, 0);
    a.innerStyle = 1, a.innerWidth = 2, a.innerColor1 = RGB(0, 0xC1, 0), a.innerColor2 = RGB(0, 0xC2, 0);
    // A shadow to the left pushes the box to the right: O starts at 5 + 4 = 9. Grown by the bevel
    // it is (5, 0, 100, 54), and moved by (-5, 6) it becomes (0, 6, 95, 60), exactly inside the
    // composition.
    a.shadowX = -5, a.shadowY = 6, a.shadowColor = RGB(0x55, 0x55, 0x55);
    Surfaces s;
    EXPECT_EQ(duv::Draw3dShape(a, &s), ResultSuccess);

    // With outer style 1 the shadow has a mask of its own, 95 x 54, because it also covers the
    // bevel. With style 2 it used the silhouette mask.
    EXPECT_EQ(s.Order(),
              (std::vector<ShapeSurface>{ShapeSurface::Composition, ShapeSurface::Picture, ShapeSurface::PictureMask,
                                         ShapeSurface::ShadowMask, ShapeSurface::SilhouetteMask,
                                         ShapeSurface::InnerPictureMask, ShapeSurface::InnerMask}));
    // Order matters throughout: the shadow goes first, each bevel covers part of what came before,
    // and the interior is drawn a second time at the end to take back what the inner bevel painted
    // over the fill.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::Composition), s),
              (std::vector<std::string>{
                  "BitBlt 0,0 100x60 from other 0,0 rop cc0020",
                  "BitBlt 0,6 95x54 from mask 0,0" + kMask,   // the shadow: O grown by 4, moved by (-5, 6)
                  "BitBlt 5,0 87x46 from mask 0,0" + kMask,   // outerColor2, up-left
                  "BitBlt 13,8 87x46 from mask 0,0" + kMask,  // outerColor1, down-right
                  // The outer corners on (5, 0, 92, 46), width 4.
                  "Polygon 92,0 100,0 96,4 92,4",
                  "Polygon 100,0 100,8 96,8 96,4",
                  "Polygon 5,46 5,54 9,50 9,46",
                  "Polygon 5,54 13,54 13,50 9,50",
                  "Rectangle 9,4 96,50",
                  "BitBlt 9,4 87x46 from other 0,0 rop cc0020",
                  "BitBlt 9,4 83x42 from mask 0,0" + kMask,   // innerColor2, up-left
                  "BitBlt 13,8 83x42 from mask 0,0" + kMask,  // innerColor1, down-right
                  // The inner corners on (12, 7, 89, 43), width 2.
                  "Polygon 89,7 93,7 91,9 89,9",
                  "Polygon 93,7 93,11 91,11 91,9",
                  "Polygon 12,43 12,47 14,45 14,43",
                  "Polygon 12,47 16,47 16,45 14,45",
                  "Rectangle 14,9 92,46",  // the interior again, without a pen
                  "BitBlt 11,6 83x42 from other 0,0 rop cc0020",
              }));
    EXPECT_EQ(Lines(s.Of(ShapeSurface::ShadowMask), s),
              (std::vector<std::string>{"PatBlt 0,0 95x54 rop ff0062", "Rectangle 0,0 95,54"}));
    EXPECT_EQ(Lines(s.Of(ShapeSurface::SilhouetteMask), s),
              (std::vector<std::string>{"PatBlt 0,0 87x46 rop ff0062", "Rectangle 0,0 87,46"}));
    // For shape 2000 the box S equals O, so the picture mask is as large as the silhouette mask,
    // unlike that of the parallelogram above.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::PictureMask), s),
              (std::vector<std::string>{"PatBlt 0,0 87x46 rop ff0062", "Rectangle 0,0 87,46"}));
    EXPECT_EQ(Lines(s.Of(ShapeSurface::InnerPictureMask), s),
              (std::vector<std::string>{"PatBlt 0,0 83x42 rop ff0062", "Rectangle 0,0 83,42"}));
    // The rectangle lies three pixels inside the mask, so the up-left transfer to (9, 4) begins to
    // paint at x = 12 and spares the pen at x = 10. The interior returns from x = 14, which leaves
    // the bevel visible at 12 and 13.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::InnerMask), s),
              (std::vector<std::string>{"PatBlt 0,0 83x42 rop ff0062", "Rectangle 3,3 80,39"}));

    // What the caller sees.
    struct Probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    // The points are chosen where later steps do not reach. The shadow covers columns 0 to 94, and
    // the down-right bevel starts at 13, so (2, 58) can show shadow alone, while (97, 58) lies
    // past both.
    const Probe probes[] = {
        {2, 58, a.shadowColor, "shadow, left of the bevel"},
        {97, 58, RGB(0x20, 0x40, 0x60), "beyond the shadow: the destination"},
        {7, 2, a.outerColor2, "up-left outer bevel"},
        {98, 52, a.outerColor1, "down-right outer bevel"},
        {94, 2, a.outerColor2, "top-right corner, upper mitre"},
        {98, 6, a.outerColor1, "top-right corner, lower mitre"},
        {10, 20, a.penColor, "the pen, inside the frame"},
        {12, 20, a.innerColor2, "up-left inner bevel"},
        {92, 20, a.innerColor1, "down-right inner bevel"},
        {50, 30, a.brushColor, "the fill"},
    };
    for (const Probe& p : probes) {
        const COLORREF c = p.colour;
        EXPECT_EQ(canvas.at(p.x, p.y), std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c))
            << p.what << " at " << p.x << "," << p.y;
    }
}

// A whole drawing with the export's arguments; colours as 0x00RRGGBB for
// comparing with the canvas.
struct Scene {
    Canvas canvas{60, 50};
    // The sides differ, so a tiling that mixed up width and height would give wrong pixels.
    Canvas tile{6, 5};
    RECT rect{3, 2, 57, 48};
    RECT tileRect{0, 0, 6, 5};
    duv::Shape3dArgs a;
    Scene() {
        // The destination is a gradient, so a background copied one pixel off along a row or
        // column shows. Its values stay below 0x800000, where those of the tile begin, and the two
        // cannot be confused.
        canvas.Fill([](int x, int y) { return kDest + std::uint32_t(x * 3 + y * 5); });
        tile.Fill([](int x, int y) { return 0x800000u + std::uint32_t(y * 16 + x); });
        a.hdc = canvas.dc(), a.rect = &rect, a.backDC = tile.dc(), a.backRect = &tileRect;
        a.shape = 2000, a.penStyle = 1, a.penWidth = 2, a.penColor = RGB(0x10, 0x20, 0x30);
        a.brushColor = RGB(0xEE, 0xDD, 0xCC), a.backColor = RGB(0x01, 0x02, 0x03);
    }
    int Run() { return duv::Draw3dShape(a, nullptr); }
    static std::uint32_t Rgb(COLORREF c) {
        return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    // Repeats the constructor's formula, so the original value is known after the canvas has been
    // drawn over. The two have to be changed together.
    std::uint32_t Original(int x, int y) const { return kDest + std::uint32_t(x * 3 + y * 5); }
    // The interior of 2000 with pen width 2: (2, 2) inside the box.
    template <class F>
    void ForInterior(F f) {
        // Starts at 3, one pixel further in than the interior itself, so no pixel of the pen is
        // tested.
        for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
            for (int x = rect.left + 3; x < rect.right - 3; ++x) f(x, y);
    }
};

TEST_F(Draw3dShapeTest, BackgroundStylesThroughTheFill) {
    {
        SCOPED_TRACE("a solid brush hides the picture");
        Scene sc;
        sc.a.backStyle = 3, sc.a.brushStyle = 0;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        // An ASSERT inside the lambda returns from the lambda alone; the loop in ForInterior goes
        // on to the next pixel.
        sc.ForInterior([&](int x, int y) { ASSERT_EQ(sc.canvas.at(x, y), Scene::Rgb(sc.a.brushColor)) << x << "," << y; });
    }
    {
        SCOPED_TRACE("hollow with backStyle 1 leaves the interior untouched");
        Scene sc;
        sc.a.backStyle = 1, sc.a.brushStyle = 1;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        sc.ForInterior([&](int x, int y) { ASSERT_EQ(sc.canvas.at(x, y), sc.Original(x, y)) << x << "," << y; });
        // The left edge must carry the pen, which proves that the drawing ran and that the
        // interior was not left alone because nothing happened.
        EXPECT_EQ(sc.canvas.at(sc.rect.left, sc.rect.top + 10), Scene::Rgb(sc.a.penColor));
    }
    {
        SCOPED_TRACE("brush style 1 without a picture fills with the background colour");
        Scene sc;
        // Style 9 is outside the styles 0 to 4 used elsewhere in these tests; it is not refused
        // but drawn as a plain background.
        sc.a.backStyle = 9, sc.a.brushStyle = 1;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        sc.ForInterior([&](int x, int y) { ASSERT_EQ(sc.canvas.at(x, y), Scene::Rgb(sc.a.backColor)) << x << "," << y; });
    }
    {
        SCOPED_TRACE("backStyle 2: a half-tone of backColor over the destination, aligned to the rectangle");
        Scene sc;
        sc.a.backStyle = 2, sc.a.brushStyle = 1;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        sc.ForInterior([&](int x, int y) {
            // Counted from the rectangle's corner. Its coordinates (3, 2) have an odd sum, so a
            // half-tone aligned to the canvas would come out exactly inverted and fail.
            const bool set = (x - sc.rect.left + y - sc.rect.top) % 2 == 0;
            ASSERT_EQ(sc.canvas.at(x, y), set ? Scene::Rgb(sc.a.backColor) : sc.Original(x, y)) << x << "," << y;
        });
    }
    {
        SCOPED_TRACE("backStyle 2 with a solid brush shows no tint");
        Scene sc;
        sc.a.backStyle = 2, sc.a.brushStyle = 0;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        sc.ForInterior([&](int x, int y) { ASSERT_EQ(sc.canvas.at(x, y), Scene::Rgb(sc.a.brushColor)) << x << "," << y; });
    }
    {
        // Shadow (-3, 0), outer bevel 2, pen 2: the tiles start at
        // T = (3 + 2 + 2, 2 + 2) of the composition.
        SCOPED_TRACE("backStyle 3: the tile repeats from T");
        Scene sc;
        sc.a.backStyle = 3, sc.a.brushStyle = 1, sc.a.outerStyle = 2, sc.a.outerWidth = 2, sc.a.shadowX = -3;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        // The interior: S = (5, 2, 52, 44) in the composition, inside the pen.
        for (int y = 2 + 3; y < 44 - 3; ++y)
            for (int x = 5 + 3; x < 52 - 3; ++x) {
                // At (13, 9) both remainders are 0, so the tile's first pixel appears again. The
                // loops start at (8, 5), past T, and no remainder can be negative.
                const int tx = (x - 7) % 6, ty = (y - 4) % 5;
                ASSERT_EQ(sc.canvas.at(sc.rect.left + x, sc.rect.top + y), 0x800000u + std::uint32_t(ty * 16 + tx))
                    << x << "," << y;
            }
    }
    {
        SCOPED_TRACE("backStyle 4: the tile on the checkerboard's set pixels, the destination elsewhere");
        Scene sc;
        sc.a.backStyle = 4, sc.a.brushStyle = 1;
        EXPECT_EQ(sc.Run(), ResultSuccess);
        sc.ForInterior([&](int x, int y) {
            const int cx = x - sc.rect.left, cy = y - sc.rect.top;  // T = (2, 2) with pen 2
            // Two alignments meet here: the tile counts from T, the checkerboard from the
            // rectangle's corner. At (3, 3) the sum is even and the tile pixel is (1, 1), value
            // 0x800011.
            const std::uint32_t tile = 0x800000u + std::uint32_t(((cy - 2) % 5) * 16 + (cx - 2) % 6);
            ASSERT_EQ(sc.canvas.at(x, y), (cx + cy) % 2 == 0 ? tile : sc.Original(x, y)) << x << "," << y;
        });
    }
}

TEST_F(Draw3dShapeTest, TheMaskHatchLinesUpWithTheFillHatch) {
    // S starts at (1, 1): the brush origins differ from the DC's own, so a
    // misaligned mask would let the destination through between the lines.
    for (std::uint32_t brushStyle = 2; brushStyle <= 7; ++brushStyle) {
        SCOPED_TRACE(brushStyle);
        Scene sc;
        sc.a.shape = 3000, sc.a.backStyle = 3, sc.a.brushStyle = brushStyle, sc.a.penWidth = 3;
        // A picture in one colour leaves two permitted values for each pixel; a third would be the
        // destination showing through.
        sc.tile.Fill([](int, int) { return 0x00C0FFEEu; });
        EXPECT_EQ(sc.Run(), ResultSuccess);
        int lines = 0, picture = 0;
        // This block lies inside the parallelogram, clear of the slanted sides and the pen, so
        // every pixel must be a hatch line or the picture.
        for (int y = 15; y < 35; ++y)
            for (int x = 25; x < 35; ++x) {
                const std::uint32_t c = sc.canvas.at(x, y);
                lines += c == Scene::Rgb(sc.a.brushColor);
                picture += c == 0x00C0FFEEu;
                ASSERT_TRUE(c == Scene::Rgb(sc.a.brushColor) || c == 0x00C0FFEEu) << x << "," << y;
            }
        // Both counts have to be positive; otherwise a fill with no lines, or with nothing but
        // lines, would pass the check above.
        EXPECT_GT(lines, 0);
        EXPECT_GT(picture, 0);
    }
}

TEST_F(Draw3dShapeTest, NoPenDrawsNoOutlineAndWidensTheOuterCorners) {
    Canvas canvas(100, 60);
    canvas.Fill([](int, int) { return kDest; });
    const RECT rect{0, 0, 100, 60};
    duv::Shape3dArgs a;
    a.hdc = canvas.dc(), a.shape = 2000, a.rect = &rect, a.backStyle = 1, a.brushStyle = 0;
    a.brushColor = RGB(0, 0, 0xAA), a.penStyle = 0, a.penWidth = 3, a.penColor = RGB(0x11, 0x11, 0x11);
    a.outerStyle = 2, a.outerWidth = 3;
    a.innerStyle = 1, a.innerWidth = 2;  // ignored without a pen
    Surfaces s;
    EXPECT_EQ(duv::Draw3dShape(a, &s), ResultSuccess);
    // Without a pen the bevel alone shrinks the box: 100 - 2 * 3 = 94 by 54 at (3, 3). The corner
    // polygons are 4 wide for a bevel of 3, and no inner mask transfer appears although an inner
    // style is set.
    EXPECT_EQ(Lines(s.Of(ShapeSurface::Composition), s),
              (std::vector<std::string>{
                  "BitBlt 0,0 100x60 from other 0,0 rop cc0020",
                  "BitBlt 0,0 94x54 from mask 0,0" + kMask,
                  "BitBlt 6,6 94x54 from mask 0,0" + kMask,
                  // Q = (0, -1, 92, 52), width 4.
                  "Polygon 92,-1 100,-1 96,3 92,3",
                  "Polygon 100,-1 100,7 96,7 96,3",
                  "Polygon 0,52 0,60 4,56 4,52",
                  "Polygon 0,60 8,60 8,56 4,56",
                  "Rectangle 3,3 97,57",
              }));
    // The pen colour must not appear anywhere, even though a width and a colour were passed.
    for (std::uint32_t p : canvas.Pixels()) ASSERT_NE(p, 0x111111u);
}

TEST_F(Draw3dShapeTest, UnknownStylesKeepTheDefaultsOfAFreshDC) {
    // Unknown brush and pen styles: white fill, a one-pixel black outline.
    Canvas canvas(40, 30);
    canvas.Fill([](int, int) { return kDest; });
    const RECT rect{0, 0, 40, 30};
    duv::Shape3dArgs a;
    a.hdc = canvas.dc(), a.shape = 2000, a.rect = &rect, a.backStyle = 1;
    // The colours and the pen width 5 are ignored along with the unknown styles: a fresh DC has
    // the white stock brush and the black one-pixel pen.
    a.brushStyle = 8, a.penStyle = 6, a.penWidth = 5, a.brushColor = RGB(1, 2, 3), a.penColor = RGB(4, 5, 6);
    EXPECT_EQ(duv::Draw3dShape(a, nullptr), ResultSuccess);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
            ASSERT_EQ(canvas.at(x, y), edge ? 0u : 0xFFFFFFu) << x << "," << y;
        }
}

TEST_F(Draw3dShapeTest, RefusesBeforeDrawing) {
    Canvas canvas(40, 30);
    canvas.Fill([](int, int) { return kDest; });
    // One tile rectangle has no width and the other a negative one, 2 - 6 = -4; neither could
    // advance a tiling.
    const RECT rect{0, 0, 40, 30}, empty{5, 5, 5, 9}, inverted{6, 5, 2, 9};
    EXPECT_EQ(Qor_EfxDraw3dShape(canvas.dc(), 2000, nullptr, 0, canvas.dc(), &rect, 3, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, nullptr),
              ResultInvalidParameter);
    for (std::uint32_t backStyle : {3u, 4u}) {
        // The cast gives all three elements the type const RECT*; a bare nullptr in the braced
        // list would leave the loop without one common type.
        for (const RECT* backRect : {static_cast<const RECT*>(nullptr), &empty, &inverted}) {
            EXPECT_EQ(Qor_EfxDraw3dShape(canvas.dc(), 2000, &rect, 0, canvas.dc(), backRect, backStyle, 0, 0, 0, 1, 1,
                                         0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, nullptr),
                      ResultInvalidParameter);
        }
    }
    // One check after all the calls is enough, since a refused call that had drawn would leave its
    // pixels on this shared canvas.
    for (std::uint32_t p : canvas.Pixels()) ASSERT_EQ(p, kDest);
}

TEST_F(Draw3dShapeTest, EveryShapeThroughTheExportReturnsSuccessAndReleasesEverything) {
    // 12345 is in the list too: a code outside the regular groups still has to give success, not a
    // refusal.
    constexpr std::uint32_t codes[] = {1000, 1001, 2000, 2001, 3000, 3003, 4002, 5000, 5003, 5011, 6000, 6001, 6002,
                                       6003, 6004, 6005, 7000, 7001, 7012, 8000, 8006, 9000, 9001, 9005, 10001, 11009,
                                       11014, 12345};
    Canvas tile(7, 5);
    tile.Fill([](int x, int y) { return std::uint32_t(x * 0x1111 + y * 0x330000); });
    const RECT tileRect{0, 0, 7, 5};
    for (std::uint32_t code : codes) {
        SCOPED_TRACE(code);
        Canvas canvas(64, 48);
        canvas.Fill([](int x, int y) { return std::uint32_t(x * 0x10101 + y); });
        // The rectangle leaves a margin of at least two pixels on every side, so drawing that
        // spills over its edge lands on pixels with known values.
        const RECT rect{2, 3, 62, 46};
        // Tiled half-tone picture, hatched fill, pen, both bevels and a shadow are all switched
        // on, so each shape passes through as many steps as possible.
        EXPECT_EQ(Qor_EfxDraw3dShape(canvas.dc(), code, &rect, RGB(9, 9, 9), tile.dc(), &tileRect, 4, RGB(200, 0, 0),
                                     5, RGB(0, 200, 0), 2, 3, RGB(1, 1, 1), RGB(2, 2, 2), 2, 2, RGB(3, 3, 3),
                                     RGB(4, 4, 4), 1, 3, 4, -2, RGB(5, 5, 5), nullptr),
                  ResultSuccess);
        // Nothing outside the rectangle changed.
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
                    ASSERT_EQ(canvas.at(x, y), std::uint32_t(x * 0x10101 + y)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(Draw3dShapeTest, ACreationThatFailsLeavesNothingBehind) {
    // Every tracked creation of the fullest drawing fails in turn: the picture
    // tiled on the half-tone, shadow, both bevels, a hatched fill.
    Canvas tile(7, 5);
    tile.Fill([](int x, int y) { return std::uint32_t(x * 0x1111 + y * 0x330000); });
    const RECT tileRect{0, 0, 7, 5};
    // Where n lies beyond the last creation, nothing fails and the drawing is a normal one. Odd n
    // draw shape 2000 and even n shape 1000, so each shape meets every second position.
    for (int n = 1; n <= 90; ++n) {
        SCOPED_TRACE(n);
        Canvas canvas(64, 48);
        const RECT rect{2, 3, 62, 46};
        // Armed after both canvases exist, so that their own creation is not the one that fails.
        dz::FailNthCreation(n);
        // Success is expected even with a failed creation, unlike the pattern fill and the frame,
        // which report ResultFailure when a brush cannot be made.
        EXPECT_EQ(Qor_EfxDraw3dShape(canvas.dc(), n % 2 ? 2000 : 1000, &rect, RGB(9, 9, 9), tile.dc(), &tileRect, 4,
                                     RGB(200, 0, 0), 5, RGB(0, 200, 0), 1, 3, RGB(1, 1, 1), RGB(2, 2, 2), 2, 2,
                                     RGB(3, 3, 3), RGB(4, 4, 4), 1, 3, 4, -2, RGB(5, 5, 5), nullptr),
                  ResultSuccess);
        dz::FailNthCreation(0);
        // Checked in every round, because TearDown could tell that something leaked but not which
        // n caused it.
        ASSERT_EQ(dz::LiveCount(), live_);
        ASSERT_EQ(soft::LiveObjectCount(), objects_ + 4);  // the two canvases, each a DC and a bitmap
    }
}

}  // namespace

namespace {

TEST_F(Draw3dShapeTest, DegenerateRectanglesAndWidthsDrawWithoutHarm) {
    struct Case {
        const char* what;
        RECT rect;
        int penWidth, outerWidth, innerWidth, shadowX, shadowY;
    };
    // An empty or reversed drawing rectangle is accepted, whereas a null one, or a tile rectangle
    // without area in styles 3 and 4, is refused. The values aim at the arithmetic: widths larger
    // than the box, negative widths and sides in the wrong order.
    const Case cases[] = {
        {"empty", {10, 10, 10, 10}, 1, 0, 0, 0, 0},
        {"one pixel", {10, 10, 11, 11}, 1, 2, 1, 3, 3},
        {"bevel wider than the box", {5, 5, 25, 20}, 3, 12, 9, -20, 30},
        {"pen wider than the box", {5, 5, 25, 20}, 40, 2, 1, 1, 1},
        {"negative bevels", {5, 5, 45, 35}, 2, -4, -3, -2, 2},
        // A negative pen pulls every shape but the rectangles in by
        // 2^31 - 2 (half of it taken unsigned); the rectangles keep their box.
        {"negative pen", {5, 5, 45, 35}, -3, 2, 2, 2, 2},
        {"upside down", {5, 35, 45, 5}, 2, 2, 1, 2, 2},
        {"inverted", {45, 5, 5, 35}, 2, 2, 1, 2, 2},
    };
    for (const Case& c : cases) {
        for (std::uint32_t shape : {1000u, 2000u, 3000u, 7005u, 9005u, 11014u}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << shape);
            Canvas canvas(50, 40);
            Canvas tile(4, 4);
            // Valid in every case, so a refusal could not come from the tiling that background
            // style 4 needs.
            const RECT tileRect{0, 0, 4, 4};
            // No pixels are compared. The test asks for a normal return here and, through
            // TearDown, for the release of everything the odd sizes caused to be made.
            EXPECT_EQ(Qor_EfxDraw3dShape(canvas.dc(), shape, &c.rect, 0, tile.dc(), &tileRect, 4, RGB(200, 0, 0), 3,
                                         RGB(0, 200, 0), 1, c.penWidth, RGB(1, 1, 1), RGB(2, 2, 2), 1, c.innerWidth,
                                         RGB(3, 3, 3), RGB(4, 4, 4), 2, c.outerWidth, c.shadowX, c.shadowY,
                                         RGB(5, 5, 5), nullptr),
                      ResultSuccess);
        }
    }
}

}  // namespace
