#include "Platform/Linux/JournalStream.h"

#include <fcntl.h>
#include <sys/syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace kivo {

int JournalStream::open(const std::string& identifier) {
    // Fails at once where no journal runs (no systemd, a container).
    const int journal = sd_journal_stream_fd(identifier.c_str(), LOG_INFO, 0);
    if (journal >= 0) {
        if (fcntl(journal, F_SETFD, FD_CLOEXEC) == 0) return journal;
        ::close(journal);
    }
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

} // namespace kivo
