#include "app/dialog_box.h"

#include "support/program_texts.h"

int ShowDialog(HWND main_window, LPCSTR template_name, DialogProcedure procedure) {
    FARPROC instance = MakeProcInstance(ToFarProc(procedure), Instance);
    // A dialog without its procedure could never be ended.
    if (!instance) return -1;
    int result = DialogBox(Instance, template_name, main_window, instance);
    FreeProcInstance(instance);
    return result;
}
