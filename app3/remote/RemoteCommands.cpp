#include "app3/remote/RemoteCommands.h"

int RemoteNoReply(const RemoteMessage&, RemoteMessage&, HWND)
{
    return 0;
}

// Rows come with the command handlers; until then every request goes
// unanswered.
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
