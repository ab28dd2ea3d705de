#pragma once
// How loud the music players play at a given music level. The game hands its music players a level
// from 0 (silent) to 1 (full): the Ogg player a fraction, the MIDI player a master volume -127..0
// (level = (volume + 127) / 127). The options screen's eight music steps make levels of 0, 0.2, 0.5,
// 0.74, 0.82, 0.89, 0.95 and 1, so a gain linear in the level would put the top four steps within
// 2 dB of each other. The level is taken in decibels instead, 60 dB over the whole range: the steps
// from the top lie 3, 3.6, 4.2, 4.8, 14 and 18 dB apart, each a clear change, and level 0 is silence.

// The gain (0..1, linear amplitude) of a music level (0..1; outside values are clamped).
float MusicLevelGain(float level);
