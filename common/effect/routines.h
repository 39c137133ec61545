// The transition routines, one family per unit under transitions/.
#pragma once

#include "dispatch.h"

namespace duv {

// Strip, staircase and comb wipes, 2000-2021.
int StripWipe(EffectBltContext& c, const EffectCode&);        // 2000-2003
int StaircaseWipe(EffectBltContext& c, const EffectCode&);    // 2004-2007
int TwoPassCellWipe(EffectBltContext& c, const EffectCode&);  // 2008-2011
int InterleavedWipe(EffectBltContext& c, const EffectCode&);  // 2012-2019
int CrossCombWipe(EffectBltContext& c, const EffectCode&);    // 2020-2021

// Paired, mirrored and cross wipes, 2022-2042.
int BothEdgeComb(EffectBltContext& c, const EffectCode&);      // 2022, 2024
int CentreOutComb(EffectBltContext& c, const EffectCode&);     // 2023, 2025
int MirroredComb(EffectBltContext& c, const EffectCode&);      // 2026-2029
int DiagonalPairWipe(EffectBltContext& c, const EffectCode&);  // 2030-2037
int SplitWipe(EffectBltContext& c, const EffectCode&);         // 2038-2039
int PlusOpening(EffectBltContext& c, const EffectCode&);       // 2040
int BandOpening(EffectBltContext& c, const EffectCode&);       // 2041
int BandClosing(EffectBltContext& c, const EffectCode&);       // 2042

// Quadrant wipes, 2043-2554 (digits 0-3, or 4-7 for the diagonal modes).
int QuadrantWipe(EffectBltContext& c, const EffectCode&);

// Scrolling pushes, 5000-5263.
int ScrollingPush(EffectBltContext& c, const EffectCode&);     // 5000-5007
int QuadrantPush(EffectBltContext& c, const EffectCode&);    // 5008-5263

// Box wipes, 3000-3005.
int BoxWipe(EffectBltContext& c, const EffectCode&);

// Falling bands, 10000-10003.
int FallingBands(EffectBltContext& c, const EffectCode&);

// Interlaced blinds, 11000-11006.
int BlindsInStep(EffectBltContext& c, const EffectCode&);      // 11000, 11001, 11006
int StaggeredBlinds(EffectBltContext& c, const EffectCode&);   // 11002-11005

// Radial line sweeps, 4000-4029.
int RadialSweep(EffectBltContext& c, const EffectCode&);

// Checkerboards, snakes and spirals, 13000-14007.
int Checkerboard(EffectBltContext& c, const EffectCode&);       // 13000-13007
int Snake(EffectBltContext& c, const EffectCode&);              // 14000-14003
int InwardSpiral(EffectBltContext& c, const EffectCode&);       // 14004, 14006
int OutwardSpiralWipe(EffectBltContext& c, const EffectCode&);  // 14005, 14007

// Wave distortions, 18000-18003, on the request alone.
int WaveRows(const BitmapEffectRequest& request);     // 18000-18001
int WaveColumns(const BitmapEffectRequest& request);  // 18002-18003

// Streak reveals, 22000-22001.
int StreakReveal(EffectBltContext& c, const EffectCode&);

// Alpha cross-fades, 24000-24002.
int AlphaCrossFade(EffectBltContext& c, const EffectCode&);

// Covering slides, 6000-6525 (digits 0-3, or 4-7 for the corner kinds).
int CoveringSlide(EffectBltContext& c, const EffectCode&);      // 6000-6013
int QuadrantSlide(EffectBltContext& c, const EffectCode&);    // 6014-6525

// Folding wipes, 7000-7263.
int FoldingWipe(EffectBltContext& c, const EffectCode&);        // 7000-7007
int QuadrantFold(EffectBltContext& c, const EffectCode&);     // 7008-7263

// Stretching reveals and zooms, 8000-9001.
int StretchingReveal(EffectBltContext& c, const EffectCode&);          // 8000-8003
int QuadrantStretchingReveal(EffectBltContext& c, const EffectCode&);  // 8004-8259
int ShrinkingZoom(EffectBltContext& c, const EffectCode&);             // 9000
int GrowingZoom(EffectBltContext& c, const EffectCode&);               // 9001

// Pseudo-random dissolves, 12000-12009.
int FillingDissolve(EffectBltContext& c, const EffectCode&);  // 12000-12003
int StripDissolve(EffectBltContext& c, const EffectCode&);    // 12004
int CellDissolve(EffectBltContext& c, const EffectCode&);     // 12005
int BandDissolve(EffectBltContext& c, const EffectCode&);     // 12006-12009

// Circle and ellipse sweeps, 15000-16999 (codes past 15035 and 16035 are not defined).
int IrisSweep(EffectBltContext& c, const EffectCode&);

// Spiral throws, 17000-17001.
int SpiralThrow(EffectBltContext& c, const EffectCode&);

// Page peels, 19000-19275.
int PagePeel(EffectBltContext& c, const EffectCode&);

// Page peels with a mirrored flap, 20000-20004.
int MirroredPagePeel(EffectBltContext& c, const EffectCode&);

// Sliding swaps, 21000-21003.
int SlidingSwap(EffectBltContext& c, const EffectCode&);

}  // namespace duv
