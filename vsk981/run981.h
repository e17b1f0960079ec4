// The simulator's body: the control line, then the four stages in order.
#pragma once

// Run by rec::run_program after the floating-point mode is set.
void vsk981();
