// Memory handles.  Every block the libraries above use is fixed memory (the
// kernel library's tracked allocations), and for fixed memory a handle is
// the block's address: locking returns it and unlocking has nothing to undo.
#include <gdi/gdi.h>

namespace gdi {

LPVOID GlobalLock(HGLOBAL mem) { return mem; }

// As the reference answers for fixed memory: TRUE for any block, FALSE for
// the null handle.
BOOL GlobalUnlock(HGLOBAL mem) { return mem ? TRUE : FALSE; }

}  // namespace gdi
