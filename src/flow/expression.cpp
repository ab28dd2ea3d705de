// The scanning of code texts: groups and "rand" calls replaced by their values, then the flat words
// reduced by precedence. The language is defined by an evaluator that scans again from the start
// after every replacement and every operation; this one gives the same results in one pass per level
// and per precedence class, so that a long text costs time in proportion to its length.
#include "flow/expression.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/numbers.h"
#include "data/system_data.h"
#include "flow/expression_parts.h"

namespace {

constexpr size_t kNoMatch = std::string_view::npos;

// What a level of groups waits for while something nested in it is evaluated.
enum class eLevelWait : uint8_t { kNone, kGroup, kCallArgument };

// One level of a code text's groups under way: a group's contents, an argument of a call of "rand",
// or the whole text. text[pos, end) is still to be read; what was read is in the flat texts from
// flatStart on, up to copiedTo, with its groups and calls replaced by their values.
struct cGroupLevel {
  size_t end;
  size_t pos;
  size_t copiedTo;
  size_t wordStart;  // where the word being read begins
  size_t flatStart;
  eLevelWait wait;
};

// A call of "rand" whose arguments are being evaluated: the next one is looked for from `next` on,
// up to the call's ")" at `close`.
struct cRandCall {
  size_t close;
  size_t next;
  int32_t anArgs[2];
  size_t nArgs;  // arguments read so far (only the first two are kept)
};

// Levels a buffer keeps from one evaluation to the next: a text nested deeper gives its stack back.
constexpr size_t kLevelsKept = size_t{1} << 12;

// Working text, word lists, bracket table and levels kept from one evaluation to the next, so that
// the code that flows run every frame allocates nothing once they have grown. The flat texts of the
// levels under way follow each other in `text`, the innermost last. One per evaluation in progress:
// an assignment may run flows that evaluate code of their own. A deque keeps the ones in use in
// place while it grows.
struct cEvalBuffers {
  std::string text;
  std::vector<cToken> tokens;
  std::vector<size_t> closes;
  std::vector<size_t> openBrackets;
  std::vector<cGroupLevel> levels;
  std::vector<cRandCall> calls;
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

// A level's step: it read to its end, a group or an argument nested in it begins, or its call of
// "rand" has read all its arguments.
enum class eStep { kEnded, kNested, kCallRead };

// Reads the innermost level on from where it stopped, left to right, until it ends (its value in
// `value`), a group nested in it begins (pushed) or a call of "rand" does (pushed on the calls). A
// "(" that starts a word opens a group and "rand(" a call; after any other name, also after a value
// that replaced a group or call, the brackets stay in the text and their contents are read as words
// of this level.
eStep ReadLevel(const cBracketedText& code, cEvalBuffers& buffers, cCharaBase& chara, int32_t& value) {
  cGroupLevel& level = buffers.levels.back();
  const std::string_view text = code.text;
  const size_t* closes = code.closes.data();
  const size_t end = level.end;
  size_t wordStart = level.wordStart;  // kept here while the level is read, written back when it stops
  for (size_t pos = level.pos; pos < end;) {
    if (text[pos] == ' ') {
      wordStart = ++pos;
      continue;
    }
    if (text[pos] != '(') {
      ++pos;
      continue;
    }
    const size_t close = closes[pos];
    if (close == kNoMatch) {
      ErrorBoxf("\")\"が見つかりません！");
      g_bEvalError = 1;
      value = 0;
      return eStep::kEnded;
    }
    if (pos == wordStart) {
      level.pos = pos;
      level.wordStart = wordStart;
      level.wait = eLevelWait::kGroup;
      buffers.levels.push_back({close, pos + 1, pos + 1, pos + 1, buffers.text.size(), eLevelWait::kNone});
      return eStep::kNested;
    }
    if (text.substr(wordStart, pos - wordStart) == g_EvalFunctions[0]) {
      level.pos = pos;
      level.wordStart = wordStart;
      level.wait = eLevelWait::kCallArgument;
      buffers.calls.push_back({close, pos + 1, {}, 0});
      return eStep::kCallRead;
    }
    ++pos;  // not a group and not a call: the brackets stay for the flat evaluation
  }
  std::string& flats = buffers.text;
  flats.append(text, level.copiedTo, end - level.copiedTo);
  value = EvalFlatText(std::string_view(flats).substr(level.flatStart), buffers.tokens, chara);
  return eStep::kEnded;
}

// Reads the innermost call of "rand" on: its arguments, split at the commas outside nested brackets,
// each evaluated as a level of its own, one after another (empty ones dropped). kNested when the
// next argument begins (pushed), kCallRead when none is left.
eStep ReadCallArguments(const cBracketedText& code, cEvalBuffers& buffers) {
  const cRandCall& call = buffers.calls.back();
  size_t start = call.next;
  for (size_t i = start; i <= call.close; ++i) {
    if (i < call.close && code.text[i] == '(') {
      i = code.closes[i];  // a nested group holds no separating comma
      continue;
    }
    if (i < call.close && code.text[i] != ',') continue;
    if (i > start) {
      buffers.levels.push_back({i, start, start, start, buffers.text.size(), eLevelWait::kNone});
      return eStep::kNested;
    }
    start = i + 1;
  }
  return eStep::kCallRead;
}

// The waiting level goes on with the value of what was nested in it, which ended at `nestedEnd`:
// the group or the call replaced by its decimal value in the level's flat text.
void Replace(const std::string_view text, cGroupLevel& level, std::string& flats, size_t nestedEnd, int32_t value) {
  flats.append(text, level.copiedTo, level.wordStart - level.copiedTo);
  flats += std::to_string(value);
  level.pos = level.copiedTo = nestedEnd + 1;
  level.wait = eLevelWait::kNone;
}

// The value of the whole code text: its groups and calls, innermost first and left to right, each
// replaced by its value, then the flat text. The levels the text nests are kept on the heap, not in
// calls, so that a text nests as deep as it likes; each level's flat text holds its own part alone,
// so that the memory stays in proportion to the text. A nested level that fails goes on as 0 in the
// level around it; a call of "rand" without exactly two arguments fails the level it is in.
int32_t EvalGroups(const cBracketedText& code, cEvalBuffers& buffers, cCharaBase& chara) {
  std::string& flats = buffers.text;
  std::vector<cGroupLevel>& levels = buffers.levels;
  std::vector<cRandCall>& calls = buffers.calls;
  flats.clear();
  levels.clear();
  calls.clear();
  levels.push_back({code.text.size(), 0, 0, 0, 0, eLevelWait::kNone});
  int32_t value = 0;
  eStep step = ReadLevel(code, buffers, chara, value);
  for (;;) {
    if (step == eStep::kNested) {
      step = ReadLevel(code, buffers, chara, value);
      continue;
    }
    if (step == eStep::kCallRead) {
      // Either the next argument begins, or all were read and the call has its value or fails.
      if (ReadCallArguments(code, buffers) == eStep::kNested) {
        step = eStep::kNested;
        continue;
      }
      const cRandCall call = calls.back();
      calls.pop_back();
      if (call.nArgs == 2) {
        Replace(code.text, levels.back(), flats, call.close,
                RandRange(std::min(call.anArgs[0], call.anArgs[1]), std::max(call.anArgs[0], call.anArgs[1])));
        step = ReadLevel(code, buffers, chara, value);
        continue;
      }
      ErrorBoxf("関数 %s の引数が不正です！", g_EvalFunctions[0]);
      g_bEvalError = 1;
      value = 0;
    }
    // The innermost level ended with `value`: the level around it, if any, goes on with it.
    const size_t ended = levels.back().end;
    flats.resize(levels.back().flatStart);
    levels.pop_back();
    if (levels.empty()) break;
    if (levels.back().wait == eLevelWait::kGroup) {
      Replace(code.text, levels.back(), flats, ended, value);
      step = ReadLevel(code, buffers, chara, value);
      continue;
    }
    cRandCall& call = calls.back();
    if (call.nArgs < 2) call.anArgs[call.nArgs] = value;
    ++call.nArgs;
    call.next = ended + 1;
    step = eStep::kCallRead;
  }
  // A text nested thousands deep leaves no stack of that size behind for every later evaluation.
  if (levels.capacity() > kLevelsKept) levels = std::vector<cGroupLevel>();
  if (calls.capacity() > kLevelsKept) calls = std::vector<cRandCall>();
  return value;
}

}  // namespace

int EvalCode(const std::string& code, cCharaBase& chara) { return EvalCodeWith(code, chara, EvalParens); }

int32_t EvalParens(const std::string& text, cCharaBase& chara) {
  // The text ends at its first NUL, as a C string does.
  const std::string_view whole(text.data(), std::min(text.size(), text.find('\0')));
  cEvalBuffersLease buffers;
  std::vector<size_t>& closes = (*buffers).closes;
  MatchBrackets(whole, closes, (*buffers).openBrackets);
  return EvalGroups({whole, closes}, *buffers, chara);
}

int32_t EvalFlat(const std::string& text, cCharaBase& chara) {
  cEvalBuffersLease buffers;
  return EvalFlatText(text, (*buffers).tokens, chara);
}
