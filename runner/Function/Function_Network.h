#pragma once
// The network built-ins (network_create_socket, network_connect, network_send_packet, ...).

// Empties the socket table, then registers the fifteen network built-ins in their fixed order.
void Network_RegisterBuiltins();
