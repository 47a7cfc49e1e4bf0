/*
 * Both clip contents hand the world matrices they receive to PlaceWidget. They differ in
 * ownership: the controller locks a weak pointer on every call and can also draw, while the
 * updatable shares its widget and just places it.
 */
#include "engine/scene/WidgetContents.h"

#include "engine/core/KelmMatrix3.h"
#include "engine/widgets/Widget.h"

namespace Kelm {

void PlaceWidget(Widget& widget, const KelmMatrix3& world) {
    const KelmVector2 t = world.GetTranslation();
    // A 100 by 40 widget at translation (200, 100) moves to (150, 80).
    widget.Move(t.x - widget.GetWidth() * 0.5f, t.y - widget.GetHeight() * 0.5f);
    widget.SetTransform(world);
}

void TWidgetControler::Render(Graphics* g, const KelmMatrix3& /*m*/) {
    boost::shared_ptr<Widget> widget = mWidget.lock();
    if (widget && mDraw) widget->Draw(g);
}

void TWidgetControler::SetWorldTransform(const KelmMatrix3& world) {
    if (boost::shared_ptr<Widget> widget = mWidget.lock()) PlaceWidget(*widget, world);
}

TClipContent* TWidgetUpdatable::Clone() {
    TWidgetUpdatable* copy = new TWidgetUpdatable;
    copy->mWidget = mWidget;
    return copy;
}

void TWidgetUpdatable::SetWorldTransform(const KelmMatrix3& world) {
    if (mWidget) PlaceWidget(*mWidget, world);
}

}  // namespace Kelm
