// The library's drawing services as Drawing and Transfer calls for the
// runner of render.h: fills and gradients, kernel bitmaps painted through a
// transition, three-dimensional text and shapes, and a sheet of every shape.
//
// Each function returns a call that holds a copy of its request; pictures
// and bitmaps a request points to must outlive the call.  GDI objects the
// call needs (fonts, pattern and tile pictures) are made and deleted inside
// each call.  Colours are 0x00RRGGBB, as in Transition.
#pragma once

#include <duvivu/bitmap_handle.h>
#include <duvivu/render.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace duvivu {

// ---- fills: Qor_EfxPaintTransition, Qor_EfxGradientFillRect, Qor_EfxPatternFillRect
// The gradient geometries (Qor_EfxPaintTransition reads a style of 1000 or
// more as one of these) and the pattern styles it reaches (0 solid, 1..6
// the hatches).
std::span<const int> GradientStyles();
bool IsGradientStyle(long long style);
inline constexpr int kPatternStyles = 7;

struct FillRequest {
    std::uint32_t style = 1000;
    std::uint32_t color1 = 0x000080, color2 = 0x00C0FF;  // gradient start, end; or pattern back, hatch
    std::uint32_t steps = 64;                            // gradient bands, 2..256
    std::optional<Rect> rect;                            // where the fill goes; the whole screen when empty
};
// Qor_EfxPaintTransition: the fill prepared off screen and brought on through the transition.
Transfer PaintTransitionCall(const FillRequest& request);
// The same fill drawn at once: Qor_EfxGradientFillRect for a gradient
// style, Qor_EfxPatternFillRect for a pattern (pattern style 0, or style + 1).
Drawing FillDrawing(const FillRequest& request);

// ---- Qor_EfxPaintBitmap ---------------------------------------------------
// Rectangles as X, Y, W, H; W or H negative mirrors, as the library allows.
struct PaintRequest {
    const KernelBitmap* bitmap = nullptr;
    std::optional<Rect> src, srcClip, destClip;
    std::optional<Rect> dest;  // the whole screen when empty
};
Transfer PaintBitmapCall(const PaintRequest& request);

// ---- fonts ------------------------------------------------------------------
struct FontRequest {
    std::string face = "DejaVu Sans";  // UTF-8, at most 31 UTF-16 units
    bool bold = false, italic = false;
    int size = 48;  // em height in pixels
};
// The face the request's font is drawn with, as GetTextFaceW reports it:
// the installed family of that name (in its own spelling), or the one
// fontconfig chose in its place.  UTF-8.
std::string ResolvedFace(const FontRequest& font);

// ---- Qor_EfxDrawRotated3dText (Qor_EfxDraw3dText for angle 0) ---------------
enum class Align { Start, Center, End };  // left / top, centre, right / bottom
struct TextRequest {
    std::string text;  // UTF-8; "\n" breaks lines
    int style = 5;     // 0..11
    FontRequest font;
    int angle = 0;  // tenths of a degree, counter-clockwise
    int offsetX = 4, offsetY = 4;
    std::uint32_t color = 0x3050C0, highlight = 0xFFFFFF, shadow = 0x404040;
    Align horizontal = Align::Center, vertical = Align::Center;
    bool wrap = false;
    const Image* pattern = nullptr;  // the face shows this picture, fitted to cover the screen
    std::optional<Rect> rect;        // the layout rectangle; the whole screen when empty
};
bool IsUtf8(const std::string& text);
Drawing TextDrawing(const TextRequest& request);

// ---- Qor_EfxDraw3dShape -----------------------------------------------------
// The eighty shape codes, in the order of the sheet.
std::span<const int> ShapeCodes();
bool IsShapeCode(long long code);
inline constexpr int kShapeBitmapOutline = 6005;

struct Bevel {
    int style = 0;  // 0 none; 1 color2 upper-left; other: color1 upper-left
    int width = 0;
    std::uint32_t color1 = 0xFFFFFF, color2 = 0x404040;
};
struct ShapeRequest {
    std::uint32_t shape = 2000;
    std::optional<Rect> rect;  // the whole screen when empty
    std::uint32_t backStyle = 1;  // 0..4
    std::uint32_t backColor = 0xFFFFFF;
    const Image* backPicture = nullptr;  // the tile of back styles 3 and 4
    std::uint32_t brushStyle = 0;        // 0..7
    std::uint32_t brushColor = 0x3060C0;
    std::uint32_t penStyle = 1;  // 0..5
    int penWidth = 2;
    std::uint32_t penColor = 0x000000;
    Bevel inner, outer;
    int shadowX = 0, shadowY = 0;
    std::uint32_t shadowColor = 0x404040;
    const KernelBitmap* bitmap = nullptr;  // shape 6005; a built-in silhouette when null
};
Drawing ShapeDrawing(const ShapeRequest& request);

// Every shape code in a grid of cells, each labelled with its code (the
// library's own text, or GDI text where that fails).  look.rect is not used.
struct SheetRequest {
    ShapeRequest look;
    int cellWidth = 112, cellHeight = 112;  // the label takes the bottom line of a cell
    int columns = 10;
    FontRequest labelFont{"DejaVu Sans", false, false, 13};
    std::uint32_t labelColor = 0x000000;
};
void SheetSize(const SheetRequest& request, int& width, int& height);
Drawing ShapeSheetDrawing(const SheetRequest& request);

// The picture whose outline shape 6005 draws when no bitmap is given: a
// black keyhole on white.
Image ShapeSilhouette(int width, int height);

}  // namespace duvivu
