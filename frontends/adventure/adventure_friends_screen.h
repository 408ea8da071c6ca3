// The friends screen's own state over the dormant friends service: whether the feature is live
// for this game, the service once it runs, and the friend-code field's draft, which outlives the
// screen's rebuilds and is never cleared.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "frontends/adventure/adventure_friends.h"
#include "platform/node.h"

namespace vellomar {

class FriendsScreen {
  public:
    // Makes the friends service when the game starts one (its credential store, transport and
    // settings).
    using Maker = std::function<std::unique_ptr<Friends>()>;

    // With a maker the feature is live for this game whatever the build says; without one it
    // is live only when the build ships it live, and the service finds its own keychain and
    // settings.
    FriendsScreen(bool live_in_build, Maker maker)
        : _live(live_in_build || bool(maker)), _maker(std::move(maker)) {}

    bool live() const { return _live; }
    // A new service, from the maker when there is one; null when the maker makes none.
    std::unique_ptr<Friends> make() const {
        return _maker ? _maker() : std::make_unique<Friends>();
    }
    // The service has joined the tree; every friends path does nothing until it has.
    void attach(Friends* service) { _service = platform::NodeRef<Friends>(service); }
    // The running service, or null.
    Friends* service() const { return _service.get(); }

    // What the friend-code field holds.
    const std::string& draft() const { return _draft; }
    void set_draft(std::string text) { _draft = std::move(text); }

  private:
    bool _live = false;
    Maker _maker;
    platform::NodeRef<Friends> _service;
    std::string _draft;
};

}  // namespace vellomar
