// The question dialog: its frame (banner, stem, substrate, control file, ZBL
// table) and the order of its steps.
#include <algorithm>
#include <string>

#include "records/records.h"
#include "vsku04/ask.h"
#include "vsku04/presets.h"
#include "vsku04/records04.h"
#include "vsku04/vsku04.h"
#include "vsku04/zbl.h"

namespace dlg {

namespace {

constexpr int kControlUnit = 9;

// stem + suffix in a blank-padded name field.
template <std::size_t N>
void name_from_stem(rec::Text<N>& field, std::string_view suffix) {
  std::string s(state().work.name.view());
  s += suffix;
  field.assign(s);
}

void banner() {
  rec::write(rec::kStdout, "(/,8X,'  Velmora-SKAD ',///,8X,'  Input Dialog',//)");
}

}  // namespace

// Only the three presets give a substrate: another answer would leave the
// lattice constant, Fermi velocity and stopping coefficients blank.
void substrate04() {
  const int& isub = state().work.isub;
  ask_until("(3X,'substrate:',/,3X,'single-crystalline Si (1)?',/,3X,'single-crystalline Ge (2)?',/,3X,"
            "'diamond (3)?')",
            [&] { return isub >= 1 && isub <= 3; }, state().work.isub);
}

// The coefficient file named by the answer's digit: 1 "scoef1.dat", 2 "scoef2.dat"
// (the only two there are).
void zbltable04() {
  Work& w = state().work;
  ask_until("(5X,'Name of the file which contains the parameters',/,5X,'for ZBL electronic stopping?',/,5X,"
            "'scoef1.dat - original ZBL 1985 (1)',/,5X,'scoef2.dat - 1989 (2)',/,5X,"
            "'scoef1.dat = default in previous Velmora-SKAD applications')",
            [&] { return w.izbl == 1 || w.izbl == 2; }, w.izbl);
  w.szbl = static_cast<char>(48L + w.izbl);
  w.fzbl.assign(std::string("scoef") + w.szbl + ".dat");
}

// The stem is the first four characters of its answer line. They must all
// be characters of a name (no blank inside a file name), and the fifth must
// be a blank or the end of the line: a longer name would be cut to four
// characters and could replace the files of another run. Anything after
// that blank (a comment) is ignored.
void stem04() {
  DialogState& d = state();
  auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  std::string s;
  while (true) {
    rec::write(rec::kStdout,
               "(3X,'File names consist of a variable first part',/,3X,'and a constant second part.',/,3X,"
               "'Name of the first part?(exactly 4 ASCII characters!)')");
    rec::read(rec::kStdin, "(A5)", s);  // a shorter line reads as if padded with blanks
    if (std::none_of(s.begin(), s.begin() + 4, blank) && blank(s[4])) break;
    wrong_input();
  }
  d.work.name.assign(std::string_view(s).substr(0, 4));
  d.inout.iuinp = 7;
  d.wrirea.iunrr = 14;
  name_from_stem(d.inout.finp, ".DAT");
  name_from_stem(d.wrirea.fnrr, ".ST");
  name_from_stem(d.work.freein, ".IN");
}

void control04() {
  DialogState& d = state();
  rec::open(kControlUnit, d.work.freein.view(), rec::Status::Unknown);
  rec::write(kControlUnit, "(I5,A14)", d.inout.iuinp, d.inout.finp);
  rec::close(kControlUnit);
  d.wrirea.nprog = 10;
  d.wrirea.iwri = 1;
  d.inout.iuout = 10;
  d.inout1.iu1d = 11;
  d.inout1.iu2d = 12;
  d.inout1.iuea = 13;
  d.initc.resv = 0.0;
}

// The names of the main report and of species k's 1-D profile file.
void species_names(int k) {
  DialogState& d = state();
  d.work.suff = static_cast<char>('0' + k);
  name_from_stem(d.inout.fout, ".OUT");
  name_from_stem(d.inout1.f1d(k), std::string(".1D") + d.work.suff);
}

void xrea04() {
  banner();
  stem04();
  substrate04();
  control04();
  rec::write(rec::kStdout, "(3X,'Ion')");
  beam04();
  zbltable04();
  species04();
  statistics04();
  layers04();
  temperature04();
  preset(state().work.isub, state().work.izbl);
  damage04();
  width04();
  estimate04();
  final04();
}

void vsku04() {
  xrea04();
  xwri04();
}

}  // namespace dlg
