// render between clips: the inputs opened as media, the plan checked, then
// either a video file with its sound (EncodeClips) or the frames into any
// other sink (RunClips), with the progress bar over every output frame.
#include "job.h"

#include "progress_bar.h"
#include "../sinks/sink.h"

#include <unistd.h>

#include <cstdio>

namespace duvivu::cli {

// Expects job.pictures to hold two entries and CheckTransition to have run, as RenderPictures sees
// to. The output size is settled first, because the built-ins, the rectangle and the plan all
// depend on it; no output is opened until the plan has been accepted.
Outcome RenderClips(RenderJob& job) {
    int width = 0, height = 0;
    if (!job.sizeText.empty())
        if (auto f = ParseSize(job.sizeText, width, height)) return f;
    std::shared_ptr<const Media> media[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& name = job.pictures[std::size_t(i)];
        if (name.empty() || name[0] == ':') continue;  // a built-in, made at the output size below
        std::string error;
        if (IsPictureFile(name)) {
            // A picture's transparent pixels show the background.
            Image picture;
            if (!LoadImage(name, picture, error, job.background)) return Usage("cannot read '" + name + "': " + error);
            media[i] = Media::FromImage(std::move(picture));
        } else {
            media[i] = Media::Open(name, error);
        }
        if (!media[i]) return Usage("cannot read " + error);
        // Width 0 means no size yet, so --size wins, then the first input that opens. With :from
        // and a 1280x720 clip as TO, both sides work at 1280x720.
        if (width == 0) {
            width = media[i]->info().width;
            height = media[i]->info().height;
        }
    }
    if (width == 0) {
        width = 640;
        height = 360;
    }
    for (int i = 0; i < 2; ++i) {
        if (media[i]) continue;
        const std::string& name = job.pictures[std::size_t(i)];
        // :from and :to choose their picture in either place; an empty name takes the one of its
        // position, 1 for FROM and 2 for TO.
        media[i] = Media::FromImage(BuiltinPicture(name == ":from" ? 1 : name == ":to" ? 2 : i + 1, width, height));
    }
    if (auto f = ParseRectOption(job.rectText, "--rect", width, height, true, job.transition.rect)) return f;

    ClipOptions o;
    o.transition = job.transition;
    o.offset = job.offset;
    // Without --duration a run between clips lasts 1 second, whatever CheckTransition put into the
    // timing. An fps of 0 stands for not given; the rate settled on is read back from plan.fps.
    o.duration = job.durationGiven ? job.timing.duration : 1;
    o.fps = job.fpsGiven ? job.timing.fps : 0;
    o.width = width;
    o.height = height;
    o.fit = job.fit;
    o.audio = !job.noAudio;
    o.cancel = InterruptFlag();
    ClipPlan plan;
    std::string error;
    if (!PlanClips(*media[0], *media[1], o, plan, error)) return Usage(error);
    // Frames count from 0: a plan of 60 frames accepts K from 0 to 59.
    if (job.frame && *job.frame >= plan.totalFrames)
        return Usage("--frame " + std::to_string(*job.frame) + ": no frame " + std::to_string(*job.frame) +
                     " (the output has " + std::to_string(plan.totalFrames) + " frames)");

    ProgressBar bar(!job.quiet && ::isatty(2));
    o.onProgress = [&bar](const Progress& p) { bar.Update(p); };
    ClipResult r;
    std::string sinkError;
    if (IsVideoPath(job.output)) {
        EncodeOptions encode = job.encode;
        encode.overwrite = job.overwrite;
        encode.threads = job.threads;
        r = EncodeClips(*media[0], *media[1], o, job.output, encode);
    } else {
        SinkConfig sc;
        sc.path = job.output;
        sc.overwrite = job.overwrite;
        sc.threads = job.threads;
        sc.frameIndex = job.frame.value_or(-1);
        sc.fps = plan.fps;
        sc.width = width;
        sc.height = height;
        // The sink's config points at these two images, so they are declared before the sink and
        // outlive it.
        Image first, last;
        if (NeedsPalette(job)) {
            first = FitImage(media[0]->picture(), width, height, job.fit);
            last = FitImage(media[1]->picture(), width, height, job.fit);
            sc.paletteSources = {&first, &last};
        }
        // The bar's colour may occur in neither picture, so it is passed besides the palette
        // sources.
        if (job.transition.edgeBarWidth > 0) sc.fixedColors.push_back(job.transition.edgeBarColor);
        std::unique_ptr<FrameSink> sink = OpenSink(sc, error);
        if (!sink) return Usage("cannot write '" + job.output + "': " + error);
        AnnounceRawFrames(job, width, height, sc.fps);
        r = RunClips(*media[0], *media[1], o, [&](const Frame& f) { return sink->Add(f, sinkError); });
        bar.Clear();
        // Checked before Finish, so that an interrupted run, or one whose Add left an error, does
        // not go on to complete the output.
        if (Interrupted()) return Failure{kExitInterrupted, "interrupted; nothing written"};
        if (!sinkError.empty()) return WriteFailure(job.output, sinkError);
        if (r.ok() && !sink->Finish(r.frames, error)) return WriteFailure(job.output, error);
    }
    bar.Clear();
    if (Interrupted()) return Failure{kExitInterrupted, "interrupted; nothing written"};
    if (!r.error.empty()) {
        // A refusal that begins with a quoted name lacks its verb, so the words are put in front
        // here; other errors go out as they are.
        if (r.refused && IsVideoPath(job.output) && r.error[0] == '\'') return Usage("cannot write " + r.error);
        // A clip that stops decoding or an output that cannot be written:
        // bad input and unwritable outputs both end with status 2.
        return Failure{kExitUsage, r.error};
    }
    if (r.cancelled) return Failure{kExitInterrupted, "interrupted; nothing written"};
    if (job.stats)
        std::fprintf(stderr, "duvivu: %lld frames, %lld of them the transition's, made in %.3f s of CPU\n",
                     (long long)r.frames, (long long)plan.transitionFrames, r.transitionSeconds);
    // With raw frames on stdout the closing line is left out.
    if (!job.quiet && ::isatty(2) && job.output != "-")
        std::fprintf(stderr, "duvivu: wrote %s: %lld frames, %.2f s\n", job.output.c_str(), (long long)r.frames,
                     plan.seconds());
    return std::nullopt;
}

}  // namespace duvivu::cli
