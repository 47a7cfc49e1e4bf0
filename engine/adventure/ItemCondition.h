#pragma once
// Predicates on items, held by item slots: which items a slot accepts and
// whether the item it holds is the right one.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Item;

class ItemCondition {
public:
    virtual bool Test(const boost::shared_ptr<Item>& item) = 0;
    virtual ~ItemCondition() = default;
};

class ItemStringCondition : public ItemCondition {
public:
    explicit ItemStringCondition(const std::string& value = std::string()) : mValue(value) {}
    const std::string& GetValue() const { return mValue; }
    void SetValue(const std::string& value) { mValue = value; }

protected:
    std::string mValue;
};

// The item's name equals the value exactly.
class ItemNameCondition : public ItemStringCondition {
public:
    using ItemStringCondition::ItemStringCondition;
    bool Test(const boost::shared_ptr<Item>& item) override;
};

// The item's type equals the value exactly.
class ItemTypeCondition : public ItemStringCondition {
public:
    using ItemStringCondition::ItemStringCondition;
    bool Test(const boost::shared_ptr<Item>& item) override;
};

}  // namespace Kelm
