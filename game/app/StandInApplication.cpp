#include "game/app/StandInApplication.h"

#include "engine/resources/PakInterface.h"
#include "game/app/StandInMusic.h"
#include "game/app/StandInScreen.h"

namespace {

// The copy beside the executable wins over the one in the data.
std::string LocalOrData(const std::string& name) {
    const std::string local = "./" + name;
    return Kelm::PakFileExists(local.c_str()) ? local : "properties/localized/" + name;
}

}  // namespace

StandInApplication::StandInApplication() {
    mCompanyName = "Velkor Strand";
    mProductName = "Morvane Tovin";
}

bool StandInApplication::LoadTextTables() {
    const bool loaded = LoadProperties(LocalOrData("Text.xml"), true);
    // Only Text.xml decides the result; the outcome of this table and of Url.xml is dropped.
    LoadProperties(LocalOrData("TextPlatformSpecific.xml"), false);
    if (Kelm::PakFileExists("./Url.xml")) LoadProperties("./Url.xml", false);
    return loaded;
}

void StandInApplication::Startup() {
    KelmAppBase::Startup();
    StartStandInMusic();
}

void StandInApplication::ShowFirstScreen() { PushScreen(boost::shared_ptr<Kelm::Widget>(new StandInScreen), false); }

void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out) { out.reset(new StandInApplication); }
