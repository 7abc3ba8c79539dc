/*
 * Loads two font descriptions from an INI section and finds out what Windows really gives for
 * them. SetUpFonts fills both descriptions, adds a font file when the settings ask for it,
 * replaces the face that depends on that file when it is absent, and ends in MeasureFonts, which
 * creates each font briefly and writes its real height back. The results stay in globals, so code
 * that uses them has to run after SetUpFonts.
 */
#include "dialogs/fonts.h"

#include <initializer_list>

#include "support/text_utilities.h"

LOGFONT ProgramFont;
LOGFONT IconFont;
short FontFileCount = 0;
WORD FontSelector = kProgramFontSelector;
short LargestFontSize = 500;
WORD FixedPitchOnly = 0;

namespace {

// The face the maker's font file provides, in code page 932 (half-width katakana).
constexpr char kFontFileFace[] = "KIV\xCC\xAB\xDD\xC4";

// Face and height of one font from its two keys; empty values keep the defaults.
void ReadFont(LOGFONT& font, LPCSTR file, LPCSTR section, LPCSTR face_key, LPCSTR height_key) {
    char text[kPathBufferSize];
    // The empty default makes a missing key look like an empty one, so both lead to the default.
    GetPrivateProfileString(section, face_key, "", text, sizeof text, file);
    CopyFaceName(font.lfFaceName, text[0] ? text : kSystemFace);
    GetPrivateProfileString(section, height_key, "", text, sizeof text, file);
    font.lfHeight = text[0] ? static_cast<int>(NumberOf(text)) : kDefaultFontHeight;
}

void FallBackFromFontFile(LOGFONT& font) {
    if (lstrcmpi(font.lfFaceName, kFontFileFace) == 0) {
        lstrcpy(font.lfFaceName, kSystemFace);
        font.lfHeight = kDefaultFontHeight;
    }
}

// The height Windows gives the font described.
void TakeHeight(HDC dc, LOGFONT& font, HFONT made) {
    if (!made) return;
    HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRIC tm{};
    // tmHeight is a cell height, as a positive lfHeight is; if 15 is asked for and a 16-high font
    // is chosen, 16 is kept.
    if (GetTextMetrics(dc, &tm)) font.lfHeight = tm.tmHeight;
    SelectObject(dc, old);
}

}  // namespace

void CopyFaceName(LPSTR face, LPCSTR text) {
    LPCSTR end = text;
    while (*end) {
        LPCSTR next = AnsiNext(end);
        // LF_FACESIZE is 32, so 31 bytes may be used before the terminator; a double-byte
        // character starting at offset 30 would end at 32 and is dropped whole.
        if (next - text > LF_FACESIZE - 1) break;
        end = next;
    }
    int n = static_cast<int>(end - text);
    for (int i = 0; i < n; ++i) face[i] = text[i];
    face[n] = 0;
}

void SetUpFonts(HWND window, LPCSTR file, short largest, WORD fixed_pitch_only, LPCSTR section) {
    LargestFontSize = largest;
    FixedPitchOnly = fixed_pitch_only;
    FontSelector = kProgramFontSelector;

    char text[kPathBufferSize];
    GetPrivateProfileString(section, "KIVFON", "", text, sizeof text, file);
    FontFileCount = lstrcmpi(text, "YES") == 0 ? 1 : 0;

    for (LOGFONT* font : {&ProgramFont, &IconFont}) {
        font->lfCharSet = SHIFTJIS_CHARSET;
        font->lfPitchAndFamily = 0;
        font->lfQuality = PROOF_QUALITY;
    }
    ReadFont(ProgramFont, file, section, "FACENAME", "HEIGHT");
    ReadFont(IconFont, file, section, "FACENAME1", "HEIGHT1");

    if (FontFileCount != 0) FontFileCount = static_cast<short>(AddFontResource("KivFon.fon"));
    // Has to precede the fixed-pitch test below, so that a face just reset to System can still
    // become Terminal.
    if (FontFileCount == 0) {
        FallBackFromFontFile(ProgramFont);
        FallBackFromFontFile(IconFont);
    }
    if (FixedPitchOnly == 1 && lstrcmpi(ProgramFont.lfFaceName, kSystemFace) == 0) {
        lstrcpy(ProgramFont.lfFaceName, "Terminal");
    }
    MeasureFonts(window);
}

void MeasureFonts(HWND window) {
    HFONT program = CreateFontIndirect(&ProgramFont);
    HFONT icon = CreateFontIndirect(&IconFont);
    HDC dc = GetDC(window);
    TEXTMETRIC tm{};
    // Measured before TakeHeight selects anything, while the window's default font is still in the
    // DC.
    if (dc && GetTextMetrics(dc, &tm)) {
        CharWidth = static_cast<short>(tm.tmAveCharWidth);
        LineHeight = static_cast<short>(tm.tmHeight + tm.tmExternalLeading);
    }
    if (dc) {
        TakeHeight(dc, ProgramFont, program);
        TakeHeight(dc, IconFont, icon);
        ReleaseDC(window, dc);
    }
    // TakeHeight has put the old font back by now; a font still selected in a DC must not be
    // deleted.
    if (program) DeleteObject(program);
    if (icon) DeleteObject(icon);
}

void ResetFonts() {
    ProgramFont = LOGFONT{};
    IconFont = LOGFONT{};
    FontFileCount = 0;
    FontSelector = kProgramFontSelector;
    LargestFontSize = 500;
    FixedPitchOnly = 0;
    LineHeight = 16;
    CharWidth = 8;
}
