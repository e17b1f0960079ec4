// The record module's stops as the three programs meet them: an input
// without line ends at every reader of vsk981, vsku04 and zelkon ends the
// program with the line-bound message after a bounded read, and a
// conversion error names the line, columns and text where it happened, in
// the rerun file, the dialog's coefficient file and the converter's profile.
// Each case runs the program itself in a folder of its own, with the files
// an earlier run left, and checks the message, the status and those files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/vsku04/answers.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

// Standard input for a case: a file with the given text, or (endless) the
// text followed by zeros for as long as the program reads, from a feeding
// process through a pipe (/dev/zero itself when there is no text).
class Input {
 public:
  Input(const std::string& text, bool endless) {
    if (!endless) {
      vsktest::spit("stdin.txt", text);
      fd_ = ::open("stdin.txt", O_RDONLY);
    } else if (text.empty()) {
      fd_ = ::open("/dev/zero", O_RDONLY);
    } else {
      int p[2];
      if (::pipe(p) != 0) return;
      feeder_ = ::fork();
      if (feeder_ == 0) {
        ::close(p[0]);
        ::signal(SIGPIPE, SIG_DFL);  // the program's end ends the feeder
        if (::write(p[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(1);
        static const char zeros[1 << 16] = {};
        while (::write(p[1], zeros, sizeof zeros) > 0) {
        }
        ::_exit(0);
      }
      ::close(p[1]);
      fd_ = p[0];
    }
  }
  ~Input() {
    if (fd_ >= 0) ::close(fd_);
    if (feeder_ > 0) ::waitpid(feeder_, nullptr, 0);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  pid_t feeder_ = -1;
};

// The address space each program gets: many times what a run of a fixture
// takes (about 10 MiB resident), far below what an unbounded line would.
constexpr std::size_t kAddressSpace = std::size_t{256} << 20;
// The largest resident size a stopped program may have reached.
const long kPeakKib = vsktest::kAddressSanitizer ? 1L << 20 : 64L << 10;

// A fixture's run input file with line n replaced.
std::string fixture_with(const std::string& stem, int n, const std::string& text) {
  std::vector<std::string> lines = dlgtest::lines_of(vsktest::slurp(kFixtures + stem + ".DAT"));
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return dlgtest::joined(lines);
}

// Record 3 of B10S.DAT: rerun file unit 14, its name, iwri, irea, 10 progress lines.
std::string record3(const std::string& name, int iwri, int irea) {
  char b[40];
  std::snprintf(b, sizeof b, "%5d%-14s%5d%5d%5d", 14, name.c_str(), iwri, irea, 10);
  return b;
}

enum class Program { Vsk981, Vsku04, Zelkon };

std::string path_of(Program p) {
  switch (p) {
    case Program::Vsk981: return VSK981_PROGRAM;
    case Program::Vsku04: return VSKU04_PROGRAM;
    default: return ZELKON_PROGRAM;
  }
}

// The working folder of the test with the coefficient files, emptied of
// everything else before each case.
class ProgramStops : public dlgtest::DialogTest {
 protected:
  void fresh() {
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
      const std::string n = e.path().filename().string();
      if (n != "scoef1.dat" && n != "scoef2.dat") fs::remove_all(e.path());
    }
  }
  // Files of an earlier run, each with a content of its own, for the
  // check that a stopped program leaves them as they were.
  static void earlier(const std::vector<std::string>& names) {
    for (const auto& n : names) vsktest::spit(n, "earlier " + n + "\n");
  }
  static void expect_earlier(const std::vector<std::string>& names, const std::string& what) {
    for (const auto& n : names) EXPECT_EQ(vsktest::slurp(n), "earlier " + n + "\n") << what << ": " << n;
  }
};

const std::vector<std::string> kEarlierRun = {"B10S.OUT", "B10S.1D1", "B10S.ST"};
const std::string kReadingB10S =
    "          start in981\n"
    "          reading from input file     B10S.DAT      \n"
    "          input file closed\n";

TEST_F(ProgramStops, EndlessLineAtEveryReader) {
  const std::string b10s = vsktest::slurp(kFixtures + "B10S.IN");
  const struct {
    const char* name;
    Program program;
    std::string dat;    // B10S.DAT (vsk981; empty: none)
    std::string input;  // standard input, or its first lines before the zeros
    bool endless;       // the input ends in zeros without end
    std::string message;
    std::string console_end;  // how the console ends
  } cases[] = {
      {"vsk981: control line", Program::Vsk981, "", "", true,
       "line longer than 1048576 characters, unit 5, file stdin", ""},
      {"vsk981: run input file", Program::Vsk981, "", "    7/dev/zero     \n", false,
       "line longer than 1048576 characters, unit 7, file /dev/zero",
       "          start in981\n          reading from input file     /dev/zero     \n"},
      {"vsk981: incident-point file", Program::Vsk981, fixture_with("B10S", 40, "    1/dev/zero       0              "),
       b10s, false, "line longer than 1048576 characters, unit 14, file /dev/zero", kReadingB10S},
      {"vsk981: predamage file", Program::Vsk981, fixture_with("B10S", 40, "    0                1/dev/zero     "),
       b10s, false, "line longer than 1048576 characters, unit 15, file /dev/zero", kReadingB10S},
      {"vsk981: rerun file", Program::Vsk981, fixture_with("B10S", 3, record3("/dev/zero", 0, 1)), b10s, false,
       "line longer than 1048576 characters, unit 14, file /dev/zero",
       "          start pro981\n status of calculation in %    particle histories\n"},
      {"vsku04: stem", Program::Vsku04, "", "", true, "line longer than 1048576 characters, unit 5, file stdin",
       "   Name of the first part?(exactly 4 ASCII characters!)\n"},
      {"vsku04: free-form answer", Program::Vsku04, "", "TST1\n", true,
       "line longer than 1048576 characters, unit 5, file stdin", "   diamond (3)?\n"},
      {"zelkon: file name", Program::Zelkon, "", "", true, "line longer than 1048576 characters, unit 5, file stdin",
       "                    (not more than 12 ASCII characters)\n"},
      {"zelkon: free-form answer", Program::Zelkon, "", "p.1D1\nout.dat\n", true,
       "line longer than 1048576 characters, unit 5, file stdin", "          iopt?\n"},
      {"zelkon: profile file", Program::Zelkon, "", "/dev/zero\nout.dat\n4\n0.01\n1e15\n", false,
       "line longer than 1048576 characters, unit 10, file /dev/zero",
       "          reading from input file     /dev/zero     \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    earlier(kEarlierRun);
    earlier({"out.dat"});
    if (!c.dat.empty()) vsktest::spit("B10S.DAT", c.dat);
    vsktest::ChildResult r;
    {
      const Input in(c.input, c.endless);
      ASSERT_GE(in.fd(), 0);
      r = vsktest::run_program_on(path_of(c.program), in.fd(), kAddressSpace);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_LT(r.peak_kib, kPeakKib);
    if (c.console_end.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_TRUE(r.out.ends_with(c.console_end)) << r.out;
    }
    expect_earlier(kEarlierRun, c.name);
    expect_earlier({"out.dat"}, c.name);
    EXPECT_FALSE(fs::exists("TST1.DAT"));
  }
}

// The rerun file of 20 histories of B10S, from a run in this folder.
std::vector<std::string> rerun_file_of_20_histories() {
  vsktest::spit("B10S.DAT", fixture_with("B10S", 11, " 147483647        20"));
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(kFixtures + "B10S.IN"));
  EXPECT_EQ(r.status, 0) << r.err;
  return dlgtest::lines_of(vsktest::slurp("B10S.ST"));
}

std::string right80(const std::string& text) { return std::string(80 - text.size(), ' ') + text; }

TEST_F(ProgramStops, ConversionErrorNamesLineColumnsAndText) {
  const std::vector<std::string> st = rerun_file_of_20_histories();
  ASSERT_EQ(st.size(), 1771u);
  ASSERT_EQ(st[103], "                  20");  // line 104: the history count, (I20,60X)
  ASSERT_TRUE(dlgtest::joined(st) == vsktest::slurp("B10S.ST"));
  const std::string continued = fixture_with("B10S", 3, record3("B10S.ST", 1, 1));

  const std::vector<std::string> scoef = dlgtest::lines_of(vsktest::slurp("scoef1.dat"));
  ASSERT_TRUE(dlgtest::joined(scoef) == vsktest::slurp("scoef1.dat"));
  ASSERT_EQ(scoef.at(4).substr(16, 9), "  10.8100");    // boron's atomic mass, F9.4 in columns 17-25
  ASSERT_EQ(scoef.at(105).substr(3, 11), "  2.0720000");  // silicon's first coefficient, F11.7 in columns 4-14
  auto scoef_with = [&](std::size_t line, std::size_t at, const std::string& text) {
    std::vector<std::string> v = scoef;
    v.at(line - 1).replace(at - 1, text.size(), text);
    return dlgtest::joined(v);
  };
  auto rerun_with = [&](std::size_t line, const std::string& text) {
    std::vector<std::string> v = st;
    v.at(line - 1) = text;
    return dlgtest::joined(v);
  };
  const std::string profile =
      "    1    1 0.500E+02\n"
      " 0.600E+00  0.100E+03  0.2O0E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n";

  const struct {
    const char* name;
    Program program;
    std::string file, text;  // the damaged file and its content
    std::string input;       // standard input
    std::string message;
  } cases[] = {
      {"rerun file: a generator value", Program::Vsk981, "B10S.ST", rerun_with(6, right80("0.5x")), "",
       "input conversion error, unit 14, file B10S.ST, line 6, columns 1-80: '" + right80("0.5x") + "'"},
      {"rerun file: the history count", Program::Vsk981, "B10S.ST", rerun_with(104, "                 2x0"), "",
       "input conversion error, unit 14, file B10S.ST, line 104, columns 1-20: '                 2x0'"},
      {"dialog: the ion's element record", Program::Vsku04, "scoef1.dat", scoef_with(5, 17, "  10.81x0"),
       dlgtest::golden_answers(),
       "input conversion error, unit 20, file scoef1.dat, line 5, columns 17-25: '  10.81x0'"},
      {"dialog: a layer component's coefficients", Program::Vsku04, "scoef1.dat", scoef_with(106, 4, "  2.07z0000"),
       dlgtest::golden_answers(),
       "input conversion error, unit 20, file scoef1.dat, line 106, columns 4-14: '  2.07z0000'"},
      {"converter: a value of a damage profile", Program::Zelkon, "p.1D1", profile,
       "p.1D1\nout.dat\n4\n0.01\n1e15\n",
       "input conversion error, unit 10, file p.1D1, line 2, columns 23-32: ' 0.2O0E+03'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("TST1.DAT");
    fs::remove("out.dat");
    vsktest::spit("B10S.DAT", continued);
    earlier({"B10S.OUT", "B10S.1D1"});
    vsktest::spit(c.file, c.text);
    const std::string input = c.program == Program::Vsk981 ? vsktest::slurp(kFixtures + "B10S.IN") : c.input;
    const auto r = vsktest::run_program(path_of(c.program), input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_TRUE(vsktest::slurp(c.file) == c.text) << c.file << " changed";
    expect_earlier({"B10S.OUT", "B10S.1D1"}, c.name);
    EXPECT_FALSE(fs::exists("TST1.DAT"));
    EXPECT_FALSE(fs::exists("out.dat"));
    vsktest::spit("scoef1.dat", dlgtest::joined(scoef));
  }
}

}  // namespace
