// The straightforward evaluator of code texts: it rewrites the text after every group and every
// call, and scans its word list again from the start after every operation. Its time grows with the
// square of a text's length, which is why the game does not use it; the tests compare the game's
// evaluator with it, as it states the language's rules most plainly.
#pragma once

#include <cstdint>
#include <string>

class cCharaBase;

// EvalCode and EvalParens, computed by rescanning.
int RescanningEvalCode(const std::string& code, cCharaBase& chara);
int32_t RescanningEvalParens(const std::string& text, cCharaBase& chara);
