#include "data/cmd_list.h"

std::vector<cFlowCmd>& cCmdList::Edit() {
  if (!m_pCmds)
    m_pCmds = std::make_shared<std::vector<cFlowCmd>>();
  else if (m_pCmds.use_count() > 1)
    m_pCmds = std::make_shared<std::vector<cFlowCmd>>(*m_pCmds);
  return *m_pCmds;
}

cCmdList cCmdList::Sharing(std::shared_ptr<const std::vector<cFlowCmd>> cmds) {
  cCmdList list;
  // Every shared vector is made non-const (Assign, Edit, the stage's written-out lists), and changed
  // only by a sole holder.
  list.m_pCmds = std::const_pointer_cast<std::vector<cFlowCmd>>(std::move(cmds));
  return list;
}

void cCmdList::Assign(std::vector<cFlowCmd> cmds) {
  if (cmds.empty())
    m_pCmds.reset();
  else
    m_pCmds = std::make_shared<std::vector<cFlowCmd>>(std::move(cmds));
}

const std::vector<cFlowCmd>& cCmdList::Empty() {
  static const std::vector<cFlowCmd> empty;
  return empty;
}
