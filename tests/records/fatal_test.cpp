// The program frame: every error condition ends the program with its exact
// message and the failure status, after every pending line is written; the
// normal stop closes everything with status 0. Each case runs in a child
// process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

// Lines that are pending (buffered) when the error strikes.
void pending_lines() {
  // Unit 6 is standard output and unit 30 is a file that this function leaves open. Its two lines
  // therefore count on whatever ends the run to close the unit.
  rec::write(6, "(10X,'start in981')");
  rec::open(30, "pending.txt", rec::Status::Unknown);
  rec::write(30, "(I5)", 1);
  rec::write(30, "(I5)", 2);
}

// The body is a plain function pointer, so a case can only use a lambda that captures nothing.
struct FatalCase {
  const char* name;
  void (*body)();
  const char* input;    // standard input
  const char* message;  // the console message
};

const FatalCase kCases[] = {
    {"missing old file", [] { pending_lines(), rec::open(7, "NOPE.DAT", rec::Status::Old); }, "",
     "file not found, unit 7, file NOPE.DAT"},
    {"existing new file",
     [] {
       pending_lines();
       // The file is made inside the body because the test removes EXIST.DAT before each case;
       // Status::New is refused only if the file exists by then.
       vsktest::spit("EXIST.DAT", "x\n");
       rec::open(27, "EXIST.DAT", rec::Status::New);
     },
     "", "cannot overwrite existing file, unit 27, file EXIST.DAT"},
    {"end of standard input",
     [] {
       pending_lines();
       int u;
       rec::Text<14> f;
       rec::read(5, "(I5,A14)", u, f);
     },
     "", "end-of-file during read, unit 5, file stdin"},
    {"malformed number",
     [] {
       pending_lines();
       int u;
       rec::Text<14> f;
       // I5 takes the first five columns, '  x7A', and the x is no digit. The message quotes the
       // whole field, blanks included.
       rec::read(5, "(I5,A14)", u, f);
     },
     "  x7ABCD.DAT\n", "input conversion error, unit 5, file stdin, line 1, columns 1-5: '  x7A'"},
    {"free-form syntax",
     [] {
       pending_lines();
       int i;
       rec::read_free(5, {}, i);
     },
     "a*3\n", "list-directed I/O syntax error, unit 5, file stdin"},
    {"record overflow",
     [] {
       pending_lines();
       rec::open_direct(26, "TRAJ.DAT", rec::Status::Unknown, 10);
       // Two I6 fields need 12 columns, but the records of this unit hold 10.
       rec::write_direct(26, 1, "(2I6)", 1, 2);
     },
     "", "output statement overflows record, unit 26, file TRAJ.DAT"},
    {"missing record",
     [] {
       pending_lines();
       rec::open_direct(26, "TRAJ.DAT", rec::Status::Unknown, 10);
       rec::write_direct(26, 1, "(I6)", 1);
       int i;
       // Only record 1 has been written, so record 9 lies past the end of the file.
       rec::read_direct(26, 9, "(I6)", i);
     },
     "", "attempt to access non-existent record, unit 26, file TRAJ.DAT"},
    {"refused open", [] { pending_lines(), rec::open(8, "nodir/X.OUT", rec::Status::Unknown); }, "",
     "open failure, unit 8, file nodir/X.OUT"},
    {"refused read",
     [] {
       pending_lines();
       rec::open(8, "/proc/self/mem", rec::Status::Old);  // address 0 cannot be read
       int i;
       rec::read(8, "(I5)", i);
     },
     "", "error during read, unit 8, file /proc/self/mem"},
    {"refused write",
     [] {
       pending_lines();
       rec::open(8, "/dev/full", rec::Status::Old);
       rec::write(8, "('x')");
       // /dev/full accepts the open and refuses the data, so a line still buffered meets its error
       // here at the latest.
       rec::close(8);
     },
     "", "error during write, unit 8, file /dev/full"},
    {"refused at the end",  // the write error appears only when the files are closed
     [] {
       pending_lines();
       rec::open(8, "/dev/full", rec::Status::Old);
       rec::write(8, "('x')");
     },
     "", "error during write, unit 8, file /dev/full"},
    {"program's own refusal",
     [] {
       pending_lines();
       rec::fail("too many ion species in record 2: 4");
     },
     "", "too many ion species in record 2: 4"},
};

TEST(FatalStop, MessageStatusAndPendingLines) {
  for (const auto& c : kCases) {
    // All cases leave the same two lines, so a file left by an earlier case would hide a loss in
    // this one.
    std::remove("pending.txt");
    std::remove("EXIST.DAT");
    // A static can be named in the lambda below without a capture. It is assigned separately
    // because an initializer would run only once and keep the first case for the whole loop.
    static void (*body)();
    body = c.body;
    auto r = vsktest::run_in_child([] { return rec::run_program(body); }, c.input);
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    // Guards the constant itself: if kFailureStatus were 0, the check above would still pass.
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
    EXPECT_EQ(r.out, "          start in981\n") << c.name;
    EXPECT_EQ(vsktest::slurp("pending.txt"), "    1\n    2\n") << c.name;
  }
}

TEST(FatalStop, MalformedLayoutIsFatalToo) {
  auto r = vsktest::run_in_child([] {
    return rec::run_program([] { rec::write(6, "(I5,", 1); });
  });
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "malformed record layout (I5,: missing ')'\n");
}

TEST(NormalStop, ClosesEverythingWithStatusZero) {
  std::remove("pending.txt");
  auto r = vsktest::run_in_child([] {
    return rec::run_program([] {
      pending_lines();
      rec::stop();
      // If stop() returned, this line would show up in r.out and break the exact comparison below.
      rec::write(6, "('not reached')");
    });
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "          start in981\n");
  EXPECT_EQ(vsktest::slurp("pending.txt"), "    1\n    2\n");

  std::remove("pending.txt");
  // Here the body simply returns without calling stop(), and the files must be closed just the
  // same.
  r = vsktest::run_in_child([] { return rec::run_program(pending_lines); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(vsktest::slurp("pending.txt"), "    1\n    2\n");
}

// The dialog prompts and then reads: the prompt must be on standard output
// before the read waits for standard input. The test answers only after it
// has seen the prompt.
TEST(Console, PromptIsWrittenBeforeTheAnswerIsRead) {
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::_exit(rec::run_program([] {
      for (int q = 0; q < 2; ++q) {
        rec::write(6, "(5X,'Energy in keV?')");
        double e = 0;
        rec::read_free(5, {}, e);
        rec::write(6, "(F6.0)", e);
      }
    }));
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  std::string seen;
  // Output may arrive in pieces, so the search runs over everything collected so far, including
  // text matched by earlier calls.
  auto wait_for = [&](const std::string& want) {
    while (seen.find(want) == std::string::npos) {
      pollfd p{from_child[0], POLLIN, 0};
      // Ten seconds of silence counts as failure, so a prompt stuck in a buffer fails the test
      // instead of hanging it.
      if (::poll(&p, 1, 10000) <= 0) return false;
      char buf[256];
      ssize_t k = ::read(from_child[0], buf, sizeof buf);
      if (k <= 0) return false;
      seen.append(buf, static_cast<std::size_t>(k));
    }
    return true;
  };
  EXPECT_TRUE(wait_for("     Energy in keV?\n"));
  ASSERT_EQ(::write(to_child[1], "40\n", 3), 3);
  // The echoed 40 has to be part of the wanted text: the bare prompt would match the first one,
  // already in seen, and return at once.
  EXPECT_TRUE(wait_for("   40.\n     Energy in keV?\n"));
  ASSERT_EQ(::write(to_child[1], "500\n", 4), 4);
  ::close(to_child[1]);
  EXPECT_TRUE(wait_for("  500.\n"));
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  ::close(from_child[0]);
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  EXPECT_EQ(seen, "     Energy in keV?\n   40.\n     Energy in keV?\n  500.\n");
}

}  // namespace
