/*
 * Reads clips through FFmpeg's libraries: facts and a first picture, pictures by time, and sound
 * as interleaved floats. OpenInput and OpenDecoder set up the demuxer and one decoder, and Receive
 * is the shared loop that feeds packets in and takes frames out. VideoReader holds a current frame
 * and the one after it, and converts the current one on demand with ToImage. AudioReader sends
 * decoded sound through a resampler into a FIFO that Read empties. A reader's Open must succeed
 * before its other calls, and nothing here seeks, so both readers only move forward.
 */
#include "readers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <thread>
#include <cstring>
#include <vector>

namespace duvivu::media {
namespace {

bool OpenInput(const std::string& path, InputPtr& input, std::string& error) {
    QuietLibraries();
    AVFormatContext* fmt = nullptr;
    int r = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        error = r == AVERROR(ENOENT) ? std::strerror(ENOENT) : "FFmpeg's libraries cannot read it: " + AvError(r);
        return false;
    }
    // A failed avformat_open_input frees the context itself, so input takes ownership only here;
    // from now on it is released with input.
    input.reset(fmt);
    r = avformat_find_stream_info(fmt, nullptr);
    if (r < 0) {
        error = "corrupt clip: " + AvError(r);
        return false;
    }
    return true;
}

// The best stream of a kind with its decoder open; -1 in stream when the
// clip has none (error stays empty then).
bool OpenDecoder(AVFormatContext* fmt, AVMediaType type, int& stream, CodecPtr& codec, std::string& error) {
    const AVCodec* decoder = nullptr;
    // Any negative result counts as no stream, including a stream for which no decoder is found.
    // Probe and VideoReader make that an error, AudioReader makes it silence.
    stream = av_find_best_stream(fmt, type, -1, -1, &decoder, 0);
    if (stream < 0) {
        stream = -1;
        return true;
    }
    // The demuxer then drops the other streams' packets. An input prepared this way serves one
    // stream, which is why the sound and picture readers each open their own.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec) {
        error = "out of memory";
        return false;
    }
    int r = avcodec_parameters_to_context(codec.get(), fmt->streams[stream]->codecpar);
    if (r >= 0) {
        // A few threads keep up with 1080p; each one more holds frames of its own.
        codec->thread_count = std::min(4, int(std::max(1u, std::thread::hardware_concurrency())));
        // Packets carry times in the stream's unit; the decoder needs that unit when it has to
        // adjust them, as when it trims samples from the start of a sound.
        codec->pkt_timebase = fmt->streams[stream]->time_base;
        r = avcodec_open2(codec.get(), decoder, nullptr);
    }
    if (r < 0) {
        error = std::string("cannot decode its ") + av_get_media_type_string(type) + " (" + AvError(r) + ")";
        return false;
    }
    return true;
}

// Sends packets of `stream` to `codec` until it gives a frame; false on a
// read or decode error, true with *got false at the end of the stream.
bool Receive(AVFormatContext* fmt, AVCodecContext* codec, int stream, AVPacket* packet, AVFrame* frame,
             bool& draining, bool& got, std::string& error) {
    got = false;
    for (;;) {
        // Frames are asked for before packets are sent, since one packet may yield several frames
        // and the decoder may refuse input while output waits.
        int r = avcodec_receive_frame(codec, frame);
        if (r == 0) {
            got = true;
            return true;
        }
        if (r == AVERROR_EOF) return true;
        // EAGAIN means the decoder wants another packet. Invalid data is treated alike, so a
        // damaged picture is passed over and reading goes on.
        if (r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
            error = "cannot decode (" + AvError(r) + ")";
            return false;
        }
        if (draining) return true;
        r = av_read_frame(fmt, packet);
        if (r == AVERROR_EOF) {
            // The null packet makes the decoder give up the frames it still holds back. The flag
            // belongs to the caller and lasts across calls, so the end of the file is signalled
            // once and no packet is read after it.
            draining = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (r < 0) {
            error = "cannot read (" + AvError(r) + ")";
            return false;
        }
        if (packet->stream_index == stream) {
            r = avcodec_send_packet(codec, packet);
            // A damaged packet is skipped, as players skip it.
            if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
                av_packet_unref(packet);
                error = "cannot decode (" + AvError(r) + ")";
                return false;
            }
        }
        av_packet_unref(packet);
    }
}

// Tells a single picture from a clip by its demuxer: image2, or a name such as png_pipe. A percent
// sign in the path may be image2's numbering pattern, so shot%03d.png is not taken as a still. The
// size test keeps size() - 5 from wrapping on short names.
bool IsPictureFormat(const AVFormatContext* fmt, const std::string& path) {
    const std::string name = fmt->iformat ? fmt->iformat->name : "";
    const bool imageDemuxer = name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
    return imageDemuxer && path.find('%') == std::string::npos;
}

}  // namespace

int FrameMatrix(const AVFrame& f) {
    switch (f.colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    // Without a usable tag the height decides: a 1080-line frame is read as BT.709, a 480-line one
    // as BT.601.
    default: return f.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The YUVJ formats mean full range by themselves, even where color_range is not set.
bool FullRange(const AVFrame& f) {
    return f.color_range == AVCOL_RANGE_JPEG || f.format == AV_PIX_FMT_YUVJ420P || f.format == AV_PIX_FMT_YUVJ422P ||
           f.format == AV_PIX_FMT_YUVJ444P;
}

// A width or height of 0 keeps the frame's own side. The cached context may be freed and replaced,
// or become null on failure, so the caller must keep whatever comes back in cache and free it in
// the end.
bool ToImage(const AVFrame& f, int width, int height, SwsContext*& cache, Image& out, std::string& error) {
    out.width = width > 0 ? width : f.width;
    out.height = height > 0 ? height : f.height;
    cache = sws_getCachedContext(cache, f.width, f.height, AVPixelFormat(f.format), out.width, out.height,
                                 AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!cache) {
        error = "cannot convert its pictures (pixel format " +
                std::string(av_get_pix_fmt_name(AVPixelFormat(f.format)) ? av_get_pix_fmt_name(AVPixelFormat(f.format))
                                                                         : "unknown") +
                ")";
        return false;
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f.format));
    // Only frames that are not RGB need a matrix and a range. They are set on every call, as a
    // reused context could still hold an earlier frame's. The output is full range; 0 leaves
    // brightness alone, and 1 << 16 is 1.0 for contrast and saturation.
    if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB)) {
        sws_setColorspaceDetails(cache, sws_getCoefficients(FrameMatrix(f)), FullRange(f) ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    // swscale's vector code stores whole words past the end of the last
    // row at some widths (40 pixels, for one): the buffer holds a spare row.
    out.pixels.reserve(std::size_t(out.width) * std::size_t(out.height + 1) + 16);
    // Staying within the reserved capacity keeps the spare room: at 40 by 30, 1256 pixels are
    // allocated and 1200 counted.
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    const int dstStride[4] = {out.width * 4, 0, 0, 0};
    sws_scale(cache, f.data, f.linesize, 0, f.height, dst, dstStride);
    // Makes each picture opaque, whatever alpha the conversion left in the top byte.
    for (std::uint32_t& p : out.pixels) p |= 0xFF000000u;
    return true;
}

// Fills info step by step, so after a false return it may be partly set.
bool Probe(const std::string& path, MediaInfo& info, Image& firstPicture, std::string& error) {
    InputPtr input;
    CodecPtr codec;
    int stream = -1;
    if (!OpenInput(path, input, error) || !OpenDecoder(input.get(), AVMEDIA_TYPE_VIDEO, stream, codec, error))
        return false;
    if (stream < 0) {
        error = "has no video stream";
        return false;
    }
    AVStream* st = input->streams[stream];
    // The declared frame size, refused before a frame is decoded.
    error = TheHost().pixelLimitMessage(std::uint64_t(std::max(0, st->codecpar->width)),
                              std::uint64_t(std::max(0, st->codecpar->height)), "a frame of the clip");
    // An empty message means the size is within the limit.
    if (!error.empty()) return false;
    info.path = path;
    const AVRational rate = av_guess_frame_rate(input.get(), st, nullptr);
    // An unknown rate counts as 25, which also sets the length of packets that state none.
    info.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25;
    // The length is where the last frame ends: the packets are read once
    // (not decoded), since containers disagree on whether their duration
    // counts the last frame.
    {
        // A second input is used because the scan reads to the end, while the first picture is
        // still to be decoded from the start of the other. If it cannot be opened, the declared
        // durations below serve.
        InputPtr scan;
        std::string ignored;
        if (OpenInput(path, scan, ignored)) {
            for (unsigned i = 0; i < scan->nb_streams; ++i)
                if (int(i) != stream) scan->streams[i]->discard = AVDISCARD_ALL;
            PacketPtr p(av_packet_alloc());
            const double tb = av_q2d(st->time_base);
            // Packets come in decoding order, so the extremes are tracked rather than the first
            // and last. With no timed packet, end stays below first and no length is set.
            double first = 1e300, end = -1e300;
            while (av_read_frame(scan.get(), p.get()) >= 0) {
                if (p->stream_index == stream && p->pts != AV_NOPTS_VALUE) {
                    const double t = double(p->pts) * tb;
                    first = std::min(first, t);
                    // At 25 frames a second, a last packet at 3.96 without a duration ends at
                    // 4.00.
                    end = std::max(end, t + (p->duration > 0 ? double(p->duration) * tb : 1 / info.fps));
                }
                av_packet_unref(p.get());
            }
            if (end > first) info.duration = end - first;
        }
    }
    // The stream's duration is in its own time base, the container's in AV_TIME_BASE units.
    if (info.duration <= 0 && st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        info.duration = double(st->duration) * av_q2d(st->time_base);
    } else if (info.duration <= 0 && input->duration != AV_NOPTS_VALUE && input->duration > 0) {
        info.duration = double(input->duration) / AV_TIME_BASE;
    }

    // The first picture proves the clip decodes.
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    bool draining = false, got = false;
    if (!Receive(input.get(), codec.get(), stream, packet.get(), frame.get(), draining, got, error)) return false;
    if (!got) {
        error = "corrupt clip: no picture decodes";
        return false;
    }
    // The size comes from the decoded frame, which may differ from the declared one.
    info.width = frame->width;
    info.height = frame->height;
    SwsContext* scale = nullptr;
    const bool ok = ToImage(*frame, 0, 0, scale, firstPicture, error);
    sws_freeContext(scale);
    if (!ok) return false;
    info.still = IsPictureFormat(input.get(), path);
    // A still has neither rate nor length. A clip of unknown length gets one frame: 0.04 seconds
    // at 25.
    if (info.still) {
        info.fps = 0;
        info.duration = 0;
    } else if (info.duration <= 0) {
        info.duration = 1 / info.fps;
    }

    int audio = -1;
    const AVCodec* audioDecoder = nullptr;
    audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &audioDecoder, 0);
    // The sound is only looked up here, not decoded.
    if (audio >= 0 && audioDecoder && !info.still) {
        const AVCodecParameters* par = input->streams[audio]->codecpar;
        info.hasAudio = true;
        info.sampleRate = par->sample_rate;
        info.channels = par->ch_layout.nb_channels;
    }
    return true;
}

// ---- pictures ---------------------------------------------------------------
bool VideoReader::Open(const std::string& path, int width, int height, Fit fit, PictureSource newPicture,
                       std::string& error) {
    newPicture_ = std::move(newPicture);
    if (!OpenInput(path, input_, error) || !OpenDecoder(input_.get(), AVMEDIA_TYPE_VIDEO, stream_, codec_, error))
        return false;
    if (stream_ < 0) {
        error = "has no video stream";
        return false;
    }
    const AVStream* st = input_->streams[stream_];
    // Times are counted from the stream's start: with a start of 90000 in units of 1/90000, a
    // frame at 93600 is at 0.04 seconds.
    start_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    timeBase_ = st->time_base;
    width_ = width;
    height_ = height;
    fit_ = fit;
    packet_.reset(av_packet_alloc());
    cur_.reset(av_frame_alloc());
    next_.reset(av_frame_alloc());
    if (!packet_ || !cur_ || !next_) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Returns false only on an error; at the end it returns true with haveNext_ false. After a swap
// next_ holds the frame just left behind, which is released first.
bool VideoReader::DecodeNext(std::string& error) {
    av_frame_unref(next_.get());
    haveNext_ = false;
    if (ended_) return true;
    bool got = false;
    if (!Receive(input_.get(), codec_.get(), stream_, packet_.get(), next_.get(), draining_, got, error)) return false;
    haveNext_ = got;
    ended_ = !got;
    return true;
}

double VideoReader::TimeOf(const AVFrame& f) const {
    const std::int64_t pts = f.best_effort_timestamp != AV_NOPTS_VALUE ? f.best_effort_timestamp : f.pts;
    // A frame without a time takes the current frame's, so it is due as soon as that one is.
    if (pts == AV_NOPTS_VALUE) return lastTime_;
    return double(pts - start_) * av_q2d(timeBase_);
}

// The shapes are compared by cross products in 64 bits, so without rounding: 1920x1080 into
// 1280x720 gives 1382400 on both sides and is scaled directly.
std::shared_ptr<const Image> VideoReader::Convert(const AVFrame& f, std::string& error) {
    // Straight to the output size when nothing is cut or letterboxed.
    const bool direct = fit_ == Fit::Stretch || std::int64_t(f.width) * height_ == std::int64_t(f.height) * width_;
    // Only a direct conversion fills a picture from newPicture_, which has the output size.
    // Otherwise the frame is converted at its own size and then fitted.
    std::shared_ptr<Image> img = direct && newPicture_ ? newPicture_() : std::make_shared<Image>();
    // ToImage may free or replace the context, so scale_ lets go of it first and takes back the
    // result, also after a failure.
    SwsContext* cache = scale_.release();
    const bool ok = ToImage(f, direct ? width_ : 0, direct ? height_ : 0, cache, *img, error);
    scale_.reset(cache);
    if (!ok) return nullptr;
    if (!direct) *img = TheHost().fitImage(*img, width_, height_, fit_, 0);
    return img;
}

Picture VideoReader::FrameAt(double seconds, bool asDecoded, std::string& error) {
    // A frame counts from its own instant on; a hair of slack absorbs the
    // rounding of two clocks that meet exactly.
    constexpr double kSlack = 1e-6;
    // The first call decodes two frames, as the loop below needs the next one's time to know
    // whether the current one still holds.
    if (!haveCur_) {
        if (!DecodeNext(error)) return {};
        if (!haveNext_) {
            error = "corrupt clip: no picture decodes";
            return {};
        }
        std::swap(cur_, next_);
        haveCur_ = true;
        lastTime_ = TimeOf(*cur_);
        if (!DecodeNext(error)) return {};
    }
    // With frames at 0, 0.04 and 0.08 and a time of 0.05, this stops on the second. The cached
    // forms go with the frame they were made from; once the clip ends, the last frame stays.
    while (haveNext_ && TimeOf(*next_) <= seconds + kSlack) {
        std::swap(cur_, next_);
        curImage_.reset();
        curDecoded_.reset();
        lastTime_ = TimeOf(*cur_);
        if (!DecodeNext(error)) return {};
    }
    Picture p;
    // A frame of another size is converted even when asDecoded is set, so the caller must look at
    // which member is filled.
    if (asDecoded && cur_->width == width_ && cur_->height == height_) {
        if (!curDecoded_) {
            AVFrame* copy = av_frame_clone(cur_.get());  // shares the decoder's buffers
            if (!copy) {
                error = "out of memory";
                return {};
            }
            // The clone has its own lifetime, so the caller may keep it after cur_ moves on.
            // av_frame_free wants a pointer it can clear, hence the cast.
            curDecoded_ = std::shared_ptr<const AVFrame>(copy, [](const AVFrame* f) {
                AVFrame* g = const_cast<AVFrame*>(f);
                av_frame_free(&g);
            });
        }
        p.decoded = curDecoded_;
        return p;
    }
    // A failed conversion leaves this null, so the returned Picture tests false and error holds
    // the reason.
    if (!curImage_) curImage_ = Convert(*cur_, error);
    p.image = curImage_;
    return p;
}

// ---- sound ------------------------------------------------------------------
bool AudioReader::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
    rate_ = sampleRate;
    channels_ = channels;
    // Stays true until everything is set up, so that after the early returns for silence Read
    // never calls Refill.
    ended_ = true;
    // 4096 is only the starting room; av_audio_fifo_write enlarges the FIFO when needed.
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, channels, 4096));
    if (!fifo_) {
        error = "out of memory";
        return false;
    }
    if (path.empty()) return true;
    if (!OpenInput(path, input_, error) || !OpenDecoder(input_.get(), AVMEDIA_TYPE_AUDIO, stream_, codec_, error))
        return false;
    if (stream_ < 0) return true;  // silence
    AVChannelLayout in{};
    // Some streams give a channel count but no layout, and the resampler needs one: two channels
    // become stereo, and a count of 0 is taken as mono.
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec_->ch_layout.nb_channels == 0) {
        av_channel_layout_default(&in, std::max(1, codec_->ch_layout.nb_channels));
    } else {
        av_channel_layout_copy(&in, &codec_->ch_layout);
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    SwrContext* swr = nullptr;
    int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, sampleRate, &in, codec_->sample_fmt,
                                codec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // Ownership passes before swr_init, so a context that fails to start is still released.
    resample_.reset(swr);
    if (r >= 0) r = swr_init(swr);
    if (r < 0) {
        error = "cannot resample its sound (" + AvError(r) + ")";
        return false;
    }
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    ended_ = false;
    return true;
}

// Moves one decoded frame through the resampler into the FIFO or, at the end of the stream, what
// the resampler still holds.
bool AudioReader::Refill(std::string& error) {
    std::vector<float> buf;
    auto put = [&](const std::uint8_t** in, int count) {
        // An upper bound that includes samples the resampler kept from earlier calls, so the
        // output fits in buf.
        const int room = swr_get_out_samples(resample_.get(), count);
        if (room <= 0) return 0;
        buf.resize(std::size_t(room) * std::size_t(channels_));
        std::uint8_t* outs[1] = {reinterpret_cast<std::uint8_t*>(buf.data())};
        const int got = swr_convert(resample_.get(), outs, room, in, count);
        if (got > 0) {
            void* data[1] = {buf.data()};
            av_audio_fifo_write(fifo_.get(), data, got);
        }
        return got;
    };
    bool got = false;
    if (!Receive(input_.get(), codec_.get(), stream_, packet_.get(), frame_.get(), draining_, got, error)) return false;
    if (got) {
        put(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
        av_frame_unref(frame_.get());
        return true;
    }
    // No input asks for the samples held back by the rate conversion, repeated until none come.
    while (put(nullptr, 0) > 0) {
    }
    ended_ = true;
    return true;
}

bool AudioReader::Read(float* out, int frames, std::string& error) {
    // One Refill may add fewer samples than asked for, or none, hence the loop.
    while (!ended_ && av_audio_fifo_size(fifo_.get()) < frames)
        if (!Refill(error)) return false;
    const int n = std::min(frames, av_audio_fifo_size(fifo_.get()));
    if (n > 0) {
        void* data[1] = {out};
        av_audio_fifo_read(fifo_.get(), data, n);
    }
    // Zeros fill whatever the clip could not supply. For 1024 stereo frames with 300 left, floats
    // 600 to 2047 are cleared; past the end the whole buffer is, and the call still succeeds.
    std::fill(out + std::size_t(std::max(n, 0)) * std::size_t(channels_), out + std::size_t(frames) * std::size_t(channels_),
              0.0f);
    return true;
}

}  // namespace duvivu::media
