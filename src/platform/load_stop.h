#pragma once
// What a load of this layer that may run for seconds (a long music file, a big song) asks between
// its chunks: whether to give up, as the run is closing. The layers above hand it in (the core's
// RunClosing); a load without one never gives up.
using tLoadStop = bool (*)();

inline bool LoadStopAsked(tLoadStop stop) { return stop != nullptr && stop(); }
