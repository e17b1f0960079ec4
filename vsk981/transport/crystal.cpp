#include "vsk981/transport/crystal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/diag.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/tables.h"

namespace tr {

namespace {

constexpr double kSqrt3by2 = 0.8660254037844386;
constexpr double kSqrt1by2 = 0.7071067811865476;

bool static_lattice() { return rs::state().targc.t > 10000.0; }

// Site-count cuts of the diamond lattice, by (line, site class, sublattice):
// line 1 keeps the sites within alat of the cell, line 2 within
// 0.8660254*alat, line 3 within 0.7071068*alat.
constexpr int kCut[3][2][2] = {
    {{12, 12}, {12, 12}},
    {{12, 20}, {20, 12}},
    {{24, 20}, {20, 24}},
};

void apply_cut(IonState& ion, int line) {
  const rs::Latt& lt = rs::state().latt;
  for (int q = 1; q <= lt.idef; ++q)
    ion.NLATTS(q) = lt.nsite(ion.KTYP, 4, q) - (line > 0 ? kCut[line - 1][q - 1][ion.KTYP - 1] : 0);
}

bool near(const double* a, const double* b, double tol) {
  return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol && std::fabs(a[2] - b[2]) < tol;
}

// cell_centre(x, alat) == rl. For a cell centre rl (a half-integer of
// moderate size, known to the caller: plain) a point well inside the cell or
// well outside it (by 0.001 alat, far beyond the rounding of x - rl*alat)
// needs no division.
bool in_cell(double x, double rl, double alat, bool plain) {
  if (plain) {
    const double off = std::fabs(x - rl * alat);
    if (off < 0.499 * alat) return true;
    if (off > 0.501 * alat) return false;
  }
  return cell_centre(x, alat) == rl;
}

// Whether a cell centre is a half-integer of moderate size.
bool plain_centre(double rl) { return std::fabs(rl) < 1e6 && rl - std::floor(rl) == 0.5; }

// Position of site m of class q in a site list (its three coordinates follow).
const double* site(const SiteList& l, int m, int q) { return &l(1, m, q); }

// Moves the counted sites of one site list with its counts into another.
void move_list(SiteCount& nto, SiteList& sto, SiteList& tto, const SiteCount& nfrom, const SiteList& sfrom,
               const SiteList& tfrom) {
  for (int q = 1; q <= 2; ++q) {
    const int n = std::clamp(nfrom(q), 0, rs::kMaxSites);
    nto(q) = nfrom(q);
    if (n > 0) {
      std::copy_n(&sfrom(1, 1, q), 3 * n, &sto(1, 1, q));
      std::copy_n(&tfrom(1, 1, q), 3 * n, &tto(1, 1, q));
    }
  }
}

// The count line of the straight-line check mode: the partners met since the
// list was last emptied, against the number the orientation expects.
bool unexpected_count(int cls, int idiff) {
  switch (cls) {
    case 1: return idiff != 1;
    case 2: return idiff != 3;
    case 3: return idiff != 0 && idiff != 2;
    default: return false;
  }
}

}  // namespace

double pathfk(double eps, int iopt) {
  if (iopt <= 1) return ef::log(1.0 + eps) / (eps * eps + 0.052 * ef::pow(eps, 1.32));
  return ef::log(1.0 + 1.1383 * eps) /
         ((0.1959 * std::sqrt(eps) + eps) * eps + 0.01321 * ef::pow(eps, 1.21226));
}

double cell_centre(double x, double alat) {
  const double n = std::trunc(x / alat);
  return x >= 0.0 ? n + 0.5 : n - 0.5;
}

std::int32_t sublattice(const Vec3& rlatt, int ltype) {
  if (ltype != 3 && ltype != 4) return 1;
  int n = 0;
  for (int x = 1; x <= 3; ++x) {
    double r = std::fmod(rlatt(x), 2.0);  // exact; into 0..2
    if (r < 0.0) r += 2.0;
    if (r == 1.5) ++n;
  }
  return n % 2 == 0 ? 2 : 1;
}

void refind_cell(IonState& ion) {
  const rs::Latt& lt = rs::state().latt;
  for (int x = 1; x <= 3; ++x) ion.RLATT(x) = cell_centre(ion.XP(x), lt.alat);
  ion.KTYP = sublattice(ion.RLATT, lt.ltype);
  ion.KTYPC = 0;
}

void set_site_counts(IonState& ion) {
  const rs::Latt& lt = rs::state().latt;
  for (int q = 1; q <= lt.idef; ++q) ion.NLATTS(q) = lt.nsite(ion.KTYP, lt.ltype, q);
  const int iz = rs::state().iz.iz;
  if (lt.ltype != 4 || iz == 0) return;
  if (iz == 1 || iz >= 4) apply_cut(ion, 1);
  else if (iz == 2) apply_cut(ion, 2);
  else if (iz == 3) apply_cut(ion, 3);
  else apply_cut(ion, 0);  // negative: no cut
}

double collision_radius(IonState& ion, int ai, double eps) {
  const rs::RunState& st = rs::state();
  Tables& tb = tables();
  const double rcut = tb.rcut;
  double r = tb.RCOLL;
  const int ipls = st.optc.ipls;
  if (ipls == 1 || ((ipls >= 2 && ipls <= 4) && ion.ICOLLS == 0)) {
    r = rcut;
  } else if (ipls == 2) {
    const double x = st.projc.pcol1(ai) * eps;
    r = st.projc.a(ai) / (ef::pow(x, 0.1) + x + std::sqrt(x));
  } else if (ipls == 3 || ipls == 4) {
    // Starting free path, shortened until its electronic loss (non-local part
    // along the path plus the local part of the last collision's row) is at
    // most E/elvw.
    const double pf = pathfk(eps, st.optc.iopt);
    double l = ipls == 3 ? st.projc.pcol2(ai) / pf : std::min(st.projc.pcol2(ai), st.projc.pcol3(ai) / eps) / pf;
    const rs::Targc& tg = st.targc;
    const double seloc = st.se.seloc(ion.IE, tb.JCOL, ai);
    const double senl = st.se.se(ion.IE, ai);
    auto loss = [&](double path) {
      const double nl = tg.elsc == 0.0 ? 0.0 : tg.arho * tg.elsc * path * senl;
      const double lc = tg.elsc == 1.0 ? 0.0 : (1.0 - tg.elsc) * seloc;
      return nl + lc;
    };
    const double elvw = st.projc.elvw;
    double ratio = loss(l) * elvw / ion.E;
    for (int pass = 0; ratio > 1.0 && pass < kLossTestMaxPasses; ++pass) {
      l = l / ratio;
      ratio = loss(l) * elvw / ion.E;
    }
    r = std::min(rcut, 1.0 / std::sqrt(st.pi.pi * tg.arho * l));
    if (st.latt.ltype == 4) {
      const double alat = st.latt.alat;
      if (r <= kSqrt1by2 * alat) apply_cut(ion, 3);
      else if (r <= kSqrt3by2 * alat) apply_cut(ion, 2);
      else if (r <= alat) apply_cut(ion, 1);
    }
  }
  tb.RCOLL = r;
  return r;
}

namespace {

// Makes the grid index of the site tables of lattice type ltype.
void make_site_grid(SiteGrid& g, const rs::Latt& lt) {
  g = SiteGrid{};
  g.ltype = lt.ltype;
  for (int s = 1; s <= 2; ++s) {
    for (int q = 1; q <= 2; ++q) {
      const int n = lt.nsite(s, lt.ltype, q);
      bool ok = n >= 0 && n <= rs::kMaxSites;
      for (int m = 1; m <= n && ok; ++m) {
        int k[3];
        for (int x = 1; x <= 3 && ok; ++x) {
          const double h = 2.0 * lt.siteco(x, m, s, lt.ltype, q);
          ok = h == std::trunc(h) && h >= SiteGrid::kLo && h < SiteGrid::kLo + SiteGrid::kW;
          if (ok) {
            k[x - 1] = static_cast<int>(h);
            g.key[s - 1][q - 1][m - 1][x - 1] = static_cast<std::int8_t>(k[x - 1]);
          }
        }
        if (!ok) break;
        std::int8_t& f = g.first[s - 1][q - 1][k[0] - SiteGrid::kLo][k[1] - SiteGrid::kLo][k[2] - SiteGrid::kLo];
        ok = f == 0;  // two sites of one list on one point: search site by site
        f = static_cast<std::int8_t>(m);
      }
      g.ok[s - 1][q - 1] = ok;
    }
  }
}

// The first site mm <= nc of a cached list whose static position lies within
// tol of s in every coordinate (0: none), site by site.
int scan_cache(const SiteList& stat, int from, int nc, int q, const double* s, double tol) {
  for (int mm = from; mm <= nc; ++mm)
    if (near(site(stat, mm, q), s, tol)) return mm;
  return 0;
}

}  // namespace

void build_site_list(IonState& ion) {
  const rs::RunState& st = rs::state();
  const rs::Latt& lt = st.latt;
  Tables& tb = tables();
  const double alat = lt.alat;
  const double zl = st.zlattd.zlattd;
  const double twopi = 2.0 * st.pi.pi;
  const int idispl = st.idispl.idispl;
  const double tol = 0.49 * alat;

  SiteGrid& grid = tb.site_grid;
  if (grid.ltype != lt.ltype) make_site_grid(grid, lt);

  // The list's cell in half lattice constants; far-off cells (beyond the
  // integer range kept) go without the grid.
  ListTag& tag = ion.TAGF;
  bool cell_on_grid = true;
  for (int x = 1; x <= 3; ++x) {
    const double c = 2.0 * ion.RLATT(x) - 1.0;
    cell_on_grid = cell_on_grid && std::fabs(c) < 1e8 && c == std::trunc(c);
    tag.corner[x - 1] = cell_on_grid ? static_cast<std::int32_t>(c) : 0;
  }
  tag.ktyp = ion.KTYP;
  tag.grid[0] = tag.grid[1] = false;
  tag.nbuilt[0] = tag.nbuilt[1] = 0;
  const bool sub_ok = ion.KTYP == 1 || ion.KTYP == 2;

  for (int q = 1; q <= lt.idef; ++q) {
    const int n = ion.NLATTS(q);
    // The numbers of the Gaussian deviate of each coordinate (the uniform pair
    // and whether the cosine or the sine serves), drawn now in their order; a
    // deviate is formed only for atoms that the caches do not hold.
    double dev_r4[rs::kMaxSites * 3], dev_r5[rs::kMaxSites * 3];
    bool dev_sin[rs::kMaxSites * 3];
    double sine_of[rs::kMaxSites * 3], rad_of[rs::kMaxSites * 3];
    bool have_sine[rs::kMaxSites * 3] = {};
    const int nd = std::clamp(n, 0, rs::kMaxSites);
    // The numbers of the list, drawn at once in the order they serve: per
    // site the occupancy number (when idef /= 1), per coordinate the shift
    // number (class 2) and a new pair unless the sine of the last one serves.
    int need = 0;
    for (int m = 1, kr = ion.KRAND; m <= nd; ++m) {
      if (lt.idef != 1) ++need;
      for (int x = 1; x <= 3; ++x) {
        if (q == 2) ++need;
        if (kr != 2) need += 2;
        kr = kr + 1 > 2 ? 1 : kr + 1;
      }
    }
    double drawn[rs::kMaxSites * 10];
    vsk::ranmar_fill(drawn, need);
    const double* next = drawn;
    // The list's loop works on local copies of the pair state and of the
    // cell, written back at its end.
    const double* sc = sub_ok && lt.ltype >= 1 && lt.ltype <= 4 ? &lt.siteco(1, 1, ion.KTYP, lt.ltype, q) : nullptr;
    const double rl[3] = {ion.RLATT(1), ion.RLATT(2), ion.RLATT(3)};
    double* yf = &ion.YLATF(1, 1, q);
    const double pvac = lt.idef != 1 ? tb.PVAC(ion.ID) : 0.0, pint = lt.idef != 1 ? tb.PINT(ion.ID) : 0.0;
    std::int32_t kr = ion.KRAND;
    double r4 = ion.R4, r5 = ion.R5;
    for (int m = 1; m <= nd; ++m) {
      // Occupancy: a vacant lattice site, or an interstitial position left empty.
      bool empty = false;
      if (lt.idef != 1) {
        const double u = *next++;
        empty = q == 1 ? u <= pvac : u > pint;
      }
      for (int x = 1; x <= 3; ++x) {
        double delta = 0.0;
        if (q == 2) {
          const double u = *next++;
          if (idispl == 1) delta = 1.0 - 2.0 * u;
          else if (idispl == 2) delta = 0.5 - u;
        }
        const int t = 3 * (m - 1) + (x - 1);
        const double co = sc != nullptr ? sc[t] : lt.siteco(x, m, ion.KTYP, lt.ltype, q);
        yf[t] = empty ? -1e10 : (co + rl[x - 1] - 0.5 + delta) * alat;
        // Gaussian thermal displacement: one Box-Muller pair serves two
        // coordinates, the cosine first.
        const bool sine = kr == 2;
        if (!sine) {
          r4 = next[0];
          r5 = next[1];
          next += 2;
        }
        kr = kr + 1 > 2 ? 1 : kr + 1;
        dev_r4[t] = r4;
        dev_r5[t] = r5;
        dev_sin[t] = sine;
      }
    }
    ion.KRAND = kr;
    ion.R4 = r4;
    ion.R5 = r5;
    const bool on_grid = cell_on_grid && sub_ok && grid.ok[ion.KTYP - 1][q - 1] && (q == 1 || idispl == 0) &&
                         n >= 0 && n <= lt.nsite(ion.KTYP, lt.ltype, q);
    tag.grid[q - 1] = on_grid;
    tag.nbuilt[q - 1] = std::max(n, 0);

    // An atom keeps its displacement while the ion stays near it: take it from
    // the first cached site list that holds the same site. Static positions
    // within 0.49 alat of each other in every coordinate are the same site;
    // on the half-constant grid that is the same grid point, found through
    // the grid index of the cached list's sublattice.
    const SiteCount* counts[3] = {&ion.NLATT1, &ion.NLATT2, &ion.NLATT3};
    const SiteList* stat[3] = {&ion.YLAT1, &ion.YLAT2, &ion.YLAT3};
    const SiteList* disp[3] = {&ion.YLATT1, &ion.YLATT2, &ion.YLATT3};
    const ListTag* tags[3] = {&ion.TAG1, &ion.TAG2, &ion.TAG3};
    int nc[3];
    bool fast[3];
    int shift[3][3];
    for (int c = 0; c < 3; ++c) {
      nc[c] = std::min((*counts[c])(q), rs::kMaxSites);
      const ListTag& t = *tags[c];
      fast[c] = on_grid && t.grid[q - 1] && (t.ktyp == 1 || t.ktyp == 2) && grid.ok[t.ktyp - 1][q - 1];
      for (int x = 0; x < 3; ++x) {
        const std::int64_t d = static_cast<std::int64_t>(tag.corner[x]) - t.corner[x] - SiteGrid::kLo;
        if (d < -64 || d > 64) fast[c] = false;
        shift[c][x] = static_cast<int>(fast[c] ? d : 0);
      }
    }
    for (int m = 1; m <= nd; ++m) {
      const double* s = site(ion.YLATF, m, q);
      const bool empty = s[0] < -1e9;
      bool held = false;
      const std::int8_t* k = on_grid ? grid.key[ion.KTYP - 1][q - 1][m - 1] : nullptr;
      for (int c = 0; c < 3 && !held; ++c) {
        int mm = 0;
        if (fast[c] && !empty) {
          const ListTag& t = *tags[c];
          const int i = shift[c][0] + k[0], j = shift[c][1] + k[1], l = shift[c][2] + k[2];
          const int built = std::min(t.nbuilt[q - 1], nc[c]);
          if (i >= 0 && i < SiteGrid::kW && j >= 0 && j < SiteGrid::kW && l >= 0 && l < SiteGrid::kW) {
            const int f = grid.first[t.ktyp - 1][q - 1][i][j][l];
            if (f != 0 && f <= built && near(site(*stat[c], f, q), s, tol)) mm = f;
          }
          if (mm == 0) mm = scan_cache(*stat[c], built + 1, nc[c], q, s, tol);
        } else {
          mm = scan_cache(*stat[c], 1, nc[c], q, s, tol);
        }
        if (mm != 0) {
          for (int x = 1; x <= 3; ++x) ion.YLATTF(x, m, q) = (*disp[c])(x, mm, q);
          held = true;
        }
      }
      if (held) continue;
      // A new atom: its own deviates. The cosine coordinate of a pair forms
      // the sine too when the next coordinate (of this atom or the next one)
      // is the pair's sine.
      for (int x = 1; x <= 3; ++x) {
        const int t = 3 * (m - 1) + (x - 1);
        auto radius = [&] { return std::sqrt(-2.0 * zl * ef::log(dev_r4[t] + 1e-10)); };
        double h, rad;
        if (dev_sin[t] && have_sine[t]) {
          h = sine_of[t];
          rad = rad_of[t];
        } else if (dev_sin[t]) {
          h = ef::sin(twopi * dev_r5[t]);
          rad = radius();
        } else if (t + 1 < 3 * nd && dev_sin[t + 1]) {
          ef::sincos(twopi * dev_r5[t], sine_of[t + 1], h);
          rad = radius();
          have_sine[t + 1] = true;
          rad_of[t + 1] = rad;
        } else {
          h = ef::cos(twopi * dev_r5[t]);
          rad = radius();
        }
        ion.YLATTF(x, m, q) = ion.YLATF(x, m, q) + rad * h;
      }
    }
  }
}

bool find_partner(IonState& ion, int ai, Partner& hit) {
  const rs::RunState& st = rs::state();
  const rs::Latt& lt = st.latt;
  Tables& tb = tables();
  const double alat = lt.alat;

  // Sublattice toggle after a face crossing.
  if ((lt.ltype == 3 || lt.ltype == 4) && ion.KTYPC == 1) {
    ion.KTYP = ion.KTYP == 1 ? 2 : 1;
    if (st.ielstr.itau != 0 && ion.IRL != 1 && ion.ICHANG == 1) ion.KTYP = ion.KTYPS;
  }

  const double eps = st.projc.f(ai) * ion.E;
  set_site_counts(ion);
  const double r = collision_radius(ion, ai, eps);
  tb.XPO = ion.XP;
  if (ion.ICOLLS == 0) build_site_list(ion);

  // Partner search: the first site ahead of the ion within the radius whose
  // point of closest approach lies in the current cell.
  const bool statlat = static_lattice();
  const bool plain[3] = {plain_centre(ion.RLATT(1)), plain_centre(ion.RLATT(2)), plain_centre(ion.RLATT(3))};
  const double smin = statlat ? -0.005 : 0.0;
  const double tol = 0.49 * alat;
  const double tt = st.geomc.tt;
  const auto& rotm = st.surfc.rotm;
  const int nold = std::min(ion.IDIFF, kPartnerRoom);
  const Vec3& xpo = tb.XPO;
  const Vec3& d = ion.COSD;

  const double r2_far = r * r * (1.0 + 1e-9);
  double best = 1e10;
  int bq = 0, bm = 0;
  double bp = 0.0;
  Vec3 bxps{};
  // A site qualifies when it passes every test below; the tests only select,
  // so they may run in any order. First, without branches, the sites that
  // are occupied, not behind the ion and not far outside the radius, with
  // their path s and squared distance p2 (p2 above r^2 by more than rounding
  // means sqrt(p2) >= r); then, in site order, the rest of the tests for
  // those, a site no nearer along the path than the best so far passed over
  // first.
  int cq[2 * rs::kMaxSites], cm[2 * rs::kMaxSites];
  double cs[2 * rs::kMaxSites], cp2[2 * rs::kMaxSites];
  int nc = 0;
  for (int q = 1; q <= std::min(lt.idef, 2); ++q) {
    const int n = std::clamp(ion.NLATTS(q), 0, rs::kMaxSites);
    const double* ys = site(ion.YLATF, 1, q);
    const double* yt = site(ion.YLATTF, 1, q);
    for (int m = 0; m < n; ++m, ys += 3, yt += 3) {
      const double s = d(1) * (yt[0] - xpo(1)) + d(2) * (yt[1] - xpo(2)) + d(3) * (yt[2] - xpo(3));
      const double c1 = xpo(1) + s * d(1) - yt[0];
      const double c2 = xpo(2) + s * d(2) - yt[1];
      const double c3 = xpo(3) + s * d(3) - yt[2];
      double p2 = 0.0 + c1 * c1;
      p2 += c2 * c2;
      p2 += c3 * c3;
      const bool keep = !(ys[0] < -1e9) && !(s < smin) && !(p2 > r2_far);
      cq[nc] = q;
      cm[nc] = m + 1;
      cs[nc] = s;
      cp2[nc] = p2;
      nc += keep ? 1 : 0;
    }
  }
  for (int c = 0; c < nc; ++c) {
    const double s = cs[c];
    if (!(s < best)) continue;
    const double p = std::sqrt(cp2[c]);
    if (!(p < r)) continue;
    const int q = cq[c], m = cm[c];
    const double* ys = site(ion.YLATF, m, q);
    const double depth = rotm(1, 1) * ys[0] + rotm(2, 1) * ys[1] + rotm(3, 1) * ys[2];
    if (depth < 0.0 || depth > tt) continue;
    // Not the last partner nor one of the recent ones.
    if (near(ys, &ion.YLATOO(1), tol)) continue;
    bool listed = false;
    for (int j = 1; j <= nold && !listed; ++j) listed = near(ys, &ion.YLATO(1, j), tol);
    if (listed) continue;
    Vec3 xps;
    bool inside = true;
    for (int x = 1; x <= 3; ++x) {
      xps(x) = (statlat && s < 0.005) ? xpo(x) : xpo(x) + s * d(x);
      if (statlat) {
        const double off = xps(x) - ion.RLATT(x) * alat;
        inside = inside && off >= -0.501 * alat && off < 0.501 * alat;
      } else {
        inside = inside && in_cell(xps(x), ion.RLATT(x), alat, plain[x - 1]);
      }
    }
    if (!inside) continue;
    best = s;
    bq = q;
    bm = m;
    bp = p;
    bxps = xps;
  }
  if (bq == 0) return false;

  for (int x = 1; x <= 3; ++x) {
    hit.YLAT(x) = ion.YLATF(x, bm, bq);
    hit.YLATT(x) = ion.YLATTF(x, bm, bq);
  }
  hit.p = bp;
  hit.s = best;
  hit.eps = eps;
  hit.row = collision_row(bp);
  ion.XP = bxps;
  return true;
}

void partner_list(IonState& ion, const Vec3& ylat, double lpath, double psi) {
  const rs::RunState& st = rs::state();
  const double alat = st.latt.alat;
  const bool check = straight_line_check();
  const int cls = orientation_class();
  if (check) {
    if ((cls == 2 && lpath >= 1.5) || (cls == 1 && lpath >= 0.9)) {
      if (ion.IDIFFO != (cls == 2 ? 3 : 1)) rec::write(rec::kStdout, "(5X,'*****',I5,E10.3)", ion.IDIFFO, lpath);
      ion.IDIFFO = 0;
    }
    ion.IDIFFO += 1;
  }
  if (!(lpath <= 0.05 * alat && psi <= 0.01 * st.pi.pi)) {
    if (check && unexpected_count(cls, ion.IDIFF)) rec::write_free(rec::kStdout, ion.IDIFF, alat);
    ion.IDIFF = 0;
  }
  ion.IDIFF += 1;
  const int slot = (ion.IDIFF - 1) % kPartnerRoom + 1;
  for (int x = 1; x <= 3; ++x) ion.YLATO(x, slot) = ylat(x);
  if (ion.IDIFF >= kPartnerRoom) rec::write(rec::kStdout, "(5X,'idiff',I5)", ion.IDIFF);
  ion.YLATOO = ylat;
}

void time_integral_shift(IonState& ion, double tau, const Vec3& cosd_old) {
  const rs::RunState& st = rs::state();
  if (st.ielstr.itau == 0) return;
  const double alat = st.latt.alat;
  bool inside = true;
  for (int x = 1; x <= 3; ++x) {
    ion.XP(x) = ion.XP(x) - tau * cosd_old(x);
    const double off = ion.XP(x) - ion.RLATT(x) * alat;
    inside = inside && off >= -0.5 * alat && off < 0.5 * alat;
  }
  if (inside) {
    ion.ICHANG = 0;
    return;
  }
  tables().RLATTO = ion.RLATT;
  for (int x = 1; x <= 3; ++x) ion.RLATT(x) = cell_centre(ion.XP(x), alat);
  ion.KTYPS = sublattice(ion.RLATT, st.latt.ltype);
  ion.ICHANG = 1;
}

void end_collision(IonState& ion, const Vec3& ylat, double lpath, double psi) {
  ion.ICOLLS += 1;
  ion.KTYPC = 0;
  if (ion.ICOLLS > 30 && diagnostic(Diag::Partners))
    rec::write_free(rec::kStdout, ion.ICOLLS, lpath, psi, ylat(1), ylat(2), ylat(3));
  if (rs::state().ielstr.itau != 0 && ion.ICHANG != 0) {
    // The next step builds the site list of the new cell, on that cell's
    // sublattice. Until here the old cell's list and sublattice stand
    // together: a step that ends at a face keeps both.
    ion.ICOLLS = 0;
    ion.KTYP = ion.KTYPS;
  }
}

void flight_partner_list(IonState& ion, double dmin, double psi) {
  const rs::RunState& st = rs::state();
  const bool check = straight_line_check();
  const int cls = orientation_class();
  if (check && ((cls == 2 && dmin >= 1.5) || (cls == 1 && dmin >= 0.9))) {
    if (ion.IDIFFO != (cls == 2 ? 3 : 1)) rec::write(rec::kStdout, "(5X,'+++++',I5,E10.3)", ion.IDIFFO, dmin);
    ion.IDIFFO = 0;
  }
  if (!(dmin <= 0.05 * st.latt.alat && psi <= 0.01 * st.pi.pi)) {
    if (check && unexpected_count(cls, ion.IDIFF)) rec::write_free(rec::kStdout, ion.IDIFF, st.targc.t);
    ion.IDIFF = 0;
  }
}

void cell_change(IonState& ion) {
  ion.ICOLLS = 0;
  move_list(ion.NLATT3, ion.YLAT3, ion.YLATT3, ion.NLATT2, ion.YLAT2, ion.YLATT2);
  move_list(ion.NLATT2, ion.YLAT2, ion.YLATT2, ion.NLATT1, ion.YLAT1, ion.YLATT1);
  move_list(ion.NLATT1, ion.YLAT1, ion.YLATT1, ion.NLATTS, ion.YLATF, ion.YLATTF);
  ion.TAG3 = ion.TAG2;
  ion.TAG2 = ion.TAG1;
  ion.TAG1 = ion.TAGF;
}

int orientation_class() {
  const auto& c = rs::state().surfc.cosurf;
  return c(1) + c(2) + c(3);
}

bool straight_line_check() {
  const rs::RunState& st = rs::state();
  return st.iz.iz == 12 && st.inia.theta0 == 0.0 && st.inia.phi0 == 0.0 && st.div.thdiv == 0.0 &&
         st.div.thcal == 0.0 && st.targc.t > 10000.0;
}

}  // namespace tr
