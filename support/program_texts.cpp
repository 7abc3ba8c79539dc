/*
 * Defines the shared instance and message-box texts, empty until start-up fills them.
 */
#include "support/program_texts.h"

HINSTANCE Instance = 0;
char Title[kPathBufferSize] = "";
char MemoryMessage[kTextBufferSize] = "";
