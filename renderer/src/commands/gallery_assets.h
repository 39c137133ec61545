// The gallery's style sheet and script, built into the tool from
// renderer/web/gallery.css and renderer/web/gallery.js.
#pragma once

namespace duvivu::cli {

const char* GalleryCss();
const char* GalleryJs();

}  // namespace duvivu::cli
