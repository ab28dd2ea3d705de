#pragma once
// The commands of a flow or of an item type. Copies of a list share one vector until one of them is
// changed: every character of a type runs the same commands, its repeats written out once, and
// holds only its running states. Reading never copies; Edit() gives the list a vector of its own
// first (copy on write), so a change made through it is seen by this list alone.
//
// Element access is read-only: a writer says Edit(), so that no read of a shared list copies it by
// accident, and pointers into a shared vector stay valid while any list shares it.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "data/flow_cmd.h"

class cCmdList {
 public:
  using value_type = cFlowCmd;
  using const_iterator = std::vector<cFlowCmd>::const_iterator;
  using iterator = const_iterator;
  using size_type = size_t;

  cCmdList() = default;
  cCmdList(std::vector<cFlowCmd> cmds) { Assign(std::move(cmds)); }  // NOLINT(google-explicit-constructor)
  cCmdList(std::initializer_list<cFlowCmd> cmds) : cCmdList(std::vector<cFlowCmd>(cmds)) {}
  cCmdList& operator=(std::vector<cFlowCmd> cmds) {
    Assign(std::move(cmds));
    return *this;
  }
  cCmdList& operator=(std::initializer_list<cFlowCmd> cmds) { return *this = std::vector<cFlowCmd>(cmds); }

  // Reading.
  const std::vector<cFlowCmd>& Cmds() const { return m_pCmds ? *m_pCmds : Empty(); }
  size_t size() const { return Cmds().size(); }
  bool empty() const { return Cmds().empty(); }
  const cFlowCmd& operator[](size_t i) const { return Cmds()[i]; }
  const cFlowCmd& front() const { return Cmds().front(); }
  const cFlowCmd& back() const { return Cmds().back(); }
  const_iterator begin() const { return Cmds().begin(); }
  const_iterator end() const { return Cmds().end(); }

  // Writing: the vector becomes this list's own first.
  std::vector<cFlowCmd>& Edit();
  void push_back(const cFlowCmd& cmd) { Edit().push_back(cmd); }
  cFlowCmd& emplace_back() { return Edit().emplace_back(); }
  void resize(size_t n) { Edit().resize(n); }
  void assign(size_t n, const cFlowCmd& cmd) { Edit().assign(n, cmd); }
  void clear() { m_pCmds.reset(); }

  // Sharing: the vector itself (null when empty), and a list over a vector that others hold too.
  const std::shared_ptr<const std::vector<cFlowCmd>> Shared() const { return m_pCmds; }
  static cCmdList Sharing(std::shared_ptr<const std::vector<cFlowCmd>> cmds);
  // Whether another list shares the vector.
  bool IsShared() const { return m_pCmds && m_pCmds.use_count() > 1; }
  bool SharesWith(const cCmdList& other) const { return m_pCmds && m_pCmds == other.m_pCmds; }

 private:
  void Assign(std::vector<cFlowCmd> cmds);
  static const std::vector<cFlowCmd>& Empty();

  // Never changed while shared: Edit() copies it first. Held as non-const only so that a list that
  // is its sole holder edits in place.
  std::shared_ptr<std::vector<cFlowCmd>> m_pCmds;
};
