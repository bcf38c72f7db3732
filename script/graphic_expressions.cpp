/*
 * Evaluates the graphic script's integer arithmetic over the @0-@31 variables, which it reads and
 * writes only through vars_. EvalExpr folds operands strictly left to right with ApplyArithmetic.
 * AssignVariable evaluates the right side of "@n = ..." into a variable. Compare reduces an IF or
 * WHILE condition to 1, 0 or -1. Failures leave a message in error_text and give -1.
 */
#include "script/graphic_expressions.h"

#include "base/number_rule.h"
#include "base/sjtext.h"
#include "script/blocks.h"
#include "script/expressions.h"
#include "script/token_scan.h"

namespace vorane {
namespace {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

const std::string& MsgNotNumberDot() {
  return SJ("数字、または演算子ではありません.");
}

}  // namespace

std::optional<int32_t> GraphicExpressions::Variable(int32_t n) const {
  if (!vars_) return std::nullopt;
  return (*vars_)[static_cast<size_t>(n)];
}

bool GraphicExpressions::OperandValue(const std::string& token, std::optional<int32_t>* value) {
  if (token[0] == '@') {
    int32_t n = FieldAsNumber(std::string_view(token).substr(1), 1);
    // Only @0 to @31 exist; any other index stops the expression.
    if (n < 0 || n > 31) {
      error_text = SJ("添え字の範囲が定義より大きくなっています.");
      return false;
    }
    *value = Variable(n);
    return true;
  }
  *value = FieldAsNumber(token, 0);
  return true;
}

int GraphicExpressions::EvalExpr(std::string_view text, size_t& pos,
                                 std::optional<int32_t>* value) {
  std::string tok = ScanTokens(
      text, pos, [](char c, size_t n) { return IsDigit(c) || c == '@' || (c == '-' && n == 0); });
  if (tok.empty()) return Fail(MsgNotNumberDot());
  std::optional<int32_t> acc;
  if (!OperandValue(tok, &acc)) return -1;
  // There is no precedence: 2+3*4 becomes (2+3)*4 = 20, because each operator applies to the
  // running result.
  while (pos < text.size()) {
    std::string op = ScanTokens(
        text, pos, [](char c, size_t) { return c == '*' || c == '+' || c == '-' || c == '/'; });
    if (op.empty()) return Fail(SJ("演算子を「 *, +, -, / 」のいずれかにして下さい."));
    tok = ScanTokens(text, pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
    if (tok.empty()) return Fail(MsgNotNumberDot());
    std::optional<int32_t> v;
    if (!OperandValue(tok, &v)) return -1;
    if (!ApplyArithmetic(acc, v, op[0], &acc, &error_text)) return -1;
  }
  *value = acc;
  return 1;
}

int GraphicExpressions::EvalExpr(std::string_view text, size_t& pos, int32_t* value) {
  std::optional<int32_t> v;
  if (EvalExpr(text, pos, &v) < 0) return -1;
  *value = v.value_or(0);
  return 1;
}

int GraphicExpressions::AssignVariable(std::string_view line) {
  size_t pos = 0;
  std::string left = ScanTokens(line, pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
  if (left.empty()) return Fail(SJ("数字、または演算子ではありません"));
  if (left[0] != '@') return Fail(SJ("左辺の文字は演算書式( ＃ )にしてください."));
  int32_t n = FieldAsNumber(std::string_view(left).substr(1), 1);
  if (n < 0 || n > 31) return Fail(SJ("添え字の範囲が定義外です."));
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t eq = pos;
  while (pos < line.size() && line[pos] == '=') ++pos;
  if (pos == eq) return Fail(SJ("= がありません."));
  std::optional<int32_t> v;
  if (EvalExpr(line, pos, &v) < 0) return -1;
  // The result is written only when there are variables; without them the text is only validated.
  if (vars_) (*vars_)[static_cast<size_t>(n)] = *v;
  return 1;
}

int GraphicExpressions::Compare(std::string_view left, std::string_view op,
                                std::string_view right) {
  if (left.empty() || left[0] != '@') return Fail(SJ("左辺値はフラグ No で指定してください."));
  int32_t l = FieldAsNumber(left.substr(1), 0);
  if (l < 0 || l > 31) return Fail(SJ("添え字が範囲外です."));
  std::optional<int32_t> rv;
  if (!right.empty() && right[0] == '@') {
    int32_t r = FieldAsNumber(right.substr(1), 0);
    if (r < 0 || r > 31) return Fail(SJ("添え字が範囲外です."));
    rv = Variable(r);
  } else {
    rv = FieldAsNumber(right, 0);
  }
  const std::optional<int32_t> lv = Variable(l);
  // An unknown side compares as 0.
  int res = CompareNumbers(op, lv.value_or(0), rv.value_or(0));
  if (res < 0) return Fail(SJ("判定文字列が ＞＜＝ のどれでもありません."));
  return res;
}

}  // namespace vorane
