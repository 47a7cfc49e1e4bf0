#include "engine/shell/KelmAppBase.h"

#include <iostream>

#include "engine/resources/PakInterface.h"
#include "engine/resources/PropertiesParser.h"
#include "engine/shell/OSServices.h"
#include "engine/shell/System.h"
#include "engine/shell/TextUtils.h"

namespace Kelm {

KelmAppBase::KelmAppBase() = default;

KelmAppBase::~KelmAppBase() = default;

std::string KelmAppBase::GetDataFolderName() { return "data"; }

// ---------------------------------------------------------------------------
// Text tables

bool KelmAppBase::LoadProperties(const std::string& path, bool required) {
    PropertiesParser parser(this);
    if (parser.ParseFile(path)) return true;
    // A missing optional table is normal; anything else is worth a line.
    if (required || PakFileExists(path.c_str()))
        std::cerr << "KelmAppBase: " << (required ? "" : "optional text table skipped: ") << parser.GetErrorText()
                  << "\n";
    return !required;
}

void KelmAppBase::SetLocalizedText(const std::string& id, const std::wstring& text) { mTextTable[id] = text; }

bool KelmAppBase::FindLocalizedText(const std::string& id, std::wstring& text) const {
    if (id.empty()) return false;
    const auto it = mTextTable.find(id);
    if (it == mTextTable.end()) {
        text = WidenString(id);
        return false;
    }
    text = it->second;
    return true;
}

std::wstring KelmAppBase::GetText(const std::string& id) {
    std::wstring text;
    FindLocalizedText(id, text);
    return text;
}

std::wstring KelmAppBase::GetTextOr(const std::string& id, const std::string& fallback) const {
    const auto it = id.empty() ? mTextTable.end() : mTextTable.find(id);
    return it != mTextTable.end() ? it->second : WidenString(fallback);
}

// ---------------------------------------------------------------------------
// Archive discovery

bool KelmAppBase::MountPaks() {
    PakInterface* layer = GetPakInterface();
    if (!layer) {
        std::cerr << "KelmAppBase: no file layer; data is read from loose files only\n";
        return false;
    }
    const boost::shared_ptr<OSServices> services = GetOSServices();
    const std::string name = "Game";
    const std::string lang = services ? services->GetDefaultLanguage() : std::string("en");

    auto mountFirst = [layer](const std::string& file) {
        return layer->AddPakFile(file, "") || layer->AddPakFile("../Resources/" + file, "");
    };

    if (mountFirst(name + ".pak")) {
        if (mountFirst(name + "_" + lang + ".pak")) {
            if (services) services->SetLanguage(lang);
        } else {
            mountFirst(name + "_en.pak");
            if (services) services->SetLanguage("en");
        }
        return true;
    }

    const std::string prefix = GetFolderPrefix();
    const std::string data = GetDataFolderName();
    layer->AddSearchFolder("../" + prefix + "/" + data + "/Game_" + lang + "/");
    layer->AddSearchFolder("../" + prefix + "/" + data + "/Game/");
    layer->AddSearchFolder("../../../../" + prefix + "/" + data + "/Game_" + lang + "/");
    layer->AddSearchFolder("../../../../" + prefix + "/" + data + "/Game/");
    return false;
}

}  // namespace Kelm
