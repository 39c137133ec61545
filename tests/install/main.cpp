// An application built against the installed package: the header, the
// CMake package and the libraries are enough to run a transition.
#include <duvivu15r.h>

#include <cstdio>

int main() {
    using namespace gdi;
    HDC dest = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
    const int r = Qor_EfxEffectBlt(dest, 0, 0, 1, 1, src, 0, 0, 12005, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
    DeleteDC(dest);
    DeleteDC(src);
    std::printf("installed library: result %d\n", r);
    return r == ResultSuccess ? 0 : 1;
}
