// Assignment statements of the flow script (&3 = &3 + 1, $2 = $1 + さん,
// %40 = %12 + %13) and the number evaluator that scene scripts use for graphic
// script arguments. Works on the raw line text; positions are 0-based here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/flag_store.h"

namespace vorane {

// One operator of the left-to-right arithmetic ("*", "+", "-", "/") in 32-bit
// signed integers, division truncating toward zero. An unknown operand (a flag
// or variable when a script is checked ahead of play) gives an unknown result,
// but a division by a known 0 fails whatever the left side. False with *error
// set for an unknown operator, a division by zero or a result out of range.
bool ApplyArithmetic(std::optional<int32_t> left, std::optional<int32_t> right, char op,
                     std::optional<int32_t>* result, std::string* error);

class Expressions {
 public:
  // Evaluates with the values of `flags` and assigns into them.
  explicit Expressions(FlagStore& flags) : flags_(&flags) {}
  // Checks without flags, for the game checker: flag values are unknown and
  // nothing is assigned, so only the faults that the text alone decides fail.
  Expressions() = default;

  // 1 on success, -1 on failure with error_text set; no flag changes on failure.
  int Assign(std::string_view line);
  int EvalNumber(std::string_view text, size_t& pos, int32_t* value);
  // As above; the value is unknown (nullopt) when a flag's value took part
  // and no flags are held.
  int EvalNumber(std::string_view text, size_t& pos, std::optional<int32_t>* value);
  int EvalString(std::string_view text, size_t& pos, std::string* value);
  // 1 set, 0 clear, -1 failure.
  int EvalMessage(std::string_view text, size_t& pos);

  // The full-width decimal text of n: "－" for a minus, "０"-"９" for digits.
  static std::string ToFullWidthDigits(int64_t n);

  // Scanners: skip spaces and tabs, collect the characters of the set.
  static std::string ScanFirstOperand(std::string_view t, size_t& pos);
  static std::string ScanOperand(std::string_view t, size_t& pos);
  static std::string ScanOperator(std::string_view t, size_t& pos);
  static std::string ScanEquals(std::string_view t, size_t& pos);

  // Applies one operator in 32-bit signed arithmetic. False with error_text set
  // for an unknown operator, a division by zero or a result out of range.
  bool ApplyOperator(int32_t left, int32_t right, char op, int32_t* result);

  std::string error_text;

 private:
  bool OperandValue(const std::string& token, std::optional<int32_t>* value);
  int Fail(const std::string& message) {
    error_text = message;
    return -1;
  }
  FlagStore* flags_ = nullptr;
};

}  // namespace vorane
