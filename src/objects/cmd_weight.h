#pragma once
// What walking or copying commands weighs, for the bounds on work: 1 a command, and 1 more for every
// kBytesPerCmdWeight bytes of text and parameters it holds, its embedded flows' commands included
// (a command holding much text costs as much to copy or read as many plain ones).
#include <cstdint>
#include <vector>

#include "data/cmd_list.h"
#include "data/flow.h"

constexpr int64_t kBytesPerCmdWeight = 400;
int64_t CmdWeight(const cFlowCmd& cmd);
int64_t CmdsWeight(std::vector<cFlowCmd>::const_iterator first, std::vector<cFlowCmd>::const_iterator last);
inline int64_t CmdsWeight(const std::vector<cFlowCmd>& cmds) { return CmdsWeight(cmds.begin(), cmds.end()); }
inline int64_t CmdsWeight(const cCmdList& cmds) { return CmdsWeight(cmds.begin(), cmds.end()); }
// Commands of a vector of flows, by weight.
int64_t CmdsOfFlows(const std::vector<cFlow>& flows);
