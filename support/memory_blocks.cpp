#include "support/memory_blocks.h"

#include "support/program_texts.h"

namespace {

// True when the user asks to try again. Only Retry tries again: a box that could not
// be shown (0) must not loop for ever.
bool AskRetry(HWND owner) {
    MessageBeep(0);
    return MessageBox(owner, MemoryMessage, Title, MB_ICONQUESTION | MB_RETRYCANCEL) == IDRETRY;
}

template <typename Allocate>
HGLOBAL AllocAsking(HWND owner, Allocate allocate) {
    for (;;) {
        HGLOBAL block = allocate();
        if (block != 0) return block;
        if (!AskRetry(owner)) return 0;
    }
}

}  // namespace

HGLOBAL AllocBlock(HWND owner, DWORD size) {
    return AllocAsking(owner, [size] { return GlobalAlloc(GMEM_MOVEABLE, size); });
}

HGLOBAL AllocBlockForOverwrite(HWND owner, DWORD size) {
    return AllocAsking(owner, [size] { return GlobalAllocForOverwrite(size); });
}

LPVOID LockBlock(HWND owner, HGLOBAL block) {
    for (;;) {
        LPVOID memory = GlobalLock(block);
        if (memory) return memory;
        if (!AskRetry(owner)) return nullptr;
    }
}

void UnlockBlock(HGLOBAL block) {
    if (block == 0) return;
    while (GlobalUnlock(block)) {
    }
}

void FreeBlock(HGLOBAL* block) {
    if (*block == 0) return;
    UnlockBlock(*block);
    *block = GlobalFree(*block);
}
