// The local console: paints the model only when it changed, so an idle door writes nothing.
#include "platform/local_console.h"

namespace sandmyre {

LocalConsole::LocalConsole(Renderer* renderer) : renderer_(renderer) {}

void LocalConsole::present() {
    // Cleared even when nothing is painted, so the next change waits its own full delay.
    unpainted_since_.reset();
    if (renderer_ == nullptr || screen_.change_count() == painted_changes_) {
        return;
    }
    renderer_->paint(screen_);
    painted_changes_ = screen_.change_count();
}

void LocalConsole::present_when_waited(std::chrono::milliseconds now,
                                       std::chrono::milliseconds delay) {
    if (renderer_ == nullptr || screen_.change_count() == painted_changes_) {
        unpainted_since_.reset();
        return;
    }
    // The first call to see a change only starts the clock: with a delay of 200, one seen at 1000
    // stays unpainted at 1150 and is painted at 1200.
    if (!unpainted_since_) {
        unpainted_since_ = now;
    } else if (now - *unpainted_since_ >= delay) {
        present();
    }
}

void LocalConsole::terminal_resized() {
    if (renderer_ != nullptr) {
        renderer_->resize();
        // Replaces the count last painted, so that an unchanged model is painted again too.
        painted_changes_ = ~std::uint64_t{0};
    }
}

}  // namespace sandmyre
