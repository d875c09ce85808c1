// The one Windows header of the project. winsock2.h must come before any C
// library header (its timeval clashes with glibc's otherwise).
#pragma once
#include <winsock2.h>
// unistd.h before ws2tcpip.h, which turns socklen_t into a macro.
#include <unistd.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
