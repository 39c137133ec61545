/* DUVIVU15R: classic 2-D visual effects drawn through device contexts.
 *
 * Fourteen exported functions with C linkage.  Every one draws into device
 * contexts that the caller owns and returns a 32-bit result code; nothing
 * is kept between calls.  A function whose family has not been built yet is
 * declared here but not exported by the library. */
#ifndef DUVIVU15R_H
#define DUVIVU15R_H

#include <stdint.h>

#if defined(_WIN32) && !defined(DUVIVU15R_SOFT_GDI)
#include <windows.h>
/* Plain aliases of the Windows types, so a caller passes its own handles and rectangles without a
   cast. Defining DUVIVU15R_SOFT_GDI turns this branch off even on Windows. */
typedef HDC DuvHDC;
typedef HFONT DuvHFONT;
typedef RECT DuvRECT;
typedef COLORREF DuvCOLORREF;
typedef WCHAR DuvWCHAR;
#elif defined(__cplusplus)
#include <gdi/gdi.h>
/* These names live in a C++ namespace, so this branch needs a C++ compiler; plain C falls through
   to the declarations below. */
typedef gdi::HDC DuvHDC;
typedef gdi::HFONT DuvHFONT;
typedef gdi::RECT DuvRECT;
typedef gdi::COLORREF DuvCOLORREF;
typedef gdi::WCHAR DuvWCHAR;
#else
/* Pointers to a struct left incomplete: C code can hold a handle and pass it on, but cannot look
   inside it or mix up a DC with a font without a compiler diagnostic. */
typedef struct HDC__* DuvHDC;
typedef struct HFONT__* DuvHFONT;
/* Passed by pointer across the library boundary, so the order and the 32-bit width of the four
   fields must stay as the library reads them. The fields are edges, not sizes: {8, 6, 172, 94}
   spans 164 by 88. */
typedef struct DuvRECT {
    int32_t left, top, right, bottom;
} DuvRECT;
/* Red sits in the low byte, as in a GDI COLORREF: RGB(18, 52, 86) is 0x563412. */
typedef uint32_t DuvCOLORREF;
/* A 16-bit unit whatever the platform's wchar_t is. Where wchar_t has 32 bits, an L"" literal does
   not match this type. */
typedef uint16_t DuvWCHAR;
#endif

#ifdef __cplusplus
namespace dz {
/* Declared without its body, which is enough because the functions here take it by pointer alone. */
struct BitmapHandle;
}
typedef dz::BitmapHandle DuvBitmapHandle;
#else
/* C has no namespaces, so the tag stands at file scope here. The functions have C linkage, which
   leaves parameter types out of the symbol, so both spellings reach the same function. */
typedef struct BitmapHandle DuvBitmapHandle;
#endif

#if defined(DUVIVU15R_BUILDING) && defined(__GNUC__)
/* Keeps the functions exported when the library is compiled with hidden visibility as the default.
   Callers do not define DUVIVU15R_BUILDING and get the empty form. */
#define DUVIVU15R_API __attribute__((visibility("default")))
#else
#define DUVIVU15R_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- result codes ------------------------------------------------------- */
enum {
    /* Success is 1, not 0, and the failures are negative, so a bare truth test accepts both.
       Compare with this value or check the sign. */
    ResultSuccess = 1,
    ResultFailure = -1,          /* a DC, bitmap, brush or memory block cannot be created */
    ResultNoBitmap = -2,
    ResultInvalidParameter = -13,
    ResultBlendUnavailable = -16
};

/* ---- effect codes ---------------------------------------------------------
 * A parametric range of 256 codes reads effect - first as four base-4
 * digits, most significant first: top-left, top-right, bottom-left and
 * bottom-right quadrant. */
enum {
    EffectPlainCopy = 1000,
    EffectNothing = 1001,
    /* Both ends of a range belong to it: 2000 to 2042 is 43 codes. The ranges leave gaps, such as
       2555 to 2999, so a lookup has to check both bounds. */
    EffectWipeFirst = 2000,          EffectWipeLast = 2042,
    /* Code 2070 is 27 above the first; 27 = 0*64 + 1*16 + 2*4 + 3, so the quadrants get 0, 1, 2
       and 3. */
    EffectQuadrantWipeFirst = 2043,  EffectQuadrantWipeLast = 2298,
    /* Follows the previous range directly, so the matching first code must be subtracted: 2299
       reads 0000 from here, but would be 256, a fifth digit, counted from 2043. */
    EffectQuadrantWipe4First = 2299, EffectQuadrantWipe4Last = 2554,
    EffectBoxWipeFirst = 3000,       EffectBoxWipeLast = 3005,
    EffectRadialSweepFirst = 4000,   EffectRadialSweepLast = 4029,
    EffectPushFirst = 5000,          EffectPushLast = 5007,
    /* The last code is 255 above the first, digits 3333; widening a range like this would break
       the four-digit reading. */
    EffectQuadrantPushFirst = 5008,  EffectQuadrantPushLast = 5263,
    EffectSlideFirst = 6000,         EffectSlideLast = 6013,
    EffectQuadrantSlideFirst = 6014, EffectQuadrantSlideLast = 6269,
    EffectQuadrantSlide4First = 6270, EffectQuadrantSlide4Last = 6525,
    EffectFoldFirst = 7000,          EffectFoldLast = 7007,
    EffectQuadrantFoldFirst = 7008,  EffectQuadrantFoldLast = 7263,
    EffectStretchFirst = 8000,       EffectStretchLast = 8003,
    EffectQuadrantStretchFirst = 8004, EffectQuadrantStretchLast = 8259,
    EffectZoomFirst = 9000,          EffectZoomLast = 9001,
    EffectFallingBandFirst = 10000,  EffectFallingBandLast = 10003,
    EffectBlindFirst = 11000,        EffectBlindLast = 11006,
    EffectDissolveFirst = 12000,     EffectDissolveLast = 12009,
    EffectCheckerFirst = 13000,      EffectCheckerLast = 13007,
    EffectSpiralFirst = 14000,       EffectSpiralLast = 14007,
    /* Spans two thousands, so effect / 1000 gives 15 or 16 here and does not identify the family
       by itself. */
    EffectShapeSweepFirst = 15000,   EffectShapeSweepLast = 16999,
    EffectSpiralThrowFirst = 17000,  EffectSpiralThrowLast = 17001,
    EffectWaveFirst = 18000,         EffectWaveLast = 18003,
    /* 276 codes, more than four base-4 digits can number, so the quadrant reading does not cover
       this range. */
    EffectPeelFirst = 19000,         EffectPeelLast = 19275,
    EffectMirrorPeelFirst = 20000,   EffectMirrorPeelLast = 20004,
    EffectSwapFirst = 21000,         EffectSwapLast = 21003,
    EffectStreakFirst = 22000,       EffectStreakLast = 22001,
    /* No range here holds 23000 to 23999, so the families are not numbered without a break. */
    EffectFadeFirst = 24000,         EffectFadeLast = 24002
};

/* ---- transfer ------------------------------------------------------------ */
DUVIVU15R_API int32_t Qor_EfxEffectBlt(DuvHDC destDC, int32_t destX, int32_t destY, int32_t width, int32_t height,
                                       DuvHDC srcDC, int32_t srcX, int32_t srcY, int32_t effect, int32_t grain,
                                       uint32_t delay, int32_t speed, int32_t cycles, int32_t pass,
                                       int32_t passCount, int32_t transparent, DuvCOLORREF transparentColor,
                                       int32_t edgeBarWidth, DuvCOLORREF edgeBarColor, uint32_t rop);

/* ---- painting a bitmap with a transition ------------------------------- */
DUVIVU15R_API
int32_t Qor_EfxPaintBitmap(DuvHDC hdc, DuvBitmapHandle* bitmap, const DuvRECT* srcRect, const DuvRECT* srcClipRect,
                           const DuvRECT* destRect, const DuvRECT* destClipRect, int32_t effect, int32_t grain,
                           uint32_t delay, int32_t speed, int32_t cycles, int32_t pass, int32_t passCount,
                           int32_t transparent, DuvCOLORREF transparentColor, int32_t edgeBarWidth,
                           DuvCOLORREF edgeBarColor, uint32_t rop);
/* Here rop comes before effect, the reverse of Qor_EfxPaintBitmap. Both are 32-bit integers, so
   swapped arguments convert silently and still compile. */
DUVIVU15R_API
int32_t Qor_PaintDCEffect(DuvHDC hdc, DuvBitmapHandle* bitmap, const DuvRECT* srcRect, const DuvRECT* srcClipRect,
                          const DuvRECT* destRect, const DuvRECT* destClipRect, uint32_t rop, int32_t effect);
/* Takes the same parameters in the same order as Qor_PaintDCEffect, so the compiler cannot tell a
   call meant for the other one. */
DUVIVU15R_API
int32_t Qor_PaintRgnDCEffect(DuvHDC hdc, DuvBitmapHandle* bitmap, const DuvRECT* srcRect,
                             const DuvRECT* srcClipRect, const DuvRECT* destRect, const DuvRECT* destClipRect,
                             uint32_t rop, int32_t effect);
/* A style, two colours and a step count stand where Qor_EfxPaintBitmap takes a bitmap, and one
   rectangle replaces its four. The arguments from effect onwards keep the same order. */
DUVIVU15R_API
int32_t Qor_EfxPaintTransition(DuvHDC hdc, uint32_t style, DuvCOLORREF color1, DuvCOLORREF color2, uint32_t steps,
                               const DuvRECT* rect, int32_t effect, int32_t grain, uint32_t delay, int32_t speed,
                               int32_t cycles, int32_t pass, int32_t passCount, int32_t transparent,
                               DuvCOLORREF transparentColor, int32_t edgeBarWidth, DuvCOLORREF edgeBarColor,
                               uint32_t rop);

/* ---- fills and frames ---------------------------------------------------- */
DUVIVU15R_API
int32_t Qor_EfxGradientFillRect(DuvHDC hdc, const DuvRECT* rect, uint32_t style, DuvCOLORREF startColor,
                                DuvCOLORREF endColor, uint32_t steps);
DUVIVU15R_API
int32_t Qor_EfxPatternFillRect(DuvHDC hdc, const DuvRECT* rect, uint32_t style, DuvCOLORREF backColor,
                               DuvCOLORREF hatchColor);
DUVIVU15R_API
int32_t Qor_EfxTileRect(DuvHDC hdc, const DuvRECT* rect, DuvHDC srcDC, const DuvRECT* srcRect);
/* The rectangle is not const, unlike the others in this header, so a caller that needs its
   original values afterwards should pass a copy. */
DUVIVU15R_API
int32_t Qor_EfxDrawFrame(DuvHDC hdc, DuvRECT* rect, uint32_t flags, int32_t frameWidth, DuvCOLORREF frameColor,
                         int32_t innerWidth, DuvCOLORREF innerColor1, DuvCOLORREF innerColor2, int32_t outerWidth,
                         DuvCOLORREF outerColor1, DuvCOLORREF outerColor2);

/* ---- three-dimensional text ---------------------------------------------- */
DUVIVU15R_API
int32_t Qor_EfxDraw3dText(DuvHDC hdc, const DuvWCHAR* text, const DuvRECT* rect, uint32_t flags, int32_t offsetX,
                          int32_t offsetY, DuvCOLORREF textColor, DuvCOLORREF highlightColor,
                          DuvCOLORREF shadowColor, DuvHFONT font, DuvHDC patternDC);
/* Differs from the wide form in the text type alone. Flags combine by OR: the conformance
   scenarios put a style from 0 to 11 in the low digit, horizontal alignment in the next and
   vertical in the third, so 2 | 0x10 | 0x100 is 0x112. */
DUVIVU15R_API
int32_t Qor_EfxDraw3dTextA(DuvHDC hdc, const char* text, const DuvRECT* rect, uint32_t flags, int32_t offsetX,
                           int32_t offsetY, DuvCOLORREF textColor, DuvCOLORREF highlightColor,
                           DuvCOLORREF shadowColor, DuvHFONT font, DuvHDC patternDC);
/* The angle counts tenths of a degree, as in a GDI font: 900 is a quarter turn, -450 an eighth the
   other way. It stands before the flags, and both are integers, so exchanging them compiles. */
DUVIVU15R_API
int32_t Qor_EfxDrawRotated3dText(DuvHDC hdc, const DuvWCHAR* text, const DuvRECT* rect, int32_t angle,
                                 uint32_t flags, int32_t offsetX, int32_t offsetY, DuvCOLORREF textColor,
                                 DuvCOLORREF highlightColor, DuvCOLORREF shadowColor, DuvHFONT font,
                                 DuvHDC patternDC);
DUVIVU15R_API
int32_t Qor_EfxDrawRotated3dTextA(DuvHDC hdc, const char* text, const DuvRECT* rect, int32_t angle, uint32_t flags,
                                  int32_t offsetX, int32_t offsetY, DuvCOLORREF textColor,
                                  DuvCOLORREF highlightColor, DuvCOLORREF shadowColor, DuvHFONT font,
                                  DuvHDC patternDC);

/* ---- three-dimensional shapes -------------------------------------------- */
DUVIVU15R_API
int32_t Qor_EfxDraw3dShape(DuvHDC hdc, uint32_t shape, const DuvRECT* rect, DuvCOLORREF backColor, DuvHDC backDC,
                           const DuvRECT* backRect, uint32_t backStyle, DuvCOLORREF brushColor, uint32_t brushStyle,
                           DuvCOLORREF penColor, uint32_t penStyle, int32_t penWidth, DuvCOLORREF innerColor1,
                           DuvCOLORREF innerColor2, int32_t innerStyle, int32_t innerWidth,
                           DuvCOLORREF outerColor1, DuvCOLORREF outerColor2, int32_t outerStyle,
                           int32_t outerWidth, int32_t shadowX, int32_t shadowY, DuvCOLORREF shadowColor,
                           DuvBitmapHandle* shapeBitmap);

#ifdef __cplusplus
}
#endif

#endif /* DUVIVU15R_H */
