#pragma once
// The generated seeds of the media targets (bitmap, wave, ogg, midi) and of "System.ini".
#include <string>
#include <vector>

struct cGeneratedSeed;

// Adds the seeds of `target` (none for another target).
void AddMediaSeeds(const std::string& target, std::vector<cGeneratedSeed>& seeds);
