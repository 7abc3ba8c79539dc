// The program's instance, title and memory question, loaded as its start loads them, for
// tests that run its routines without starting it.
#pragma once

#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "win/windows.h"

namespace test {

inline void LoadProgramTexts() {
    Instance = win::tasks::ProgramInstance();
    LoadString(Instance, 2, Title, sizeof Title);
    LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
}

}  // namespace test
