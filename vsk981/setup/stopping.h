// Electronic stopping models: the non-local stopping cross section along the
// path and the local loss per collision, which depends on how close the ion
// comes to the target atom, combined by the model code iopt1.
//
// Model code: the tens digit chooses the non-local part and whether the
// local profile is normalised so that it integrates over the impact-
// parameter disc to the non-local stopping (1: Lindhard-Scharff/Bethe-Bloch,
// normalised; 2: ZBL, normalised; 3: Lindhard-Scharff/Bethe-Bloch, raw;
// 4: ZBL, raw); the units digit the local profile (3 Oen-Robinson,
// exponential in the closest approach; 4 exponential in the impact
// parameter; 5 Firsov). Codes 1 and 2 are the non-local parts alone, and so
// are 16, 26, 36 and 46 (there is no profile 6). Any other code stores nothing.
//
// Substrate data from the run state: z and ck, cex of targc, alat of latt.
// Energies in eV, lengths in Angstrom, masses in amu; stopping cross
// sections and normalisations in eV Angstrom^2, local losses in eV.
#pragma once

#include <cstdint>

namespace vsk {

// Lindhard-Scharff stopping cross section with the correction factor ck.
double sel91(double z1, double m1, double e);
// Bethe-Bloch stopping cross section.
double sebb91(double z1, double m1, double e);
// Oen-Robinson local loss at the closest approach r (units of the screening
// length a) with exponent factor g.
double seoe9w(double z1, double m1, double e, double a, double g, double r);
// Normalisation of the exponential impact-parameter profile with exponent
// factor g, for the largest impact parameter pmax.
double sioe91(double z1, double m1, double e, double a, double pmax, double g);
// Firsov local loss at the closest approach r (units of a); 0 beyond r = 1000.
double sefi92(double z1, double m1, double e, double a, double r);

// One entry of the stopping table: ion z1, m1 with reduced-energy factor f
// (1/eV) at energy e, screening length a, exponent factors cex1 (ions near a
// <110> axis) and cex2 (all others), lambda factor alamb; impact parameter
// p of row j (1..41) up to pmax, closest approach r (units of a); potential
// iopt, model code iopt1. Results: se the non-local stopping cross section,
// sl1 and sl2 the local losses near a <110> axis and for all other ions;
// what a model does not store keeps its value. The normalisations of the
// normalised models are computed at j = 1 into senorm and reused for the
// other rows of the same energy.
void se94(double z1, double m1, double f, double e, double a, double cex1, double cex2, double alamb,
          double p, double pmax, double r, std::int32_t j, std::int32_t iopt, std::int32_t iopt1,
          double& se, double& sl1, double& sl2);

}  // namespace vsk
