// Recoils, vacancies and energy deposition.
#include "vsk981/transport/deposit.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "vsk981/transport/diag.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace tr {

int depth_interval(double xd) {
  // Limited before the conversion, so that any depth maps into 1..400.
  const double q = xd / rs::state().cwidth.cw + 1.0;
  if (!(q < 400.0)) return 400;
  if (q < 1.0) return 1;
  return static_cast<int>(q);
}

int lateral_interval(double y) {
  const double cwh = rs::state().cwidth.cwh;
  // Limited before the conversion (a coordinate that is not a number takes
  // the outermost negative interval).
  if (y >= 0.0) {
    const double q = std::trunc(y / cwh);
    return q >= 29.0 ? 30 : static_cast<int>(q) + 1;
  }
  const double q = std::trunc(y / cwh - 1.0);
  return !(q > -29.0) ? -30 : static_cast<int>(q) - 1;
}

void check_lateral_width() {
  const rs::RunState& st = rs::state();
  if (st.optc.iprint == 0 || st.cwidth.cwh > 0.0) return;
  char v[32];
  std::snprintf(v, sizeof v, "%g", st.cwidth.cwh);
  rec::fail(std::string("run refused: 2-D statistics (iprint /= 0) need a lateral interval width above 0 (cwh = ") +
            v + " in record 15)");
}

double damage_energy(double er, double fdv, double kdv) {
  const double e = fdv * er;
  const double g = e + 0.4 * ef::pow(e, 0.75) + 3.4 * ef::pow(e, 1.0 / 6.0);
  return er / (1.0 + kdv * g);
}

namespace {

// True when er/(1 + kdv*g(fdv*er)) is sure to fall below ed without being
// formed: with 0 <= er and finite constants fdv >= 0, kdv > 0, g is not
// negative, the divisor is at least 1 (or infinite) and the rounded quotient
// is at most er. A negative or NaN transfer, or odd constants, take the full
// formula, so the booking is the same either way.
bool surely_below(double er, double fdv, double kdv, double ed) {
  return er >= 0.0 && er < ed && fdv >= 0.0 && fdv < std::numeric_limits<double>::infinity() &&
         kdv > 0.0 && kdv < std::numeric_limits<double>::infinity();
}

}  // namespace

void damage_constants(bool amorphous, int l, double& fdv, double& kdv) {
  if (amorphous) {
    fdv = tables().FDL(l);
    kdv = tables().KDL(l);
  } else {
    fdv = rs::state().targc.fd;
    kdv = rs::state().targc.kd;
  }
}

namespace {

// The diagnostic of a transfer above the ion's initial energy or not above 0
// (not in the check mode iz = 12); at the stop it tests and prints the
// transfer and loss of the last collision and adds one more 0.
void transfer_diagnostic(const IonState& ion, int k, double t, double q, bool rest) {
  const rs::RunState& st = rs::state();
  const Loop& lp = loop();
  if (st.iz.iz == 12) return;
  if (!(t > st.initc.e0(k) || !(t > 0.0))) return;
  if (!diagnostic(Diag::Transfer)) return;
  if (rest) {
    rec::write_free(rec::kStdout, lp.nhdone, ion.E, ion.XD, ion.YL, ion.ZL, ion.XP(1), ion.XP(2),
                    ion.XP(3), ion.COSD(1), ion.COSD(2), ion.COSD(3), t, q, lp.s2hc, lp.psic, lp.gc,
                    0.0, 0.0);
  } else {
    rec::write_free(rec::kStdout, lp.nhdone, ion.E, ion.XD, ion.YL, ion.ZL, ion.XP(1), ion.XP(2),
                    ion.XP(3), ion.COSD(1), ion.COSD(2), ion.COSD(3), t, q, lp.s2hc, lp.psic, lp.gc,
                    0.0);
  }
}

// A displacement of energy er with damage energy tdam: vacancies and recoils,
// the damage energy and the recoils' ionisation.
void book_displacement(int iw, int j, double er, double tdam, double wa) {
  rs::RunState& st = rs::state();
  auto& sc = st.storc.storc;
  const int ip = st.optc.iprint;
  const double ed = st.targc.ed;
  sc(iw, 1) += wa;
  sc(iw, 6) += wa;
  maddc(st.stor21.vac2d, iw, j, wa, ip);
  maddc(st.stor22.rec2d, iw, j, wa, ip);
  if (tdam >= 2.5 * ed) {
    // A cascade: 0.4 Tdam/ed vacancies and recoils in all.
    const double more = wa * (0.4 * tdam / ed - 1.0);
    sc(iw, 1) += more;
    sc(iw, 6) += more;
    maddc(st.stor21.vac2d, iw, j, more, ip);
    maddc(st.stor22.rec2d, iw, j, more, ip);
  }
  sc(iw, 2) += wa * tdam;
  maddc(st.stor21.nuc2d, iw, j, wa * tdam, ip);
  sc(iw, 4) += wa * (er - tdam);
  maddc(st.stor21.ele2d, iw, j, wa * (er - tdam), ip);
}

}  // namespace

void book_collision(const IonState& ion, int k, int iw, int j, double t, double q, double wa,
                    bool amorphous, int l) {
  rs::RunState& st = rs::state();
  if (st.optc.idam == 0) return;
  auto& sc = st.storc.storc;
  const int ip = st.optc.iprint;
  double fdv, kdv;
  damage_constants(amorphous, l, fdv, kdv);
  // Most transfers are far below the displacement energy; their two powers
  // are not needed to know it.
  double tdam = 0.0;
  if (surely_below(t, fdv, kdv, st.targc.ed) || (tdam = damage_energy(t, fdv, kdv)) < st.targc.ed) {
    transfer_diagnostic(ion, k, t, q, false);
    sc(iw, 5) += wa * t;
    maddc(st.stor21.nuc2d, iw, j, wa * t, ip);
  } else {
    book_displacement(iw, j, t, tdam, wa);
  }
  sc(iw, 3) += wa * q;
  maddc(st.stor21.ele2d, iw, j, wa * q, ip);
}

void book_rest(const IonState& ion, int k, int iw, int j, double r, double wa, bool amorphous, int l) {
  rs::RunState& st = rs::state();
  if (st.optc.idam == 0) return;
  double fdv, kdv;
  damage_constants(amorphous, l, fdv, kdv);
  const double ed = st.targc.ed;
  // A rest energy below ed needs no damage energy.
  double tdam = 0.0;
  if (r < ed || (tdam = damage_energy(r, fdv, kdv)) < ed) {
    transfer_diagnostic(ion, k, loop().Tlast, loop().Qlast, true);
    st.storc.storc(iw, 5) += wa * r;
    maddc(st.stor21.nuc2d, iw, j, wa * r, st.optc.iprint);
  } else {
    book_displacement(iw, j, r, tdam, wa);
  }
}

void book_flight_loss(int iw, int j, double q, double wa) {
  rs::RunState& st = rs::state();
  if (st.optc.idam == 0 || st.targc.elsc == 0.0) return;
  st.storc.storc(iw, 3) += wa * q;
  maddc(st.stor21.ele2d, iw, j, wa * q, st.optc.iprint);
}

}  // namespace tr
