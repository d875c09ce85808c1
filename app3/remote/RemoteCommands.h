// The end-row handler and the service's default tables (an end row only).
// The program passes its own tables (BrenvaltoCommandTable) when it starts
// the service.
#pragma once
#include "app3/remote/RemoteService.h"

// The end-row handler: sends nothing.
int RemoteNoReply(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);

const RemoteCommandEntry* RemoteCommandTable();
const BroadcastEntry* RemoteBroadcastTable();
