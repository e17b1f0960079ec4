// Recoils, vacancies and energy deposition: the energy T that a collision
// hands to a target atom is split into the damage energy (which displaces
// atoms) and the part the recoil cascade loses to electrons; the
// displacements count vacancies and recoils, sub-threshold transfers count as
// phonons, and the ion's own electronic loss is booked as ionisation. The
// rest energy of an ion that comes to rest is booked like a recoil.
// Everything goes into the depth histograms storc and, with 2-D statistics,
// into the maps through maddc; nothing is booked with idam = 0.
#pragma once

#include "runstate/runstate.h"
#include "vsk981/transport/ion.h"

namespace tr {

// Depth interval of the depth xd: min(int(xd/cw + 1), 400), at least 1.
int depth_interval(double xd);

// Lateral interval of the lateral coordinate y: trunc(y/cwh) + 1, at most 30,
// for y >= 0; trunc(y/cwh - 1) - 1, at least -30, for y < 0.
int lateral_interval(double y);

// Refuses 2-D statistics (iprint /= 0) with a lateral interval width cwh not
// above 0, which gives no lateral interval of the 61 columns: throws
// rec::Error naming the value.
void check_lateral_width();

// Adds v to the 2-D map a at depth row i and lateral column j when iflag is
// not 0 (every caller passes iprint).
inline void maddc(rs::Map2d& a, int i, int j, double v, int iflag) {
  if (iflag != 0) a(i, j) += v;
}

// Damage energy of an energy er given to a recoil, with the damage-energy
// constants fdv and kdv: er/(1 + kdv*g(fdv*er)), g(e) = e + 0.4 e^0.75 + 3.4 e^(1/6).
double damage_energy(double er, double fdv, double kdv);

// The damage-energy constants of the last step: of layer position l when it
// was taken in amorphous mode, of the substrate otherwise.
void damage_constants(bool amorphous, int l, double& fdv, double& kdv);

// Booking of one nuclear collision of species k at depth interval iw and
// lateral interval j (idam /= 0 only): the transfer t with the electronic
// loss q of the step, weight wa = nat(k)*WGHT.
void book_collision(const IonState& ion, int k, int iw, int j, double t, double q, double wa,
                    bool amorphous, int l);

// Booking of the rest energy r of an ion that stops (idam /= 0 only).
void book_rest(const IonState& ion, int k, int iw, int j, double r, double wa, bool amorphous, int l);

// Booking of the electronic loss q of a crystal flight without collision
// partner (idam /= 0 and elsc /= 0 only).
void book_flight_loss(int iw, int j, double q, double wa);

}  // namespace tr
