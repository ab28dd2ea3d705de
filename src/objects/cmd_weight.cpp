/*
 * Sums what reading or copying commands costs, recursing through each command's embedded flows.
 */
#include "objects/cmd_weight.h"

int64_t CmdWeight(const cFlowCmd& cmd) {
  const int64_t bytes = static_cast<int64_t>(cmd.m_strText.size() + cmd.m_anParams.size() * sizeof(int32_t));
  // For 900 bytes of text and 25 parameters, 1000 bytes give 1 + 2 = 3, plus the embedded flows'
  // weights.
  return 1 + bytes / kBytesPerCmdWeight + CmdsOfFlows(cmd.m_aFlows);
}

int64_t CmdsWeight(std::vector<cFlowCmd>::const_iterator first, std::vector<cFlowCmd>::const_iterator last) {
  int64_t weight = 0;
  for (; first != last; ++first) weight += CmdWeight(*first);
  return weight;
}

int64_t CmdsOfFlows(const std::vector<cFlow>& flows) {
  int64_t cmds = 0;
  for (const cFlow& flow : flows) cmds += CmdsWeight(flow.m_aCmds);
  return cmds;
}
