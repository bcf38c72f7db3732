/*
 * Tests the game checker by writing small game folders, running GameChecker::Check from their
 * flow.txt and comparing every finding text with an expected list. Scripts are written here in
 * UTF-8 with LF; Crlf turns each LF into CR LF, Check builds the folder and runs the checker, and
 * RunCases compares a table of cases. WithScene and WithGraphic supply the fixed flow and scene
 * lines that lead into the file under test. Further tests cover a script with 2^40 ways through, a
 * shipped demo game, files saved with the wrong encoding or line ends, and random bytes run
 * through the checker for 300 rounds.
 */
#include "check/game_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "tests/support/game.h"
#include "tests/support/test_program.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// Scripts are written here in UTF-8 with LF; games hold Shift_JIS with CR LF.
vtest::Files Crlf(const vtest::Files& files) {
  // Puts a CR before every LF and changes nothing else, so "a\nb" becomes "a\r\nb"; a last line
  // without LF keeps no line end, and a text that already has CR LF would get a second CR.
  vtest::Files out;
  for (const auto& [name, text] : files) {
    std::string t;
    for (char c : text) {
      if (c == '\n') t += '\r';
      t += c;
    }
    out[name] = t;
  }
  return out;
}

// The findings of a game, as UTF-8 texts with the game folder left out.
std::vector<std::string> Check(const vtest::Files& files,
                               const std::map<std::string, std::string>& binary = {}) {
  // Text files go through Crlf; the binary entries are written after them, byte for byte, so a
  // binary entry can hold a file whose encoding or line ends must stay as given, and it replaces a
  // text file of the same name.
  fs::path dir = vtest::MakeFolder("check", Crlf(files));
  for (const auto& [name, bytes] : binary) {
    // Names such as "sound/a.wav" need their subfolders made before the stream can open the file.
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // The engine's form of the folder is joined straight to script file names below, as in folder +
  // "flow.txt".
  const std::string folder = EngineFolder(dir);
  GameChecker checker(folder);
  // Findings are Shift_JIS and name files by the full folder path; the UTF-8 form of that path is
  // erased from each text, so expectations read "scene.txt" and never carry the temporary folder.
  const std::string shown = SjisToUtf8(folder);
  std::vector<std::string> out;
  // Findings keep the checker's own order, which the expected lists follow.
  for (const Finding& f : checker.Check(folder + "flow.txt")) {
    std::string t = SjisToUtf8(f.text);
    // Each pass searches again from the start, so every copy of the folder path is removed, not
    // only the first.
    for (size_t p; (p = t.find(shown)) != std::string::npos;) t.erase(p, shown.size());
    out.push_back(t);
  }
  return out;
}

// Brackets around each text make empty texts and trailing line breaks visible in a failure
// message.
std::string Show(const std::vector<std::string>& v) {
  std::ostringstream s;
  for (const auto& t : v) s << "[" << t << "]\n";
  return s.str();
}

struct Case {
  const char* name;
  vtest::Files files;
  // The expected texts, converted to UTF-8 with the game folder erased, as Check returns them.
  std::vector<std::string> want;  // in the checker's order: by file, then line
};

// Each case gets a folder of its own; on a mismatch the message names the case and lists what was
// found.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::vector<std::string> got = Check(c.files);
    EXPECT_EQ(got, c.want) << c.name << "\ngot:\n" << Show(got);
  }
}

// A flow that plays one scene of scene.txt, for the scene cases.
vtest::Files WithScene(const std::string& scene, vtest::Files more = {}) {
  // The flow starts at #START, plays label #S of scene.txt with message flag 1 and ends; a
  // flow.txt passed in more is replaced.
  more["flow.txt"] = "#START\nXFLAG,scene.txt,#S,1\nEND\n";
  more["scene.txt"] = scene;
  return more;
}

// A scene that draws graphic script g.gsp at #G with the given arguments.
vtest::Files WithGraphic(const std::string& gsp, const std::string& args = "") {
  // The arguments are appended right after #G, so they must start with a comma: ",1,2" gives
  // "@GRAPH_DRAW,g.gsp,#G,1,2".
  return WithScene("#S\n@GRAPH_DRAW,g.gsp,#G" + args + "\n}\n", {{"g.gsp", gsp}});
}

TEST(GameChecker, AGameWithoutFaultsHasNoFinding) {
  // Every kind of file and most commands, written right: nothing to report.
  vtest::Files files = {
      {"flow.txt",
       "#START\n"
       "COPYRIGHT,test\n"
       "KEYWORD_FILE,keys.txt\n"
       "&1 = 0\n"
       "$1 = 名前 + &1\n"
       "%3 = %1 + 1\n"
       "WHILE,&1,<,3,do,x\n"
       "  INC&,1\n"
       "  IF,&1,=,2,then,x\n"
       "    CONTINUE\n"
       "  }\n"
       "  IF,$1,=,abc,not,x\n"
       "    BREAK\n"
       "  }, else\n"
       "    DEC&,2\n"
       "  }\n"
       "}\n"
       "XFLAG,Scene\\A.TXT,#A,1\n"
       "SELECT,5,NOSOUND\n"
       "// a comment line\n"
       "#,1,はい\n"
       "!,2,なまえ,8\n"
       "$,3,ひみつ,10,#SECRET\n"
       "}\n"
       "RANDOM&,4,6\n"
       "SAVE,flow.txt,#RESUME,here\n"
       "YFLAG,next.txt,#GO\n"
       "#RESUME\n"
       "END\n"},
      {"next.txt", "#GO\nCLEAR_MESSAGE_FLAG\nEND\n"},
      {"keys.txt", "#SECRET\nひみつ\n// not a keyword\n}\n"},
      {"scene/a.txt",
       "#A\n"
       "@WINSET,0,20,320,600,140,0,160\n"
       "@WINOPEN,0\n"
       "@GRAPH_LOAD,pics.gll,#P\n"
       "@GRAPH_DRAW,g.gsp,#G,&1+2,3\n"
       "@MES_SPEED,DEFAULT\n"
       "@WIN,0,text\n"
       "こんにちは&1&さん。$1$>\n"
       "// a comment inside the block\n"
       "*FF8000*色#\n"
       "}\n"
       "@EFFECT_SYSTEM_PLAY,ok\n"
       "@MAKE_URL,home,http://example.com/\n"
       "@MOZI_CLEAR,0\n"
       "@WINCLOSE,0\n"
       "@WINSET,0,0,0,640,480,1,-100\n"
       "@WAIT,30,*\n"
       "}\n"},
      {"pics.gll", "#P,{\npic.bmp,0,0,1\n}\n"},
      {"g.gsp",
       "#G,@1,@2,{\n"
       "@3 = @1 * 2 + @2\n"
       "WHILE,@3,>,0,do,{\n"
       "  DRAW_ALPHA_MAIN,GRAPH,TRANS,128,0,0,0,0,640,480\n"
       "  DRAW_COLOR_HOZI,@3,0,0,0,0,20,20\n"
       "  SIN,4,100,@3\n"
       "  RANDOM,5,10\n"
       "  VIEW,2\n"
       "  @3 = @3 - 1\n"
       "}\n"
       "FINALIZE\n"
       "}\n"},
  };
  // Built by hand instead of through Check, because the test needs the Finding objects and the
  // checker's files_read count.
  fs::path dir = vtest::MakeFolder("clean", Crlf(files));
  // A 2 by 2 picture of 24-bit pixels takes 2 * 2 * 3 = 12 bytes, all 9 here.
  std::ofstream(dir / "pic.bmp", std::ios::binary)
      << vtest::Bmp24(2, 2, std::vector<uint8_t>(12, 9));
  GameChecker checker(EngineFolder(dir));
  std::vector<Finding> findings = checker.Check(EngineFolder(dir) + "flow.txt");
  std::vector<std::string> texts;
  for (const auto& f : findings) texts.push_back(SjisToUtf8(f.text));
  // An empty result is the whole claim; on failure the UTF-8 texts show what was found.
  EXPECT_TRUE(findings.empty()) << Show(texts);
  // Six script and list files are read; the picture pic.bmp is not among the files counted.
  EXPECT_EQ(checker.files_read(), 6);  // flow, next, keys, scene, list, graphic script
}

TEST(GameChecker, FlowCommands) {
  // A finding reads file, line, the command, an empty line and the message; line numbers count
  // from 0 at the file's first line, so ENDX on the second line of flow.txt is reported as "1 行".
  RunCases({
      {"unknown command ends the path",
       {{"flow.txt", "#START\nENDX\n}\n"}},
       {"flow.txt\n1 行\nENDX\n\n定義されていない命令です ( YFLAG ) ."}},
      {"a comment run into its text goes on",
       {{"flow.txt", "#START\n//note\nINC&,0\nEND\n"}},
       {"flow.txt\n1 行\n//note\n\n定義されていない命令です ( YFLAG ) .",
        "flow.txt\n2 行\nINC&\n\n代入先数字フラグが範囲を超えています( YFLAG )."}},
      // A scene named with file and label is checked even when the XFLAG
      // line lacks its message flag.
      {"too few arguments and flag numbers",
       {{"flow.txt",
         "#START\nXFLAG,a.txt,#B\nXFLAG,a.txt,#A,10001\nSELECT,0,x\n}\nRANDOM&,257,3\n"
         "RANDOM&,1,-1\nDEC&,x\nEND\n"},
        {"a.txt", "#A\n}\n#B\n@WINOPEN,10\n}\n"}},
       {"a.txt\n3 行\n@WINOPEN\n\nウインドウの設定範囲をこえています ( XFLAG ) .",
        "flow.txt\n1 行\nXFLAG\n\n引数が足りません( YFLAG ) .",
        "flow.txt\n2 行\nXFLAG\n\nメッセージフラグの番号が異常です( YFLAG ) .",
        "flow.txt\n3 行\nSELECT\n\n代入先数字フラグが範囲を超えています( SELECT ).",
        "flow.txt\n5 行\nRANDOM&\n\n代入先数字フラグが範囲を超えています( YFLAG ).",
        "flow.txt\n6 行\nRANDOM&\n\nRANDOM& の範囲には 0 以上の数を指定してください.",
        "flow.txt\n7 行\nDEC&\n\n代入先数字フラグが範囲を超えています( YFLAG )."}},
      {"assignments: faults of the text, not of values",
       {{"flow.txt",
         "#START\n&1 = 5 / &2\n&1 = 2147483647 + &3\n&1 = 7 / 0\n$0 = a\n$1 = a + \n"
         "%2 = 2\n&1 = 3 x\nEND\n"}},
       {"flow.txt\n3 行\n演算エラー\n\n0 で割ることはできません.",
        "flow.txt\n4 行\n演算エラー\n\n添え字の範囲が定義外です.",
        "flow.txt\n5 行\n演算エラー\n\n代入文字がありません.",
        "flow.txt\n6 行\n演算エラー\n\nメッセージフラグへの代入は『％,0,1』を使用してください.",
        "flow.txt\n7 行\n演算エラー\n\n演算子を「 *, +, -, / 」のいずれかにして下さい."}},
      {"end of the file and a fall into the next label",
       {{"flow.txt", "#START\nIF,&1,=,1,then,x\n  YFLAG,flow.txt,#B\n}\n#B\nEND\n"}},
       {"flow.txt\n4 行\n#B\n\n定義されていない命令です ( YFLAG ) ."}},
      {"no line left",
       {{"flow.txt", "#START\n&1 = 1\n"}},
       {"flow.txt\n2 行\n\n解析がファイルの末端まで達しました. ( YFLAG ) .\n"
        "ラベルのあと文を書いていないか、END を定義し忘れています."}},
      {"jumps, save points and their labels and files",
       {{"flow.txt", "#START\nSAVE,flow.txt,#LATER,x\nSAVE,gone.txt,#A,x\nYFLAG,flow.txt,#NONE\n"}},
       {"flow.txt\n#LATER\n\nYFLAG のラベルが見つかりません( YFLAG ) .",
        "flow.txt\n#NONE\n\nYFLAG のラベルが見つかりません( YFLAG ) .",
        "gone.txt\n\nファイルが見つかりません."}},
      {"missing start label",
       {{"flow.txt", "#BEGIN\nEND\n"}},
       {"flow.txt\n#START\n\nYFLAG のラベルが見つかりません( YFLAG ) ."}},
  });
}

TEST(GameChecker, FlowBlocks) {
  // The IF's then part ends at END, so INC&,300 is reached only through the else part; its finding
  // shows that both ways are walked.
  RunCases({
      {"both ways of an IF are followed",
       {{"flow.txt", "#START\nIF,&1,=,0,then,x\n  END\n}, else\n  INC&,300\n}\nEND\n"}},
       {"flow.txt\n4 行\nINC&\n\n代入先数字フラグが範囲を超えています( YFLAG )."}},
      {"conditions and then/not words",
       {{"flow.txt",
         "#START\nIF,1,=,1,then,x\n}\nIF,$1,<>,a,then,x\n}\nWHILE,&1,=,0,then,x\n}\n"
         "IF,&0,=,1,then,x\n}\nIF,&1,=,$1,then,x\n}\nEND\n"}},
       {"flow.txt\n1 行\nIF\n\n左辺値はフラグ No で指定してください.",
        "flow.txt\n3 行\nIF\n\n文字判定には ＝ を使用して下さい.",
        "flow.txt\n5 行\nWHILE\n\nwhile 命令の実行には do または not を使用してください.",
        "flow.txt\n7 行\nIF\n\n添え字が範囲外です.",
        "flow.txt\n9 行\nIF\n\n文字フラグと数字フラグの比較は出来ません."}},
      {"a block without its brace",
       {{"flow.txt", "#START\nIF,&1,=,1,then,x\nEND\n"}},
       {"flow.txt\n1 行\nIF\n\n解析が行の末端まで達しました.\n閉じる括弧 『 ｝ 』 が足りません(IF "
        "or "
        "WHILE ループ)."}},
      // Entered, the first part's "}", "else" skips to after the second one,
      // where no block is left open; skipped, the ELSE part meets a second else.
      {"else twice",
       {{"flow.txt", "#START\nIF,&1,=,1,then,x\n}, else\n}, else\n}\nEND\n"}},
       {"flow.txt\n3 行\n}\n\nすでに else 文が定義されています.",
        "flow.txt\n4 行\nスクリプト(YFLAG) の解析を終了しました."}},
      {"else after WHILE",
       {{"flow.txt", "#START\nWHILE,&1,=,1,do,x\n}, else\n}\nEND\n"}},
       {"flow.txt\n2 行\n}\n\nWhile 文で else は使用できません.",
        "flow.txt\n3 行\nスクリプト(YFLAG) の解析を終了しました."}},
      {"BREAK and CONTINUE outside a loop",
       {{"flow.txt", "#START\nIF,&1,=,1,then,x\n  BREAK\n}\nCONTINUE\n"}},
       {"flow.txt\n2 行\nBREAK\n\nWHILE 文が定義されていません(BREAKエラー)",
        "flow.txt\n4 行\nCONTINUE\n\nWHILE 文が定義されていません(CONTINUE エラー)"}},
  });
}

// The expected list holds one finding, so reaching the same line through many ways reports it
// once.
TEST(GameChecker, WaysThroughAreFollowedOncePerLineAndBlock) {
  // 40 IF/ELSE blocks in a row make 2^40 ways through the script; each line
  // is still looked at once for each block stack that reaches it.
  std::string flow = "#START\n";
  // Each round adds five lines: IF, an assignment, "}, else", an assignment and "}".
  for (int i = 0; i < 40; ++i) flow += "IF,&1,=,1,then,x\n&2 = 1\n}, else\n&2 = 2\n}\n";
  flow += "INC&,0\nEND\n";
  EXPECT_EQ(Check({{"flow.txt", flow}}),
            std::vector<std::string>{
                "flow.txt\n201 行\nINC&\n\n代入先数字フラグが範囲を超えています( YFLAG )."});
}

TEST(GameChecker, ChoicesAndKeywords) {
  std::string many;  // 30 keywords: one more than a shown keyword choice takes
  for (int i = 0; i < 30; ++i) many += "k" + std::to_string(i) + "\n";
  RunCases({
      {"choice lines",
       {{"flow.txt",
         "#START\nSELECT,1,x\n#,1\n!,257,なまえ,8\n!,1,なまえ,31\n$,1,a,0,#K\n"
         "#,1,a\n#,2,b\n#,3,c\n#,4,d\n#,5,e\nother\n}\nEND\n"}},
       {"flow.txt\n2 行\n\n#\n\n引数が足りません( SELECT ) .",
        "flow.txt\n3 行\n\n!\n\n代入先文字フラグが範囲を超えています( SELECT ).",
        "flow.txt\n4 行\n\n!\n\n代入文字数の範囲を超えています( SELECT ).",
        "flow.txt\n5 行\n\n$\n\n代入先数字フラグが範囲を超えています( SELECT ).",
        "flow.txt\n11 行\n\nother\n\n選択定義出来る数(9)をこえています( SELECT ) ."}},
      {"a SELECT block without its end",
       {{"flow.txt", "#START\nSELECT,1,x\n#,1,a\n"}},
       {"flow.txt\n3 行\n\n解析がファイルの末端まで達しました. ( SELECT ) .\n"
        "ラベルのあと文を書いていないか、} を定義し忘れています."}},
      {"keyword sections",
       {{"flow.txt",
         "#START\nSELECT,1,x\n$,1,a,1,#NONE\n}\nKEYWORD_FILE,keys.txt\nSELECT,1,x\n"
         "$,1,a,1,#NONE\n$,2,b,2,#MANY\n$,3,c,3,#OPEN\n}\nKEYWORD_FILE,gone.txt\nSELECT,1,x\n"
         "$,1,a,1,#NONE\n}\nEND\n"},
        {"keys.txt", "#MANY\n" + many + "}\n#OPEN\nx\n"}},
       {"\n#NONE\n\nTrue Keyword List のラベルが見つかりません( SELECT ) .",
        "gone.txt\n\nファイルが見つかりません ( key_word_list ) .",
        "keys.txt\n#NONE\n\nTrue Keyword List のラベルが見つかりません( SELECT ) .",
        "keys.txt\n30 行\n\nキーワードに定義できる数の上限をこえています.",
        "keys.txt\n34 行\n\n解析がファイルの末端まで達しました. ( SELECT ) .\n"
        "ラベルのあと文を書いていないか、} を定義し忘れています."}},
  });
}

TEST(GameChecker, SceneCommands) {
  // A scene block without its closing brace runs into the end of the file; the report names the
  // line after the last one, 4 for a scene whose last line is 3.
  RunCases({
      {"commands, arguments and the end of the text",
       {WithScene("#S\n@WINDOW,0\n@WINOPEN\n@MEMO,a\n")},
       {"scene.txt\n1 行\n@WINDOW\n\n定義されていない命令です ( XFLAG ) .",
        "scene.txt\n2 行\n@WINOPEN\n\n引数が足りません( XFLAG ) .",
        "scene.txt\n4 行\n\n解析がファイルの末端まで達しました. ( XFLAG ) .\n"
        "ラベルのあと文を書いていないか、} を定義し忘れています."}},
      {"scene file and label",
       {{"flow.txt", "#START\nXFLAG,scene.txt,#NONE,1\nXFLAG,gone.txt,#S,2\nEND\n"},
        {"scene.txt", "#S\n}\n"}},
       {"gone.txt\n\nファイルが見つかりません.",
        "scene.txt\n#NONE\n\nXFLAG のラベルが見つかりません( XFLAG ) ."}},
      {"window set-up",
       {WithScene("#S\n@WINSET,10,0,0,20,20,0,0\n@WINSET,1,0,0,20,20,3,0\n"
                  "@WINSET,1,0,0,20,20,0,256\n@WINSET,1,620,0,40,20,0,0\n"
                  "@WINSET,1,10,0,20,20,0,0\n@WINOPEN,1\n@WINSET,1,0,0,20,20,0,0\n"
                  "@WINOPEN,1\n@WINCLOSE,1\n@WINSET,1,0,0,20,20,0,0\n@WINSET,2,0,0,20,20,0,0\n"
                  "@WINOPEN,-1\n@MOZI_CLEAR,10\n}\n")},
       {"scene.txt\n1 行\n@WINSET\n\nウインドウの設定範囲をこえています ( XFLAG ) .",
        "scene.txt\n2 行\n@WINSET\n\nウインドウ No 1 の設定種類が範囲を越えています.",
        "scene.txt\n3 行\n@WINSET\n\nウインドウ No 1 の透明設定が範囲を越えています.",
        "scene.txt\n4 行\n@WINSET\n\nウインドウ No 1 の設定サイズが、画面サイズを越えています.",
        "scene.txt\n5 行\n@WINSET\n\nウインドウ No 1 の設定サイズは、20で割り切れません.",
        "scene.txt\n7 行\n@WINSET\n\nウインドウ No 1 は開いています.\n"
        "ウインドウの設定を変えるには、ウインドウを一度閉じてください.",
        "scene.txt\n8 行\n@WINOPEN\n\nウインドウ No 1 は開いています.\n"
        "ウインドウの設定を変えるには、ウインドウを一度閉じてください.",
        "scene.txt\n12 行\n@WINOPEN\n\nウインドウの設定範囲をこえています ( XFLAG ) .",
        "scene.txt\n13 行\nウインドウの設定範囲をこえています ( XFLAG ) ."}},
      {"a window opened by an earlier scene is not known",
       {{"flow.txt", "#START\nXFLAG,scene.txt,#A,1\nXFLAG,scene.txt,#B,2\nEND\n"},
        {"scene.txt", "#A\n@WINOPEN,0\n}\n#B\n@WINSET,0,0,0,20,20,0,0\n}\n"}},
       {}},
      {"sounds, shortcuts and window pictures",
       {WithScene("#S\n@BGM_WAV_LOAD,gone.wav\n@BGM_WAV_PLAY,1\n@EFFECT_WAV_LOAD,flow.txt\n"
                  "@EFFECT_SYSTEM_PLAY,bell\n@MAKE_URL,..\\x,http://a/\n"
                  "@CHANGE_SYSTEM_WINGRAPH,5,gone.bmp\n@CHANGE_SYSTEM_WINGRAPH,5,flow.txt\n"
                  "@CHANGE_SYSTEM_WINGRAPH,1,flow.txt\n@CHANGE_SYSTEM_EFFECT,bell,flow.txt\n"
                  "@CHANGE_SYSTEM_EFFECT,ok,flow.txt\n}\n")},
       {"scene.txt\n1 行\nBGM読み込みファイルが存在しません.",
        "scene.txt\n2 行\nボリュームは0以下を指定してください.",
        "scene.txt\n3 行\nエフェクト読み込みファイルが WAV 形式として読めません.",
        "scene.txt\n4 行\nその名前のシステムエフェクトは存在しません.",
        "scene.txt\n5 行\nショートカット名にフォルダの区切りや「..」は使えません ( XFLAG ) .",
        "scene.txt\n6 行\nウインドウ読み込みファイルが存在しません.",
        "scene.txt\n7 行\n読み込み先ウインドウの指定は (0-2) です.",
        "scene.txt\n8 行\nウインドウ読み込みファイルを画像として読み込めません.",
        "scene.txt\n9 行\nその名前のシステムエフェクトは存在しません.",
        "scene.txt\n10 行\nエフェクト読み込みファイルが WAV 形式として読めません."}},
      {"graphic script arguments",
       {WithScene("#S\n@GRAPH_DRAW,g.gsp,#G,&300\n@GRAPH_DRAW,g.gsp,#G,1x\n}\n",
                  {{"g.gsp", "#G,@1,{\n}\n"}})},
       {"scene.txt\n1 行\n引数演算エラー\n\n添え字の範囲が定義より大きくなっています.",
        "scene.txt\n2 行\n引数演算エラー\n\n演算子を「 *, +, -, / 」のいずれかにして下さい."}},
  });
  // Thirty-two arguments of 1 are drawn against a label that takes none; the only finding is that
  // there are too many.
  std::string many = "#S\n@GRAPH_DRAW,g.gsp,#G";
  // Each pass adds ",1", giving 32 arguments after #G.
  for (int i = 0; i < 32; ++i) many += ",1";
  EXPECT_EQ(Check(WithScene(many + "\n}\n", {{"g.gsp", "#G,{\n}\n"}})),
            std::vector<std::string>{"scene.txt\n1 行\n引数の数が多すぎます."});
}

TEST(GameChecker, MessageText) {
  // Each line of the @WIN text holds one faulty inline tag: number flags between &, string flags
  // between $, and colours written *RRGGBB*.
  RunCases({
      {"inline tags",
       {WithScene("#S\n@WIN,0,x\n&1&&0&\nあ&12\n$x$\n$1\n*FF00*\n*GG0000*\n*00GG00*\n"
                  "*0000GG*\n*FFFFFF\n}\n@WIN,10,x\n}\n}\n")},
       {"scene.txt\n2 行\n\n数字フラグ「 && 」と「 && "
        "」の間が数字ではないか、範囲(1-256)を越えています.",
        "scene.txt\n3 行\n\n数字フラグ「 && 」が「 && 」で閉じていません.",
        "scene.txt\n4 行\n\n文字フラグ「 $ 」と「 $ "
        "」の間が数字ではないか、範囲(1-256)を越えています.",
        "scene.txt\n5 行\n\n文字フラグ「 $ 」が「 $ 」で閉じていません.",
        "scene.txt\n6 行\n\n色の指定は *RRGGBB* の16進数にして下さい.",
        "scene.txt\n7 行\n\n文字色赤(R)が範囲(0-255)を越えています.",
        "scene.txt\n8 行\n\n文字色緑(G)が範囲(0-255)を越えています.",
        "scene.txt\n9 行\n\n文字色青(B)が範囲(0-255)を越えています.",
        "scene.txt\n10 行\n\nFONT COLOR 指定「 * 」が「 * 」で閉じていません.",
        "scene.txt\n12 行\nウインドウの設定範囲をこえています ( XFLAG ) ."}},
      {"a text block without its end",
       {WithScene("#S\n@WIN,0,x\nあ\n")},
       {"scene.txt\n3 行\n\n解析がファイルの末端まで達しました. ( XFLAG@WIN ) .\n"
        "@WIN のあと文を書いていないか、｝ を定義し忘れています."}},
  });
}

TEST(GameChecker, GraphicScripts) {
  // Five labels each fail in a different way: parameter count, no opening brace, a parameter that
  // is not @, an @ number past the limit, and a missing label; a file that is not there is
  // reported by name alone.
  RunCases({
      {"label and parameters",
       {WithScene("#S\n@GRAPH_DRAW,g.gsp,#A,1\n@GRAPH_DRAW,g.gsp,#B\n@GRAPH_DRAW,g.gsp,#C,1\n"
                  "@GRAPH_DRAW,g.gsp,#D,1\n@GRAPH_DRAW,g.gsp,#E\n@GRAPH_DRAW,gone.gsp,#A\n}\n",
                  {{"g.gsp", "#A,@1,@2,{\n}\n#B\n}\n#C,x,{\n}\n#D,@32,{\n}\n"}})},
       {"g.gsp\n#A\n\nXFLAG で指定した引数と, GSP で指定している引数の数が合いません.\n"
        "開始の「 ｛ 」が足りないか, 引数の指定が間違っています.",
        "g.gsp\n#B\n\n開始 「 ｛ 」が見つかりません( Gsp ) .",
        "g.gsp\n#C\n\n引数が数字、または @ ではありません",
        "g.gsp\n#D\n\n引数の @ の範囲が、定義を越えています.",
        "g.gsp\n#E\n\nGsp のラベルが見つかりません( Gsp ) .",
        "gone.gsp\n\nファイルが見つかりません."}},
      {"commands and expressions",
       {WithGraphic("#G,{\nDRAW_MIAN,MAIN,COPY,0,0,0,0,1,1\nVIEW\nIF,@1,=,1,then\n}\n"
                    "@1 = 5 // note\n@40 = 1\nVIEW,@1/0\nSIN,@1,100,0\nCOS,1,100,256\n"
                    "RANDOM,1,-1\nRANDOM,1,@2\nDRAW_MAIN,SCREEN,COPY,0,0,0,0,1,1\n"
                    "DRAW_MAIN,MAIN,ALPHA,0,0,0,0,1,1\nDRAW_ADD_MAIN,MAIN,COPY,256,0,0,0,0,1,1\n"
                    "DRAW_SUP_MAIN,MAIN,COPY,@1,0,0,0,0,1,1\nDRAW_COLOR_MAIN,0,300,0,0,0,1,1\n"
                    "DRAW_ALPHA_MAIN,MAIN,COPY,-1,x,0,0,0,1,1\n}\n")},
       {"g.gsp\n1 行\nDRAW_MIAN\n\n定義されていない命令です ( GSPLIST ) ."}},
  });
  // The path stops at the unknown command; the same lines one by one:
  std::vector<std::string> want = {
      "g.gsp\n1 行\nVIEW\n\n引数が足りません( GSP ) .",
      "g.gsp\n2 行\nIF\n\n引数が足りません( GSPFLAG ) .",
      "g.gsp\n4 行\n演算エラー\n\n数字、または演算子ではありません.",
      "g.gsp\n5 行\n演算エラー\n\n添え字の範囲が定義外です.",
      "g.gsp\n6 行\n演算エラー\n\n0 で割ることはできません.",
      "g.gsp\n7 行\n代入先 ( @ ) の範囲を越えています.",
      "g.gsp\n8 行\nCOS は 0-255 の範囲で計算して下さい.",
      "g.gsp\n9 行\nRANDOM の範囲には 0 以上の数を指定してください.",
      "g.gsp\n11 行\nDRAW_MAIN\n\n描画元の指示が違います( GSP ) .",
      "g.gsp\n12 行\nDRAW_MAIN\n\n透明色の指示が違います( GSP ) .",
      "g.gsp\n13 行\n加算度の指定は 0-255 です.",
      "g.gsp\n15 行\n緑の指定は 0-255 です.",
      "g.gsp\n16 行\n演算エラー\n\n数字、または演算子ではありません.",
  };
  EXPECT_EQ(
      Check(WithGraphic("#G,{\nVIEW\nIF,@1,=,1,then\n}\n@1 = 5 // note\n@40 = 1\n"
                        "VIEW,@1/0\nSIN,@1,100,0\nCOS,1,100,256\nRANDOM,1,-1\nRANDOM,1,@2\n"
                        "DRAW_MAIN,SCREEN,COPY,0,0,0,0,1,1\nDRAW_MAIN,MAIN,ALPHA,0,0,0,0,1,1\n"
                        "DRAW_ADD_MAIN,MAIN,COPY,256,0,0,0,0,1,1\n"
                        "DRAW_SUP_MAIN,MAIN,COPY,@1,0,0,0,0,1,1\n"
                        "DRAW_COLOR_MAIN,0,300,0,0,0,1,1\n"
                        "DRAW_ALPHA_MAIN,MAIN,COPY,-1,x,0,0,0,1,1\n}\n")),
      want);
}

TEST(GameChecker, GraphicBlocks) {
  RunCases({
      {"blocks",
       {WithScene("#S\n@GRAPH_DRAW,g.gsp,#A\n@GRAPH_DRAW,g.gsp,#B\n@GRAPH_DRAW,g.gsp,#C\n"
                  "@GRAPH_DRAW,g.gsp,#D\n@GRAPH_DRAW,g.gsp,#E\n}\n",
                  {{"g.gsp",
                    "#A,{\nIF,5,=,5,then,{\n}\n}\n"
                    "#B,{\nIF,@1,=,1,do,{\n}\n}\n"
                    "#C,{\nWHILE,@1,<,3,do,{\n}, else\n}\n"
                    "#D,{\nIF,@1,=,1,then,{\n}, else\n}, else\n}\n"
                    "#E,{\nBREAK\n}\n"}})},
       {"g.gsp\n1 行\nIF\n\n左辺値はフラグ No で指定してください.",
        "g.gsp\n5 行\nIF\n\nif 命令の実行には then または not を使用してください.",
        "g.gsp\n10 行\n}\n\nWhile 文で else は使用できません.",
        "g.gsp\n15 行\n}\n\nすでに else 文が定義されています.",
        "g.gsp\n18 行\nBREAK\n\nWHILE 文が定義されていません(GSP_BREAKエラー)"}},
      {"a block without its brace and a run without its end",
       {WithGraphic("#G,{\nWHILE,@1,<,3,do,{\n@1 = @1 + 1\n")},
       {"g.gsp\n1 行\nWHILE\n\n解析が行の末端まで達しました.\n閉じる括弧 『 ｝ 』 が足りません(IF "
        "or "
        "WHILE ループ).",
        "g.gsp\n3 行\n\n解析がファイルの末端まで達しました. ( GSPFILE ) .\n"
        "ラベルのあと文を書いていないか、} を定義し忘れています."}},
  });
}

TEST(GameChecker, PictureLists) {
  // #P holds a faulty picture, a line one field short, a missing file, an unsupported extension, a
  // comment and one good entry; #END has no closing brace.
  vtest::Files files = WithScene(
      "#S\n@GRAPH_LOAD,pics.gll,#P\n@GRAPH_LOAD,pics.gll,#NONE\n@GRAPH_LOAD,pics.gll,#END\n"
      "@GRAPH_LOAD,gone.gll,#P\n}\n",
      {{"pics.gll",
        "#P,{\nbad.png,0,0,0\nPIC.BMP,0,0\ngone.png,0,0,0\npic.gif,0,0,0\n"
        "// a comment\npic.bmp,0,0,1\n}\n#END\npic.bmp,1,1,0\n"}});
  // bad.png is not a picture, pic.gif holds only a GIF header, and pic.bmp is a 1 by 1 picture of
  // 3 pixel bytes.
  std::vector<std::string> got = Check(files, {{"bad.png", "not a picture"},
                                               {"pic.gif", "GIF89a"},
                                               {"pic.bmp", vtest::Bmp24(1, 1, {1, 2, 3})}});
  // Every entry is looked at: all faulty entries of #P are found.
  std::vector<std::string> want = {
      "gone.gll\n\nファイルが見つかりません.",
      "pics.gll\n#P\nbad.png\n\nPNG ファイルの読み込みに失敗しました ( GLL ).",
      "pics.gll\n#P\nPIC.BMP\n\n引数が足りません( GLL ).",
      "pics.gll\n#P\ngone.png\n\nグラフィックファイルが見つかりません( GLL ).",
      "pics.gll\n#P\npic.gif\n\nその拡張子のファイルには対応していません( GLL ).",
      "pics.gll\n#NONE\n\nGLL のラベルが見つかりません( GLL ) .",
      "pics.gll\n10 行\n\n解析がファイルの末端まで達しました. ( GLL ) .\n"
      "ラベルのあと文を書いていないか、｝ を定義し忘れています.",
  };
  EXPECT_EQ(got, want) << Show(got);
}

// Scene\opening.txt and sound/a.wav exist only in lower case, and the script names them with
// capitals and backslashes.
TEST(GameChecker, PathsResolveAsTheEngineDoes) {
  // Backslashes and any letter case find the file; a name that is nowhere
  // is reported with the path as the script built it.
  std::vector<std::string> got = Check(
      {{"flow.txt", "#START\nXFLAG,SCENE\\Opening.TXT,#S,1\nXFLAG,scene\\none.txt,#S,2\nEND\n"},
       {"scene/opening.txt", "#S\n@EFFECT_WAV_LOAD,Sound\\A.WAV\n}\n"}},
      {{"sound/a.wav", vtest::PcmWav(10)}});
  // The message keeps the script's own spelling, backslash and all.
  EXPECT_EQ(got, std::vector<std::string>{"scene\\none.txt\n\nファイルが見つかりません."});
}

TEST(GameChecker, AFileWrittenAsUtf8OrWithLfAloneIsNamedBeforeWhatTheEngineReports) {
  // A flow as a Linux editor saves it (UTF-8, LF): the engine reads it as one
  // line and runs past its end; the note on how it is written comes first.
  // A keyword file in UTF-8 with CR LF and a scene in Shift_JIS with LF.
  const std::string scene_lf = Utf8ToSjis("#S\n@WIN,0,t\nほし#\n}\n}\n");
  // flow.txt is passed only as a binary entry, so it stays UTF-8 with LF, as a Linux editor saves
  // it.
  std::vector<std::string> got = Check(
      {}, {{"flow.txt", "#START\n// はじめ\nKEYWORD_FILE,keys.txt\nXFLAG,scene.txt,#S,1\nEND\n"}});
  // Two findings: first the note on how the file is written, then what the engine itself reports
  // for the file.
  ASSERT_EQ(got.size(), 2u) << Show(got);
  // rfind with position 0 matches only at the start, so this checks that the text begins with the
  // file name and the UTF-8 note.
  EXPECT_EQ(got[0].rfind("flow.txt\n\nこのファイルは UTF-8 で書かれています.", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("行末が LF だけです."), std::string::npos) << got[0];
  // The note suggests a command that converts the file to CP932.
  EXPECT_NE(got[0].find("iconv -f UTF-8 -t CP932 flow.txt | sed"), std::string::npos) << got[0];
  EXPECT_EQ(got[1].rfind("flow.txt\n", 0), 0u);
  EXPECT_NE(got[1].find("解析がファイルの末端まで達しました. ( YFLAG ) ."), std::string::npos);

  // Here flow.txt goes through Crlf; keys.txt is UTF-8 with CR LF and scene.txt is Shift_JIS with
  // LF.
  got = Check({{"flow.txt",
                "#START\nKEYWORD_FILE,keys.txt\nXFLAG,scene.txt,#S,1\nSELECT,1,x\n$,1,a,1,#K\n}"
                "\nEND\n"}},
              {{"keys.txt", "#K\r\nほし\r\n}\r\n"}, {"scene.txt", scene_lf}});
  ASSERT_EQ(got.size(), 3u) << Show(got);
  EXPECT_EQ(got[0].rfind("keys.txt\n\nこのファイルは UTF-8 で書かれています.", 0), 0u) << got[0];
  // keys.txt ends its lines with CR LF, so its note speaks of the encoding alone.
  EXPECT_EQ(got[0].find("行末が LF"), std::string::npos) << got[0];
  // scene.txt is Shift_JIS, so only the line ends are noted.
  EXPECT_EQ(got[1].rfind("scene.txt\n\n行末が LF だけです.", 0), 0u) << got[1];
  EXPECT_EQ(got[2].rfind("scene.txt\n", 0), 0u) << got[2];
}

TEST(GameChecker, TheDemoGameHasNoFinding) {
  // The demo as it stands, started as its menu file says.
  const fs::path demo = fs::path(VORANE_SOURCE_DIR) / "games" / "demo";
  IniFile menu;
  // The game's menu file is read as an INI file; the test stops at once if it cannot be loaded.
  ASSERT_TRUE(menu.Load(demo / "game.vora3"));
  const std::string folder = EngineFolder(demo);
  GameChecker checker(folder);
  // The start file is the YSTART key of section GAME; if the key is missing, the checker would
  // start from a file named NONE.
  std::vector<Finding> findings = checker.Check(folder + menu.ReadString("GAME", "YSTART", "NONE"));
  std::vector<std::string> texts;
  for (const auto& f : findings) texts.push_back(SjisToUtf8(f.text));
  EXPECT_TRUE(findings.empty()) << Show(texts);
  // More than one file read shows that the check went past the start file.
  EXPECT_GT(checker.files_read(), 1);
}

// Any bytes as scripts: the checker ends, reports only texts in the engine's
// shapes, and (under the sanitizer build) reads nothing outside a buffer.
TEST(GameChecker, RandomScriptsNeverCrashIt) {
  // The words mix commands, flags, labels, file names, numbers at and past their limits, an empty
  // field and a quoted field with a doubled quote.
  const char* const words[] = {
      "//",          "END",         "XFLAG",   "SELECT",    "IF",        "WHILE", "YFLAG",
      "INC&",        "SAVE",        "RANDOM&", "$1",        "%2",        "&3",    "}",
      "BREAK",       "CONTINUE",    "#",       "!",         "$",         "else",  "then",
      "do",          "not",         "=",       "<>",        "s.txt",     "g.gsp", "p.gll",
      "#S",          "#G",          "#K",      "@WINSET",   "@WINOPEN",  "@WIN",  "@GRAPH_DRAW",
      "@GRAPH_LOAD", "@MOZI_CLEAR", "&1&",     "$1$",       "*FF00",     "あ",    "@1",
      "@2*3",        "VIEW",        "SIN",     "DRAW_MAIN", "MAIN",      "TRANS", "{",
      "0",           "-1",          "256",     "10001",     "$FFFFFFFF", "",      "x",
      "@32",         "\"a,\"\"b"};
  // A fixed seed gives the same 300 rounds on every run, so a failure can be repeated.
  std::mt19937 rng(20261215);
  auto script = [&](const char* label) {
    std::string t = std::string(label) + "\r\n";
    // From 3 to 32 random lines follow the head.
    const int lines = 3 + static_cast<int>(rng() % 30);
    for (int i = 0; i < lines; ++i) {
      std::string line = words[rng() % std::size(words)];
      // Each line gets from 0 to 7 more fields.
      const int fields = static_cast<int>(rng() % 8);
      for (int k = 0; k < fields; ++k) {
        // Three times in four the separator is a comma, otherwise a space.
        line += rng() % 4 ? "," : " ";
        // One field in ten is a single byte from 0x81 to 0x9F, inside the range that IsLeadByte
        // accepts, so a field can end with a lead byte that swallows the next character.
        line += rng() % 10 ? words[rng() % std::size(words)]
                           : std::string(1, static_cast<char>(0x81 + rng() % 0x1F));
      }
      t += line + "\r\n";
    }
    // A file ending in a lone lead byte leaves its last character cut.
    if (rng() % 4 == 0) t += "\x82";  // cut inside a character
    return t;
  };
  int files_read = 0, findings = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Each round starts in a new empty folder, and the files are written byte for byte, already
    // with CR LF.
    fs::path dir = vtest::MakeFolder("robust", {});
    // Fixed heads lead into every kind of file; random lines follow.
    const std::pair<const char*, const char*> heads[] = {
        {"flow.txt",
         "#START\r\nKEYWORD_FILE,kw.txt\r\nXFLAG,s.txt,#S,1\r\nSELECT,1,x\r\n$,1,a,2,#K\r\n}"},
        {"s.txt", "#S\r\n@GRAPH_LOAD,p.gll,#P\r\n@GRAPH_DRAW,g.gsp,#G,1"},
        {"g.gsp", "#G,@1,{"},
        {"p.gll", "#P"},
        {"kw.txt", "#K"}};
    // script adds CR LF after the head, then the random lines.
    for (const auto& [name, head] : heads)
      std::ofstream(dir / name, std::ios::binary) << script(head);
    const std::string folder = EngineFolder(dir);
    GameChecker checker(folder);
    for (const Finding& f : checker.Check(folder + "flow.txt")) {
      // Every finding's text must begin with its own file field, so random input cannot yield a
      // text in another shape.
      EXPECT_EQ(f.text.compare(0, f.file.size(), f.file), 0) << SjisToUtf8(f.text);
      // No finding may carry a line below -1.
      EXPECT_GE(f.line, -1);
      ++findings;
    }
    files_read += checker.files_read();
  }
  // The rounds reached into the other files and found plenty.
  EXPECT_GT(files_read, 600);
  EXPECT_GT(findings, 600);
}

}  // namespace
}  // namespace vorane
