// read_news_or_messages and post_message.
#include "game/messages.h"

#include <optional>
#include <string>
#include <string_view>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

constexpr std::size_t longest_recipient = 20;
constexpr std::size_t longest_message_line = 78;

// One try at a text line; nothing when it is too long. The length is that of the reply as
// typed: the message file stores a double quote as an apostrophe, one character for one.
std::optional<std::string> typed_message_line(Call& call) {
    print_markup(call, "{red}=>");
    read_line(call);
    if (call.line.input_line.size() <= longest_message_line) {
        return call.line.input_line;
    }
    print_markup(call, "{cyan}LINE TOO LONG! TRY AGAIN!\n");
    return std::nullopt;
}

// A refused first line brings back the instruction above it as well.
std::string first_message_line(Call& call) {
    for (;;) {
        print_markup(
            call, "{white}<TYPE IN UP TO TWO 78 CHARACTER LINES OF TEXT-PRESS ENTER AFTER EACH>\n");
        if (std::optional<std::string> line = typed_message_line(call)) {
            return *line;
        }
    }
}

std::string second_message_line(Call& call) {
    for (;;) {
        if (std::optional<std::string> line = typed_message_line(call)) {
            return *line;
        }
    }
}

// The recipient, or empty when the soldier leaves without writing.
std::string recipient(Call& call) {
    for (;;) {
        clear_screen(call);
        print_markup(call, "\n{yellow}WHO DO YOU WISH TO SEND THE MESSAGE TO? ");
        read_line(call);
        if (call.line.input_line.size() <= longest_recipient) {
            return call.line.input_line;
        }
        print_markup(call, "{red}NAME TOO LONG!\n");
    }
}

}  // namespace

AfterCommand read_news_or_messages(Call& call) {
    print_markup(call,
                 "\n"
                 "{cyan}WHICH DO YOU WISH TO READ? \n"
                 "{white}1. DESERT NEWS\n"
                 "{white}2. PUBLIC MESSAGE POSTINGS\n"
                 "{white}=>");
    read_line(call);
    std::string_view file_name;
    if (call.line.input_line == "1") {
        file_name = news_file_name;
    } else if (call.line.input_line == "2") {
        file_name = message_file_name;
    } else {
        print_line(call);
        return AfterCommand::prompt;
    }
    show_text_file(
        call, file_name, MissingTextFile::shows_empty,
        {.can_stop = true,
         .last_days = file_name == news_file_name ? call.setup.settings.news_last_days : 0});
    print_line(call);
    return AfterCommand::sector_view;
}

AfterCommand post_message(Call& call) {
    MessagePosting posting;
    posting.recipient = recipient(call);
    if (posting.recipient.empty()) {
        return AfterCommand::prompt;
    }
    call.records.soldier.turns -= 1;
    posting.date = call.today();
    posting.sender = call.records.soldier.alias;
    posting.first_line = first_message_line(call);
    posting.second_line = second_message_line(call);
    append_messages(call, posting_records(posting));
    print_markup(call, "{green}MESSAGE HAS BEEN POSTED!\n\n");
    return AfterCommand::prompt;
}

}  // namespace sandmyre
