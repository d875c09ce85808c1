// The remote lighting commands and the lighting-state readers of the
// broadcast table. They come with the remote lighting work; until then each
// answers nothing, so a phone's lighting request gets no reply.
#include "app3/RemoteHandlers.h"

int RemoteGetCorvelaValue(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetCorvela1Value(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetCorvela2Value(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetCorvela3Value(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetCorvela4Value(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteGetCorvelaSwitch(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetCorvelaSwitch(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteGetFanStopLight(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
int RemoteSetFanStopLight(const RemoteMessage&, RemoteMessage&, HWND) { return 0; }
