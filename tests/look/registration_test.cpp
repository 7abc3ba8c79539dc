// Registering the look's classes: a class that cannot be registered stops start-up.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "look/custom_control.h"
#include "look/look.h"
#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"

namespace {

TEST(LookRegistration, AClassThatCannotBeRegisteredShowsMessage4AndFails) {
    test::KernelSandbox sandbox;
    test::MessageBoxes boxes;
    ResetLook();
    Instance = win::tasks::ProgramInstance();
    LoadString(Instance, 2, Title, sizeof Title);
    ProgramIni[0] = 0;
    for (LPCSTR name : {kCustomClass, kLogoClass, kBarClass}) UnregisterClass(name, Instance);
    ASSERT_EQ(RegisterLookClasses(Instance, 0), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(Instance, "kivbar", &info));
    EXPECT_EQ(info.cbWndExtra, 2);
    // A second instance registers nothing and still makes its pattern.
    DeleteLookObjects();
    EXPECT_EQ(RegisterLookClasses(Instance, Instance), 0);
    EXPECT_NE(PatternBrush, 0);
    // Registering again as a first instance fails at the first class.
    EXPECT_EQ(RegisterLookClasses(Instance, 0), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, test::MessageBoxes::Message(4));
    EXPECT_EQ(boxes.Shown()[0].style & MB_ICONHAND, MB_ICONHAND);
    EXPECT_EQ(boxes.Shown()[0].beeps_before, 1);
    ResetLook();
}

}  // namespace
