#!/usr/bin/env python3
"""Writes the ZBL coefficient files scoef1.dat and scoef2.dat from elements.csv.

Each file is a formatted direct-access file of 184 records of 80 characters,
each followed by a line feed: records 1..92 are the element records of atomic
numbers 1..92, records 93..184 the proton-stopping coefficient records, at
record Z + 92.

  element record      (I3,I4,F9.4,F9.4,F10.6,F7.3,F8.5,F5.2,I25)
      Z, mass number of the most abundant isotope, 0, atomic mass (amu),
      density (g/cm^3, 0 where unknown), atomic density (1e22/cm^3, 0 where
      unknown), Fermi velocity (Bohr velocities), lambda factor, 0
  coefficient record  (I3,F11.7,F10.7,F12.8,F8.5,F8.2,F8.5,F10.3,F10.7)
      Z, the eight proton-stopping coefficients

scoef1.dat carries the 1985 coefficients of every element. scoef2.dat carries
the 1989 revision for silicon, germanium and carbon, the only elements for
which it is at hand, and the 1985 coefficients for every other element.

Usage: make_scoef.py [elements.csv [output directory]]
(defaults: data/elements.csv and data/ beside this script's folder)
"""
import csv
import os
import sys

RECL = 80
NELEM = 92

# The 1989 proton-stopping coefficients of the three substrates, as the
# dialog's substrate presets carry them.
REVISED_1989 = {
    14: (2.17813, 4.44550e-03, 2.60452, 6.08850e-01, 1.55021e+03, 9.33020e-01, 1.70385e+03, 3.16198e-02),
    32: (3.69319, 4.48130e-03, 8.60801, 2.76380e-01, 2.98266e+03, 9.27600e-01, 3.16657e+03, 3.08738e-02),
    6: (2.10544, 4.90790e-03, 2.08723, 4.62580e-01, 1.77922e+03, 1.01472e+00, 2.32445e+03, 2.02694e-02),
}

# (width, decimals) of the eight coefficient fields.
COEF_FIELDS = ((11, 7), (10, 7), (12, 8), (8, 5), (8, 2), (8, 5), (10, 3), (10, 7))


def fixed(value, width, decimals):
    """Fw.d: right-aligned in width columns; refuses a value that would not fit
    or would lose digits."""
    text = f"{value:{width}.{decimals}f}"
    if len(text) != width:
        raise ValueError(f"{value} does not fit F{width}.{decimals}")
    return text


def exact(value, width, decimals):
    """Fw.d for a tabulated value that must pass unchanged."""
    text = fixed(value, width, decimals)
    if float(text) != value:
        raise ValueError(f"{value} has more decimals than F{width}.{decimals}")
    return text


def number(row, key):
    text = row[key].strip()
    return float(text) if text else 0.0


def element_record(row):
    z = int(row["Z"])
    line = (f"{z:3d}" + f"{int(row['mass_number']):4d}" + fixed(0.0, 9, 4)
            + fixed(number(row, "atomic_mass"), 9, 4)
            + fixed(number(row, "density"), 10, 6)
            + fixed(number(row, "atomic_density"), 7, 3)
            + exact(number(row, "fermi_velocity"), 8, 5)
            + exact(number(row, "lambda"), 5, 2) + f"{0:25d}")
    return line


def coefficient_record(z, coefs):
    return f"{z:3d}" + "".join(exact(c, w, d) for c, (w, d) in zip(coefs, COEF_FIELDS))


def build(rows, revised):
    records = [element_record(r) for r in rows]
    for r in rows:
        z = int(r["Z"])
        coefs = revised.get(z) or tuple(number(r, f"p{m}_1985") for m in range(1, 9))
        records.append(coefficient_record(z, coefs))
    for rec in records:
        if len(rec) != RECL:
            raise ValueError(f"record of {len(rec)} characters: {rec!r}")
    return "".join(rec + "\n" for rec in records)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = argv[1] if len(argv) > 1 else os.path.join(root, "data", "elements.csv")
    out = argv[2] if len(argv) > 2 else os.path.join(root, "data")
    with open(src, newline="") as f:
        rows = sorted(csv.DictReader(f), key=lambda r: int(r["Z"]))
    if [int(r["Z"]) for r in rows] != list(range(1, NELEM + 1)):
        raise ValueError("elements.csv must hold the atomic numbers 1 to 92, once each")
    for name, revised in (("scoef1.dat", {}), ("scoef2.dat", REVISED_1989)):
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(build(rows, revised))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
