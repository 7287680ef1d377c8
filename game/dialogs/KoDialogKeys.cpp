#include "game/dialogs/KoDialogKeys.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace {

struct Consumed {
    int frame = -1;
    std::vector<int> keys;
};

Consumed& TheConsumed() {
    static Consumed consumed;
    return consumed;
}

}  // namespace

bool KoDialogKeys::GetKeyDown(int keyCode, bool consume) {
    if (!platform::Input::GetKeyDown(keyCode)) return false;
    Consumed& consumed = TheConsumed();
    const int frame = platform::Time::GetFrameCount();
    if (consumed.frame != frame) {
        consumed.frame = frame;
        consumed.keys.clear();
    }
    if (std::find(consumed.keys.begin(), consumed.keys.end(), keyCode) != consumed.keys.end()) return false;
    if (consume) consumed.keys.push_back(keyCode);
    return true;
}
