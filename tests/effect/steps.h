// Runs one effect on canvases with offset rectangles and splits what it drew
// at the status reports, so that tests can state a transition step by step.
#pragma once

#include "fixture.h"

namespace duvtest {

struct StepRun {
    int result = 0;
    std::vector<std::uint32_t> reports;
    std::vector<std::size_t> opsAtReport;  // how many operations preceded each report
    soft::Recording ops;
    HDC src = nullptr;

    // The BitBlts of the run relative to the rectangle (5, 3) and the source
    // origin (2, 1); a transfer from another DC is marked.
    std::vector<Xfer> Blts() const { return Blts(0, ops.size()); }
    std::vector<Xfer> Blts(std::size_t from, std::size_t to) const {
        std::vector<Xfer> out;
        for (std::size_t i = from; i < to; ++i) {
            const auto& op = ops[i];
            if (op.kind != soft::OpKind::BitBlt) continue;
            if (op.src != src)
                out.push_back({op.x - 5, op.y - 3, op.width, op.height, op.srcX, op.srcY, true});
            else
                out.push_back({op.x - 5, op.y - 3, op.width, op.height, op.srcX - 2, op.srcY - 1});
        }
        return out;
    }
    // The BitBlts between report k and report k + 1: step k + 1.
    std::vector<Xfer> Step(std::size_t k) const {
        return Blts(opsAtReport.at(k), k + 1 < opsAtReport.size() ? opsAtReport[k + 1] : ops.size());
    }
    std::size_t Steps() const { return reports.empty() ? 0 : reports.size() - 1; }
};

inline StepRun RunSteps(int effect, int W, int H, int g, int edgeBarWidth = 0) {
    Canvas dest(W + 10, H + 10), src(W + 10, H + 10);
    StepRun run;
    run.src = src.dc();
    StatusLog log;
    BltLog blts(dest.dc());
    log.onCall = [&] { run.opsAtReport.push_back(blts.ops().size()); };
    Blt b{dest.dc(), 5, 3, W, H, src.dc(), 2, 1};
    b.effect = effect;
    b.grain = g;
    b.edgeBarWidth = edgeBarWidth;
    run.result = b.Run();
    run.reports = log.percents;
    run.ops = blts.ops();
    return run;
}

}  // namespace duvtest
