#include "helperprocesses.h"

#include <QDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

bool reaped(pid_t pid, int options)
{
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, options);
    return r == pid || (r < 0 && errno == ECHILD);
}

// Whether the child has ended, without collecting it.
bool exited(pid_t pid)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) return errno == ECHILD;
    return info.si_pid == pid;
}

}  // namespace

HelperProcesses::HelperProcesses(std::chrono::milliseconds grace) : grace_(grace) {}

HelperProcesses::~HelperProcesses()
{
    // Helpers outlive the hub as they would outlive the station; only the
    // ones already finished are collected.
    reapFinished();
}

qint64 HelperProcesses::start(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString &a : args) storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);  // its own group, led by itself
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        qDebug() << "could not start helper" << program << ":" << strerror(rc);
        return -1;
    }
    pids_.append(pid);
    return pid;
}

void HelperProcesses::reapFinished()
{
    for (int i = pids_.size() - 1; i >= 0; --i)
        if (reaped(static_cast<pid_t>(pids_[i]), WNOHANG)) pids_.removeAt(i);
}

QList<qint64> HelperProcesses::running()
{
    reapFinished();
    return pids_;
}

int HelperProcesses::endAll()
{
    reapFinished();
    const QList<qint64> targets = pids_;
    pids_.clear();
    if (targets.isEmpty()) {
        qDebug() << "no local helper process was started by the station; nothing to end";
        return 0;
    }
    // Each group is led by our own child, which stays unreaped (so its id
    // cannot pass to an unrelated process) until its group has been ended.
    for (qint64 pid : targets) ::kill(-static_cast<pid_t>(pid), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace_;
    while (std::chrono::steady_clock::now() < deadline &&
           !std::all_of(targets.begin(), targets.end(), [](qint64 pid) { return exited(static_cast<pid_t>(pid)); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (qint64 pid : targets) {
        ::kill(-static_cast<pid_t>(pid), SIGKILL);  // whatever ignored the request, descendants too
        reaped(static_cast<pid_t>(pid), 0);
    }
    return targets.size();
}
