// Visitors and the depth bands that sort their clips in front of or behind the
// furniture: a band is a clip with "PointA" and "PointB" children; a point
// below the line from A to B (and within its span) lies in front of it.
#include <algorithm>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/boardinghouse/BoardingHouseVisitor.h"
#include "game/model/Config.h"

namespace {

// Limits only what HasRoomForVisitor answers; CreateVisitors makes a visitor for every usable
// record.
const int kMostVisitorsInView = 5;

// A clip without a parent is left as it is.
void Detach(const TBoardingHouseImpl::TClipPtr& clip) {
    if (const TBoardingHouseImpl::TClipPtr parent = clip->GetParent()) parent->RemoveChild(clip);
}

}  // namespace

// Makes a band from a clip that has both end points, then looks for nested bands among its direct
// children. A child without the two points gives an empty result and ends the search on that
// branch.
TBoardingHouseImpl::GroupPtr TBoardingHouseImpl::BuildGroup(const TClipPtr& clip, const GroupPtr& /*parent*/) {
    if (!clip) return GroupPtr();
    const TClipPtr a = clip->FindChild("PointA"), b = clip->FindChild("PointB");
    if (!a || !b) return GroupPtr();
    const GroupPtr band(new Group());
    band->mClip = clip;
    band->mPointA = a;
    band->mPointB = b;
    for (const TClipPtr& child : clip->GetChildren())
        if (const GroupPtr inner = BuildGroup(child, GroupPtr())) band->mChildren.push_back(inner);
    return band;
}

bool TBoardingHouseImpl::ProjectsOntoSegment(const Kelm::KelmVector2& a, const Kelm::KelmVector2& b,
                                             const Kelm::KelmVector2& p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Both ends in one place give no direction, and the division below would be by zero.
    if (length2 == 0.0f) return false;
    // The position along the segment, 0 at a and 1 at b. From (0, 0) to (10, 0), the point (4, 3)
    // gives 40 / 100 = 0.4 and counts; (12, 3) gives 1.2 and does not.
    const float t = (dx * (p.x - a.x) + dy * (p.y - a.y)) / length2;
    return t >= 0.0f && t <= 1.0f;
}

bool TBoardingHouseImpl::IsInFrontOfBand(const Kelm::KelmVector2& p, const GroupPtr& band) {
    const Kelm::KelmVector2 a = band->mPointA->GetWorldPosition(), b = band->mPointB->GetWorldPosition();
    // The sign tells the side of the line. With A (0, 0), B (10, 0) and p (4, 3) it is 30, so p is
    // in front, as y grows downwards. Swapping A and B would flip the sign, so PointA has to be
    // the left end; a point on the line is not in front.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return cross > 0.0f && ProjectsOntoSegment(a, b, p);
}

// Walks the bands depth first and stops at the first match, so the order of the bands matters. A
// band is tested before the ones nested in it.
bool TBoardingHouseImpl::PlaceInBands(const std::vector<GroupPtr>& bands, const TClipPtr& clip) {
    const Kelm::KelmVector2 p = clip->GetWorldPosition();
    for (const GroupPtr& band : bands) {
        if (IsInFrontOfBand(p, band)) {
            const TClipPtr parent = band->mClip->GetParent();
            // Without a parent there is nowhere to insert; the bands nested in this one are passed
            // over too.
            if (!parent) continue;
            Detach(clip);
            parent->InsertChildBefore(band->mClip, clip);
            return true;
        }
        if (PlaceInBands(band->mChildren, clip)) return true;
    }
    return false;
}

// A clip that no band takes goes to the scene root: straight after the last band's clip if that is
// a direct child of the root, otherwise through AddChild.
void TBoardingHouseImpl::UpdateDepthOrder(const TClipPtr& clip) {
    if (!clip || PlaceInBands(mBands, clip)) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();
    if (!root) return;
    Detach(clip);
    if (!mBands.empty() && mBands.back()->mClip->GetParent() == root) root->InsertChildAfter(mBands.back()->mClip, clip);
    else root->AddChild(clip);
}

void TBoardingHouseImpl::CreateVisitors() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!mConfig || !scene || !scene->GetRoot()) return;
    const TClipPtr& root = scene->GetRoot();
    for (const auto& entry : mConfig->allConfigs) {
        // The configuration holds records of several kinds in one map; the cast picks out the
        // visitors.
        const boost::shared_ptr<TBoardingHouseVisitorConfig> record =
            boost::dynamic_pointer_cast<TBoardingHouseVisitorConfig>(entry.second);
        if (!record) continue;
        // The figure in the library serves as a pattern: the visitor gets a copy, so several
        // records can share one template.
        const TClipPtr figure = scene->GetObject("_library." + record->templateName);
        if (!figure) continue;
        const TClipPtr copy = root->AddCopy(figure);
        if (!copy) continue;
        copy->SetName(record->name);
        const boost::shared_ptr<TBoardingHouseVisitor> visitor = TBoardingHouseVisitor::Create(GetSelf(), copy, record);
        if (visitor) {
            mVisitors.push_back(visitor);
            UpdateDepthOrder(copy);
        } else {
            // The copy is already in the scene, so it has to come out again when no visitor was
            // made for it.
            Detach(copy);
        }
    }
}

bool TBoardingHouseImpl::HasRoomForVisitor() const {
    int inView = 0;
    for (const boost::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors)
        if (!visitor->IsOffscreen()) ++inView;
    return inView < kMostVisitorsInView;
}

void TBoardingHouseImpl::UpdateVisitors(float dt) {
    for (const boost::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors) visitor->Update(dt);
    // Sorts a copy, so mVisitors keeps its own order. All visitors have moved by now, and those
    // with the smaller y are placed first; as clips are inserted beside the same band clip, the
    // order of these calls decides how they end up among themselves. The stable sort keeps
    // visitors at equal height from changing places between frames.
    std::vector<boost::shared_ptr<TBoardingHouseVisitor> > order = mVisitors;
    std::stable_sort(order.begin(), order.end(),
                     [](const boost::shared_ptr<TBoardingHouseVisitor>& a,
                        const boost::shared_ptr<TBoardingHouseVisitor>& b) {
                         return a->GetClip()->GetWorldPosition().y < b->GetClip()->GetWorldPosition().y;
                     });
    for (const boost::shared_ptr<TBoardingHouseVisitor>& visitor : order) UpdateDepthOrder(visitor->GetClip());
}
