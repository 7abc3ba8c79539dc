// KERNEL: files and DOS services, text in code page 932, INI profiles, global memory,
// the session and tasks, resources.
#pragma once

#include "win/dos.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/resources.h"
#include "win/session.h"
#include "win/text.h"
