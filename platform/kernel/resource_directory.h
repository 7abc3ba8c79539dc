// The directory of compiled resources. The resource compiler (tools/rc) generates one
// for the program's resources/ and registers it when the program starts.
#pragma once

#include <cstddef>

#include "win/types.h"

namespace win::res {

struct Entry {
    WORD type_id;           // RT_... number; 0 when the type has a name
    const char* type_name;  // upper case; null when the type has a number
    WORD id;                // resource number; 0 when the resource has a name
    const char* name;       // upper case; null when the resource has a number
    const unsigned char* data;
    DWORD size;
};

struct Directory {
    const Entry* entries;
    std::size_t count;
};

// Makes directory the program's resources (it must outlive the program); returns true
// so that generated code can call it in a static initialiser.
bool RegisterProgramResources(const Directory& directory);

// Tests: look in directory instead of the program's; null goes back to them.
void UseResources(const Directory* directory);

}  // namespace win::res
