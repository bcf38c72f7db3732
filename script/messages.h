// The fixed texts of the reports that the interpreters make and that the game
// checker (check/) finds ahead of play. Kept in one place so that both show
// the same bytes. Each returns Shift_JIS bytes, converted once.
//
// Texts that only one function composes and the checker reaches through that
// same function (label parameters of graphic scripts, loading-list entries,
// inline text tags, choice lines, keyword sections) stay with it.
#pragma once

#include <string>
#include <string_view>

namespace vorane {

// What stands in the command's place of a failed calculation's report.
const std::string& CalculationErrorCommand();  // 演算エラー

// Flow script.
const std::string& FlowUnknownCommandMessage();
const std::string& FlowTooFewArgumentsMessage();
const std::string& FlowNoLineLeftMessage();
const std::string& FlowLabelNotFoundMessage();
const std::string& FlowNumberFlagRangeMessage();  // INC&, DEC&, RANDOM&
const std::string& FlowRandomNegativeMessage();
const std::string& FlowMessageFlagNumberMessage();  // XFLAG
const std::string& SelectTargetRangeMessage();
// A SELECT block or a keyword section that runs to the end of its file.
const std::string& SelectEndOfFileMessage();
// A keyword file that does not exist: the path, then the message.
std::string KeywordFileError(std::string_view path);

// Flow script blocks.
const std::string& BlockNotOpenMessage();  // "}" with no open block
const std::string& ElseTwiceMessage();
const std::string& ElseInWhileMessage();
const std::string& FlowBreakOutsideMessage();
const std::string& FlowContinueOutsideMessage();

// Scene script.
const std::string& SceneUnknownCommandMessage();
const std::string& SceneTooFewArgumentsMessage();
const std::string& SceneEndOfTextMessage();
const std::string& SceneLabelNotFoundMessage();
const std::string& GraphDrawArgumentMessage();  // 引数演算エラー, before the evaluator's detail
const std::string& GraphDrawTooManyMessage();
const std::string& WindowRangeMessage();
// "ウインドウ No n は開いています." and the advice that follows it.
std::string WindowOpenMessage(int n);
const std::string& ShortcutNameMessage();
const std::string& WindowFileMissingMessage();
const std::string& WindowPictureTargetMessage();
const std::string& WindowPictureUnreadableMessage();

// Scene sounds.
const std::string& BgmMissingMessage();
const std::string& BgmNotWavMessage();
const std::string& BgmVolumeMessage();
const std::string& EffectMissingMessage();
const std::string& EffectNotWavMessage();
const std::string& SystemEffectNameMessage();

// Message text blocks.
const std::string& TextEndOfFileMessage();

// Graphic script.
const std::string& GraphicUnknownCommandMessage();
const std::string& GraphicTooFewArgumentsMessage();
const std::string& GraphicBlockTooFewArgumentsMessage();  // IF and WHILE
const std::string& GraphicEndOfFileMessage();
const std::string& GraphicBreakOutsideMessage();
const std::string& GraphicContinueOutsideMessage();

}  // namespace vorane
