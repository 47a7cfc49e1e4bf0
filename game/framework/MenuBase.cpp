/*
 * Hands out a screen's scene and, while it lives, its application.
 */
#include "game/framework/MenuBase.h"

boost::shared_ptr<Kelm::Scene> TMenuBase::GetLayoutScene() const { return mLayoutScene; }

boost::shared_ptr<TApplication> TMenuBase::GetOwnerApplication() const { return mOwnerApplication.lock(); }
