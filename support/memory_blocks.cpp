#include "support/memory_blocks.h"

#include "support/program_texts.h"

namespace {

// True when the user asks to try again. Only Retry tries again: a box that could not
// be shown (0) must not loop for ever.
bool AskRetry(HWND owner) {
    MessageBeep(0);
    return MessageBox(owner, MemoryMessage, Title, MB_ICONQUESTION | MB_RETRYCANCEL) == IDRETRY;
}

}  // namespace

HGLOBAL AllocBlock(HWND owner, DWORD size) {
    for (;;) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (block != 0) return block;
        if (!AskRetry(owner)) return 0;
    }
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
