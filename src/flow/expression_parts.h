#pragma once
// The parts the evaluator of code texts is built from, apart from its scanning: reading the words of
// a flat text into tokens, applying one operator to two tokens, and the frame of a whole code text
// (the error flag, the text the division message shows, the gauge change of the running character).
// The tests run a second, straightforward evaluator over the same parts and compare the two.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/expression.h"

// Runs a code text through an evaluator of groups and flat words (EvalCode passes EvalParens): 1 on
// success, 0 on failure; a changed "hp" or "sp" shows its gauge change.
int EvalCodeWith(const std::string& code, cCharaBase& chara, int32_t (*evalParens)(const std::string&, cCharaBase&));

// Reads the words of a flat text (up to its first NUL) into tokens, after the ones already there.
// False when the evaluation ends here with the value 0: a word failed (error flag set), or a position
// word found no character (error flag not set).
bool ReadFlatWords(std::string_view text, cCharaBase& chara, std::vector<cToken>& tokens);

// Applies operator op (an index of g_EvalOperators) to two operands, writing and clamping an
// assignment's target; false when it failed (error flag set, error box shown).
bool ApplyOperator(int32_t& result, const cToken& left, int op, const cToken& right, cCharaBase& chara);

// The token an operation leaves in the list: a number without a target.
cToken ResultToken(int32_t value);

// A designer's typo the game once stopped on (an index outside its list): the range line goes to the
// report log as the checked accessors write it, and the evaluation fails (error flag set); 0.
int32_t FailOutOfRange(int32_t index, size_t count, size_t elementSize);
