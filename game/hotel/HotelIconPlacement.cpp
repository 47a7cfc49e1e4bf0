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

// The whole box inside the front's width.
bool WithinWidth(const THotelIconBox& front, const THotelIconBox& b) {
    return b.x >= front.x - kSlack && b.x + b.w <= front.x + front.w + kSlack;
}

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

// How far an icon may sink over the top part of its piece: a few pixels
// first, then as far as half the piece.
const int kSmallSink = 8;

// The places of a stack of `count` icons of size (w, h) on the piece: in
// `columns` side by side over its middle (moved `shift` pixels aside), bottom
// row first, left to right; the lower edge of the bottom row `sink` pixels
// below the piece's top.
void PieceCells(const THotelIconBox& piece, float w, float h, int count, int columns, int sink, int shift,
                std::vector<THotelIconBox>& cells) {
    cells.clear();
    const float middle = piece.x + piece.w / 2.0f + static_cast<float>(shift);
    for (int k = 0; k < count; ++k) {
        const int row = k / columns, column = k % columns;
        const float x = middle - columns * w / 2.0f + column * w;
        cells.emplace_back(x, piece.y + static_cast<float>(sink) - static_cast<float>(row + 1) * h, w, h);
    }
}

// The arrangements to try, best first: a column resting on the piece (or a
// few pixels into it), as many columns side by side as keep every icon's
// middle over the piece, over its middle or moved aside (closer to one edge)
// as far as that allows, then either sunk further: as far as half the piece,
// then down to its foot. Fewer than four errands at a piece all show.
struct TPieceArrangement {
    int columns, sink, shift;
};
// Calls `take` with each arrangement, best first, until it returns true
// (laid out as it goes: most layouts take one of the first few).
template <typename F>
bool ForEachPieceArrangement(const THotelIconBox& piece, float w, int count, F take) {
    const int half = std::max(kSmallSink, static_cast<int>(piece.h / 2.0f));
    const int foot = std::max(half, static_cast<int>(piece.h));
    // Side by side, the outer icons' middles stay over the piece.
    const int wide = w > 0.0f ? 1 + static_cast<int>((piece.w + 0.5f) / w) : 1;
    const int most = std::min(count, std::max(2, wide));
    for (int depth = 0; depth < 3; ++depth)
        for (int columns = 1; columns <= most; ++columns) {
            const int from = depth == 0 ? 0 : depth == 1 ? kSmallSink + 1 : half + 1;
            const int to = depth == 0 ? kSmallSink : depth == 1 ? half : foot;
            // How far the block may move aside with its outer middles over the piece.
            const int room = std::max(0, static_cast<int>((piece.w - (columns - 1) * w) / 2.0f));
            for (int sink = from; sink <= to; ++sink)
                for (int shift = 0; shift <= room; shift += 2) {
                    if (take(TPieceArrangement{columns, sink, shift})) return true;
                    if (shift > 0 && take(TPieceArrangement{columns, sink, -shift})) return true;
                }
        }
    return false;
}

// The places of a room's icons on its front, best first: each arrangement a
// block of rows `columns` wide, inside the front's width, its lower edge from
// the roof's line down over the front's top part (to its middle) or up to an
// icon's height over the roof, the right-most first.
struct TFrontBlock {
    int columns;
    float x, bottom;
};
// Calls `take` with each block, best first, until it returns true.
template <typename F>
bool ForEachFrontBlock(const THotelIconBox& front, float w, float h, int count, F take) {
    const int across = std::max(1, static_cast<int>((front.w + 0.5f) / w));
    std::vector<float> bottoms;  // nearest the roof's line first
    const int down = static_cast<int>(front.h / 2.0f), up = static_cast<int>(h);
    for (int d = 0; d <= std::max(down, up); d += 2) {
        if (d <= down) bottoms.push_back(front.y + static_cast<float>(d));
        if (d > 0 && d <= up) bottoms.push_back(front.y - static_cast<float>(d));
    }
    for (int columns = std::min(count, across); columns >= 1; --columns)
        for (const float bottom : bottoms)
            for (float x = front.x + front.w - columns * w; x >= front.x - 0.01f; x -= 2.0f)
                if (take(TFrontBlock{columns, x, bottom})) return true;
    return false;
}

void FrontCells(const TFrontBlock& block, float w, float h, int count, std::vector<THotelIconBox>& cells) {
    cells.clear();
    for (int k = 0; k < count; ++k) {
        const int row = k / block.columns, column = k % block.columns;
        cells.emplace_back(block.x + column * w, block.bottom - (row + 1) * h, w, h);
    }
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
        if (!onScreen(b) || hits(b, taken)) return false;
        // A piece that is a picture of its own (the gift shelf) is kept clear
        // of the others' icons, not of its own sinking over it.
        for (const THotelIconBox& k : ground.keepClear)
            if (b.Overlaps(k) && !(icon.onPiece && k == icon.piece)) return false;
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
    // What a group laid out together must keep off within a region around
    // its piece or front (its own target and piece aside): gathered once, so
    // that the many places tried each look at a few boxes only.
    const auto obstaclesNear = [&](const THotelIconRequest& icon, const THotelIconBox& region) {
        std::vector<THotelIconBox> near;
        for (const THotelIconBox& k : ground.keepClear)
            if (k.Overlaps(region) && !(icon.onPiece && k == icon.piece)) near.push_back(k);
        for (const THotelIconBox& t : ground.targets) {
            if (!t.Overlaps(region) || t == icon.target) continue;
            if (std::any_of(ground.named.begin(), ground.named.end(), [&](const std::pair<std::string, THotelIconBox>& n) {
                    return n.second == t && IsOwn(icon, n);
                }))
                continue;
            near.push_back(t);
        }
        for (const THotelIconBox& t : taken)
            if (t.Overlaps(region)) near.push_back(t);
        return near;
    };
    const auto reads = [&](const THotelIconRequest& icon, const THotelIconBox& b, bool overOwn) {
        return InBand(icon, b) && clear(icon, b, overOwn) && HotelIconReadsAsItsTarget(icon, b, ground);
    };
    // The icons of a piece's target, in slot order.
    const auto groupOf = [&icons](size_t i) {
        std::vector<size_t> group;
        for (size_t j = 0; j < icons.size(); ++j)
            if ((icons[j].onPiece || icons[j].onFront) && icons[j].targetName == icons[i].targetName) group.push_back(j);
        return group;
    };
    // The icons of i's group not yet placed, and the largest of their sizes:
    // the widest number sets the step ("14" reaches further than "2").
    const auto openOf = [&](size_t i, const std::vector<bool>& done, float& w, float& h) {
        std::vector<size_t> open;
        for (const size_t j : groupOf(i))
            if (!done[j]) open.push_back(j);
        w = h = 0.0f;
        for (const size_t j : open) {
            w = std::max(w, icons[j].want.w);
            h = std::max(h, icons[j].want.h);
        }
        return open;
    };
    // Icons still free where they stand, and still reading as their targets',
    // stay there: nothing jumps that need not. A piece's icons stay only all
    // together, as the stack they form.
    std::vector<bool> keep(icons.size(), false);
    for (size_t i = 0; i < icons.size(); ++i) {
        const THotelIconRequest& icon = icons[i];
        if (!icon.placed || icon.at.w <= 0.0f || icon.at.h <= 0.0f) continue;
        if (icon.onPiece || icon.onFront) {
            keep[i] = InBand(icon, icon.at) && clear(icon, icon.at, true) &&
                      (!icon.onFront || WithinWidth(icon.front, icon.at));
            continue;
        }
        keep[i] = reads(icon, icon.at, false) || reads(icon, icon.at, true);
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        if (!keep[i]) continue;
        if (icons[i].onPiece || icons[i].onFront) {
            const std::vector<size_t> group = groupOf(i);
            if (std::any_of(group.begin(), group.end(), [&](size_t j) { return !keep[j] && icons[j].at.w > 0.0f; }))
                continue;
        }
        result[i].box = icons[i].at;
        done[i] = true;
        taken.push_back(icons[i].at);
    }
    // A piece's icons kept where they stand: the others of its stack, left
    // out of it before, stay out.
    for (size_t i = 0; i < icons.size(); ++i) {
        if (done[i] || !(icons[i].onPiece || icons[i].onFront) || !icons[i].placed || icons[i].at.w > 0.0f) continue;
        const std::vector<size_t> group = groupOf(i);
        if (std::any_of(group.begin(), group.end(), [&](size_t j) { return done[j]; })) {
            result[i].box = icons[i].want;
            result[i].shown = false;
            done[i] = true;
        }
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        if (done[i]) continue;
        if (icons[i].onFront) {
            // A room's icons together on its front, inside its width: one
            // row as wide as they need, else rows of fewer; the first place
            // found nearest the roof's line. Failing that, each on its own.
            float w = 0.0f, h = 0.0f;
            const std::vector<size_t> open = openOf(i, done, w, h);
            const THotelIconRequest& first = icons[open.front()];
            const int count = static_cast<int>(open.size());
            const THotelIconBox region(first.front.x - w, first.front.y - (count + 2) * h, first.front.w + 2.0f * w,
                                       first.front.h + (count + 3) * h);
            const std::vector<THotelIconBox> near = obstaclesNear(first, region);
            const auto fits = [&](const THotelIconBox& b) { return onScreen(b) && InBand(first, b) && !hits(b, near); };
            std::vector<THotelIconBox> cells;
            if (ForEachFrontBlock(first.front, w, h, count, [&](const TFrontBlock& block) {
                    FrontCells(block, w, h, count, cells);
                    return std::all_of(cells.begin(), cells.end(), fits);
                })) {
                for (size_t k = 0; k < open.size(); ++k) {
                    done[open[k]] = true;
                    result[open[k]].box = cells[k];
                    taken.push_back(cells[k]);
                }
                continue;
            }
            for (const size_t j : open) {
                if (ForEachFrontBlock(first.front, w, h, 1, [&](const TFrontBlock& block) {
                        FrontCells(block, w, h, 1, cells);
                        return fits(cells.front()) && !hits(cells.front(), taken);
                    })) {
                    done[j] = true;
                    result[j].box = cells.front();
                    taken.push_back(cells.front());
                }
                if (done[j] || j == open.front()) continue;
                // No room left on the front: a smaller stack.
                done[j] = true;
                result[j].box = icons[j].want;
                result[j].shown = false;
            }
            if (done[i]) continue;
        }
        if (icons[i].onPiece) {
            // The whole stack at once, on its piece: as many of its icons as
            // find room, the first always.
            float w = 0.0f, h = 0.0f;
            const std::vector<size_t> open = openOf(i, done, w, h);
            const THotelIconRequest& first = icons[open.front()];
            bool found = false;
            const int most = static_cast<int>(open.size());
            const THotelIconBox region(first.piece.x - (most + 1) * w, first.piece.y - (most + 2) * h,
                                       first.piece.w + 2.0f * (most + 1) * w, first.piece.h + (most + 3) * h);
            const std::vector<THotelIconBox> near = obstaclesNear(first, region);
            std::vector<THotelIconBox> cells;
            for (int count = most; count >= 1 && !found; --count)
                ForEachPieceArrangement(first.piece, w, count, [&](const TPieceArrangement& arrangement) {
                    PieceCells(first.piece, w, h, count, arrangement.columns, arrangement.sink, arrangement.shift, cells);
                    if (!std::all_of(cells.begin(), cells.end(), [&](const THotelIconBox& b) {
                            return onScreen(b) && InBand(first, b) && !hits(b, near);
                        }))
                        return false;
                    for (size_t k = 0; k < open.size(); ++k) {
                        const size_t j = open[k];
                        done[j] = true;
                        if (static_cast<int>(k) < count) {
                            result[j].box = cells[k];
                            taken.push_back(cells[k]);
                        } else {
                            result[j].box = icons[j].want;
                            result[j].shown = false;
                        }
                    }
                    found = true;
                    return true;
                });
            if (found) continue;
            // No room on the piece at all: the first one goes where the search
            // below finds it, the rest of its stack stays out.
            for (size_t k = 1; k < open.size(); ++k) {
                done[open[k]] = true;
                result[open[k]].box = icons[open[k]].want;
                result[open[k]].shown = false;
            }
        }
        THotelIconRequest icon = icons[i];
        if (icon.onPiece || icon.onFront) icon.stackOn = -1;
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
