#pragma once

// Times measured in alternating rounds, and ratios taken round by round, each with its minimum, median and
// maximum: a busy machine slows some rounds, and a ratio of two times from the same round shares its
// slowness.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace EVTBench {

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::string name;
    std::vector<double> values; // one per round

    double median() const { return Median(values); }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }

    void print(const char* unit) const {
        std::printf("%-30s %4zu rounds  min %8.3f  median %8.3f  max %8.3f %s\n", name.c_str(), values.size(),
                    min(), median(), max(), unit);
    }
};

// The ratio of two series round by round; `sums` adds further series to the denominator, round by round.
inline Series RatioSeries(const std::string& name, const Series& numerator, const Series& denominator,
                          const std::vector<const Series*>& sums = {}) {
    Series ratio{name, {}};
    for (std::size_t i = 0; i < numerator.values.size() && i < denominator.values.size(); ++i) {
        double below = denominator.values[i];
        for (const Series* sum : sums) {
            below += sum->values[i];
        }
        ratio.values.push_back(numerator.values[i] / below);
    }
    return ratio;
}

// "ratio NAME  min / median / max (target <= T: met)"; a target of 0 means none.
inline void PrintRatio(const Series& ratio, double target) {
    std::printf("ratio %-42s min %.3f  median %.3f  max %.3f", ratio.name.c_str(), ratio.min(),
                ratio.median(), ratio.max());
    if (target > 0) {
        std::printf("  (target <= %.2f at the median: %s)", target,
                    ratio.median() <= target ? "met" : "MISSED");
    }
    std::printf("\n");
}

} // namespace EVTBench
