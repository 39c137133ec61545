// The library's drawing services as calls for the runner.  Each call turns
// its request into the exported function's arguments once, in the order the
// function takes them; nothing here draws pixels of its own except the
// labels of the shape sheet when the library's text cannot.
#include <duvivu/drawings.h>

#include <duvivu15r.h>
#include <duvivu15r_catalogue.h>
#include <kernel/dizazi15d.h>

#include "dib.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace duvivu {
namespace {

using namespace gdi;

// Turns 0xRRGGBB into the GDI's order with red in the lowest byte: 0x3050C0 becomes 0x00C05030.
// Anything in the top byte is dropped.
constexpr COLORREF Ref(std::uint32_t rgb) { return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)); }

// GDI rectangles leave out their right and bottom edges, so 100x50 at 10,20 becomes 10,20,110,70.
RECT ToRect(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
RECT RectOr(const std::optional<Rect>& r, int width, int height) {
    return r ? ToRect(*r) : RECT{0, 0, width, height};
}

// The library's own lists, both in ascending order.
std::vector<int> CatalogueList(std::int32_t (*count)(), std::int32_t (*at)(std::int32_t)) {
    std::vector<int> codes;
    for (std::int32_t i = 0; i < count(); ++i) codes.push_back(int(at(i)));
    return codes;
}
// Both lists are filled once during static initialisation and never change, so the accessors below
// can hand out spans of them. Static initialisers in other source files must not rely on them, as
// the order between files is not fixed.
const std::vector<int> kGradientStyles = CatalogueList(DuvGradientStyleCount, DuvGradientStyleAt);
const std::vector<int> kShapeCodes = CatalogueList(DuvShapeCodeCount, DuvShapeCodeAt);

// A font made from a request, deleted with the object.
class Font {
public:
    explicit Font(const FontRequest& f) {
        LOGFONTW lf{};
        // A negative height asks for the character height rather than the cell height. The minimum
        // of 1 matters because 0 would let the GDI pick a default size.
        lf.lfHeight = -std::max(1, f.size);
        lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = f.italic ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        dz::Qor_A2W face;
        face.Convert(f.face.c_str());
        const WCHAR* w = face.Value();
        // Copies at most 31 units; the zeroed structure supplies the terminator after them.
        for (int i = 0; i < LF_FACESIZE - 1 && w[i]; ++i) lf.lfFaceName[i] = w[i];
        font_ = CreateFontIndirectW(&lf);
    }
    ~Font() {
        // The GDI does not delete a font that is still selected into a DC, so users of this class
        // put the old font back first.
        if (font_) DeleteObject(font_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // Null when the font could not be created. Ownership stays with the object, so the handle must
    // not be kept beyond it.
    HFONT get() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// A picture in a DC of its own, at the picture's size.
std::unique_ptr<Dib> PictureDc(const Image& img) {
    auto dib = std::make_unique<Dib>();
    // When Create fails halfway, the Dib's destructor frees what was already made. Callers must
    // check for null.
    if (img.empty() || !dib->Create(img.width, img.height)) return nullptr;
    dib->Load(img);
    return dib;
}

// Gives 0, 1 or 2 for start, centre and end, moved to the field's place in the text flags. End
// with shift 8 gives 0x200.
constexpr std::uint32_t AlignBits(Align a, int shift) {
    return (a == Align::Center ? 1u : a == Align::End ? 2u : 0u) << shift;
}

}  // namespace

std::span<const int> GradientStyles() { return kGradientStyles; }
// The long long parameter lets raw user input be compared without narrowing: 4294968296 is refused
// instead of wrapping round to 1000.
bool IsGradientStyle(long long style) {
    return std::find(kGradientStyles.begin(), kGradientStyles.end(), style) != kGradientStyles.end();
}

std::span<const int> ShapeCodes() { return kShapeCodes; }
bool IsShapeCode(long long code) {
    return std::find(kShapeCodes.begin(), kShapeCodes.end(), code) != kShapeCodes.end();
}

// Selects the font into a memory DC and asks which face the GDI really took, then converts that
// name to UTF-8. An empty result stands for a failure at one of these steps.
std::string ResolvedFace(const FontRequest& request) {
    Font font(request);
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc || !font.get()) {
        if (dc) DeleteDC(dc);
        return {};
    }
    const HGDIOBJ old = SelectObject(dc, font.get());
    WCHAR face[LF_FACESIZE] = {};
    // The returned count includes the closing zero, so one is taken off. A failure returns 0,
    // which the max keeps from becoming -1.
    const int units = std::max(0, GetTextFaceW(dc, LF_FACESIZE, face) - 1);
    // The font has to leave the DC before its destructor runs at the end of this function.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Three bytes per UTF-16 unit is the worst case, since a surrogate pair takes four bytes for
    // two units. The conversion cannot run out of room.
    std::string out(std::size_t(units) * 3, '\0');
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    if (cd == iconv_t(-1)) return {};
    char* in = reinterpret_cast<char*>(face);
    char* to = out.data();
    std::size_t inLeft = std::size_t(units) * sizeof(WCHAR), outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    if (!ok) return {};
    // outLeft counts the bytes not written. For "Arial", 15 bytes are reserved, 10 are left over
    // and 5 remain.
    out.resize(out.size() - outLeft);
    return out;
}

// The returned call owns a copy of the request, so the caller's may go away. The request's colours
// pass through Ref, while those in the effect arguments go on unchanged.
Transfer PaintTransitionCall(const FillRequest& request) {
    return [request](HDC screen, int width, int height, const EffectArgs& a) {
        const RECT rc = RectOr(request.rect, width, height);
        return Qor_EfxPaintTransition(screen, request.style, Ref(request.color1), Ref(request.color2), request.steps,
                                      &rc, a.effect, a.grain, a.delay, a.speed, a.cycles, a.pass, a.passCount,
                                      a.transparent, a.transparentColor, a.edgeBarWidth, a.edgeBarColor, a.rop);
    };
}

Drawing FillDrawing(const FillRequest& request) {
    return [request](HDC dc, int width, int height) {
        const RECT rc = RectOr(request.rect, width, height);
        // Styles from 1000 up are gradients and use the step count; lower ones are patterns, which
        // take no steps.
        if (request.style >= 1000)
            return Qor_EfxGradientFillRect(dc, &rc, request.style, Ref(request.color1), Ref(request.color2),
                                           request.steps);
        // The pattern styles as Qor_EfxPaintTransition maps them: 0 solid, n the hatch n + 1.
        const std::uint32_t pattern = request.style == 0 ? 0 : request.style + 1;
        return Qor_EfxPatternFillRect(dc, &rc, pattern, Ref(request.color1), Ref(request.color2));
    };
}

// The request is copied but its bitmap is only a pointer, so the KernelBitmap must outlive the
// returned call.
Transfer PaintBitmapCall(const PaintRequest& request) {
    return [request](HDC screen, int width, int height, const EffectArgs& a) {
        const RECT dest = RectOr(request.dest, width, height);
        // Of the four rectangles only dest falls back to the whole screen. The others reach the
        // library as null when absent, so these zeroed values are never read as real rectangles.
        RECT src{}, srcClip{}, destClip{};
        if (request.src) src = ToRect(*request.src);
        if (request.srcClip) srcClip = ToRect(*request.srcClip);
        if (request.destClip) destClip = ToRect(*request.destClip);
        dz::BitmapHandle* bm = request.bitmap ? const_cast<KernelBitmap*>(request.bitmap)->handle() : nullptr;
        return Qor_EfxPaintBitmap(screen, bm, request.src ? &src : nullptr, request.srcClip ? &srcClip : nullptr,
                                  &dest, request.destClip ? &destClip : nullptr, a.effect, a.grain, a.delay,
                                  a.speed, a.cycles, a.pass, a.passCount, a.transparent, a.transparentColor,
                                  a.edgeBarWidth, a.edgeBarColor, a.rop);
    };
}

// Asks the same converter that TextDrawing uses, so that bad text can be refused before a drawing
// is made. The check ends at the first zero byte.
bool IsUtf8(const std::string& text) {
    dz::Qor_A2W w;
    return w.Convert(text.c_str()) == 1;
}

// Builds the wide text, the font and the pattern DC anew at each call and frees them on return.
// The copied request still points to the caller's pattern picture, which must outlive the drawing.
Drawing TextDrawing(const TextRequest& request) {
    return [request](HDC dc, int width, int height) -> int {
        // The library's text block breaks lines at carriage returns.
        std::string text;
        for (char c : request.text) {
            if (c == '\n') text += '\r';
            text += c;
        }
        dz::Qor_A2W wide;
        if (!wide.Convert(text.c_str())) return ResultInvalidParameter;
        const Font font(request.font);
        if (!font.get()) return ResultFailure;
        std::unique_ptr<Dib> pattern;
        if (request.pattern) {
            // The pattern is scaled to cover the whole canvas, even if the text has a smaller
            // rectangle. PictureDc copies the pixels, so the scaled picture may be a temporary.
            pattern = PictureDc(FitImage(*request.pattern, width, height, Fit::Cover));
            if (!pattern) return ResultFailure;
        }
        const RECT rc = RectOr(request.rect, width, height);
        // Packs the style into bits 0 to 3, the horizontal alignment from bit 4, the vertical from
        // bit 8, and wrapping into 0x1000. Style 5, centred both ways and wrapped, gives 0x1115.
        const std::uint32_t flags = std::uint32_t(request.style) | AlignBits(request.horizontal, 4) |
                                    AlignBits(request.vertical, 8) | (request.wrap ? 0x1000u : 0u);
        return Qor_EfxDrawRotated3dText(dc, wide.Value(), &rc, request.angle, flags, request.offsetX,
                                        request.offsetY, Ref(request.color), Ref(request.highlight),
                                        Ref(request.shadow), font.get(), pattern ? pattern->dc : nullptr);
    };
}

// Draws a black keyhole on opaque white. At 100x100 the disc has its centre at 50,38 and a radius
// of 28, and the stem widens from 9.8 to 22.4 pixels on either side of the middle by y = 92.
Image ShapeSilhouette(int width, int height) {
    Image img;
    img.width = std::max(1, width);
    img.height = std::max(1, height);
    img.pixels.assign(std::size_t(img.width) * std::size_t(img.height), 0xFFFFFFFFu);
    // A keyhole: a disc over a widening stem.
    const double cx = img.width / 2.0, cy = img.height * 0.38, r = std::min(img.width, img.height) * 0.28;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Distances are measured from pixel centres, hence the half, which keeps the figure
            // symmetrical.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Runs from 0 at the disc's centre to 1 at 92% of the height. The divisor is 54% of
            // the height, so it cannot be zero.
            const double below = (y + 0.5 - cy) / (img.height * 0.92 - cy);
            const bool disc = dx * dx + dy * dy <= r * r;
            const bool stem = below >= 0 && below <= 1 && std::abs(dx) <= r * (0.35 + 0.45 * below);
            if (disc || stem) img.pixels[std::size_t(y) * std::size_t(img.width) + std::size_t(x)] = 0xFF000000u;
        }
    return img;
}

namespace {

// Spells out one shape request as the library's long argument list. Without a back picture both
// its DC and its rectangle are passed as null.
int DrawShape(HDC dc, const ShapeRequest& s, const RECT& rc, const Dib* back, const KernelBitmap* bitmap) {
    const RECT backRect{0, 0, back ? back->width : 0, back ? back->height : 0};
    dz::BitmapHandle* bm = bitmap ? const_cast<KernelBitmap*>(bitmap)->handle() : nullptr;
    return Qor_EfxDraw3dShape(dc, s.shape, &rc, Ref(s.backColor), back ? back->dc : nullptr,
                              back ? &backRect : nullptr, s.backStyle, Ref(s.brushColor), s.brushStyle,
                              Ref(s.penColor), s.penStyle, s.penWidth, Ref(s.inner.color1), Ref(s.inner.color2),
                              s.inner.style, s.inner.width, Ref(s.outer.color1), Ref(s.outer.color2), s.outer.style,
                              s.outer.width, s.shadowX, s.shadowY, Ref(s.shadowColor), bm);
}

// The bitmap of shape 6005: the request's, or the built-in silhouette.
const KernelBitmap* OutlineBitmap(const ShapeRequest& s, KernelBitmap& fallback, int width, int height) {
    if (s.bitmap) return s.bitmap;
    // The silhouette is made anew for the size asked, in an object the caller owns. That object
    // must stay alive until the shape is drawn.
    if (fallback.Assign(ShapeSilhouette(width, height)) != dz::kOk) return nullptr;
    return &fallback;
}

}  // namespace

Drawing ShapeDrawing(const ShapeRequest& request) {
    return [request](HDC dc, int width, int height) {
        std::unique_ptr<Dib> back;
        if (request.backPicture) {
            back = PictureDc(*request.backPicture);
            // The lambda names no return type, so each return has to be an int for the type to be
            // deduced.
            if (!back) return int(ResultFailure);
        }
        const RECT rc = RectOr(request.rect, width, height);
        // Declared outside the branch because bitmap may point to it until DrawShape is done.
        KernelBitmap silhouette;
        const KernelBitmap* bitmap = nullptr;
        if (request.shape == kShapeBitmapOutline) {
            bitmap = OutlineBitmap(request, silhouette, rc.right - rc.left, rc.bottom - rc.top);
            if (!bitmap) return int(ResultFailure);
        }
        return DrawShape(dc, request, rc, back.get(), bitmap);
    };
}

// Rounds the row count up so that a part-filled last row gets its space: 20 codes in 6 columns
// need 4 rows. The lower bound on columns must match the one in ShapeSheetDrawing.
void SheetSize(const SheetRequest& request, int& width, int& height) {
    const int columns = std::max(1, request.columns);
    const int rows = (int(kShapeCodes.size()) + columns - 1) / columns;
    width = columns * request.cellWidth;
    height = rows * request.cellHeight;
}

// Ignores the canvas size it is given and places cells by the request alone, so the canvas should
// have the size SheetSize computes.
Drawing ShapeSheetDrawing(const SheetRequest& request) {
    return [request](HDC dc, int, int) {
        std::unique_ptr<Dib> back;
        if (request.look.backPicture) {
            back = PictureDc(*request.look.backPicture);
            if (!back) return int(ResultFailure);
        }
        const Font font(request.labelFont);
        const int columns = std::max(1, request.columns);
        const int label = std::max(1, request.labelFont.size) + 6;
        // With cells of 160x120 and a label font of 14, pad is 7 and label is 20, so the first
        // shape gets the box 7,7 to 153,100.
        const int pad = std::max(2, std::min(request.cellWidth, request.cellHeight) / 16);
        KernelBitmap silhouette;
        for (std::size_t i = 0; i < kShapeCodes.size(); ++i) {
            const int x = int(i % std::size_t(columns)) * request.cellWidth;
            const int y = int(i / std::size_t(columns)) * request.cellHeight;
            // Each cell takes a copy of the common look and changes only the shape code.
            ShapeRequest s = request.look;
            s.shape = std::uint32_t(kShapeCodes[i]);
            const RECT box{x + pad, y + pad, x + request.cellWidth - pad, y + request.cellHeight - label};
            const KernelBitmap* bitmap = nullptr;
            if (s.shape == kShapeBitmapOutline) {
                bitmap = OutlineBitmap(s, silhouette, box.right - box.left, box.bottom - box.top);
                if (!bitmap) return int(ResultFailure);
            }
            // A cell too small for its margins gets no shape but still gets its label. A shape
            // that fails ends the whole sheet with the library's result.
            if (box.right > box.left && box.bottom > box.top) {
                const int r = DrawShape(dc, s, box, back.get(), bitmap);
                if (r != ResultSuccess) return r;
            }
            // The label: the library's plain text style (0 draws the face over
            // an unshifted copy), or GDI's own where that is not available.
            const std::string digits = std::to_string(kShapeCodes[i]);
            // Decimal digits are ASCII, so widening each char gives valid UTF-16.
            const std::u16string code(digits.begin(), digits.end());
            const RECT line{x, y + request.cellHeight - label, x + request.cellWidth, y + request.cellHeight};
            const COLORREF color = Ref(request.labelColor);
            const WCHAR* text = code.c_str();
            if (Qor_EfxDraw3dText(dc, text, &line, 0x110, 0, 0, color, color, color, font.get(), nullptr) !=
                ResultSuccess) {
                const HGDIOBJ oldFont = font.get() ? SelectObject(dc, font.get()) : nullptr;
                const int oldMode = SetBkMode(dc, TRANSPARENT);
                const COLORREF oldColor = SetTextColor(dc, color);
                // DrawTextW takes a rectangle it may write to, and line is const.
                RECT r = line;
                DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                // Puts the DC back as it was, for the next cell and so that the font is no longer
                // selected when it is deleted.
                SetTextColor(dc, oldColor);
                SetBkMode(dc, oldMode);
                if (oldFont) SelectObject(dc, oldFont);
            }
        }
        return int(ResultSuccess);
    };
}

}  // namespace duvivu
