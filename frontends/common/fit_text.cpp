// Shrinking a line or a wrapped block to its place.
#include "frontends/common/fit_text.h"

#include <algorithm>
#include <vector>

namespace vellomar::frontend {

// The step must be positive or the search may not end. With full 20 and floor 0.8, a SHARE step of
// 0.15 tries 20 and 17, then returns the floor, 16. A POINTS step of 3 tries 20 and 17, then
// returns 14 without asking fits.
double shrink_to_fit(double full, const TextShrink& rule, const std::function<bool(double)>& fits) {
    const double least = full * rule.floor;
    if (rule.unit == TextShrink::Step::POINTS) {
        double size = full;
        while (size > least && !fits(size)) size -= rule.step;
        return size;
    }
    if (fits(full)) return full;
    for (double k = 1.0 - rule.step; k > rule.floor; k -= rule.step) {
        if (fits(full * k)) return full * k;
    }
    return least;
}

FittedLine fit_line(const platform::FontRef& font, std::string_view text, double size, double width,
                    double floor) {
    FittedLine fit;
    fit.size = size;
    if (!font || width <= 0.0 || text.empty()) return fit;
    const double full = font->string_width(text, size);
    if (full <= width) return fit;
    const double smallest = floor * size;
    // First guess, as if width grew in step with size: size 20 measuring 125 in a width of 100
    // gives 16.
    double shrunk = std::max(smallest, size * width / full);
    for (int i = 0; i < 8; ++i) {
        const double w = font->string_width(text, shrunk);
        if (w <= width) {
            fit.size = shrunk;
            return fit;
        }
        if (shrunk <= smallest) break;
        // Each round drops at least 0.05, so an estimate that barely moves cannot stall the
        // search, and the outer max stops it at the floor.
        shrunk = std::max(smallest, std::min(shrunk * width / w, shrunk - 0.05));
    }
    shrunk = smallest;
    fit.size = shrunk;
    std::vector<size_t> ends;
    // Collects the byte offset where each code point starts, so a cut never splits one. Advancing
    // by at least 1 keeps the loop moving if the reported length is 0.
    for (size_t i = 0; i < text.size();
         i += std::max<size_t>(1, platform::utf8_char_length(text, i)))
        ends.push_back(i);
    size_t lo = 0, hi = ends.size();  // the answer keeps ends[lo] bytes; ends[0] == 0
    std::string candidate;
    const auto fits = [&](size_t k) {
        candidate.assign(text.substr(0, ends[k]));
        while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
        candidate.append(ELLIPSIS);
        return font->string_width(candidate, shrunk) <= width;
    };
    // lo is the longest cut known to fit, or 0 untested; hi is the shortest known to fail, or the
    // end.
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    // The last probe may have been a cut that failed, so candidate is rebuilt for lo. When no
    // character fits, it is the ellipsis alone.
    fits(lo);
    fit.text = candidate;
    fit.truncated = true;
    return fit;
}

}  // namespace vellomar::frontend
