#pragma once
// The level logic behind a game screen, as the shared model reaches it. The
// level owns its model objects; they hold the level weakly.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {
class TCommandManager;
}
class TConfig;
class TElevator;
class TGameBase;
class TPlayerCharacter;
class TRequest;
class TTutorial;

class IGame {
public:
    virtual ~IGame() {}
    // The game screen; empty when it is gone.
    virtual boost::shared_ptr<TGameBase> GetOwner() = 0;
    // The level's configuration root.
    virtual boost::shared_ptr<TConfig> GetConfig() = 0;
    virtual boost::shared_ptr<TPlayerCharacter> GetPlayer() = 0;
    // May be empty.
    virtual boost::shared_ptr<TTutorial> GetTutorial() = 0;
    virtual boost::shared_ptr<Kelm::TCommandManager> GetCommandList() = 0;
    // Empty for an index the level has no elevator for.
    virtual boost::shared_ptr<TElevator> GetElevator(unsigned index) = 0;
    // Puts the request at the front of the queue of that name.
    virtual void AddRequest(const std::string& name, const boost::shared_ptr<TRequest>& request) = 0;
    virtual void Reserved(const boost::shared_ptr<void>&) {}
    virtual void OnFocusLost() = 0;
    virtual void Retry() = 0;
    virtual bool CanRetry() { return true; }
};
