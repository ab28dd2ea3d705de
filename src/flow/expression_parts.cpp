/*
 * Turns the words of a flat code text into tokens and applies one operator at a time to them, as
 * the building blocks of an evaluator that is passed to EvalCodeWith. ReadFlatWords splits the
 * text on spaces and dots, and ReadWord classifies each word as an operator, number, variable,
 * flow variable, character field or play field. A token tied to memory carries a pointer, a width
 * and a clamp range, so ApplyOperator can write an assignment back and AfterAssignment can run its
 * side effects. Every failure sets the shared g_bEvalError flag. EvalCodeWith frames one whole
 * evaluation: it clears that flag, publishes the text for the division error box, and shows hp and
 * sp gauge changes afterwards.
 */
#include "flow/expression_parts.h"

#include <algorithm>
#include <climits>

#include "core/containers.h"
#include "core/log.h"
#include "core/numbers.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "flow/play_values.h"
#include "flow/status_op.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/living_tally.h"
#include "objects/play_objects.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"
#include "objects/status_values.h"

namespace {

// Operator indexes, as ReadWord stores them in a token's nField and ApplyOperator switches on
// them.
enum : int32_t { kOpAssign = 0, kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod };
// Object prefixes in the order IndexIn finds them in g_EvalObjects; kObjMy is also the value used
// when a word has no prefix.
enum : int { kObjMy = 0, kObjTg, kObjTg1, kObjTg2, kObjTg3, kObjTg4, kObjPl, kObjSys };
// Character field indexes in g_EvalCharaFields order: the eight variables take 0 to 7, so kFieldHp
// is 8, kFieldXRel is 13 and kFieldScore is 27.
enum : int32_t {
  kFieldV1 = 0,
  kFieldV8 = 7,
  kFieldHp,
  kFieldSp,
  kFieldMaxHp,
  kFieldMaxSp,
  kFieldCharaId,
  kFieldXRel,
  kFieldXAbs,
  kFieldXScr,
  kFieldYRel,
  kFieldYAbs,
  kFieldYScr,
  kFieldLayer,
  kFieldBadge,
  kFieldSight,
  kFieldPower,
  kFieldImpact,
  kFieldDefence,
  kFieldImpactResist,
  kFieldStopEase,
  kFieldScore,
};
enum : int32_t { kPlayTime = 0, kPlayScrollX, kPlayScrollY, kPlayScore, kPlayLife };

// The whole code text of the running evaluation, shown by the division message.
const std::string* g_lpCodeText = nullptr;

// Whether a word (which holds no NUL) is the name; most words differ from most names in their first
// character, which decides at once.
bool IsName(const std::string& word, const char* name) {
  // When the name is shorter, name[i] reaches its terminating NUL, which can never equal a
  // character of the word, so the loop returns false before reading past the name.
  size_t i = 0;
  for (; i < word.size(); ++i)
    if (name[i] != word[i]) return false;
  return name[i] == '\0';
}

template <size_t N>
int IndexIn(const char* const (&table)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (IsName(word, table[i])) return static_cast<int>(i);
  return -1;
}

// The integer of a word's leading digits after optional white space and sign; 0 without digits,
// the int32 limit when it does not fit.
int32_t LeadingInt(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  // Digits stop accumulating once the value passes INT32_MAX + 1, which keeps the int64 away from
  // overflow. For example, "3000000000" stops at ten digits and clamps to INT32_MAX, while
  // "-2147483648" gives exactly INT32_MIN.
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    value = value * 10 + (*s - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t ReadTarget(const void* p, int width) {
  if (width == 1) return *static_cast<const int8_t*>(p);
  if (width == 2) return *static_cast<const int16_t*>(p);
  return *static_cast<const int32_t*>(p);
}

// The writes truncate, but each range set in CharaFieldToken fits its width: width-1 fields stay
// within -20 to 99 and width-2 fields within 0 to 200, so a clamped value survives the cast.
void WriteTarget(void* p, int width, int32_t v) {
  if (width == 1)
    *static_cast<int8_t*>(p) = static_cast<int8_t>(v);
  else if (width == 2)
    *static_cast<int16_t*>(p) = static_cast<int16_t>(v);
  else
    *static_cast<int32_t*>(p) = v;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

bool IsPositionField(const cToken& t) {
  return t.nKind == kTokenCharaField && t.nField >= kFieldXRel && t.nField <= kFieldYScr;
}

// nValue is read once, when the token is made, so later writes through the target do not change
// this token's value.
cToken MemoryToken(int32_t kind, void* target, int width, int32_t min, int32_t max) {
  cToken t;
  t.nKind = kind;
  t.lpTarget = target;
  t.nWidth = width;
  t.nMin = min;
  t.nMax = max;
  t.nValue = ReadTarget(target, width);
  return t;
}

// A number has no lpTarget, so ApplyOperator refuses it as an assignment target.
cToken NumberToken(int32_t value) {
  cToken t;
  t.nValue = value;
  t.nMin = -kFlowValueMax;
  t.nMax = kFlowValueMax;
  return t;
}

// What reading a word came to.
enum class eWord {
  kToken,    // a token to add
  kFail,     // the evaluation fails (error flag set)
  kEndZero,  // the evaluation ends with 0 without an error (a position with no character)
};

eWord VariableToken(cToken& out, const std::string& word) {
  std::vector<int32_t>* vars = nullptr;
  if (word[0] == 'C') vars = &g_SaveData.m_anCommonVars;
  if (word[0] == 'S' && g_lpSceneStage) vars = &g_lpSceneStage->m_anStageVars;
  // The index is parsed from the word after its first character, so "C12" reads slot 12. When no
  // list matched, count is 0 and every index fails.
  const int32_t n = LeadingInt(word.c_str() + 1);
  const size_t count = vars ? vars->size() : 0;
  if (n < 0 || static_cast<size_t>(n) >= count) {
    FailOutOfRange(n, count, sizeof(int32_t));
    return eWord::kFail;
  }
  out = MemoryToken(kTokenVariable, &(*vars)[static_cast<size_t>(n)], 4, -kFlowValueMax, kFlowValueMax);
  return eWord::kToken;
}

eWord CharaFieldToken(cToken& out, int field, cCharaBase* object, cCharaBase& chara) {
  const bool position = field >= kFieldXRel && field <= kFieldYScr;
  if (!object) {
    // "sys" names no character: a position reads as a failed getter, the other fields fail.
    if (position) return eWord::kEndZero;
    g_bEvalError = 1;
    return eWord::kFail;
  }
  cCharaType& type = object->m_Type;
  // Fields 0 to 7 map to m_anVars[1] to m_anVars[8], so slot 0 is never reached here, and the list
  // needs at least n + 1 entries.
  if (field <= kFieldV8) {
    const size_t n = static_cast<size_t>(field - kFieldV1 + 1);
    if (n >= object->m_anVars.size()) {
      FailOutOfRange(static_cast<int32_t>(n), object->m_anVars.size(), sizeof(int32_t));
      return eWord::kFail;
    }
    out = MemoryToken(kTokenCharaField, &object->m_anVars[n], 4, -kFlowValueMax, kFlowValueMax);
  } else if (position) {
    // Each axis has three fields in Rel, Abs, Scr order, so for kFieldYAbs the system is (17 - 13)
    // % 3 = 1.
    const int system = (field - kFieldXRel) % 3;
    int32_t value = 0;
    const bool read =
        field <= kFieldXScr ? GetCharaX(value, object, system, &chara) : GetCharaY(value, object, system, 0, &chara);
    if (!read) return eWord::kEndZero;
    // A position token has no lpTarget. An assignment to it still passes through IsPositionField,
    // and AfterAssignment applies it through SetCharaX or SetCharaY.
    out = cToken{};
    out.nKind = kTokenCharaField;
    out.nValue = value;
    out.nWidth = 4;
    out.nMin = -kFlowCoordMax;
    out.nMax = kFlowCoordMax;
  } else {
    switch (field) {
      // hp is clamped to the character's current max hp, which AfterAssignment also enforces when
      // max hp changes.
      case kFieldHp: out = MemoryToken(kTokenCharaField, &object->m_nHp, 4, 0, type.m_nMaxHp); break;
      case kFieldSp: out = MemoryToken(kTokenCharaField, &object->m_nSp, 4, 0, type.m_nMaxSp); break;
      case kFieldMaxHp: out = MemoryToken(kTokenCharaField, &type.m_nMaxHp, 4, 1, kFlowValueMax); break;
      case kFieldMaxSp: out = MemoryToken(kTokenCharaField, &type.m_nMaxSp, 4, 1, kFlowValueMax); break;
      case kFieldCharaId: out = MemoryToken(kTokenCharaField, &type.m_nCharaId, 1, 0, 99); break;
      case kFieldLayer: out = MemoryToken(kTokenCharaField, &type.m_nLayer, 1, 0, 7); break;
      case kFieldBadge: out = MemoryToken(kTokenCharaField, &type.m_nBadge, 2, 0, 119); break;
      case kFieldSight: out = MemoryToken(kTokenCharaField, &type.m_nViewRange, 1, 0, 40); break;
      case kFieldPower:
        out = MemoryToken(kTokenCharaField, &type.m_nBodyPower, 4, -kFlowValueMax, kFlowValueMax);
        break;
      case kFieldImpact: out = MemoryToken(kTokenCharaField, &type.m_nBodyImpact, 1, -20, 20); break;
      case kFieldDefence: out = MemoryToken(kTokenCharaField, &type.m_nDefence, 4, 0, kFlowValueMax); break;
      case kFieldImpactResist: out = MemoryToken(kTokenCharaField, &type.m_nImpactResist, 1, 0, 20); break;
      case kFieldStopEase: out = MemoryToken(kTokenCharaField, &type.m_nStopEase, 2, 0, 200); break;
      // kFieldScore is the only field left to reach the default.
      default: out = MemoryToken(kTokenCharaField, &type.m_nScore, 4, -kFlowValueMax, kFlowValueMax); break;
    }
  }
  // lpObject lets AfterAssignment find the character that an assignment changed.
  out.nField = field;
  out.lpObject = object;
  return eWord::kToken;
}

eWord PlayFieldToken(cToken& out, int field) {
  switch (field) {
    case kPlayTime:
      if (!g_lpSceneStage) {
        g_bEvalError = 1;
        return eWord::kFail;
      }
      out = MemoryToken(kTokenPlayField, &g_lpSceneStage->m_nTimer, 4, 0, kStageTimerMax);
      break;
    case kPlayScrollX:
    case kPlayScrollY:
      // AutoScrollSpeed gives 0 for X and 1 for Y here; the token points at the speed it returns,
      // and ApplyAutoScrollSpeed applies a write.
      out = MemoryToken(kTokenPlayField, &AutoScrollSpeed(field - kPlayScrollX), 4, -kAutoScrollSpeedMax,
                        kAutoScrollSpeedMax);
      break;
    case kPlayScore: out = MemoryToken(kTokenPlayField, &g_SaveData.m_nScore, 4, 0, kFlowValueMax); break;
    default: {
      // Unlimited lives stay unlimited: an assignment can only write 999999 back.
      const bool unlimited = g_SaveData.m_nLives == kUnlimitedLives;
      out = MemoryToken(kTokenPlayField, &g_SaveData.m_nLives, 4, unlimited ? kUnlimitedLives : 0,
                        unlimited ? kUnlimitedLives : 99);
      // The value reads through LivesAsRead, while a write still goes to m_nLives.
      out.nValue = LivesAsRead();
      break;
    }
  }
  out.nField = field;
  return eWord::kToken;
}

// Classifies a completed word read with an object prefix (kObjMy when there was none).
eWord ReadWord(cToken& out, const std::string& word, int object, cCharaBase& chara) {
  // Operators are matched before the prefix is resolved, so an operator word ignores any prefix.
  const int op = IndexIn(g_EvalOperators, word);
  if (op >= 0) {
    out = cToken{};
    out.nKind = kTokenOperator;
    out.nField = op;
    return eWord::kToken;
  }
  // The target is resolved before the word is classified: a prefix naming an empty target slot
  // fails even when the word is a plain number.
  cCharaBase* target = nullptr;
  switch (object) {
    case kObjMy: target = &chara; break;
    case kObjPl: target = &VecAt(g_HeroList, 0); break;
    case kObjSys: break;
    default:
      // tg and tg1 both take slot 0; tg2 to tg4 take slots 1 to 3.
      target = VecAt(chara.m_apTargets, object == kObjTg ? 0 : object - kObjTg1);
      if (!target) {
        g_bEvalError = 1;  // an empty target slot fails without a message
        return eWord::kFail;
      }
      break;
  }
  // No name starts with a digit: such a word, the most common one, is a number.
  if (word[0] >= '0' && word[0] <= '9') {
    out = NumberToken(LeadingInt(word.c_str()));
    return eWord::kToken;
  }
  // Variable prefixes are compared by their first character only.
  if (word[0] == g_EvalVarPrefixes[0][0] || word[0] == g_EvalVarPrefixes[1][0]) return VariableToken(out, word);
  const int flowVar = IndexIn(g_EvalFlowVars, word);
  if (flowVar >= 0) {
    int32_t* pair = g_lpSceneStage ? g_lpSceneStage->m_lpFlowVars : nullptr;
    if (!pair) {
      g_bEvalError = 1;  // no flow or item runs: nothing to read or write
      return eWord::kFail;
    }
    // Flow variable names alternate between the two slots of the stage's pair, so name index 3
    // uses pair[1].
    out = MemoryToken(kTokenFlowVar, &pair[flowVar % 2], 4, -kFlowValueMax, kFlowValueMax);
    out.nField = flowVar;
    return eWord::kToken;
  }
  const int field = IndexIn(g_EvalCharaFields, word);
  if (field >= 0) return CharaFieldToken(out, field, target, chara);
  const int playField = IndexIn(g_EvalPlayFields, word);
  if (playField >= 0) return PlayFieldToken(out, playField);
  // An unknown word becomes the number of its leading digits, which is 0 for a word such as "abc".
  out = NumberToken(LeadingInt(word.c_str()));
  return eWord::kToken;
}

// What an assignment does besides writing its target.
void AfterAssignment(const cToken& left, int32_t value, cCharaBase& chara) {
  if (left.nKind == kTokenPlayField) {
    if (left.nField == kPlayScrollX || left.nField == kPlayScrollY) ApplyAutoScrollSpeed(left.nField - kPlayScrollX);
    return;
  }
  if (left.nKind != kTokenCharaField) return;
  cCharaBase& object = *left.lpObject;
  switch (left.nField) {
    case kFieldHp:
      RecountLiving(object);
      // Only another character's fall to hp below 1 sets the stage's defeat check; the running
      // character is excluded.
      if (&object != &chara && object.m_nHp < 1 && g_lpSceneStage) g_lpSceneStage->m_bDefeatCheck = 1;
      break;
    case kFieldMaxHp:
      // A lowered max hp pulls the current hp into range. For example, hp 80 with a new max of 50
      // becomes 50.
      object.m_nHp = Clamp(object.m_nHp, 0, object.m_Type.m_nMaxHp);
      RecountLiving(object);
      break;
    case kFieldMaxSp: object.m_nSp = Clamp(object.m_nSp, 0, object.m_Type.m_nMaxSp); break;
    case kFieldXRel:
    case kFieldXAbs:
    case kFieldXScr: SetCharaX(value, object, left.nField - kFieldXRel); break;
    case kFieldYRel:
    case kFieldYAbs:
    case kFieldYScr: SetCharaY(value, object, left.nField - kFieldYRel, g_SystemData.m_bLegacy896 ? 0 : 2); break;
    case kFieldSight:
      // Only heroes keep a view range in dots and a view mask, so both are rebuilt from the type's
      // half-block value.
      if (cHero* hero = dynamic_cast<cHero*>(&object)) {
        hero->m_nViewRange = HalfBlocksToDots(hero->m_Type.m_nViewRange);
        BuildViewMask(*hero);
      }
      break;
    default: break;
  }
}

}  // namespace

// Returns 0 so that a caller can hand it back directly as the failed value.
int32_t FailOutOfRange(int32_t index, size_t count, size_t elementSize) {
  LogRangeError('V', index, static_cast<int32_t>(count), static_cast<int32_t>(elementSize));
  g_bEvalError = 1;
  return 0;
}

cToken ResultToken(int32_t value) { return NumberToken(value); }

bool ApplyOperator(int32_t& result, const cToken& left, int op, const cToken& right, cCharaBase& chara) {
  // The arithmetic runs on unsigned copies, so add, sub and mul wrap modulo 2^32 instead of
  // overflowing a signed int: INT32_MAX + 1 gives INT32_MIN.
  const uint32_t a = static_cast<uint32_t>(left.nValue);
  const uint32_t b = static_cast<uint32_t>(right.nValue);
  switch (op) {
    case kOpAdd: result = static_cast<int32_t>(a + b); return true;
    case kOpSub: result = static_cast<int32_t>(a - b); return true;
    case kOpMul: result = static_cast<int32_t>(a * b); return true;
    case kOpDiv:
    case kOpMod:
      if (right.nValue == 0) {
        ErrorBoxf("0除算が行われました！(%s)", g_lpCodeText ? g_lpCodeText->c_str() : "");
        g_bEvalError = 1;
        return false;
      }
      // INT32_MIN / -1 wraps to INT32_MIN and leaves no remainder (the division itself would trap).
      if (right.nValue == -1)
        result = op == kOpDiv ? static_cast<int32_t>(0u - a) : 0;
      else
        result = op == kOpDiv ? left.nValue / right.nValue : left.nValue % right.nValue;
      return true;
    // kOpAssign and any other index land here, as an assignment into the left token.
    default: {
      if (!left.lpTarget && !IsPositionField(left)) {
        ErrorBoxf("代入先が不正です！");
        g_bEvalError = 1;
        return false;
      }
      // The result is the clamped value, and it is what the expression yields. For example,
      // writing 80 to hp with max hp 50 stores and returns 50.
      result = Clamp(right.nValue, left.nMin, left.nMax);
      if (left.lpTarget) WriteTarget(left.lpTarget, left.nWidth, result);
      AfterAssignment(left, result, chara);
      return true;
    }
  }
}

bool ReadFlatWords(std::string_view text, cCharaBase& chara, std::vector<cToken>& tokens) {
  std::string word;
  int object = kObjMy;
  int wordsSincePrefix = 0;
  // find returns npos when there is no NUL, so min keeps the whole text.
  const size_t end = std::min(text.size(), text.find('\0'));
  // The loop runs one step past the end with a synthetic NUL, so the last word is flushed like any
  // other.
  for (size_t i = 0; i <= end; ++i) {
    const char c = i < end ? text[i] : '\0';
    if (c == ' ' || c == '\0') {
      if (word.empty()) continue;
      cToken token;
      if (ReadWord(token, word, object, chara) != eWord::kToken) return false;
      tokens.push_back(token);
      ++wordsSincePrefix;
      word.clear();
      // A prefix applies to a single word; the next word starts again without one.
      object = kObjMy;
    } else if (c == '.') {
      const int prefix = IndexIn(g_EvalObjects, word);
      if (prefix >= 0) {
        object = prefix;
      } else if (wordsSincePrefix == 0) {
        ErrorBoxf("オブジェクト \"%s.\" が認識できません！", word.c_str());
        g_bEvalError = 1;
        return false;
      }
      word.clear();
      wordsSincePrefix = 0;
    } else {
      word += c;
    }
  }
  return true;
}

int EvalCodeWith(const std::string& code, cCharaBase& chara, int32_t (*evalParens)(const std::string&, cCharaBase&)) {
  // The flag is shared with every part called below, so each evaluation starts clean.
  g_bEvalError = 0;
  const int32_t hp = chara.m_nHp;
  const int32_t sp = chara.m_nSp;
  const int32_t maxHp = chara.m_Type.m_nMaxHp;
  const int32_t maxSp = chara.m_Type.m_nMaxSp;
  // The previous text is restored afterwards, so a nested evaluation leaves the outer text in
  // place for its division message.
  const std::string* previousCode = g_lpCodeText;
  g_lpCodeText = &code;
  evalParens(code, chara);
  g_lpCodeText = previousCode;
  // A failed evaluation shows no gauge change, even when it wrote hp or sp before failing.
  if (g_bEvalError) return 0;
  // A gauge change shows only when the max stayed the same. The difference is taken in unsigned
  // arithmetic to avoid overflow, so hp going from 30 to 12 shows -18.
  if (chara.m_nHp != hp && chara.m_Type.m_nMaxHp == maxHp)
    chara.ShowHpChange(static_cast<int32_t>(static_cast<uint32_t>(chara.m_nHp) - static_cast<uint32_t>(hp)));
  if (chara.m_nSp != sp && chara.m_Type.m_nMaxSp == maxSp)
    chara.ShowSpChange(static_cast<int32_t>(static_cast<uint32_t>(chara.m_nSp) - static_cast<uint32_t>(sp)));
  return 1;
}
