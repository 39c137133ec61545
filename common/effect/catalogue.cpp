// The catalogue of effect codes, built once from the dispatch table and the
// families' words: a code is listed when its family's routine runs it, so
// every code of every dispatch row except those its routine refuses.
#include <duvivu15r_catalogue.h>

#include "catalogue_text.h"
#include "dispatch.h"
#include "painting/fills.h"
#include "shapes3d/shape_outline.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace duv {
namespace {

// What the routine of a row does beyond the rectangle and the grain, from
// the row's traits and its kind.
std::uint32_t RowTraits(const DispatchRow& row) {
    const FamilyTraits& f = row.traits;
    std::uint32_t t = 0;
    if (f.reportsProgress) t |= DuvTraitReports;
    // The fades copy with SRCCOPY whatever the pass: each pass is the whole
    // fade.
    const bool fades = row.first == EffectFadeFirst;
    if (!f.singlePass && !f.scrolls && !fades && row.routine != DrawNothing) t |= DuvTraitMultiPass;
    if (f.scrolls) t |= DuvTraitScrolls;
    // Every routine but the plain ones and the waves (whose delay is the
    // wave's phase step) pauses between its steps.
    if (std::strcmp(row.family, "plain") != 0 && !row.bitmapRoutine) t |= DuvTraitPauses;
    if (row.bitmapRoutine) t |= DuvTraitSpeedCycles;
    if (f.checksSpeed.first <= f.checksSpeed.last) t |= DuvTraitSpeedRange;
    if (row.first == EffectWipeFirst) t |= DuvTraitEdgeBar;
    if (row.first >= EffectFoldFirst && row.last <= EffectQuadrantFoldLast) t |= DuvTraitBandWidth;
    if (fades) t |= DuvTraitTint;
    if (row.parametric) t |= DuvTraitDigits;
    if (f.independentSteps) t |= DuvTraitIndependentSteps;
    return t;
}

struct Catalogue {
    std::vector<DuvFamilyInfo> families;
    std::vector<const FamilyText*> texts;         // one per family
    std::deque<std::vector<DuvCodeRange>> ranges;  // one per family
    std::vector<DuvEffectInfo> entries;
    std::deque<std::string> descriptions;

    DuvFamilyInfo* Family(const char* name) {
        for (DuvFamilyInfo& f : families)
            if (std::strcmp(f.name, name) == 0) return &f;
        return nullptr;
    }
};

// Only 18000-18002 of the waves check their speed, only 24002 of the fades
// tints, and 20004 makes no step: the row's traits narrowed to the code.
// 24000, one fade from a snapshot taken before its first step, draws each
// step alike whatever came before (the two fades take a second snapshot
// between theirs).
std::uint32_t CodeTraits(const DispatchRow& row, std::int32_t code) {
    std::uint32_t t = RowTraits(row);
    if (!row.ChecksSpeed(code)) t &= ~std::uint32_t(DuvTraitSpeedRange);
    if (row.first == EffectFadeFirst && code != EffectFadeLast) t &= ~std::uint32_t(DuvTraitTint);
    if (code == EffectMirrorPeelLast) t &= ~std::uint32_t(DuvTraitPauses);  // no peel: one copy
    if (code == EffectFadeFirst) t |= DuvTraitIndependentSteps;
    return t;
}

Catalogue Build() {
    Catalogue c;
    const auto table = DispatchTable();
    // Families in code order (the rows are not sorted: the plain rows lead).
    std::vector<const DispatchRow*> rows;
    for (const DispatchRow& row : table) rows.push_back(&row);
    for (std::size_t i = 1; i < rows.size(); ++i)
        for (std::size_t j = i; j > 0 && rows[j]->first < rows[j - 1]->first; --j) std::swap(rows[j], rows[j - 1]);
    c.families.reserve(rows.size());
    for (const DispatchRow* row : rows) {
        if (c.Family(row->family)) continue;
        const FamilyText* text = TextOfFamily(row->family);
        c.families.push_back({row->family, text ? text->title : row->family, 0, 0, nullptr, 0});
        c.texts.push_back(text);
        c.ranges.emplace_back();
    }
    for (const DispatchRow* row : rows) {
        DuvFamilyInfo* family = c.Family(row->family);
        const std::size_t f = std::size_t(family - c.families.data());
        std::vector<DuvCodeRange>& ranges = c.ranges[f];
        for (std::int32_t code = row->first; code <= row->last; ++code) {
            if (!row->Defines(code)) continue;  // the routine refuses the code
            std::string text = c.texts[f] ? c.texts[f]->describe(code) : std::string();
            if (text.empty()) text = row->description;  // a row the words do not know yet
            c.descriptions.push_back(std::move(text));
            DuvEffectInfo e{};
            e.code = code;
            e.plain = code == EffectPlainCopy || code == EffectNothing || code == EffectMirrorPeelLast;
            e.family = family;
            e.description = c.descriptions.back().c_str();
            e.traits = CodeTraits(*row, code);
            e.rowFirst = row->first;
            e.rowLast = row->last;
            if (row->parametric) {
                const Digits d = DigitsOf(*row, code);
                e.digitCount = 4;
                for (int i = 0; i < 4; ++i) e.digits[i] = d.q[std::size_t(i)];
            }
            c.entries.push_back(e);
            family->traits |= e.traits;
            ++family->codeCount;
            if (!ranges.empty() && ranges.back().last + 1 == code) {
                ranges.back().last = code;
            } else {
                ranges.push_back({code, code});
            }
        }
    }
    for (std::size_t f = 0; f < c.families.size(); ++f) {
        c.families[f].rangeCount = std::int32_t(c.ranges[f].size());
        c.families[f].ranges = c.ranges[f].data();
    }
    return c;
}

const Catalogue& TheCatalogue() {
    static const Catalogue c = Build();
    return c;
}

// The shape outline keeps its codes in the order of its table.
const std::vector<std::int32_t>& SortedShapeCodes() {
    static const std::vector<std::int32_t> codes = [] {
        std::vector<std::int32_t> v(ShapeCodes().begin(), ShapeCodes().end());
        std::sort(v.begin(), v.end());
        return v;
    }();
    return codes;
}

}  // namespace
}  // namespace duv

extern "C" {

int32_t DuvCatalogueSize(void) { return int32_t(duv::TheCatalogue().entries.size()); }

const DuvEffectInfo* DuvCatalogueAt(int32_t index) {
    const auto& e = duv::TheCatalogue().entries;
    return index >= 0 && std::size_t(index) < e.size() ? &e[std::size_t(index)] : nullptr;
}

const DuvEffectInfo* DuvCatalogueFind(int32_t code) {
    if (code == 0) code = EffectPlainCopy;
    const auto& e = duv::TheCatalogue().entries;
    std::size_t lo = 0, hi = e.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (e[mid].code < code) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < e.size() && e[lo].code == code ? &e[lo] : nullptr;
}

int32_t DuvFamilyCount(void) { return int32_t(duv::TheCatalogue().families.size()); }

const DuvFamilyInfo* DuvFamilyAt(int32_t index) {
    const auto& f = duv::TheCatalogue().families;
    return index >= 0 && std::size_t(index) < f.size() ? &f[std::size_t(index)] : nullptr;
}

const DuvFamilyInfo* DuvFamilyNamed(const char* name) {
    if (!name) return nullptr;
    for (const DuvFamilyInfo& f : duv::TheCatalogue().families)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

const DuvFamilyInfo* DuvFamilyOfCode(int32_t code) {
    if (code == 0) code = EffectPlainCopy;
    const duv::DispatchRow& row = duv::FindRow(code);
    if (code < row.first || code > row.last) return nullptr;
    return DuvFamilyNamed(row.family);
}

const char* DuvQuadrantDigitMeaning(const DuvFamilyInfo* family, int32_t digit) {
    const auto& c = duv::TheCatalogue();
    for (std::size_t f = 0; f < c.families.size(); ++f)
        if (&c.families[f] == family && c.texts[f] && c.texts[f]->digitMeaning) return c.texts[f]->digitMeaning(digit);
    return nullptr;
}

int32_t DuvShapeCodeCount(void) { return int32_t(duv::SortedShapeCodes().size()); }

int32_t DuvShapeCodeAt(int32_t index) {
    const auto& codes = duv::SortedShapeCodes();
    return index >= 0 && std::size_t(index) < codes.size() ? codes[std::size_t(index)] : -1;
}

int32_t DuvGradientStyleCount(void) { return int32_t(duv::GradientStyles().size()); }

int32_t DuvGradientStyleAt(int32_t index) {
    const auto styles = duv::GradientStyles();
    return index >= 0 && std::size_t(index) < styles.size() ? int32_t(styles[std::size_t(index)].code) : -1;
}

}  // extern "C"
