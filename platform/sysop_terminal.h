// The sysop's terminal on standard input and output, taken only when the door first paints its
// screen or looks for a key: a host that gives the door its caller on standard input and output
// (standard_io_line.h) says so before that, and then the terminal is never taken, nothing is
// painted and no key is read (no F10 either), so the sysop's view never reaches the caller.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/terminal.h"

namespace sandmyre {

class SysopTerminal {
  public:
    // `speaker` (the program's name) begins the line that tells of a terminal too narrow for the
    // screen.
    explicit SysopTerminal(std::string_view speaker = {}) : speaker_(speaker) {}
    SysopTerminal(const SysopTerminal&) = delete;
    SysopTerminal& operator=(const SysopTerminal&) = delete;

    // The local console's renderer and the local keyboard, over the terminal.
    Renderer& renderer() { return renderer_; }
    Keyboard& keyboard() { return keyboard_; }

    // Standard input and output are the caller's from now on. A terminal already taken (it
    // showed a screen before the caller's line was known) is put back first.
    void give_to_caller();
    // The terminal as it was, showing `farewell` (see TerminalSession::restore); nothing when it
    // was never taken.
    void restore(std::string_view farewell);

  private:
    struct Taken {
        explicit Taken(std::string_view speaker)
            : session(TerminalUse::sysop_console, speaker), keyboard(session.erase_character()) {}
        TerminalSession session;
        std::optional<TerminalRenderer> renderer;  // when standard output is a terminal
        TerminalKeyboard keyboard;
    };

    // The terminal, taken now if it has not been; nothing once it is the caller's.
    Taken* taken();

    class TerminalRendererView final : public Renderer {
      public:
        explicit TerminalRendererView(SysopTerminal& terminal) : terminal_(terminal) {}
        void paint(const ScreenModel& screen) override;
        void resize() override;

      private:
        SysopTerminal& terminal_;
    };

    class TerminalKeyboardView final : public Keyboard {
      public:
        explicit TerminalKeyboardView(SysopTerminal& terminal) : terminal_(terminal) {}
        void receive() override;
        std::optional<Key> read_key() override;
        bool sysop_key_pressed() override;
        int poll_descriptor() const override;

      private:
        SysopTerminal& terminal_;
    };

    std::string_view speaker_;
    bool given_to_caller_ = false;
    std::optional<Taken> taken_;
    TerminalRendererView renderer_{*this};
    TerminalKeyboardView keyboard_{*this};
};

}  // namespace sandmyre
