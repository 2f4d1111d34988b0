// A header the build writes and forces into every unit.
#define QORV_FORCED_ADD(sum, x) sum += (x)
