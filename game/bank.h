// The Swiss bank (W): money moved between cash on hand and the account, a turn a visit.
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// Back to the prompt after a withdrawal or deposit, to the sector view after a refusal.
AfterCommand swiss_bank(Call& call);

}  // namespace sandmyre
