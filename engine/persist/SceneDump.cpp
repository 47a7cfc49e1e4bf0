/*
 * Turns a scene into plain text by walking the two clip trees recursively and then the variables,
 * appending to one string. Each clip line names its content by the key the archive would use,
 * looked up through Boost's type registry.
 */
#include <cstdio>

#include <boost/serialization/extended_type_info_typeid.hpp>

#include "engine/persist/Records.h"
#include "engine/persist/SceneArchive.h"

namespace Kelm {

namespace {

std::string Number(float value) {
    char text[32];
    // Six significant digits: 0.1f prints as 0.1 and 1234567 as 1.23457e+06, so smaller
    // differences between two scenes do not show.
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(value));
    return text;
}

void DumpClip(const Clip& clip, std::string& out) {
    const KelmVector2 at = clip.GetTranslation();
    const Color& c = clip.GetOwnColor();
    out += "clip " + clip.GetFullPath() + " " + ContentExportKey(clip.GetContent().get()) + " (" + Number(at.x) +
           ", " + Number(at.y) + ") " + (clip.IsVisible() ? "visible" : "hidden") + " " + std::to_string(c.mRed) +
           "," + std::to_string(c.mGreen) + "," + std::to_string(c.mBlue) + "," + std::to_string(c.mAlpha) + "\n";
    for (const auto& child : clip.GetChildren()) DumpClip(*child, out);
}

}  // namespace

std::string ContentExportKey(const TClipContent* content) {
    if (content == nullptr) return "-";
    RegisterArchiveExportKeys();
    // The lookup starts from the base class but goes by the object's dynamic type, so a TClipVar
    // held as TClipContent is looked up as TClipVar. An unregistered type gives a null record and
    // a type without an export gives a null key; both end as "?".
    const boost::serialization::extended_type_info* type =
        boost::serialization::type_info_implementation<TClipContent>::type::get_const_instance()
            .get_derived_extended_type_info(*content);
    const char* key = type ? type->get_key() : nullptr;
    return key ? key : "?";
}

std::string DumpScene(const Scene& scene) {
    std::string out;
    if (scene.GetRoot()) DumpClip(*scene.GetRoot(), out);
    if (scene.GetLibrary()) DumpClip(*scene.GetLibrary(), out);
    for (const auto& entry : scene.GetVariables()) {
        out += "var " + entry.first + " = \"" + entry.second->value + "\"";
        if (entry.second->subVars)
            for (const sNamedSubVar& sub : *entry.second->subVars) out += " " + sub.name + "=\"" + sub.value + "\"";
        out += "\n";
    }
    return out;
}

}  // namespace Kelm
