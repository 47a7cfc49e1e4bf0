#pragma once
// Clip contents that put a GUI widget into a scene: the widget follows the clip's
// position (centred on it) and, through the controller, is drawn in the clip's
// drawing order.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace Kelm {

class Widget;

// Centres the widget on the translation of world and hands it the whole matrix.
void PlaceWidget(Widget& widget, const KelmMatrix3& world);

// Never keeps its widget alive: once the widget is gone it neither places nor
// draws it.
class TWidgetControler : public TUpdatable {
public:
    explicit TWidgetControler(const boost::weak_ptr<Widget>& widget) : mWidget(widget) {}

    TClipContent* Clone() override { return nullptr; }
    // The widget draws from the matrix it was placed with; m is not used.
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetWorldTransform(const KelmMatrix3& world) override;

    boost::shared_ptr<Widget> GetWidget() const { return mWidget.lock(); }
    void SetDraw(bool draw) { mDraw = draw; }
    bool GetDraw() const { return mDraw; }

private:
    boost::weak_ptr<Widget> mWidget;
    bool mDraw = true;
};

// The following half only, sharing its widget; made by the archive loader (then
// holding none) or by cloning.
class TWidgetUpdatable : public TUpdatable {
public:
    TWidgetUpdatable() = default;

    TClipContent* Clone() override;
    void SetWorldTransform(const KelmMatrix3& world) override;

    const boost::shared_ptr<Widget>& GetWidget() const { return mWidget; }
    void SetWidget(const boost::shared_ptr<Widget>& widget) { mWidget = widget; }

private:
    boost::shared_ptr<Widget> mWidget;
};

}  // namespace Kelm
