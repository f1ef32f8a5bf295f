#include "bench_runtime.h"

uint64_t puzzleSeed(long long i)
{
    // One splitmix64 step over the number, so that seeds 1, 2, 3 ... start
    // streams that have nothing in common.
    uint64_t z = static_cast<uint64_t>(i) * 0x9e3779b97f4a7c15ULL + 0x2545f4914f6cdd1dULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
