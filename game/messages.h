// The shared reading matter: the desert news and the public messages (N), and posting a public
// message (A).
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// N: the news or the messages, paged; costs no turn.
AfterCommand read_news_or_messages(Call& call);

// A, after its screen: a recipient and two lines appended to the message file; a turn a message.
AfterCommand post_message(Call& call);

}  // namespace sandmyre
