// A full disk for as long as it lives: files of this process cannot grow past a number of bytes
// (RLIMIT_FSIZE), and a write that would is refused with EFBIG instead of a signal.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace sandmyre::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
        saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_limit_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
        ::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_limit_{};
    sighandler_t saved_handler_;
};

}  // namespace sandmyre::testing
