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

bool HasBand(const THotelIconRequest& icon) { return icon.floorTop < icon.floorBottom; }

bool InBand(const THotelIconRequest& icon, float y) { return !HasBand(icon) || (y > icon.floorTop && y <= icon.floorBottom); }

// On its target's floor: the icon's middle lies in the floor's band.
bool OnFloor(const THotelIconRequest& icon, const THotelIconBox& b) { return InBand(icon, b.y + b.h / 2.0f); }

// Nearer its own target than any other door of its floor: a person reads an
// icon as the errand of the door beside it.
bool NearestToItsTarget(const THotelIconRequest& icon, const THotelIconBox& b, const THotelIconGround& ground) {
    const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
    const float own = icon.target.DistanceTo(cx, cy);
    for (const auto& door : ground.doors) {
        if (!icon.door.empty() && door.first == icon.door) continue;
        if (HasBand(icon) && !InBand(icon, door.second.y + door.second.h / 2.0f)) continue;
        if (door.second.DistanceTo(cx, cy) <= own) return false;
    }
    return true;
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

std::vector<THotelIconBox> PlaceHotelIcons(const std::vector<THotelIconRequest>& icons, const THotelIconGround& ground) {
    std::vector<THotelIconBox> result(icons.size());
    std::vector<bool> done(icons.size(), false);
    std::vector<THotelIconBox> taken;  // the icons placed so far
    const auto onScreen = [&ground](const THotelIconBox& b) {
        return b.x >= 0.0f && b.y >= 0.0f && b.x + b.w <= ground.width && b.y + b.h <= ground.height;
    };
    const auto clear = [&](const THotelIconBox& b) {
        const auto hits = [&b](const std::vector<THotelIconBox>& boxes) {
            return std::any_of(boxes.begin(), boxes.end(), [&b](const THotelIconBox& o) { return b.Overlaps(o); });
        };
        return onScreen(b) && !hits(ground.targets) && !hits(ground.keepClear) && !hits(taken);
    };
    // Icons still free where they stand stay there: nothing jumps that need not.
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i].placed && clear(icons[i].at)) {
            result[i] = icons[i].at;
            done[i] = true;
            taken.push_back(icons[i].at);
        }
    for (size_t i = 0; i < icons.size(); ++i) {
        if (done[i]) continue;
        THotelIconRequest icon = icons[i];
        if (icon.stackOn >= 0 && static_cast<size_t>(icon.stackOn) < i) {
            icon.want.x = result[icon.stackOn].x;
            icon.want.y = result[icon.stackOn].y + icon.stackDy;
        }
        THotelIconBox chosen = icon.want;
        bool found = false;
        // Its own place first (the search's first step), when that is free,
        // on its target's floor and reads as its target's; else the nearest
        // such place, then one on its floor at least, then anywhere free.
        for (int rule = 0; rule < 3 && !found; ++rule)
            for (const std::pair<int, int>& step : SearchSteps()) {
                const THotelIconBox b(icon.want.x + step.first * icon.want.w / 2.0f,
                                      icon.want.y + step.second * icon.want.h / 2.0f, icon.want.w, icon.want.h);
                if (!clear(b)) continue;
                if (rule < 2 && !OnFloor(icon, b)) continue;
                if (rule < 1 && !NearestToItsTarget(icon, b, ground)) continue;
                chosen = b;
                found = true;
                break;
            }
        result[i] = chosen;
        taken.push_back(chosen);
    }
    return result;
}
