#include "game/hotel/HotelIconPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

float THotelIconBox::DistanceTo(float px, float py) const {
    const float dx = px < x ? x - px : px > x + w ? px - (x + w) : 0.0f;
    const float dy = py < y ? y - py : py > y + h ? py - (y + h) : 0.0f;
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

// Read back from the scene, places may be a little off.
const float kSlack = 0.25f;
// Nearer its own target by at least this much: a tie does not read as either's.
const float kNearer = 1.0f;

bool HasBand(const THotelIconRequest& icon) { return icon.floorTop < icon.floorBottom; }

// The whole icon inside its floor's band: off the slab above and the floor below.
bool InBand(const THotelIconRequest& icon, const THotelIconBox& b) {
    return !HasBand(icon) || (b.y >= icon.floorTop - kSlack && b.y + b.h <= icon.floorBottom + kSlack);
}

float OwnDistance(const THotelIconRequest& icon, const THotelIconBox& b) {
    return icon.target.DistanceTo(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
}

bool IsOwn(const THotelIconRequest& icon, const std::pair<std::string, THotelIconBox>& named) {
    return (!icon.targetName.empty() && named.first == icon.targetName) || named.second == icon.target;
}

// Steps of half a picture around a place, nearest first (the place itself
// first): as far as twelve pictures across and eight up and down.
const std::vector<std::pair<int, int> >& SearchSteps() {
    static const std::vector<std::pair<int, int> > steps = [] {
        std::vector<std::pair<int, int> > s;
        for (int i = -24; i <= 24; ++i)
            for (int j = -16; j <= 16; ++j) s.emplace_back(i, j);
        std::stable_sort(s.begin(), s.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
        });
        return s;
    }();
    return steps;
}

}  // namespace

bool HotelIconReadsAsItsTarget(const THotelIconRequest& icon, const THotelIconBox& b, const THotelIconGround& ground) {
    // An errand at a figure (the granny or the cat at a door, a sleepwalker)
    // goes where the figure stands, most often before a door: it keeps to its
    // floor only, and reads as the errand at that door.
    if (std::none_of(ground.named.begin(), ground.named.end(),
                     [&icon](const std::pair<std::string, THotelIconBox>& n) { return IsOwn(icon, n); }))
        return true;
    const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
    const float own = icon.target.DistanceTo(cx, cy);
    for (const auto& other : ground.named) {
        if (IsOwn(icon, other)) continue;
        if (other.second.DistanceTo(cx, cy) < own + kNearer) return false;
    }
    return true;
}

std::vector<THotelIconPlace> PlaceHotelIcons(const std::vector<THotelIconRequest>& icons, const THotelIconGround& ground) {
    std::vector<THotelIconPlace> result(icons.size());
    std::vector<bool> done(icons.size(), false);
    std::vector<THotelIconBox> taken;  // the icons placed so far
    const auto onScreen = [&ground](const THotelIconBox& b) {
        return b.x >= 0.0f && b.y >= 0.0f && b.x + b.w <= ground.width && b.y + b.h <= ground.height;
    };
    const auto hits = [](const THotelIconBox& b, const std::vector<THotelIconBox>& boxes) {
        return std::any_of(boxes.begin(), boxes.end(), [&b](const THotelIconBox& o) { return b.Overlaps(o); });
    };
    // Free: on screen, off every target (its own one too unless overOwn),
    // off what a person reads and off the icons placed so far.
    const auto clear = [&](const THotelIconRequest& icon, const THotelIconBox& b, bool overOwn) {
        if (!onScreen(b) || hits(b, ground.keepClear) || hits(b, taken)) return false;
        for (const THotelIconBox& t : ground.targets) {
            if (!b.Overlaps(t)) continue;
            if (overOwn && t == icon.target) continue;
            if (overOwn && std::any_of(ground.named.begin(), ground.named.end(), [&](const std::pair<std::string, THotelIconBox>& n) {
                    return n.second == t && IsOwn(icon, n);
                }))
                continue;
            return false;
        }
        return true;
    };
    const auto reads = [&](const THotelIconRequest& icon, const THotelIconBox& b, bool overOwn) {
        return InBand(icon, b) && clear(icon, b, overOwn) && HotelIconReadsAsItsTarget(icon, b, ground);
    };
    // Icons still free where they stand, and still reading as their targets',
    // stay there: nothing jumps that need not.
    for (size_t i = 0; i < icons.size(); ++i) {
        const THotelIconRequest& icon = icons[i];
        if (!icon.placed || icon.at.w <= 0.0f || icon.at.h <= 0.0f) continue;
        if (!reads(icon, icon.at, false) && !reads(icon, icon.at, true)) continue;
        result[i].box = icon.at;
        done[i] = true;
        taken.push_back(icon.at);
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        if (done[i]) continue;
        THotelIconRequest icon = icons[i];
        const bool stacked = icon.stackOn >= 0 && static_cast<size_t>(icon.stackOn) < i;
        if (stacked) {
            // Left out of its stack, the one below takes the rest along.
            if (!result[icon.stackOn].shown) {
                result[i].box = icon.want;
                result[i].shown = false;
                continue;
            }
            icon.want.x = result[icon.stackOn].box.x;
            icon.want.y = result[icon.stackOn].box.y + icon.stackDy;
        }
        bool found = false;
        THotelIconBox chosen = icon.want;
        // Its stacking place when that is free and reads as its target's;
        // else the free place that does nearest its target (of those, the one
        // nearest its stacking place). Off its own target first; only where
        // no such place is left, over its own target.
        for (int rule = 0; rule < 2 && !found; ++rule) {
            const bool overOwn = rule == 1;
            if (reads(icon, icon.want, overOwn)) {
                chosen = icon.want;
                found = true;
                break;
            }
            float best = 0.0f;
            for (const std::pair<int, int>& step : SearchSteps()) {
                const THotelIconBox b(icon.want.x + step.first * icon.want.w / 2.0f,
                                      icon.want.y + step.second * icon.want.h / 2.0f, icon.want.w, icon.want.h);
                if (!onScreen(b) || !InBand(icon, b)) continue;
                const float d = OwnDistance(icon, b);
                if (found && d >= best - 0.01f) continue;
                if (!HotelIconReadsAsItsTarget(icon, b, ground) || !clear(icon, b, overOwn)) continue;
                chosen = b;
                best = d;
                found = true;
            }
        }
        if (!found && stacked) {
            // A crowded target shows a smaller stack.
            result[i].box = icon.want;
            result[i].shown = false;
            continue;
        }
        // The first icon of a target always shows: failing all of the above,
        // free and inside its floor, then anywhere free.
        for (int rule = 0; rule < 2 && !found; ++rule)
            for (const std::pair<int, int>& step : SearchSteps()) {
                const THotelIconBox b(icon.want.x + step.first * icon.want.w / 2.0f,
                                      icon.want.y + step.second * icon.want.h / 2.0f, icon.want.w, icon.want.h);
                if (!clear(icon, b, false) || (rule == 0 && !InBand(icon, b))) continue;
                chosen = b;
                found = true;
                break;
            }
        result[i].box = chosen;
        taken.push_back(chosen);
    }
    return result;
}
