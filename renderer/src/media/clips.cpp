// Transitions between clips: the plan (how many frames of FROM, of the
// transition and of TO), the pipeline that makes them, and the sound.
//
//   FROM decoder --.
//                   > effect --> consumer (callbacks or encoder, and the sound)
//   TO decoder ----'
//
// Each arrow is a BoundedQueue of a few frames.  Frames are shared, not
// copied: a clip slower than the output hands the same picture on twice.
#include <duvivu/media.h>
#include <duvivu/transition_map.h>

#include "../bounded_queue.h"
#include "module.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace duvivu {
namespace {

using media::Picture;
using PictureCallback = std::function<bool(const Picture&, std::int64_t index, double time)>;
// Turns a transition frame into the encoder's own picture, on the effect's thread.
using FrameConverter = std::function<std::shared_ptr<const AVFrame>(const std::uint32_t* pixels, std::string& error)>;

// Two frames a queue: enough to keep every stage busy, and 1080p BGRA frames
// are 8 MB each.
constexpr std::size_t kQueueFrames = 2;
// Sample frames per sound block, counted per channel. At 48000 Hz and 25 pictures a second each
// picture brings 1920 of them, which fit in one block; at 8 pictures a second the 6000 go out as
// 4096 and then 1904.
constexpr int kAudioChunk = 4096;

// Pictures of one size, handed out again once their last holder lets go, so
// that a run does not map and zero fresh pages for every frame.  Get may be
// called from any thread; a picture comes with an earlier frame's pixels.
class ImagePool {
public:
    // The constructor is private, so the pool comes from here and is held by a shared_ptr from the
    // start. Get depends on that: it locks self_ to tie each picture to the pool.
    static std::shared_ptr<ImagePool> Make(int width, int height, std::size_t keep) {
        std::shared_ptr<ImagePool> pool(new ImagePool(width, height, keep));
        pool->self_ = pool;
        return pool;
    }

    // Takes the most recently returned picture if one is idle and allocates one otherwise, so it
    // does not wait for a picture to come back. The number handed out is unbounded; keep_ limits
    // only the idle ones. The allocation happens outside the lock, so other threads are not held
    // up by it.
    std::shared_ptr<Image> Get() {
        std::unique_ptr<Image> image;
        {
            std::lock_guard lock(m_);
            if (!free_.empty()) {
                image = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!image) {
            image = std::make_unique<Image>();
            image->width = width_;
            image->height = height_;
            image->pixels.resize(std::size_t(width_) * std::size_t(height_));
        }
        // Each picture keeps the pool alive until it comes back.
        return std::shared_ptr<Image>(image.release(), [pool = self_.lock()](Image* i) { pool->Put(i); });
    }

private:
    ImagePool(int width, int height, std::size_t keep) : width_(width), height_(height), keep_(keep) {}
    // Runs as the deleter of a handed-out picture, on whichever thread drops the last reference. A
    // picture whose size was changed meanwhile is freed instead of kept, since Get hands idle
    // pictures out without checking them.
    void Put(Image* image) {
        std::unique_ptr<Image> owned(image);
        if (owned->width != width_ || owned->height != height_ ||
            owned->pixels.size() != std::size_t(width_) * std::size_t(height_))
            return;
        // Declared after owned, so it is released first: a picture that finds the list full is
        // freed with the mutex already unlocked.
        std::lock_guard lock(m_);
        if (free_.size() < keep_) free_.push_back(std::move(owned));
    }

    const int width_, height_;
    const std::size_t keep_;
    // Weak, because a strong reference from the pool to itself would keep it alive forever.
    std::weak_ptr<ImagePool> self_;
    std::mutex m_;
    std::vector<std::unique_ptr<Image>> free_;
};

}  // namespace

// Decides by the first bytes, so a picture with a wrong extension is still recognised. A file that
// cannot be opened gives false, and so does one too short for the signature being tested. A
// numbered sequence name such as a%03d.png normally names no real file, so it also gives false and
// goes on to the media module.
bool IsPictureFile(const std::string& path) {
    unsigned char head[12] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    const bool png = n >= 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
    const bool jpeg = n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    // WebP is read by libwebp, never by FFmpeg's decoder (which aborts the
    // process on some damaged files).
    const bool webp = n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
    return png || jpeg || webp;
}

namespace {

// CPU time of the calling thread alone: waiting on a queue is not counted, nor is work done by
// other threads. Both readings of a difference must therefore be taken on the same thread.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Three significant digits for messages: 12.345 becomes "12.3s" and 0.5 becomes "0.5s".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3gs", s);
    return buf;
}

// A clip's pictures, or a still's one picture, at the output size.
class Pictures {
public:
    // A still is fitted once here and needs neither the media module nor the pool. A clip gets a
    // reader that draws its output pictures from the pool through the callback, which holds its
    // own reference to the pool.
    bool Open(const Media& m, int width, int height, Fit fit, std::shared_ptr<ImagePool> pool, std::string& error) {
        if (m.info().still) {
            still_ = std::make_shared<Image>(FitImage(m.picture(), width, height, fit));
            return true;
        }
        const media::Module* module = media::LoadModule(error);
        if (!module) return false;
        reader_ = module->NewVideoSource();
        return reader_->Open(m.info().path, width, height, fit, [pool = std::move(pool)] { return pool->Get(); },
                             error);
    }
    // A still answers every time with the same shared picture and ignores asDecoded, so callers
    // must treat the pixels as read-only. In a Picture the first member is the converted image and
    // the second the decoded frame; a result with neither is a failure explained in error.
    Picture At(double seconds, bool asDecoded, std::string& error) {
        return still_ ? Picture{still_, nullptr} : reader_->FrameAt(seconds, asDecoded, error);
    }

private:
    std::shared_ptr<const Image> still_;
    std::unique_ptr<media::VideoSource> reader_;
};

// The output's sound: FROM's until the offset, the two under an equal-power
// cross-fade (cos and sin of a quarter turn) over the transition, then TO's.
class SoundTrack {
public:
    // Converts the plan from picture frames to sample positions. At 48000 Hz and 30 pictures a
    // second one picture lasts 1600 samples, so an offset of 60 frames starts the fade at 96000
    // and a transition of 30 frames makes it 48000 long. A side without sound is opened too, with
    // an empty path, because Next reads from both sources.
    bool Open(const Media& from, const Media& to, const ClipPlan& plan, std::string& error) {
        channels_ = plan.channels;
        const double perFrame = double(plan.sampleRate) / plan.fps;
        fadeStart_ = std::llround(double(plan.offsetFrames) * perFrame);
        // At least one sample, because Next divides by this length.
        fadeLength_ = std::max<std::int64_t>(1, std::llround(double(plan.transitionFrames) * perFrame));
        std::string why;
        const media::Module* module = media::LoadModule(error);
        if (!module) return false;
        from_ = module->NewSoundSource();
        to_ = module->NewSoundSource();
        if (!from_->Open(from.info().hasAudio ? from.info().path : "", plan.sampleRate, plan.channels, why)) {
            error = "FROM '" + from.info().path + "': " + why;
            return false;
        }
        if (!to_->Open(to.info().hasAudio ? to.info().path : "", plan.sampleRate, plan.channels, why)) {
            error = "TO '" + to.info().path + "': " + why;
            return false;
        }
        return true;
    }

    // Makes the next count samples per channel, interleaved. The sources are read forward only, so
    // blocks must be asked for in order. TO is first read where the fade starts, which lines its
    // sound up with its first picture. On a failed read pos_ stays where it was.
    bool Next(int count, std::vector<float>& out, std::string& error) {
        const std::size_t ch = std::size_t(channels_);
        out.assign(std::size_t(count) * ch, 0.0f);
        const std::int64_t fadeEnd = fadeStart_ + fadeLength_;
        // FROM fills the front of the block and TO the back. With a fade from 96000 to 144000, a
        // block of 4096 at 94000 takes all 4096 samples from FROM, while TO starts at sample 2000
        // and supplies the remaining 2096.
        const int fromCount = int(std::clamp<std::int64_t>(fadeEnd - pos_, 0, count));
        const int toStart = int(std::clamp<std::int64_t>(fadeStart_ - pos_, 0, count));
        a_.resize(std::size_t(count) * ch);
        b_.resize(std::size_t(count) * ch);
        if (fromCount > 0 && !from_->Read(a_.data(), fromCount, error)) return false;
        if (count - toStart > 0 && !to_->Read(b_.data(), count - toStart, error)) return false;
        for (int i = 0; i < count; ++i) {
            const std::int64_t s = pos_ + i;
            double gainFrom = 1, gainTo = 0;
            if (s >= fadeEnd) {
                gainFrom = 0;
                gainTo = 1;
            } else if (s >= fadeStart_) {
                // The half measures from the middle of the sample, which makes the fade symmetric:
                // FROM's gain at one end equals TO's at the other. Halfway both gains are about
                // 0.707, and their squares add up to 1 throughout.
                const double x = (double(s - fadeStart_) + 0.5) / double(fadeLength_);
                gainFrom = std::cos(x * M_PI / 2);
                gainTo = std::sin(x * M_PI / 2);
            }
            for (std::size_t c = 0; c < ch; ++c) {
                // Beyond fromCount, a_ may still hold samples of an earlier block, so silence is
                // used there. TO's samples are packed from the start of b_, hence the shift by
                // toStart.
                const float fa = i < fromCount ? a_[std::size_t(i) * ch + c] : 0.0f;
                const float fb = i >= toStart ? b_[std::size_t(i - toStart) * ch + c] : 0.0f;
                out[std::size_t(i) * ch + c] = float(fa * gainFrom + fb * gainTo);
            }
        }
        pos_ += count;
        return true;
    }
    std::int64_t position() const { return pos_; }

private:
    std::unique_ptr<media::SoundSource> from_, to_;
    int channels_ = 2;
    std::int64_t fadeStart_ = 0, fadeLength_ = 1, pos_ = 0;
    std::vector<float> a_, b_;
};

// The three stages and their queues.  The first error stops everything.
class Pipeline {
public:
    // passThrough: frames nothing draws on may stay as they were decoded.
    Pipeline(const ClipPlan& plan, const ClipOptions& options, bool passThrough,
             std::shared_ptr<ImagePool> pool, const FrameConverter* convert)
        : plan_(plan), options_(options), passThrough_(passThrough), pool_(std::move(pool)), convert_(convert) {}
    ~Pipeline() { Stop(); }

    // Starts one thread per stage. The threads keep references to from and to, so both must
    // outlive Stop. With an offset of 60, a transition of 30 and a total of 150 frames, FROM
    // delivers 90 pictures, of which the first 60 are untouched, and TO delivers 90, untouched
    // from its 31st on.
    void Start(Pictures& from, Pictures& to) {
        const double fps = plan_.fps;
        const std::int64_t O = plan_.offsetFrames, n = plan_.transitionFrames, total = plan_.totalFrames;
        // FROM is drawn on from the offset on, TO until the transition ends.
        fromThread_ = std::thread([this, &from, fps, O, count = O + n] {
            Decode(from, fromQueue_, count, fps, [&](std::int64_t k) { return k < O; }, "FROM");
        });
        toThread_ = std::thread([this, &to, fps, n, count = total - O] {
            Decode(to, toQueue_, count, fps, [&](std::int64_t k) { return k >= n; }, "TO");
        });
        effectThread_ = std::thread([this] { Compose(); });
    }

    // The next output frame; empty at the end or on an error.
    std::optional<Picture> Next() { return outQueue_.Pop(); }

    // May be called again: the destructor repeats it after RunPipeline's own call, and joinable
    // skips threads already joined. The queues are cancelled before the joins, since a stage
    // blocked on a full or empty queue would otherwise keep join waiting.
    void Stop() {
        stop_.store(true);
        fromQueue_.Cancel();
        toQueue_.Cancel();
        outQueue_.Cancel();
        for (std::thread* t : {&fromThread_, &toThread_, &effectThread_})
            if (t->joinable()) t->join();
    }
    std::string error() {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }
    double transitionSeconds() const { return transitionSeconds_; }  // read after Stop

private:
    // Called by the stages on their own threads. It signals the others as Stop does but joins
    // nothing, since a thread cannot join itself. Only the first reason is kept, because later
    // failures may just follow from it.
    void Fail(const std::string& why) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (error_.empty()) error_ = why;
        }
        stop_.store(true);
        fromQueue_.Cancel();
        toQueue_.Cancel();
        outQueue_.Cancel();
    }

    // Feeds one queue with count pictures, the k-th taken at k / fps seconds of the clip. The
    // output rate alone sets these times, so a 15 fps clip in a 30 fps output is asked for each of
    // its pictures twice. A refused Push ends the stage quietly, without recording an error.
    template <class Untouched>
    void Decode(Pictures& pictures, BoundedQueue<Picture>& queue, std::int64_t count, double fps,
                const Untouched& untouched, const char* which) {
        std::string why;
        for (std::int64_t k = 0; k < count && !stop_.load(); ++k) {
            // Both conditions must hold before a picture may stay as decoded. Compose reads
            // image->pixels of every picture inside the transition, so those have to arrive as
            // images.
            Picture p = pictures.At(double(k) / fps, passThrough_ && untouched(k), why);
            if (!p) return Fail(std::string(which) + ": " + why);
            if (!queue.Push(std::move(p))) return;
        }
        // Marks the end of the pictures, so that the effect's thread does not wait for more.
        queue.Close();
    }

    // The transition's frames come from a TransitionMap: one run of the
    // effect on tagged pictures tells where every pixel of each frame comes
    // from, and each new pair of pictures is gathered through it (frames the
    // effect blends are made by a real run on that pair).
    void Compose() {
        // Takes exactly the pictures the decoders were told to make: FROM alone before the offset,
        // one from each side during the transition, TO alone afterwards. Output frame k thus pairs
        // FROM's picture k with TO's picture k - O. These counts must stay in step with those in
        // Start.
        const std::int64_t O = plan_.offsetFrames, n = plan_.transitionFrames;
        std::unique_ptr<TransitionMap> map;
        for (std::int64_t k = 0; k < plan_.totalFrames && !stop_.load(); ++k) {
            std::optional<Picture> out;
            if (k < O) {
                out = fromQueue_.Pop();
            } else if (k >= O + n) {
                out = toQueue_.Pop();
            } else {
                std::optional<Picture> a = fromQueue_.Pop(), b = toQueue_.Pop();
                // A missing picture means a decoder failed or the run was stopped. A failing
                // decoder has already recorded its reason through Fail, so the loop just ends.
                if (!a || !b) break;
                const double started = ThreadCpuSeconds();
                // Built at the first transition frame, so a long stretch of FROM before it does
                // not hold the map's memory. Its construction falls inside the measured time.
                if (!map) {
                    map = std::make_unique<TransitionMap>(options_.transition, plan_.width, plan_.height, n);
                    if (!map->error().empty()) return Fail("the transition: " + map->error());
                }
                std::shared_ptr<Image> frame = pool_->Get();
                const bool made =
                    map->Compose(k - O, n, a->image->pixels.data(), b->image->pixels.data(), frame->pixels.data());
                transitionSeconds_ += ThreadCpuSeconds() - started;
                if (!made) return Fail("the transition: " + map->error());
                if (k + 1 == O + n) {  // its last frame: the map's threads are done
                    transitionSeconds_ += map->stats().taggedCpuSeconds;
                    map.reset();
                }
                // Converting here lets it overlap with the encoding on the consumer's thread. The
                // frame then travels as a decoded picture, and the pooled image goes back to the
                // pool at the end of this step.
                if (convert_) {
                    std::string why;
                    std::shared_ptr<const AVFrame> converted = (*convert_)(frame->pixels.data(), why);
                    if (!converted) return Fail("the encoder: " + why);
                    out = Picture{nullptr, std::move(converted)};
                } else {
                    out = Picture{std::move(frame), nullptr};
                }
            }
            if (!out || !outQueue_.Push(std::move(*out))) break;
        }
        // Reached on a normal end and on a break, so the consumer's Next is not left waiting.
        // RunPipeline tells the two apart by counting frames.
        outQueue_.Close();
    }

    // The plan and the options are borrowed from the caller and read by all three threads, so they
    // must outlive the pipeline and stay unchanged while it runs.
    const ClipPlan& plan_;
    const ClipOptions& options_;
    const bool passThrough_;
    const std::shared_ptr<ImagePool> pool_;
    const FrameConverter* convert_;
    BoundedQueue<Picture> fromQueue_{kQueueFrames}, toQueue_{kQueueFrames}, outQueue_{kQueueFrames};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string error_;
    std::thread fromThread_, toThread_, effectThread_;
    // A plain double, written by the effect's thread alone; the join in Stop is what makes it
    // readable elsewhere.
    double transitionSeconds_ = 0;
};

}  // namespace

// Returns null with a reason in error, or a Media holding its description and a first picture.
// Picture files are read by LoadImage; anything else, numbered sequences included, goes to the
// media module's Probe.
std::shared_ptr<const Media> Media::Open(const std::string& path, std::string& error) {
    auto m = std::shared_ptr<Media>(new Media());
    m->info_.path = path;
    std::string why;
    // A name with a % is a numbered sequence of pictures for FFmpeg to find.
    if (path.find('%') == std::string::npos && !std::filesystem::exists(path)) {
        error = "'" + path + "': " + std::strerror(ENOENT);
        return nullptr;
    }
    if (IsPictureFile(path)) {
        if (!LoadImage(path, m->picture_, why)) {
            error = "'" + path + "': " + why;
            return nullptr;
        }
        m->info_.still = true;
    } else {
        Image first;
        const media::Module* module = media::LoadModule(why);
        if (!module) {
            error = "'" + path + "': " + why;
            return nullptr;
        }
        if (!module->Probe(path, m->info_, first, why)) {
            // A file that is neither says what was tried.
            const bool unread = why != "has no video stream" && why != std::strerror(ENOENT) &&
                                why.find("(--max-pixels)") == std::string::npos;
            error = "'" + path + "': " + (unread ? "neither a PNG nor a JPEG picture nor a clip (" + why + ")" : why);
            return nullptr;
        }
        m->picture_ = std::move(first);
    }
    // Tests the flag and not the branch taken above, so whatever ended up as a still gets the size
    // of the picture actually loaded.
    if (m->info_.still) {
        m->info_.width = m->picture_.width;
        m->info_.height = m->picture_.height;
    }
    return m;
}

// Wraps a picture already in memory as a still, with no path set. The size is copied first because
// the move below gives the picture away.
std::shared_ptr<const Media> Media::FromImage(Image picture) {
    auto m = std::shared_ptr<Media>(new Media());
    m->info_.still = true;
    m->info_.width = picture.width;
    m->info_.height = picture.height;
    m->picture_ = std::move(picture);
    return m;
}

// Turns seconds into whole frames. With 30 fps, a 1 s transition, a 5 s FROM and a 4 s TO, the
// transition has 30 frames, the offset is 150 - 30 = 120, and the total is 120 + max(30, 120) =
// 240. The comparisons are written negated so that NaN, which fails every comparison, is refused
// too.
bool PlanClips(const Media& from, const Media& to, const ClipOptions& o, ClipPlan& plan, std::string& error) {
    const MediaInfo &a = from.info(), &b = to.info();
    plan = ClipPlan{};
    if (!(o.duration > 0) || !std::isfinite(o.duration)) {
        error = "--duration must be a positive number of seconds";
        return false;
    }
    // The first that applies: the rate asked for, FROM's if it is a clip, TO's if it is a clip,
    // and 30 for two stills.
    plan.fps = o.fps > 0 ? o.fps : !a.still ? a.fps : !b.still ? b.fps : 30;
    if (!(plan.fps > 0) || plan.fps > 1000) {
        error = "the frame rate must be above 0 and at most 1000";
        return false;
    }
    plan.width = o.width > 0 ? o.width : a.width;
    plan.height = o.height > 0 ? o.height : a.height;
    if (plan.width <= 0 || plan.height <= 0 || plan.width > kMaxSide || plan.height > kMaxSide) {
        error = "the output size must be 1 to 16384 pixels a side";
        return false;
    }
    const double R = plan.fps;
    // At least two frames, however short the duration: 0.01 s at 30 fps rounds to 0 and becomes 2.
    const std::int64_t n = std::max<std::int64_t>(2, std::llround(o.duration * R));
    plan.transitionFrames = n;
    if (o.offset) {
        if (!(*o.offset >= 0) || !std::isfinite(*o.offset)) {
            error = "--offset must be 0 or more seconds";
            return false;
        }
        // Half a frame of slack lets an offset at the very end through despite rounding; at 25 fps
        // that is 0.02 s.
        if (!a.still && *o.offset > a.duration + 0.5 / R) {
            error = "--offset " + Seconds(*o.offset) + " is beyond the end of FROM (" + Seconds(a.duration) + ")";
            return false;
        }
        plan.offsetFrames = std::llround(*o.offset * R);
    } else if (!a.still) {
        const std::int64_t fromFrames = std::max<std::int64_t>(1, std::llround(a.duration * R));
        // Without an offset the transition ends together with FROM. A FROM shorter than the
        // transition starts it at frame 0.
        plan.offsetFrames = std::max<std::int64_t>(0, fromFrames - n);
    }
    // A still TO lasts just as long as the transition. A TO clip shorter than that does not cut it
    // off either, as the total takes the longer of the two.
    const std::int64_t toFrames = b.still ? n : std::max<std::int64_t>(1, std::llround(b.duration * R));
    plan.totalFrames = plan.offsetFrames + std::max(n, toFrames);
    plan.audio = o.audio && (a.hasAudio || b.hasAudio);
    if (plan.audio) {
        if (o.sampleRate < 8000 || o.sampleRate > 192000 || o.channels < 1 || o.channels > 8) {
            error = "the sound must be 8000 to 192000 Hz with 1 to 8 channels";
            return false;
        }
        plan.sampleRate = o.sampleRate;
        plan.channels = o.channels;
        // Computed from the whole length at once, so rounding does not add up over the frames: 240
        // frames at 30 fps and 48000 Hz give 384000 samples.
        plan.audioSamples = std::llround(double(plan.totalFrames) * o.sampleRate / R);
    }
    return true;
}

namespace {

// The run: every output picture to onPicture, in order, the sound between.
// With passThrough, frames nothing draws on come as they were decoded and
// the transition's frames through convert.
ClipResult RunPipeline(const Media& from, const Media& to, const ClipOptions& options, bool passThrough,
                       const FrameConverter* convert, const PictureCallback& onPicture, const AudioCallback& onAudio) {
    ClipResult res;
    // Stays true through every early return below and is cleared once both inputs and the sound
    // are open, so a caller can tell a run that did not start from one that failed on the way.
    res.refused = true;
    ClipPlan plan;
    if (!PlanClips(from, to, options, plan, res.error)) return res;
    // Enough pictures for every queue, every stage and the consumer.
    auto pool = ImagePool::Make(plan.width, plan.height, 4 * kQueueFrames + 6);
    // Declared before the pipeline and so destroyed after it: the decoder threads use both until
    // the pipeline's destructor has joined them.
    Pictures a, b;
    std::string why;
    if (!a.Open(from, plan.width, plan.height, options.fit, pool, why)) {
        res.error = "FROM '" + from.info().path + "': " + why;
        return res;
    }
    if (!b.Open(to, plan.width, plan.height, options.fit, pool, why)) {
        res.error = "TO '" + to.info().path + "': " + why;
        return res;
    }
    SoundTrack sound;
    if (plan.audio && !sound.Open(from, to, plan, res.error)) return res;
    res.refused = false;

    // The converter goes along only with passThrough, since it expects pictures of exactly the
    // encoder's size.
    Pipeline pipeline(plan, options, passThrough, pool, passThrough ? convert : nullptr);
    pipeline.Start(a, b);
    std::vector<float> samples;
    const auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    for (std::int64_t k = 0; k < plan.totalFrames; ++k) {
        if (cancelled()) {
            res.cancelled = true;
            break;
        }
        std::optional<Picture> picture = pipeline.Next();
        // An empty result may be an error in any stage; the reason is fetched after Stop.
        if (!picture) break;
        if (!onPicture(*picture, k, double(k) / plan.fps)) {
            res.cancelled = true;
            break;
        }
        ++res.frames;
        // The sound up to the end of this frame.
        const std::int64_t until = k + 1 == plan.totalFrames
                                       ? plan.audioSamples
                                       : std::llround(double(k + 1) * plan.sampleRate / plan.fps);
        // Brings the sound up to the end of the picture just delivered. The target is rounded from
        // the start of the run, not per picture: at 48000 Hz and 30000/1001 fps the first picture
        // ends at sample 1602 and the second at 3203, so they bring 1602 and 1601 samples. The
        // last picture takes the target from the plan.
        while (plan.audio && sound.position() < until && !res.cancelled) {
            const std::int64_t start = sound.position();
            const int count = int(std::min<std::int64_t>(kAudioChunk, until - start));
            if (!sound.Next(count, samples, why)) {
                res.error = "the sound: " + why;
                break;
            }
            AudioBlock block{samples.data(), count, plan.channels, plan.sampleRate, start};
            if (onAudio && !onAudio(block)) res.cancelled = true;
            res.audioSamples += count;
        }
        if (!res.error.empty() || res.cancelled) break;
        if (options.onProgress) {
            Progress p;
            p.frames = k + 1;
            p.expectedFrames = plan.totalFrames;
            p.fraction = double(k + 1) / double(plan.totalFrames);
            options.onProgress(p);
        }
    }
    // Must come before the two reads below: the join ends the effect's writes to its timing, and a
    // stage may still record an error until then.
    pipeline.Stop();
    res.transitionSeconds = pipeline.transitionSeconds();
    if (res.error.empty()) res.error = pipeline.error();
    // Catches a run that ended early although no stage gave a reason.
    if (res.error.empty() && !res.cancelled && res.frames != plan.totalFrames)
        res.error = "the run ended after " + std::to_string(res.frames) + " of " + std::to_string(plan.totalFrames) +
                    " frames";
    return res;
}

}  // namespace

ClipResult RunClips(const Media& from, const Media& to, const ClipOptions& options, const FrameCallback& onFrame,
                    const AudioCallback& onAudio) {
    return RunPipeline(
        from, to, options, false, nullptr,
        [&](const Picture& p, std::int64_t k, double time) {
            // Without passThrough the pictures come as images, so p.image can be read directly.
            // The Frame only points into that image, and the callback must copy the pixels if it
            // needs them after it returns.
            Frame f;
            f.pixels = p.image->pixels.data();
            f.width = p.image->width;
            f.height = p.image->height;
            f.index = k;
            f.time = time;
            return onFrame(f);
        },
        onAudio);
}

// Compares in lower case, so ".MP4" counts as ".mp4". The cast is needed because tolower is
// undefined for negative char values.
bool IsVideoPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return media::IsVideoExtension(ext);
}

ClipResult EncodeClips(const Media& from, const Media& to, const ClipOptions& options, const std::string& path,
                       const EncodeOptions& encode) {
    ClipResult res;
    res.refused = true;
    ClipPlan plan;
    // Planned here because the encoder must know size, rate and sound before it opens. RunPipeline
    // plans again from the same inputs and gets the same result.
    if (!PlanClips(from, to, options, plan, res.error)) return res;
    const media::Module* module = media::LoadModule(res.error);
    if (!module) {
        res.error = "'" + path + "': " + res.error;
        return res;
    }
    const std::unique_ptr<media::VideoWriter> writer = module->NewVideoWriter();
    media::VideoWriter& encoder = *writer;
    media::VideoFormat format{plan.width, plan.height, plan.fps, plan.audio, plan.sampleRate, plan.channels};
    if (!encoder.Open(path, format, encode, res.error)) {
        res.error = "'" + path + "': " + res.error;
        return res;
    }
    // Written only by the two callbacks on this thread and by Finish. The converter, which runs on
    // the effect's thread, gets a string of its own.
    std::string why;
    const FrameConverter convert = [&encoder](const std::uint32_t* pixels, std::string& error) {
        return encoder.Convert(pixels, error);
    };
    res = RunPipeline(
        from, to, options, encoder.TakesDecoded(), &convert,
        [&](const Picture& p, std::int64_t k, double) {
            return p.decoded ? encoder.AddDecoded(*p.decoded, k, why) : encoder.AddVideo(p.image->pixels.data(), k, why);
        },
        [&](const AudioBlock& b) { return encoder.AddAudio(b.samples, b.frames, why); });
    // A callback that returns false looks like a cancellation to RunPipeline. A reason in why
    // shows that the encoder failed instead, so the result is turned back into an error.
    if (!why.empty()) {
        res.cancelled = false;
        res.refused = false;
        res.error = "'" + path + "': " + why;
    }
    // Only a successful run is finished. After an error or a cancellation the output is not
    // committed under its final name.
    if (res.ok() && !encoder.Finish(why)) res.error = "'" + path + "': " + why;
    return res;
}

}  // namespace duvivu
