// The local console: the screen model, the ANSI driver that screen files go through, and the
// renderer that shows the model to the sysop. Game code changes the model only; `present` paints.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/ansi_interpreter.h"
#include "platform/screen_model.h"

namespace sandmyre {

// Paints a screen model somewhere. The real one is the sysop's terminal; tests have none.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void paint(const ScreenModel& screen) = 0;
    // Where it paints has changed its size: the next paint shows the whole screen anew.
    virtual void resize() = 0;
};

class LocalConsole {
  public:
    // Without a renderer the model is kept and nothing is painted.
    explicit LocalConsole(Renderer* renderer = nullptr);

    ScreenModel& screen() { return screen_; }
    const ScreenModel& screen() const { return screen_; }
    AnsiInterpreter& ansi() { return ansi_; }

    // Paints what changed since the last call. The door calls it before it waits.
    void present();
    // Paints what changed once it has waited `delay` unpainted; `now` is the time of the call on
    // a clock that never goes back. The door calls it while it goes on without waiting, so that
    // the sysop's screen never stands still for long.
    void present_when_waited(std::chrono::milliseconds now, std::chrono::milliseconds delay);
    // The sysop's terminal has a new size: all of it is painted at the next present.
    void terminal_resized();

  private:
    ScreenModel screen_;
    AnsiInterpreter ansi_{screen_};
    Renderer* renderer_;
    std::uint64_t painted_changes_ = ~std::uint64_t{0};
    // When a change was first seen unpainted by present_when_waited.
    std::optional<std::chrono::milliseconds> unpainted_since_;
};

}  // namespace sandmyre
