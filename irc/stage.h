#pragma once

#include <QtGlobal>

// Registration stage stat; the values are the ones the line handling decides by.
enum class Stage : qint16
{
    NeverConnected = 0,
    Connecting = 1,
    NickSent = 2,
    WaitingForMotdEnd = 3,
    Registered = 4,
    JoinSent = 5,
    InChannel = 6,
};
