// Whether a local network can be reached directly.
#pragma once

struct ifaddrs;

// True when one interface of the list is up, running, not the loopback and
// holds an IPv4 address.
bool hasLocalNetwork(const ifaddrs* interfaces);
