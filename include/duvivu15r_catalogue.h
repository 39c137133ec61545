/* DUVIVU15R catalogue: every effect code the library runs, with its family,
 * the family's valid ranges and a description that tells the code apart
 * from the others of its family.
 *
 * The catalogue lists exactly the codes that Qor_EfxEffectBlt runs as a
 * transition, plus the two plain codes 1000 (copy at once) and 1001 (draw
 * nothing), which are marked.  A code it does not list either copies at
 * once without a routine of its own (999, 1500, 23000, ...) or is refused
 * by its family's routine with ResultInvalidParameter (the undefined codes
 * of the circle and ellipse range).  Everything returned points into
 * constant data that lives as long as the library; the calls may be made
 * from any thread. */
#ifndef DUVIVU15R_CATALOGUE_H
#define DUVIVU15R_CATALOGUE_H

#include "duvivu15r.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the routine of a code does with the arguments and the status
 * callback beyond the rectangle and grain every code takes. */
enum {
    DuvTraitReports = 0x01,    /* reports progress to the status callback */
    DuvTraitPauses = 0x02,     /* pauses `delay` milliseconds between steps */
    DuvTraitMultiPass = 0x04,  /* honours pass and passCount (a dither brush per pass) */
    DuvTraitEdgeBar = 0x08,    /* draws edgeBarWidth x edgeBarColor ahead of the moving edge */
    DuvTraitBandWidth = 0x10,  /* takes its band width from edgeBarWidth (no bar is drawn) */
    DuvTraitTint = 0x20,       /* tints with edgeBarColor */
    DuvTraitSpeedCycles = 0x40,/* reads speed and cycles */
    DuvTraitDigits = 0x80,     /* reads four quadrant digits from the code */
    DuvTraitSpeedRange = 0x100,/* refuses a speed outside 1..256 */
    DuvTraitScrolls = 0x200,   /* moves the destination's own pixels: a pass other than 1 is a whole transfer */
    DuvTraitIndependentSteps = 0x400 /* a step draws the same whatever the steps before it drew: after the first
                                        pause, drawing only some steps leaves those drawn as a full run shows them */
};

typedef struct DuvCodeRange {
    int32_t first, last; /* inclusive */
} DuvCodeRange;

typedef struct DuvFamilyInfo {
    const char* name;          /* stable key: "strip_wipes", "quadrant_wipes", ... */
    const char* title;         /* for people: "Strip, staircase and comb wipes" */
    uint32_t traits;           /* every trait any code of the family has */
    int32_t rangeCount;
    const DuvCodeRange* ranges; /* the codes the family runs, ascending */
    int32_t codeCount;         /* codes in those ranges */
} DuvFamilyInfo;

typedef struct DuvEffectInfo {
    int32_t code;
    int32_t plain;             /* 1: not a transition (1000 copies at once, 1001 draws nothing) */
    const DuvFamilyInfo* family;
    const char* description;   /* unique within the family */
    uint32_t traits;
    int32_t rowFirst, rowLast; /* the dispatch row whose routine runs the code */
    int32_t digitCount;        /* 4 for codes that read quadrant digits, else 0 */
    int32_t digits[4];         /* top-left, top-right, bottom-left, bottom-right */
} DuvEffectInfo;

/* The listed codes in ascending order: index 0 .. DuvCatalogueSize() - 1. */
DUVIVU15R_API int32_t DuvCatalogueSize(void);
DUVIVU15R_API const DuvEffectInfo* DuvCatalogueAt(int32_t index);
/* The entry of a code (0 counts as 1000); null for a code the catalogue
 * does not list. */
DUVIVU15R_API const DuvEffectInfo* DuvCatalogueFind(int32_t code);

/* The families in code order; "plain" first. */
DUVIVU15R_API int32_t DuvFamilyCount(void);
DUVIVU15R_API const DuvFamilyInfo* DuvFamilyAt(int32_t index);
DUVIVU15R_API const DuvFamilyInfo* DuvFamilyNamed(const char* name);
/* The family whose routine the dispatch gives the code, whether the code is
 * listed or refused; null for codes without a routine of their own. */
DUVIVU15R_API const DuvFamilyInfo* DuvFamilyOfCode(int32_t code);

/* What a quadrant digit (0..7) does to its quadrant in `family`, for
 * example "wiped leftwards from its right edge"; null for a digit the family
 * does not read. */
DUVIVU15R_API const char* DuvQuadrantDigitMeaning(const DuvFamilyInfo* family, int32_t digit);

/* The other numbered arguments.  The shape codes Qor_EfxDraw3dShape draws
 * (80 of them, ascending) and the styles Qor_EfxGradientFillRect and
 * Qor_EfxPaintTransition fill with (ascending): index 0 .. count - 1; -1
 * for an index outside. */
DUVIVU15R_API int32_t DuvShapeCodeCount(void);
DUVIVU15R_API int32_t DuvShapeCodeAt(int32_t index);
DUVIVU15R_API int32_t DuvGradientStyleCount(void);
DUVIVU15R_API int32_t DuvGradientStyleAt(int32_t index);

#ifdef __cplusplus
}
#endif

#endif /* DUVIVU15R_CATALOGUE_H */
