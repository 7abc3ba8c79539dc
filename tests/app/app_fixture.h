// A fresh DOS world and a desktop that answers message boxes, with the program's string
// table and title in place, for the shell's routines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/application_state.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"

namespace test {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win::memory::ResetGlobalMemory();
        Instance = win::tasks::ProgramInstance();
        lstrcpy(Title, "Mirevista - a.bmp");
        LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
        CommandLine[0] = 0;
        lstrcpy(CurrentDirectory, "d:\\");
    }
    void TearDown() override { win::memory::ResetGlobalMemory(); }

    // The Windows directory's host folder (C:\WINDOWS).
    std::string Windows(const std::string& name) const { return "data/mirevo/WINDOWS/" + name; }

    KernelSandbox sandbox_;
    MessageBoxes boxes_;
};

}  // namespace test
