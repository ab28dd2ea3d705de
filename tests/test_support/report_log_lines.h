#pragma once
// The lines of a report log (or any text file) that contain a text: what a test asks of what a run
// said, without tying it to the lines around.
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> ReportLogLinesWith(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) lines.push_back(line);
  return lines;
}
