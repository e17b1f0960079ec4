// The question step of the dialog: the prompt on standard output, the
// answer read free-form from standard input (each answer from a new line,
// the rest of its last line ignored), and after a malformed answer or one
// that fails the step's test the line "Wrong input !" and the prompt again.
// The end of standard input ends the program (end-of-file error).
#pragma once

#include <string_view>

#include "records/records.h"
#include "runstate/limits.h"

namespace dlg {

// The line written after a wrong answer.
inline void wrong_input() { rec::write(rec::kStdout, "(20X,'Wrong input !')"); }

// Reads one free-form answer into vars; after a malformed answer writes
// "Wrong input !" and returns false.
template <class... V>
bool answer(V&... vars) {
  if (rec::read_free(rec::kStdin, rec::Ask{.end = false, .bad = true}, vars...) == rec::Outcome::Ok) return true;
  wrong_input();
  return false;
}

// A question with a test: prompt and answer until the answer reads and
// passes ok().
template <class Test, class... V>
void ask_until(std::string_view prompt, Test ok, V&... vars) {
  while (true) {
    rec::write(rec::kStdout, prompt);
    if (!answer(vars...)) continue;
    if (ok()) return;
    wrong_input();
  }
}

// A question without a test: every answer that reads is taken.
template <class... V>
void ask(std::string_view prompt, V&... vars) {
  ask_until(prompt, [] { return true; }, vars...);
}

// The run input file carries each answer in a fixed field; an answer that
// its field cannot hold (asterisks in an Iw field, a real that overflows its
// Ew.d field) would stop the simulator, so it is a wrong answer.
inline bool fits_e10(double v) { return rec::fits_e(v, 10, 3); }  // the file's E10.3 fields
inline bool fits_i5(long v) { return rec::fits_i(v, 5); }         // the file's I5 fields

// A question whose real answer goes into an E10.3 field as it is.
inline void ask_e10(std::string_view prompt, double& v) {
  ask_until(prompt, [&] { return fits_e10(v); }, v);
}

// The value that the simulator reads from an answer in an E10.3 field
// (rounded to three digits; NaN when the field cannot hold it). The
// simulator's bounds (runstate/limits.h) are tested on it, so that the
// dialog takes exactly what the simulator accepts.
inline double e10(double v) { return rec::read_back_e(v, 10, 3); }

// A question whose real answer goes into an E10.3 field and must pass the
// simulator's test ok of the value it reads there.
template <class Ok>
void ask_e10(std::string_view prompt, double& v, Ok ok) {
  ask_until(prompt, [&] { return fits_e10(v) && ok(e10(v)); }, v);
}
// A question whose integer answer goes into an I5 field as it is.
inline void ask_i5(std::string_view prompt, int& v) {
  ask_until(prompt, [&] { return fits_i5(v); }, v);
}

}  // namespace dlg
