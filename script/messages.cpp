/*
 * Each report text is a Shift_JIS string held by SJ. The functions returning a const reference
 * hand back that stored string, so repeated calls need no new conversion and the interpreter and
 * the checker get equal bytes. KeywordFileError and WindowOpenMessage return new strings by value,
 * since they put a path or a window number between fixed pieces.
 */
#include "script/messages.h"

#include "base/sjtext.h"

namespace vorane {

const std::string& CalculationErrorCommand() {
  return SJ("演算エラー");
}

const std::string& FlowUnknownCommandMessage() {
  return SJ("定義されていない命令です ( YFLAG ) .");
}
// The flow, scene and graphic versions differ only in the tag in parentheses, which tells a reader
// which interpreter stopped.
const std::string& FlowTooFewArgumentsMessage() {
  return SJ("引数が足りません( YFLAG ) .");
}
// Two lines joined by \n. This flow version names END as the missing end, where the SELECT, scene
// and graphic versions name }.
const std::string& FlowNoLineLeftMessage() {
  return SJ(
      "解析がファイルの末端まで達しました. ( YFLAG ) .\n"
      "ラベルのあと文を書いていないか、END を定義し忘れています.");
}
const std::string& FlowLabelNotFoundMessage() {
  return SJ("YFLAG のラベルが見つかりません( YFLAG ) .");
}
const std::string& FlowNumberFlagRangeMessage() {
  return SJ("代入先数字フラグが範囲を超えています( YFLAG ).");
}
const std::string& FlowRandomNegativeMessage() {
  return SJ("RANDOM& の範囲には 0 以上の数を指定してください.");
}
const std::string& FlowMessageFlagNumberMessage() {
  return SJ("メッセージフラグの番号が異常です( YFLAG ) .");
}
// Matches FlowNumberFlagRangeMessage except for the SELECT tag, so a range fault is traced to the
// SELECT block rather than to the flow line.
const std::string& SelectTargetRangeMessage() {
  return SJ("代入先数字フラグが範囲を超えています( SELECT ).");
}
const std::string& SelectEndOfFileMessage() {
  return SJ(
      "解析がファイルの末端まで達しました. ( SELECT ) .\n"
      "ラベルのあと文を書いていないか、} を定義し忘れています.");
}
// The path comes first, and a blank line separates it from the fixed text. An empty path leaves
// the text starting with the two newlines.
std::string KeywordFileError(std::string_view path) {
  return std::string(path) + SJ("\n\nファイルが見つかりません ( key_word_list ) .");
}

const std::string& BlockNotOpenMessage() {
  return SJ("スクリプト(YFLAG) の解析を終了しました.");
}
const std::string& ElseTwiceMessage() {
  return SJ("すでに else 文が定義されています.");
}
const std::string& ElseInWhileMessage() {
  return SJ("While 文で else は使用できません.");
}
const std::string& FlowBreakOutsideMessage() {
  return SJ("WHILE 文が定義されていません(BREAKエラー)");
}
const std::string& FlowContinueOutsideMessage() {
  return SJ("WHILE 文が定義されていません(CONTINUE エラー)");
}

const std::string& SceneUnknownCommandMessage() {
  return SJ("定義されていない命令です ( XFLAG ) .");
}
const std::string& SceneTooFewArgumentsMessage() {
  return SJ("引数が足りません( XFLAG ) .");
}
const std::string& SceneEndOfTextMessage() {
  return SJ(
      "解析がファイルの末端まで達しました. ( XFLAG ) .\n"
      "ラベルのあと文を書いていないか、} を定義し忘れています.");
}
const std::string& SceneLabelNotFoundMessage() {
  return SJ("XFLAG のラベルが見つかりません( XFLAG ) .");
}
const std::string& GraphDrawArgumentMessage() {
  return SJ("引数演算エラー");
}
const std::string& GraphDrawTooManyMessage() {
  return SJ("引数の数が多すぎます.");
}
const std::string& WindowRangeMessage() {
  return SJ("ウインドウの設定範囲をこえています ( XFLAG ) .");
}
// std::to_string yields ASCII digits, which are the same bytes in Shift_JIS, so the number can sit
// between the two converted pieces unchanged.
std::string WindowOpenMessage(int n) {
  return SJ("ウインドウ No ") + std::to_string(n) +
         SJ(" は開いています.\nウインドウの設定を変えるには、ウインドウを一度閉じてください.");
}
const std::string& ShortcutNameMessage() {
  return SJ("ショートカット名にフォルダの区切りや「..」は使えません ( XFLAG ) .");
}
const std::string& WindowFileMissingMessage() {
  return SJ("ウインドウ読み込みファイルが存在しません.");
}
const std::string& WindowPictureTargetMessage() {
  return SJ("読み込み先ウインドウの指定は (0-2) です.");
}
const std::string& WindowPictureUnreadableMessage() {
  return SJ("ウインドウ読み込みファイルを画像として読み込めません.");
}

const std::string& BgmMissingMessage() {
  return SJ("BGM読み込みファイルが存在しません.");
}
const std::string& BgmNotWavMessage() {
  return SJ("BGM読み込みファイルが WAV 形式として読めません.");
}
const std::string& BgmVolumeMessage() {
  return SJ("ボリュームは0以下を指定してください.");
}
const std::string& EffectMissingMessage() {
  return SJ("エフェクト読み込みファイルが存在しません.");
}
const std::string& EffectNotWavMessage() {
  return SJ("エフェクト読み込みファイルが WAV 形式として読めません.");
}
const std::string& SystemEffectNameMessage() {
  return SJ("その名前のシステムエフェクトは存在しません.");
}

const std::string& TextEndOfFileMessage() {
  return SJ(
      "解析がファイルの末端まで達しました. ( XFLAG@WIN ) .\n"
      "@WIN のあと文を書いていないか、｝ を定義し忘れています.");
}

const std::string& GraphicUnknownCommandMessage() {
  return SJ("定義されていない命令です ( GSPLIST ) .");
}
const std::string& GraphicTooFewArgumentsMessage() {
  return SJ("引数が足りません( GSP ) .");
}
// The IF and WHILE rows of the graphic command table name this text. Every other row passes
// nullptr there and gets the usual report.
const std::string& GraphicBlockTooFewArgumentsMessage() {
  return SJ("引数が足りません( GSPFLAG ) .");
}
const std::string& GraphicEndOfFileMessage() {
  return SJ(
      "解析がファイルの末端まで達しました. ( GSPFILE ) .\n"
      "ラベルのあと文を書いていないか、} を定義し忘れています.");
}
// Kept apart from the flow script's BREAK and CONTINUE texts so that a BREAK outside a WHILE names
// the graphic interpreter.
const std::string& GraphicBreakOutsideMessage() {
  return SJ("WHILE 文が定義されていません(GSP_BREAKエラー)");
}
const std::string& GraphicContinueOutsideMessage() {
  return SJ("WHILE 文が定義されていません(GSP_CONTINUE エラー)");
}

}  // namespace vorane
