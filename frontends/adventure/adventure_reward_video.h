// The rewarded video showing, if any: what it was shown for and whether its reward has come. The
// reward is granted once, for the kind the video was shown for; its effect waits for the close.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vellomar {

class RewardVideo {
  public:
    // What a closed video leaves: the kind it was shown for and whether its reward came.
    struct Closed {
        std::string kind;
        bool granted = false;
    };

    // A video is showing for kind ("hint" or "life").
    void begin(std::string kind) {
        _kind = std::move(kind);
        _in_progress = true;
        _granted = false;
    }
    // The show was refused: nothing is showing.
    void cancel() {
        _in_progress = false;
        _kind.clear();
    }
    // The earn for kind: true the first time it comes while a video of that kind shows.
    bool grant(std::string_view kind) {
        if (!_in_progress || _granted || _kind != kind) return false;
        _granted = true;
        return true;
    }
    // The video closed; nothing is showing any more.
    Closed close() {
        Closed closed{std::move(_kind), _granted};
        _kind.clear();
        _in_progress = false;
        _granted = false;
        return closed;
    }

    bool in_progress() const { return _in_progress; }
    const std::string& kind() const { return _kind; }
    bool granted() const { return _granted; }

  private:
    std::string _kind;
    bool _in_progress = false;
    bool _granted = false;
};

}  // namespace vellomar
