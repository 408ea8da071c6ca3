// A credential store in memory for tests: the record lives in a string the test keeps a share of.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "frontends/adventure/adventure_friends.h"

namespace vellomar::testing {

class MemoryCredentialStore : public FriendsCredentialStore {
  public:
    explicit MemoryCredentialStore(std::shared_ptr<std::string> record)
        : _record(std::move(record)) {}
    CredentialsRead read_credentials() override { return {true, *_record}; }
    bool write_credentials(const std::string& text) override {
        *_record = text;
        return true;
    }
    bool clear_credentials() override {
        _record->clear();
        return true;
    }

  private:
    std::shared_ptr<std::string> _record;
};

}  // namespace vellomar::testing
