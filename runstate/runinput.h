// Record table of the run input file: the layout of each of its 38 record
// kinds, shared by the simulator's reader and the input dialog's writer, so
// that both sides use one list. Indexed by record number (entry 0 unused).
// The records follow each other in number order; the comments give the
// fields (names of the run-state records) and how often a record occurs.
#pragma once

#include <string_view>

namespace rs {

struct RunInputRecord {
  int no;                   // record number, 1..38
  std::string_view layout;  // record layout
};

inline constexpr int kRunInputRecords = 38;

inline constexpr RunInputRecord kRunInputLayout[kRunInputRecords + 1] = {
    {0, ""},
    {1, "(4I5)"},                 // iuout, iu1d, iu2d, iuea
    {2, "(A14)"},                 // fout
    {3, "(I5,A14,3I5)"},          // iunrr, fnrr, iwri, irea, nprog
    {4, "(I5,2E17.10)"},          // nspec, eion (energy of the whole ion, eV), resv
    {5, "(I5,2E10.3)"},           // per species, all before record 6: nat, z1, m1
    {6, "(3A14)"},                // per species, before its record 7: f1d, f2d, fea
    {7, "(3E10.3)"},              // per species: alamb, cex1, cex2
    {8, "(E10.3,I10,3I5)"},       // dose, ndose, nhh, idef (read, then derived), idispl
    {9, "(I5,2E10.3)"},           // ipvacl, pvacl, pvacl1
    {10, "(3I5,A12,2E10.3,I5)"},  // itraj, ntraj, ntrcl, trafj, xdl, xdh, i110
    {11, "(2I10)"},               // ix0, nh
    {12, "(3E10.3)"},             // theta0, phi0, thdiv
    {13, "(3E10.3)"},             // tmin, chi2w, elvw
    {14, "(5E10.3)"},             // ec1, xc1, yc1, zc1, fproj
    {15, "(4E10.3)"},             // cw, cwh, cwsc, cwhsc
    {16, "(7I5)"},                // iprint, idam, inorm, iplot, imark, imasel, ipls
    {17, "(4I5)"},                // iopt, iopt1, ielstr, itau
    {18, "(E10.3,I5)"},           // precr, nexp
    {19, "(I5,E10.3)"},           // ltype, alat
    {20, "(2E10.3)"},             // rho, tt
    {21, "(7E10.3)"},             // z, mt, ck, cex, elsc, t, td
    {22, "(2I5)"},                // iz, inn
    {23, "(2E10.3)"},             // ed, ef
    {24, "(I5)"},                 // number of amorphous layers n (nlayer = n + 1)
    {25, "(E10.3,I5,E10.3)"},     // per layer position l = 2..nlayer: ttl, ncl, rhol
    {26, "(E10.3)"},              // per layer position, per species: alambl
    {27, "(3E10.3)"},             // per layer position, per component: tl, zll, mtl
    {28, "(E12.5)"},              // after each record 27: vfl
    {29, "(E12.5)"},              // after each record 28: prol coefficient 13
    {30, "(E12.5)"},              // twelve after each record 29: prol coefficients 1..12
    {31, "(E12.5)"},              // vfermc
    {32, "(E12.5)"},              // protoc coefficient 13
    {33, "(E12.5)"},              // twelve: protoc coefficients 1..12
    {34, "(2E10.3,3I2)"},         // es1, es2, cosurf(1..3)
    {35, "(I5,A12,I5,A14)"},      // iinip, finip, ipred, fpred
    {36, "(2I5)"},                // only when imark is not 0: nmark, imkf
    {37, "(5E12.5,A12)"},         // only when imark is not 0, per marker: markp(i, 1..5), markf(i)
    {38, "(4I5)"},                // last: isplw, ispl, nsplv, isigdepth
};

// The layout of run input record no (1..38).
constexpr std::string_view run_input_layout(int no) { return kRunInputLayout[no].layout; }

}  // namespace rs
