/*
 * Shares out the open-file limit with the header's constants. limitNeeded, linkFits and the
 * three-argument tcpSlots are plain arithmetic. claimLink and releaseLink keep one process-wide
 * count of vehicle links in an atomic. limit() raises the soft limit once and then reads the
 * current limit on every call.
 */
#include "descriptorbudget.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <sys/resource.h>

namespace {

std::atomic<int> heldLinks{0};

int raisedLimit()
{
    rlimit limit{};
    // If the limit cannot be read, 1024 is assumed.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // The raised value is kept only when setrlimit succeeds; otherwise the old soft limit
        // stands.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // rlim_t can exceed int (RLIM_INFINITY, for one), so the value is capped at INT_MAX.
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

}  // namespace

int DescriptorBudget::limit()
{
    static const int raisedOnce = raisedLimit();
    (void)raisedOnce;
    // Read each time: a limit lowered later (prlimit on the running station) holds.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return raisedOnce;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

bool DescriptorBudget::linkFits(int limit, int links)
{
    // Example at limit 1024: limitNeeded(255) = 256 + 1 + 255 * 3 = 1022 fits, so 254 held links
    // may take one more; at 255 held, limitNeeded(256) = 1025 does not fit.
    return limitNeeded(links + 1) <= limit;
}

int DescriptorBudget::tcpSlots(int limit, int links, int configured)
{
    // Example: limit 1024, 100 links, configured 500: left = 1024 - 256 - 1 - 200 = 567, so 500; a
    // negative left gives 0.
    const int left = limit - kWindowReserve - kFilesInUse - links * kPerLink;
    return std::max(0, std::min(configured, left));
}

int DescriptorBudget::limitNeeded(int vehicles)
{
    return kWindowReserve + kFilesInUse + vehicles * (kPerLink + kPerVehicleConnection);
}

bool DescriptorBudget::claimLink()
{
    const int max = limit();
    int held = heldLinks.load();
    // When compare_exchange_weak fails it reloads held, so the fit is checked again against the
    // count another thread just set; nothing is added when it does not fit.
    do {
        if (!linkFits(max, held)) return false;
    } while (!heldLinks.compare_exchange_weak(held, held + 1));
    return true;
}

void DescriptorBudget::releaseLink()
{
    heldLinks.fetch_sub(1);
}

int DescriptorBudget::links()
{
    return heldLinks.load();
}

int DescriptorBudget::tcpSlots(int configured)
{
    return tcpSlots(limit(), heldLinks.load(), configured);
}

bool DescriptorBudget::isShortage(int error)
{
    return error == EMFILE || error == ENFILE;
}

QString DescriptorBudget::shortageText()
{
    return QCoreApplication::translate("DescriptorBudget",
                                       "本站打开的文件数已达上限 %1；请提高打开文件数上限（ulimit -n，或 systemd 的 LimitNOFILE）后重启地面站")
        .arg(limit());
}
