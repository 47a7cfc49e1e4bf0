#pragma once
// The static table of every screen and dialog, looked up by index or by the id
// string that menu layouts write, and the suffixes of a text's shadow copies.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "game/framework/MenuIds.h"

class IMenuOwner;
class TMenuBase;

typedef boost::function<boost::shared_ptr<TMenuBase>(const boost::shared_ptr<IMenuOwner>&, const std::string&)>
    ScreenFactory;

struct ScreenDescriptor {
    EMenuId::TYPE index;
    const char* id;
    const char* layout;  // empty for screens that build their own scene
    bool playsLevelCutscene;
    bool transient;
    bool hidesBelow;
    ScreenFactory factory;
};

// Walks the rows first to last; null when none matches.
const ScreenDescriptor* FindScreenDescriptor(int index);
// Exact match: same length, same bytes.
const ScreenDescriptor* FindScreenDescriptorById(const std::string& id);
// The row's id ends in "_GAME"; false without a row.
bool IsGameScreen(int index);
bool IsTransientScreen(int index);

// The rows in table order, for tests and the start-up hand-over below.
const ScreenDescriptor* GetScreenTable(int& count);
// Replaces the factory of a row (the application hands its screen classes to the
// framework at start-up); false when no row has the index.
bool SetScreenFactory(int index, const ScreenFactory& factory);

enum { kShadowNameCount = 9 };
// "Shadow", "ShadowLeft", ... "ShadowRightBottom", in that order.
extern const char* const kShadowNames[kShadowNameCount];
