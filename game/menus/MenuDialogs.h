#pragma once
// The small dialogs that put one question or notice over the current screen:
// confirm (yes runs the opener's function), difficulty (the answer goes into
// the game profile), exit, skip-tutorial, try-expert and the report of damaged
// profiles. Each closes itself by removing the topmost overlay.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"
#include "game/model/Tutorial.h"

class TMenuConfirmDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuConfirmDialog() override;
    void OnButtonClick(const TButtonPtr& button) override;
    // Escape closes without the yes function.
    void OnKey(int key) override;
    void SetYesCallback(boost::function<void()> callback) { mYesCallback = callback; }
    // Another question than the layout's: the title line ("Title"), the message
    // ("Question") and the words of the two buttons; shown once the layout is
    // there. Without a word for no it is a notice: only the yes button shows,
    // midway between the two.
    void SetQuestion(const std::wstring& title, const std::wstring& message, const std::wstring& yes,
                     const std::wstring& no);
    void LoadLayout() override;

private:
    void ShowQuestion();

    boost::function<void()> mYesCallback;
    bool mbOwnQuestion = false;
    std::wstring mTitle, mMessage, mYes, mNo;
};

// Normal or expert; Escape does not close it: the player has to choose.
class TMenuChooseDifficultyDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int /*key*/) override {}
};

// Yes quits through the application's command scheduler; Escape closes.
class TMenuExitDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int key) override;
};

// Asked by a starting tutorial: yes plays it (and the yes function starts it),
// no skips it; either answer is stored in the game profile, for the tutorial's
// id or, without one, for all tutorials. Escape closes and stores nothing.
class TMenuSkipTutorialDialog : public TMenuBase, public ITutorialQuestion {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuSkipTutorialDialog() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int key) override;

    void SetTutorial(const boost::shared_ptr<TTutorial>& tutorial) override;
    void SetTutorial(const std::string& id, const boost::shared_ptr<TTutorial>& tutorial) override;
    void SetYesCallback(boost::function<void()> callback) override { mYesCallback = callback; }

private:
    // Stores skip and asked for the tutorial's id, or for all tutorials.
    void StoreAnswer(bool skip);

    boost::function<void()> mYesCallback;
    std::string mTutorialId;
    boost::shared_ptr<TTutorial> mTutorial;
};

// The offer of the expert mode; keys do nothing.
class TMenuTryExpertModeDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuTryExpertModeDialog() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int /*key*/) override {}
};

// Lists the damaged profiles' names in "Dialog.SlotNN.Text"; OK or Escape closes.
class TMenuReportProfileCorruptionDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int key) override;

private:
    // Places the names (those left in place last) and the headings.
    void Arrange(const std::vector<bool>& leftInPlace);
};
