// Memory over time on the real Qt toolkit (offscreen): resident size after 1,000 event cycles and
// after 100,000 (or the counts given as arguments).
#include <cstdio>
#include <cstdlib>

#include "CycleDriver.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long early = argc > 1 ? std::atol(argv[1]) : 1000;
    const long total = argc > 2 ? std::atol(argv[2]) : 100000;
    melvora::bench::CycleDriver driver(424242);
    long rssEarly = 0;
    for (long i = 1; i <= total; ++i) {
        driver.GiveInput();
        driver.HandleQueued();
        if (i == early) rssEarly = melvora::bench::ResidentKiB();
    }
    const long rssLate = melvora::bench::ResidentKiB();
    std::printf("RSS after %ld cycles %ld KiB, after %ld cycles %ld KiB, growth %ld KiB "
                "(goal <= 256); peak %ld KiB\n",
                early, rssEarly, total, rssLate, rssLate - rssEarly,
                melvora::bench::PeakResidentKiB());
    std::printf("MEMORY early_kib=%ld late_kib=%ld growth_kib=%ld\n", rssEarly, rssLate,
                rssLate - rssEarly);
    return 0;
}
