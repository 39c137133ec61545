/*
 * Holds the table that ties each command's name and help line to the function that adds its
 * options. Commands hands it out as a read-only view; nothing here runs a command.
 */
#include "commands.h"

namespace duvivu::cli {

namespace {

// The array has static storage, so the span and the pointers in its rows stay valid for the whole
// run. The order of the rows is the order callers see.
constexpr Command kCommands[] = {
    {"render", "render a transition from FROM to TO into OUT", RenderOptions},
    {"gradient", "a stepped gradient brought onto a background through a transition (Qor_EfxPaintTransition)",
     GradientOptions},
    {"fill", "a solid or hatched fill brought onto a background through a transition (Qor_EfxPaintTransition)",
     FillOptions},
    {"paint", "a picture as a kernel bitmap, painted into a rectangle through a transition (Qor_EfxPaintBitmap)",
     PaintOptions},
    {"text", "three-dimensional text, straight or rotated (Qor_EfxDrawRotated3dText, Qor_EfxDraw3dText)",
     TextOptions},
    {"shape", "one of the eighty three-dimensional shapes (Qor_EfxDraw3dShape)", ShapeOptions},
    {"shapes", "every shape code on one contact sheet, labelled", ShapesOptions},
    {"list", "list every effect code with its family and description", ListOptions},
    {"demo", "render one transition of every family, a gradient, a fill, 3-D text and a shape into DIR with an index.html", DemoOptions},
    {"gallery", "a static web site of every listed code with an animated preview, and stills of the drawings",
     GalleryOptions},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed.
std::span<const Command> Commands() { return kCommands; }

}  // namespace duvivu::cli
