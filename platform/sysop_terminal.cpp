// The sysop's terminal, taken at its first use.
#include "platform/sysop_terminal.h"

#include <unistd.h>

namespace sandmyre {

// Takes the sysop's terminal when painting or the keyboard first needs it, and gives it up when
// standard input and output become the caller's. Those views go through taken(), which creates the
// session on demand or returns null after the handover; they then paint nothing and report no key.
// Call give_to_caller() before the caller's line is opened, so that the line finds the terminal
// already restored.
void SysopTerminal::give_to_caller() {
    given_to_caller_ = true;
    if (taken_) {
        taken_->session.restore();
        taken_.reset();
    }
}

// taken_ stays set, so later calls of taken() return this same restored session instead of
// starting a new one.
void SysopTerminal::restore(std::string_view farewell) {
    if (taken_) {
        taken_->session.restore(farewell);
    }
}

SysopTerminal::Taken* SysopTerminal::taken() {
    if (given_to_caller_) {
        return nullptr;
    }
    if (!taken_) {
        taken_.emplace(speaker_);
        // When output is not a terminal there is no renderer, so paint() and resize() do nothing,
        // while the keyboard is still asked.
        if (taken_->session.output_is_terminal()) {
            taken_->renderer.emplace(STDOUT_FILENO);
        }
    }
    return &*taken_;
}

void SysopTerminal::TerminalRendererView::paint(const ScreenModel& screen) {
    Taken* terminal = terminal_.taken();
    if (terminal != nullptr && terminal->renderer) {
        terminal->renderer->paint(screen);
    }
}

void SysopTerminal::TerminalRendererView::resize() {
    // A terminal not taken yet is measured when it is.
    if (terminal_.taken_ && terminal_.taken_->renderer) {
        terminal_.taken_->renderer->resize();
    }
}

void SysopTerminal::TerminalKeyboardView::receive() {
    if (Taken* terminal = terminal_.taken()) {
        terminal->keyboard.receive();
    }
}

std::optional<Key> SysopTerminal::TerminalKeyboardView::read_key() {
    Taken* terminal = terminal_.taken();
    return terminal != nullptr ? terminal->keyboard.read_key() : std::nullopt;
}

bool SysopTerminal::TerminalKeyboardView::sysop_key_pressed() {
    Taken* terminal = terminal_.taken();
    return terminal != nullptr && terminal->keyboard.sysop_key_pressed();
}

// Though const, this takes the terminal if nothing has done so yet.
int SysopTerminal::TerminalKeyboardView::poll_descriptor() const {
    const Taken* terminal = terminal_.taken();
    return terminal != nullptr ? terminal->keyboard.poll_descriptor() : -1;
}

}  // namespace sandmyre
