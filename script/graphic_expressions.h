// The graphic script's variables @0-@31 and what is computed on them: the
// left-to-right expressions of command arguments, the assignment lines and the
// conditions of IF and WHILE. Without variables (the game checker) values are
// unknown and only the faults that the text alone decides are reported.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorane {

class GraphicExpressions {
 public:
  using Variables = std::array<int32_t, 32>;

  explicit GraphicExpressions(Variables& vars) : vars_(&vars) {}
  GraphicExpressions() = default;

  // An expression from `pos`: 1 with the value (unknown without variables),
  // or -1 with error_text set.
  int EvalExpr(std::string_view text, size_t& pos, std::optional<int32_t>* value);
  int EvalExpr(std::string_view text, size_t& pos, int32_t* value);
  // "@n = expression" on the raw line text: 1, or -1 with error_text set.
  int AssignVariable(std::string_view line);
  // The condition of IF and WHILE: 1 holds, 0 fails (also when a value is
  // unknown), -1 with error_text set.
  int Compare(std::string_view left, std::string_view op, std::string_view right);

  std::string error_text;

 private:
  bool OperandValue(const std::string& token, std::optional<int32_t>* value);
  std::optional<int32_t> Variable(int32_t n) const;
  int Fail(const std::string& message) {
    error_text = message;
    return -1;
  }
  Variables* vars_ = nullptr;
};

}  // namespace vorane
