// Start with Windows: one value under the machine-wide Run key, holding the
// program's path in quotes (an unquoted path with blanks would let a program
// named after its first word run at logon). Writing needs administrator
// rights.
#pragma once

constexpr const char16_t* kAutoRunKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char16_t* kAutoRunValueName = u"BrenvaltoStartUpAutoRun";

// Room for the program's path with its terminator, and for the value: the
// path in quotes with its terminator.
constexpr DWORD kAutoRunPathChars = 1024;
constexpr DWORD kAutoRunValueChars = kAutoRunPathChars + 2;

// 0: the value exists and its text, quotes included, is in the buffer;
// 1: the Run key cannot be opened for reading; 2: the value is missing, is no
// string, or does not fit `chars` characters with its terminator.
int QueryAutoRunValue(char16_t* buffer, DWORD chars);

// Each returns the registry's result, 0 (ERROR_SUCCESS) on success.
LONG SetAutoRunValue();
LONG DeleteAutoRunValue(); // an error when the value did not exist

// Enables (enable 1) or disables a privilege of the program's own token by
// name ("SeDebugPrivilege"). 1 when the token opened and the name was
// found (whatever the adjustment gave), else 0. The token is closed on
// every path.
int SetProcessPrivilege(const char16_t* name, int enable);
