// The depth part of a species section: the depth histograms normalised in
// place, the depth table, the dechanneling probabilities by depth, the
// deposition totals and the moments of the depth profiles.
#include "vsk981/reports/o1d971.h"

#include <algorithm>
#include <memory>

#include "records/fpmode.h"
#include "records/records.h"

namespace rp {

namespace detail {
Tables g_tables;
}
void reset_tables() { std::construct_at(&detail::g_tables); }

double cnorm() {
  const auto& s = rs::state();
  const auto& in = s.initc;
  int w = 0, b = 0;
  for (int k = 1; k <= in.nspec; ++k) {
    w += in.nat(k);
    b += s.countc.nback(k);
  }
  switch (s.optc.inorm) {
    case 1:
    case 3:
      // Implanted ions: histories less the transmitted atoms and the whole
      // ions that the backscattered atoms make up.
      return in.nh - s.countc.ntrans - b / w;
    case 2:
      return in.nh;
    default:
      return 0.0;
  }
}

namespace {

// Under inorm 1 the profiles become densities per Angstrom per
// implanted ion, under 2 per ion history; under 3 the range and path-length
// profiles are per history, the damage and deposition columns per implanted
// ion. Columns 1 to 6 hold all species and are divided once, for species 1.
void normalise(int k, double cn) {
  // A quotient below 2^-1022 (an interval width or history count near the
  // ends of the reals) is 0, as the flushing processors give it.
  const auto F = [](double v) { return rec::flushed(v); };
  auto& s = rs::state();
  auto& st = s.storc.storc;
  auto& dechf = s.dechan.dechf;
  auto& t = tables();
  const double cw = s.cwidth.cw;
  const int inorm = s.optc.inorm;
  if (inorm == 1 || inorm == 2) {
    const double d = cn * cw * s.initc.nat(k);
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      st(i, 6 + k) = F(st(i, 6 + k) / d);
      st(i, 9 + k) = F(st(i, 9 + k) / d);
      dechf(i, k) = F(dechf(i, k) / d);
      t.IRP1(i) = st(i, 6 + k);
      t.IPL1(i) = st(i, 9 + k);
      t.DECHF1(i) = dechf(i, k);
    }
  } else if (inorm == 3) {
    const double d = s.initc.nh * cw * s.initc.nat(k);
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      st(i, 6 + k) = F(st(i, 6 + k) / d);
      st(i, 9 + k) = F(st(i, 9 + k) / d);
      t.IRP1(i) = st(i, 6 + k);
      t.IPL1(i) = st(i, 9 + k);
    }
  }
  if (k == 1) {
    const double d = cn * cw;
    for (int c = 1; c <= 6; ++c)
      for (int i = 1; i <= rs::kDepthBins; ++i) st(i, c) = F(st(i, c) / d);
  }
}

// The dechanneling total D of the species of this call: the sum of its
// normalised profile when the dechanneling statistics are on, else 0.
double dechanneling_total() {
  if (rs::state().iz.iz <= 9) return 0.0;
  double d = 0.0;
  for (int i = 1; i <= rs::kDepthBins; ++i) d += tables().DECHF1(i);
  return d;
}

// The depth table, one row per interval at its upper edge,
// until the depth limit, 50 rows without damage quantities, or with damage
// quantities the first interval that holds nothing. Forms tion and tnuc of
// the printed rows and nrow.
void depth_table() {
  auto& s = rs::state();
  const auto& st = s.storc.storc;
  const auto& t = tables();
  auto& tot = s.total;
  const int u = s.inout.iuout;
  const double cw = s.cwidth.cw;
  const bool damage = s.optc.idam != 0;

  rec::write(u, "(/,/,30X,'IONS',28X,'RECOILS')");
  rec::write(u,
             "(18X,30('-'),2X,30('-'),3X,'TOTAL',7X,'TOTAL',6X,'VACANCIES',2X,'RECOILS')");
  rec::write(u,
             "(5X,'DEPTH(A)',4X,'PARTICLES',2X,'PATHLENGTH',4X,'IONIZ.',5X,'PHONON',5X,'DAMAGE',"
             "5X,'IONIZ.',5X,'IONIZ.',6X,'NUCL.')");
  const rec::Layout& row = rec::layout("(1X,E11.4,4X,10E11.4)");

  int rows = 0;
  double x = cw;  // a running sum, as the depths are printed
  for (int i = 1; i <= rs::kDepthBins; ++i) {
    if (x > s.projc.xc1) break;
    if (!damage && i > 50) break;
    if (damage) {
      const double all = t.IRP1(i) + t.IPL1(i) + st(i, 3) + st(i, 5) + st(i, 2) + st(i, 4) +
                         tot.tion(i) + tot.tnuc(i) + st(i, 1) + st(i, 6);
      if (all == 0.0) break;
    }
    tot.tion(i) = st(i, 3) + st(i, 4);
    tot.tnuc(i) = st(i, 5) + st(i, 2);
    rec::write(u, row, x, t.IRP1(i), t.IPL1(i), st(i, 3), st(i, 5), st(i, 2), st(i, 4),
               tot.tion(i), tot.tnuc(i), st(i, 1), st(i, 6));
    ++rows;
    x += cw;
  }
  tot.nrow = std::min(rows + 1, rs::kDepthBins);
}

// The dechanneling probabilities by depth, three rows beyond the table.
void dcp_rows() {
  const auto& s = rs::state();
  const int u = s.inout.iuout;
  const double cw = s.cwidth.cw;
  rec::write(u, "(/,/,/,5X,'DECHANNELING PROBABILITIES (DCP)')");
  rec::write(u, "(5X,'DEPTH(A)',7X,'DCP')");
  const rec::Layout& row = rec::layout("(1X,E11.4,4X,E11.3)");
  const int last = std::min(s.total.nrow + 3, rs::kDepthBins);
  double x = cw;
  for (int i = 1; i <= last; ++i) {
    rec::write(u, row, x, tables().DECHF1(i));
    x += cw;
  }
}

// The deposition totals (damage quantities only). The sums run over
// all 400 intervals and are formed for species 1; the columns hold all
// species, so later species print the same totals. D is the species' own.
void totals(int k, double cn) {
  auto& s = rs::state();
  const auto& st = s.storc.storc;
  auto& tot = s.total;
  const int u = s.inout.iuout;
  const double cw = s.cwidth.cw;

  if (k == 1) {
    tot.tote = tot.totii = tot.totri = tot.totph = tot.totv = tot.totr = 0.0;
    tot.totmn = tot.totme = tot.totd = 0.0;
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      tot.tote += tot.tion(i);
      tot.totii += st(i, 3);
      tot.totri += st(i, 4);
      tot.totph += st(i, 5);
      tot.totv += st(i, 1);
      tot.totr += st(i, 6);
      tot.totmn += st(i, 14);
      tot.totme += st(i, 13);
      tot.totd += st(i, 2);
    }
  }
  tot.totn = tot.totph + tot.totd;

  const double dech = dechanneling_total();

  rec::write(u,
             "(/,/,5X,'TOTAL ENERGY DEPOSITED INTO THE NUCLEAR SUBSYSTEM =',4X,E10.3,5X,"
             "'PHONON PART =',E10.3,5X,'DAMAGE PART =',E10.3,/,5X,"
             "'TOTAL ENERGY DEPOSITED INTO THE ELECTRONIC SUBSYSTEM =',1X,E10.3,5X,'ION PART =',3X,"
             "E10.3,5X,'RECOIL PART =',E10.3,/,5X,'TOTAL NUMBER OF VACANCIES =',E10.3,5X,"
             "'TOTAL NUMBER OF RECOILS =',E10.3,/,5X,"
             "'TOTAL MOMENTUM DEPOSITED INTO THE NUCLEAR SUBSYSTEM =',1X,E10.3,/,5X,"
             "'TOTAL MOMENTUM DEPOSITED INTO THE ELECTRONIC SUBSYSTEM =',1X,E10.3,/,5X,"
             "'TOTAL PROBABILITY FOR DECHANNELING=',1X,E10.3)",
             tot.totn * cw, tot.totph * cw, tot.totd * cw, tot.tote * cw, tot.totii * cw,
             tot.totri * cw, tot.totv * cw, tot.totr * cw, tot.totmn * cw, tot.totme * cw,
             dech * cw);

  // Per incoming ion: what the backscattered and transmitted atoms carried
  // away plus what was deposited (the normalised totals times cnorm cw).
  const auto& c = s.countc;
  const double nh = s.initc.nh;
  const double energy =
      (c.eback(1) + c.eback(2) + c.eback(3) + c.etrans + (tot.totn + tot.tote) * cn * cw) / nh;
  const double momentum = (c.pback + c.ptrans + (tot.totmn + tot.totme) * cn * cw) / nh;
  rec::write(u,
             "(/,5X,'TOTAL DEPOSITED ENERGY PER INCOMING ION=',5X,E10.3,/,5X,"
             "'TOTAL DEPOSITED MOMENTUM PER INCOMING PARTICLE=',5X,E10.3)",
             energy, momentum);
  rec::write(u, "(5X,'TOTAL NUMBER OF VACANCIES = ',E10.3,5X,'TOTAL NUMBER OF RECOILS = ',E10.3)",
             tot.totv, tot.totr);
}

// The moments of the depth profiles.
void profile_moments_block() {
  const auto& s = rs::state();
  const auto& tot = s.total;
  const int u = s.inout.iuout;
  const double cw = s.cwidth.cw;

  rec::write(u, "(/,5X,'DEPTH PROFILE PARAMETERS')");
  rec::write(u, "(/,5X,'ION RANGE')");
  dep971(cw, tot.totp, view(tables().IRP1));
  if (s.optc.idam == 0) return;

  struct Row {
    const char* heading;
    double total;
    ProfileView profile;
  };
  const Row rows[] = {
      {"(/,5X,'NUCLEAR ENERGY LOSS')", tot.totn, view(tot.tnuc)},
      {"(/,5X,'PHONON CONTRIBUTION')", tot.totph, storc_column(5)},
      {"(/,5X,'DAMAGE CONTRIBUTION')", tot.totd, storc_column(2)},
      {"(/,5X,'ELECTRONIC ENERGY LOSS')", tot.tote, view(tot.tion)},
      {"(/,5X,'ION CONTRIBUTION')", tot.totii, storc_column(3)},
      {"(/,5X,'RECOIL CONTRIBUTION')", tot.totri, storc_column(4)},
      {"(/,5X,'VACANCIES')", tot.totv, storc_column(1)},
      {"(/,5X,'RECOILS')", tot.totr, storc_column(6)},
  };
  for (const Row& r : rows) {
    rec::write(u, r.heading);
    dep971(cw, r.total, r.profile);
  }
  if (s.iz.iz > 9) {
    rec::write(u, "(/,5X,'DECHANNELING PROBABILITY')");
    dep971(cw, dechanneling_total(), view(tables().DECHF1));
  }
}

}  // namespace

void o1d971(int k) {
  auto& s = rs::state();
  const double cn = cnorm();
  if (cn > 0.0) normalise(k, cn);
  depth_table();
  if (s.iz.iz > 9) dcp_rows();
  s.total.totp = rec::flushed(1.0 / s.cwidth.cw);  // 0 below 2^-1022, as the flushing processors give it
  if (s.optc.idam != 0) totals(k, cn);
  profile_moments_block();
}

}  // namespace rp
