#pragma once
// The dialog in which a new profile's name is typed: an edit field over the
// layout's "EditButton" takes only what the name rules allow, the Create button
// follows whether the name is free, and "Dialog.Warning" tells that it is
// taken ("Dialog.Error" that the profile could not be saved, and why, for
// Create and Return alike, until the name is edited). Opened because no profile
// exists, it cannot be cancelled until a profile could not be saved, and the
// difficulty dialog follows the creation.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/widgets/EditWidget.h"
#include "game/framework/MenuBase.h"

class TMenuCreateProfileDialog : public TMenuBase, public Kelm::EditListener {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuCreateProfileDialog() override;

    void AddedToManager(Kelm::WidgetManager* manager) override;
    void RemovedFromManager(Kelm::WidgetManager* manager) override;
    void GotFocus() override;
    void Update(float step) override;
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    // No profile exists: Cancel is disabled and the difficulty dialog follows.
    virtual void OnNoProfile();

    // Run once after a profile was made with the Create button.
    void SetCreatedCallback(const boost::function<void()>& callback) { mCreatedCallback = callback; }
    // The information line is shown when false, the warning when true.
    void ShowNameWarning(bool taken);

    // Edit field listener.
    void OnTextSubmitted(int id, const std::wstring& text) override;
    bool AcceptChar(int id, wchar_t c) override;
    bool ValidateText(int id, const std::wstring& text, bool& flag) override;

    const boost::shared_ptr<Kelm::EditWidget>& GetEditWidget() const { return mEditWidget; }
    bool IsProfileRequired() const { return mbProfileRequired; }

private:
    // Creates and selects the profile, closes the dialog, and asks the
    // difficulty when no profile existed. When the profile cannot be made the
    // dialog stays, showing why ("Dialog.Error"), and the result is false.
    bool CreateProfile(const std::wstring& name);
    void ShowCreateError();
    // The edit field over the "EditButton" widget's rectangle.
    void PlaceEditWidget();

    boost::shared_ptr<Kelm::EditWidget> mEditWidget;
    TButtonPtr mCreateButton;
    TButtonPtr mCancelButton;
    TButtonPtr mEditButton;
    bool mbProfileRequired = false;
    boost::function<void()> mCreatedCallback;
    // The last creation failed, with the field holding this text.
    bool mbCreateFailed = false;
    std::wstring mFailedText;
};
