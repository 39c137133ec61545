// The transition routines, one family per unit under transitions/.
#pragma once

#include "dispatch.h"

namespace duv {

// Strip, staircase and comb wipes, 2000-2021.
int StripWipe(EffectBltContext& c, const Digits&);        // 2000-2003
int StaircaseWipe(EffectBltContext& c, const Digits&);    // 2004-2007
int TwoPassCellWipe(EffectBltContext& c, const Digits&);  // 2008-2011
int InterleavedWipe(EffectBltContext& c, const Digits&);  // 2012-2019
int CrossCombWipe(EffectBltContext& c, const Digits&);    // 2020-2021

// Pseudo-random dissolves, 12000-12009.
int FillingDissolve(EffectBltContext& c, const Digits&);  // 12000-12003
int StripDissolve(EffectBltContext& c, const Digits&);    // 12004
int CellDissolve(EffectBltContext& c, const Digits&);     // 12005
int BandDissolve(EffectBltContext& c, const Digits&);     // 12006-12009

}  // namespace duv
