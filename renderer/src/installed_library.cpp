// libduvivu_render.so, the C++ API as it is installed, is the whole
// duvivu_render archive linked into one shared library; this file only
// gives that library a source of its own.
