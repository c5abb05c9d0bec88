/*
 * Hands the process arguments unchanged to Ostrevin_Main, whose result becomes the exit status.
 */
#include "ostrevin/ostrevin.h"

int main(int argc, char** argv) { return Ostrevin_Main(argc, argv); }
