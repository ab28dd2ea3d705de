// The scanning of code texts: groups and "rand" calls replaced by their values, then the flat words
// reduced by precedence. The language is defined by an evaluator that scans again from the start
// after every replacement and every operation; this one gives the same results in one pass per level
// and per precedence class, so that a long text costs time in proportion to its length.
#include "flow/expression.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include "core/log.h"
#include "core/numbers.h"
#include "data/system_data.h"
#include "flow/expression_parts.h"
#include "platform/stack_room.h"

namespace {

constexpr size_t kNoMatch = std::string_view::npos;

// Working text, word lists and bracket table kept from one evaluation to the next, so that the code
// that flows run every frame allocates nothing once they have grown. One per evaluation in progress:
// groups nest, and an assignment may run flows that evaluate code of their own. A deque keeps the
// ones in use in place while it grows.
struct cEvalBuffers {
  std::string text;
  std::vector<cToken> tokens;
  std::vector<size_t> closes;
  std::vector<size_t> openBrackets;
};
std::deque<cEvalBuffers> g_EvalBuffers;
size_t g_nEvalBuffersInUse = 0;

class cEvalBuffersLease {
 public:
  cEvalBuffersLease() {
    if (g_nEvalBuffersInUse == g_EvalBuffers.size()) g_EvalBuffers.emplace_back();
    m_lpBuffers = &g_EvalBuffers[g_nEvalBuffersInUse++];
  }
  ~cEvalBuffersLease() { --g_nEvalBuffersInUse; }
  cEvalBuffersLease(const cEvalBuffersLease&) = delete;
  cEvalBuffersLease& operator=(const cEvalBuffersLease&) = delete;
  cEvalBuffers& operator*() { return *m_lpBuffers; }

 private:
  cEvalBuffers* m_lpBuffers;
};

bool IsOperatorOfClass(const cToken& t, int32_t precedence) {
  return t.nKind == kTokenOperator && g_EvalOperatorClasses[t.nField] == precedence;
}

// The three precedence passes over the words; the value of the text. Each pass applies the operators
// of its class from left to right, as scanning the list again from its start after each operation
// finds them: the result takes the place of the left operand, and the next operator of the class can
// only come after it. The list is rewritten in place as the pass goes (what is kept, at the front,
// never overtakes what is still to be read).
int32_t Reduce(std::vector<cToken>& tokens, cCharaBase& chara) {
  bool applied = false;
  int32_t last = 0;
  // Older projects keep the right operand in the list after the result.
  const bool keepRight = g_SystemData.m_bLegacy752 != 0;
  for (int32_t pass = 0; pass <= 2; ++pass) {
    const size_t count = tokens.size();
    size_t kept = 0;  // tokens[0, kept) are the list before the reading point, tokens[read, count) after it
    size_t read = 0;
    while (read < count) {
      if (!IsOperatorOfClass(tokens[read], pass)) {
        tokens[kept++] = tokens[read++];
        continue;
      }
      // The operator's place and the length of the whole list at this point.
      const size_t at = kept;
      const size_t length = kept + (count - read);
      // An operator needs a word on either side: a missing one is the typo of an index outside the
      // list, an operator in its place has no value.
      if (at == 0) return FailOutOfRange(-1, length, sizeof(cToken));
      if (read + 1 == count) return FailOutOfRange(static_cast<int32_t>(at + 1), length, sizeof(cToken));
      const cToken& left = tokens[kept - 1];
      const cToken& right = tokens[read + 1];
      if (left.nKind == kTokenOperator || right.nKind == kTokenOperator) {
        g_bEvalError = 1;
        return 0;
      }
      int32_t result = 0;
      if (!ApplyOperator(result, left, tokens[read].nField, right, chara)) return 0;
      applied = true;
      last = result;
      tokens[kept - 1] = ResultToken(result);
      read += keepRight ? 1 : 2;
    }
    tokens.resize(kept);
  }
  if (applied) return last;
  for (size_t i = tokens.size(); i-- > 0;)
    if (tokens[i].nKind != kTokenOperator) return tokens[i].nValue;
  return 0;
}

int32_t EvalFlatText(std::string_view text, std::vector<cToken>& tokens, cCharaBase& chara) {
  tokens.clear();
  if (!ReadFlatWords(text, chara, tokens)) return 0;
  return Reduce(tokens, chara);
}

// For each "(" of the text the index of the ")" that closes it (nested brackets counted), kNoMatch
// when the text ends first; other places are left undefined.
void MatchBrackets(std::string_view text, std::vector<size_t>& closes, std::vector<size_t>& open) {
  closes.assign(text.size(), kNoMatch);
  open.clear();  // the "(" not closed yet, innermost last
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') open.push_back(i);
    if (text[i] == ')' && !open.empty()) {
      closes[open.back()] = i;
      open.pop_back();
    }
  }
}

// One code text being evaluated: its characters and where each of its brackets closes.
struct cBracketedText {
  std::string_view text;
  const std::vector<size_t>& closes;
};

int32_t EvalGroups(const cBracketedText& code, size_t begin, size_t end, cCharaBase& chara);

// The value of a "rand" call whose brackets are at open and close: its arguments, split at the
// commas outside nested brackets, evaluated one after another (empty ones dropped); false when there
// are not exactly two (error flag set, error box shown).
bool CallRand(int32_t& value, const cBracketedText& code, size_t open, size_t close, cCharaBase& chara) {
  int32_t args[2] = {};
  size_t argCount = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i <= close; ++i) {
    if (i < close && code.text[i] == '(') {
      i = code.closes[i];  // a nested group holds no separating comma
      continue;
    }
    if (i < close && code.text[i] != ',') continue;
    if (i > start) {
      const int32_t arg = EvalGroups(code, start, i, chara);
      if (argCount < 2) args[argCount] = arg;
      ++argCount;
    }
    start = i + 1;
  }
  if (argCount != 2) {
    ErrorBoxf("関数 %s の引数が不正です！", g_EvalFunctions[0]);
    g_bEvalError = 1;
    return false;
  }
  value = RandRange(std::min(args[0], args[1]), std::max(args[0], args[1]));
  return true;
}

// The value of code.text[begin, end): its groups and "rand" calls, left to right, each replaced by
// its decimal value, then the flat text. A "(" that starts a word opens a group and "rand(" a call;
// after any other name, also after a value that replaced a group or call, the brackets stay in the
// text and their contents are read as words of this level.
int32_t EvalGroups(const cBracketedText& code, size_t begin, size_t end, cCharaBase& chara) {
  // Each level of groups and calls takes a call: as many levels as the text holds, while the stack
  // has room for them.
  if (!StackHasRoom()) return FailForWantOfStack(code.text.size());
  cEvalBuffersLease buffers;
  std::string& flat = (*buffers).text;
  flat.clear();
  const std::string_view text = code.text;
  size_t copiedTo = begin;  // text[begin, copiedTo) is in flat, with groups and calls replaced
  size_t wordStart = begin;
  for (size_t pos = begin; pos < end;) {
    if (text[pos] == ' ') {
      wordStart = ++pos;
      continue;
    }
    if (text[pos] != '(') {
      ++pos;
      continue;
    }
    const size_t close = code.closes[pos];
    if (close == kNoMatch) {
      ErrorBoxf("\")\"が見つかりません！");
      g_bEvalError = 1;
      return 0;
    }
    int32_t value = 0;
    if (pos == wordStart) {
      value = EvalGroups(code, pos + 1, close, chara);
    } else if (text.substr(wordStart, pos - wordStart) == g_EvalFunctions[0]) {
      if (!CallRand(value, code, pos, close, chara)) return 0;
    } else {
      ++pos;  // not a group and not a call: the brackets stay for the flat evaluation
      continue;
    }
    flat.append(text, copiedTo, wordStart - copiedTo);
    flat += std::to_string(value);
    pos = close + 1;
    copiedTo = pos;
  }
  flat.append(text, copiedTo, end - copiedTo);
  return EvalFlatText(flat, (*buffers).tokens, chara);
}

}  // namespace

int EvalCode(const std::string& code, cCharaBase& chara) { return EvalCodeWith(code, chara, EvalParens); }

int32_t EvalParens(const std::string& text, cCharaBase& chara) {
  // The text ends at its first NUL, as a C string does.
  const std::string_view whole(text.data(), std::min(text.size(), text.find('\0')));
  cEvalBuffersLease buffers;
  std::vector<size_t>& closes = (*buffers).closes;
  MatchBrackets(whole, closes, (*buffers).openBrackets);
  return EvalGroups({whole, closes}, 0, whole.size(), chara);
}

int32_t EvalFlat(const std::string& text, cCharaBase& chara) {
  cEvalBuffersLease buffers;
  return EvalFlatText(text, (*buffers).tokens, chara);
}
