// The local console paints only when the model changed or the terminal was resized, paints what
// has waited unpainted too long, and keeps the model without a renderer.
#include "platform/local_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sandmyre {
namespace {

class CountingRenderer : public Renderer {
  public:
    void paint(const ScreenModel& screen) override {
        ++paints;
        last_row_text = screen.row_text(1);
    }
    void resize() override { ++resizes; }
    int paints = 0;
    int resizes = 0;
    std::string last_row_text;
};

TEST(LocalConsole, PaintsOnlyWhatChangedSinceTheLastPresent) {
    CountingRenderer renderer;
    LocalConsole console(&renderer);
    console.present();
    EXPECT_EQ(renderer.paints, 1);  // the first present shows the blank screen
    console.present();
    EXPECT_EQ(renderer.paints, 1);

    console.ansi().feed("\x1b[1;33mhello");
    console.present();
    EXPECT_EQ(renderer.paints, 2);
    EXPECT_EQ(renderer.last_row_text.substr(0, 6), "hello ");

    console.screen().show_cursor(true);  // already visible: nothing to paint
    console.present();
    EXPECT_EQ(renderer.paints, 2);
    console.screen().show_cursor(false);
    console.present();
    EXPECT_EQ(renderer.paints, 3);
}

TEST(LocalConsole, PaintsWhatHasWaitedUnpaintedForTheDelay) {
    using std::chrono::milliseconds;
    CountingRenderer renderer;
    LocalConsole console(&renderer);
    console.present();
    console.screen().write("a");
    console.present_when_waited(milliseconds(1000), milliseconds(200));  // first seen unpainted
    console.present_when_waited(milliseconds(1199), milliseconds(200));
    EXPECT_EQ(renderer.paints, 1);
    console.screen().write("b");  // more changes do not put the moment off
    console.present_when_waited(milliseconds(1200), milliseconds(200));
    EXPECT_EQ(renderer.paints, 2);
    EXPECT_EQ(renderer.last_row_text.substr(0, 2), "ab");
    // Nothing unpainted: the time is not counted from here.
    console.present_when_waited(milliseconds(5000), milliseconds(200));
    console.screen().write("c");
    console.present_when_waited(milliseconds(5100), milliseconds(200));
    EXPECT_EQ(renderer.paints, 2);
    // A present of the door's own waits starts the count again.
    console.present();
    console.screen().write("d");
    console.present_when_waited(milliseconds(5300), milliseconds(200));
    EXPECT_EQ(renderer.paints, 3);
}

TEST(LocalConsole, AResizedTerminalIsPaintedAtTheNextPresentEvenWithoutChanges) {
    CountingRenderer renderer;
    LocalConsole console(&renderer);
    console.present();
    console.terminal_resized();
    EXPECT_EQ(renderer.resizes, 1);
    EXPECT_EQ(renderer.paints, 1);
    console.present();
    EXPECT_EQ(renderer.paints, 2);
    console.present();
    EXPECT_EQ(renderer.paints, 2);
}

TEST(LocalConsole, KeepsTheModelWithoutARenderer) {
    LocalConsole console;
    console.screen().write("kept");
    console.present();
    EXPECT_EQ(console.screen().row_text(1).substr(0, 4), "kept");
}

}  // namespace
}  // namespace sandmyre
