// libFuzzer target for the friends service's replies: any bytes as the body of a 200 reply must be
// read by the account, batch-get, token and error readers without a crash, and whatever a reader
// accepts must be whole and within its rules (a refused reply gives nothing at all).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/adventure/adventure_friends_protocol.h"

namespace fp = vellomar::friends_protocol;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const vellomar::FriendsReply reply = fp::reduce_reply(true, 200, body);
    check(reply.ok == (reply.data.is_dictionary() || reply.data.is_array()));

    if (std::optional<fp::AccountDocument> account = fp::load_account(reply)) {
        check(vellomar::normalize_code(account->code) == account->code);
        check(account->following.size() <= vellomar::MAX_FRIENDS);
        for (size_t i = 0; i < account->following.size(); ++i) {
            const std::string& code = account->following[i];
            check(vellomar::normalize_code(code) == code && code != account->code);
            check(std::count(account->following.begin(), account->following.end(), code) == 1);
        }
    }

    const std::vector<std::string> following{"AAAAABBBBBCCCCCDDDDD", "0123456789ABCDEF0123"};
    if (auto friends = fp::fetch_friends(reply, following)) {
        for (const vellomar::FriendEntry& entry : *friends) {
            check(std::find(following.begin(), following.end(), entry.code) != following.end());
            check(entry.label == "Glomby " + entry.code.substr(16));
            check(entry.level >= 0 && entry.level <= vellomar::MAX_FRIEND_LEVEL);
            check(entry.skin >= 0 && entry.skin <= vellomar::MAX_FRIEND_SKIN);
        }
    }

    const vellomar::FriendsSession current{"user-1", "refresh", true, std::nullopt, std::nullopt};
    for (bool signup : {false, true}) {
        if (auto grant = fp::accept_token(reply.data, signup, std::nullopt)) {
            check(fp::session_valid(grant->session) && !grant->id_token.empty());
            check(fp::session_from_json(fp::session_to_json(grant->session)) == grant->session);
        }
        if (auto grant = fp::accept_token(reply.data, signup, current)) {
            check(grant->session.uid == current.uid && grant->session.deleting == true);
        }
    }
    (void)fp::error_code(reply);
    (void)fp::session_from_json(body);
    return 0;
}
