/*
 * Encodes test clips and decodes video files back into pictures, times and stream facts. WriteClip
 * opens its encoders through OpenEncoder, writes the header, then pushes all pictures and after
 * them the sound through Drain, which hands the packets to the muxer; the trailer comes last.
 * ReadVideo goes the other way, passing each demuxed packet to the decoder of its stream. Both
 * carry one ok flag: after a failure the remaining encoding or decoding is skipped and control
 * still reaches the single cleanup at the end.
 */
#include "clip_files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace duvivu::test {
namespace {

// Sends one frame, or null to flush, then moves out every packet the encoder has ready. EAGAIN (it
// wants more input) and EOF (the flush is complete) are the normal ends; any other error is a
// failure. The header must be written first, because the muxer may change st->time_base while
// writing it.
bool Drain(AVFormatContext* fmt, AVCodecContext* c, AVStream* st, AVPacket* pkt, const AVFrame* frame) {
    if (avcodec_send_frame(c, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(c, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The encoder counts in its own time base, the file in the stream's: at 10 frames a
        // second, pts 3 in 1/10 s becomes 300 where the stream counts milliseconds.
        av_packet_rescale_ts(pkt, c->time_base, st->time_base);
        pkt->stream_index = st->index;
        // The muxer takes over the packet's reference and leaves pkt blank, so it can be reused
        // without an unref.
        if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
}

// Setup has to fill in the format, size or rate and time base before the codec is opened. On
// failure this returns null and leaves st untouched; on success the caller owns the context, while
// the stream belongs to fmt.
AVCodecContext* OpenEncoder(AVFormatContext* fmt, AVCodecID id, AVStream*& st,
                            const std::function<void(AVCodecContext*)>& setup) {
    const AVCodec* codec = avcodec_find_encoder(id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    setup(c);
    // Such containers keep the codec's setup data in their own header, so the encoder must be told
    // before it opens.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    st = avformat_new_stream(fmt, nullptr);
    // Copied only after opening, since opening is what fills in the codec's setup data.
    avcodec_parameters_from_context(st->codecpar, c);
    st->time_base = c->time_base;
    return c;
}

}  // namespace

bool WriteClip(const std::string& path, const ClipRecipe& recipe) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "matroska", path.c_str()) < 0) return false;
    AVStream *vs = nullptr, *as = nullptr;
    AVCodecContext *v = nullptr, *a = nullptr;
    bool ok = true;
    if (recipe.frames > 0) {
        v = OpenEncoder(fmt, AV_CODEC_ID_FFV1, vs, [&](AVCodecContext* c) {
            c->width = recipe.width;
            c->height = recipe.height;
            c->pix_fmt = recipe.yuv601 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_BGR0;
            if (recipe.yuv601) {
                c->colorspace = AVCOL_SPC_BT470BG;
                c->color_primaries = AVCOL_PRI_BT470BG;
                c->color_trc = AVCOL_TRC_GAMMA28;
                c->color_range = AVCOL_RANGE_MPEG;
            }
            // One tick is one frame, so a picture's pts is simply its index k.
            c->time_base = AVRational{recipe.fpsDen, recipe.fpsNum};
            c->framerate = AVRational{recipe.fpsNum, recipe.fpsDen};
        });
        ok = v != nullptr;
    }
    const int rate = 48000;
    if (ok && recipe.soundSeconds > 0) {
        a = OpenEncoder(fmt, AV_CODEC_ID_PCM_F32LE, as, [&](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLT;
            c->sample_rate = rate;
            av_channel_layout_default(&c->ch_layout, 2);
            c->time_base = AVRational{1, rate};
        });
        ok = a != nullptr;
    }
    // The header describes the streams, so both must exist by now; the && chain also keeps it from
    // being written to a file that did not open.
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toYuv = nullptr;
    for (int k = 0; ok && k < recipe.frames; ++k) {
        const Image img = recipe.picture(k);
        // Unref drops the last buffer, which the encoder may still hold, and resets the fields, so
        // format and size are set anew for each picture.
        av_frame_unref(frame);
        frame->format = recipe.yuv601 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_BGR0;
        frame->width = recipe.width;
        frame->height = recipe.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (ok && recipe.yuv601) {
            toYuv = sws_getCachedContext(toYuv, recipe.width, recipe.height, AV_PIX_FMT_BGR0, recipe.width, recipe.height,
                                         AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr);
            // Full-range RGB in (1), limited-range Y'CbCr out (0), matching the tags on the
            // encoder; 1 << 16 is a contrast and saturation of 1.0 in 16.16 fixed point.
            sws_setColorspaceDetails(toYuv, sws_getCoefficients(SWS_CS_ITU601), 1, sws_getCoefficients(SWS_CS_ITU601),
                                     0, 0, 1 << 16, 1 << 16);
            const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(img.pixels.data())};
            const int stride[4] = {recipe.width * 4};
            sws_scale(toYuv, src, stride, 0, recipe.height, frame->data, frame->linesize);
            frame->colorspace = AVCOL_SPC_BT470BG;
            frame->color_range = AVCOL_RANGE_MPEG;
        }
        // Copied row by row because linesize may be padded beyond width * 4 bytes.
        for (int y = 0; ok && !recipe.yuv601 && y < recipe.height; ++y)
            std::memcpy(frame->data[0] + std::size_t(y) * std::size_t(frame->linesize[0]),
                        img.pixels.data() + std::size_t(y) * std::size_t(recipe.width), std::size_t(recipe.width) * 4);
        frame->pts = k;
        ok = ok && Drain(fmt, v, vs, pkt, frame);
    }
    // A null frame makes the encoder give up the packets it still holds; this must come before the
    // trailer.
    if (ok && v) ok = Drain(fmt, v, vs, pkt, nullptr);
    const int total = int(std::llround(recipe.soundSeconds * rate));
    // Blocks of 1024 samples with a shorter last one: 0.6 s is 28800 samples, so 28 full blocks
    // and one of 128.
    for (int at = 0; ok && a && at < total; at += 1024) {
        const int n = std::min(1024, total - at);
        av_frame_unref(frame);
        frame->format = AV_SAMPLE_FMT_FLT;
        frame->sample_rate = rate;
        av_channel_layout_default(&frame->ch_layout, 2);
        frame->nb_samples = n;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        auto* s = reinterpret_cast<float*>(frame->data[0]);
        // The phase comes from at + i, not i, so the sine runs on unbroken across blocks.
        for (int i = 0; ok && i < n; ++i)
            s[2 * i] = s[2 * i + 1] =
                float(recipe.toneAmplitude * std::sin(2 * M_PI * recipe.toneHz * double(at + i) / rate));
        frame->pts = at;
        ok = ok && Drain(fmt, a, as, pkt, frame);
    }
    if (ok && a) ok = Drain(fmt, a, as, pkt, nullptr);
    ok = ok && av_write_trailer(fmt) >= 0;
    sws_freeContext(toYuv);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    // The output file was opened here, not by the muxer, so it is closed here, before fmt and its
    // pb pointer go.
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

// Frame times and pictures are appended to out, so it should start empty. A file lacking video or
// sound is no failure: that decoder stays null and its fields keep their defaults.
bool ReadVideo(const std::string& path, VideoContents& out, bool keepFrames) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(fmt, nullptr) >= 0;
    AVCodecContext* dec[2] = {nullptr, nullptr};  // video, audio
    int index[2] = {-1, -1};
    const AVMediaType types[2] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO};
    for (int t = 0; ok && t < 2; ++t) {
        const AVCodec* codec = nullptr;
        index[t] = av_find_best_stream(fmt, types[t], -1, -1, &codec, 0);
        if (index[t] < 0) continue;
        dec[t] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec[t], fmt->streams[index[t]]->codecpar);
        dec[t]->pkt_timebase = fmt->streams[index[t]]->time_base;
        ok = avcodec_open2(dec[t], codec, nullptr) >= 0;
    }
    if (ok && dec[0]) {
        const AVCodecParameters* p = fmt->streams[index[0]]->codecpar;
        out.videoCodec = avcodec_get_name(p->codec_id);
        out.width = p->width;
        out.height = p->height;
        out.pixelFormat = av_get_pix_fmt_name(AVPixelFormat(p->format)) ? av_get_pix_fmt_name(AVPixelFormat(p->format)) : "";
        out.colorPrimaries = av_color_primaries_name(p->color_primaries);
        out.colorSpace = av_color_space_name(p->color_space);
    }
    if (ok && dec[1]) {
        out.audioCodec = avcodec_get_name(fmt->streams[index[1]]->codecpar->codec_id);
        out.sampleRate = dec[1]->sample_rate;
        out.channels = dec[1]->ch_layout.nb_channels;
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    long long samples = 0;
    // Empties decoder t after each send, so that it can accept the next packet. Sound is only
    // counted, in samples per channel.
    auto receive = [&](int t) {
        while (avcodec_receive_frame(dec[t], frame) == 0) {
            if (t == 1) {
                samples += frame->nb_samples;
                continue;
            }
            const AVStream* st = fmt->streams[index[0]];
            // Times are taken relative to the stream's start: with a start of 21 and a timestamp
            // of 121 in milliseconds, the frame is at 0.1 s.
            const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
            out.frameTimes.push_back(double(frame->best_effort_timestamp - start) * av_q2d(st->time_base));
            if (!keepFrames) continue;
            Image img;
            img.width = frame->width;
            img.height = frame->height;
            img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), img.width,
                                       img.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
            // RGB frames need no matrix. For the others only a BT.709 tag selects that matrix and
            // only a JPEG range tag means full range; untagged frames are read as BT.601, limited
            // range.
            if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB))
                sws_setColorspaceDetails(sws,
                                         sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709
                                                                                                  : SWS_CS_ITU601),
                                         frame->color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_ITU601), 1,
                                         0, 1 << 16, 1 << 16);
            std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(img.pixels.data())};
            const int stride[4] = {img.width * 4};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            out.frames.push_back(std::move(img));
        }
    };
    while (ok && av_read_frame(fmt, pkt) >= 0) {
        for (int t = 0; t < 2; ++t)
            if (dec[t] && pkt->stream_index == index[t] && avcodec_send_packet(dec[t], pkt) >= 0) receive(t);
        av_packet_unref(pkt);
    }
    // Decoders can hold frames back for reordering; a null packet releases them, without which the
    // last pictures could be lost.
    for (int t = 0; ok && t < 2; ++t)
        if (dec[t] && avcodec_send_packet(dec[t], nullptr) >= 0) receive(t);
    // For example, 43200 samples at 48000 Hz give 0.9 s; without sound the rate is 0 and the
    // division is skipped.
    if (out.sampleRate > 0) out.audioSeconds = double(samples) / out.sampleRate;
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    for (AVCodecContext*& c : dec) avcodec_free_context(&c);
    avformat_close_input(&fmt);
    return ok;
}

}  // namespace duvivu::test
