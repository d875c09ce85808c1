// Window helpers that need GDI only, shared by both programs: opacity, the
// program folder and GDI fonts by face name.
#pragma once
#include "framework/WinHeaders.h"
#include <string>

// Layered window with constant alpha = percent x 255 / 100 (percent is
// clamped to 0..100). Nothing when the system lacks layered windows.
void SetWindowTransparency(int percent, HWND window);

// The opacity index of the settings (0: 10 % up to 9: 100 %); a stored or
// missing value outside 0..9 counts as 9, so it never hides a window.
int OpacityIndex(int transPercent);
// Every window's opacity rule: enabled gives the layered window
// OpacityIndex x 10 + 10 percent; disabled removes the layered style.
void ApplyWindowOpacity(HWND window, int enabled, int transPercent);

// Always on top (or not) for a top-level window and the pop-ups it owns,
// which stay above it; size and place unchanged. (Wine lifts only the
// pop-ups when their owner is made topmost, so they are let go meanwhile.)
void SetWindowTopmost(HWND window, bool topmost);

// WM_PAINT of a minimised main window: its icon in the middle of the client
// area. False (nothing painted) when the window is not minimised.
bool PaintMinimisedIcon(HWND window, HICON icon);

// Folder of the module that owns the window, without the trailing
// backslash, into buffer (260 characters); empty when it cannot be read.
void GetWindowModuleDir(HWND window, char16_t* buffer);
// The "Resources" folder beside that module, with the trailing backslash.
std::u16string ResourcesFolderOf(HWND window);

// A GDI font of the face at a character height in pixels; when the face is
// not installed, the first readable face that is.
HFONT CreateFaceFont(const std::u16string& face, int pixelHeight);
// The face CreateFaceFont would use for face.
std::u16string ResolveFontFace(const std::u16string& face);
