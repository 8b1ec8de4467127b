#pragma once
// The test process's own open-file limit, lowered while an object of this
// lives, and what it holds: a station (or the part of it under test) in this
// process then meets a limit as it would under `ulimit -n`.

#include "descriptorbudget.h"

#include <QDir>

#include <sys/resource.h>

class LowOpenFileLimit
{
public:
    // Room for the window's reserve and for links vehicle links beside those
    // already held.
    explicit LowOpenFileLimit(int links)
    {
        DescriptorBudget::limit();  // its one raise, before the lowering
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit low = saved;
        low.rlim_cur = static_cast<rlim_t>(DescriptorBudget::limitNeeded(DescriptorBudget::links() + links));
        lowered = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~LowOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    LowOpenFileLimit(const LowOpenFileLimit &) = delete;
    LowOpenFileLimit &operator=(const LowOpenFileLimit &) = delete;

    bool lowered = false;

private:
    rlimit saved{};
};

// The descriptors this process holds.
inline int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}
