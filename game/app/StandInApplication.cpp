#include "game/app/StandInApplication.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/PakInterface.h"
#include "game/app/StandInMusic.h"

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
    LoadProperties(LocalOrData("TextPlatformSpecific.xml"), false);
    if (Kelm::PakFileExists("./Url.xml")) LoadProperties("./Url.xml", false);
    return loaded;
}

void StandInApplication::Startup() {
    KelmAppBase::Startup();
    StartStandInMusic();
}

void StandInApplication::ShowFirstScreen() { PushScreen(boost::shared_ptr<Kelm::Widget>(new StandInScreen), false); }

void StandInScreen::Draw(Kelm::Graphics* g) {
    Widget::Draw(g);
    g->SetColor(32, 48, 72);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    if (g->GetFont() == nullptr) return;
    g->SetColor(255, 255, 255);
    const boost::shared_ptr<Kelm::ScreenManager> app = Kelm::GetScreenManager();
    const std::wstring caption = app ? app->GetTitle() : std::wstring();
    g->DrawString(caption, GetWidth() / 2.0f, GetHeight() / 2.0f, Kelm::Graphics::kAlignCenter);
}

void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out) { out.reset(new StandInApplication); }
