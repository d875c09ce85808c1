// The program's command and broadcast tables of the remote-control service.
#pragma once
#include "app3/remote/RemoteService.h"

// The end-row handler: sends nothing.
int RemoteNoReply(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);

const RemoteCommandEntry* RemoteCommandTable();
const BroadcastEntry* RemoteBroadcastTable();
