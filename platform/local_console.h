// The local console: the screen model, the ANSI driver that screen files go through, and the
// renderer that shows the model to the sysop. Game code changes the model only; `present` paints.
#pragma once

#include <memory>

#include "platform/ansi_interpreter.h"
#include "platform/screen_model.h"

namespace sandmyre {

// Paints a screen model somewhere. The real one is the sysop's terminal; tests have none.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void paint(const ScreenModel& screen) = 0;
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

  private:
    ScreenModel screen_;
    AnsiInterpreter ansi_{screen_};
    Renderer* renderer_;
    std::uint64_t painted_changes_ = ~std::uint64_t{0};
};

}  // namespace sandmyre
