// The program's and the layer's state back to how a new process has it, for the fuzz
// targets that run the whole program once for each input, so that no run leans on what
// the one before it left.
#pragma once

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/fonts.h"
#include "dialogs/open_dialog.h"
#include "look/look.h"
#include "platform/help/viewer.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/session_settings.h"
#include "platform/kernel/tasks.h"
#include "script/file_commands.h"
#include "script/script_engine.h"
#include "support/program_windows.h"
#include "view/view_window.h"

// install_stand_in puts in the other programs the target's runs talk to, once the tasks
// are fresh.
inline void FreshProgramState(void (*install_stand_in)()) {
    win::dos::ResetDosState();
    win::memory::ResetGlobalMemory();
    win::tasks::ResetTasks();
    install_stand_in();
    win::session::ResetSession();
    win::session::FixRandomSeed(1);
    win::help::ResetViewer();
    ResetMainWindow();
    ResetLook();
    ResetView();
    ResetFonts();
    ResetOpenDialog();
    ResetScriptEngine();
    ResetFileCommands();
    CommandLine[0] = 0;
    CurrentDirectory[0] = 0;
    lstrcpy(HelpFile, "Mirevo.hlp");
    ToolBarShown = TRUE;
    SlideShowState = 0;
    SlideShowTimer = 0;
    SlideShowInterval = 1000;
    AutoTimeGiven = FALSE;
    DisplayMode = 1;
    FileShown = FALSE;
    RequestedGeometry = WindowGeometry{};
    CurrentGeometry = WindowGeometry{};
    TrackingSize = TrackingSizes{};
    HelpOpen = FALSE;
    ProgramIni[0] = OwnIni[0] = 0;
    lstrcpy(OpenPattern, "*.*");
    DefaultExtension[0] = 0;
    MainWindow = ViewWindow = 0;
}
