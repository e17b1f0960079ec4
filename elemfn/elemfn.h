// The program's own elementary functions (namespace ef).
//
// The C library chooses a variant of exp, log, pow, sin and cos for the
// processor at run time, and the variants differ in their last bits; one
// different bit in one collision sends every later history elsewhere. These
// functions use only +, -, *, / and sqrt of IEEE-754 doubles, in a fixed
// order, so the same arguments give the same bits on every machine, with
// every compiler that keeps -ffp-contract=off, and in flush-to-zero mode.
#pragma once

#include "elemfn/explog.h"
#include "elemfn/trig.h"
