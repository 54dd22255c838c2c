// net/network_builtins.h: the fifteen network builtins scripts create sockets and servers,
// connect, send, resolve names and configure the network with.
#pragma once

// Marks every socket-table entry free, then registers the builtins in their fixed order.
void RegisterNetworkBuiltins();
