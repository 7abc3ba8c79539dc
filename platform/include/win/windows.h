// The whole Win16-style API the program is written against.
#pragma once

#include "win/gdi.h"
#include "win/help.h"
#include "win/kernel.h"
#include "win/shell.h"
#include "win/types.h"
#include "win/user.h"
