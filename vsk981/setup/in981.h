// The run input file reader in981: reads the run input file named by the
// control line (inout's iuinp and finp) into the run-state records, derives
// the species energies, the boron/phosphorus/arsenic parameters, the site
// classes of the neighbour search, the substrate's layer position and the
// splitting set-up, seeds the generator of a new run, and then reads the
// optional incident-point and predamage files.
#pragma once

#include <string>

namespace vsk {

// The fixed units of the run's own files: the incident-point and predamage
// files (read by in981), the trajectory file and marker file i (unit
// kUnitMarker + i, written by the history loop).
inline constexpr int kUnitIncident = 14;
inline constexpr int kUnitPredamage = 15;
inline constexpr int kUnitTrajectory = 26;
inline constexpr int kUnitMarker = 26;

// A real as the refusal messages show it (six significant digits, %g).
std::string num(double v);

// The whole stage, between its console lines "start in981" and "end in981".
void in981();

// Empirical free-path factor am(k,3) and variance of the free-path addition
// am(k,4) in amorphous mode for a boron, phosphorus or arsenic species k,
// from z1(k) and e0(k); other species keep their entries.
void amset(int k);

// The files of the run, refused before the first history (rec::Error naming
// the record): a blank name of a file the run writes or the rerun file it
// reads, a file on a console unit (5 and 6), and two files in use on one unit
// (the run input file, the report, the data files, the rerun file, the
// trajectory and marker files; the incident-point and predamage files are
// read and closed before any of the others but the run input file is
// connected, and may share a unit with them). Then every file the run
// writes, under the name it is written under, that the file system would
// not let it make (rec::check_writable: "open failure, unit N, file NAME"),
// and two files of the run that are one file (the control file on standard
// input, the run input file, the incident-point and predamage files and
// every file the run writes; the rerun file read is the one written). Opens
// and changes no file.
void check_files();

// The temporary file of the rerun file: its name with this appended, in the
// same folder.
inline constexpr const char* kRerunTemporary = ".tmp";

// Impact parameters beyond the reach of the potential, refused before the
// first history (rec::Error "run refused: ..."): the collision radius of the
// crystal and the largest impact parameter of amorphous mode in each layer
// (and in the substrate when damage models 3 to 6 make it amorphous), in
// screening lengths of each species and partner, must stay below the
// distance at which the last screening term the run uses is cut to 0.
void check_reach();

// Splitting set-up (split: nsplmx, vz1, vz2, ninit, inf) from split1, the
// histories per dose step and the damage model.
void splset();

// Incident points: nh start points from finip on unit 14, in Angstrom.
void inipnt();

// Predamage profile: pvac0 from fpred on unit 15, up to its end or 400 intervals.
void inpred();

}  // namespace vsk
