/*
 * Turns the texts gathered by AddShapeLook into a ShapeRequest. AddShapeLook binds the options to
 * a ShapeLook, parsing the command line fills it, and ParseLook then reads each text but canvas,
 * which is left to its caller. An empty text leaves the request's own default in place. The first
 * bad text ends the work, and the fields set before it stay changed, so a request is usable only
 * after success.
 */
#include "shape_look.h"

namespace duvivu::cli {
namespace {

// Takes two parts or four, never three: the colours come as a pair or not at all. With 1:4 the
// colours already in out stay. Style and width are stored before the colours are checked, so a
// failure can leave out half changed.
std::optional<Failure> ParseBevel(const std::string& text, const std::string& option, Bevel& out) {
    const auto parts = Split(text, ':');
    long long style, width;
    const auto bad = [&] { return Usage(option + " '" + text + "': expected STYLE:WIDTH[:#c1:#c2], STYLE 0 to 2"); };
    if ((parts.size() != 2 && parts.size() != 4) || !ParseInt(parts[0], 0, 2, style) ||
        !ParseInt(parts[1], 0, 1000, width))
        return bad();
    out.style = int(style);
    out.width = int(width);
    if (parts.size() == 4) {
        const auto c1 = ParseColor(parts[2]), c2 = ParseColor(parts[3]);
        if (!c1 || !c2) return bad();
        out.color1 = *c1;
        out.color2 = *c2;
    }
    return std::nullopt;
}


}  // namespace

std::optional<Failure> ParseLook(const ShapeLook& o, ShapeRequest& req, std::optional<Image>& backPicture,
                                 KernelBitmap& bitmap) {
    if (!o.brush.empty()) {
        const auto parts = Split(o.brush, ':');
        long long style;
        // Stays empty both when no colour was given and when it was bad; the part count in the
        // test below tells the two apart.
        const auto c = parts.size() == 2 ? ParseColor(parts[1]) : std::nullopt;
        if (parts.size() > 2 || !ParseInt(parts[0], 0, 7, style) || (parts.size() == 2 && !c))
            return Usage("--brush '" + o.brush + "': expected STYLE[:#rrggbb], STYLE 0 (solid), 1 (hollow) to 7");
        req.brushStyle = std::uint32_t(style);
        if (c) req.brushColor = *c;
    }
    if (!o.pen.empty()) {
        const auto parts = Split(o.pen, ':');
        // Starts from the request's width, so a bare STYLE writes the same width back. A colour
        // can only follow a width: 2:3:#ff0000 is a dashed pen 3 wide.
        long long style, width = req.penWidth;
        const auto c = parts.size() == 3 ? ParseColor(parts[2]) : std::nullopt;
        if (parts.size() > 3 || !ParseInt(parts[0], 0, 5, style) ||
            (parts.size() >= 2 && !ParseInt(parts[1], 0, 1000, width)) || (parts.size() == 3 && !c))
            return Usage("--pen '" + o.pen + "': expected STYLE[:WIDTH[:#rrggbb]], STYLE 0 (none) to 5");
        req.penStyle = std::uint32_t(style);
        req.penWidth = int(width);
        if (c) req.penColor = *c;
    }
    if (!o.back.empty()) {
        // Only the first colon separates, so a picture's path may hold more of them; Split would
        // cut it apart. Without a colon substr takes the whole text as the style.
        const std::size_t colon = o.back.find(':');
        long long style;
        if (!ParseInt(o.back.substr(0, colon), 0, 4, style))
            return Usage("--background '" + o.back + "': expected STYLE[:PICTURE|#rrggbb], STYLE 0 to 4");
        req.backStyle = std::uint32_t(style);
        if (colon != std::string::npos) {
            const std::string rest = o.back.substr(colon + 1);
            // A leading # marks a colour; anything else is read as a file, so a picture whose name
            // starts with # needs a path such as ./ before it.
            if (!rest.empty() && rest[0] == '#') {
                if (auto f = ParseColorOption(rest, "--background", req.backColor)) return f;
            } else {
                Image img;
                std::string error;
                if (!LoadImage(rest, img, error)) return Usage("cannot read '" + rest + "': " + error);
                backPicture = std::move(img);
                // Points into the caller's optional, so assigning or resetting backPicture later
                // would pull the picture from under the request.
                req.backPicture = &*backPicture;
            }
        }
        // Tested after the part behind the colon, because 3:#ff0000 is well formed but brings a
        // colour and no picture.
        if ((style == 3 || style == 4) && !req.backPicture)
            return Usage("--background " + o.back + ": styles 3 and 4 tile a picture, STYLE:PICTURE");
    }
    if (!o.outer.empty())
        if (auto f = ParseBevel(o.outer, "--outer", req.outer)) return f;
    if (!o.inner.empty())
        if (auto f = ParseBevel(o.inner, "--inner", req.inner)) return f;
    if (!o.shadow.empty()) {
        const auto parts = Split(o.shadow, ':');
        if (parts.size() > 2) return Usage("--shadow '" + o.shadow + "': expected X,Y[:#rrggbb]");
        // parts[0] exists even without a colon. ParsePoint lets each offset run from -1000 to
        // 1000, so the shadow can fall to any side.
        if (auto f = ParsePoint(parts[0], "--shadow", 1000, req.shadowX, req.shadowY)) return f;
        if (parts.size() == 2)
            if (auto f = ParseColorOption(parts[1], "--shadow", req.shadowColor)) return f;
    }
    if (!o.bitmap.empty()) {
        std::string error;
        if (!LoadKernelBitmap(o.bitmap, bitmap, error)) return Usage("cannot read '" + o.bitmap + "': " + error);
        req.bitmap = &bitmap;
    }
    return std::nullopt;
}

// The parser keeps references to the fields of look and writes them while parsing, so look must
// stay alive and in place until then.
void AddShapeLook(CLI::App* cmd, ShapeLook& look) {
    cmd->add_option("--brush", look.brush, "fill STYLE[:#rrggbb]: 0 solid (default, #3060c0), 1 hollow, 2..7 hatches");
    cmd->add_option("--pen", look.pen, "outline STYLE[:WIDTH[:#rrggbb]]: 0 none, 1 inside frame (default 1:2:#000000), "
                                       "2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot");
    cmd->add_option("--background", look.back,
                    "the picture behind the fill, STYLE[:PICTURE|#rrggbb]: 0 the canvas, 1 none (default), "
                    "2 the canvas tinted, 3 PICTURE tiled, 4 PICTURE blended");
    cmd->add_option("--canvas", look.canvas, "what the shape is drawn on: PICTURE or #rrggbb (default #c0c0c0)");
    cmd->add_option("--outer", look.outer, "outer bevel STYLE:WIDTH[:#c1:#c2]: style 0 none, 1 or 2 the colour order");
    cmd->add_option("--inner", look.inner, "inner bevel of the rectangles 1000 and 2000, as --outer");
    cmd->add_option("--shadow", look.shadow, "drop shadow X,Y[:#rrggbb]");
    cmd->add_option("--bitmap", look.bitmap, "PICTURE whose outline shape 6005 draws (default: a keyhole)");
}

}  // namespace duvivu::cli
