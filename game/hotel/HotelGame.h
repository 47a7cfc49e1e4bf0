#pragma once
// The screen of one hotel level: it loads "properties/level/Level_NN.xml" into
// its scene under the stage's group mask, creates the level logic over it and
// hands it the frame time and the player's input.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/model/GameBase.h"

class THotelImpl;

class THotelGame : public TGameBase {
public:
    // The factory of the screen table's row "ID_HOTEL_GAME".
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    void LoadLayout() override;
    void RemovedFromManager(Kelm::WidgetManager* manager) override;
    void Update(float dt) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    void OnMouseDown(int x, int y, int button, int clicks) override;
    void OnMouseUp(int x, int y, int button, int clicks) override;
    // The level's own group, "Level_NN"; it goes when the screen goes.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    void OnButtonClick(const TButtonPtr& button) override;

    const std::string& GetLevelName() const { return msLevelName; }
    const boost::shared_ptr<THotelImpl>& GetHotel() const { return mHotel; }
    // 1024 in endless play, else the bit of the stage.
    static int WalkMaskFor(bool endless, int stage);

private:
    std::string msLevelName;
    boost::shared_ptr<THotelImpl> mHotel;
};
