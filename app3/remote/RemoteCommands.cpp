#include "app3/remote/RemoteCommands.h"

int RemoteNoReply(const RemoteMessage&, RemoteMessage&, HWND)
{
    return 0;
}

// The service's tables when its configuration names none: every request
// goes unanswered. The program's own, with their handlers, act on the main
// window and so live beside it (app3/RemoteHandlers.cpp).
const RemoteCommandEntry* RemoteCommandTable()
{
    static const RemoteCommandEntry rows[] = {
        {0, RemoteNoReply, 0},
    };
    return rows;
}

const BroadcastEntry* RemoteBroadcastTable()
{
    static const BroadcastEntry rows[] = {
        {0, RemoteNoReply},
    };
    return rows;
}
