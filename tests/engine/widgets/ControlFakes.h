#pragma once
// Fakes for the tests of buttons, the edit field and the hint box: a widget
// environment whose resource manager hands out test images by id, a cursor
// manager that logs the indices it is set to, OS services with a clipboard, and
// an application base with a text table of the test's own.
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/widgets/ICursorManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/core/OSServices.h"
#include "tests/support/FakeFont.h"
#include "tests/support/PixelImage.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace test {

class ImageResources : public RecordingResourceManager {
public:
    Image* GetImagePtr(const std::string& id) override {
        auto found = images.find(id);
        return found != images.end() ? found->second.get() : nullptr;
    }
    std::map<std::string, boost::shared_ptr<Image>> images;
};

class LoggingCursors : public ICursorManager {
public:
    void SetCursor(int index) override {
        ICursorManager::SetCursor(index);
        set.push_back(index);
    }
    std::vector<int> set;
};

class ClipboardServices : public OSServices {
public:
    void Start() override {}
    void Stop() override {}
    uint32_t GetMilliseconds() override { return 0; }
    int GetDesktopWidth() override { return 1024; }
    int GetDesktopHeight() override { return 768; }
    std::wstring GetClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::string& text) override {
        clipboard = WidenBytes(text);
        ++sets;
        return true;
    }
    void Sleep(int) override {}
    int ShowMessage(const std::string&) override { return 0; }
    std::string GetLocaleName() override { return "C"; }
    bool GetEnvironmentVariable(const std::string&, std::string&) override { return false; }
    int GetProcessId() override { return 1; }
    std::wstring GetExecutablePath() override { return L""; }

    static std::wstring WidenBytes(const std::string& s) {
        std::wstring w;
        for (unsigned char c : s) w += static_cast<wchar_t>(c);
        return w;
    }

    std::wstring clipboard;
    int sets = 0;
};

// An application base with nothing to load; tests fill its text table.
class TextApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Test"; }
};

// The widget environment with the fakes above in place of the plain parts.
struct ControlEnvironment : ShellEnvironment {
    ControlEnvironment()
        : images(new ImageResources), loggingCursors(new LoggingCursors), services(new ClipboardServices) {
        scoped.system.mResourceManager = images;
        scoped.system.mCursorManager = loggingCursors;
        scoped.system.mOSServices = services;
    }

    // A test image under an id.
    PixelImage* AddImage(const std::string& id, int w, int h, uint32_t fill = 0xFFFFFFFFu) {
        PixelImage* image = new PixelImage(w, h, fill);
        images->images[id].reset(image);
        return image;
    }

    boost::shared_ptr<ImageResources> images;
    boost::shared_ptr<LoggingCursors> loggingCursors;
    boost::shared_ptr<ClipboardServices> services;
};

}  // namespace test
}  // namespace Kelm
