// The help file through the help viewer.
#pragma once

#include "win/windows.h"

// The topic keys the program opens help at, in code page 932 as the viewer keeps them
// (a UTF-8 literal would find no topic).
inline constexpr char kHelpVersionHistory[] =  // バージョン履歴
    "\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x97\x9a\x97\xf0";
inline constexpr char kHelpOpenCommand[] =  // 開く...コマンド
    "\x8a\x4a\x82\xad...\x83\x52\x83\x7d\x83\x93\x83\x68";
inline constexpr char kHelpViewCommand[] =  // 表示設定...コマンド
    "\x95\x5c\x8e\xa6\x90\xdd\x92\xe8...\x83\x52\x83\x7d\x83\x93\x83\x68";
inline constexpr char kHelpFontCommand[] =  // フォント設定...コマンド
    "\x83\x74\x83\x48\x83\x93\x83\x67\x90\xdd\x92\xe8...\x83\x52\x83\x7d\x83\x93\x83\x68";
inline constexpr char kHelpIconFontCommand[] =  // アイコンフォント設定...コマンド
    "\x83\x41\x83\x43\x83\x52\x83\x93\x83\x74\x83\x48\x83\x93\x83\x67\x90\xdd\x92\xe8..."
    "\x83\x52\x83\x7d\x83\x93\x83\x68";
inline constexpr char kHelpOverview[] = "\x8b\x40\x94\x5c\x8a\x54\x97\x76";     // 機能概要
inline constexpr char kHelpDevelopment[] = "\x8a\x4a\x94\xad\x8a\xc2\x8b\xab";  // 開発環境

// The help viewer has been opened and not yet closed.
extern BOOL HelpOpen;

// Opens the help file (HelpFile) at the key, or at its index without one: 0 when help
// was opened, 1 after a message saying why not (58 no help file, 59 no viewer, 60 no
// such key).
int OpenHelp(HWND main_window, LPCSTR key);
// Closes the viewer when help was opened.
void CloseHelp(HWND main_window);
