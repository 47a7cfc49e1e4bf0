#pragma once
// What gives the player items: requests, luggage, the cat. An item holds its
// source weakly.
class TItemSource {
public:
    virtual ~TItemSource() {}
};
