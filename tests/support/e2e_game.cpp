/*
 * Gets an end-to-end game case ready to run. It copies the case folder into a fresh work folder,
 * turning text files from UTF-8 with LF ends into Shift_JIS with CR LF ends. It then reads the
 * case's expect file line by line into RunPlans, one per run. RunCommand builds the quoted shell
 * command of one run, sending its output and error to files tagged with the run's number. Prepare
 * must run first, since the command uses the work folder, game folder, program arguments and
 * schedules it fills in.
 */
#include "tests/support/e2e_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/sjis.h"
#include "tests/support/scratch.h"
#include "tests/support/test_program.h"

namespace vtest {
namespace fs = std::filesystem;

namespace {

// Extensions are compared lowercased (see below), so ".TXT" is converted too; files with any other
// extension are copied byte for byte.
const std::set<std::string> kTextExtensions = {".txt", ".vora3", ".gll", ".gsp", ".scn",
                                               ".flw", ".key",   ".ini", ".kwd"};

void CopyGame(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    fs::path rel = fs::relative(e.path(), from);
    // Only the expect file at the top of the case is left out; Prepare reads it from the source
    // folder.
    if (rel == "expect") continue;
    fs::path dst = to / rel;
    if (e.is_directory()) {
      fs::create_directories(dst);
      continue;
    }
    std::string ext = e.path().extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kTextExtensions.count(ext)) {
      std::string text = ReadFile(e.path());
      // Sources are kept with LF line ends; games are written with CR LF (a lone
      // LF does not end a script line). A file that has CR already is kept as is.
      if (text.find('\r') == std::string::npos) {
        std::string crlf;
        // Each LF gets a CR put before it: "a\nb" becomes "a\r\nb".
        for (char c : text) {
          if (c == '\n') crlf += '\r';
          crlf += c;
        }
        text = crlf;
      }
      // Written in binary mode so the CR LF ends and Shift_JIS bytes reach the file unchanged.
      std::ofstream(dst, std::ios::binary) << vorane::Utf8ToSjis(text);
    } else {
      fs::copy_file(e.path(), dst, fs::copy_options::overwrite_existing);
    }
  }
}

// A game folder of the repository, as it is: its scripts are Shift_JIS already.
// The save and url folders hold what a player's runs left there; a test starts
// without them.
void CopyRepositoryGame(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    fs::path rel = fs::relative(it->path(), from);
    // Only first-level folders are checked, by lowercased name, so "Save" or "URL" is skipped as
    // well.
    if (it.depth() == 0 && it->is_directory()) {
      std::string name = rel.string();
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == "save" || name == "url") {
        // The folder is neither created nor entered, so nothing below it is copied.
        it.disable_recursion_pending();
        continue;
      }
    }
    if (it->is_directory())
      fs::create_directories(to / rel);
    else
      fs::copy_file(it->path(), to / rel, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ShellQuote(const std::string& s) {
  // Each embedded single quote closes the quoting, adds an escaped quote and reopens it: it's
  // becomes 'it'\''s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream ss(line);
  std::vector<std::string> w;
  std::string x;
  while (ss >> x) w.push_back(x);
  return w;
}

void Prepare(const fs::path& e2e_dir, const fs::path& data_dir, const std::string& name,
             const std::string& purpose, PreparedGame* p) {
  const fs::path src = e2e_dir / name;
  // The work folder lies under ScratchRoot and is removed first, so each Prepare of the same case
  // starts from an empty copy.
  p->work = ScratchRoot() / ("vorane-" + purpose + "-" + name);
  fs::remove_all(p->work);
  p->game = p->work / "game";
  CopyGame(src, p->game);
  const fs::path& work = p->work;
  const fs::path& game = p->game;
  std::vector<RunPlan>& runs = p->runs;
  // There is always a first run; each "again" starts another, and later statements go to
  // runs.back().
  runs.assign(1, RunPlan{});
  std::istringstream ex(ReadFile(src / "expect"));
  for (std::string line; std::getline(ex, line);) {
    if (line.empty() || line[0] == '#') continue;
    auto w = Words(line);
    if (w.empty()) continue;
    RunPlan& run = runs.back();
    if (w[0] == "args") {
      for (size_t i = 1; i < w.size(); ++i) {
        std::string a = w[i];
        // Only the first "{game}" of an argument is replaced; 6 is the length of "{game}".
        size_t at = a.find("{game}");
        if (at != std::string::npos) a.replace(at, 6, game.string());
        run.args.push_back(a);
      }
    } else if (w[0] == "program") {
      // The program folder is shared by every run through program_args, whichever run the
      // statement appears in.
      MakeTestProgram(work / "program");
      p->program_args = {"--program-dir", (work / "program").string()};
    } else if (w[0] == "data") {
      // "data" names a file of data_dir and a path inside the game; parent folders are made first.
      fs::create_directories((game / w[2]).parent_path());
      fs::copy_file(data_dir / w[1], game / w[2], fs::copy_options::overwrite_existing);
    } else if (w[0] == "game") {
      // The source folder is two levels above tests/e2e.
      const fs::path repo = e2e_dir.parent_path().parent_path();
      // ASSERT in a void function returns from Prepare, so the statements after a missing game
      // folder are not read.
      ASSERT_TRUE(fs::is_directory(repo / w[1])) << line;
      CopyRepositoryGame(repo / w[1], game);
    } else if (w[0] == "again") {
      runs.emplace_back();
    } else if (w[0] == "input") {
      // substr(6) drops "input" and one separator and keeps the rest of the line as written; each
      // input statement adds one schedule line.
      run.schedule += line.substr(6) + "\n";
    } else {
      // pixel and sameshot also record the ticks whose screen must be captured. Every statement
      // not handled above, these two included, is kept as a check.
      if (w[0] == "pixel") run.shot_ticks.insert(std::stoll(w[1]));
      if (w[0] == "sameshot") run.shot_ticks.insert({std::stoll(w[1]), std::stoll(w[2])});
      run.checks.push_back(line);
    }
  }
}

fs::path StdoutFile(const PreparedGame& p, size_t n) {
  return p.work / ("stdout" + std::to_string(n) + ".txt");
}

fs::path StderrFile(const PreparedGame& p, size_t n) {
  return p.work / ("stderr" + std::to_string(n) + ".txt");
}

// Building the command also writes the run's input schedule to input<n>.txt in the work folder, so
// a run that has a schedule needs this call before it is started.
std::string RunCommand(const std::string& runner, const PreparedGame& p, size_t n,
                       const std::vector<std::string>& extra) {
  const RunPlan& run = p.runs[n];
  const std::string tag = std::to_string(n);
  std::string cmd = ShellQuote(runner);
  for (const auto& a : p.program_args) cmd += " " + ShellQuote(a);
  for (const auto& a : run.args) cmd += " " + ShellQuote(a);
  if (!run.schedule.empty()) {
    const fs::path input = p.work / ("input" + tag + ".txt");
    std::ofstream(input) << run.schedule;
    cmd += " --input " + ShellQuote(input.string());
  }
  for (const auto& a : extra) cmd += " " + ShellQuote(a);
  // The game folder comes last, after the extra arguments.
  cmd += " " + ShellQuote(p.game.string());
  cmd +=
      " >" + ShellQuote(StdoutFile(p, n).string()) + " 2>" + ShellQuote(StderrFile(p, n).string());
  return cmd;
}

}  // namespace vtest
