// The program's instance and the texts that message boxes are captioned with and the
// memory question shows. The start-up fills them; they live here, below every
// subsystem, because the memory routines ask their question without loading a string.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

// The instance the program's entry was given; its resources hold the string table.
extern HINSTANCE Instance;
// MainWindow's caption text, the caption of every message box.
extern char Title[kPathBufferSize];
// String 8, the text of the memory question.
extern char MemoryMessage[kTextBufferSize];
