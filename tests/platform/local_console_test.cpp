// The local console paints only when the model changed, and keeps the model without a renderer.
#include "platform/local_console.h"

#include <gtest/gtest.h>

namespace sandmyre {
namespace {

class CountingRenderer : public Renderer {
  public:
    void paint(const ScreenModel& screen) override {
        ++paints;
        last_row_text = screen.row_text(1);
    }
    int paints = 0;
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

TEST(LocalConsole, KeepsTheModelWithoutARenderer) {
    LocalConsole console;
    console.screen().write("kept");
    console.present();
    EXPECT_EQ(console.screen().row_text(1).substr(0, 4), "kept");
}

}  // namespace
}  // namespace sandmyre
