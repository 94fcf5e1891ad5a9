// The commands of sandtool's command line, one function each; the table in command_line.cpp
// names them and holds their help. Each returns the exit status and throws UsageError for a
// command line it cannot follow and DoorError for a file it cannot use.
#pragma once

#include "tool/command_line.h"

namespace sandmyre {

int scores_command(Arguments& arguments, CommandContext& context);
int news_command(Arguments& arguments, CommandContext& context);
int messages_command(Arguments& arguments, CommandContext& context);
int list_command(Arguments& arguments, CommandContext& context);
int show_command(Arguments& arguments, CommandContext& context);
int delete_command(Arguments& arguments, CommandContext& context);
int sector_command(Arguments& arguments, CommandContext& context);
int check_command(Arguments& arguments, CommandContext& context);
int trim_command(Arguments& arguments, CommandContext& context);
int renew_command(Arguments& arguments, CommandContext& context);
int league_command(Arguments& arguments, CommandContext& context);

}  // namespace sandmyre
