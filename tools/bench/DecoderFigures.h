#pragma once

// The decoder's figures, round by round, for both benchmarks: each round decodes the real file twice from
// memory into the same touched memory. The first pass, right after the round's other measures, finds
// neither the file nor the table in the caches; the second measures the decoder's own work, and its cycles
// per entry carry the target.

#include "Rounds.h"

#include <cstdio>
#include <string>

namespace EVTBench {

// Nanoseconds per entry of the two passes.
struct DecoderPasses {
    double first;
    double again;
};

class DecoderFigures {
public:
    static constexpr double kTargetCycles = 7.0;

    explicit DecoderFigures(const std::string& shape)
        : shape_(shape), first_ns_{"decoder/" + shape + " pass 1 ns/entry", {}},
          first_cycles_{"decoder/" + shape + " pass 1 cycles", {}}, ns_{"decoder/" + shape + " ns per entry",
                                                                        {}},
          clock_{"core clock GHz", {}}, cycles_{"decoder/" + shape + " cycles per entry", {}} {}

    void add(double gigahertz, DecoderPasses passes) {
        first_ns_.values.push_back(passes.first);
        first_cycles_.values.push_back(passes.first * gigahertz);
        ns_.values.push_back(passes.again);
        clock_.values.push_back(gigahertz);
        cycles_.values.push_back(passes.again * gigahertz);
    }

    void clear() {
        for (Series* series : {&first_ns_, &first_cycles_, &ns_, &clock_, &cycles_}) {
            series->values.clear();
        }
    }

    void print_series() const {
        for (const Series* series : {&first_ns_, &first_cycles_, &ns_, &clock_, &cycles_}) {
            series->print("");
        }
    }

    // "cycles decoder/NAME per entry  min / median / max (target <= 7 at the median: met)", the name padded
    // to `width` characters.
    void print_target(int width) const {
        const std::string name = "decoder/" + shape_ + " per entry";
        std::printf("cycles %-*s min %.2f  median %.2f  max %.2f  (target <= 7 at the median: %s)\n", width,
                    name.c_str(), cycles_.min(), cycles_.median(), cycles_.max(),
                    cycles_.median() <= kTargetCycles ? "met" : "MISSED");
    }

private:
    std::string shape_;
    Series first_ns_;
    Series first_cycles_;
    Series ns_;
    Series clock_;
    Series cycles_;
};

} // namespace EVTBench
