// The INI files: which one the settings are read from and which one the dialogs write,
// the settings start-up reads, the check before a write, and the directory services.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

// The maker's shared settings file, used when the program has none of its own.
inline constexpr char DirectoryIni[] = "KivWin.ini";

// The file every setting is read from.
extern char ProgramIni[kPathBufferSize];
// The program's own file, which the settings dialogs write.
extern char OwnIni[kPathBufferSize];
// The Open dialog's file-list pattern and default extension.
extern char OpenPattern[21];
extern char DefaultExtension[5];

// TRUE when the file has a "Kiv Directory" section.
BOOL IsSettingsFile(LPCSTR file);

// Sets OwnIni and ProgramIni for module_name (without extension) and the start
// directory (ending in a backslash); returns ProgramIni.
LPSTR ChooseIniFiles(LPCSTR module_name, LPCSTR start_directory);
// "Kiv DefView": the ToolBar flag and MainWindow's requested and current geometry.
void ReadViewSettings(LPCSTR program_ini);
// With an empty command line, makes "DEFDIR" the current and the CurrentDirectory when
// it can be entered.
void ReadDirectorySettings(LPCSTR program_ini);
// The Open dialog's pattern and default extension from default_extension and the
// section's "DEFATR"; stops the slide show.
void ReadOpenDefaults(LPCSTR program_ini, LPCSTR default_extension, LPCSTR section);
// 1 when OwnIni may be written: it is a settings file, or the user agreed to make it as
// a copy of ProgramIni and the copy was made. 0 otherwise, after saying why.
int IniWriteCheck(HWND owner, LPCSTR program_ini);

// The current drive and directory ("c:\pics\"), into a text of kPathBufferSize bytes.
void StartDirectory(LPSTR text);
// Makes the text's drive and directory current: 0 when both changed, 1 when not.
int ChangeDirectory(LPCSTR text);
