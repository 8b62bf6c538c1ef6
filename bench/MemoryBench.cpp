// Memory over time on the real Qt toolkit (offscreen): resident size after 1,000 event cycles and
// after 100,000 (or the counts given as arguments), with where the growth lies: the mappings of
// /proc/self/smaps whose resident size grew, and the heap in use by malloc.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CycleDriver.h"

namespace {

// Resident KiB by mapping name ("[heap]", "[anon]", a library's path).
std::map<std::string, long> ResidentByMapping() {
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> resident;
    std::string line, current;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        // An Rss line belongs to the mapping header read last. Mappings that share a name are
        // summed: two parts of one library with 100 and 40 KiB give 140.
        if (first == "Rss:") {
            long kib = 0;
            fields >> kib;
            resident[current] += kib;
        } else if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
            // A header starts with an address range, which has a dash and no colon. The name is
            // read to the end of the line, as a path may contain spaces; it stays empty for a
            // mapping without one.
            std::string perms, offset, device, inode, name;
            fields >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, name);
            current = name.empty() ? "[anon]" : name;
        }
    }
    return resident;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long early = argc > 1 ? std::atol(argv[1]) : 1000;
    const long total = argc > 2 ? std::atol(argv[2]) : 100000;
    melvora::bench::CycleDriver driver(424242);
    long rssEarly = 0;
    std::size_t heapEarly = 0;
    std::map<std::string, long> mappingsEarly;
    // Counted from 1, so that i is the number of cycles done. The early figures are taken only
    // when i meets `early`, which therefore has to lie in 1..total.
    for (long i = 1; i <= total; ++i) {
        driver.GiveInput();
        driver.HandleQueued();
        if (i == early) {
            // The plain figures are read first, because building the map of mappings allocates
            // memory itself.
            rssEarly = melvora::bench::ResidentKiB();
            heapEarly = mallinfo2().uordblks;
            mappingsEarly = ResidentByMapping();
        }
        // Ten reports over the default run, one per 10000 cycles; max keeps the divisor from being
        // 0 when total is below 10.
        if (i % std::max(1L, total / 10) == 0)
            std::printf("  after %7ld cycles RSS %ld KiB, heap in use %zu KiB\n", i,
                        melvora::bench::ResidentKiB(), mallinfo2().uordblks / 1024);
    }
    const long rssLate = melvora::bench::ResidentKiB();
    const std::size_t heapLate = mallinfo2().uordblks;
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [name, kib] : ResidentByMapping()) {
        // A mapping that is new since the early snapshot counts as grown from 0.
        const long before = mappingsEarly.count(name) ? mappingsEarly[name] : 0;
        if (kib != before) grown.emplace_back(kib - before, name);
    }
    // Sorting through reverse iterators puts the largest growth first, so the eight printed are
    // those that matter.
    std::sort(grown.rbegin(), grown.rend());
    std::printf("resident growth by mapping:");
    for (std::size_t i = 0; i < grown.size() && i < 8; ++i)
        std::printf(" %s %+ld", grown[i].second.c_str(), grown[i].first);
    // Converted to signed before subtracting, so a heap that shrank prints as a negative number.
    std::printf("\nheap in use by malloc: %+ld KiB\n",
                (static_cast<long>(heapLate) - static_cast<long>(heapEarly)) / 1024);
    std::printf(
        "RSS after %ld cycles %ld KiB, after %ld cycles %ld KiB, growth %ld KiB "
        "(goal <= 256); peak %ld KiB\n",
        early, rssEarly, total, rssLate, rssLate - rssEarly, melvora::bench::PeakResidentKiB());
    std::printf("MEMORY early_kib=%ld late_kib=%ld growth_kib=%ld\n", rssEarly, rssLate,
                rssLate - rssEarly);
    return 0;
}
