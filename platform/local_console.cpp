// The local console: paints the model only when it changed, so an idle door writes nothing.
#include "platform/local_console.h"

namespace sandmyre {

LocalConsole::LocalConsole(Renderer* renderer) : renderer_(renderer) {}

void LocalConsole::present() {
    if (renderer_ == nullptr || screen_.change_count() == painted_changes_) {
        return;
    }
    renderer_->paint(screen_);
    painted_changes_ = screen_.change_count();
}

}  // namespace sandmyre
