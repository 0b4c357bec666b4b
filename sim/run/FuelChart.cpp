/*
 * Draws the fuel history of a run as one SVG picture with two stacked panels, boostpack above and
 * ship below. WriteFuelChart() sets up a Panel for each, which maps game seconds and fuel values
 * to picture coordinates. The drawing helpers return SVG fragments that are appended to one
 * string, and that string goes to the file only at the end. Both panels share the same end time
 * and so the same horizontal scale.
 */
#include "run/FuelChart.h"

#include "run/Console.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

namespace EVTSim {
namespace {

constexpr double kWidth = 960.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 30.0;
constexpr double kPanelHeight = 200.0;
constexpr double kFirstPanelTop = 70.0;
constexpr double kPanelGap = 80.0;
// 70 above, two panels of 200, the gap of 80 and 60 below for the time labels make 610. The gap
// has to hold the upper panel's time labels and the lower one's title.
constexpr double kHeight = kFirstPanelTop + 2 * kPanelHeight + kPanelGap + 60.0;

// The style block in WriteFuelChart() repeats this colour as a literal for the threshold class;
// change both together.
constexpr const char* kThresholdColour = "#d62728";
constexpr const char* kRefillColour = "#2ca02c";

// Where one panel's values and times land in the picture.
struct Panel {
    double top;
    // Must be above zero, as x() divides by it; WriteFuelChart() raises it to at least 0.1.
    double endSeconds;
    float scale;

    double x(double seconds) const { return kLeft + seconds / endSeconds * (kWidth - kLeft - kRight); }
    double y(float value) const {
        // A threshold can lie above the scale, and is then drawn on the panel's top edge instead
        // of outside it.
        const double clamped = std::clamp(static_cast<double>(value), 0.0, static_cast<double>(scale));
        // SVG counts y downwards, hence the subtraction: with top 70 and scale 110, a value of 55
        // lands at 70 + 200 - 100 = 170.
        return top + kPanelHeight - clamped / scale * kPanelHeight;
    }
};

// A tick spacing that gives at most ten ticks over the run.
double TickStep(double endSeconds) {
    // The first step that fits wins, so the list must ascend: 25 s gives 12.5 intervals at 2.0 and
    // 5 at 5.0, so 5.0 is taken.
    for (const double step : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 60.0}) {
        if (endSeconds / step <= 10.0) {
            return step;
        }
    }
    return 120.0;
}

std::string Axes(const Panel& panel, float maximum, const char* title) {
    std::string svg =
        Format("<text x=\"%.1f\" y=\"%.1f\" class=\"title\">%s</text>\n", kLeft, panel.top - 10.0, title);
    svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" class=\"frame\"/>\n", kLeft,
                  panel.top, kWidth - kLeft - kRight, kPanelHeight);
    // With a maximum of 100 and a scale of 110 the top grid line lies about 18 below the panel's
    // upper edge.
    for (const float value : {0.0f, maximum / 2.0f, maximum}) {
        const double y = panel.y(value);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>\n", kLeft, y,
                      kWidth - kRight, y);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"end\">%s</text>\n",
                      kLeft - 6.0, y + 4.0, FormatShort(value).c_str());
    }
    const double step = TickStep(panel.endSeconds);
    // The margin saves the last tick from rounding: 3 * 0.1 is slightly more than 0.3, so a run of
    // 0.3 s would lose its end label.
    for (int index = 0; index * step <= panel.endSeconds + 1e-9; ++index) {
        const double x = panel.x(index * step);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>\n", x,
                      panel.top, x, panel.top + kPanelHeight);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"middle\">%g s</text>\n", x,
                      panel.top + kPanelHeight + 16.0, index * step);
    }
    return svg;
}

// The value holds until its next change, so the line runs in steps.
std::string ValueLine(const Panel& panel, const FuelTrack& track, const char* colour) {
    if (track.points.empty()) {
        return {};
    }
    std::string points;
    std::optional<double> previousY;
    for (const auto& point : track.points) {
        const double x = panel.x(point.seconds);
        if (previousY) {
            // Carries the old value on to the new time before the vertical step. For 100 at 0 s
            // and 50 at 2 s the line runs flat at 100 up to 2 s and then drops.
            points += Format("%.1f,%.1f ", x, *previousY);
        }
        previousY = panel.y(point.value);
        points += Format("%.1f,%.1f ", x, *previousY);
    }
    // Holds the last value to the end of the run; previousY is set because an empty track has
    // returned above.
    points += Format("%.1f,%.1f", panel.x(panel.endSeconds), *previousY);
    return Format("<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n",
                  points.c_str(), colour);
}

// An entry applies until the next one starts, the last until the end of the run. The member
// pointer picks the boostpack or the ship threshold, so one loop serves both panels.
std::string ThresholdLines(const Panel& panel, const FuelHistory& history,
                           std::optional<float> Thresholds::*part) {
    std::string svg;
    for (std::size_t index = 0; index < history.thresholds.size(); ++index) {
        const double from = history.thresholds[index].seconds;
        const double to =
            index + 1 < history.thresholds.size() ? history.thresholds[index + 1].seconds : panel.endSeconds;
        const std::optional<float> threshold = history.thresholds[index].thresholds.*part;
        // Two empty optionals compare equal, so a threshold that stays off over a save is labelled
        // once.
        const bool unchanged = index > 0 && history.thresholds[index - 1].thresholds.*part == threshold;
        // Neither an absent threshold nor NaN has a height to draw; the first reads as off, the
        // second as never.
        if (!threshold || std::isnan(*threshold)) {
            if (unchanged) {
                continue;
            }
            svg +=
                Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" fill=\"%s\">refill %s</text>\n",
                       panel.x(from) + 4.0, panel.top + 14.0, kThresholdColour, threshold ? "never" : "off");
            continue;
        }
        const double y = panel.y(*threshold);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"threshold\"/>\n",
                      panel.x(from), y, panel.x(to), y);
        // Only the label is dropped; the line above is needed for this stretch as well.
        if (unchanged) {
            continue;
        }
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" fill=\"%s\">threshold %s</text>\n",
                      panel.x(from) + 4.0, y - 4.0, kThresholdColour, FormatShort(*threshold).c_str());
    }
    return svg;
}

// A settings file saved during the run: a line across both panels where the new thresholds start.
std::string SettingsEdits(const Panel& first, const Panel& second, const FuelHistory& history) {
    std::string svg;
    // Entry 0 holds the thresholds the run started with, so edits begin at 1.
    for (std::size_t index = 1; index < history.thresholds.size(); ++index) {
        const double x = first.x(history.thresholds[index].seconds);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"edit\"/>\n", x,
                      first.top, x, second.top + kPanelHeight);
        svg += Format(
            "<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"middle\">settings file saved</text>\n",
            x, second.top - 8.0);
    }
    return svg;
}

std::string RefillMarks(const Panel& panel, const FuelTrack& track) {
    std::string svg;
    for (const auto& refill : track.refills) {
        const double x = panel.x(refill.seconds);
        svg += Format("<g class=\"refill\"><title>refill at %.2f s: %s to %s</title>", refill.seconds,
                      FormatShort(refill.before).c_str(), FormatShort(refill.after).c_str());
        svg +=
            Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"3\"/>",
                   x, panel.y(refill.before), x, panel.y(refill.after), kRefillColour);
        svg += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"%s\"/></g>\n", x, panel.y(refill.after),
                      kRefillColour);
    }
    return svg;
}

std::string Legend() {
    const double y = 40.0;
    const double x = kWidth - kRight - 430.0;
    std::string svg = Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#1f77b4\" "
                             "stroke-width=\"2\"/><text x=\"%.1f\" y=\"%.1f\" class=\"label\">fuel</text>\n",
                             x, y, x + 24.0, y, x + 30.0, y + 4.0);
    svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"threshold\"/>"
                  "<text x=\"%.1f\" y=\"%.1f\" class=\"label\">threshold (from the settings file)</text>\n",
                  x + 80.0, y, x + 104.0, y, x + 110.0, y + 4.0);
    svg += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"%s\"/>"
                  "<text x=\"%.1f\" y=\"%.1f\" class=\"label\">refill by Everthrust</text>\n",
                  x + 330.0, y, kRefillColour, x + 340.0, y + 4.0);
    return svg;
}

float Scale(const FuelTrack& track) {
    float top = track.maximum;
    for (const auto& point : track.points) {
        top = std::max(top, point.value);
    }
    // Ten percent of headroom, so 100 gives 110. The fallback of 1 keeps y() from dividing by zero
    // when there is no positive value.
    return top > 0.0f ? top * 1.1f : 1.0f;
}

} // namespace

bool WriteFuelChart(const std::filesystem::path& file, const FuelHistory& history, double endSeconds) {
    endSeconds = std::max(endSeconds, 0.1);
    const Panel boostpack{kFirstPanelTop, endSeconds, Scale(history.boostpack)};
    const Panel ship{kFirstPanelTop + kPanelHeight + kPanelGap, endSeconds, Scale(history.ship)};

    std::string svg = Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                             "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
                             kWidth, kHeight, kWidth, kHeight);
    svg += "<style>.frame{fill:#fafafa;stroke:#999}.grid{stroke:#ddd}.label{fill:#444}"
           ".title{font-size:14px;font-weight:bold;fill:#222}"
           ".threshold{stroke:#d62728;stroke-width:1.5;stroke-dasharray:6 4}"
           ".edit{stroke:#777;stroke-width:1;stroke-dasharray:2 3}</style>\n";
    // Appended directly; through Format() the percent signs would have to be doubled.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg +=
        Format("<text x=\"%.1f\" y=\"26\" class=\"title\" font-size=\"16\">Everthrust in the simulated game: "
               "fuel over time</text>\n",
               kLeft);
    svg += Legend();
    // SVG paints later elements over earlier ones: grid first, then thresholds, fuel lines and
    // refill marks, so that the marks end up on top.
    svg += Axes(boostpack, history.boostpack.maximum, "Boostpack fuel");
    svg += Axes(ship, history.ship.maximum, "Fuel of the current ship");
    svg += ThresholdLines(boostpack, history, &Thresholds::boostpack);
    svg += ThresholdLines(ship, history, &Thresholds::ship);
    svg += SettingsEdits(boostpack, ship, history);
    svg += ValueLine(boostpack, history.boostpack, "#1f77b4");
    svg += ValueLine(ship, history.ship, "#1f77b4");
    svg += RefillMarks(boostpack, history.boostpack);
    svg += RefillMarks(ship, history.ship);
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"middle\">game time</text>\n",
                  kLeft + (kWidth - kLeft - kRight) / 2.0, kHeight - 12.0);
    svg += "</svg>\n";

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << svg;
    // Flushing here brings a failed write to light before the result is formed; a file that could
    // not be opened also gives false.
    return static_cast<bool>(out.flush());
}

} // namespace EVTSim
