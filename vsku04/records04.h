// The input dialog's own instance of the run-state records: the records that
// the run input file carries (the simulator's declarations, fields and
// bounds), except the lattice tables and the marker records, which the
// dialog never fills; the substrate's Fermi velocity and stopping
// coefficients as the number texts of the presets; the dialog's record
// etcetc; and the working texts of the questions.
//
// Initial values: every number 0 and every text blank, except the built-in
// values given below (the seed, the silicon substrate's atomic number, mass
// and density, the cut-offs of 1e10, the surface binding energies, ...).
#pragma once

#include <cstdint>

#include "records/records.h"
#include "runstate/index.h"
#include "runstate/runstate.h"

namespace dlg {

using rec::Text;
using std::int32_t;

// Fermi velocity of the substrate as a number text (e.g. "+9.74110e-01").
struct Vfermc {
  Text<12> vfermc;
};

// Stopping coefficients of the substrate: 1..12 as number texts, 13 as a number.
struct Protoc {
  rs::Arr<Text<12>, 1, 12> protoc;
  double protoc13 = 0.0;
};

// The dialog's own record.
struct Etcetc {
  int32_t ltype = 0;  // lattice type (4, the diamond type)
  int32_t idef = 0;   // site classes as written: 2 with damage accumulation, else 0
  double eion = 0.0;  // energy of the whole ion, eV
  Text<10> alatc;     // lattice constant, Angstrom, as a number text
};

// Working texts and choices that live for the whole dialog.
struct Work {
  Text<4> name;     // the stem, as read
  Text<14> freein;  // name of the control file
  Text<10> fzbl;    // name of the ZBL coefficient file
  char szbl = ' ';  // the digit in that name
  char suff = ' ';  // species digit of the current 1-D profile file name
  int32_t isub = 0; // substrate: 1 silicon, 2 germanium, 3 diamond
  int32_t izbl = 0; // ZBL table: 1 the 1985 set, any other the 1989 set
  int32_t ionk = 0; // ion kind: 1 atomic, 2 molecular
};

struct DialogState {
  rs::Inout inout;
  rs::Inout1 inout1;
  rs::Wrirea wrirea;
  rs::Initc initc;
  rs::Lamb lamb;
  rs::Cex1 cex1;
  rs::Dose dose;
  rs::Idispl idispl;
  rs::Pvacl pvacl;
  rs::Traj traj;
  rs::I110 i110;
  rs::Inia inia;
  rs::Div div;
  rs::Projc projc;
  rs::Cwidth cwidth;
  rs::Optc optc;
  rs::Ielstr ielstr;
  rs::It it;
  rs::Targc targc;
  rs::Geomc geomc;
  rs::Iz iz;
  rs::Layer layer;  // nlayer: the number of amorphous layers as answered
  rs::Vfl vfl;
  rs::Prol prol;
  rs::Lambl lambl;
  Vfermc vfermc;
  Protoc protoc;
  rs::Surfc surfc;
  rs::Inip inip;
  rs::Pvac0 pvac0;
  rs::Split1 split1;
  Etcetc etcetc;
  Work work;

  DialogState();  // the initial values
};

namespace detail {
extern DialogState g_dialog;
}

// The dialog's records.
inline DialogState& state() { return detail::g_dialog; }

// Back to the initial values (tests start from them).
void reset();

}  // namespace dlg
