// Window helpers that need GDI only, shared by both programs: opacity, the
// program folder and GDI fonts by face name.
#pragma once
#include "framework/WinHeaders.h"
#include <string>

// Layered window with constant alpha = percent x 255 / 100 (percent is
// clamped to 0..100). Nothing when the system lacks layered windows.
void SetWindowTransparency(int percent, HWND window);

// Folder of the module that owns the window, without the trailing
// backslash, into buffer (260 characters); empty when it cannot be read.
void GetWindowModuleDir(HWND window, char16_t* buffer);

// A GDI font of the face at a character height in pixels; when the face is
// not installed, the first readable face that is.
HFONT CreateFaceFont(const std::u16string& face, int pixelHeight);
// The face CreateFaceFont would use for face.
std::u16string ResolveFontFace(const std::u16string& face);
