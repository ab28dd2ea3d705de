/*
 * Evaluates a code text by rewriting it. RescanningEvalParens replaces each bracketed group, or
 * each call to the first listed function, with its decimal value, and then scans again from the
 * start of that word. The flat text that remains goes to RescanEvalFlat, which reads it into
 * tokens. RescanReduce then collapses those tokens one operator at a time. Errors set g_bEvalError
 * and return 0.
 */
#include "flow/rescanning_expression.h"

#include <algorithm>
#include <vector>

#include "core/log.h"
#include "core/numbers.h"
#include "data/system_data.h"
#include "flow/expression_parts.h"

namespace {

// The three precedence passes: each finds the first operator of its class from the start of the
// list, replaces it and its operands by the result, and starts again.
int32_t RescanReduce(std::vector<cToken>& tokens, cCharaBase& chara) {
  bool applied = false;
  int32_t last = 0;
  // Passes 0 to 2 follow the operator classes in order. Each replacement restarts the search at
  // index 0, so operators of one class reduce from left to right.
  for (int32_t pass = 0; pass <= 2; ++pass) {
    for (;;) {
      size_t i = 0;
      while (i < tokens.size() &&
             !(tokens[i].nKind == kTokenOperator && g_EvalOperatorClasses[tokens[i].nField] == pass))
        ++i;
      if (i == tokens.size()) break;
      // An operator at either end of the list has no operand. It is reported with index -1 or with
      // the list's size.
      if (i == 0) return FailOutOfRange(-1, tokens.size(), sizeof(cToken));
      if (i + 1 == tokens.size()) return FailOutOfRange(static_cast<int32_t>(i + 1), tokens.size(), sizeof(cToken));
      if (tokens[i - 1].nKind == kTokenOperator || tokens[i + 1].nKind == kTokenOperator) {
        g_bEvalError = 1;
        return 0;
      }
      int32_t result = 0;
      if (!ApplyOperator(result, tokens[i - 1], tokens[i].nField, tokens[i + 1], chara)) return 0;
      applied = true;
      last = result;
      const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(i - 1);
      // In legacy mode only the left operand and the operator are erased, so the right operand
      // stays after the inserted result.
      tokens.erase(first, first + (g_SystemData.m_bLegacy752 ? 2 : 3));
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1), ResultToken(result));
    }
  }
  // If no operator was applied, the result is the last non-operator token. For tokens "3 5" that
  // is 5, and for an empty list it is 0.
  if (applied) return last;
  for (size_t i = tokens.size(); i-- > 0;)
    if (tokens[i].nKind != kTokenOperator) return tokens[i].nValue;
  return 0;
}

int32_t RescanEvalFlat(const std::string& text, cCharaBase& chara) {
  std::vector<cToken> tokens;
  if (!ReadFlatWords(text, chara, tokens)) return 0;
  return RescanReduce(tokens, chara);
}

size_t MatchingParen(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    // Depth counts from the opening bracket, so "(a(b))" with open 0 returns 5.
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

std::vector<std::string> SplitArguments(const std::string& text, size_t open, size_t close) {
  std::vector<std::string> args;
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i <= close; ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    // The bracket at close is not counted. This keeps depth at zero for the last argument, and the
    // check i > start drops empty arguments.
    if (c == ')' && i < close) --depth;
    if ((c == ',' && depth == 0) || i == close) {
      if (i > start) args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return args;
}

}  // namespace

int RescanningEvalCode(const std::string& code, cCharaBase& chara) {
  return EvalCodeWith(code, chara, RescanningEvalParens);
}

// Scans the text from the start of the current word again after every group or call it replaces
// by its decimal value.
int32_t RescanningEvalParens(const std::string& text, cCharaBase& chara) {
  std::string copy(text, 0, text.find('\0'));
  size_t wordStart = 0;
  for (size_t pos = 0; pos < copy.size();) {
    if (copy[pos] == ' ') {
      wordStart = ++pos;
      continue;
    }
    if (copy[pos] != '(') {
      ++pos;
      continue;
    }
    const size_t close = MatchingParen(copy, pos);
    if (close == std::string::npos) {
      ErrorBoxf("\")\"が見つかりません！");
      g_bEvalError = 1;
      return 0;
    }
    int32_t value = 0;
    // A bracket at the start of a word is a plain group. Any other word names a function, and an
    // unknown name leaves the bracket for the flat reading.
    if (pos == wordStart) {
      value = RescanningEvalParens(copy.substr(pos + 1, close - pos - 1), chara);
    } else {
      const std::string name = copy.substr(wordStart, pos - wordStart);
      if (name != g_EvalFunctions[0]) {
        ++pos;
        continue;
      }
      const std::vector<std::string> args = SplitArguments(copy, pos, close);
      std::vector<int32_t> values;
      for (const std::string& arg : args) values.push_back(RescanningEvalParens(arg, chara));
      if (values.size() != 2) {
        ErrorBoxf("関数 %s の引数が不正です！", name.c_str());
        g_bEvalError = 1;
        return 0;
      }
      // The bounds are ordered, so (5, 2) and (2, 5) give the same range.
      value = RandRange(std::min(values[0], values[1]), std::max(values[0], values[1]));
    }
    // The name and its brackets are replaced. Resetting pos rescans the new digits within the same
    // word.
    copy.replace(wordStart, close - wordStart + 1, std::to_string(value));
    pos = wordStart;
  }
  return RescanEvalFlat(copy, chara);
}
