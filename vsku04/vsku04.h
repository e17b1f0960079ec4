// The input dialog: asks for the parameters of one simulator run and
// writes the control file <stem>.IN and the run input file <stem>.DAT.
#pragma once

namespace dlg {

// The question dialog: fills the dialog's records, writes the control file
// and reads the ZBL coefficient file.
void xrea04();

// Writes the run input file from the dialog's records.
void xwri04();

// The program's body: xrea04, then xwri04.
void vsku04();

// The steps of xrea04, in dialog order (each a sequence of question steps).
void stem04();        // the four-character stem and the names built from it
void substrate04();   // the substrate choice
void control04();     // the control file, right after the substrate answer
void beam04();        // ion energy, surface orientation, tilt and rotation
void energy04();      // the ion energy (asked again when the species make it too high per u)
void zbltable04();    // the ZBL table choice, which names the coefficient file
void species04();     // atomic or molecular ion, the data of each species
void statistics04();  // number of histories, run switches, splitting
void layers04();      // the amorphous layers
void temperature04(); // the crystalline substrate's temperature
void damage04();      // damage accumulation and predamage
void width04();       // the depth interval width
void estimate04();    // the range estimate line
void final04();       // the final energy

// Sets the names of the main report and of species k's 1-D profile file.
void species_names(int k);

}  // namespace dlg
