// text: three-dimensional text, straight or rotated (Qor_EfxDrawRotated3dText).
#include "commands.h"

#include "../cli/job.h"

#include <duvivu/drawings.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace duvivu::cli {
namespace {

// Holds the raw option values as the command line gives them. CLI11 writes into these fields, and
// Text later checks them and turns them into a TextRequest. Style and angle are kept as long long
// so that their range checks run before the values are narrowed to int.
struct TextJob {
    RenderJob job;
    std::string text, font, offset, color, highlight, shadow, align, pattern, background = "#c0c0c0";
    long long style = 5, angle = 0;
    bool wrap = false;
};

// Splits at the colons and reads the parts by position: the last is the size, the first the face,
// those between are flags. So "48" sets only the size, ":bold:48" keeps the face already in out,
// and "bold:48" asks for a face called bold.
std::optional<Failure> ParseFont(const std::string& text, FontRequest& out) {
    const auto parts = Split(text, ':');
    long long size;
    const auto bad = [&] {
        return Usage("--font '" + text + "': expected FACE[:bold][:italic]:SIZE, like \"DejaVu Sans:bold:48\"");
    };
    if (!ParseInt(parts.back(), 1, 2000, size)) return bad();
    out.size = int(size);
    if (parts.size() == 1) return std::nullopt;
    if (!parts[0].empty()) out.face = parts[0];
    // The limit counts UTF-8 bytes, not letters. A face of 31 bytes has at most 31 UTF-16 units,
    // which fits the LOGFONTW name with its closing zero.
    if (!IsUtf8(out.face) || out.face.size() > 31) return bad();
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        if (parts[i] == "bold") {
            out.bold = true;
        } else if (parts[i] == "italic") {
            out.italic = true;
        } else {
            return bad();
        }
    }
    return std::nullopt;
}

// A face that is not installed is drawn with another: say which.
void WarnOfSubstitute(const FontRequest& font, bool quiet) {
    const std::string chosen = ResolvedFace(font);
    const auto folded = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // An empty name means the lookup failed, so there is nothing to report. Names that differ only
    // in case count as the same font.
    if (quiet || chosen.empty() || folded(chosen) == folded(font.face)) return;
    std::fprintf(stderr, "duvivu: warning: no font '%s' is installed; fontconfig chose '%s'\n", font.face.c_str(),
                 chosen.c_str());
}

// The first word sets the horizontal side, the second the vertical one. With one word v keeps the
// value the caller put there, and "top" alone is refused.
std::optional<Failure> ParseAlign(const std::string& text, Align& h, Align& v) {
    const auto parts = Split(text, ',');
    const auto bad = [&] { return Usage("--align '" + text + "': expected left|center|right[,top|center|bottom]"); };
    if (parts.size() > 2) return bad();
    const auto pick = [](const std::string& word, const char* start, const char* end, Align& out) {
        if (word == start) {
            out = Align::Start;
        } else if (word == "center" || word == "centre") {
            out = Align::Center;
        } else if (word == end) {
            out = Align::End;
        } else {
            return false;
        }
        return true;
    };
    if (!pick(parts[0], "left", "right", h)) return bad();
    if (parts.size() == 2 && !pick(parts[1], "top", "bottom", v)) return bad();
    return std::nullopt;
}

// Checks the options and returns the first failure, so the canvas is made only once the text's own
// options have passed.
std::optional<Failure> Text(TextJob& tj) {
    RenderJob& job = tj.job;
    if (auto f = CheckTransition(job)) return f;
    TextRequest req;
    if (tj.text.empty()) return Usage("no text given");
    if (!IsUtf8(tj.text)) return Usage("the text is not valid UTF-8");
    req.text = tj.text;
    // TextDrawing puts the style into the low four bits of its flags; a value above 15 would spill
    // into the alignment bits.
    if (tj.style < 0 || tj.style > 11) return Usage("--style must be 0 to 11");
    req.style = int(tj.style);
    if (tj.angle < -36000 || tj.angle > 36000) return Usage("--angle must be -36000 to 36000 tenths of a degree");
    req.angle = int(tj.angle);
    req.font = FontRequest{"DejaVu Sans", true, false, 64};
    if (!tj.font.empty()) {
        // Starts from a fresh request, so the bold and the size 64 set above do not carry over to
        // a font the user named.
        req.font = FontRequest{};
        if (auto f = ParseFont(tj.font, req.font)) return f;
        WarnOfSubstitute(req.font, job.quiet);
    }
    if (!tj.offset.empty())
        if (auto f = ParsePoint(tj.offset, "--offset", 1000, req.offsetX, req.offsetY)) return f;
    if (!tj.color.empty())
        if (auto f = ParseColorOption(tj.color, "--color", req.color)) return f;
    if (!tj.highlight.empty())
        if (auto f = ParseColorOption(tj.highlight, "--highlight", req.highlight)) return f;
    if (!tj.shadow.empty())
        if (auto f = ParseColorOption(tj.shadow, "--shadow", req.shadow)) return f;
    if (!tj.align.empty())
        if (auto f = ParseAlign(tj.align, req.horizontal, req.vertical)) return f;
    req.wrap = tj.wrap;
    // The request holds only a pointer to this picture, and TextDrawing copies the pointer, not
    // the pixels. It must therefore live at function level until Reveal has returned.
    std::optional<Image> pattern;
    if (!tj.pattern.empty()) {
        Image img;
        std::string error;
        if (!LoadImage(tj.pattern, img, error)) return Usage("cannot read '" + tj.pattern + "': " + error);
        pattern = std::move(img);
        req.pattern = &*pattern;
    }
    Image background;
    if (auto f = Canvas(job, tj.background, "--background", nullptr, background)) return f;
    // The rectangle is parsed against the background's size, so Canvas has to run first.
    if (auto f = ParseRectOption(job.rectText, "--rect", background.width, background.height, true,
                                 job.transition.rect))
        return f;
    return Reveal(job, std::move(background), TextDrawing(req), "text");
}


}  // namespace

CommandRun TextOptions(CLI::App& cmd) {
    // CLI11 keeps references to these fields and fills them after this function has returned. The
    // returned lambda shares ownership, which keeps the fields alive until the command runs.
    auto text = std::make_shared<TextJob>();
    text->job.effectText = "none";
    cmd.add_option("text", text->text, "the text, UTF-8; a newline in it breaks the line")->required();
    cmd.add_option("--style", text->style,
                   "0..11: 1/2-pixel shadows, raised and sunken, drop shadow, extrusions (default 5)");
    cmd.add_option("--font", text->font, "FACE[:bold][:italic]:SIZE (default \"DejaVu Sans:bold:64\")");
    cmd.add_option("--angle", text->angle, "tenths of a degree, counter-clockwise (default 0)");
    cmd.add_option("--offset", text->offset, "X,Y of the drop shadow or extrusion, styles 5-7 (default 4,4)");
    cmd.add_option("--color", text->color, "face colour (default #3050c0)");
    cmd.add_option("--highlight", text->highlight, "highlight colour (default #ffffff)");
    cmd.add_option("--shadow", text->shadow, "shadow colour (default #404040)");
    cmd.add_option("--align", text->align, "left|center|right[,top|center|bottom] (default center,center)");
    cmd.add_flag("--wrap", text->wrap, "break lines between words");
    cmd.add_option("--pattern", text->pattern, "PICTURE shown in the face instead of --color");
    cmd.add_option("--background", text->background, "PICTURE or #rrggbb (default #c0c0c0)");
    AddOutput(&cmd, text->job);
    return [text] { return Text(*text); };
}

}  // namespace duvivu::cli
