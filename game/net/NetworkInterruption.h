// Set when the application is interrupted (it goes inactive or loses its
// audio session): a network match's peer goes on without us meanwhile, so the
// match screen ends the network match. A new session clears it.
#pragma once

extern bool MPInter;
