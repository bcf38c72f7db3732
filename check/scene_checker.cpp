/*
 * Follows one scene line by line from its label to its closing command, reporting every fault the
 * text decides without running anything. There is a single path and no branch. Each @WIN line
 * hands its message text block to CheckTextBlock, which checks every text line's inline tags
 * through CheckTextLine and returns the line where the scene goes on. Loading lists and graphic
 * scripts named by the scene are queued on the GameChecker for their own checkers, while sound and
 * picture files are tested at once through its cached readers. Window state is tracked only for
 * what this scene itself opened or closed.
 */
#include "check/scene_checker.h"

#include "base/paths.h"
#include "base/sjis.h"
#include "check/game_checker.h"
#include "script/messages.h"
#include "script/scene_interpreter.h"
#include "sound/engine_sound.h"
#include "stage/message_windows.h"
#include "text/text_renderer.h"

namespace vorane {

void SceneChecker::Check(const std::string& path, const std::string& label) {
  const ScriptText* sp = game_.Read(path);
  if (!sp) return;
  const ScriptText& s = *sp;
  const int start = game_.LabelLine(s, label);
  // Without the label there is nothing to follow, so the scene check ends here.
  if (start < 0) {
    game_.Report(path, LabelError(path, label, SceneLabelNotFoundMessage()));
    return;
  }
  // Windows keep their state from scene to scene: only what this scene did
  // itself is known (1 open, 0 closed, -1 not known).
  std::array<int, MessageWindows::kCount> open;
  open.fill(-1);
  const std::string& folder = game_.game_folder();
  using S = SceneInterpreter;

  // The walk ends at the close command, at a text block that runs off the file, or at the end of
  // the file; there is no other exit.
  for (int line = start + 1;; ++line) {
    if (line >= s.LineCount()) {
      game_.Report(s, line, LineFault::Spaced(SceneEndOfTextMessage()));
      return;
    }
    const Fields& f = s.FieldsOf(line);
    auto command_fault = [&](const std::string& message) {
      game_.Report(s, line, LineFault::Command(f[0], message));
    };
    auto line_fault = [&](const std::string& message) {
      game_.Report(s, line, LineFault::Line(message));
    };
    auto window = [&](int32_t n) { return n >= 0 && n < MessageWindows::kCount; };
    const S::Command cmd = S::Lookup(f[0]);
    // An unknown command is reported and skipped, and the walk goes on with the next line.
    if (cmd == 0) {
      command_fault(SceneUnknownCommandMessage());
      continue;
    }
    const LineFault too_few = S::CheckArguments(cmd, f);
    const bool enough = !too_few;
    // A short line is reported. Except for @WIN, its own checks are then skipped, since its fields
    // are not all there.
    if (!enough) game_.Report(s, line, too_few);
    if (cmd == S::kWin) {
      // A short @WIN still opens its text block.
      if (enough && !window(FieldAsNumber(f[1], 0))) line_fault(WindowRangeMessage());
      const int after = CheckTextBlock(s, line);
      if (after < 0) return;
      line = after - 1;  // the loop steps onto the line after the block
      continue;
    }
    if (!enough) continue;
    switch (cmd) {
      case S::kClose:
        return;
      case S::kWinSet: {
        int32_t v[7];
        // A field that is not a number reads as -1. The setup check is told the window is open
        // only when this scene is known to have opened it.
        for (size_t i = 0; i < 7; ++i) v[i] = FieldAsNumber(f[i + 1], -1);
        bool store;
        if (LineFault fault = S::CheckWindowSetup(
                f[0], v, window(v[0]) && open[static_cast<size_t>(v[0])] == 1, &store))
          game_.Report(s, line, fault);
        break;
      }
      case S::kWinOpen:
      case S::kWinClose: {
        const int32_t n = FieldAsNumber(f[1], -1);
        if (!window(n)) {
          command_fault(WindowRangeMessage());
        } else if (cmd == S::kWinOpen) {
          // A second open is reported only when this scene opened the window itself. A window
          // whose state is not known (-1) passes.
          if (open[static_cast<size_t>(n)] == 1) command_fault(WindowOpenMessage(n));
          open[static_cast<size_t>(n)] = 1;
        } else {
          open[static_cast<size_t>(n)] = 0;
        }
        break;
      }
      case S::kGraphLoad:
        game_.QueuePictureList(folder + f[1], f[2]);
        break;
      case S::kGraphDraw: {
        std::vector<std::optional<int32_t>> values;
        if (LineFault fault = S::EvalGraphArguments(f, expressions_, &values))
          game_.Report(s, line, fault);
        // The argument count is the number of fields after the command, the file and the label.
        // For example, a line of five fields gives 2 arguments, which GraphicChecker matches
        // against the label's parameters.
        game_.QueueGraphic(folder + f[1], f[2], static_cast<int>(f.size()) - 3);
        break;
      }
      case S::kBgmLoad:
      case S::kEffectLoad: {
        const std::string file = folder + f[1];
        const bool bgm = cmd == S::kBgmLoad;
        // The missing-file test comes before the WAV test, so a line gets at most one of the two
        // faults.
        if (!game_.files().Exists(file))
          line_fault(bgm ? BgmMissingMessage() : EffectMissingMessage());
        else if (!game_.WaveReadable(file))
          line_fault(bgm ? BgmNotWavMessage() : EffectNotWavMessage());
        break;
      }
      case S::kBgmPlay:
        // A field that is not a number reads as 1 and is reported too; only values of 0 or below
        // pass.
        if (FieldAsNumber(f[1], 1) > 0) line_fault(BgmVolumeMessage());
        break;
      case S::kSystemPlay:
        if (EngineSound::SystemItem(f[1]).empty()) line_fault(SystemEffectNameMessage());
        break;
      case S::kMakeUrl:
        if (!S::IsSafeShortcutName(f[1])) line_fault(ShortcutNameMessage());
        break;
      case S::kChangeWinGraph: {
        const std::string file = folder + f[2];
        const int32_t n = FieldAsNumber(f[1], -1);
        // The tests run in this order and stop at the first fault: the file exists, the target is
        // 0 to 2, and the picture is readable.
        if (!game_.files().Exists(file))
          line_fault(WindowFileMissingMessage());
        else if (n < 0 || n > 2)
          line_fault(WindowPictureTargetMessage());
        else if (!game_.PictureReadable(file))
          line_fault(WindowPictureUnreadableMessage());
        break;
      }
      case S::kChangeEffect: {
        const std::string file = folder + f[2];
        if (!game_.files().Exists(file))
          line_fault(EffectMissingMessage());
        else if (EngineSound::SystemItem(f[1]).empty())
          line_fault(SystemEffectNameMessage());
        else if (!game_.WaveReadable(file))
          line_fault(EffectNotWavMessage());
        break;
      }
      case S::kClearText:
        // A field that is not a number reads as window 0, which is in range.
        if (!window(FieldAsNumber(f[1], 0))) line_fault(WindowRangeMessage());
        break;
      default:  // no fault the text alone decides
        break;
    }
  }
}

int SceneChecker::CheckTextBlock(const ScriptText& s, int line) {
  for (++line;; ++line) {
    if (line >= s.LineCount()) {
      game_.Report(s, line, LineFault::Spaced(TextEndOfFileMessage()));
      return -1;
    }
    const TextLineKind kind = ClassifyTextLine(s.FieldsOf(line)[0]);
    // Lines that are neither text nor the block's end pass without a check.
    if (kind == TextLineKind::kEnd) return line + 1;
    if (kind == TextLineKind::kText) CheckTextLine(s, line);
  }
}

void SceneChecker::CheckTextLine(const ScriptText& s, int line) {
  // The tags as the renderer meets them; what a string flag's value brings
  // in play is not known here.
  const std::string& text = s.Line(line);
  std::string error;
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (IsLeadByte(b)) {
      // A Shift_JIS lead byte takes its trail byte with it, so a trail byte equal to '&', '$' or
      // '*' is never read as a tag. A lead byte that is the line's last byte steps on by one.
      pos += pos + 1 < text.size() ? 2 : 1;
      continue;
    }
    ++pos;
    size_t close = pos;
    if (b == '&' || b == '$') {
      int32_t index;
      // The first bad tag ends the scan, so each line reports at most one fault. After a good tag
      // the scan goes on past its closing byte.
      if (!ParseFlagTag(text, pos, static_cast<char>(b), &index, &close, &error)) break;
      pos = close + 1;
    } else if (b == '*') {
      int rgb[3];
      if (ParseColourTag(text, pos, rgb, &close, &error) < 3) break;
      pos = close + 1;
    }
  }
  if (!error.empty()) game_.Report(s, line, LineFault::Spaced(error));
}

}  // namespace vorane
