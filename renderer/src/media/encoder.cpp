/*
 * Encodes pictures and interleaved float sound with FFmpeg and muxes them into a temporary file,
 * which takes its final name only when Finish succeeds. Open has to come first: it sets up the
 * codecs, their streams and the header. Pictures then arrive as BGRA pixels or as decoded frames,
 * and sound collects in a FIFO until it fills an encoder frame; both end in Send, which moves
 * packets from a codec to the muxer. Convert may run on another thread than the Add calls, so it
 * has a scaling context of its own. Finish drains both codecs before it writes the trailer.
 */
#include "encoder.h"

#include "readers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

namespace duvivu::media {
namespace {

std::string Extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Looks only at the encoder's private options, without searching child objects. A codec without
// private data has none.
bool HasOption(void* priv, const char* name) {
    return priv && av_opt_find(priv, name, nullptr, 0, 0) != nullptr;
}

// Searches one of libavcodec's lists, which end in a marker value instead of carrying a length.
template <class T, class Pred>
bool ListHas(const T* list, T end, Pred pred) {
    if (!list) return true;  // the encoder takes anything
    for (; *list != end; ++list)
        if (pred(*list)) return true;
    return false;
}

}  // namespace

// avformat_free_context does not close the file, so that is done first. After a successful Finish
// pb is already null and the close is skipped. No trailer is written here, so an abandoned run
// leaves no completed video.
Encoder::~Encoder() {
    sws_freeContext(decodedScale_);
    if (output_) {
        if (output_->pb) avio_closep(&output_->pb);
        avformat_free_context(output_);
    }
}

// The order matters: the container must exist before a codec can be checked against it, and every
// stream must be added before the header is written. Any failure returns with a reason, and the
// destructor releases what was opened so far.
bool Encoder::Open(const std::string& path, const VideoFormat& format, const EncodeOptions& options,
                   std::string& error) {
    QuietLibraries();
    format_ = format;
    overwrite_ = options.overwrite;
    const std::string ext = Extension(path);
    const AVOutputFormat* of = IsVideoExtension(ext) ? av_guess_format(nullptr, path.c_str(), nullptr) : nullptr;
    if (!of) {
        error = "unknown kind of video '" + ext + "' (use .mp4, .mov, .mkv or .webm)";
        return false;
    }
    // Refuses before any encoding is done. Commit gets the same setting at the end, since a file
    // may have appeared at the path in the meantime.
    if (!overwrite_ && PathExists(path)) {
        error = "the file exists (use -y to overwrite it)";
        return false;
    }
    // Creates the temporary file and closes it at once, because FFmpeg opens it by name further
    // down.
    if (!file_.Create(path, error) || !file_.Close(error)) return false;
    // The muxer knows only the temporary name (MP4 reopens it to move its index to the front).
    if (avformat_alloc_output_context2(&output_, of, nullptr, file_.path().c_str()) < 0 || !output_) {
        error = "out of memory";
        return false;
    }
    packet_.reset(av_packet_alloc());
    if (!OpenVideo(options, ext, error)) return false;
    if (format_.audio && !OpenAudio(ext, error)) return false;
    int r = avio_open(&output_->pb, file_.path().c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        error = "cannot write there (" + AvError(r) + ")";
        return false;
    }
    AVDictionary* opts = nullptr;
    if (ext == ".mp4" || ext == ".mov") av_dict_set(&opts, "movflags", "+faststart", 0);
    // The muxer may replace the time bases the streams asked for, which is why Send rescales the
    // times of each packet.
    r = avformat_write_header(output_, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        error = "cannot start the " + ext + " file (" + AvError(r) + ")";
        return false;
    }
    headerWritten_ = true;
    return true;
}

// Checks each choice separately so that the message names the setting at fault: first the codec,
// then whether it fits the container, then the pixel format. Without a codec asked for, .webm gets
// libvpx-vp9 and the others libx264.
bool Encoder::OpenVideo(const EncodeOptions& options, const std::string& ext, std::string& error) {
    const std::string name = !options.codec.empty() ? options.codec : ext == ".webm" ? "libvpx-vp9" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
        error = "unknown video codec '" + name + "' (libx264, libx265, libvpx-vp9, ... as libavcodec names them)";
        return false;
    }
    // Only a definite 0 refuses. A negative answer means that the container cannot tell, and the
    // codec is let through.
    if (avformat_query_codec(output_->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
        error = "the codec " + name + " cannot go into a " + ext + " file";
        return false;
    }
    const AVPixelFormat pix = av_get_pix_fmt(options.pixelFormat.c_str());
    if (pix == AV_PIX_FMT_NONE) {
        error = "unknown pixel format '" + options.pixelFormat + "' (yuv420p, yuv444p, ...)";
        return false;
    }
    if (!ListHas(codec->pix_fmts, AV_PIX_FMT_NONE, [&](AVPixelFormat p) { return p == pix; })) {
        error = "the codec " + name + " cannot encode pixel format " + options.pixelFormat;
        return false;
    }
    video_.reset(avcodec_alloc_context3(codec));
    if (!video_) {
        error = "out of memory";
        return false;
    }
    AVCodecContext* c = video_.get();
    // Subsampled chroma needs even sides: the last column and row are repeated.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(pix);
    const int wAlign = 1 << desc->log2_chroma_w, hAlign = 1 << desc->log2_chroma_h;
    // Rounds up to a multiple of the chroma step. With yuv420p the step is 2, so 1919 becomes
    // (1919 + 1) / 2 * 2 = 1920; with yuv444p it is 1 and the size stays. AddVideo fills the added
    // pixels.
    c->width = (format_.width + wAlign - 1) / wAlign * wAlign;
    c->height = (format_.height + hAlign - 1) / hAlign * hAlign;
    const AVRational rate = av_d2q(format_.fps, 1 << 20);
    c->framerate = rate;
    // One tick lasts one frame, so the index of a picture serves directly as its timestamp: at 25
    // fps the time base is 1/25 and frame 50 is shown at 2 s.
    c->time_base = av_inv_q(rate);
    c->pix_fmt = pix;
    c->thread_count = options.threads;  // 0: as the encoder chooses, as the ffmpeg program does
    // A few conversion threads keep ahead of the encoder; more gain little.
    scaleThreads_ = std::min(4, options.threads > 0 ? options.threads
                                                    : int(std::max(1u, std::thread::hardware_concurrency())));
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    // Chooses the colour matrix by the output size: BT.709 from 720 lines or 1280 columns up,
    // BT.601 below. The tags written here and the matrix NewScale converts with must agree, or
    // players would show shifted colours.
    const bool hd = format_.height >= 720 || format_.width >= 1280;
    matrix_ = hd ? SWS_CS_ITU709 : SWS_CS_ITU601;
    if (rgb) {
        c->colorspace = AVCOL_SPC_RGB;
    } else {
        c->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        c->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        c->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        c->color_range = AVCOL_RANGE_MPEG;
    }
    // Some containers, MP4 among them, keep the codec's headers in the file header and not in the
    // stream. The flag has to be set before the codec is opened.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const bool vpx = name.rfind("libvpx", 0) == 0;
    const bool x26x = name == "libx264" || name == "libx265";
    void* priv = c->priv_data;
    // x264, x265 and libvpx always get a quality: 18 for the first two and 32 for libvpx if none
    // was asked for. Another codec is touched only when a value was given, and must then have the
    // option.
    if (options.crf >= 0 || x26x || vpx) {
        if (!HasOption(priv, "crf")) {
            error = "the codec " + name + " has no --crf";
            return false;
        }
        const int crf = options.crf >= 0 ? options.crf : vpx ? 32 : 18;
        av_opt_set_int(priv, "crf", crf, 0);
        if (vpx) c->bit_rate = 0;  // constant quality
    }
    if (!options.preset.empty()) {
        // libvpx has no "preset"; its "deadline" plays that part, so --preset good reaches it as a
        // deadline.
        const char* key = HasOption(priv, "preset") ? "preset" : HasOption(priv, "deadline") ? "deadline" : nullptr;
        if (!key) {
            error = "the codec " + name + " has no --preset";
            return false;
        }
        if (av_opt_set(priv, key, options.preset.c_str(), 0) < 0) {
            error = "the codec " + name + " has no preset '" + options.preset + "'";
            return false;
        }
    } else if (x26x) {
        av_opt_set(priv, "preset", "veryfast", 0);
    } else if (vpx) {
        av_opt_set(priv, "deadline", "realtime", 0);
        av_opt_set_int(priv, "cpu-used", 8, 0);
    }
    if (vpx) av_opt_set_int(priv, "row-mt", 1, 0);
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) {
        error = "the codec " + name + " refuses these settings (" + AvError(r) + ")";
        return false;
    }
    videoStream_ = avformat_new_stream(output_, nullptr);
    // Done after avcodec_open2, because opening may fill in extradata that the container needs.
    if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, c) < 0) {
        error = "out of memory";
        return false;
    }
    videoStream_->time_base = c->time_base;
    videoStream_->avg_frame_rate = rate;
    // One frame reused for every picture AddVideo or AddDecoded converts; its format and size must
    // be set before the buffer is allocated.
    videoFrame_.reset(av_frame_alloc());
    videoFrame_->format = pix;
    videoFrame_->width = c->width;
    videoFrame_->height = c->height;
    if (av_frame_get_buffer(videoFrame_.get(), 0) < 0) {
        error = "out of memory";
        return false;
    }
    scale_.reset(NewScale());
    if (!scale_) {
        error = "cannot convert pictures to " + options.pixelFormat;
        return false;
    }
    return true;
}

// Makes a new context at each call, owned by the caller. AddVideo and Convert can run at the same
// time on different threads and must not share one. Source and target have the same size, so only
// the format changes.
SwsContext* Encoder::NewScale() const {
    const AVCodecContext* c = video_.get();
    SwsContext* s = sws_alloc_context();
    if (!s) return nullptr;
    // What sws_getContext sets, and slices of the picture converted on
    // threads of swscale's own: one thread would be most of the wall time.
    av_opt_set_int(s, "srcw", c->width, 0);
    av_opt_set_int(s, "srch", c->height, 0);
    av_opt_set_int(s, "src_format", AV_PIX_FMT_BGR0, 0);
    av_opt_set_int(s, "dstw", c->width, 0);
    av_opt_set_int(s, "dsth", c->height, 0);
    av_opt_set_int(s, "dst_format", c->pix_fmt, 0);
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(s, "threads", scaleThreads_, 0);
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        sws_freeContext(s);
        return nullptr;
    }
    // The pictures use the full range 0 to 255 (the 1) and the video the limited one (the 0).
    // Brightness stays at 0, and 1 << 16 is 1.0 in fixed point for contrast and saturation. RGB
    // output has no matrix to set.
    if (c->colorspace != AVCOL_SPC_RGB)
        sws_setColorspaceDetails(s, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(matrix_), 0, 0,
                                 1 << 16, 1 << 16);
    return s;
}

// Expects pixels of the encoder's size, rows packed without gaps, so an odd-sized picture must be
// padded first. The conversion is complete on return, and the pixels need to live only that long.
bool Encoder::Scale(SwsContext* scale, const std::uint32_t* pixels, AVFrame* out) {
    const AVCodecContext* c = video_.get();
    const std::size_t bytes = std::size_t(c->width) * std::size_t(c->height) * 4;
    // The frame only borrows the pixels: swscale would copy a frame that
    // owns no buffer.
    FramePtr in(av_frame_alloc());
    if (!in) return false;
    // The free callback does nothing, because the pixels belong to the caller. The read-only flag
    // marks the buffer as not writable, which is what makes the const_cast acceptable.
    in->buf[0] = av_buffer_create(reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pixels)), bytes,
                                  [](void*, std::uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (!in->buf[0]) return false;
    in->data[0] = in->buf[0]->data;
    in->linesize[0] = c->width * 4;
    in->format = AV_PIX_FMT_BGR0;
    in->width = c->width;
    in->height = c->height;
    return sws_scale_frame(scale, out, in.get()) >= 0;
}

// Does not pad, so it may be used only when TakesDecoded is true. Each call returns a frame with
// its own buffer, since earlier ones may still be queued or held by the encoder.
std::shared_ptr<const AVFrame> Encoder::Convert(const std::uint32_t* pixels, std::string& error) {
    const AVCodecContext* c = video_.get();
    std::shared_ptr<AVFrame> f(av_frame_alloc(), [](AVFrame* g) { av_frame_free(&g); });
    if (!f) {
        error = "out of memory";
        return nullptr;
    }
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    // Carries the encoder's colour tags along, because AddDecoded checks the matrix and range of
    // the frames it is given.
    f->colorspace = c->colorspace;
    f->color_range = c->color_range;
    // Created at the first call, so an encoder that only gets plain pictures does not set up a
    // second scaler.
    if (!convertScale_) convertScale_.reset(NewScale());
    if (!convertScale_ || av_frame_get_buffer(f.get(), 0) < 0 || !Scale(convertScale_.get(), pixels, f.get())) {
        error = "out of memory";
        return nullptr;
    }
    return f;
}

bool Encoder::OpenAudio(const std::string& ext, std::string& error) {
    const char* names[2] = {ext == ".webm" ? "libopus" : "aac", ext == ".webm" ? "opus" : nullptr};
    const AVCodec* codec = nullptr;
    // Takes the first encoder this FFmpeg has: for .webm libopus and then its own opus, otherwise
    // aac.
    for (const char* n : names)
        if (n && !codec) codec = avcodec_find_encoder_by_name(n);
    if (!codec) {
        error = "no sound encoder for " + ext + " in this FFmpeg";
        return false;
    }
    audio_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = audio_.get();
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // Prefers planar float, then interleaved float, and otherwise keeps the first format the
    // encoder lists. The sound arrives as float, so the first two lose no precision.
    if (ListHas(codec->sample_fmts, AV_SAMPLE_FMT_NONE, [](AVSampleFormat f) { return f == AV_SAMPLE_FMT_FLTP; }))
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    else if (ListHas(codec->sample_fmts, AV_SAMPLE_FMT_NONE, [](AVSampleFormat f) { return f == AV_SAMPLE_FMT_FLT; }))
        c->sample_fmt = AV_SAMPLE_FMT_FLT;
    if (!ListHas(codec->supported_samplerates, 0, [&](int r) { return r == format_.sampleRate; })) {
        error = "the sound encoder cannot take " + std::to_string(format_.sampleRate) + " Hz";
        return false;
    }
    c->sample_rate = format_.sampleRate;
    av_channel_layout_default(&c->ch_layout, format_.channels);
    c->bit_rate = ext == ".webm" ? 128000 : 192000;
    // One tick is one sample, so the timestamps in EncodeAudioFrames are plain sample counts.
    c->time_base = AVRational{1, format_.sampleRate};
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) {
        error = "cannot start the sound encoder (" + AvError(r) + ")";
        return false;
    }
    audioStream_ = avformat_new_stream(output_, nullptr);
    if (!audioStream_ || avcodec_parameters_from_context(audioStream_->codecpar, c) < 0) {
        error = "out of memory";
        return false;
    }
    audioStream_->time_base = c->time_base;
    SwrContext* swr = nullptr;
    // Rate and layout are the same on both sides, so only the sample format or the interleaving
    // changes. Without a change of rate nothing is held back, and EncodeAudioFrames gets as many
    // samples out as it puts in.
    r = swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout, AV_SAMPLE_FMT_FLT,
                            c->sample_rate, 0, nullptr);
    resample_.reset(swr);
    if (r < 0 || swr_init(swr) < 0) {
        error = "cannot convert the sound for its encoder";
        return false;
    }
    // 4096 is only the starting size; the FIFO grows when a write needs more room.
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, format_.channels, 4096));
    audioFrame_.reset(av_frame_alloc());
    audioFrame_->format = c->sample_fmt;
    audioFrame_->sample_rate = c->sample_rate;
    av_channel_layout_copy(&audioFrame_->ch_layout, &c->ch_layout);
    // A frame_size of 0 means that the encoder accepts any length. EncodeAudioFrames makes the
    // same choice of 1024, and the two must agree for the buffer to be large enough.
    audioFrame_->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    if (!fifo_ || av_frame_get_buffer(audioFrame_.get(), 0) < 0) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Hands over one frame and writes out every packet that is ready. A null frame tells the codec
// that no more will come, and the loop then drains what it held back. Emptying it each time also
// leaves room for the next frame.
bool Encoder::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error) {
    int r = avcodec_send_frame(codec, frame);
    if (r < 0 && r != AVERROR_EOF) {
        error = "the encoder failed (" + AvError(r) + ")";
        return false;
    }
    for (;;) {
        r = avcodec_receive_packet(codec, packet_.get());
        // EAGAIN means the codec wants more input first, EOF that it is fully drained; both are
        // normal ends.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            error = "the encoder failed (" + AvError(r) + ")";
            return false;
        }
        // Packets come in the codec's ticks and must be in the stream's: with 1/25 and a stream at
        // 1/12800, time 3 becomes 1536.
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Takes over the packet's data and leaves packet_ blank for the next round. The muxer may
        // hold packets back to put sound and pictures in order.
        r = av_interleaved_write_frame(output_, packet_.get());
        if (r < 0) {
            error = "cannot write the video (" + AvError(r) + ")";
            return false;
        }
    }
}

bool Encoder::AddVideo(const std::uint32_t* pixels, std::int64_t index, std::string& error) {
    AVCodecContext* c = video_.get();
    const int w = format_.width, h = format_.height;
    // Fills the columns and rows added for chroma. A 1919 by 1079 picture becomes 1920 by 1080:
    // the last pixel of each row is repeated, and row 1079 is a copy of row 1078.
    if (c->width != w || c->height != h) {
        padded_.resize(std::size_t(c->width) * std::size_t(c->height));
        for (int y = 0; y < c->height; ++y) {
            const std::uint32_t* src = pixels + std::size_t(std::min(y, h - 1)) * std::size_t(w);
            std::uint32_t* dst = padded_.data() + std::size_t(y) * std::size_t(c->width);
            std::memcpy(dst, src, std::size_t(w) * 4);
            for (int x = w; x < c->width; ++x) dst[x] = src[w - 1];
        }
        pixels = padded_.data();
    }
    // The encoder may still hold the previous picture's buffer. In that case this gives the frame
    // a new one, so that the held picture is not overwritten.
    if (av_frame_make_writable(videoFrame_.get()) < 0 || !Scale(scale_.get(), pixels, videoFrame_.get())) {
        error = "out of memory";
        return false;
    }
    videoFrame_->pts = index;
    return Send(c, videoStream_, videoFrame_.get(), error);
}

// False when the size had to be rounded up, because padding is done only on the way through
// AddVideo. It is false before the video codec is set up as well.
bool Encoder::TakesDecoded() const {
    return video_ && video_->width == format_.width && video_->height == format_.height;
}

// Chooses the cheapest way that keeps the colours right: through an image when matrix or range
// differ from the file's, as it is when format and size already match, and by one swscale
// conversion otherwise.
bool Encoder::AddDecoded(const AVFrame& f, std::int64_t index, std::string& error) {
    AVCodecContext* c = video_.get();
    const AVPixFmtDescriptor* in = av_pix_fmt_desc_get(AVPixelFormat(f.format));
    const bool yuv = in && !(in->flags & AV_PIX_FMT_FLAG_RGB);
    if (yuv && c->colorspace != AVCOL_SPC_RGB && (FrameMatrix(f) != matrix_ || FullRange(f))) {
        // Read with another matrix or range than the file is tagged with:
        // through B, G, R, A, as the transition's frames go.
        if (!ToImage(f, 0, 0, decodedScale_, converted_, error)) return false;
        return AddVideo(converted_.pixels.data(), index, error);
    }
    if (f.format == c->pix_fmt && f.width == c->width && f.height == c->height) {
        // The clone refers to the same pixels and has its own properties, so the time and picture
        // type can be set without changing the caller's frame.
        FramePtr copy(av_frame_clone(&f));
        if (!copy) {
            error = "out of memory";
            return false;
        }
        copy->pts = index;
        copy->pict_type = AV_PICTURE_TYPE_NONE;  // the encoder chooses its own key frames
        return Send(c, videoStream_, copy.get(), error);
    }
    // Reuses the context while sizes and formats stay the same and makes a new one when they
    // change, as they may within a clip.
    decodedScale_ = sws_getCachedContext(decodedScale_, f.width, f.height, AVPixelFormat(f.format), c->width,
                                         c->height, c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!decodedScale_ || av_frame_make_writable(videoFrame_.get()) < 0) {
        error = "cannot convert the clip's pictures for the encoder";
        return false;
    }
    // RGB sources need the matrix and the range given explicitly to match the file's tags, as in
    // NewScale.
    if (in && (in->flags & AV_PIX_FMT_FLAG_RGB) && c->colorspace != AVCOL_SPC_RGB)
        sws_setColorspaceDetails(decodedScale_, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(c->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601),
                                 0, 0, 1 << 16, 1 << 16);
    sws_scale(decodedScale_, f.data, f.linesize, 0, f.height, videoFrame_->data, videoFrame_->linesize);
    videoFrame_->pts = index;
    return Send(c, videoStream_, videoFrame_.get(), error);
}

// Encodes whole frames and leaves the rest for the next call. With a frame size of 1024, 1600
// samples give one frame and leave 576; another 1600 make 2176, which give two and leave 128. With
// final set, the remainder goes out too.
bool Encoder::EncodeAudioFrames(bool final, std::string& error) {
    AVCodecContext* c = audio_.get();
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    const bool shortLast = c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    std::vector<float> buf(std::size_t(frameSize) * std::size_t(format_.channels));
    while (av_audio_fifo_size(fifo_.get()) >= frameSize || (final && av_audio_fifo_size(fifo_.get()) > 0)) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        void* data[1] = {buf.data()};
        const int n = av_audio_fifo_read(fifo_.get(), data, frameSize);
        // A codec that accepts a short last frame gets the 128 samples alone. Any other gets a
        // full 1024, of which the last 896 are the zeros filled in above.
        const int count = n < frameSize && !shortLast ? frameSize : n;
        if (av_frame_make_writable(audioFrame_.get()) < 0) {
            error = "out of memory";
            return false;
        }
        const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(buf.data())};
        swr_convert(resample_.get(), audioFrame_->data, count, in, count);
        audioFrame_->nb_samples = count;
        audioFrame_->pts = audioPts_;
        audioPts_ += count;
        if (!Send(c, audioStream_, audioFrame_.get(), error)) return false;
    }
    return true;
}

// Without a sound stream the samples are dropped and the call succeeds. The FIFO copies them, so
// the caller may reuse its buffer at once.
bool Encoder::AddAudio(const float* samples, int frames, std::string& error) {
    if (!audio_) return true;
    void* data[1] = {const_cast<float*>(samples)};
    if (av_audio_fifo_write(fifo_.get(), data, frames) < frames) {
        error = "out of memory";
        return false;
    }
    return EncodeAudioFrames(false, error);
}

// To be called once, after the last picture and sound. The sound left in the FIFO goes out first,
// then both codecs are drained, and only then can the trailer be written.
bool Encoder::Finish(std::string& error) {
    if (audio_ && (!EncodeAudioFrames(true, error) || !Send(audio_.get(), audioStream_, nullptr, error))) return false;
    if (!Send(video_.get(), videoStream_, nullptr, error)) return false;
    int r = av_write_trailer(output_);
    // Closing writes out what is still buffered, so a full disk may show only here. It has to
    // succeed before the file gets its final name.
    if (r >= 0) r = avio_closep(&output_->pb);
    if (r < 0) {
        error = "cannot finish the video (" + AvError(r) + ")";
        return false;
    }
    return file_.Commit(overwrite_, error);
}

}  // namespace duvivu::media
