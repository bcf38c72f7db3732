/*
 * Parses and evaluates flow-script right sides on raw text. Number expressions run left to right
 * through ApplyArithmetic, while string and message right sides are pieces joined by "+". Without
 * a FlagStore every flag value is unknown (nullopt) and nothing is written, yet indices, operators
 * and division by a literal 0 are still checked. Assign reads the flag on the left and the "=",
 * picks an evaluator by the flag's sigil, and writes only after that evaluator succeeds.
 */
#include "script/expressions.h"

#include "base/sjtext.h"
#include "script/script_text.h"
#include "script/token_scan.h"

namespace vorane {
namespace {

inline bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}
// Only sigils and digits make up an operand, so a letter ends the operand and then fails as an
// operator.
inline bool IsOperandChar(char c) {
  return c == '$' || c == '%' || c == '&' || (c >= '0' && c <= '9');
}
inline bool IsOperatorChar(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/';
}

// A piece of a string or message right side: the bytes up to the next "+" or the
// end, without spaces and tabs ("+", space and tab are never trail bytes).
std::string ScanPiece(std::string_view t, size_t& pos) {
  std::string piece;
  while (pos < t.size() && t[pos] != '+') {
    if (!IsSpaceOrTab(t[pos])) piece.push_back(t[pos]);
    ++pos;
  }
  return piece;
}

const std::string& MsgNotNumber() {
  return SJ("数字、または演算子ではありません");
}
const std::string& MsgNotNumberDot() {
  return SJ("数字、または演算子ではありません.");
}
const std::string& MsgRightRange() {
  return SJ("添え字の範囲が定義より大きくなっています.");
}
const std::string& MsgNoPiece() {
  return SJ("代入文字がありません.");
}

}  // namespace

std::string Expressions::ScanFirstOperand(std::string_view t, size_t& pos) {
  // A '-' is taken only when nothing has been collected yet, so in "&1 = -3 - 2" the first operand
  // is "-3", the second '-' is the operator, and the result is -5.
  return ScanTokens(t, pos, [](char c, size_t collected) {
    return IsOperandChar(c) || (c == '-' && collected == 0);
  });
}

std::string Expressions::ScanOperand(std::string_view t, size_t& pos) {
  return ScanTokens(t, pos, [](char c, size_t) { return IsOperandChar(c); });
}

std::string Expressions::ScanOperator(std::string_view t, size_t& pos) {
  return ScanTokens(t, pos, [](char c, size_t) { return IsOperatorChar(c); });
}

std::string Expressions::ScanEquals(std::string_view t, size_t& pos) {
  // Only blanks before the "=" run are passed over: "$1 = " followed by a blank
  // must leave the position on that blank (an empty piece, refused), while
  // "$1 =" at the end of the line assigns the empty string.
  while (pos < t.size() && IsSpaceOrTab(t[pos])) ++pos;
  size_t start = pos;
  while (pos < t.size() && t[pos] == '=') ++pos;
  return std::string(t.substr(start, pos - start));
}

std::string Expressions::ToFullWidthDigits(int64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  // Every character becomes two bytes, so twice the decimal length is exactly enough.
  out.reserve(digits.size() * 2);
  for (char c : digits) {
    if (c == '-') {
      out += "\x81\x7C";  // －
    } else {
      out.push_back('\x82');
      // Each digit becomes 0x82 followed by 0x4F plus the digit value; for example, 7 becomes 0x82
      // 0x56.
      out.push_back(static_cast<char>(0x4F + (c - '0')));
    }
  }
  return out;
}

bool ApplyArithmetic(std::optional<int32_t> left, std::optional<int32_t> right, char op,
                     std::optional<int32_t>* result, std::string* error) {
  if (op != '*' && op != '+' && op != '-' && op != '/') {
    *error = SJ("演算子が違います.");
    return false;
  }
  // An unknown right side never equals 0, so only a known zero divisor is refused, even when the
  // left side is unknown.
  if (op == '/' && right == 0) {
    *error = SJ("0 で割ることはできません.");
    return false;
  }
  if (!left || !right) {
    *result = std::nullopt;
    return true;
  }
  const int64_t l = *left, r = *right;
  // The operation runs in 64 bits, so an int32 product cannot overflow here. INT32_MIN / -1 gives
  // 2^31, which the range check refuses.
  const int64_t v = op == '*' ? l * r : op == '+' ? l + r : op == '-' ? l - r : l / r;
  if (v < INT32_MIN || v > INT32_MAX) {
    *error = SJ("計算結果が範囲を越えています.");
    return false;
  }
  *result = static_cast<int32_t>(v);
  return true;
}

bool Expressions::ApplyOperator(int32_t left, int32_t right, char op, int32_t* result) {
  std::optional<int32_t> r;
  if (!ApplyArithmetic(left, right, op, &r, &error_text)) return false;
  *result = *r;
  return true;
}

bool Expressions::OperandValue(const std::string& token, std::optional<int32_t>* value) {
  char kind = token[0];
  if (kind == '%' || kind == '&' || kind == '$') {
    // Flag indices are checked against the store's ranges even when no flags are held.
    int32_t index = FieldAsNumber(std::string_view(token).substr(1), 1);
    if (!FlagStore::IsValidIndex(kind, index)) {
      error_text = MsgRightRange();
      return false;
    }
    size_t i = static_cast<size_t>(index);
    if (!flags_)
      *value = std::nullopt;
    else if (kind == '%')
      *value = flags_->MessageSet(index) ? 1 : 0;
    else if (kind == '&')
      *value = flags_->num[i];
    else
      *value = FieldAsNumber(flags_->str[i], 0);
    return true;
  }
  *value = FieldAsNumber(token, 0);
  return true;
}

// There is no precedence, so "2 + 3 * 4" evaluates as (2 + 3) * 4 = 20.
int Expressions::EvalNumber(std::string_view text, size_t& pos, std::optional<int32_t>* value) {
  std::string token = ScanFirstOperand(text, pos);
  if (token.empty()) return Fail(MsgNotNumber());
  std::optional<int32_t> acc;
  if (!OperandValue(token, &acc)) return -1;
  while (pos < text.size()) {
    std::string op = ScanOperator(text, pos);
    if (op.empty()) return Fail(SJ("演算子を「 *, +, -, / 」のいずれかにして下さい."));
    token = ScanOperand(text, pos);
    if (token.empty()) return Fail(MsgNotNumberDot());
    std::optional<int32_t> v;
    if (!OperandValue(token, &v)) return -1;
    if (!ApplyArithmetic(acc, v, op[0], &acc, &error_text)) return -1;
  }
  *value = acc;
  return 1;
}

int Expressions::EvalNumber(std::string_view text, size_t& pos, int32_t* value) {
  std::optional<int32_t> v;
  if (EvalNumber(text, pos, &v) < 0) return -1;
  *value = v.value_or(0);
  return 1;
}

int Expressions::EvalString(std::string_view text, size_t& pos, std::string* value) {
  std::string result;
  if (pos >= text.size()) {
    *value = result;
    return 1;
  }
  for (;;) {
    std::string piece = ScanPiece(text, pos);
    if (piece.empty()) return Fail(MsgNoPiece());
    char kind = piece[0];
    if (kind == '$' || kind == '%' || kind == '&') {
      int32_t index = FieldAsNumber(std::string_view(piece).substr(1), 1);
      if (!FlagStore::IsValidIndex(kind, index)) return Fail(MsgRightRange());
      size_t i = static_cast<size_t>(index);
      // Without flags (a check) the value is unknown and the text unused.
      if (flags_ && kind == '$')
        result += flags_->str[i];
      else if (flags_ && kind == '%')
        result += flags_->MessageSet(index) ? "\x82\x50" : "\x82\x4F";
      else if (flags_)
        result += ToFullWidthDigits(flags_->num[i]);
    } else {
      // Literal pieces are copied with their spaces and tabs removed.
      result += piece;
    }
    // A trailing "+" is accepted because the loop ends at the end of the text, but "a++b" fails on
    // its empty middle piece.
    if (pos < text.size() && text[pos] == '+') ++pos;
    if (pos >= text.size()) break;
  }
  *value = std::move(result);
  return 1;
}

// Pieces combine by OR, so "%40 = %12 + %13" is set when either flag is set. A literal piece must
// be 0 or 1, and without flags a message flag reads as clear.
int Expressions::EvalMessage(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  bool any = false;
  for (;;) {
    std::string piece = ScanPiece(text, pos);
    if (piece.empty()) return Fail(MsgNoPiece());
    int32_t index = FieldAsNumber(std::string_view(piece).substr(1), 0);
    if (!FlagStore::IsValidIndex(piece[0], index)) return Fail(MsgRightRange());
    bool set;
    if (piece[0] == '%') {
      set = flags_ && flags_->MessageSet(index);
    } else {
      int32_t v = FieldAsNumber(piece, -1);
      if (v == 1)
        set = true;
      else if (v == 0)
        set = false;
      else
        return Fail(SJ("メッセージフラグへの代入は『％,0,1』を使用してください."));
    }
    any = any || set;
    if (pos < text.size() && text[pos] == '+') ++pos;
    if (pos >= text.size()) return any ? 1 : 0;
  }
}

int Expressions::Assign(std::string_view line) {
  size_t pos = 0;
  std::string left = ScanOperand(line, pos);
  if (left.empty()) return Fail(MsgNotNumber());
  char kind = left[0];
  if (kind != '$' && kind != '%' && kind != '&')
    return Fail(SJ("左辺の文字はフラグ書式( ＄ ％ ＆ )にしてください."));
  int32_t index = FieldAsNumber(std::string_view(left).substr(1), 1);
  if (!FlagStore::IsValidIndex(kind, index)) return Fail(SJ("添え字の範囲が定義外です."));
  // ScanEquals takes a whole run of '=', so "==" is accepted as well.
  if (ScanEquals(line, pos).empty()) return Fail(SJ("= がありません."));
  size_t i = static_cast<size_t>(index);
  if (kind == '%') {
    int r = EvalMessage(line, pos);
    if (r < 0) return -1;
    if (flags_) flags_->msg[i] = r == 1 ? 1 : 0;
  } else if (kind == '$') {
    std::string s;
    if (EvalString(line, pos, &s) < 0) return -1;
    if (flags_) flags_->str[i] = std::move(s);
  } else {
    std::optional<int32_t> v;
    if (EvalNumber(line, pos, &v) < 0) return -1;
    // With flags held every operand is known, so v always holds a value on this path.
    if (flags_) flags_->num[i] = *v;
  }
  return 1;
}

}  // namespace vorane
